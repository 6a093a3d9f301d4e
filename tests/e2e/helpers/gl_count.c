/* Preloaded into the game by the end-to-end tests: counts the colour-buffer
 * clears and the buffer swaps of the process, and appends the two counts to
 * the file named by STOMPWICK_GL_COUNT_FILE when the process ends. While it
 * runs, the file named by STOMPWICK_GL_FRAMES_FILE always holds the swaps
 * so far, so that a test can wait for frames to be shown rather than for
 * time to pass. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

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

/* One fixed-width line rewritten in place: a reader never sees it shorter. */
static void showFrames(void)
{
    static int fd = -2;
    if (fd == -2) {
        const char* path = getenv("STOMPWICK_GL_FRAMES_FILE");
        fd = path != NULL ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    if (fd >= 0) {
        char line[24];
        const int n = snprintf(line, sizeof line, "%020lu\n", swaps);
        if (pwrite(fd, line, (size_t)n, 0) != n) {
            close(fd);
            fd = -1;
        }
    }
}

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static void (*next)(Display*, GLXDrawable);
    if (next == NULL) {
        next = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    }
    ++swaps;
    next(display, drawable);
    showFrames();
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
