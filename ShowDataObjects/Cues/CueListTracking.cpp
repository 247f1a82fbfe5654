// Cue lists: the tracking computation. For any cue and channel parameter,
// which entry supplies the value in force (its source, found through the
// move index), what the value is, with which state the parameter stands in
// the cue, and the complete look of a cue. The computations change only
// their output lists, except that a follows-previous entry resolved as a
// source takes the value it follows. Every operation needs the context lock
// held by the caller.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueBeforeValuesC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/ICueListRootC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

namespace {

// Removes every parameter entry of an output record (its label stays).
void RemoveEntries(ChannelLevelC& out)
{
    // FirstEntry is asked again on every pass, because the entry read before is gone once it is
    // removed; null ends the loop.
    while (const ParamLevelC* entry = out.FirstEntry())
        out.RemoveEntry(entry->GetParamNumber());
}

// Whether the list holds an entry for every parameter of the record.
bool HoldsEveryParameter(const ChannelLevelListC& list, const ChannelLevelC& record)
{
    // A channel missing from the list fails at once; a channel held with just some of the record's
    // parameters fails too, so the caller computes the whole channel again. A record without
    // entries passes once its channel is held.
    const ChannelLevelC* held = list.FindChannel(record.GetChannel());
    if (held == nullptr)
        return false;
    for (const ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next()) {
        if (held->FindEntry(entry->GetParamNumber()) == nullptr)
            return false;
    }
    return true;
}

// Compares with a freshly constructed level, so whatever the constructor sets counts as reset.
bool IsResetLevel(const LevelDataC& levelData)
{
    const LevelDataC fresh;
    return levelData.Equals(fresh);
}

// A chain of level references longer than this is taken for a loop.
constexpr std::size_t MAX_REFERENCE_CHAIN = 32;
constexpr const char* CUE_REFERENCE_LOOP_TEXT = "CueListC: level references loop; the stored level plays";

} // namespace

// With resolve, a follows-previous source is returned after taking the value it follows; without
// it such a source gives null. The source number is written in both cases, so a null result can
// still come with the number of the cue that holds the entry.
ParamLevelC* CueListC::FindTrackedSource(TargetC* cue, const ParamLevelC& templateEntry, bool resolve, double* source)
{
    return TrackedSource(cue, templateEntry, resolve ? Follows::RESOLVE : Follows::SKIP, source);
}

// Looks first at the cue's own entry, then in the move index for the nearest move at or before the
// cue. A follows-previous entry found that way is then resolved or dropped as the mode asks. The
// entry returned belongs to the list, not to the caller.
ParamLevelC* CueListC::TrackedSource(TargetC* cue, const ParamLevelC& templateEntry, Follows follows, double* source)
{
    // Set before the early returns, so BASE_CUE tells the caller that no cue supplies the value.
    if (source != nullptr)
        *source = BASE_CUE;
    if (cue == nullptr || cue->GetNumber() == BASE_CUE)
        return nullptr;
    const int channel = templateEntry.GetChannel();
    const int parameter = templateEntry.GetParamNumber();
    const double n = cue->GetNumber();

    // The cue's own entry, unless it is an assert or a tracked placeholder:
    // neither is a move, so the value comes through the move index.
    ParamLevelC* result = cue->GetLevels().FindEntry(channel, parameter, false);
    double found = n;
    int state = result != nullptr ? result->GetState() : STATE_TRACKED;
    if (result == nullptr || state == TargetC::STATE_ASSERTED || state == TargetC::STATE_TRACKED_PLACEHOLDER) {
        const ParamLevelC* indexEntry = m_moveIndex->FindEntry(channel, parameter, false);
        if (indexEntry == nullptr)
            return nullptr;
        // The search includes the cue's own number and moves found back to the cue that holds the
        // move. The steps below work from found, not from the cue asked about.
        result = IndexAtOrBefore(indexEntry, n, &found);
        if (result == nullptr)
            return nullptr;
        state = result->GetState();
    }

    if (state == TargetC::STATE_FOLLOWS_PREVIOUS) {
        // Each recursion starts before the target that holds the entry, so it runs strictly
        // backwards and ends at the base or the first move. Example: cue 3 moves to 50 and cue 5
        // follows previous. Asked at cue 7, found is 5, the lookup before 5 gives cue 3, and the
        // entry of cue 5 takes 50 and is returned.
        if (follows != Follows::SKIP) {
            // The value in force before the target that holds the entry.
            if (const ParamLevelC* before = FindTrackedSource(PrevCue(found), templateEntry, true, nullptr)) {
                result->GetLevelData()->CopyFrom(before->GetLevelData());
            } else if (!IsResetLevel(*result->GetLevelData())) {
                // Nothing is in force before the entry, so a value left from an earlier resolving
                // must not stay in it.
                result->GetLevelData()->Reset();
            }
        }
        if (follows != Follows::RESOLVE)
            result = nullptr;
    }

    if (source != nullptr) {
        // A blocked cue between the source and the cue takes over the source
        // number; the value stays.
        double blocked = BASE_CUE;
        // Example: the move is in cue 2, cue 4 is blocked and cue 6 is asked for. The source
        // becomes 4 while the returned entry is still that of cue 2. A blocked cue n counts
        // itself, but one at or before found does not.
        if (!IsBase(cue) && n > found) {
            // Inside a BlockedCueScope the gathered numbers answer this; otherwise the cues are
            // walked backwards from n, and the first blocked one met is the nearest.
            if (m_blockedScopes > 0) {
                blocked = LastBlockedCueIn(found, n);
            } else {
                for (auto it = Objects().upper_bound(n); it != Objects().begin();) {
                    --it;
                    if (it->first <= found)
                        break;
                    if (static_cast<TargetC*>(it->second)->GetBasePartMode() == BLOCKED_CUE) {
                        blocked = it->first;
                        break;
                    }
                }
            }
        }
        *source = blocked != BASE_CUE ? blocked : found;
    }
    return result;
}

