// Command entry, the multi-console send and the accessors of the context
// wrapper.

#include "CommandLine/KeyText.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextCommand.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/IConsoleInputC.h"
#include "Console/Core/LogFormat.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/GrandPotC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Engine/Live/SubPotC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelRefreshC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

#include <cctype>
#include <cstring>
#include <string>

// Takes key input for the command line, sends it over the multi-console link when online and runs
// it here when this console may execute it. Input that can do neither gathers in m_InputNotSent
// under m_CommandLock until ReportInputNotSent logs it. The rest answers queries about contexts,
// selections, faders, filters and channels, mostly returning null or a neutral value while the
// show, runtime or user is absent. m_ContextLock keeps input and reference refreshes apart from
// the fade tick.
bool ContextWrapperC::IsOnline() const { return m_pMultiConsole != nullptr && !m_pMultiConsole->isOffline(); }

// Without a link the console controls its own rig. Being online implies that m_pMultiConsole is
// set, so the second call needs no null check of its own.
bool ContextWrapperC::IsInControlOfRig() const { return !IsOnline() || m_pMultiConsole->isInControl(); }

// Wider than IsInControlOfRig: an online master executes input even while it is not in control.
bool ContextWrapperC::ExecutesLocally() const
{
    return m_pMultiConsole == nullptr || m_pMultiConsole->isMaster() || m_pMultiConsole->isOffline() ||
           m_pMultiConsole->isInControl();
}

// Sends first, then executes, so an online console in control does both. The result is that of
// FeedText, or 0 when nothing was fed here. A user of -1 stands for the own user.
int ContextWrapperC::ProcessInput(const char* text, int kind, int user)
{
    if (user == -1) {
        user = m_UserID;
    }
    bool sent = false;
    if (IsOnline()) {
        std::uint8_t cid[CID::BYTES] = {};
        // The own CID goes along only from a console not in control, and only if CopyOwnCid could
        // supply it; otherwise the command carries none.
        const bool sendCid = !m_pMultiConsole->isInControl() && CopyOwnCid(cid);
        ContextCommand command;
        command.SetText(text, user, kind, sendCid ? cid : nullptr);
        sent = SendCommand(command.Data(), command.Length(), false);
    }
    if (!ExecutesLocally()) {
        // Input that runs only on the master is refused where it cannot go
        // there (no link, or the show not synced yet), never taken and lost.
        if (!sent && text != nullptr) {
            ScopedTrackedLockC guard(&m_CommandLock, "ProcessInput not sent");
            m_InputNotSent += text;
        }
        return 0;
    }
    UserC* record = m_pContexts != nullptr ? m_pContexts->GetUser(user, true) : nullptr;
    ContextC* context = record != nullptr ? record->GetContext() : nullptr;
    ICommandLineC* line = context != nullptr ? context->GetCommandLine() : nullptr;
    if (line == nullptr || text == nullptr) {
        return 0;
    }
    // The fade tick holds the same lock while it advances the runtime, so a key is never executed
    // in the middle of a tick.
    ScopedTrackedLockC guard(&m_ContextLock, "ProcessInput");
    return line->FeedText(text, static_cast<ICommandLineC::InputKind>(kind), ICommandLineC::ORIGIN_LOCAL);
}

// Unpacks a command that was not taken and keeps its text for the same report as the input refused
// in ProcessInput. Commands that hold no text are dropped without a report.
void ContextWrapperC::commandNotTaken(int length, const unsigned char* bytes)
{
    ContextCommand command;
    command.SetFromBytes(bytes, length);
    int user = 0;
    int kind = 0;
    const std::uint8_t* cid = nullptr;
    const char* text = nullptr;
    if (!command.ReadText(user, kind, cid, text) || text == nullptr) {
        return;
    }
    ScopedTrackedLockC guard(&m_CommandLock, "commandNotTaken");
    m_InputNotSent += text;
}

