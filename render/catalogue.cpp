#include "render/catalogue.h"

namespace stompwick {

Catalogue& catalogue()
{
    static Catalogue c;
    return c;
}

} // namespace stompwick
