// The local handlers of the fader module: the fader, stop and bump buttons
// of the ten faders, the playback function keys with the context wrapper's
// key latches, the physical fader moves, the master playback keys, the
// level and rate wheels, the fader page key and the digits typed while a
// page or tab number is entered; and the positions of the motorised faders.
// Each fader control acts on its entry of the current fader page
// (SliderManager); a missing entry or one of type "none" does nothing.
// GUI thread, inside the drain; the handlers that read the show take the
// context lock.

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IDeskSettingsC.h"
#include "Console/Input/IMessageLineC.h"
#include "Console/Input/ISurfaceCommandsC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Input/InputAcceleration.h"
#include "Console/Input/SliderManager.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Engine/Live/SubPotC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Key codes. FK_FADER_1, FK_STOP_1 and FK_BUMP_1 each begin a run of ten keys, one for each fader:
// 322 to 331, 333 to 342 and 343 to 352. A handler subtracts the first code to get the fader's
// index, so these codes must match the key map.
enum FaderKey {
    FK_GO = 62,
    FK_STOP_BACK = 50,
    FK_HALT = 53,
    FK_ENTER = 38,
    FK_ARROW_LEFT = 58,
    FK_ARROW_RIGHT = 59,
    FK_ARROW_UP = 60,
    FK_ARROW_DOWN = 61,
    FK_FILTER = 65,
    FK_PLAYBACK_CLEAR = 68,
    FK_MANUAL_OVERRIDE = 69,
    FK_TIMING_DISABLE = 73,
    FK_RELEASE = 74,
    FK_FREEZE = 75,
    FK_ABOUT = 106,
    FK_SHEET = 209,
    FK_FORMAT = 210,
    FK_SLIDER_POSITION = 216,
    FK_LEVEL_WHEEL = 217,
    FK_HALT_RESUME = 229,
    FK_ASSERT = 230,
    FK_STOP_EFFECT = 231,
    FK_FADER_1 = 322,
    FK_FADER_AB = 332,
    FK_STOP_1 = 333,
    FK_BUMP_1 = 343,
    FK_FADER_PAGES = 353,
    FK_ENCODER_CATEGORY_OTHER = 367,
    FK_RATE_WHEEL = 370,
    FK_FADER_RATE = 371,
    FK_FADER_INDEPENDENT = 384,
    FK_HAPTIC_LEVEL_WHEEL = 399,
    FK_HAPTIC_RATE_WHEEL = 400,
    FK_PLAYBACK_OFF = 572,
    FK_FADER_PAGE_DOWN = 792,
    FK_FADER_PAGE_UP = 793,
};

constexpr int FK_FADERS = 10;
// The master playback's latch follows the ten fader latches 0 to 9, which is why HandlePlaybackKey
// loops up to and including this index.
constexpr int FK_MASTER_LATCH = 10;
constexpr int FK_MSG_CATEGORY = 22;
constexpr int FK_MSG_TAB = 5;
constexpr int FK_MSG_FADER_PAGE = 10;
constexpr int FK_MSG_ENCODER_PAGE = 11;
constexpr int FK_FADER_MODULE = -4;
constexpr int FK_PAGE_KEY_HELD_MODE = 15375;
constexpr int FK_PAGE_KEY_RELEASED_MODE = 1355;
constexpr int FK_NO_KEYWORD = -1;
// Command target types.
constexpr int FK_TARGET_PLAYBACK = 0;
constexpr int FK_TARGET_CUE = 1;
constexpr int FK_TARGET_SUBMASTER = 2;

// The playback and submaster keywords of a playback function key.
struct PlaybackFunctionC {
    // The key code the row is found by; the order of the rows has no meaning.
    int key;
    int playbackKeyword;
    int submasterKeyword;
    const char* playbackText; // a literal text in place of a keyword
    const char* submasterText;
};

// A row gives the word that opens the command for playbacks and the one for submasters.
// FK_NO_KEYWORD with no text means that the row has no word for that kind. A key without a row
// sends no command when it is released.
constexpr PlaybackFunctionC kPlaybackFunctions[] = {
    {FK_FILTER, FK_NO_KEYWORD, FK_NO_KEYWORD, "PlaybackFilter", "SubFilter"},
    {FK_PLAYBACK_CLEAR, KW_PlaybackClear, FK_NO_KEYWORD, nullptr, nullptr},
    {FK_MANUAL_OVERRIDE, KW_PlaybackManualOverride, FK_NO_KEYWORD, nullptr, nullptr},
    {FK_TIMING_DISABLE, KW_PlaybackTimingDisable, FK_NO_KEYWORD, nullptr, nullptr},
    {FK_RELEASE, KW_PlaybackRelease, KW_SubUnload, nullptr, nullptr},
    {FK_FREEZE, KW_Freeze, FK_NO_KEYWORD, nullptr, nullptr},
    {FK_HALT_RESUME, KW_PlaybackStop, FK_NO_KEYWORD, nullptr, nullptr},
    {FK_ASSERT, KW_PlaybackAssert, KW_SubAssert, nullptr, nullptr},
    {FK_STOP_EFFECT, KW_StopEffect, FK_NO_KEYWORD, nullptr, nullptr},
    {FK_FADER_RATE, KW_PlaybackRate, FK_NO_KEYWORD, nullptr, nullptr},
    {FK_FADER_INDEPENDENT, FK_NO_KEYWORD, FK_NO_KEYWORD, nullptr, nullptr},
    {FK_PLAYBACK_OFF, KW_PlaybackOff, FK_NO_KEYWORD, nullptr, nullptr},
};

