// The fuzzers' own runner, for builds without libFuzzer (g++, CTest): it
// runs each file of the corpus directories given, then a number of inputs
// made from them by small, repeatable mutations. A built fuzzer takes the
// same arguments under libFuzzer (clang, -DSTOMPWICK_LIBFUZZER=ON), where
// libFuzzer's own main replaces this one.
//
//   fuzz_NAME [--runs N] [--seed S] CORPUS_DIR...
//
// STOMPWICK_FUZZ_RUNS overrides --runs, for a long run by hand. A target
// that finds a fault aborts; the input that did it is written to
// ./fuzz-failure-NAME first, so it can be added to the corpus.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string currentInput;
std::string failureFile;

void keepFailure()
{
    if (!failureFile.empty()) {
        std::ofstream(failureFile, std::ios::binary) << currentInput;
        std::fprintf(stderr, "fuzz: the input is in %s (%zu bytes)\n", failureFile.c_str(), currentInput.size());
    }
}

// xorshift64*: the same mutations on every machine.
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1DULL;
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

std::string mutate(const std::vector<std::string>& corpus, Random& random)
{
    std::string s = corpus.empty() ? std::string() : corpus[random.below(corpus.size())];
    const std::vector<std::string>& words = stompwick::fuzz::dictionary();
    const int edits = 1 + static_cast<int>(random.below(4));
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = random.below(s.size() + 1);
        switch (random.below(8)) {
        case 0: // flip a bit
            if (!s.empty()) {
                s[random.below(s.size())] ^= static_cast<char>(1u << random.below(8));
            }
            break;
        case 1: // any byte
            if (!s.empty()) {
                s[random.below(s.size())] = static_cast<char>(random.next());
            }
            break;
        case 2: // insert bytes
            s.insert(at, std::string(1 + random.below(4), static_cast<char>(random.next())));
            break;
        case 3: // delete a run
            if (!s.empty()) {
                s.erase(at, 1 + random.below(16));
            }
            break;
        case 4: // repeat a run
            if (!s.empty()) {
                const std::size_t from = random.below(s.size());
                s.insert(at, s.substr(from, 1 + random.below(64)));
            }
            break;
        case 5: // a word of the format
            if (!words.empty()) {
                s.insert(at, words[random.below(words.size())]);
            }
            break;
        case 6: // a line of another input
            if (!corpus.empty()) {
                const std::string& other = corpus[random.below(corpus.size())];
                const std::size_t from = random.below(other.size() + 1);
                const std::size_t eol = other.find('\n', from);
                s.insert(at, other.substr(from, eol == std::string::npos ? std::string::npos : eol - from + 1));
            }
            break;
        default: // cut short
            s.resize(at);
            break;
        }
    }
    return s;
}

void run(const std::string& input)
{
    currentInput = input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 1000;
    std::uint64_t seed = 0x5eed;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10) | 1;
        } else {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) {
                if (entry.is_regular_file()) {
                    std::ifstream in(entry.path(), std::ios::binary);
                    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
            }
            if (ec) {
                std::fprintf(stderr, "fuzz: cannot read the corpus %s: %s\n", arg.c_str(), ec.message().c_str());
                return 2;
            }
        }
    }
    if (const char* env = std::getenv("STOMPWICK_FUZZ_RUNS"); env != nullptr && *env != '\0') {
        runs = std::strtol(env, nullptr, 10);
    }
    failureFile = std::string("fuzz-failure-") + stompwick::fuzz::targetName();
    std::signal(SIGABRT, [](int) {
        keepFailure();
        std::_Exit(1);
    });
    if (corpus.empty()) {
        std::fprintf(stderr, "fuzz: no corpus given\n");
        return 2;
    }
    for (const std::string& input : corpus) {
        run(input);
    }
    Random random {seed};
    for (long i = 0; i < runs; ++i) {
        run(mutate(corpus, random));
    }
    failureFile.clear();
    std::printf("fuzz %s: %zu corpus inputs and %ld mutations, no fault\n", stompwick::fuzz::targetName(),
                corpus.size(), runs);
    return 0;
}
