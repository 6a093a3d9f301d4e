/*
 * Puts an answer into one line: the reason if refused, otherwise the world rank, with the day's
 * rank only when dailyOf is above 0.
 */
#include "scores_client/score_answer.h"

namespace stompwick {

std::string ScoreAnswer::text() const
{
    if (!accepted) {
        return "not ranked: " + reason;
    }
    std::string line = "world rank " + std::to_string(rank) + " of " + std::to_string(of);
    if (dailyOf > 0) {
        line += ", today's city " + std::to_string(dailyRank) + " of " + std::to_string(dailyOf);
    }
    return line;
}

} // namespace stompwick