const PlaybackFunctionC* FindPlaybackFunction(int key)
{
    for (const PlaybackFunctionC& row : kPlaybackFunctions) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

const char* WordOf(int keyword, const char* text)
{
    // A literal text wins over the keyword. With neither, the result is null and the caller adds
    // no word to its list.
    if (text != nullptr) {
        return text;
    }
    return keyword != FK_NO_KEYWORD ? CommandKeyword(static_cast<CommandKeywordId>(keyword)) : nullptr;
}

// The entry of fader index (0..9) on the current page; null when there is
// no show, no entry or the index lies outside the page.
const FaderConfigC* CurrentEntry(ContextWrapperC* context, int index)
{
    if (context == nullptr || index < 0 || index >= FK_FADERS) {
        return nullptr;
    }
    ShowDocumentC* show = context->GetShowDocument();
    FaderPagesC* pages = show != nullptr ? show->GetFaderPages() : nullptr;
    // The page is read afresh on each call, so the same index can give another entry once the page
    // has changed.
    return pages != nullptr ? pages->GetFader(SliderManager::Instance()->m_CurrentPage, index) : nullptr;
}

// Text that does not begin with a number gives 0, as atoi does.
int TargetOf(const FaderConfigC& entry) { return std::atoi(entry.GetTargetText()); }

// A typed number extended by a digit, kept below 100.
int ExtendTyped(int number, int digit)
{
    // A negative number means that nothing has been typed yet. Typing 1, 2, 3 gives 1, then 12,
    // then 123, which is cut to 23, so the last two digits count.
    const int extended = (number < 0 ? 0 : number) * 10 + digit;
    return extended >= 100 ? extended % 100 : extended;
}

} // namespace

// ---- helpers ----------------------------------------------------------------------------------------------

void ConsoleInputProcessorC::ProcessWords(std::initializer_list<int> keywords, std::initializer_list<int> numbers,
                                          bool enter, int source, int feedMode)
{
    // The order is fixed: all the words, then all the numbers, then Enter if asked for. One word
    // with the number 3 and enter set gives the word, 3 and Enter as three items of a single list.
    CommandItemListC list;
    for (const int keyword : keywords) {
        list.AddText(CommandKeyword(static_cast<CommandKeywordId>(keyword)), CommandItemC::KIND_TEXT, false, 0);
    }
    for (const int number : numbers) {
        list.AddNumber(number, false, 0);
    }
    if (enter) {
        list.AddKey(FK_ENTER, false, 0);
    }
    ProcessCommandItems(list, source, EDGE_NONE_GIVEN, feedMode, m_lastUser, true);
}

void ConsoleInputProcessorC::ShowTypedNumber(int index, int number)
{
    // The catalogue text for the index serves as the label, so the same call shows a tab, a fader
    // page or an encoder page.
    m_messageLine.ShowText(m_lastUser,
                           GetText(FK_MSG_CATEGORY, index).toStdString() + " " + std::to_string(number));
}

void ConsoleInputProcessorC::SendText(const std::string& text)
{
    // The text is stored and the change reported even when there is no context to send it to.
    m_lastCommandText = text;
    ReportChange();
    if (ContextWrapperC* context = Context()) {
        context->SendTextCommand(text.c_str(), 2, m_lastUser);
    }
}

// ---- motorised faders -------------------------------------------------------------------------------------

int ConsoleInputProcessorC::LevelWheelTicks() const { return m_deskSettings.LevelWheelTicks(); }

