// Keeps the ALSA library's own complaints ("ALSA lib ... cannot find card")
// off the terminal. Without a sound card the sound output reports once
// that it has no device; ALSA's lines only repeat that in its own words.
#pragma once

namespace stompwick {

// Installs a silent error handler in the ALSA library, when it is there.
// Call it before the sound device is opened; it loads the library itself,
// so that the sound output, which loads it later, finds it set.
void quietAlsa();

} // namespace stompwick
