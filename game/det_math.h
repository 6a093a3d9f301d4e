// The simulation's own maths functions. A recording made on one machine
// must replay on another down to the last bit of every float, and the
// platform maths libraries (glibc on the desktop, musl in the browser)
// round their last bits differently. These use only the basic operations
// and sqrt, whose results IEEE 754 fixes exactly, so the same source gives
// the same bits wherever it is compiled, as long as nothing fuses a
// multiply into an add (game/ is built with -ffp-contract=off).
//
// Each works in double and rounds to float once at the end: the result is
// the float nearest the true value, but for arguments that lie within about
// 1e-15 of halfway between two floats.
#pragma once

namespace stompwick::det {

float sin(float x);
float cos(float x);
float atan(float x);
float atan2(float y, float x);
float hypot(float x, float y);

} // namespace stompwick::det