bool CueListC::TrackedValueAt(TargetC* cue, const ParamLevelC& templateEntry, LevelDataC& out)
{
    return TrackedValueAt(cue, templateEntry, out, Follows::SKIP);
}

// False means that no entry supplies a value, yet out is still filled, with the parameter's home
// level. Callers that compare levels for a downward move rely on this and read out without testing
// the result.
bool CueListC::TrackedValueAt(TargetC* cue, const ParamLevelC& templateEntry, LevelDataC& out, Follows follows)
{
    const ParamLevelC* source = TrackedSource(cue, templateEntry, follows, nullptr);
    if (source == nullptr) {
        out.Reset();
        out.SetLevel(ParameterHome(cue, templateEntry.GetChannel(), templateEntry.GetParamNumber()), 0);
        return false;
    }
    out.CopyFrom(source->GetLevelData());
    // The reference is followed in the copy in out, so the entry in the list keeps its stored
    // level. Without a show root that stored level is the result.
    if (out.GetRefKind() != LevelDataC::REF_PLAIN && m_root != nullptr)
        ResolveReferenceChain(templateEntry, out);
    return true;
}

// Follows palette and preset references until an entry holds a plain level, and puts that level
// into levelData. Example: the level refers to A, the entry in A refers to B, and B holds 70
// plainly. Two links are followed and 70 plays. If B had no such entry, the level stored in A
// would play.
void CueListC::ResolveReferenceChain(const ParamLevelC& templateEntry, LevelDataC& levelData) const
{
    // The links followed so far: a link seen twice closes a loop.
    struct Link {
        int kind;
        TObjectId id;
    };
    std::array<Link, MAX_REFERENCE_CHAIN> followed{};
    std::size_t count = 0;
    int kind = levelData.GetRefKind();
    TObjectId id = levelData.GetSource();
    double level = levelData.GetLevel();
    for (;;) {
        const bool seen = std::any_of(followed.begin(), followed.begin() + static_cast<std::ptrdiff_t>(count),
                                      [&](const Link& link) { return link.kind == kind && link.id == id; });
        // Both tests come before the link is recorded, so the array cannot overflow. A chain of 32
        // links that ends plainly still resolves; a 33rd link gives up like a loop, and levelData
        // is left as it came in.
        if (seen || count == followed.size()) {
            // No end to play: the level stored with the entry stays.
            if (!m_referenceLoopLogged) {
                // The flag keeps a loop from being logged again at each later computation, since
                // one look can meet it for many parameters.
                m_referenceLoopLogged = true;
                AssertLog(CUE_REFERENCE_LOOP_TEXT, __FILE__, __LINE__);
            }
            return;
        }
        followed[count++] = {kind, id};
        const ParamLevelC* referenced = m_root->FindTargetChannelLevel(kind, id, templateEntry, false, false);
        if (referenced == nullptr)
            break; // a missing link: the last level found plays
        // Kept at each link so that a later missing link can fall back to it. Before the first
        // link, level is the one stored in levelData itself.
        level = referenced->GetStoredLevel();
        const LevelDataC* next = referenced->GetLevelData();
        if (next == nullptr || !next->RefersToPaletteOrPreset())
            break;
        kind = next->GetRefKind();
        id = next->GetSource();
    }
    levelData.SetValue(level);
}

