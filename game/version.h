// The game's version, written into recordings so that a replay can tell
// which build made one.
#pragma once

namespace stompwick {

constexpr const char* kGameVersion = "0.13";

} // namespace stompwick
