/*
 * Translates the widget controls' commands into the processor's item list and queues them with the
 * control's options. The conversion is static and keeps the order of the items, so a key, a number
 * and a text arrive as three items in that sequence.
 */
#include "Console/Workspace/ProcessorControlCommandsC.h"

#include "Console/Input/ConsoleInputProcessorC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

CommandItemListC ProcessorControlCommandsC::ToCommandItems(const ControlCommandListC& items)
{
    CommandItemListC list;
    for (const ControlCommandListC::ItemC& item : items.Items()) {
        if (item.kind == ControlCommandListC::ItemKind::Number) {
            list.AddNumber(item.number, false, 0);
        } else if (item.kind == ControlCommandListC::ItemKind::Key) {
            // A key carries both its number and its value; the number and text items pass 0 in
            // that place.
            list.AddKey(item.number, false, item.value);
        } else {
            list.AddText(item.text.c_str(), CommandItemC::KIND_TEXT, false, 0);
        }
    }
    return list;
}

void ProcessorControlCommandsC::QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options)
{
    // A processor given at construction wins; otherwise the application's is looked up now.
    ConsoleInputProcessorC* processor = m_processor != nullptr ? m_processor : ConsoleInputProcessorC::Existing();
    if (processor == nullptr || items.IsEmpty()) {
        return;
    }
    processor->QueueCommands(ToCommandItems(items), options.source, options.edge, options.executionMode, options.user,
                             options.keyClick);
}
