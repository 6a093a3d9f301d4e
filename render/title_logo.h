// The game's title word, STOMPWICK, in block capitals made of marked boxes:
// a translucent black face towards the viewer and, on each box, the side
// that faces the middle of the word.
#pragma once

namespace stompwick {

// mode 1 (Medium and High): white sides, grey bottoms; mode 0 (Low): white
// sides and bottoms; mode -1 (Vector): only grey fronts. The word spans x
// from -3.85 to 3.85 and y from 2.9 to 4.1, 0.4 deep about z = 0.
void drawTitleLogo(int mode);

// The boxes of the word, for the tests and the gallery.
struct LogoBox {
    float x, y, sx, sy;
};
int titleLogoBoxes(const LogoBox** boxes);

} // namespace stompwick
