#pragma once
// The hardware event queue's targets on a console: command item lists go to
// the input processor's queue and log lines to the context wrapper's message
// log; module, overlay and fader-wing notifications go on to the workspace
// and fader-wing side (the next targets) when one is given.
//
// GUI thread only (the pump's thread); the input processor's queue takes
// its own lock.

#include "Console/Input/ISurfaceEventTargetsC.h"

class ConsoleInputProcessorC;
class ContextWrapperC;

class SurfaceInputTargetsC final : public ISurfaceEventTargetsC {
public:
    // Each may be null (its part is then dropped); all stay owned by the
    // caller.
    SurfaceInputTargetsC(ConsoleInputProcessorC* processor, ContextWrapperC* wrapper,
                         ISurfaceEventTargetsC* next = nullptr);

    void QueueCommands(const CommandItemListC& items, int source, int edge, int feedMode, int user,
                       bool stopsMacro) override;
    void LogMessage(const std::string& text, const char* id) override;
    void FrameworkLog(const char* text) override;
    void ModuleAppeared(int location, int view, int flag) override;
    void ModuleRemoved(int location, int flag) override;
    void OverlayButton(int monitor, int code, int value) override;
    void WingAppeared(int slot, int reserved, std::int32_t moduleHandle) override;
    void WingRemoved(std::int32_t moduleHandle) override;
    void WingKey(std::int32_t moduleHandle, int key, int edge) override;
    void WingFader(std::int32_t moduleHandle, int fader, int value) override;
    void WingBitmapWritten(std::int32_t moduleHandle) override;

private:
    ConsoleInputProcessorC* m_processor;
    ContextWrapperC* m_wrapper;
    ISurfaceEventTargetsC* m_next;
};