// For output entries that were filled from a stored entry: a palette or preset reference gets its
// current level, and anything else is left as it is.
void CueListC::PlayReferredLevel(const ParamLevelC& templateEntry, ParamLevelC& output) const
{
    LevelDataC* levelData = output.GetLevelData();
    if (levelData != nullptr && levelData->RefersToPaletteOrPreset() && m_root != nullptr)
        ResolveReferenceChain(templateEntry, *levelData);
}

// Compares the cue's move with the value in force at the cue before. Example: cue 3 sets 50 and
// cue 4 sets 50 again, so the move in cue 4 is redundant. With no tracked value before it, a move
// is not redundant even if it equals the home level.
bool CueListC::IsRedundant(TargetC* cue, const ParamLevelC& templateEntry, bool includeBlocked)
{
    if (cue == nullptr)
        return false;
    const ParamLevelC* move = cue->FindLevelEntry(templateEntry.GetChannel(), templateEntry.GetParamNumber(), false);
    if (move == nullptr)
        return false;
    if (!includeBlocked && move->GetState() == STATE_BLOCKED)
        return false;
    LevelDataC before;
    if (!TrackedValueAt(PrevCue(cue->GetNumber()), templateEntry, before))
        return false;
    return move->GetLevelData()->Equals(before);
}

// Linked parameters count as redundant together. The parameter itself is skipped, since callers
// test it on their own, and linked types that the cue does not move are passed over. A cue that
// moves no other linked type therefore gives true.
bool CueListC::OthersRedundant(TargetC* cue, const ParamLevelC& templateEntry, bool includeBlocked)
{
    if (cue == nullptr)
        return true;
    const int channel = templateEntry.GetChannel();
    for (int type : LinkedTypes(channel, templateEntry.GetParamNumber())) {
        if (type == templateEntry.GetParamNumber())
            continue;
        if (cue->FindLevelEntry(channel, type, false) == nullptr)
            continue;
        if (!IsRedundant(cue, LevelTemplateC(channel, type), includeBlocked))
            return false;
    }
    return true;
}

int CueListC::EntryStateAt(double cueNumber, const ParamLevelC& templateEntry)
{
    return EntryStateAt(EntryStatePlaceOf(cueNumber), templateEntry);
}

// Looks up the cue and its predecessor once, so that a caller asking for many parameters of one
// cue need not repeat the search. The pointers hold as long as the list's cues are not changed.
CueListC::EntryStatePlaceC CueListC::EntryStatePlaceOf(double cueNumber)
{
    TargetC* cue = CueAt(cueNumber);
    return {cue, cue != nullptr ? PrevCue(cueNumber) : nullptr};
}

int CueListC::EntryStateAt(const EntryStatePlaceC& place, const ParamLevelC& templateEntry)
{
    return EntryStateAt(place, templateEntry, nullptr);
}

