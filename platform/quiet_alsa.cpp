#include "platform/quiet_alsa.h"

#include <dlfcn.h>

namespace stompwick {

namespace {

// snd_lib_error_handler_t takes printf's arguments; none of them is read.
extern "C" void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietAlsa()
{
    // The game does not link ALSA: the sound library opens it when it
    // looks for a device. The handle stays open for the process's life.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(silentAlsaError);
    }
}

} // namespace stompwick
