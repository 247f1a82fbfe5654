#pragma once
// While it lives, X errors on any connection of the process are ignored
// instead of ending it (Xlib's default handler exits): for requests that
// name a window that may vanish between two of them. A request that failed
// reports its failure as usual (a zero status, a non-Success result), so
// the caller treats the window as gone. On its end the connection is
// synchronised (its errors arrive while they are still ignored) and the
// handler that was set before is set again. Not for threads that talk to
// X at the same time (the handler is the process's).

struct _XDisplay;

namespace Platform {

class IgnoredXErrorsC {
public:
    explicit IgnoredXErrorsC(_XDisplay* display);
    ~IgnoredXErrorsC();
    IgnoredXErrorsC(const IgnoredXErrorsC&) = delete;
    IgnoredXErrorsC& operator=(const IgnoredXErrorsC&) = delete;

private:
    using AnyHandlerT = void (*)();

    _XDisplay* m_display;
    // Xlib's XErrorHandler, kept without Xlib's header here (its macros
    // clash with Qt's and GoogleTest's names).
    AnyHandlerT m_previous;
};

} // namespace Platform
