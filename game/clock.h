// The wall clock, behind one seam so that tests and the headless tool can
// run a game on a clock of their own.
#pragma once

#include <cstdint>
#include <functional>

namespace stompwick {

// A wall-clock time or span in seconds (since the epoch, for a time). Not
// long or time_t: both have 32 bits in WebAssembly and wrap in January 2038.
using Seconds = std::int64_t;

// Seconds since the epoch, from the installed source (the system clock
// unless a test or tool set another).
Seconds clockSeconds();

// A day of the local calendar: month 1 to 12, day 1 to 31.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The local date of a time; false where the system cannot tell it.
bool localDateOf(Seconds seconds, CalendarDate& date);

// Noon, local time, of a date; false if the date does not exist
// (30 February) or the system cannot place it.
bool localNoonOf(const CalendarDate& date, Seconds& seconds);

// True if the local date of that time is 25 December, unless a replay
// fixed the answer.
bool isChristmasDate(Seconds seconds);

// A replay gives the date facts of its recording whatever the time zone of
// the machine it runs on: 0 or 1 fixes the answer, -1 reads the date again.
void setChristmasOverride(int christmas);

using ClockSource = std::function<Seconds()>;
// An empty function restores the system clock.
void setClockSource(ClockSource source);

} // namespace stompwick
