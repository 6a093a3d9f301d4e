// Ids of the meshes (and texture meshes) recorded at start-up, owned by the
// renderer (catalogue()), 0 until built. A texture mesh
// makes its texture current when called; an id that stayed 0 (a missing
// texture file) draws nothing, so its surfaces come out in plain colour.
#pragma once

namespace stompwick {

constexpr int kBallSizes = 10;

struct DisplayListIds {
    // Built by start-up itself, before the rest of the catalogue.
    unsigned dlMonsterEyeCamera = 0;
    unsigned dlScreenCamera = 0;

    // Textures read from TEXTURES/*.tex under the data directory.
    unsigned texScreenLeft = 0;
    unsigned texScreenRight = 0;
    unsigned texTreeWood = 0;
    unsigned texRoad = 0;
    // The High-detail picture on the sign of the type 37 office tower: a
    // luminance texture made in memory by buildOfficeSignTexture() (the
    // scenery), not read from a file.
    unsigned texOfficeSign = 0;

    // Vehicles. Tanks, masers and launchers face +z; the helo's tail is +z.
    unsigned dlTank = 0;
    unsigned dlTankSlag = 0;
    unsigned dlMaser = 0;
    unsigned dlMaserSlag = 0;
    unsigned dlLauncher = 0;
    unsigned dlLauncherSlag = 0;
    unsigned dlHeloBody = 0;
    unsigned dlHeloBodySlag = 0;
    unsigned dlHeloRotor = 0;
    unsigned dlHeloTailRotor = 0;
    unsigned dlBomberPropeller = 0;
    // Noses towards -z.
    unsigned dlBomberBody = 0;
    unsigned dlFighter = 0;

    // Ground shadows (no colour of their own except darkGrey where built in).
    unsigned dlTankShadow = 0;
    unsigned dlBomberShadow = 0;
    unsigned dlFighterShadow = 0;
    unsigned dlTreeShadow = 0;

    // Projectiles. dlShell is reserved empty and recompiled every frame by
    // the projectile drawing.
    unsigned dlShell = 0;
    unsigned dlShellRed = 0;
    unsigned dlShellCyanLarge = 0;
    unsigned dlShellCyanSmall = 0;

    // The title word: Medium and High, Low, Vector.
    unsigned dlTitleLogo = 0;
    unsigned dlTitleLogoLow = 0;
    unsigned dlTitleLogoVector = 0;

    // The grid on the ground: marks, or points at Low detail.
    unsigned dlGridMarks = 0;
    unsigned dlGridPoints = 0;

    // Scenery. The ...Low variants leave out the window panes.
    unsigned dlLatticeTower = 0;  // sets the line width; callers restore it
    unsigned dlWindowGrid = 0;
    unsigned dlCottageRed = 0;
    unsigned dlCottageYellow = 0;
    unsigned dlCottageBlue = 0;
    unsigned dlTallBlock = 0;
    unsigned dlTallBlockLow = 0;
    unsigned dlTanBlock = 0;
    unsigned dlTanBlockLow = 0;
    unsigned dlPeakHouse = 0;
    unsigned dlPeakHouseLow = 0;
    unsigned dlPyramid = 0;
    unsigned dlWaterTank = 0;
    unsigned dlWaterTankVector = 0;
    unsigned dlMast = 0;  // sets the line width; callers restore it
    unsigned dlBrownBlock = 0;
    unsigned dlBrownBlockLow = 0;
    unsigned dlFunnelTower = 0;
    unsigned dlHouse = 0;
    unsigned dlHouseLow = 0;
    unsigned dlCrossHouse = 0;
    unsigned dlCrossHouseLow = 0;
    unsigned dlPorchHouse = 0;
    unsigned dlPorchHouseLow = 0;
    unsigned dlPadWhite = 0;
    unsigned dlPadYellow = 0;

    // The ground square: plain, tiled (High detail), far (Map view).
    unsigned dlGround = 0;
    unsigned dlGroundTiled = 0;
    unsigned dlGroundFar = 0;

    // Blast spheres by size n = 1..10 (index 0 is unused and stays 0):
    // dlBall[n] has radius 0.03 n, dlSmallBall[n] radius 0.02 n, coarse.
    unsigned dlBall[kBallSizes + 1] = {};
    unsigned dlSmallBall[kBallSizes + 1] = {};
};

} // namespace stompwick
