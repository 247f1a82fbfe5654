#include "Console/App/ConsoleButtonModuleC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

namespace {


// Takes the context lock.
bool InList(bool last, int channel)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    ScopedTrackedLockC guard(context.Lock(), "ConsoleButtonModuleC selection");
    const ChannelLevelListC* list = last ? context.LastSelection() : context.Selection();
    return list != nullptr && list->FindChannel(channel) != nullptr;
}

} // namespace

int ConsoleButtonModuleC::ChannelCount() const { return DisplayServicesC::Show().ChannelCount(); }

bool ConsoleButtonModuleC::InLastSelection(int channel) const { return InList(true, channel); }

bool ConsoleButtonModuleC::InSelection(int channel) const { return InList(false, channel); }

bool ConsoleButtonModuleC::IsShiftDown() const
{
    const ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
    return input != nullptr && input->IsShiftDown();
}

void ConsoleButtonModuleC::QueueCommands(const ModuleCommandListC& items, int source)
{
    ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
    if (input == nullptr || items.IsEmpty())
        return;
    CommandItemListC list;
    for (const ModuleCommandItemC& item : items.Items()) {
        switch (item.kind) {
        case ModuleCommandItemC::KindC::Key: list.AddKey(item.number, item.extra, 0); break;
        case ModuleCommandItemC::KindC::Number: list.AddNumber(item.number, false, 0); break;
        case ModuleCommandItemC::KindC::Text: list.AddText(item.text.toUtf8().constData(), CommandItemC::KIND_TEXT, false, 0); break;
        }
    }
    // The module's source value is the record's edge (-1 none, 1 up).
    input->QueueCommands(list, INPUT_KIND, source, FEED_MODE, OWN_USER, true);
}

void ConsoleButtonModuleC::QueueResetCommand()
{
    if (ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing())
        input->QueueResetCommand(OWN_USER);
}
