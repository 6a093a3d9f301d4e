#include "game/daily.h"

#include <cstdio>

namespace stompwick {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back: the usual
// era arithmetic (400-year cycles of 146097 days), with no time zone and no
// system call, so it is the same in the browser.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

int utcDayOf(Seconds seconds)
{
    if (seconds < 0) {
        return 0;
    }
    const Seconds day = seconds / 86400;
    return day > kLastDay ? kLastDay : static_cast<int>(day);
}

std::string dayText(int day)
{
    int y = 0, m = 0, d = 0;
    civilFromDays(day, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

bool dayFromText(const std::string& text, int& day)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || y < 1970 ||
        m < 1 || m > 12 || d < 1 || d > 31) {
        return false;
    }
    const long long n = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    // 31 February comes out as a day of March: not a date.
    int y2 = 0, m2 = 0, d2 = 0;
    civilFromDays(n, y2, m2, d2);
    if (y2 != y || m2 != m || d2 != d || n < 0 || n > kLastDay) {
        return false;
    }
    day = static_cast<int>(n);
    return true;
}

std::uint32_t dailySeed(int day)
{
    // splitmix64's finaliser over the day and a constant of the game's own,
    // so that neighbouring days get unrelated cities.
    std::uint64_t z = static_cast<std::uint64_t>(static_cast<std::uint32_t>(day)) + 0x5374'6f6d'7077'6963ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

Input dailyInput(int monsterType, int day)
{
    return makeInput(Input::kDaily, monsterType, day);
}

} // namespace stompwick