// Settles the state from the cue's own entry if that is a real move, by comparing it with the
// value before the cue. In other cases the cue's block mode or the entry's own state decides.
int CueListC::EntryStateAt(const EntryStatePlaceC& place, const ParamLevelC& templateEntry,
                           const CueBeforeValuesC* kept)
{
    TargetC* cue = place.cue;
    if (cue == nullptr)
        return STATE_TRACKED;
    const int parameter = templateEntry.GetParamNumber();
    const ParamLevelC* own = cue->GetLevels().FindEntry(templateEntry.GetChannel(), parameter, false);
    const int ownState = own != nullptr ? own->GetState() : STATE_TRACKED;
    if (own != nullptr && ownState != TargetC::STATE_TRACKED_PLACEHOLDER && ownState != TargetC::STATE_ASSERTED) {
        // The entry sets no value of its own, so the parameter stands as tracked.
        if (ownState == TargetC::STATE_FOLLOWS_PREVIOUS)
            return STATE_TRACKED;
        // Kept values serve only if they were taken for this list and this previous cue.
        // Otherwise, or when the parameter has no slot, the value is computed; computed is filled
        // exactly when slot is null, which makes the dereference below valid.
        const CueBeforeValuesC::Slot* slot = kept != nullptr && kept->Holds(*this, place.previous)
                                                 ? kept->Find(templateEntry.GetChannel(), parameter)
                                                 : nullptr;
        std::optional<LevelDataC> computed;
        const bool found =
            slot != nullptr ? slot->found : TrackedValueAt(place.previous, templateEntry, computed.emplace());
        const LevelDataC& before = slot != nullptr ? slot->value : *computed;
        // All three must hold: a tracked value exists, it matches, and the linked moves are
        // redundant too. A blocked move keeps its state instead of being called redundant.
        if (found && before.Matches(own->GetLevelData()) && OthersRedundant(cue, templateEntry, true))
            return ownState == STATE_BLOCKED ? STATE_BLOCKED : STATE_REDUNDANT;
        // Example: 80 before and 30 here moves down, while 30 before and 80 here is a plain move.
        // If nothing was tracked, the home level in before is compared. Other parameters have no
        // downward state.
        if (parameter == INTENSITY && before.GetLevel() > own->GetStoredLevel())
            return STATE_MOVES_DOWN;
        return STATE_MOVES;
    }
    if (cue->GetBasePartMode() == BLOCKED_CUE)
        return STATE_BLOCKED;
    return ownState;
}

// Stops at the first redundant move. Blocked moves count as well, since their state is not skipped
// and the linked ones are tested with includeBlocked set.
bool CueListC::HasRedundantMoves(double cueNumber, double part)
{
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return false;
    // Part 0 or below names no single part, so a cue with parts enabled has no answer for it and
    // gives false.
    if (part <= 0.0 && cue->ArePartsEnabled())
        return false;
    TargetC* previous = PrevCue(cueNumber);
    ChannelLevelListC& levels = cue->GetLevels();
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        const int state = entry->GetState();
        // Follows-previous and asserted entries carry no move to compare, and an entry with a mark
        // of 0 or more is left out whatever its value.
        if (state == TargetC::STATE_FOLLOWS_PREVIOUS || state == TargetC::STATE_ASSERTED || entry->GetMark() >= 0.0)
            continue;
        if (!cue->EntryInPart(part, entry))
            continue;
        LevelDataC before;
        if (TrackedValueAt(previous, *entry, before) && before.Matches(entry->GetLevelData()) &&
            OthersRedundant(cue, *entry, true))
            return true;
    }
    return false;
}

// Applies the same rule for part 0 or below as HasRedundantMoves, then looks for one asserted
// entry in the part.
bool CueListC::PartHasAsserts(double cueNumber, double part)
{
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return false;
    if (part <= 0.0 && cue->ArePartsEnabled())
        return false;
    ChannelLevelListC& levels = cue->GetLevels();
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        if (entry->GetState() == TargetC::STATE_ASSERTED && cue->EntryInPart(part, entry))
            return true;
    }
    return false;
}

// Gives the first cue after x at which a value tracked from x could stop: a blocked cue or a move
// of the parameter. Example: with x 3, the next move in cue 5 and a blocked cue 6, the result is
// 5. NONE means that it tracks to the end.
double CueListC::FirstStopAfter(double x, const ParamLevelC& templateEntry)
{
    if (m_renumberScopes == 0) {
        // The move index holds every cue's own moves (follows-previous
        // entries included) and the blocked cues are gathered: the earlier
        // of the next move and the next blocked cue, without a walk.
        BlockedCueScope blocked(*this);
        double stop = NONE;
        auto next = std::upper_bound(m_blockedCues.begin(), m_blockedCues.end(), x);
        if (next != m_blockedCues.end())
            stop = *next;
        double moved = BASE_CUE;
        // Cue numbers are above 0, the base target's number is -1.0: from
        // below the first cue, the first cue's move is the next one.
        IndexAfter(m_moveIndex->FindEntry(templateEntry.GetChannel(), templateEntry.GetParamNumber(), false),
                   std::max(x, 0.0), &moved);
        // NONE and BASE_CUE are markers, not positions, so each is tested before the numbers are
        // compared.
        if (moved != BASE_CUE && (stop == NONE || moved < stop))
            stop = moved;
        return stop;
    }
    // While a renumbering runs, the renumbered cues have no keys.
    for (auto it = Objects().upper_bound(x); it != Objects().end(); ++it) {
        TargetC* cue = static_cast<TargetC*>(it->second);
        if (cue->GetBasePartMode() == BLOCKED_CUE ||
            cue->FindLevelEntry(templateEntry.GetChannel(), templateEntry.GetParamNumber(), true) != nullptr)
            return it->first;
    }
    return NONE;
}

