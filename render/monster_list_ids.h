// Ids of the meshes that make up the monster models, 0 until built.
// Googelon, Techs and Flutter are rigid parts moved against each other; the
// ...Cutaway lists leave out the faces that would hide the world from an eye
// sitting inside the head (the player's own monster in the Monster view).
#pragma once

namespace stompwick {

struct MonsterListIds {
    // Googelon: the front is +z, the feet stand on y = -1.
    unsigned dlGoogelonLeg = 0;  // one leg with its foot and claws, at x = 0
    unsigned dlGoogelonHead = 0;
    unsigned dlGoogelonHeadCutaway = 0;
    unsigned dlGoogelonTailCutaway = 0;
    unsigned dlGoogelonTail = 0;
    unsigned dlGoogelonBody = 0;

    // Techs.
    unsigned dlTechsBody = 0;
    unsigned dlTechsHead = 0;
    unsigned dlTechsBodyCutaway = 0;
    unsigned dlTechsHeadCutaway = 0;
    unsigned dlTechsShadow = 0;

    // Flutter. The wings hinge at the body's centre line; the caller lifts
    // them to the body's height and flaps them about z.
    unsigned dlFlutterHead = 0;
    unsigned dlFlutterShadow = 0;
    unsigned dlFlutterHolidayHat = 0;
    unsigned dlFlutterBody = 0;
    unsigned dlFlutterWingRight = 0;  // +x side
    unsigned dlFlutterWingLeft = 0;   // -x side
};

} // namespace stompwick
