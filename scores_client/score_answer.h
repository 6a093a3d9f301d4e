// The score service's answer to a finished game, as the desktop's client
// and the page's sender both hand it to the game's screens.
#pragma once

#include <cstdint>
#include <string>

namespace stompwick {

struct ScoreAnswer {
    std::string file;        // the spooled recording's name
    bool accepted = false;
    int score = 0;
    int rank = 0, of = 0;            // world rank among this version's runs
    int dailyRank = 0, dailyOf = 0;  // in the day's table, for a daily city
    std::int64_t runId = 0;
    std::string error;       // refused: the service's kind (diverged, unfinished...)
    std::string reason;      // refused: its reason
    // One line for the summary or the table screen.
    std::string text() const;
};

} // namespace stompwick
