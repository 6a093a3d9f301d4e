// The game's version, written into recordings so that a replay can tell
// which build made one, and printed by --version. The build gives it from
// the project's version, the one place it is set.
#pragma once

namespace stompwick {

#ifndef STOMPWICK_VERSION
#error "the build defines STOMPWICK_VERSION"
#endif
constexpr const char* kGameVersion = STOMPWICK_VERSION;

} // namespace stompwick
