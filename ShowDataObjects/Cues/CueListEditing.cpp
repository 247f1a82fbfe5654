// Cue lists: editing the instructions of cues: the cue's block mode,
// asserts, blocks, follows-previous entries, marks, discrete timing, deleting
// a cue and copying values from another target. Every operation keeps the
// move index holding exactly the own moves of each cue, and needs the
// context lock held by the caller.

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

namespace {
// Requests that a template entry carries in its time or delay field, read by SetDiscreteTiming.
// The value -1 has a second role: written into a stored entry, it is what a cleared time or delay
// becomes.
constexpr int TIME_UNCHANGED = -1;
constexpr int TIME_CLEAR = -2;
constexpr int TIME_MANUAL = -3;
} // namespace

// Switches the cue between blocked and other modes. Turning a block on needs no work on the
// entries, but leaving it drops the redundant ones first.
void CueListC::SetCueMode(double cueNumber, int mode)
{
    NoteChangeAt(cueNumber);
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return;
    // This has to come before SetBasePartMode, so that the cue still reads as BLOCKED_CUE while
    // its redundant entries are removed. Going from blocked to blocked skips the step and keeps
    // the entries.
    if (mode != BLOCKED_CUE && cue->GetBasePartMode() == BLOCKED_CUE)
        RemoveRedundant(cueNumber, m_channelIndex.get(), true);
    cue->SetBasePartMode(mode);
}

// Asserts the given parameters in each cue of the range, or takes the asserts away. An assert
// holds a value that tracks in from an earlier cue, so a cue with a level of its own for the
// parameter is passed over.
void CueListC::AssertRange(double cueNumber, const ChannelLevelListC& channels, bool toggle, double to, double part)
{
    NoteChange();
    const std::vector<TargetC*> range = RangeOf(cueNumber, to);
    const std::vector<LevelKey> keys = KeysOf(channels);

    bool unassert = false;
    // One asserted entry anywhere in the range turns the whole call into a removal. With cues 1 to
    // 3 and an assert in cue 2 alone, toggling clears cue 2 and adds nothing to cues 1 and 3.
    if (toggle) {
        for (TargetC* cue : range) {
            for (const LevelKey& key : keys) {
                const ParamLevelC* entry = cue->GetLevels().FindEntry(key.channel, key.parameter, false);
                unassert = unassert || (entry != nullptr && entry->GetState() == STATE_ASSERTED);
            }
        }
    }
    for (TargetC* cue : range) {
        for (const LevelKey& key : keys) {
            const LevelTemplateC entryKey(key.channel, key.parameter);
            ParamLevelC* entry = cue->GetLevels().FindEntry(key.channel, key.parameter, false);
            if (unassert) {
                if (entry != nullptr && entry->GetState() == STATE_ASSERTED)
                    cue->GetLevels().RemoveEntryLike(entryKey);
                continue;
            }
            double source = BASE_CUE;
            FindTrackedSource(cue, entryKey, false, &source);
            // There must be a value to hold: a source of BASE_CUE leaves nothing to assert, and an
            // own level already states the value in this cue.
            if (source == BASE_CUE || cue->FindLevelEntry(key.channel, key.parameter, false) != nullptr)
                continue;
            entry = cue->GetLevels().FindEntry(key.channel, key.parameter, true);
            if (entry == nullptr)
                continue;
            entry->SetState(STATE_ASSERTED);
            // NONE leaves the entry in the part it already has.
            if (part != NONE)
                entry->SetPart(part);
            // An assert is no move (a follows-previous entry asserted here
            // leaves the index).
            Unindex(*m_moveIndex, cue->GetNumber(), entryKey);
        }
    }
}

