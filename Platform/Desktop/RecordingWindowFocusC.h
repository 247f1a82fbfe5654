#pragma once
// The window focus of recorded end-to-end runs: the real focus (the
// recorded console really runs) with each focus given recorded
// ("WindowFocus.Process -> 1"); the polls that find no window yet are not
// recorded. GUI thread.

#include "Platform/Desktop/WindowFocus.h"
#include "Platform/PlatformRecorderC.h"

namespace Platform {

class RecordingWindowFocusC final : public IWindowFocusC {
public:
    RecordingWindowFocusC(PlatformRecorderC& recorder, IWindowFocusC& inner) : m_recorder(recorder), m_inner(inner) {}

    bool FocusProcessWindow(int64_t processId) override
    {
        const bool focused = m_inner.FocusProcessWindow(processId);
        if (focused)
            m_recorder.Record("WindowFocus.Process -> 1");
        return focused;
    }

private:
    PlatformRecorderC& m_recorder;
    IWindowFocusC& m_inner;
};

} // namespace Platform
