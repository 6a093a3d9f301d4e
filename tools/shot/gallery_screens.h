// Screenshots of the overlay screens on their own, over a black background:
// the title with the help text and the spacebar line, the high scores, the
// monster choice, the HUD of a game with two other monsters (paused) and the
// summary after a game, each at Medium and at Vector detail:
//   screens_title_medium.png, screens_title_vector.png, screens_scores_...,
//   screens_choice_..., screens_hud_..., screens_summary_...
#pragma once

#include <string>

namespace stompwick {

// Runs the real start-up on its own offscreen context and writes the PNGs
// into DIR (created if needed). Returns false if the context could not be
// made or a file could not be written.
bool writeScreensGallery(const std::string& dir);

} // namespace stompwick
