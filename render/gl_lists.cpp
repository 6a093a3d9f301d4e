/*
 * Passes a list id on to GL, except 0, which is dropped beforehand.
 */
#include "render/gl_lists.h"

#include <GL/gl.h>

namespace stompwick {

void callList(unsigned id)
{
    if (id != 0) {
        glCallList(id);
    }
}

} // namespace stompwick
