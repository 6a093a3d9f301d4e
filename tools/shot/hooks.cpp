// Ties the tool's --log and --gallery to the code that provides them.
#include "tools/shot/options.h"

#include <cstdio>

#if __has_include("tools/shot/state_log.h")
#include "tools/shot/state_log.h"
#define STOMPWICK_HAVE_STATE_LOG 1
#endif
#if __has_include("tools/shot/gallery.h")
#include "tools/shot/gallery.h"
#define STOMPWICK_HAVE_GALLERY 1
#endif

namespace stompwick {

std::string logLine()
{
#ifdef STOMPWICK_HAVE_STATE_LOG
    return stateLogLine();
#else
    return "state log not available in this build";
#endif
}

bool runGallery(const std::string& dir)
{
#ifdef STOMPWICK_HAVE_GALLERY
    return writeGallery(dir);
#else
    std::fprintf(stderr, "stompwick-shot: the gallery is not available in this build (%s)\n", dir.c_str());
    return false;
#endif
}

} // namespace stompwick