// Blocks the given parameters in each cue of the range, or unblocks them. Blocking turns a tracked
// value into an own entry of the cue, so that changes in earlier cues stop there. Unblocking makes
// the entries ordinary moves again and drops the redundant ones.
void CueListC::BlockRange(double cueNumber, const ChannelLevelListC& channels, bool toggle, double to, double part)
{
    NoteChange();
    const std::vector<TargetC*> range = RangeOf(cueNumber, to);
    const std::vector<LevelKey> keys = KeysOf(channels);

    bool unblock = false;
    if (toggle) {
        for (TargetC* cue : range) {
            for (const LevelKey& key : keys) {
                // A redundant entry counts as a block here, just as in the blocking pass below, so
                // toggling can undo both states. One hit in the range decides for the whole call.
                const int state = EntryStateAt(AddressOf(cue), LevelTemplateC(key.channel, key.parameter));
                unblock = unblock || state == STATE_BLOCKED || state == STATE_REDUNDANT;
            }
        }
    }

    if (unblock) {
        for (TargetC* cue : range) {
            const double address = AddressOf(cue);
            if (cue->GetBasePartMode() == BLOCKED_CUE) {
                // The cue block becomes entry blocks.
                cue->SetBasePartMode(TargetPartC::MODE_NORMAL);
                // The cue's mode covers all its parameters, while the caller may name just a few.
                // Values are therefore written out for the whole channel index, so that parameters
                // outside the call stay blocked after the cue mode is gone.
                const std::vector<LevelKey> all = KeysOf(*m_channelIndex);
                for (const LevelKey& key : all)
                    MakeChannelMovesAt(address, LevelTemplateC(key.channel, key.parameter), false, NONE, false);
                for (const LevelKey& key : all) {
                    const int state = EntryStateAt(address, LevelTemplateC(key.channel, key.parameter));
                    // An entry in another state, such as a real change of level, is a move in its
                    // own right and keeps its state.
                    if (state != STATE_BLOCKED && state != STATE_REDUNDANT)
                        continue;
                    if (ParamLevelC* entry = cue->GetLevels().FindEntry(key.channel, key.parameter, false))
                        entry->SetState(STATE_BLOCKED);
                }
            }
            for (const LevelKey& key : keys) {
                if (ParamLevelC* entry = cue->GetLevels().FindEntry(key.channel, key.parameter, false)) {
                    // The block is taken off before RemoveRedundant runs, so that the entry is
                    // judged as a move and not as a block. The index has to follow the new state
                    // at once, since tracking reads it.
                    entry->SetState(STATE_SYSTEM_MOVE);
                    SyncMoveIndex(cue, entry);
                }
            }
            RemoveRedundant(address, &channels, false);
        }
        return;
    }

    for (TargetC* cue : range) {
        const double address = AddressOf(cue);
        for (const LevelKey& key : keys) {
            const LevelTemplateC entryKey(key.channel, key.parameter);
            const ParamLevelC* effect = EffectAt(cue, entryKey, nullptr);
            // A stop is an assignment with effect 0.0 and does not prevent the block.
            if (effect != nullptr && effect->GetEffect() != 0.0)
                continue; // a running effect is not held by a block
            // Gives the cue an own entry for the value it plays, with the requested part. The
            // state is read again afterwards, because this call may have just created the entry.
            MakeChannelMovesAt(address, entryKey, false, part, true);
            const int state = EntryStateAt(address, entryKey);
            // Where the cue really changes the value, the entry stays a move.
            if (state != STATE_BLOCKED && state != STATE_REDUNDANT)
                continue;
            if (ParamLevelC* entry = cue->FindLevelEntry(key.channel, key.parameter, true)) {
                entry->SetState(STATE_BLOCKED);
                if (part != NONE)
                    entry->SetPart(part);
            }
        }
    }
}

// Makes the parameters return to the value they had before, through entries that hold no level of
// their own, or undoes this. Undoing treats a follows-previous entry in the cue itself differently
// from one that tracks in from an earlier cue.
void CueListC::FollowPreviousRange(double cueNumber, const ChannelLevelListC& channels, bool toggle,
                                   bool preserveFollowing, bool atSource, double to)
{
    NoteChange();
    const std::vector<TargetC*> range = RangeOf(cueNumber, to);
    const std::vector<LevelKey> keys = KeysOf(channels);

    bool undo = false;
    if (toggle) {
        for (TargetC* cue : range) {
            for (const LevelKey& key : keys) {
                const ParamLevelC* source = FindTrackedSource(cue, LevelTemplateC(key.channel, key.parameter), true,
                                                              nullptr);
                // The source may lie in an earlier cue than the range, so toggling can also undo a
                // follows-previous state that merely tracks into it.
                undo = undo || (source != nullptr && source->GetState() == STATE_FOLLOWS_PREVIOUS);
            }
        }
    }

    for (TargetC* cue : range) {
        const double address = AddressOf(cue);
        for (const LevelKey& key : keys) {
            const LevelTemplateC entryKey(key.channel, key.parameter);
            if (undo) {
                // Looked up again for each cue, since the edits made to earlier cues of the loop
                // can change what this one tracks.
                const ParamLevelC* source = FindTrackedSource(cue, entryKey, true, nullptr);
                if (source == nullptr || source->GetState() != STATE_FOLLOWS_PREVIOUS)
                    continue;
                // The entry belongs to this cue, so removing it is enough. Otherwise the entry
                // sits in an earlier cue that must keep it, and the change is made by recording a
                // level here.
                if (source == cue->GetLevels().FindEntry(key.channel, key.parameter, false)) {
                    RemoveMove(address, entryKey, preserveFollowing, false, to);
                } else {
                    // The value it followed becomes a level of this cue.
                    LevelDataC value;
                    // The value is taken into a local before RecordLevel starts editing the list.
                    value.CopyFrom(source->GetLevelData());
                    RecordLevel(address, entryKey, value, preserveFollowing, atSource, false, to, NONE);
                }
                continue;
            }
            if (!m_channelIndex->HasEntry(key.channel, key.parameter))
                continue;
            // The cue's own move goes first. Otherwise the lookup below would find that move as
            // the source instead of the value from before the cue.
            RemoveMove(address, entryKey, preserveFollowing, false, NONE);
            double source = BASE_CUE;
            FindTrackedSource(cue, entryKey, false, &source);
            // With no earlier source there is nothing to follow, and no entry is made.
            if (source == BASE_CUE)
                continue;
            ParamLevelC* entry = cue->GetLevels().FindEntry(key.channel, key.parameter, true);
            if (entry == nullptr)
                continue;
            // A follows-previous entry carries no level, so data left from an earlier use is
            // cleared. It still counts as a move and is therefore indexed.
            entry->GetLevelData()->Reset();
            entry->SetState(STATE_FOLLOWS_PREVIOUS);
            Index(*m_moveIndex, cue->GetNumber(), entry);
            // Has to follow the indexing, because the clean-up looks at the moves to decide
            // whether an effect stop in or after this cue is still needed.
            CleanEffectStops(cue, entryKey);
        }
    }
}

