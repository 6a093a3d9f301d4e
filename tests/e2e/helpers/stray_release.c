/* Run by an end-to-end test while a key is really held down: sends the given
 * window one KeyRelease of that key with no KeyPress after it, which is what
 * an auto-repeat release looks like when its repeated press has not reached
 * the client yet. The toolkit can only pair a release with a press that is
 * already queued, so on a busy game the unpaired release does reach it; this
 * makes that case happen every time instead of now and then.
 *
 * Usage: stray_release WINDOW_ID KEYSYM_NAME
 * Exits 0 once the event is sent, 1 (with a message) otherwise. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The server's time now: the timestamp of a property change on a window of
 * our own. A release stamped like a real one cannot be told apart by its
 * time. */
static Time serverTime(Display* display, Window root)
{
    Window own = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, own, PropertyChangeMask);
    Atom atom = XInternAtom(display, "STOMPWICK_TEST_TIME", False);
    unsigned char none = 0;
    XChangeProperty(display, own, atom, XA_STRING, 8, PropModeReplace, &none, 0);
    XEvent event;
    XWindowEvent(display, own, PropertyChangeMask, &event);
    XDestroyWindow(display, own);
    return event.xproperty.time;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s WINDOW_ID KEYSYM_NAME\n", argv[0]);
        return 2;
    }
    char* end = NULL;
    Window window = (Window)strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || window == 0) {
        fprintf(stderr, "stray_release: '%s' is not a window id\n", argv[1]);
        return 1;
    }
    KeySym keysym = XStringToKeysym(argv[2]);
    if (keysym == NoSymbol) {
        fprintf(stderr, "stray_release: no keysym '%s'\n", argv[2]);
        return 1;
    }

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "stray_release: cannot open the display\n");
        return 1;
    }
    KeyCode keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
        fprintf(stderr, "stray_release: '%s' is on no key\n", argv[2]);
        return 1;
    }

    /* The release is only a stray one if the key is really down. */
    char keys[32];
    XQueryKeymap(display, keys);
    if ((keys[keycode / 8] & (1 << (keycode % 8))) == 0) {
        fprintf(stderr, "stray_release: '%s' is not held down\n", argv[2]);
        return 1;
    }

    /* Pointer position and button and modifier state as the server sees
     * them, as in a real key event. */
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
        fprintf(stderr, "stray_release: the pointer is on another screen\n");
        return 1;
    }

    XEvent event;
    memset(&event, 0, sizeof event);
    event.xkey.type = KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = root;
    event.xkey.subwindow = child;
    event.xkey.time = serverTime(display, root);
    event.xkey.x = x;
    event.xkey.y = y;
    event.xkey.x_root = rootX;
    event.xkey.y_root = rootY;
    event.xkey.state = mask;
    event.xkey.keycode = keycode;
    event.xkey.same_screen = True;
    if (!XSendEvent(display, window, False, KeyReleaseMask, &event)) {
        fprintf(stderr, "stray_release: XSendEvent failed\n");
        return 1;
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
