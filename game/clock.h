// The wall clock, behind one seam so that tests and the headless tool can
// run a game on a clock of their own.
#pragma once

#include <functional>

namespace stompwick {

// Seconds since the epoch, from the installed source (the system clock
// unless a test or tool set another).
long clockSeconds();

// True if the local date of that time is 25 December.
bool isChristmasDate(long seconds);

using ClockSource = std::function<long()>;
// An empty function restores the system clock.
void setClockSource(ClockSource source);

} // namespace stompwick