void ConsoleInputProcessorC::SetMotorizedSliderPositions()
{
    ContextWrapperC* context = Context();
    if (context == nullptr) {
        return;
    }
    // The lock is held over the whole loop, so all ten positions come from one state of the show
    // and its levels. FaderButtonFromCommand calls this method while its callers hold the same
    // lock, so the lock has to allow the same thread to take it again.
    ScopedTrackedLockC guard(context->GetLock(), "ConsoleInputProcessorC SetMotorizedSliderPositions");
    for (int i = 0; i < FK_FADERS; ++i) {
        const FaderConfigC* entry = CurrentEntry(context, i);
        if (entry == nullptr) {
            // A fader without an entry is skipped, so its motor stays where it is.
            continue;
        }
        const int level = context->GetFaderLevelByName(entry->GetTypeName(), TargetOf(*entry));
        // Levels are percentages and motor positions run from 0 to 255. The integer division
        // rounds down: level 100 gives 255 and level 50 gives 127.
        m_surface.SetFaderPosition(i, level * 255 / 100);
    }
}

void ConsoleInputProcessorC::SetFaderLevelPosition(int kind, double number, int level)
{
    const int position = level * 255 / 100;
    // Numbers 0 and -5 belong to the two master faders, motors 10 and 11, whatever the kind and
    // the current page. HandleSliderPositionKey uses the same two numbers in the other direction.
    if (number == 0.0) {
        m_surface.SetFaderPosition(10, position);
        return;
    }
    if (number == -5.0) {
        m_surface.SetFaderPosition(11, position);
        return;
    }
    ContextWrapperC* context = Context();
    for (int i = 0; i < FK_FADERS; ++i) {
        const FaderConfigC* entry = CurrentEntry(context, i);
        if (entry != nullptr && entry->GetTargetKind() != FaderConfigC::KIND_NONE &&
            entry->GetTargetKind() == kind && static_cast<double>(TargetOf(*entry)) == number) {
            // The loop goes on after a match, since several faders of the page may show the same
            // target and each of them has to follow.
            m_surface.SetFaderPosition(i, position);
        }
    }
}

// ---- fader, stop and bump buttons ---------------------------------------------------------------------------

int ConsoleInputProcessorC::DoFaderButton(ItemsC&, CommandItemC& item, int edge)
{
    const int index = item.GetNumber() - FK_FADER_1;
    if (index < 0 || index >= FK_FADERS) {
        return HANDLED | STOP_ITEMS;
    }
    if (edge == EDGE_UP) {
        return HANDLED;
    }
    ContextWrapperC* context = Context();
    if (context == nullptr) {
        return HANDLED | WORK_DONE;
    }
    ScopedTrackedLockC guard(context->GetLock(), "ConsoleInputProcessorC DoFaderButton");
    const FaderConfigC* entry = CurrentEntry(context, index);
    const int kind = entry != nullptr ? entry->GetTargetKind() : FaderConfigC::KIND_NONE;
    // While a playback function key is held, a fader button picks a target for it instead of
    // acting itself. The command is sent when the function key is released.
    if (m_pendingFunction != -1) {
        if (kind == FaderConfigC::KIND_PLAYBACK || kind == FaderConfigC::KIND_SUBMASTER) {
            // A second press of the same button takes the fader out of the choice again.
            context->ToggleKeyLatch(index);
        }
        if (m_pendingFunction == FK_FREEZE || m_pendingFunction == FK_STOP_EFFECT) {
            // These two keys have a bare form that HandlePlaybackKey sends when no button was
            // pressed in between. The mark rules that form out, even if this fader shows neither a
            // playback nor a submaster.
            State(m_pendingFunction).used = true;
        }
        return HANDLED | WORK_DONE;
    }
    KeyStateC& about = State(FK_ABOUT);
    if (about.down) {
        m_cia.ShowDisplay(DT_ABOUT);
        // The target is set only if the display really is the current one after the request.
        if (m_cia.GetCurrentDisplayType() == DT_ABOUT && entry != nullptr) {
            const int target = TargetOf(*entry);
            if (kind == FaderConfigC::KIND_SUBMASTER) {
                // Submasters and grandmasters are passed counted from zero, playbacks by their own
                // number: submaster 5 becomes 4, while playback 5 stays 5.
                m_cia.SetAboutTarget(10, target - 1);
            } else if (kind == FaderConfigC::KIND_PLAYBACK) {
                m_cia.SetAboutTarget(11, target);
            } else if (kind == FaderConfigC::KIND_GRANDMASTER) {
                m_cia.SetAboutTarget(12, target - 1);
            }
        }
        about.used = true;
        return HANDLED | WORK_DONE;
    }
    FaderButtonFromCommand(*context, index, entry);
    return HANDLED | WORK_DONE;
}

