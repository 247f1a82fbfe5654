/*
 * Answers the surface's questions about the console by asking the context wrapper and the input
 * processor afresh on each call, so nothing kept here can go stale. Each answer walks a chain of
 * pointers and falls back on a default as soon as one link is null. The getters do not take the
 * context lock themselves; LockContext and UnlockContext let the caller put one lock around
 * several reads. Data flows the other way only in QueueCommands, which hands a command list to the
 * processor.
 */
#include "Console/Surface/ConsoleSurfaceStateC.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/SliderManager.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/GrandPotC.h"
#include "Engine/Live/SubPotC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"

#include "Console/Input/IWorkspaceManagerC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int OWN_CONTEXT_LIVE_KIND = 6; // the own context's kind in Live (else Preview)

} // namespace

bool ConsoleSurfaceStateC::LockContext(const char* ownerLabel)
{
    // Without a wrapper the lock counts as taken, so the caller goes on to reads that give their
    // defaults. UnlockContext then does nothing, which keeps the pair balanced.
    return m_wrapper == nullptr || m_wrapper->GetLock()->Lock(ownerLabel);
}

void ConsoleSurfaceStateC::UnlockContext()
{
    if (m_wrapper != nullptr)
        m_wrapper->GetLock()->Unlock();
}

SurfaceFaderC ConsoleSurfaceStateC::Fader(int index)
{
    ShowDocumentC* show = m_wrapper != nullptr ? m_wrapper->GetShowDocument() : nullptr;
    const SliderManager* sliders = SliderManager::Existing();
    FaderPagesC* pages = show != nullptr ? show->GetFaderPages() : nullptr;
    // The index counts within the slider manager's current page, or page 0 while no slider manager
    // exists. The same index can therefore name another fader after a page change.
    const FaderConfigC* fader =
        pages != nullptr ? pages->GetFader(sliders != nullptr ? sliders->m_CurrentPage : 0, index) : nullptr;
    SurfaceFaderC result;
    if (fader == nullptr)
        return result;
    // Text that does not start with a number gives 0, while "12" gives 12.
    result.number = std::atoi(fader->GetTargetText());
    // A type name that matches none of the three leaves the kind at its default, though the number
    // is already set.
    if (std::strcmp(fader->GetTypeName(), FaderConfigC::TYPE_GRANDMASTER) == 0)
        result.kind = SurfaceFaderC::KindE::GRAND_MASTER;
    else if (std::strcmp(fader->GetTypeName(), FaderConfigC::TYPE_SUBMASTER) == 0)
        result.kind = SurfaceFaderC::KindE::SUBMASTER;
    else if (std::strcmp(fader->GetTypeName(), FaderConfigC::TYPE_PLAYBACK) == 0)
        result.kind = SurfaceFaderC::KindE::PLAYBACK;
    return result;
}

std::int32_t ConsoleSurfaceStateC::GrandMasterLevel(int number)
{
    FaderPotSetC* pots = m_wrapper != nullptr ? m_wrapper->GetFaderPotSet() : nullptr;
    const GrandPotC* pot = pots != nullptr ? pots->Grands().Get(number) : nullptr;
    // A missing pot reads as full, so an absent grand master does not look as if it held the
    // output down.
    return pot != nullptr ? pot->GetValue() : FaderPotC::MAX_LEVEL;
}

SurfaceSubmasterC ConsoleSurfaceStateC::Submaster(int number)
{
    FaderPotSetC* pots = m_wrapper != nullptr ? m_wrapper->GetFaderPotSet() : nullptr;
    const SubPotC* pot = pots != nullptr ? pots->Subs().FindOrCreate(number, true) : nullptr;
    SurfaceSubmasterC sub;
    if (pot == nullptr)
        return sub;
    sub.exists = true;
    // A pot moved off its fader (by a command, not the fader) waits for a
    // pick-up.
    sub.changed = pot->IsPickUp();
    sub.level = pot->GetLevel();
    sub.bump = pot->IsInhibitive();
    sub.holdsLevels = pot->GetLevels() != nullptr && pot->GetLevels()->Count() > 0;
    const std::int32_t progress = pot->GetValue();
    // Both ends count as settled: only a value strictly between minimum and maximum is a running
    // fade, and only when the submaster has levels to fade.
    sub.fadeRunning = sub.holdsLevels && progress > FaderPotC::MIN_LEVEL && progress < FaderPotC::MAX_LEVEL;
    return sub;
}

bool ConsoleSurfaceStateC::IsLive()
{
    const ContextC* own = m_wrapper != nullptr ? m_wrapper->GetOwnContext() : nullptr;
    return own == nullptr || own->GetKind() == OWN_CONTEXT_LIVE_KIND;
}

bool ConsoleSurfaceStateC::IsParked()
{
    RuntimeDataC* runtime = m_wrapper != nullptr ? m_wrapper->GetRuntime() : nullptr;
    if (runtime == nullptr)
        return false;
    // Parks live in three places: these two channel lists and the level store's addresses. One
    // entry in one of them is enough.
    for (const ChannelLevelListC* list : {runtime->GetParkList(), runtime->GetScaledParkList()})
        if (list != nullptr && list->Count() > 0)
            return true;
    const ShowObjectListC* addresses = runtime->Levels().GetParkedAddresses();
    return addresses != nullptr && !addresses->IsEmpty();
}

bool ConsoleSurfaceStateC::IsCapturing()
{
    const RuntimeDataC* runtime = m_wrapper != nullptr ? m_wrapper->GetRuntime() : nullptr;
    return runtime != nullptr && runtime->IsRestoring();
}

bool ConsoleSurfaceStateC::IsLearning()
{
    if (m_processor == nullptr)
        return false;
    return m_processor->IsLearning() || m_processor->GetWorkspace().IsMacroEditorRecording();
}

bool ConsoleSurfaceStateC::IsPopupActive()
{
    return m_processor != nullptr && m_processor->GetWorkspace().ModalCount() > 0;
}

bool ConsoleSurfaceStateC::HasCommandLineText()
{
    ICommandLineC* line = m_wrapper != nullptr ? m_wrapper->GetOwnCommandLine() : nullptr;
    const char* text = line != nullptr ? line->GetEditText() : nullptr;
    return text != nullptr && text[0] != '\0';
}

SurfaceRoleC ConsoleSurfaceStateC::Role()
{
    SurfaceRoleC role;
    IMultiConsoleC* console = m_wrapper != nullptr ? m_wrapper->GetMultiConsole() : nullptr;
    // Without a multi-console object the role goes back with its defaults and "present" not set
    // here.
    if (console == nullptr)
        return role;
    role.present = true;
    role.master = console->isMaster();
    role.backup = console->isBackup();
    role.client = console->isClient();
    role.offline = console->isOffline();
    role.inControl = console->isInControl();
    role.backupConnected = console->isBackupConnected();
    role.anyConnected = console->hasConnections();
    bool enabled = false, running = false;
    m_wrapper->getCommandQState(enabled, running);
    // One flag alone is not enough; the queue must be both enabled and running.
    role.commandQueueBoth = enabled && running;
    return role;
}

void ConsoleSurfaceStateC::QueueCommands(const CommandItemListC& items)
{
    // Without a processor the commands are dropped and the caller is not told.
    if (m_processor != nullptr)
        m_processor->QueueCommands(items, QUEUE_SOURCE, QUEUE_EDGE, QUEUE_FEED_MODE, QUEUE_USER, true);
}
