/*
 * Answers the button module's questions about the console and passes its key presses on to the
 * input processor. Object lists and command state are read through the context wrapper, while
 * selections and the channel count come from the display services, so a wrapper given to the
 * constructor does not change the latter. Reads of lists, selections and command state hold the
 * context lock until the answer is built, and hand out copies or plain values instead of pointers
 * into the show. When the wrapper or processor does not exist, queries give a default and queueing
 * does nothing.
 */
#include "Console/App/ConsoleButtonModuleC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"

namespace {

// The show's list of the type; null when the show has none. Needs the context lock.
const ShowObjectListC* ListOf(ShowDocumentC& show, int type, int kind)
{
    // Only palettes look at kind, since they are kept in one list per kind: type 3 picks the list
    // by kind, type 5 gives the group list whatever kind says, and an unlisted type such as 6
    // gives null.
    switch (type) {
    case ConsoleButtonModuleC::TYPE_PALETTES: {
        PaletteListC* palettes = show.GetPaletteList();
        return palettes != nullptr ? palettes->FindOrCreate(kind, false) : nullptr;
    }
    case ConsoleButtonModuleC::TYPE_PRESETS: return show.GetPresetList();
    case ConsoleButtonModuleC::TYPE_GROUPS: return show.GetGroupList();
    case ConsoleButtonModuleC::TYPE_EFFECTS: return show.GetEffectList();
    case ConsoleButtonModuleC::TYPE_MACROS: return show.GetMacroList();
    case ConsoleButtonModuleC::TYPE_SNAPSHOTS: return show.GetSnapshotList();
    default: return nullptr;
    }
}

// Takes the context lock.
bool InList(bool last, int channel)
{
    // The guard is taken before the selection pointer is fetched and lasts until the return, so
    // the list cannot be exchanged under the lock between the fetch and the channel search. No
    // selection counts as not selected.
    IDisplayContextC& context = DisplayServicesC::Context();
    ScopedTrackedLockC guard(context.Lock(), "ConsoleButtonModuleC selection");
    const ChannelLevelListC* list = last ? context.LastSelection() : context.Selection();
    return list != nullptr && list->FindChannel(channel) != nullptr;
}

} // namespace

ContextWrapperC* ConsoleButtonModuleC::Context() const
{
    return m_context != nullptr ? m_context : ContextWrapperC::Existing();
}

// Takes the context lock.
std::vector<ModuleObjectC> ConsoleButtonModuleC::Objects(int type, int kind) const
{
    std::vector<ModuleObjectC> objects;
    ContextWrapperC* context = Context();
    if (context == nullptr)
        return objects;
    ScopedTrackedLockC guard(context->GetLock(), "ConsoleButtonModuleC Objects");
    ShowDocumentC* show = context->GetShowDocument();
    const ShowObjectListC* list = show != nullptr ? ListOf(*show, type, kind) : nullptr;
    if (list == nullptr)
        return objects;
    // The list keeps its objects in ascending number order.
    for (const auto& [number, object] : list->Objects()) {
        // Empty slots are skipped, so entries 1, 2 (null) and 5 come out as 1 and 5. The label is
        // copied into a QString while the lock is held, which lets the caller keep the result
        // afterwards.
        if (object != nullptr)
            objects.push_back({number, QString::fromUtf8(object->GetLabel())});
    }
    return objects;
}

// Takes the context lock.
bool ConsoleButtonModuleC::InCommandSelection(double number) const
{
    ContextWrapperC* context = Context();
    if (context == nullptr)
        return false;
    ScopedTrackedLockC guard(context->GetLock(), "ConsoleButtonModuleC InCommandSelection");
    ICommandLineC* line = context->GetOwnCommandLine();
    ParsedCommandC* command = line != nullptr ? line->GetCommandInProgress() : nullptr;
    // With no command in progress nothing is selected, so the answer is false and not an error.
    return command != nullptr && command->Selection().Numbers().Contains(number);
}

// Takes the context lock.
bool ConsoleButtonModuleC::IsLastCommandComplete() const
{
    ContextWrapperC* context = Context();
    if (context == nullptr)
        return true;
    ScopedTrackedLockC guard(context->GetLock(), "ConsoleButtonModuleC IsLastCommandComplete");
    const ICommandLineC* line = context->GetOwnCommandLine();
    // A missing command line counts as complete, as does a missing context wrapper above: with
    // nothing being typed there is nothing unfinished.
    return line == nullptr || line->IsFinished();
}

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
    // The module's items are translated one by one in their order into the console's own list and
    // queued as a single batch. An empty batch has already been turned away above.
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