void ConsoleInputProcessorC::FaderButtonFromCommand(ContextWrapperC& context, int index, const FaderConfigC* entry)
{
    // A null entry is handled as playback 0. It has no place on the fader page, so the branches
    // that rewrite the page are closed to it and the index is not used.
    const bool master = entry == nullptr;
    const int kind = master ? FaderConfigC::KIND_PLAYBACK : entry->GetTargetKind();
    if (!master && kind != FaderConfigC::KIND_PLAYBACK && kind != FaderConfigC::KIND_SUBMASTER) {
        return;
    }
    ContextC* own = context.GetOwnContext();
    ICommandLineC* line = own != nullptr ? own->GetCommandLine() : nullptr;
    const ParsedCommandC* command = line != nullptr ? line->GetCommandInProgress() : nullptr;
    RuntimeDataC* runtime = context.GetRuntime();
    // Everything below depends on the command being typed and on the live playbacks, so without
    // either of them the button does nothing.
    if (command == nullptr || runtime == nullptr) {
        return;
    }
    const CommandActionC& action = command->Action();
    const int operation = action.Fields().operation;
    const int targetType = action.Fields().targetType;
    const TObjectId chosen = action.GetTarget();
    const bool finished = line->IsFinished();
    // In a target, -1 stands for a part that was not given. A list without a number is a whole cue
    // list, and both together are one cue.
    const bool listSet = chosen.list != -1.0;
    const bool numberSet = chosen.number != -1.0;
    const int target = master ? 0 : TargetOf(*entry);
    FaderPotSetC& pots = runtime->Pots();
    FaderStateC* playback = kind == FaderConfigC::KIND_PLAYBACK ? pots.Playbacks().Get(target) : nullptr;
    const SubPotC* submaster = kind == FaderConfigC::KIND_SUBMASTER ? pots.Subs().Get(target) : nullptr;
    ShowDocumentC* show = context.GetShowDocument();
    FaderPagesC* pages = show != nullptr ? show->GetFaderPages() : nullptr;
    const int page = SliderManager::Instance()->m_CurrentPage;

    // A cue list was chosen: the fader shows the playback that holds it,
    // or its own playback loads it.
    if (finished && targetType == (master ? FK_TARGET_PLAYBACK : FK_TARGET_CUE) && listSet && !numberSet) {
        // A playback that already holds the list is preferred to loading it a second time. If none
        // does, a playback fader loads it into its own playback and a submaster fader does
        // nothing.
        const int holder = pots.FindPlaybackByCueList(chosen.list, false);
        if (holder >= 0) {
            if (!master && pages != nullptr) {
                pages->SetFader(page, index, "playback", std::to_string(holder).c_str());
                // The fader now stands for another target, so its motor has to move to that
                // target's level.
                SetMotorizedSliderPositions();
            }
        } else if (kind == FaderConfigC::KIND_PLAYBACK) {
            ProcessLoadCue(target);
        }
        return;
    }
    // A cue was chosen: the playback loads it.
    if (playback != nullptr && finished && targetType == FK_TARGET_CUE && listSet && numberSet) {
        ProcessLoadCue(target);
        return;
    }
    // A submaster was chosen: the fader shows it.
    if (!master && finished && targetType == FK_TARGET_SUBMASTER && numberSet) {
        if (pages != nullptr) {
            pages->SetFader(page, index, "submaster", std::to_string(static_cast<int>(chosen.number)).c_str());
            SetMotorizedSliderPositions();
        }
        return;
    }
    // The default target has number -1, so a missing playback and one without a current cue both
    // fail the test for a current cue further down.
    const TObjectId current = playback != nullptr ? playback->FindItem(FaderStateC::CURRENT) : TObjectId();
    // Record typed without a target: the next cue number after the
    // playback's current cue completes it.
    if (playback != nullptr && !finished && operation == CommandActionC::OP_RECORD &&
        (targetType == FK_TARGET_CUE || targetType == FK_TARGET_PLAYBACK) && !listSet && !numberSet) {
        const TObjectId next = NextNewTargetNumber(show, FK_TARGET_CUE, current);
        // A number of -1 means that no next cue was found; the command then stays as it was typed.
        if (next.number != -1.0) {
            ProcessCueText(next.Format(true, FK_TARGET_CUE));
        }
        return;
    }
    // Otherwise the fader selects what it shows.
    if (playback != nullptr && current.number != -1.0) {
        ProcessCueText(current.Format(true, FK_TARGET_CUE));
        return;
    }
    if (!master && submaster != nullptr) {
        // Reached by a submaster fader when no finished choice applied. Playback 3's button would
        // have selected its current cue instead.
        ProcessWords({KW_Sub}, {target}, true, SOURCE_FACEPANEL, 0);
    }
}

void ConsoleInputProcessorC::ProcessLoadCue(int playback)
{
    // Sent without Enter, unlike the cue text below: the word and the playback number are the
    // whole list.
    ProcessWords({KW_LoadCue}, {playback}, false, SOURCE_FACEPANEL, 2);
}