// The part must exist for the number given, as it is used without a test. Callers pass NONE for
// values the cue does not move itself, so GetPart has to answer that too.
void CueListC::ApplyPartTiming(TargetC* cue, ParamLevelC* entry, double part, int movement)
{
    TargetPartC* timingPart = cue->GetPart(part);
    if (entry->GetKind() == LEVEL_KIND_FADING)
        entry->SetRate(timingPart->GetRate());
    ApplyCategoryTiming(entry, &timingPart->GetTiming(), movement, ParameterTypes(), false);
}

// For a single channel. A caller with many channels finds the previous cue once and calls
// ComputeChannelAfter directly.
int CueListC::ComputeChannelAtCue(TargetC* cue, ChannelLevelC& out, bool resolve, bool complete, bool withTiming,
                                  double part)
{
    TargetC* previous = cue != nullptr && cue->GetNumber() != BASE_CUE ? PrevCue(cue->GetNumber()) : nullptr;
    return ComputeChannelAfter(cue, previous, out, resolve, complete, withTiming, part);
}

// Rebuilds one channel's record in three steps: value and state of each indexed parameter with the
// effect in force, then the mark, then the linked parameters' states. Returns 1 when the channel
// index has no record of the channel, else 0. A null cue, the base or a channel out of range also
// gives 0, with out emptied. The previous target must be the one directly before the cue.
int CueListC::ComputeChannelAfter(TargetC* cue, TargetC* previous, ChannelLevelC& out, bool resolve, bool complete,
                                  bool withTiming, double part)
{
    RemoveEntries(out);
    const int channel = out.GetChannel();
    if (channel > NumberOfChannels() || cue == nullptr || cue->GetNumber() == BASE_CUE)
        return 0;
    const double n = cue->GetNumber();
    const ChannelLevelC* record = m_channelIndex->FindChannel(channel);
    if (record == nullptr)
        return 1;
    const bool blockedCue = cue->GetBasePartMode() == BLOCKED_CUE;

    for (const ParamLevelC* m = record->FirstEntry(); m != nullptr; m = m->Next()) {
        const int parameter = m->GetParamNumber();
        if (!complete && !cue->EntryInPart(part, m))
            continue;
        const ParamLevelC* own = cue->GetLevels().FindEntry(channel, parameter, false);
        const int w = own != nullptr ? own->GetState() : STATE_TRACKED;
        double timingPart = NONE;
        ParamLevelC* output = nullptr;
        int state = STATE_TRACKED;

        // Without resolve, a parameter that the cue does not hold gets no output here, so the
        // result shows the cue's own entries alone.
        const bool comesFromElsewhere = w == STATE_ASSERTED || w == STATE_FOLLOWS_PREVIOUS ||
                                        (resolve && (own == nullptr || w == STATE_TRACKED));
        if (comesFromElsewhere) {
            const ParamLevelC* source = FindTrackedSource(cue, *m, true, nullptr);
            if (source != nullptr) {
                if (source->GetState() == STATE_FOLLOWS_PREVIOUS) {
                    // The lookup above has already refreshed the followed value in the list,
                    // though nothing is output. RefreshFollowsPreviousAt depends on the same
                    // effect.
                    if (!complete)
                        continue; // neither output nor effect for this parameter
                    if (resolve) {
                        output = out.FindEntry(parameter, true);
                        state = STATE_FOLLOWS_PREVIOUS;
                    }
                } else {
                    output = out.FindEntry(parameter, true);
                    state = w;
                }
                if (output != nullptr) {
                    // The own entry goes in first and the source's level data over it; in the
                    // other order the own stored value would replace the value in force.
                    if (own != nullptr)
                        output->CopyValue(*own, nullptr);
                    output->SetLevelData(source->GetLevelData());
                    PlayReferredLevel(*m, *output);
                    if (state == STATE_FOLLOWS_PREVIOUS && w == STATE_FOLLOWS_PREVIOUS)
                        if (DisplayLevelC* display = output->GetDisplay())
                            display->SetValueC(STATE_FOLLOWS_PREVIOUS);
                }
            }
        } else if (own != nullptr) {
            // The cue moves the parameter.
            output = out.FindEntry(parameter, true);
            if (output != nullptr) {
                output->CopyValue(*own, nullptr);
                PlayReferredLevel(*m, *output);
                timingPart = own->GetPart();
                LevelDataC before;
                const bool found = TrackedValueAt(previous, *m, before);
                // The reference has been played by now, so the level heard on stage is compared,
                // not the stored one. Example: 80 before and 30 played moves down; 50 before and
                // 50 played is redundant, or blocked if the entry is blocked.
                if (parameter == INTENSITY && before.GetLevel() > output->GetStoredLevel())
                    state = STATE_MOVES_DOWN;
                else if (own->GetLevelFlag() && found && before.Matches(output->GetLevelData()))
                    state = w == STATE_BLOCKED ? STATE_BLOCKED : STATE_REDUNDANT;
                else
                    state = STATE_MOVES;
            }
        }

        if (output != nullptr) {
            // Timing is applied before the blocked cue changes the state, so it still sees tracked
            // or asserted as the movement.
            if (withTiming)
                ApplyPartTiming(cue, output, timingPart, state);
            if (blockedCue && (state == STATE_TRACKED || state == STATE_ASSERTED))
                state = STATE_BLOCKED;
            output->SetState(state);
        }

        if (complete) {
            // The effect in force, unless a later move of the level ended it.
            double assigned = BASE_CUE;
            const ParamLevelC* assignment =
                IndexAtOrBefore(m_effectIndex->FindEntry(channel, parameter, false), n, &assigned);
            if (assignment == nullptr)
                continue;
            const double effect = assignment->GetEffect();
            // An effect of 0 ends an effect. It is output in the cue that assigns it and ignored
            // in later cues.
            if (effect == 0.0 && assigned != n)
                continue;
            // An effect can run on a parameter without a level in force, so it gets an entry of
            // its own.
            if (output == nullptr) {
                output = out.FindEntry(parameter, true);
                if (output == nullptr)
                    continue;
                output->SetState(STATE_TRACKED);
            }
            if (assigned == n && output->GetState() == STATE_TRACKED && effect != 0.0)
                output->SetState(STATE_MOVES);
            double moved = BASE_CUE;
            FindTrackedSource(cue, *m, false, &moved);
            // Example: the effect is assigned in cue 3 and the level moves in cue 5, so at cue 7
            // moved is 5 and the effect is not set. With the move in cue 2 it is. As moved may be
            // the number of a blocked cue, a block after the assignment ends the effect too.
            if (moved == BASE_CUE || moved <= assigned)
                output->SetEffect(effect);
        }
    }

    if (complete && !AutoMark()) {
        const ParamLevelC* intensity = out.FindEntry(INTENSITY);
        // A mark matters for a dark channel, so a channel with intensity above 0 skips this step.
        if (intensity == nullptr || intensity->GetStoredLevel() == 0.0)
            MarkDisplay(cue, out, false, withTiming, part);
        ParamLevelC* shown = out.FindEntry(INTENSITY, false);
        if (shown != nullptr && cue->HasMarkedEntries(channel, NONE))
            shown->SetMark(1.0);
    }

    if (!blockedCue) {
        for (ParamLevelC* entry = out.FirstEntry(); entry != nullptr; entry = entry->Next()) {
            const int state = entry->GetState();
            // A parameter equal to its value before still shows as a move if a linked one really
            // moves. In a blocked cue the states stay as they are.
            if ((state == STATE_BLOCKED || state == STATE_REDUNDANT) && !OthersRedundant(cue, *entry, true))
                entry->SetState(STATE_MOVES);
        }
    }
    return 0;
}

