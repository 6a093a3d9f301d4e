// The four monster models. Each routine draws about the monster's own origin
// (feet near the ground at y = -1, front towards +z); the caller has already
// moved to the monster's position and applied its fall while dying. Each
// pushes the model-view matrix on entry and pops it on return, and reads
// only the record it is given.
#pragma once

#include "game/records.h"
#include "render/catalogue.h"

namespace stompwick {

// Compiles the Googelon and Techs parts and Flutter's head into
// catalogue().monsterLists (the catalogue's monster step).
void buildMonsterPartLists();
// Compiles Flutter's shadow, holiday hat, body and wings (built with the
// last of the vehicles).
void buildFlutterLists();

// Googelon: legs stepping with swayX/swayY, the tail swaying with gameFrame,
// the head turned by tilt. On 25 December a cap and a sack.
void drawGoogelon(const Monster& monster, int gameFrame, int christmas, DetailLevel detail);
// Googelon seen from inside its own head.
void drawGoogelonCutaway(const Monster& monster, int gameFrame, int christmas, DetailLevel detail);

// The Vapour: a cloud of cubes, one per puff, translucent where blending is
// on; a dead Vapour fades out with its deathCounter.
void drawVapour(const Monster& monster, int christmas, DetailLevel detail);

// Techs: whole until its deathCounter reaches 45, then only its two side
// panels, flying apart with deadFrames.
void drawTechs(const Monster& monster, DetailLevel detail);
void drawTechsCutaway(const Monster& monster, DetailLevel detail);

// Flutter: wings flapping with gameFrame, banked by the turn input `steer`
// (-1..1). `view` is the view when Flutter is the player's own monster
// and the Overview otherwise: only the Monster view blends its shadow.
void drawFlutter(const Monster& monster, int gameFrame, int christmas, float steer, ViewCode view, DetailLevel detail);

} // namespace stompwick
