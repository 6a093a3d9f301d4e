// Frames between the game's steps. The game thinks 20 times a second; a
// window that draws faster shows the world part of the way from where it
// was before the last step to where it is after it.
//
// A snapshot is taken before each step. To draw at a fraction of the step,
// a BlendedPose writes the blended positions and headings into the live
// records and puts every value back, bit for bit, when it ends; nothing of
// the game runs while it lives, so the game never sees the blend.
//
// Records are matched by their address. One that was not there before the
// step (it appeared), or that moved further than anything moves in a step
// (it wrapped, or a new record took a freed one's place), is drawn where it
// is; one that is gone is not drawn.
#pragma once

#include <cstring>
#include <vector>

#include "game/game_state.h"

namespace stompwick {

struct PoseRecord {
    const void* key = nullptr;
    float x = 0, y = 0, z = 0;
    float heading = 0; // a Vehicle's radians or a Monster's tenths
    int tilt = 0;
    int kind = 0;      // the vehicle's type or the projectile's kind
};

struct BlendSnapshot {
    bool taken = false;
    int levelResets = 0;
    int shownView = 0;
    float planeOriginX = 0, planeOriginZ = 0;
    int playerHeading = 0;
    int playerTilt = 0;
    float cameraAzimuth = 0, cameraElevation = 0;
    float armyEyeHeight = 0, armyEyeAngle = 0, armyEyeDistance = 0;
    // Each sorted by key.
    std::vector<PoseRecord> targets, vehicles, wrecks, projectiles, explosions;
};

// What is drawn of g, as it stands.
void takeSnapshot(const GameState& g, BlendSnapshot& snapshot);

// Further than this in one step is a jump, not a movement.
constexpr float kLargestStep = 2.0f;

// The blend of a to b at fraction t (0: a, 1: b).
float blendValue(float a, float b, float t);
// Angles the short way round, in a turn of `full` units; the result lies
// in [0, full).
float blendAngle(float a, float b, float t, float full);
// A Monster's heading in tenths of a degree, rounded to a tenth.
int blendTenths(int a, int b, float t);

class BlendedPose {
public:
    // Poses g at `fraction` of the way from `before` to g itself; fraction
    // 1, a snapshot not taken or a level reset since leave g as it is.
    BlendedPose(GameState& g, const BlendSnapshot& before, float fraction);
    ~BlendedPose();
    BlendedPose(const BlendedPose&) = delete;
    BlendedPose& operator=(const BlendedPose&) = delete;

private:
    template <typename T>
    void set(T& field, T value)
    {
        saved_.push_back({&field, sizeof(T), {}});
        static_assert(sizeof(T) <= sizeof(Saved::bytes));
        std::memcpy(saved_.back().bytes, &field, sizeof(T));
        field = value;
    }
    struct Saved {
        void* field;
        unsigned size;
        unsigned char bytes[8];
    };
    std::vector<Saved> saved_;
};

} // namespace stompwick
