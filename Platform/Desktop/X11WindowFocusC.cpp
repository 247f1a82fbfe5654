/*
 * Finds the window of a process in the X window tree and hands it the keyboard focus.
 * FocusProcessWindow connects on first use, searches down from the root by process id, and then
 * either asks the running window manager to activate the window or sets the focus itself. True
 * means that a window was found and the request issued, not that the focus has arrived.
 */
#include "Platform/Desktop/X11WindowFocusC.h"

#include "Platform/Desktop/IgnoredXErrorsC.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Platform {

namespace {

// root -> a window manager's frame -> its wrapper -> the program's window.
constexpr int SEARCH_DEPTH = 3;
// _NET_ACTIVE_WINDOW's source indication: a pager, which managers obey.
constexpr long ACTIVATE_AS_PAGER = 2;

// The first 32-bit item of the window's property, 0 when it has none.
unsigned long CardinalProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    // Xlib returns items of format 32 as longs, even where a long has 64 bits, hence the cast
    // below. A property that is absent or of another type leaves the value at 0.
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &items, &after, &data) ==
            Success &&
        actualType == type && format == 32 && items == 1 && data != nullptr)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data != nullptr)
        XFree(data);
    return value;
}

// The top-most viewable window of the process among window's children
// (and, under a window manager, their children); 0 when there is none.
Window FindProcessWindow(Display* display, Window window, unsigned long processId, Atom pidAtom, int depth)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    // Children come bottom first.
    for (unsigned i = count; i > 0 && found == 0; --i) {
        const Window child = children[i - 1];
        XWindowAttributes attributes{};
        // A child may vanish after the tree was read; the call then returns 0 and the child is
        // passed over. A child that is not viewable is skipped with everything under it.
        if (XGetWindowAttributes(display, child, &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.c_class != InputOutput)
            continue;
        // The caller lets no process id of 0 or less through, so the 0 of a window without the
        // property cannot match. From the root the depth runs 3, 2, 1, and at 1 the search goes no
        // deeper.
        if (CardinalProperty(display, child, pidAtom, XA_CARDINAL) == processId)
            found = child;
        else if (depth > 1)
            found = FindProcessWindow(display, child, processId, pidAtom, depth - 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

X11WindowFocusC::~X11WindowFocusC()
{
    if (m_display != nullptr)
        XCloseDisplay(static_cast<Display*>(m_display));
}

void X11WindowFocusC::Open()
{
    if (m_tried)
        return;
    m_tried = true;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_display = XOpenDisplay(nullptr);
}

bool X11WindowFocusC::FocusProcessWindow(int64_t processId)
{
    Open();
    if (m_display == nullptr || processId <= 0)
        return false;
    auto* display = static_cast<Display*>(m_display);
    // Placed before the first request about other programs' windows: one may be destroyed between
    // the search and the focus call, and Xlib's default handler ends the process on such an error.
    IgnoredXErrorsC ignored(display);
    const Window root = DefaultRootWindow(display);
    const Window window = FindProcessWindow(display, root, static_cast<unsigned long>(processId),
                                            XInternAtom(display, "_NET_WM_PID", False), SEARCH_DEPTH);
    if (window == 0)
        return false;
    // A window manager that follows the convention sets this property on the root; 0 is taken as
    // none running.
    if (CardinalProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW) != 0) {
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = window;
        activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = ACTIVATE_AS_PAGER;
        activate.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    } else {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
    return true;
}

} // namespace Platform