// Marks the non-intensity moves of the range. In an entry, a mark of NONE means unmarked, 0 an
// automatic mark, and a positive number names the mark cue. Calling without a mark cue toggles:
// existing marks in the range are removed, and if there are none, automatic ones are set.
void CueListC::MarkRange(double cueNumber, const ChannelLevelListC& channels, double markCue, double to, double part)
{
    NoteChange();
    const std::vector<TargetC*> range = RangeOf(cueNumber, to);
    const std::vector<LevelKey> keys = KeysOf(channels);

    if (markCue == NONE) {
        bool unmark = false;
        for (TargetC* cue : range) {
            for (const LevelKey& key : keys) {
                const ParamLevelC* move = cue->FindLevelEntry(key.channel, key.parameter, true);
                unmark = unmark || (move != nullptr && move->GetMark() >= 0.0);
            }
        }
        if (unmark) {
            for (TargetC* cue : range) {
                for (const LevelKey& key : keys) {
                    if (ParamLevelC* entry = cue->GetLevels().FindEntry(key.channel, key.parameter, false))
                        entry->SetMark(NONE);
                }
            }
            return;
        }
    }

    for (TargetC* cue : range) {
        const double address = AddressOf(cue);
        for (const LevelKey& key : keys) {
            if (key.parameter == INTENSITY)
                continue;
            // A mark makes sense just where this cue raises the channel from dark. A mark cue at
            // or after the cue fails this test too.
            if (!IntensityUpFromDark(address, key.channel, markCue, false))
                continue;
            const LevelTemplateC entryKey(key.channel, key.parameter);
            TargetC* target = markCue > 0.0 ? FindOrCreate(markCue, false) : nullptr;
            if (markCue > 0.0) {
                if (target != nullptr) {
                    // The part is requested from the mark cue before SetPartMark addresses it.
                    FindTarget(markCue, true, part);
                    target->SetPartMark(true, part);
                } else {
                    // This overwrites the parameter itself, so the remaining channels and cues of
                    // the loop get automatic marks as well.
                    markCue = 0.0; // the mark becomes automatic
                }
            }
            // The mark is stored on a move. A parameter that merely tracks through the cue first
            // needs an own entry to carry it.
            MakeChannelMovesAt(address, entryKey, false, NONE, false);
            if (ParamLevelC* move = cue->FindLevelEntry(key.channel, key.parameter, true))
                move->SetMark(markCue > 0.0 ? markCue : 0.0);
            // Without an intensity entry in the mark cue, a level of 0 is recorded there, so that
            // the channel is stated to be dark where the parameter moves.
            if (target != nullptr && target->FindLevelEntry(key.channel, INTENSITY, true) == nullptr) {
                LevelDataC dark;
                dark.SetLevel(0.0, 0);
                RecordLevel(markCue, LevelTemplateC(key.channel, INTENSITY), dark, false, false, true, NONE, NONE);
            }
            // The parameter no longer moves between the mark cue and the cue.
            RemoveMove(markCue, entryKey, false, false, PrevCueNumber(address));
        }
    }
}

void CueListC::SetMarkCue(double cueNumber, bool on, double part)
{
    NoteChange();
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return;
    cue->SetPartMark(on, part);
    if (on)
        return;
    // Marks into the cue become automatic.
    const double x = cue->GetNumber();
    for (ParamLevelC* indexEntry = m_moveIndex->FirstEntry(); indexEntry != nullptr;
         indexEntry = m_moveIndex->NextEntry(indexEntry))
    {
        const OrderedEntryMapC* moves = indexEntry->GetEntryMap();
        if (moves == nullptr)
            continue;
        // The keys are negated cue numbers, so stepping backwards visits later cues, nearest
        // first. For cue 5 and moves in 3, 5, 8 and 10, the keys are -10, -8, -5 and -3: the
        // search starts at -5 and steps to cue 8, then to 10. It ends at the first mark that names
        // this cue.
        for (auto it = moves->Entries().lower_bound(-x); it != moves->Entries().begin();) {
            --it;
            if (it->second->GetMark() == cueNumber) {
                it->second->SetMark(0.0);
                break;
            }
        }
    }
}

