/*
 * Answers what the display strips ask by reading the running console anew on each call; the only
 * state kept here is the core reference. The data comes by three routes: the core's context
 * wrapper and stages, the display context, and singletons looked up through Existing() or
 * Instance(). Where a checked object is missing, the caller gets a default value instead of an
 * error. Methods that guard their read find the lock first, hold it until they return, and hand
 * back values rather than pointers into console data.
 */
#include "Console/App/ConsoleLineSourcesC.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/ShowAndNetworkInfo.h"
#include "Console/Core/SystemTime.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Input/SoftkeyManager.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"

namespace {
constexpr const char* LINE_SOURCE_LOCK_OWNER = "ConsoleLineSourcesC";
constexpr int LINE_SOURCE_OWN_USER = -1;
} // namespace

// All four values come from one ReadCommandLine call under one guard, so text, error and
// completeness describe the same moment.
CommandLineTextsC ConsoleLineSourcesC::Read()
{
    CommandLineTextsC texts;
    ContextWrapperC* wrapper = m_core.GetWrapper();
    // The lock belongs to the wrapper, so this check has to come before the guard.
    if (wrapper == nullptr)
        return texts;
    ScopedTrackedLockC guard(wrapper->GetLock(), LINE_SOURCE_LOCK_OWNER);
    const IDataNotifierSourcesC::CommandLineValuesC values = m_core.GetStages().ReadCommandLine();
    texts.command = QString::fromStdString(values.editText);
    texts.error = QString::fromStdString(values.messageText);
    texts.carried = QString::fromStdString(values.reusedText);
    texts.complete = values.finished;
    return texts;
}

bool ConsoleLineSourcesC::IsLive()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    TrackedMutexC* lock = context.Lock();
    // Without a lock the context kind is not asked for at all, and the answer is "not live".
    if (lock == nullptr)
        return false;
    ScopedTrackedLockC guard(lock, LINE_SOURCE_LOCK_OWNER);
    return context.ContextKind() == KIND_LIVE;
}

// Makes its own ReadCommandLine call and keeps only the mode text, so a prompt and an earlier
// Read() can describe different moments.
QString ConsoleLineSourcesC::Prompt()
{
    ContextWrapperC* wrapper = m_core.GetWrapper();
    if (wrapper == nullptr)
        return {};
    ScopedTrackedLockC guard(wrapper->GetLock(), LINE_SOURCE_LOCK_OWNER);
    return QString::fromStdString(m_core.GetStages().ReadCommandLine().modeText);
}

QString ConsoleLineSourcesC::UserMessage()
{
    const InputProcessorMessageManager* messages = InputProcessorMessageManager::Existing();
    return messages != nullptr ? messages->GetMessage(LINE_SOURCE_OWN_USER) : QString();
}

QString ConsoleLineSourcesC::TimeText() { return SystemTime::Instance()->GetClockText(); }

QString ConsoleLineSourcesC::ShowName()
{
    const ShowAndNetworkInfo* info = ShowAndNetworkInfo::Existing();
    return info != nullptr ? info->GetShowName() : QString();
}

QString ConsoleLineSourcesC::ShowInfo()
{
    const ShowAndNetworkInfo* info = ShowAndNetworkInfo::Existing();
    return info != nullptr ? info->GetLastSave() : QString();
}

int ConsoleLineSourcesC::NetworkState()
{
    const ShowAndNetworkInfo* info = ShowAndNetworkInfo::Existing();
    // A caller also gets 0 when the info object does not exist yet.
    return info != nullptr ? info->m_NetworkMode : 0;
}

int ConsoleLineSourcesC::UserId()
{
    const ContextWrapperC* wrapper = m_core.GetWrapper();
    return wrapper != nullptr ? wrapper->GetUserID() : 1;
}