int CueListC::ComputeLevelsAt(double cueNumber, ChannelLevelListC& out, bool resolve, bool complete, bool withTiming,
                              double part)
{
    return ComputeLevelsLacking(cueNumber, out, resolve, complete, withTiming, part, nullptr);
}

// Fills out with a record for each indexed channel that given does not hold completely; a null
// given leaves out no channel. Returns 1, with out empty, when the cue does not exist, and 0 for
// the base.
int CueListC::ComputeLevelsLacking(double cueNumber, ChannelLevelListC& out, bool resolve, bool complete,
                                   bool withTiming, double part, const ChannelLevelListC* given)
{
    out.Clear();
    if (cueNumber == BASE_CUE)
        return 0;
    TargetC* cue = FindOrCreate(cueNumber, false);
    if (cue == nullptr)
        return 1;
    // Must live through the loop: while it does, TrackedSource reads the gathered blocked cues
    // instead of walking the cues for each parameter.
    BlockedCueScope blocked(*this);
    // The cue before is the same for every channel: found once, not per
    // channel in a list of thousands of cues.
    TargetC* previous = PrevCue(cueNumber);
    for (const ChannelLevelC* record = m_channelIndex->FirstRecord(); record != nullptr; record = record->Next()) {
        if (given != nullptr && HoldsEveryParameter(*given, *record))
            continue;
        if (ChannelLevelC* output = out.FindChannel(record->GetChannel(), true))
            ComputeChannelAfter(cue, previous, *output, resolve, complete, withTiming, part);
    }
    return 0;
}

