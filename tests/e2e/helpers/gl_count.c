/* Preloaded into the game by an end-to-end test: counts the colour-buffer
 * clears and the buffer swaps of the process, and appends the two counts to
 * the file named by STOMPWICK_GL_COUNT_FILE when the process ends. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static unsigned long colourClears;
static unsigned long swaps;

void glClear(GLbitfield mask)
{
    static void (*next)(GLbitfield);
    if (next == NULL) {
        next = (void (*)(GLbitfield))dlsym(RTLD_NEXT, "glClear");
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        ++colourClears;
    }
    next(mask);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static void (*next)(Display*, GLXDrawable);
    if (next == NULL) {
        next = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    }
    ++swaps;
    next(display, drawable);
}

__attribute__((destructor)) static void writeCounts(void)
{
    const char* path = getenv("STOMPWICK_GL_COUNT_FILE");
    if (path == NULL || swaps == 0) {
        return;
    }
    FILE* f = fopen(path, "a");
    if (f != NULL) {
        fprintf(f, "%lu %lu\n", colourClears, swaps);
        fclose(f);
    }
}
