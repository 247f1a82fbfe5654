/*
 * Swaps the process's X error handler for one that does nothing while an object lives.
 */
#include "Platform/Desktop/IgnoredXErrorsC.h"

#include <X11/Xlib.h>

namespace Platform {

namespace {

int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

} // namespace

// XSetErrorHandler returns the handler it replaces, so nested objects must end in reverse order.
IgnoredXErrorsC::IgnoredXErrorsC(_XDisplay* display)
    : m_display(display), m_previous(reinterpret_cast<AnyHandlerT>(XSetErrorHandler(IgnoreXError)))
{}

IgnoredXErrorsC::~IgnoredXErrorsC()
{
    if (m_display != nullptr)
        XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}

} // namespace Platform
