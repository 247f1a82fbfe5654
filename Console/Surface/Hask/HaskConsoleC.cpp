/*
 * Answers the surface's questions about users, levels, patch and playback from the console's
 * services, and passes its commands and listeners on to them. A reader that needs a context takes
 * the wrapper's lock first and then goes through the private helpers, which take no lock
 * themselves. Results leave as copies, so callers hold no pointer into a context once the lock is
 * released. When a service is null the call does nothing or gives an empty, false or default
 * result. A command line listener can only be attached once the user's context exists, so
 * EnsureContext comes before AddCommandLineListener.
 */
#include "Console/Surface/Hask/HaskConsoleC.h"

#include "Engine/Context/ICommandLineC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/PlaybackCacheC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <cmath>

namespace {

constexpr int INTENSITY = 1;
constexpr int TEXT_EVENT_KIND = 2;
constexpr int MASTER_PLAYBACK = 0;
constexpr int MAX_CHANNELS = 5000;

// Halves round away from zero, so 49.5 becomes 50 and 49.4 becomes 49.
int Rounded(double level) { return static_cast<int>(std::lround(level)); }

} // namespace

// Only EnsureContext passes create as true; the other callers look up and must expect null.
ContextC* HaskConsoleC::Context(int user, bool create) const
{
    return m_services.wrapper ? m_services.wrapper->GetContext(this, user, create) : nullptr;
}

ICommandLineC* HaskConsoleC::Line(int user) const
{
    ContextC* context = Context(user, false);
    return context ? context->GetCommandLine() : nullptr;
}

// Falls back to user 1 when there is no wrapper or no own context.
int HaskConsoleC::OwnUserId() const
{
    const ContextC* own = m_services.wrapper ? m_services.wrapper->GetOwnContext() : nullptr;
    return own ? own->GetUserNumber() : 1;
}

void HaskConsoleC::QueueItems(const CommandItemListC& items, int user)
{
    if (m_services.input)
        m_services.input->QueueCommands(items, ConsoleInputProcessorC::SOURCE_CIA_AREA,
                                        ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, user, true);
}

void HaskConsoleC::QueueReset(int user)
{
    if (m_services.input)
        m_services.input->QueueResetCommand(user);
}

// The result of the send is dropped, so a caller cannot tell whether the text was accepted.
void HaskConsoleC::SendTextCommand(const std::string& text, int user)
{
    if (m_services.wrapper)
        (void)m_services.wrapper->SendTextCommand(text.c_str(), TEXT_EVENT_KIND, user);
}

void HaskConsoleC::LogEvent(const QString& text, const QString& eventId)
{
    if (m_services.log)
        m_services.log->LogEvent(text, eventId);
}

bool HaskConsoleC::ContextExists(int user) const
{
    if (!m_services.wrapper)
        return false;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice dtor");
    return Context(user, false) != nullptr;
}

bool HaskConsoleC::EnsureContext(int user)
{
    if (!m_services.wrapper)
        return false;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice ctor");
    return Context(user, true) != nullptr;
}

// On false, state is left as it was, so a caller must not take its old contents for a fresh
// reading.
bool HaskConsoleC::ReadCommandLine(int user, HaskCommandLineStateC& state) const
{
    if (!m_services.wrapper)
        return false;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice ParserChanged");
    ICommandLineC* line = Line(user);
    if (!line)
        return false;
    // These pointers belong to the command line, so they are copied into strings before the guard
    // goes out of scope. Each may be null, which std::string cannot be built from, hence the tests
    // below.
    const char* reused = line->GetReusedText();
    const char* edit = line->GetEditText();
    const char* message = line->GetMessageText();
    const char* prefix = line->GetModeText(true);
    // The reused text comes first and the edited text follows with no separator: "1 Thru " and "5"
    // give "1 Thru 5".
    state.commandText = std::string(reused ? reused : "") + (edit ? edit : "");
    state.prefix = prefix ? prefix : "";
    state.message = message ? message : "";
    state.complete = line->IsFinished();
    return true;
}

std::string HaskConsoleC::InputMessage(int user) const
{
    return m_services.messages ? m_services.messages->GetMessage(user).toStdString() : std::string();
}

bool HaskConsoleC::InputMessageFlag(int) const { return false; }

int HaskConsoleC::ControllerType(int user) const
{
    if (!m_services.wrapper)
        return 0;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice GetMyControllerType");
    const ContextC* context = Context(user, false);
    return context ? context->GetKind() : 0;
}

// An empty result stands for no context, no selection or a selection without channels alike. The
// caller must hold the context lock for the whole walk, since each step asks the list for the
// channel after the last one.
std::vector<int> HaskConsoleC::SelectedLocked(int user) const
{
    std::vector<int> channels;
    ContextC* context = Context(user, false);
    const ChannelLevelListC* selection = context ? context->GetUserSelection(false) : nullptr;
    if (!selection)
        return channels;
    // Channel numbers start at 1, so a result of 0 or less ends the walk.
    for (int channel = selection->FirstChannelNumber(); channel > 0; channel = selection->NextChannelNumber(channel))
        channels.push_back(channel);
    return channels;
}

std::vector<int> HaskConsoleC::SelectedChannels(int user) const
{
    if (!m_services.wrapper)
        return {};
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice ParserChanged");
    return SelectedLocked(user);
}

