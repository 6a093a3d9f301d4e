#include "game/clock.h"

#include <ctime>

namespace stompwick {

namespace {
ClockSource& source()
{
    static ClockSource instance;
    return instance;
}
int christmasOverride = -1;
} // namespace

long clockSeconds()
{
    if (source()) {
        return source()();
    }
    return static_cast<long>(std::time(nullptr));
}

bool isChristmasDate(long seconds)
{
    if (christmasOverride >= 0) {
        return christmasOverride == 1;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (localtime_r(&t, &local) == nullptr) {
        return false;
    }
    return local.tm_mday == 25 && local.tm_mon == 11;
}

void setChristmasOverride(int christmas)
{
    christmasOverride = christmas;
}

void setClockSource(ClockSource s)
{
    source() = std::move(s);
}

} // namespace stompwick
