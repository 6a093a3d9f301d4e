// The daily city: one seed for every player on one UTC day, so that
// everyone meets the same army and the same autopilot that day and the
// day's scores compare. The day travels in the input that starts the game
// ("daily TYPE YYYY-MM-DD", game/replay.h), not in the clock: a start a
// moment before midnight must replay on the same day it was played, and
// the game never reads the calendar of the machine it runs on.
#pragma once

#include <cstdint>
#include <string>

#include "game/clock.h"
#include "game/replay.h"

namespace stompwick {

// Days are counted from 1970-01-01 (day 0) in UTC, to 9999-12-31.
constexpr int kLastDay = 2932896;

// The UTC day of a time (seconds since the epoch, from 1970 on).
int utcDayOf(Seconds seconds);

// "YYYY-MM-DD" of a day; and back, false if the text is not a date of
// the range (2027-02-30 is not).
std::string dayText(int day);
bool dayFromText(const std::string& text, int& day);

// The seed of a day's city: a fixed mix of the day number, the same on
// every machine and in every build that keeps this function. Changing it
// changes every day's city, so it changes only with the game's version.
std::uint32_t dailySeed(int day);

// The input that starts the day's city with that monster. The game takes
// it only where a monster key would start a game (the attract mode and the
// choice screen); it seeds the game's sequence with dailySeed(day), starts
// the game and marks it as that day's (GameState::dailyDay).
Input dailyInput(int monsterType, int day);

} // namespace stompwick
