#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "game/clock.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/report.h"

namespace stompwick::testing {

namespace fs = std::filesystem;

ReportCapture::ReportCapture()
{
    setReportListener([this](const std::string& text) { messages_.push_back(text); });
}

ReportCapture::~ReportCapture()
{
    setReportListener({});
}

int ReportCapture::count(const std::string& text) const
{
    int n = 0;
    for (const std::string& m : messages_) {
        if (m == text) {
            ++n;
        }
    }
    return n;
}

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "stompwick-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made != nullptr ? std::string(made) : std::string();
}

TempDir::~TempDir()
{
    if (!path_.empty()) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

void TempDir::write(const std::string& relative, const std::string& contents) const
{
    const fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << contents;
}

std::string TempDir::read(const std::string& relative) const
{
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& relative) const
{
    return fs::exists(fs::path(path_) / relative);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name))
{
    if (const char* old = std::getenv(name_.c_str())) {
        old_ = old;
    }
    if (value) {
        setenv(name_.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedEnv::~ScopedEnv()
{
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedCwd::ScopedCwd(const std::string& dir)
    : old_(fs::current_path().string())
{
    fs::current_path(dir);
}

ScopedCwd::~ScopedCwd()
{
    std::error_code ignored;
    fs::current_path(old_, ignored);
}

std::string sourceDir()
{
    return STOMPWICK_SOURCE_DIR;
}

void freshGame(unsigned seed, long clock)
{
    resetGameState();
    seedRandom(seed);
    setClockSource([clock] { return clock; });
}

} // namespace stompwick::testing