MultiConsoleFactsC ConsoleLineSourcesC::MultiConsole()
{
    MultiConsoleFactsC facts;
    const ContextWrapperC* wrapper = m_core.GetWrapper();
    const IMultiConsoleC* multi = wrapper != nullptr ? wrapper->GetMultiConsole() : nullptr;
    // A missing wrapper and a missing multi-console object both end here. The other facts are
    // filled only together with present, so test that one first.
    if (multi == nullptr)
        return facts;
    facts.present = true;
    facts.offline = multi->isOffline();
    facts.master = multi->isMaster();
    facts.backup = multi->isBackup();
    facts.client = multi->isClient();
    facts.inControl = multi->isInControl();
    facts.backupConnected = multi->isBackupConnected();
    // This fact reports the connection to the master, nothing finer.
    facts.synchronised = multi->isConnectedToMaster();
    facts.backupSeen = multi->isBackupSeen();
    facts.masterBusy = multi->masterFileActivity();
    facts.controlState = multi->masterActiveState();
    return facts;
}

void ConsoleLineSourcesC::CommandQueueState(bool& enabled, bool& running)
{
    // Cleared first, so without a wrapper the caller reads false twice and not whatever the
    // variables held before.
    enabled = false;
    running = false;
    if (ContextWrapperC* wrapper = m_core.GetWrapper())
        wrapper->getCommandQState(enabled, running);
}

std::array<int, IMessageLineSourceC::MASTER_COUNT> ConsoleLineSourcesC::MasterLevels()
{
    const GrandMasterWatcherC& masters = m_core.GetStages().GetGrandMasters();
    std::array<int, MASTER_COUNT> levels{};
    for (int i = 0; i < MASTER_COUNT; ++i)
        levels[i] = masters.GetLevel(i);
    return levels;
}

bool ConsoleLineSourcesC::HasParkedChannels()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    TrackedMutexC* lock = context.Lock();
    if (lock == nullptr)
        return false;
    ScopedTrackedLockC guard(lock, "DisplayMessageLineC DoRefresh");
    const ChannelLevelListC* parked = context.RuntimeList(IDisplayContextC::CHANGE_KIND_PARK);
    // A missing list counts the same as an empty one: nothing is parked.
    return parked != nullptr && !parked->IsEmpty();
}

// Joins two sources under one guard: the show document supplies the lists with their numbers and
// types, the engine supplies each one's status text and state. If either is missing the result is
// empty.
std::vector<ShowControlStateC> ConsoleLineSourcesC::ShowControlLists()
{
    std::vector<ShowControlStateC> lists;
    ContextWrapperC* wrapper = m_core.GetWrapper();
    if (wrapper == nullptr)
        return lists;
    ScopedTrackedLockC guard(wrapper->GetLock(), LINE_SOURCE_LOCK_OWNER);
    IShowControlC* engine = wrapper->GetShowControl();
    ShowDocumentC* show = wrapper->GetShowDocument();
    ShowControlListC* shown = show != nullptr ? show->GetShowControlList() : nullptr;
    if (engine == nullptr || shown == nullptr)
        return lists;
    // The walk steps by list number, not by position. With lists 1, 2 and 5, First gives 1,
    // FindAfter(1) gives 2, FindAfter(2) gives 5, and null after 5 ends it. It relies on FindAfter
    // moving past the number it is given.
    for (EventListC* list = shown->First(); list != nullptr; list = shown->FindAfter(list->GetNumber())) {
        ShowControlStateC entry;
        // The engine is asked with this int, while the walk continues from the list's own number.
        entry.number = static_cast<int>(list->GetNumber());
        entry.kind = list->GetListType();
        entry.text = QString::fromStdString(engine->StatusText(entry.number));
        entry.state = engine->State(entry.number);
        lists.push_back(entry);
    }
    return lists;
}

QString ConsoleLineSourcesC::Label(int key) const
{
    const SoftkeyManager* keys = SoftkeyManager::Existing();
    return keys != nullptr ? keys->GetLabel(key) : QString();
}

QString ConsoleLineSourcesC::NextPageLabel(int key) const
{
    const SoftkeyManager* keys = SoftkeyManager::Existing();
    return keys != nullptr ? keys->GetNextPageLabel(key) : QString();
}

int ConsoleLineSourcesC::KeyCode(int key) const
{
    const SoftkeyManager* keys = SoftkeyManager::Existing();
    // Without a manager the key reports NO_FUNCTION, a code and not an empty label as in the two
    // methods above.
    return keys != nullptr ? keys->GetKeyCode(key) : NO_FUNCTION;
}