void ConsoleInputProcessorC::ProcessCueText(const std::string& cue)
{
    CommandItemListC list;
    list.AddText(CommandKeyword(KW_Cue), CommandItemC::KIND_TEXT, false, 0);
    // The cue goes in as text rather than as a number, because Format gives the list and the cue
    // in one string.
    list.AddText(cue.c_str(), CommandItemC::KIND_TEXT, false, 0);
    list.AddKey(FK_ENTER, false, 0);
    ProcessCommandItems(list, SOURCE_FACEPANEL, EDGE_NONE_GIVEN, 0, m_lastUser, true);
}

int ConsoleInputProcessorC::HandleStopKey(ItemsC&, CommandItemC& item, int edge)
{
    // CurrentEntry returns null for a missing context or an index outside 0 to 9, so such a key
    // falls through as kind none.
    const FaderConfigC* entry = CurrentEntry(Context(), item.GetNumber() - FK_STOP_1);
    const int kind = entry != nullptr ? entry->GetTargetKind() : FaderConfigC::KIND_NONE;
    if (kind == FaderConfigC::KIND_PLAYBACK) {
        if (edge == EDGE_UP) {
            return HANDLED;
        }
        ProcessWords({KW_PlaybackStopBack}, {TargetOf(*entry)}, true, SOURCE_FACEPANEL, 2);
    } else if (kind == FaderConfigC::KIND_GRANDMASTER) {
        if (edge == EDGE_UP) {
            m_grandmasterStopHeld = false;
        } else if (m_grandmasterBumpHeld) {
            // Blackout takes both buttons of the grandmaster fader, in either order: whichever is
            // pressed second finds the other one's flag set and sends the command. HandleBumpKey
            // holds the mirror image of this branch.
            ProcessWords({KW_Blackout}, {}, true, SOURCE_FACEPANEL, 2);
        } else {
            m_grandmasterStopHeld = true;
        }
    }
    return HANDLED | WORK_DONE;
}

int ConsoleInputProcessorC::HandleBumpKey(ItemsC&, CommandItemC& item, int edge)
{
    const FaderConfigC* entry = CurrentEntry(Context(), item.GetNumber() - FK_BUMP_1);
    const int kind = entry != nullptr ? entry->GetTargetKind() : FaderConfigC::KIND_NONE;
    if (kind == FaderConfigC::KIND_PLAYBACK) {
        if (edge == EDGE_UP) {
            return HANDLED;
        }
        ProcessWords({KW_Go}, {TargetOf(*entry)}, true, SOURCE_FACEPANEL, 2);
    } else if (kind == FaderConfigC::KIND_SUBMASTER) {
        // A submaster bump needs both edges, one command to raise it and one to drop it. Losing
        // the release would leave the submaster bumped.
        ProcessWords({edge == EDGE_UP ? KW_SubBumpUp : KW_SubBumpDown}, {TargetOf(*entry)}, true, SOURCE_FACEPANEL,
                     2);
    } else if (kind == FaderConfigC::KIND_GRANDMASTER) {
        if (edge == EDGE_UP) {
            // Must be cleared on release, or a later press of the stop button alone would send
            // Blackout.
            m_grandmasterBumpHeld = false;
        } else if (m_grandmasterStopHeld) {
            ProcessWords({KW_Blackout}, {}, true, SOURCE_FACEPANEL, 2);
        } else {
            m_grandmasterBumpHeld = true;
        }
    }
    return HANDLED | WORK_DONE;
}

int ConsoleInputProcessorC::HandleSliderPositionKey(ItemsC& items, CommandItemC& item, int edge)
{
    // The index comes from pointer arithmetic, so item has to be an element of items itself and
    // not a copy. The fader's number is read from the item behind it.
    const std::size_t at = static_cast<std::size_t>(&item - items.data());
    const int position = edge;
    // The edge argument carries the fader's position here. A negative one, or a list that ends
    // with this item, gives nothing to move.
    if (at + 1 >= items.size() || position < 0) {
        return HANDLED | WORK_DONE | STOP_ITEMS;
    }
    const CommandItemC& next = items[at + 1];
    // A key item holds a key code, which must not be taken for a fader number, so it becomes -1
    // and is turned away below.
    const int fader = next.GetKind() == CommandItemC::KIND_KEY ? -1 : next.GetNumber();
    CommandItemListC list;
    int target = 0;
    if (fader >= 1 && fader <= FK_FADERS) {
        const FaderConfigC* entry = CurrentEntry(Context(), fader - 1);
        const int kind = entry != nullptr ? entry->GetTargetKind() : FaderConfigC::KIND_NONE;
        const int keyword = kind == FaderConfigC::KIND_SUBMASTER   ? KW_SubMove
                            : kind == FaderConfigC::KIND_PLAYBACK  ? KW_PlaybackMove
                            : kind == FaderConfigC::KIND_GRANDMASTER ? KW_GrandmasterMove
                                                                     : FK_NO_KEYWORD;
        if (keyword == FK_NO_KEYWORD) {
            return HANDLED | WORK_DONE | STOP_ITEMS;
        }
        list.AddText(CommandKeyword(static_cast<CommandKeywordId>(keyword)), CommandItemC::KIND_TEXT, false, 0);
        target = TargetOf(*entry);
    } else if (fader == 11 || fader == 12) {
        list.AddText(CommandKeyword(KW_PlaybackMove), CommandItemC::KIND_TEXT, false, 0);
        // Faders 11 and 12 are the two master faders and do not depend on the page; their moves go
        // to playback numbers 0 and -5.
        target = fader == 11 ? 0 : -5;
    } else {
        return HANDLED | WORK_DONE | STOP_ITEMS;
    }
    list.AddNumber(target, false, 0);
    // The position from 0 to 255 becomes a percentage, rounded down: 255 gives 100 and 128 gives
    // 50.
    list.AddNumber(position * 100 / 255, false, 0);
    ProcessCommandItems(list, SOURCE_FACEPANEL, EDGE_NONE_GIVEN, 2, m_lastUser, true);
    return HANDLED | WORK_DONE | STOP_ITEMS;
}

