/* A stand-in for the console in the shell's tests on a virtual X screen:
   one top-level window of this process (_NET_WM_PID), titled
   "Fake Console", mapped until the process is ended. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

enum { LEFT = 100, TOP = 100, WIDTH = 640, HEIGHT = 480, GREY = 0x404040 };

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
        return 1;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), LEFT, TOP, WIDTH, HEIGHT, 0, 0, GREY);
    const long pid = (long)getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char*)&pid, 1);
    XStoreName(display, window, "Fake Console");
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
