// The pictures of the window, the page and the tool: render/ and ui/ on
// the current GL context.
#pragma once

#include "platform/pictures.h"

namespace stompwick {

Pictures& framePictures();

} // namespace stompwick
