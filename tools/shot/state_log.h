// One line of game state for the headless tool's --log option.
#pragma once

#include <string>

namespace stompwick {

// "frame F mode M monster T energy E score S targets N vehicles a,b,...
// wrecks W projectiles P explosions X fires R buildings B checksum C"
std::string stateLogLine();

} // namespace stompwick
