// Calling the lists of the catalogue.
#pragma once

namespace stompwick {

// Calls a list of the catalogue if it was built. An id that stayed 0 (a
// missing texture, a list not compiled) draws nothing, quietly: GL itself
// would flag list 0 as an error.
void callList(unsigned id);

} // namespace stompwick