// ---- playback functions -------------------------------------------------------------------------------------

int ConsoleInputProcessorC::HandlePlaybackKey(ItemsC&, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    if (edge == EDGE_DOWN || edge == EDGE_DOUBLE_TAP) {
        // The first function key held wins. A second one is ignored until the first is released,
        // and its own release is dropped below.
        if (m_pendingFunction != -1) {
            return HANDLED;
        }
        m_pendingFunction = key;
        State(key).used = false;
        return HANDLED | WORK_DONE;
    }
    if (edge == EDGE_UP && m_pendingFunction != key) {
        // The release of a key that was ignored while another was pending.
        return HANDLED;
    }
    // Input without an edge acts as a tap of the key.
    const int function = m_pendingFunction != -1 ? m_pendingFunction : key;
    // Cleared before the early returns below, so that a key without a row, or a missing context,
    // cannot leave a function pending and block the next press.
    m_pendingFunction = -1;
    const PlaybackFunctionC* row = FindPlaybackFunction(function);
    ContextWrapperC* context = Context();
    if (row == nullptr || context == nullptr) {
        return HANDLED | WORK_DONE;
    }
    // No fader button was pressed during the hold, so the word goes out alone, with no target and
    // no Enter.
    if ((function == FK_FREEZE || function == FK_STOP_EFFECT) && !State(function).used) {
        ProcessWords({row->playbackKeyword}, {}, false, SOURCE_FACEPANEL, 0);
        context->ClearKeyLatches();
        return HANDLED | WORK_DONE;
    }
    // The two kinds need different opening words, so their targets are gathered in separate lists
    // and sent as separate commands.
    CommandItemListC playbacks;
    CommandItemListC submasters;
    if (const char* word = WordOf(row->playbackKeyword, row->playbackText)) {
        playbacks.AddText(word, CommandItemC::KIND_TEXT, false, 0);
    }
    if (const char* word = WordOf(row->submasterKeyword, row->submasterText)) {
        submasters.AddText(word, CommandItemC::KIND_TEXT, false, 0);
    }
    bool anyPlayback = false;
    bool anySubmaster = false;
    {
        // The lock covers reading the latches and entries and clearing the latches. It is released
        // at the end of this block, before the commands are processed.
        ScopedTrackedLockC guard(context->GetLock(), "ConsoleInputProcessorC HandlePlaybackKey");
        for (int i = 0; i <= FK_MASTER_LATCH; ++i) {
            if (!context->GetKeyLatch(i)) {
                continue;
            }
            if (i == FK_MASTER_LATCH) {
                // The master's latch stands for playback 0. With latches 2 and 10 set and fader 2
                // showing playback 7, the list becomes the word, 7 and 0.
                playbacks.AddNumber(0, false, 0);
                anyPlayback = true;
                continue;
            }
            const FaderConfigC* entry = CurrentEntry(context, i);
            const int kind = entry != nullptr ? entry->GetTargetKind() : FaderConfigC::KIND_NONE;
            if (kind == FaderConfigC::KIND_PLAYBACK) {
                playbacks.AddNumber(TargetOf(*entry), false, 0);
                anyPlayback = true;
            } else if (kind == FaderConfigC::KIND_SUBMASTER) {
                submasters.AddNumber(TargetOf(*entry), false, 0);
                anySubmaster = true;
            }
        }
        // The latches belong to one hold of a function key. If they stayed set, the next function
        // would act on the same faders again.
        context->ClearKeyLatches();
    }
    // A list without a target is not sent, so releasing a key after no fader was picked has no
    // effect here.
    if (anyPlayback) {
        ProcessCommandItems(playbacks, SOURCE_FACEPANEL, EDGE_NONE_GIVEN, 2, m_lastUser, true);
    }
    if (anySubmaster) {
        ProcessCommandItems(submasters, SOURCE_FACEPANEL, EDGE_NONE_GIVEN, 2, m_lastUser, true);
    }
    return HANDLED | WORK_DONE;
}

