#include "game/report.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace stompwick {

namespace {
ReportListener& listener()
{
    static ReportListener instance;
    return instance;
}

bool silenced = false;

struct Repeated {
    std::string text;
    long repeats = 0;
};

// The messages reported once in this level, in the order they came.
std::vector<Repeated>& repeatedReports()
{
    static std::vector<Repeated> instance;
    return instance;
}

// A game that ends while a table is full still tells how often. The
// statics the flush uses are made first, so that they outlive it.
void flushAtExit()
{
    static const bool registered = [] {
        listener();
        repeatedReports();
        return std::atexit(flushRepeatedReports) == 0;
    }();
    (void)registered;
}
} // namespace

void reportError(const char* text)
{
    if (!silenced) {
        std::fprintf(stderr, "STOMPWICK ERROR: %s\n", text);
        std::fflush(stderr);
    }
    if (listener()) {
        listener()(text);
    }
}

void reportError(const std::string& text)
{
    reportError(text.c_str());
}

void setReportListener(ReportListener l)
{
    listener() = std::move(l);
}

void setReportsSilenced(bool s)
{
    silenced = s;
}

void reportOncePerLevel(const char* text)
{
    flushAtExit();
    for (Repeated& r : repeatedReports()) {
        if (r.text == text) {
            ++r.repeats;
            return;
        }
    }
    repeatedReports().push_back({text, 0});
    reportError(text);
}

void flushRepeatedReports()
{
    // Taken out first: a listener may report again.
    std::vector<Repeated> done;
    done.swap(repeatedReports());
    for (const Repeated& r : done) {
        if (r.repeats > 0) {
            reportError(r.text + " (repeated " + std::to_string(r.repeats) +
                        (r.repeats == 1 ? " time)" : " times)"));
        }
    }
}

void discardRepeatedReports()
{
    repeatedReports().clear();
}

} // namespace stompwick
