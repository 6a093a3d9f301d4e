// The keys the attract screens name, as bound.
#pragma once

#include <string>

#include "game/bindings.h"

namespace stompwick {

// The first keyboard key of the action by name ("ctrl", "6"; in lower case
// where `lower`), else its first pad control's short label ("(A)"); "-"
// for none.
std::string boundKeyName(const Bindings& bindings, Action a, bool lower);

} // namespace stompwick