// Run for its effect on the list: the lookups bring followed values up to date and their results
// are dropped.
void CueListC::RefreshFollowsPreviousAt(double cueNumber)
{
    if (cueNumber == BASE_CUE)
        return;
    TargetC* cue = FindOrCreate(cueNumber, false);
    if (cue == nullptr)
        return;
    // As ComputeChannelAtCue resolving without completing: only a value
    // that comes from elsewhere is looked up resolving; the cue's own moves
    // compare with the previous cue without resolving.
    const ChannelLevelListC& own = cue->GetLevels();
    const int channels = NumberOfChannels();
    for (const ChannelLevelC* record = m_channelIndex->FirstRecord(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        if (channel > channels)
            continue;
        const ChannelLevelC* ownRecord = own.FindChannel(channel);
        for (const ParamLevelC* m = record->FirstEntry(); m != nullptr; m = m->Next()) {
            const ParamLevelC* entry = ownRecord != nullptr ? ownRecord->FindEntry(m->GetParamNumber()) : nullptr;
            const int w = entry != nullptr ? entry->GetState() : STATE_TRACKED;
            // The same choice as comesFromElsewhere in ComputeChannelAfter with resolve set; the
            // two have to change together, or this refreshes other entries than a computed look
            // does.
            if (entry == nullptr || w == STATE_ASSERTED || w == STATE_FOLLOWS_PREVIOUS || w == STATE_TRACKED)
                FindTrackedSource(cue, *m, true, nullptr);
        }
    }
}

// Adds or rebuilds one channel in out and leaves its other channels alone. Null means the base, a
// channel without an index record or a cue that does not exist. The look has resolved values but
// no effects, marks or timing.
ChannelLevelC* CueListC::ComputeChannelLookAt(double cueNumber, int channel, ChannelLevelListC& out)
{
    if (cueNumber == BASE_CUE || m_channelIndex->FindChannel(channel) == nullptr)
        return nullptr;
    TargetC* cue = FindOrCreate(cueNumber, false);
    ChannelLevelC* output = cue != nullptr ? out.FindChannel(channel, true) : nullptr;
    if (output == nullptr)
        return nullptr;
    BlockedCueScope blocked(*this);
    ComputeChannelAtCue(cue, *output, true, false, false, NONE);
    return output;
}

// ---- kept values before a recorded cue ------------------------------------------------------------

void CueListC::AttachKept(CueBeforeValuesC* kept, TargetC* previous)
{
    // Releases the object attached before, so that it no longer points to this list. The new one
    // must not be null and stays owned by the caller; a missing previous cue is kept as BASE_CUE.
    DetachKept();
    const double address = previous != nullptr ? AddressOf(previous) : BASE_CUE;
    kept->Begin(this, previous);
    m_kept = kept;
    m_keptBefore = address;
}

void CueListC::DetachKept()
{
    // Clears the link on both sides, so neither the list nor the kept values reach the other
    // afterwards. With nothing attached it just restores the empty state.
    if (m_kept != nullptr)
        m_kept->m_list = nullptr;
    m_kept = nullptr;
    m_keptBefore = NO_KEPT_VALUES;
}