// ---- master playback and wheels -----------------------------------------------------------------------------

int ConsoleInputProcessorC::SendTextCommandToContext(ItemsC&, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    // The wheels are split off first because their edge argument is a count of turns. The test for
    // EDGE_UP below would misread it.
    switch (key) {
    case FK_LEVEL_WHEEL:
    case FK_HAPTIC_LEVEL_WHEEL:
    case FK_RATE_WHEEL:
    case FK_HAPTIC_RATE_WHEEL:
        return HandleWheel(key, edge);
    default:
        break;
    }
    if (edge == EDGE_UP) {
        return HANDLED;
    }
    if (key == FK_FADER_AB) {
        if (m_pendingFunction != -1) {
            if (ContextWrapperC* context = Context()) {
                // The master button behaves like a fader button during a function key's hold: it
                // toggles its latch and marks the key as used.
                context->ToggleKeyLatch(FK_MASTER_LATCH);
            }
            if (m_pendingFunction == FK_FREEZE || m_pendingFunction == FK_STOP_EFFECT) {
                State(m_pendingFunction).used = true;
            }
            return HANDLED | WORK_DONE;
        }
        if (ContextWrapperC* context = Context()) {
            ScopedTrackedLockC guard(context->GetLock(), "ConsoleInputProcessorC SendTextCommandToContext");
            // The null entry selects playback 0, and the index -1 is not used in that case.
            FaderButtonFromCommand(*context, -1, nullptr);
        }
        return HANDLED;
    }
    // Any key other than Go and Stop/Back ends as Halt, so a new key sent to this handler needs a
    // case of its own.
    const int keyword = key == FK_GO ? KW_Go : key == FK_STOP_BACK ? KW_PlaybackStopBack : KW_PlaybackHalt;
    char text[160];
    // The number 0 addresses the master playback.
    std::snprintf(text, sizeof text, "%s %i", CommandKeyword(static_cast<CommandKeywordId>(keyword)), 0);
    SendText(text);
    return HANDLED;
}

int ConsoleInputProcessorC::HandleWheel(int key, int delta)
{
    char text[160];
    if (key == FK_LEVEL_WHEEL || key == FK_HAPTIC_LEVEL_WHEEL) {
        KeyStateC& format = State(FK_FORMAT);
        // The held keys are tested in a fixed order: Format, then the left and right arrows, then
        // the up and down arrows. The first one found takes the turn, and no level command is
        // sent.
        if (format.down) {
            format.used = true;
            if (delta != 0) {
                m_workspace.ZoomActiveDisplay(delta);
            }
            return HANDLED;
        }
        // Either arrow key puts the wheel in sideways mode. The direction comes from the turn and
        // not from the key, and one call moves one step however large the turn is.
        if (State(FK_ARROW_LEFT).down || State(FK_ARROW_RIGHT).down) {
            if (delta > 0) {
                m_workspace.DoArrowLeft();
            } else if (delta < 0) {
                m_workspace.DoArrowRight();
            }
            return HANDLED;
        }
        if (State(FK_ARROW_UP).down || State(FK_ARROW_DOWN).down) {
            if (delta > 0) {
                m_workspace.DoArrowUp();
            } else if (delta < 0) {
                m_workspace.DoArrowDown();
            }
            return HANDLED;
        }
        const int step = InputAcceleration::LevelWheelStep(delta, m_deskSettings.LevelWheelAccFactor());
        // The 1 stands where HandleEncoderWheel puts its parameter number, followed by the
        // accelerated step.
        std::snprintf(text, sizeof text, "%s %i %i", CommandKeyword(KW_Wheel), 1, step);
        SendText(text);
        return HANDLED;
    }
    KeyStateC& pages = State(FK_FADER_PAGES);
    // With the fader page key held, the rate wheel turns pages: one page for each call, whatever
    // the size of the turn.
    if (pages.down) {
        SliderManager* sliders = SliderManager::Instance();
        if (delta > 0) {
            sliders->SetPage(sliders->m_CurrentPage + 1);
        } else if (delta < 0) {
            sliders->SetPage(sliders->m_CurrentPage - 1);
        }
        // Marks the hold as used, so that releasing the page key does not step one page further.
        // Digits typed before the turn are dropped with the accumulator.
        pages.used = true;
        pages.accumulator = 0;
        m_messageLine.Show(m_lastUser, FK_MSG_CATEGORY, FK_MSG_FADER_PAGE);
        return HANDLED;
    }
    // The rate wheel sends its count as it is, without the acceleration that the level wheel gets.
    std::snprintf(text, sizeof text, "%s %i", CommandKeyword(KW_RateWheel), delta);
    SendText(text);
    return HANDLED;
}

