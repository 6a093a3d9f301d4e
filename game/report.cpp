#include "game/report.h"

#include <cstdio>

namespace stompwick {

namespace {
ReportListener& listener()
{
    static ReportListener instance;
    return instance;
}
} // namespace

void reportError(const char* text)
{
    std::fprintf(stderr, "STOMPWICK ERROR: %s\n", text);
    std::fflush(stderr);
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

} // namespace stompwick
