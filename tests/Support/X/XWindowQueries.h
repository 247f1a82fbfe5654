#pragma once
// A test's own questions to an X server about the windows there. Other
// programs' windows come and go while they are asked about (a splash, a
// transient window): every request that names one runs with X errors
// ignored (Platform::IgnoredXErrorsC), and a window that went away in
// between counts as absent (no title, no place, not in the stack). One
// thread per connection.
//
// Include after gtest and Qt: Xlib's macros (None, Bool, Status) clash
// with their names.

#include "Platform/Desktop/IgnoredXErrorsC.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace XWindowQueries {

// Where a window is on the root, and its size; all 0 for a window that is
// gone.
struct PlaceS {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PlaceS&) const = default;
};

// The viewable top-level windows, bottom first.
inline std::vector<Window> ViewableTopLevels(Display* display)
{
    Platform::IgnoredXErrorsC ignored(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> viewable;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return viewable;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            viewable.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return viewable;
}

// The window's title (WM_NAME); empty when it has none or is gone.
inline std::string Title(Display* display, Window window)
{
    Platform::IgnoredXErrorsC ignored(display);
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return {};
    std::string title(name);
    XFree(name);
    return title;
}

// The viewable top-level window with the title; 0 for none.
inline Window ViewableWindowTitled(Display* display, const std::string& title)
{
    for (const Window window : ViewableTopLevels(display)) {
        if (Title(display, window) == title)
            return window;
    }
    return 0;
}

inline PlaceS Place(Display* display, Window window)
{
    Platform::IgnoredXErrorsC ignored(display);
    XWindowAttributes attributes{};
    Window child = 0;
    PlaceS place;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &place.x, &place.y, &child) == 0)
        return {};
    place.width = attributes.width;
    place.height = attributes.height;
    return place;
}

// The process of the window that holds the keyboard focus (its
// _NET_WM_PID); 0 for none, or when the window went away.
inline long FocusProcess(Display* display)
{
    Platform::IgnoredXErrorsC ignored(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == 0 || focus == PointerRoot)
        return 0;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, focus, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) == Success &&
        type == XA_CARDINAL && items == 1 && data != nullptr)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return pid;
}

// Gives the window the X input focus; false when it is gone.
inline bool Focus(Display* display, Window window)
{
    if (window == 0)
        return false;
    // The attributes ask makes a vanished window show as a failure here;
    // the focus request of a window that vanished after it is ignored.
    Platform::IgnoredXErrorsC ignored(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return false;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    return true;
}

} // namespace XWindowQueries
