// stompwick-shot --replay FILE --check: the recording through the game
// library alone, as the score service checks it; and --daily, which starts
// a run on the daily city.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "game/clock.h"
#include "game/daily.h"
#include "game/input.h"
#include "game/verify.h"
#include "tools/shot/options.h"

namespace stompwick {

// Handles three options. Whatever is neither --check nor --daily falls through to the monster
// branch, so the caller must pass no other option here.
bool parseCheckOption(const std::string& option, bool hasValue, const std::string& value, ShotOptions& o,
                      std::string& error)
{
    if (option == "--check") {
        if (hasValue) {
            error = "--check takes no value";
            return false;
        }
        o.check = true;
        return true;
    }
    if (option == "--daily") {
        o.daily = true;
        if (!hasValue) {
            // Without a date, the day is taken from the game clock as a UTC day.
            o.dailyDay = utcDayOf(clockSeconds());
            return true;
        }
        if (!dayFromText(value, o.dailyDay)) {
            error = "--daily takes a date YYYY-MM-DD from 1970-01-01";
            return false;
        }
        return true;
    }
    if (!hasValue || !monsterFromSlug(value, o.monster)) {
        error = "--monster takes googelon, vapour, techs or flutter";
        return false;
    }
    o.monsterGiven = true;
    return true;
}

// Leaves start untouched when it returns false, so the caller's own value stands.
bool dailyRunStart(const ShotOptions& o, std::int64_t& start)
{
    if (!o.daily) {
        return false;
    }
    // Noon of the chosen day: day 0 gives 43200 and day 1 gives 129600.
    start = static_cast<Seconds>(o.dailyDay) * 86400 + 12 * 3600;
    return true;
}

void startDailyRun(const ShotOptions& o)
{
    if (o.daily) {
        queueInput(dailyInput(o.monster, o.dailyDay));
    }
}

// The exit code is 0 only for a recording that is in sync and complete, and 1 when it diverged.
// Unreadable, refused, too long or incomplete recordings give 2, as does a missing scratch
// directory.
int runCheckMode(const ShotOptions& options)
{
    Recording recording;
    std::string error;
    if (!readRecordingFile(options.replayFile, recording, error)) {
        std::printf("unreadable: %s\n", error.c_str());
        return 2;
    }
    // The replay's score table lives in a directory of its own.
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so the path must be a writable string ending
    // in them. An empty TMPDIR counts as unset.
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stompwick-check.XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        std::fprintf(stderr, "stompwick-shot: could not make a directory for the check's score table\n");
        return 2;
    }
    CheckOptions check;
    check.scratchDir = dir;
    check.maxFrames = 0; // the tool checks whatever it is given
    const CheckResult result = checkRecording(recording, check);
    std::error_code ec;
    // With the error code passed in, a failed removal neither throws nor changes the result.
    std::filesystem::remove_all(dir, ec);
    std::printf("%s\n", checkLine(result).c_str());
    switch (result.status) {
    case CheckResult::kInSync:
        return result.complete ? 0 : 2;
    case CheckResult::kDiverged:
        return 1;
    case CheckResult::kRefused:
    case CheckResult::kTooLong:
        return 2;
    }
    return 2;
}

} // namespace stompwick
