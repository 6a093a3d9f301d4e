// The drawing, as the platform core sees it: the one seam between the
// core's steps and render/ and ui/. The window, the page and the tool hand
// in the GL pictures (platform/frame_pictures.h); the page's replay harness,
// which shows nothing, hands in pictures that only report the surface.
#pragma once

#include "game/game_state.h"

namespace stompwick {

class Pictures {
public:
    virtual ~Pictures() = default;
    // The surface's size; the viewport is the drawing's, not the game's,
    // and follows at once.
    virtual void resized(int width, int height) = 0;
    // The game's start-up over the drawing's graphics (its lists, its
    // overlays).
    virtual void startUp() = 0;
    // Before a step: what the pictures between this step and the next
    // blend from.
    virtual void beforeStep(const GameState& g) = 0;
    // After a step: what it shows, and its own picture when `drawn`. A
    // picture only reads the game, so a step drawn later through the blend
    // keeps the same game as one drawn at once.
    virtual void afterStep(const GameState& g, bool drawn) = 0;
    // A picture of the world `fraction` (0..1) of the way through the last
    // step.
    virtual void between(const GameState& g, float fraction) = 0;
};

} // namespace stompwick