// Applies the time and delay of the template to an entry that the cue already has; none is
// created. The result is 0 whether or not an entry was found. UpdateEntry uses it for the
// operator's timing.
int CueListC::SetDiscreteTiming(double cueNumber, const ParamLevelC& templateEntry)
{
    NoteChangeAt(cueNumber);
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return 0;
    ParamLevelC* entry = cue->GetLevels().FindEntry(templateEntry.GetChannel(), templateEntry.GetParamNumber(), false);
    if (entry == nullptr)
        return 0;
    const int time = templateEntry.GetTime();
    const int delay = templateEntry.GetDelay();
    // Time is settled before delay, because a manual time rules out a delay. A template with time
    // -2 and delay 10 leaves time -1 and delay 10. With time -3 and delay 10 the entry ends with
    // time -3 and delay -1.
    if (time != TIME_UNCHANGED) {
        entry->SetTime(time);
        entry->SetFlag(templateEntry.GetFlag());
        if (time == TIME_CLEAR)
            entry->SetTime(-1);
        if (entry->GetTime() == TIME_MANUAL)
            entry->SetDelay(-1);
    }
    if (delay != TIME_UNCHANGED) {
        if (delay == TIME_CLEAR)
            entry->SetDelay(-1);
        else if (entry->GetTime() != TIME_MANUAL)
            entry->SetDelay(delay);
    }
    return 0;
}

// Deletes a part or the whole cue. For a whole cue, the moves are taken out one by one before the
// cue goes, so that RemoveMove can keep later cues as they were if preserveFollowing is set.
void CueListC::DeleteCue(double cueNumber, double part, bool preserveFollowing, double until)
{
    NoteChange();
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return;
    if (part != NONE) {
        cue->DeletePart(part);
        return;
    }
    const double last = until != NONE ? until : cueNumber;
    // KeysOf returns a list of its own, so the cue's levels can shrink while the loop runs.
    for (const LevelKey& key : KeysOf(cue->GetLevels()))
        RemoveMove(cueNumber, LevelTemplateC(key.channel, key.parameter), preserveFollowing, false, last);

    if (IsBase(cue)) {
        // The base target stays; it loses its effects.
        EraseIndexKeys(cue->GetNumber(), cue->GetNumber());
        cue->GetEffectAssignments().Clear();
        cue->GetEffectEntries().Clear();
    } else {
        DeleteCueRange(cueNumber, NONE);
    }
    // Done by number, since the cue object may be gone by now.
    DeleteCueReferences(cueNumber);
}

// Copies values, and part settings, from another target. It updates entries that both sides have
// and adds none, so the entries must be in the cue beforehand.
int CueListC::CopyCueValues(double cueNumber, double part, TargetC* source, double sourcePart)
{
    NoteChange();
    if (source == nullptr)
        return 0;
    TargetC* cue = FindTarget(cueNumber, true, NONE);
    if (cue == nullptr)
        return 0;
    // Set before the values are copied, since leaving the blocked mode can remove entries from
    // this cue.
    SetCueMode(cueNumber, source->GetBasePartMode());
    for (const LevelKey& key : KeysOf(source->GetLevels())) {
        const ParamLevelC* from = source->GetLevels().FindEntry(key.channel, key.parameter, false);
        if (from == nullptr || !source->EntryInPart(sourcePart, from))
            continue;
        ParamLevelC* mine = cue->GetLevels().FindEntry(key.channel, key.parameter, false);
        if (mine == nullptr || !cue->EntryInPart(part, mine))
            continue;
        if (mine != from)
            mine->CopyValue(*from, nullptr);
        // A mark cue number taken from the source need not fit this cue's place in the list, so a
        // mark of, say, 3 becomes 0, which is automatic.
        if (mine->GetMark() > 0.0)
            mine->SetMark(0.0);
        // The copied state code decides whether it is a move.
        SyncMoveIndex(cue, mine);
    }
    // Part to part within one cue, each entry is its own source and the part settings are left
    // alone.
    if (source == cue)
        return 0;
    // Naming a part on either side limits the copy to one part's settings; otherwise the whole
    // part list is replaced.
    if (part != NONE || sourcePart != NONE)
        cue->GetPart(part)->CopyFrom(*source->GetPart(sourcePart));
    else
        cue->GetParts().CopyFrom(source->GetParts());
    return 0;
}
