/*
 * Hands out the one shared catalogue, created on the first call.
 */
#include "render/catalogue.h"

namespace stompwick {

Catalogue& catalogue()
{
    static auto* c = new Catalogue();
    return *c;
}

} // namespace stompwick
