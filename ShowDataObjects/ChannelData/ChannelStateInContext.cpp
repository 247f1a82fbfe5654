// The display state of a channel's live values for one user's context.

#include <cstdint>
#include <set>

#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/ChannelData/ChannelRuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IContextC.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/ChannelData/IFaderStateC.h"
#include "ShowDataObjects/ChannelData/IParameterStoreC.h"
#include "ShowDataObjects/ChannelData/IUserC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"

namespace {

constexpr int INTENSITY = 1;
// Source kinds of live values: a playback fader; a command context's own
// working value.
constexpr int SOURCE_PLAYBACK = 7;
// Also replaces the live source kind when a working entry carries an effect, so that such a value
// is shown as the context's own.
constexpr int SOURCE_CONTEXT = 23;
// Display state codes.
constexpr int STATE_MOVES = 2;
constexpr int STATE_MOVES_DOWN = 3;
constexpr int STATE_MARKED = 5;
constexpr int STATE_MARKED_INTO_PART = 11;
// Codes (further integer C): filtered out of the user's view.
constexpr int CODE_FILTERED = 8;
// Marks (further integer D).
constexpr int MARK_FADING = 4;
constexpr int MARK_REFERENCE_WINS = 5;
constexpr int MARK_TIMED = 6;
constexpr int MARK_SECONDARY = 7;
// Level modes.
constexpr int MODE_STORE_IN_TARGET = 2;

// What one display entry is to show.
struct DisplayValuesC {
    LevelDataC levelData;
    // Stays 0 unless the value is shown as coming from a playback, since no other branch sets it.
    int state = 0;
    // In time and delay -1 means none is known: the working entry is asked first, then the cue's
    // entry fills what is still -1.
    int time = -1;
    int delay = -1;
    bool flag = false;
    // -1.0 stands for no effect; a working entry's effect replaces the one from the list of
    // running effects.
    double effect = -1.0;
    int sourceKind = 0;
    // The working entry's state, replaced by CODE_FILTERED when the user's filters hide the
    // parameter.
    int code = 0;
    // Holds one mark, the first that applies in the order 4, 6, 5, 7: MARK_FADING is set without a
    // check, the others only while this is still 0.
    int mark = 0;
    bool contextFlag = false;
};

// Decides whether Write can be spared. An entry without a display part never matches. The level
// compared is the current output, so an entry in a running fade fails the test as soon as its
// output moves; the reference and the source are compared with the live value itself.
bool Matches(const ParamLevelC& display, const ParamLevelC& live, const ParamValueC& value,
             const DisplayValuesC& wanted)
{
    const DisplayLevelC* shown = display.GetDisplay();
    if (shown == nullptr)
        return false;
    const LevelDataC& level = shown->GetLevelData();
    return level.GetLevel() == wanted.levelData.GetLevel() && level.GetRefKind() == value.GetLevelData().GetRefKind()
           && level.GetSource() == value.GetLevelData().GetSource() && level.GetFlag() == live.GetLevelFlag()
           && shown->GetValueA() == static_cast<std::uint32_t>(value.GetValueA())
           && shown->GetValueB() == wanted.sourceKind && shown->GetStateCode() == wanted.state
           && shown->GetTime() == wanted.time && shown->GetValueC() == wanted.code
           && shown->GetValueD() == wanted.mark && shown->GetDelay() == wanted.delay && shown->GetFlag() == wanted.flag
           && shown->GetEffect() == wanted.effect && shown->GetContextFlag() == wanted.contextFlag;
}

void Write(ParamLevelC& display, const ParamLevelC& live, const DisplayValuesC& wanted)
{
    // The copy has to come first, or it would overwrite the wanted values set below. None of those
    // setters touches value A, which NameMarkedMoves later reads from the display entry.
    display.CopyFrom(live);
    DisplayLevelC* shown = display.GetDisplay();
    if (shown == nullptr)
        return;
    shown->GetLevelData().CopyFrom(&wanted.levelData);
    shown->SetStateCode(wanted.state);
    shown->SetTime(wanted.time);
    shown->SetDelay(wanted.delay);
    shown->SetFlag(wanted.flag);
    shown->SetEffect(wanted.effect);
    shown->SetValueB(wanted.sourceKind);
    shown->SetValueC(wanted.code);
    shown->SetValueD(wanted.mark);
    shown->SetContextFlag(wanted.contextFlag);
}

// Marked values that a playback is about to move: state 11 when the
// playback's item for the entry is its current item, and the cue of the
// entry's next move as the entry's source.
void NameMarkedMoves(ChannelLevelC& display, IFaderPotSetC& pots, IShowDataC* root)
{
    for (ParamLevelC* entry = display.FirstEntry(); entry != nullptr; entry = entry->Next()) {
        DisplayLevelC* shown = entry->GetDisplay();
        // Intensity is left out, so a marked intensity value keeps state 5 and its live source.
        if (shown == nullptr || shown->GetStateCode() != STATE_MARKED || entry->GetParamNumber() == INTENSITY)
            continue;
        // Value A is read as the playback's number, just as ChannelStateInContext reads it from
        // the live value.
        IFaderStateC* playback = pots.FindPlayback(static_cast<double>(shown->GetValueA()));
        if (playback == nullptr)
            continue;
        // The state is set before the cue list is looked up, so it stands even when no list or no
        // next move is found.
        if (playback->GetItemOfEntry(*entry) == playback->GetItem(0))
            shown->SetStateCode(STATE_MARKED_INTO_PART);
        TObjectId current;
        playback->FindItem(current);
        CueListC* cueList = root != nullptr ? root->FindCueList(current.list, false) : nullptr;
        if (cueList == nullptr)
            continue;
        double moveCue = -1.0;
        // With the playback at cue 3 of list 1 and the next move in cue 5, the source becomes cue
        // 5 of list 1. Without a next move the live source stays.
        if (cueList->NextMoveAfter(current.number, *entry, &moveCue) != nullptr)
            shown->GetLevelData().SetSource(TargetType::CUE, TObjectId(moveCue, current.list, current.part));
    }
}

} // namespace

