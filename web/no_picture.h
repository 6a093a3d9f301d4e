// Pictures that draw nothing, for the replay harness.
#pragma once

#include "platform/pictures.h"

namespace stompwick {

Pictures& noPictures();

} // namespace stompwick