// Needs the lock held and a wrapper that is not null, which both callers check first. When it
// returns false, level is unchanged.
bool HaskConsoleC::MainLevelLocked(int channel, int& level) const
{
    RuntimeDataC* runtime = m_services.wrapper->GetRuntime();
    // The order sets the priority: a manual level wins over the live one. An entry with a negative
    // level counts as no level and the search goes on, so manual -1 with live 50.4 gives 50, while
    // manual 0 gives 0.
    for (ChannelLevelListC* list : {runtime ? runtime->GetManualList() : nullptr, m_services.wrapper->GetLiveChannels()}) {
        const ParamLevelC* entry = list ? list->FindEntry(channel, INTENSITY, false) : nullptr;
        if (entry && entry->GetStoredLevel() >= 0.0) {
            level = Rounded(entry->GetStoredLevel());
            return true;
        }
    }
    return false;
}

// Gives a level only when exactly one channel is selected; with none or several there is no single
// target. Selection and level are read under one lock, so they belong together.
bool HaskConsoleC::TargetChannelLevel(int user, int& level) const
{
    if (!m_services.wrapper)
        return false;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskManager Event");
    if (!Context(user, false))
        return false;
    const std::vector<int> channels = SelectedLocked(user);
    return channels.size() == 1 && MainLevelLocked(channels.front(), level);
}

HaskChannelPatchC HaskConsoleC::ChannelPatch(int channel) const
{
    HaskChannelPatchC patch;
    ShowDocumentC* show = m_services.wrapper ? m_services.wrapper->GetShowDocument() : nullptr;
    // Channels of 0 or less must stop here, because the lookup below casts to unsigned and would
    // turn -1 into 4294967295.
    if (!show || !show->GetPatch() || channel <= 0)
        return patch;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice ParserChanged");
    const PatchDefC* entry = show->GetPatch()->GetByChannel(static_cast<std::uint32_t>(channel), -1, false);
    if (!entry)
        return patch;
    patch.patched = true;
    patch.startAddress = static_cast<int>(entry->GetAddress());
    patch.endAddress = static_cast<int>(entry->GetEndAddress());
    // A channel whose fixture type or model is not found still counts as patched with its
    // addresses; only typeName keeps its default.
    if (const FixtureDescC* type = show->GetPatch()->FindFixtureDesc(entry->GetFixtureType()))
        if (type->getModel())
            patch.typeName = ShownLibraryName(type->getModel());
    return patch;
}

bool HaskConsoleC::ChannelLevel(int, HaskLevelList list, int channel, int& level) const
{
    if (!m_services.wrapper)
        return false;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice DoRefresh");
    // MAIN takes the manual and live search; any other list value reads the park list. There a
    // negative level is not skipped but returned rounded.
    if (list == HaskLevelList::MAIN)
        return MainLevelLocked(channel, level);
    RuntimeDataC* runtime = m_services.wrapper->GetRuntime();
    const ParamLevelC* entry = runtime && runtime->GetParkList() ? runtime->GetParkList()->FindEntry(channel, INTENSITY, false)
                                                                 : nullptr;
    if (!entry)
        return false;
    level = Rounded(entry->GetStoredLevel());
    return true;
}

bool HaskConsoleC::ChannelParked(int channel) const
{
    RuntimeDataC* runtime = m_services.wrapper ? m_services.wrapper->GetRuntime() : nullptr;
    if (!runtime)
        return false;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice DoRefresh");
    // Being in either list is enough, and a null list is passed over.
    for (ChannelLevelListC* list : {runtime->GetParkList(), runtime->GetScaledParkList()})
        if (list && list->FindChannel(channel) != nullptr)
            return true;
    return false;
}

int HaskConsoleC::ChannelCount() const { return MAX_CHANNELS; }

void HaskConsoleC::PlaybackTexts(std::string& current, std::string& pending, std::string& cueNumber) const
{
    // Cleared before the test for the cache, so that without one the caller does not keep texts
    // from an earlier call.
    current.clear();
    pending.clear();
    cueNumber.clear();
    if (!m_services.playbacks)
        return;
    current = m_services.playbacks->GetCurrentCueText(MASTER_PLAYBACK);
    pending = m_services.playbacks->GetPendingCueText(MASTER_PLAYBACK);
    cueNumber = current;
}

bool HaskConsoleC::AddCommandLineListener(int user, CommandLineListener* listener)
{
    if (!m_services.wrapper)
        return false;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice ctor");
    // Line never creates a context, so for a user without one this returns false and nothing is
    // attached.
    ICommandLineC* line = Line(user);
    if (!line)
        return false;
    line->AddListener(listener);
    return true;
}

void HaskConsoleC::RemoveCommandLineListener(int user, CommandLineListener* listener)
{
    if (!m_services.wrapper)
        return;
    ScopedTrackedLockC guard(m_services.wrapper->GetLock(), "HaskDevice dtor");
    // The context may already be gone at this point, and then there is no line to detach from.
    if (ICommandLineC* line = Line(user))
        line->RemoveListener(listener);
}

// The observer is registered once for each kind in the list; an empty list registers nothing.
void HaskConsoleC::RegisterObserver(DataObserverC* observer, const std::vector<int>& kinds)
{
    if (!m_services.notifier)
        return;
    for (int kind : kinds)
        m_services.notifier->Register(observer, kind);
}

void HaskConsoleC::UnregisterObserver(DataObserverC* observer)
{
    // An observer registered with no notifier, or with a different one, is left alone. The
    // observer itself must not be null when a notifier is set.
    if (m_services.notifier && observer->RegisteredWith() == m_services.notifier)
        m_services.notifier->Unregister(observer);
}
