#include "game/clock.h"

#include <cmath>
#include <ctime>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

namespace stompwick {

namespace {

ClockSource& source()
{
    static ClockSource instance;
    return instance;
}
int christmasOverride = -1;

constexpr Seconds kDay = 86400;

// Where time_t has 64 bits the C library places any date itself; where it
// has 32 (WebAssembly) it holds only 1901 to January 2038, and a date
// outside that is worked out through a year inside it.
constexpr bool kWideTime = sizeof(std::time_t) >= sizeof(Seconds);
constexpr int kNarrowFirstYear = 1902;
constexpr int kNarrowLastYear = 2037;

bool narrowCannotHold(std::int64_t year)
{
    return !kWideTime && (year < kNarrowFirstYear || year > kNarrowLastYear);
}

Seconds floorDiv(Seconds a, Seconds b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Days from 1970-01-01 to a date of the Gregorian calendar, and the year a
// day count falls in (H. Hinnant's civil-date arithmetic: whole 400-year
// eras, years starting on 1 March so that the leap day comes last).
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t yearOfDays(std::int64_t days)
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t marchMonth = (5 * dayOfYear + 2) / 153;
    return yearOfEra + era * 400 + (marchMonth >= 10 ? 1 : 0);
}

bool isLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int weekdayOfNewYear(std::int64_t year)
{
    return static_cast<int>(((daysFromCivil(year, 1, 1) % 7) + 7) % 7);
}

// A year that a narrow time_t holds with the calendar of the given one: the
// same leap day and 1 January on the same weekday, so that the time zone's
// rules ("the last Sunday in March") fall on the same dates. Every one of
// the 14 kinds of year comes up in any 28 years without a century between.
int standInYear(std::int64_t year)
{
    for (int y = kNarrowLastYear - 27; y <= kNarrowLastYear; ++y) {
        if (isLeapYear(y) == isLeapYear(year) && weekdayOfNewYear(y) == weekdayOfNewYear(year)) {
            return y;
        }
    }
    return kNarrowLastYear; // not reached
}

Seconds secondsBetweenNewYears(std::int64_t from, std::int64_t to)
{
    return (daysFromCivil(to, 1, 1) - daysFromCivil(from, 1, 1)) * kDay;
}

} // namespace

Seconds clockSeconds()
{
    if (source()) {
        return source()();
    }
#if defined(__EMSCRIPTEN__)
    // time_t has 32 bits here, and std::time would wrap on 19 January 2038;
    // the browser's (and node's) own clock, in milliseconds, does not.
    return static_cast<Seconds>(std::floor(emscripten_date_now() / 1000.0));
#else
    return static_cast<Seconds>(std::time(nullptr));
#endif
}

bool localDateOf(Seconds seconds, CalendarDate& date)
{
    const std::int64_t year = yearOfDays(floorDiv(seconds, kDay));
    const std::int64_t standIn = narrowCannotHold(year) ? standInYear(year) : year;
    const std::time_t t = static_cast<std::time_t>(seconds - secondsBetweenNewYears(standIn, year));
    std::tm local {};
    if (localtime_r(&t, &local) == nullptr) {
        return false;
    }
    date.year = static_cast<int>(local.tm_year + 1900 + (year - standIn));
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    return true;
}

bool localNoonOf(const CalendarDate& date, Seconds& seconds)
{
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        return false;
    }
    const int standIn = narrowCannotHold(date.year) ? standInYear(date.year) : date.year;
    std::tm t {};
    t.tm_year = standIn - 1900;
    t.tm_mon = date.month - 1;
    t.tm_mday = date.day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    const std::time_t s = std::mktime(&t);
    // mktime moves a day past the month's end into the next month.
    if (s == static_cast<std::time_t>(-1) || t.tm_mday != date.day) {
        return false;
    }
    seconds = static_cast<Seconds>(s) + secondsBetweenNewYears(standIn, date.year);
    return true;
}

bool isChristmasDate(Seconds seconds)
{
    if (christmasOverride >= 0) {
        return christmasOverride == 1;
    }
    CalendarDate date;
    return localDateOf(seconds, date) && date.month == 12 && date.day == 25;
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