// ---- fader pages and digits ---------------------------------------------------------------------------------

int ConsoleInputProcessorC::HandleFaderPageKey(ItemsC&, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    KeyStateC& pages = State(FK_FADER_PAGES);
    if (key == FK_FADER_PAGES) {
        // The one physical key is turned into two key codes, 792 for the press and 793 for the
        // release. Despite their names they are the two edges of the key and not two paging
        // directions.
        ProcessKeys({edge == EDGE_UP ? FK_FADER_PAGE_UP : FK_FADER_PAGE_DOWN}, SOURCE_FACEPANEL, 5);
        return HANDLED | WORK_DONE;
    }
    if (key == FK_FADER_PAGE_DOWN) {
        // Ignored while a playback function is pending. The key's state then stays up, and that is
        // how the matching release knows it has to do nothing.
        if (m_pendingFunction != -1) {
            return HANDLED;
        }
        m_messageLine.Show(m_lastUser, FK_MSG_CATEGORY, FK_MSG_FADER_PAGE);
        pages.down = true;
        pages.used = false;
        pages.accumulator = 0;
        // The press sets the module's held mode and the release sets the other one, so the two
        // have to stay paired.
        m_surface.SendHardwareCommand(FK_FADER_MODULE, ISurfaceCommandsC::EV_ENCODER_MODE_SET, 1,
                                      FK_PAGE_KEY_HELD_MODE);
        m_surface.FaderPageKeyHeld(true);
        return HANDLED;
    }
    if (!pages.down) {
        // The press was ignored (a playback function was held): so is the release.
        return HANDLED;
    }
    pages.down = false;
    if (!pages.used) {
        SliderManager* sliders = SliderManager::Instance();
        // Typed pages count from one and SetPage from zero: typing 4 sets page 3. With nothing
        // typed, or a zero, the release moves to the next page.
        sliders->SetPage(pages.accumulator > 0 ? pages.accumulator - 1 : sliders->m_CurrentPage + 1);
    }
    // Also after the rate wheel stepped the pages while the key was held.
    SetMotorizedSliderPositions();
    pages.used = false;
    pages.accumulator = 0;
    m_messageLine.Clear(m_lastUser);
    m_surface.SendHardwareCommand(FK_FADER_MODULE, ISurfaceCommandsC::EV_ENCODER_MODE_SET, 1,
                                  FK_PAGE_KEY_RELEASED_MODE);
    m_surface.FaderPageKeyHeld(false);
    return HANDLED;
}

int ConsoleInputProcessorC::HandleDigitKey(ItemsC&, CommandItemC& item, int edge)
{
    const int digit = item.GetNumber();
    // A digit goes to the first held key in the order sheet, fader page, encoder category. Only
    // when none of them is down does the chooser get it.
    KeyStateC& sheet = State(FK_SHEET);
    if (sheet.down) {
        if (edge != EDGE_DOWN) {
            // The number may still be negative from before the first digit; ExtendTyped counts
            // that as zero.
            sheet.number = ExtendTyped(sheet.number, digit);
            sheet.toggled = sheet.number != 0;
            ShowTypedNumber(FK_MSG_TAB, sheet.number);
        }
        return HANDLED;
    }
    KeyStateC& pages = State(FK_FADER_PAGES);
    if (pages.down) {
        if (edge == EDGE_DOWN) {
            pages.accumulator = ExtendTyped(pages.accumulator, digit);
            // A digit typed after the rate wheel has turned pages makes the typed number count
            // again, so the release goes to that page.
            pages.used = false;
            ShowTypedNumber(FK_MSG_FADER_PAGE, pages.accumulator);
        }
        return HANDLED;
    }
    KeyStateC& category = State(FK_ENCODER_CATEGORY_OTHER);
    if (category.down) {
        if (edge == EDGE_DOWN) {
            // HandleEncoderCategoryKey reads this number when the category key is released and
            // then resets it.
            category.accumulator = ExtendTyped(category.accumulator, digit);
            ShowTypedNumber(FK_MSG_ENCODER_PAGE, category.accumulator);
        }
        return HANDLED;
    }
    // A result of 0 lacks HANDLED and so reports that no local use was found for the digit.
    return m_workspace.PatchChooserDigit(edge, digit) ? HANDLED : 0;
}
