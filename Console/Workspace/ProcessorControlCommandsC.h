#pragma once
// The widget controls' commands into the console input processor: each
// control command becomes a command item list (texts as text items, numbers
// as number items, keys as key items) queued with the control's source,
// edge, execution mode, user and key-click flag. Without a processor the command is dropped.
// Any thread (the processor's queue takes its own lock).

#include "Controls/IControlCommandQueueC.h"

class ConsoleInputProcessorC;
class CommandItemListC;

class ProcessorControlCommandsC : public IControlCommandQueueC {
public:
    // Null: the application's processor, when it exists at the time of a call.
    explicit ProcessorControlCommandsC(ConsoleInputProcessorC* processor = nullptr) : m_processor(processor) {}

    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override;

    static CommandItemListC ToCommandItems(const ControlCommandListC& items);

private:
    ConsoleInputProcessorC* m_processor;
};
