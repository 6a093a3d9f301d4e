// The game's icon as PNG files built into the program (the bytes are
// generated from desktop/icons/ at build time).
#pragma once

namespace stompwick {

struct WindowIconPng {
    const unsigned char* png;
    int size;
};

extern const WindowIconPng kWindowIcons[];
extern const int kWindowIconCount;

} // namespace stompwick
