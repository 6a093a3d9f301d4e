// The wall clock, behind one seam so that tests and the headless tool can
// run a game on a clock of their own.
#pragma once

#include <functional>

namespace stompwick {

// Seconds since the epoch, from the installed source (the system clock
// unless a test or tool set another).
long clockSeconds();

// True if the local date of that time is 25 December, unless a replay
// fixed the answer.
bool isChristmasDate(long seconds);

// A replay gives the date facts of its recording whatever the time zone of
// the machine it runs on: 0 or 1 fixes the answer, -1 reads the date again.
void setChristmasOverride(int christmas);

using ClockSource = std::function<long()>;
// An empty function restores the system clock.
void setClockSource(ClockSource source);

} // namespace stompwick