// Walks the live and the display entries side by side, gathers what each live value is to show and
// rewrites a display entry only where Matches finds a difference. The walk relies on both records
// holding their parameters in the same order. Without a live record, display record or context
// nothing is touched and false is returned; a missing user, runtime state or root only leaves out
// what would have come from it.
bool ChannelStateInContext(const ChannelLevelC* live, ChannelLevelC* display, IContextC* context)
{
    if (live == nullptr || display == nullptr || context == nullptr)
        return false;
    IShowDataC* root = context->GetShowData();
    ChannelRuntimeDataC* runtime = context->GetRuntimeData();
    IUserC* user = context->GetUserRecord();
    const int channel = live->GetChannel();

    // Stays empty without a user, and an empty set hides nothing. Linked colour types are added so
    // that a filter on one of them does not hide the others.
    std::set<int> shownTypes;
    if (user != nullptr)
        CollectLinkedTypes(user->GetParameterTypeFilter(), shownTypes, channel, context->GetColorModel(), false);
    const ChannelLevelListC* filtered = user != nullptr ? user->GetFilterList() : nullptr;

    ChannelLevelListC* effects =
        runtime != nullptr ? runtime->GetByChangeKind(ChannelRuntimeDataC::CHANGE_KIND_EFFECTS, 1) : nullptr;
    ChannelLevelListC* recorded = runtime != nullptr ? runtime->GetChangedChannelList() : nullptr;
    ChannelLevelListC* secondary = runtime != nullptr ? runtime->GetMarkedChannelList() : nullptr;
    // While this is true, every value whose live source is a context gets the secondary mark,
    // unless another mark came first.
    const bool secondaryFlag = runtime != nullptr && runtime->IsRestoring();
    IParameterStoreC* store = runtime != nullptr ? runtime->GetParameterStore() : nullptr;
    IFaderPotSetC* pots = runtime != nullptr ? runtime->GetFaderPots() : nullptr;

    bool changed = false;
    bool anyMarked = false;
    bool outOfStep = false;
    ParamLevelC* shownEntry = display->FirstEntry();
    for (const ParamLevelC* entry = live->FirstEntry(); entry != nullptr; entry = entry->Next()) {
        const ParamValueC* value = entry->GetValue();
        if (value == nullptr)
            continue; // not a live value: nothing to show for it
        const int parameter = entry->GetParamNumber();
        DisplayValuesC wanted;
        wanted.sourceKind = value->GetValueB();

        // The number goes through an unsigned type, so the result is never negative and cannot be
        // taken for -1.0, the value for no effect.
        if (effects != nullptr)
            if (const ParamLevelC* running = effects->FindEntry(channel, parameter, false))
                wanted.effect = static_cast<double>(static_cast<std::uint32_t>(running->GetValueA()));
        if (store != nullptr && store->GetMinInhibitiveSource(channel, parameter) != nullptr)
            wanted.mark = MARK_FADING;
        if (recorded != nullptr) {
            if (const ParamLevelC* working = recorded->FindEntry(channel, parameter, false)) {
                // With the source changed to 23, a value that came from a playback skips the
                // playback branch below: it keeps state 0 and takes no times from the cue.
                if (working->GetEffect() != -1.0) {
                    wanted.effect = working->GetEffect();
                    wanted.sourceKind = SOURCE_CONTEXT;
                }
                wanted.time = working->GetTime();
                wanted.delay = working->GetDelay();
                wanted.flag = working->GetFlag();
                wanted.code = working->GetState();
                // Decided before the cue's times are filled in, so only the working entry's own
                // time, delay or state counts. A time of 0 is a time too: time 0, delay -1 and
                // code 0 give mark 6.
                if (wanted.mark == 0 && (wanted.time != -1 || wanted.delay != -1 || wanted.code != 0))
                    wanted.mark = MARK_TIMED;
            }
        }
        if (pots != nullptr) {
            if (wanted.sourceKind == SOURCE_PLAYBACK) {
                wanted.state = value->GetStateCode();
                TObjectId cue;
                if (IFaderStateC* playback = pots->FindPlayback(static_cast<double>(value->GetValueA()))) {
                    cue = playback->FindItem(cue);
                    // A live value already in one of these four states keeps it; only a value in
                    // another state that has not settled gets its state from the direction of the
                    // move.
                    const int state = wanted.state;
                    const bool kept = state == STATE_MOVES || state == STATE_MOVES_DOWN || state == STATE_MARKED
                                      || state == STATE_MARKED_INTO_PART;
                    // For other parameters than intensity a cue number above 0 is enough for state
                    // 2, whichever way the value goes. Intensity goes by direction: from 20 to 80
                    // gives 2, from 80 to 20 gives 3.
                    const bool movesOn = (parameter != INTENSITY && cue.number > 0.0)
                                         || value->GetStart() < value->GetTarget();
                    if (!kept && !value->IsSettled())
                        wanted.state = movesOn ? STATE_MOVES : STATE_MOVES_DOWN;
                }
                const ParamLevelC* inCue = nullptr;
                if (root != nullptr)
                    inCue = root->FindTargetChannelLevel(TargetType::CUE, cue, *entry, false, false);
                if (inCue != nullptr && inCue->GetRecorded() != nullptr) {
                    // The cue fills only what the working entry left open: a working time of 3
                    // with delay -1 keeps the 3 and takes the delay from the cue.
                    if (wanted.time == -1)
                        wanted.time = inCue->GetTime();
                    if (wanted.delay == -1)
                        wanted.delay = inCue->GetDelay();
                }
                if (wanted.state == STATE_MARKED)
                    anyMarked = true;
            } else if (wanted.sourceKind == SOURCE_CONTEXT && value->GetLevelData().GetMode() != MODE_STORE_IN_TARGET
                       && value->GetLevelData().GetRefKind() != LevelDataC::REF_PRESET && wanted.mark == 0
                       && store != nullptr) {
                // The context's value is weighed against the winner stage by reference: a winning
                // preset outranks a plain or palette value, a winning palette only a plain one.
                // Two palettes therefore leave the mark at 0.
                if (const ParamValueC* winning = store->GetStageOutput(channel, parameter, IParameterStoreC::WINNER_STAGE)) {
                    const int winningRef = winning->GetLevelData().GetRefKind();
                    if (winningRef == LevelDataC::REF_PRESET
                        || (winningRef == LevelDataC::REF_PALETTE
                            && value->GetLevelData().GetRefKind() == LevelDataC::REF_PLAIN))
                        wanted.mark = MARK_REFERENCE_WINS;
                }
            }
        }
        // The filter list counts in every kind of context, the parameter types only in
        // KIND_PARAMETER_FILTERED. The code is replaced after the timed mark was decided, so a
        // filtered value can still carry MARK_TIMED.
        if ((filtered != nullptr && filtered->HasEntry(channel, parameter))
            || (context->GetKind() == IContextC::KIND_PARAMETER_FILTERED && !shownTypes.empty()
                && shownTypes.count(parameter) == 0))
            wanted.code = CODE_FILTERED;
        if (wanted.mark == 0
            && ((secondary != nullptr && secondary->HasEntry(channel, parameter))
                || (secondaryFlag && value->GetValueB() == SOURCE_CONTEXT)))
            wanted.mark = MARK_SECONDARY;

        wanted.levelData.CopyFrom(&value->GetLevelData());
        // Set after the copy, which would otherwise put the stored level back. A palette value in
        // a fade thus shows its present level and still names its palette.
        wanted.levelData.SetValue(value->CurrentOutput());
        wanted.contextFlag = !value->IsSettled();

        // Past the end of the display record the remaining live values are added. shownEntry stays
        // null from here on, so the removal loop below finds nothing to do.
        if (shownEntry == nullptr) {
            ParamLevelC* created = display->FindEntry(parameter, true);
            if (created != nullptr)
                Write(*created, *entry, wanted);
            changed = true;
        } else if (shownEntry->GetParamNumber() == parameter) {
            if (!Matches(*shownEntry, *entry, *value, wanted)) {
                Write(*shownEntry, *entry, wanted);
                changed = true;
            }
            shownEntry = shownEntry->Next();
        } else {
            // The records are out of step: the display becomes a copy of the
            // live record now and is filled on the next call.
            display->CopyFrom(*live);
            changed = true;
            // Keeps the removal loop from running: shownEntry was taken before the copy and may no
            // longer belong to the record, and the copied entries are to stay.
            outOfStep = true;
            break;
        }
    }
    if (!outOfStep) {
        while (shownEntry != nullptr) {
            // Read before the removal, after which the entry can no longer be asked for its
            // successor. The entries left here lie beyond the last live value.
            ParamLevelC* next = shownEntry->Next();
            display->RemoveEntry(shownEntry->GetParamNumber());
            shownEntry = next;
            changed = true;
        }
    }
    // Has to follow the loop: Write sets the plain marked state and the live source, which would
    // undo what NameMarkedMoves puts in.
    if (changed && anyMarked && pots != nullptr)
        NameMarkedMoves(*display, *pots, root);
    return changed;
}