void ContextWrapperC::ReportInputNotSent()
{
    std::string keys;
    {
        ScopedTrackedLockC guard(&m_CommandLock, "ReportInputNotSent");
        // The swap empties the shared text while locked, so each key is reported once and the
        // formatting and logging below run without the lock.
        keys.swap(m_InputNotSent);
    }
    // Key texts carry blanks and control characters (Enter): one blank each.
    std::string line;
    for (const char character : keys) {
        // The casts matter: a negative char passed to these functions is undefined behaviour.
        const bool blank = std::isspace(static_cast<unsigned char>(character)) != 0 ||
                           std::iscntrl(static_cast<unsigned char>(character)) != 0;
        if (!blank) {
            // For example "Go", Enter, blank, "1", Enter becomes "Go 1 " here, and the loop below
            // removes the last blank. Leading blanks never get in because line is still empty.
            line += character;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    // Input made of nothing but blanks and control characters leaves no message.
    if (line.empty()) {
        return;
    }
    // Linked, the console waits for the show from the master (its commands
    // go once it runs the same show).
    if (m_pMultiConsole != nullptr && m_pMultiConsole->isConnectedToMaster()) {
        LogMessage(
            FormatLogText("MultiConsole: the show from the master is not loaded yet, input not sent: %s", line.c_str())
                .c_str());
    } else {
        LogMessage(FormatLogText("MultiConsole: no link to the master, input not sent: %s", line.c_str()).c_str());
    }
}

// True means only that the text was handed to ProcessInput, not that it was executed or sent. The
// text is first converted for its kind by KeyTextForCommandLine.
bool ContextWrapperC::SendTextCommand(const char* text, int kind, int user)
{
    if (m_pCommandLine == nullptr || text == nullptr) {
        return false;
    }
    ProcessInput(KeyTextForCommandLine(text, kind).c_str(), kind, user);
    return true;
}

// The lock covers just the read, so the queue state may have changed by the time the caller acts
// on the answer.
bool ContextWrapperC::IsCommandQueueEnabled()
{
    ScopedTrackedLockC guard(&m_CommandLock, "IsCommandQueueEnabled");
    return m_QueueEnabled;
}

bool ContextWrapperC::IsCommandQueueRunning()
{
    ScopedTrackedLockC guard(&m_CommandLock, "IsCommandQueueRunning");
    return m_QueueRunning;
}

// The key is only tested for null and does not select a context. A negative user returns the own
// context, whatever create says; other numbers go to the user list, where create is passed on.
ContextC* ContextWrapperC::GetContext(const void* key, int user, bool create)
{
    if (key == nullptr) {
        return nullptr;
    }
    if (user < 0) {
        return m_pContext;
    }
    UserC* record = m_pContexts != nullptr ? m_pContexts->GetUser(user, create) : nullptr;
    return record != nullptr ? record->GetContext() : nullptr;
}

ChannelLevelListC* ContextWrapperC::GetSelection()
{
    return m_pContext != nullptr ? m_pContext->GetUserSelection(false) : nullptr;
}

ChannelLevelListC* ContextWrapperC::GetLastSelection()
{
    return m_pContext != nullptr ? m_pContext->GetUserLastSelection() : nullptr;
}

// Returns -1 when there is no selection list, which callers can tell apart from 0 for an empty
// one.
int ContextWrapperC::GetSelectionCount()
{
    const ChannelLevelListC* selection = GetSelection();
    return selection != nullptr ? selection->Count() : -1;
}

// The name must match exactly, including case. Unknown names and numbers out of range return null.
FaderPotC* ContextWrapperC::FindPot(const char* name, int number) const
{
    if (name == nullptr || m_pRuntimeData == nullptr || m_pRuntimeData->GetFaderPots() == nullptr) {
        return nullptr;
    }
    FaderPotSetC& pots = m_pRuntimeData->Pots();
    // Playbacks 1..31 are the faders 0..30.
    if (std::strcmp(name, "playback") == 0 && number >= 1 && number <= 31) {
        // Playback 1 is read at index 0 and playback 31 at index 30, while submasters and
        // grandmasters below keep their number unchanged.
        return pots.Playbacks().Get(number - 1);
    }
    if (std::strcmp(name, "submaster") == 0 && number >= 1 && number <= 300) {
        return pots.Subs().Get(number);
    }
    if (std::strcmp(name, "grandmaster") == 0 && number >= 1 && number <= 3) {
        return pots.Grands().Get(number);
    }
    return nullptr;
}

// A false flag returns null even when the runtime has faders, and GetFaderEntry inherits this.
IFaderPotSetC* ContextWrapperC::GetFaderList(bool flag)
{
    return flag && m_pRuntimeData != nullptr ? m_pRuntimeData->GetFaderPots() : nullptr;
}

FaderPotSetC* ContextWrapperC::GetFaderPotSet()
{
    return m_pRuntimeData != nullptr ? &m_pRuntimeData->Pots() : nullptr;
}

IFaderStateC* ContextWrapperC::GetFaderEntry(int number, bool flag)
{
    IFaderPotSetC* pots = GetFaderList(flag);
    return pots != nullptr ? pots->FindPlayback(number) : nullptr;
}

// An unknown fader returns 0, the same as a fader whose level is 0.
int ContextWrapperC::GetFaderLevelByName(const char* name, int number)
{
    const FaderPotC* pot = FindPot(name, number);
    return pot != nullptr ? pot->GetLevel() : 0;
}

TObjectId ContextWrapperC::GetCurrentTarget(int kind, double number, bool liveOnly, bool useCommand)
{
    if (m_pContext == nullptr) {
        return TObjectId();
    }
    if (kind == ContextC::KIND_CUE) {
        // Holds off the fade tick while a cue is resolved; the other kinds are resolved without
        // taking the lock here.
        ScopedTrackedLockC guard(&m_ContextLock, "GetCurrentTarget");
        return m_pContext->ResolveTarget(kind, number, liveOnly, useCommand);
    }
    return m_pContext->ResolveTarget(kind, number, liveOnly, useCommand);
}

// Points at the user's own set, so changes made through it alter the filter itself. Use
// CopyParameterFilter for a separate copy.
std::set<int>* ContextWrapperC::GetParameterFilter()
{
    UserC* user = m_pContext != nullptr ? m_pContext->GetUser() : nullptr;
    return user != nullptr ? &user->RecordFilterTypes() : nullptr;
}

std::set<int>* ContextWrapperC::GetCategoryFilter()
{
    UserC* user = m_pContext != nullptr ? m_pContext->GetUser() : nullptr;
    return user != nullptr ? &user->RecordFilterCategories() : nullptr;
}

// Without a user the copy is empty, which looks the same as a filter with no entries.
std::set<int> ContextWrapperC::CopyParameterFilter()
{
    const std::set<int>* filter = GetParameterFilter();
    return filter != nullptr ? *filter : std::set<int>();
}

ILevelStoreC* ContextWrapperC::GetChannelLevels()
{
    return m_pRuntimeData != nullptr ? m_pRuntimeData->GetLevelStore() : nullptr;
}

ChannelLevelListC* ContextWrapperC::GetLiveChannels()
{
    // Stage 0 is the final output, the levels the rig gets.
    return m_pRuntimeData != nullptr ? m_pRuntimeData->GetOutputList(0) : nullptr;
}

// Shared range check of the channel flags: read runs only for channels from 1 to the show's
// channel count. Everything else, including a missing show, gives false.
template <class ReadT>
bool ContextWrapperC::ChannelFlag(int channel, ReadT read)
{
    if (channel < 1 || m_pShowDocument == nullptr || m_pShowDocument->GetSystemSettings() == nullptr ||
        channel > m_pShowDocument->GetSystemSettings()->GetNumberOfChannels()) {
        return false;
    }
    return read(channel);
}

// The channel selection cache arrives with the console caches; until then
// the flags are read from the own user's lists and the live channel list.
bool ContextWrapperC::GetChannelFlag0(int channel)
{
    return ChannelFlag(channel, [this](int number) {
        const ChannelLevelListC* selection = GetSelection();
        return selection != nullptr && selection->FindChannel(number) != nullptr;
    });
}

bool ContextWrapperC::GetChannelFlag1(int channel)
{
    return ChannelFlag(channel, [this](int number) {
        const ChannelLevelListC* selection = GetLastSelection();
        return selection != nullptr && selection->FindChannel(number) != nullptr;
    });
}

// Set when the channel is absent from the live list, or when there is no such list. An invalid
// channel still gives false, since ChannelFlag refuses it before this test.
bool ContextWrapperC::GetChannelFlag2(int channel)
{
    return ChannelFlag(channel, [this](int number) {
        const ChannelLevelListC* live = GetLiveChannels();
        return live == nullptr || live->FindChannel(number) == nullptr;
    });
}

// True is also the answer for an invalid channel, a missing show and a channel without patch
// entries, so it does not prove that the channel is patched.
bool ContextWrapperC::IsIntensityOnlyChannel(int channel)
{
    PatchCollectionC* patch = m_pShowDocument != nullptr ? m_pShowDocument->GetPatch() : nullptr;
    const SystemSettingsC* settings = m_pShowDocument != nullptr ? m_pShowDocument->GetSystemSettings() : nullptr;
    if (channel < 1 || patch == nullptr || settings == nullptr || channel > settings->GetNumberOfChannels()) {
        return true;
    }
    constexpr std::uint32_t INTENSITY_TYPE = 1;
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    // A channel can have several patch entries, and one with more than intensity is enough to
    // return false. Entries without a fixture mode have no say.
    for (auto it = range.first; it != range.second; ++it) {
        const FixtureModeC* mode = it->second->GetFixtureMode();
        if (mode == nullptr) {
            continue;
        }
        const auto& parameters = mode->m_parameters;
        // A mode passes with no parameters, or with exactly one that has an entry of type 1. Two
        // parameters fail at once, even if one of them is intensity.
        if (parameters.size() > 1 || (parameters.size() == 1 && !parameters[0].FindEntry(INTENSITY_TYPE))) {
            return false;
        }
    }
    return true;
}

// Updates the channel timestamps of the level list that mode and identity select, and does nothing
// if the show has no such list.
void ContextWrapperC::RefreshReferences(int mode, const TObjectId& identity)
{
    if (m_pShowDocument == nullptr) {
        return;
    }
    ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapperC RefreshReferences");
    ChannelLevelListC* levels = m_pShowDocument->GetTargetLevelList(mode, identity, false);
    if (levels != nullptr) {
        m_pShowDocument->GetChannelLevelRefresh().UpdateChannelTimestamps(levels, m_pShowDocument.get());
    }
}

// The returned handle is the only way to remove the listener. Handles count up and are not given
// out again after a removal.
int ContextWrapperC::AddPatchListener(PatchListenerC listener)
{
    const int handle = m_nextPatchListener++;
    m_PatchListeners.emplace_back(handle, std::move(listener));
    return handle;
}

// An unknown handle is ignored. PatchChanged walks a copy of the list, so a listener removed
// during that walk can still be called once before it ends.
void ContextWrapperC::RemovePatchListener(int handle)
{
    std::erase_if(m_PatchListeners, [handle](const auto& entry) { return entry.first == handle; });
}

// Flips the latch between 0 and 1. The index is used as it comes, so the caller must keep it
// within m_KeyLatches.
void ContextWrapperC::ToggleKeyLatch(int index)
{
    m_KeyLatches[static_cast<std::size_t>(index)] ^= 1;
    m_KeyLatchNotifier.Touch(0.0);
}

void ContextWrapperC::ClearKeyLatches()
{
    m_KeyLatches.fill(0);
    // Sent even if no latch was set, and after the change, as in ToggleKeyLatch.
    m_KeyLatchNotifier.Touch(0.0);
}

// Queues the items with the origin Engine, which sets them apart from those of OnShowControlItems.
// Without an input object they are dropped.
void ContextWrapperC::OnLearnedItems(const CommandItemListC& items)
{
    if (m_pInput != nullptr) {
        m_pInput->QueueCommands(items, IConsoleInputC::InputOrigin::Engine);
    }
}
