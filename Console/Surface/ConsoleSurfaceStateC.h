#pragma once
// ISurfaceConsoleC over the console core: the context wrapper's lock, own
// context, live state (parks, the capture toggle), fader pots and command
// line, the current fader page of the slider manager, the multi-console
// object, and the input processor's learn flag, workspace (the macro
// editor, popups) and queue.
//
// GUI thread only.

#include "Console/Surface/ISurfaceConsoleC.h"

class ContextWrapperC;
class ConsoleInputProcessorC;

class ConsoleSurfaceStateC final : public ISurfaceConsoleC {
public:
    // Both stay owned by the caller; null parts answer as a console
    // without show.
    ConsoleSurfaceStateC(ContextWrapperC* wrapper, ConsoleInputProcessorC* processor)
        : m_wrapper(wrapper), m_processor(processor)
    {}

    // Kind 11 (a surface command list), edge -1, feed mode 2, user -1,
    // stopping a macro.
    static constexpr int QUEUE_SOURCE = 11;
    static constexpr int QUEUE_EDGE = -1;
    static constexpr int QUEUE_FEED_MODE = 2;
    static constexpr int QUEUE_USER = -1;

    bool LockContext(const char* ownerLabel) override;
    void UnlockContext() override;
    SurfaceFaderC Fader(int index) override;
    std::int32_t GrandMasterLevel(int number) override;
    SurfaceSubmasterC Submaster(int number) override;
    bool IsLive() override;
    bool IsParked() override;
    bool IsCapturing() override;
    bool HasCommandLineText() override;
    bool IsLearning() override;
    bool IsPopupActive() override;
    SurfaceRoleC Role() override;
    void QueueCommands(const CommandItemListC& items) override;

private:
    ContextWrapperC* m_wrapper;
    ConsoleInputProcessorC* m_processor;
};
