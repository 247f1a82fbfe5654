// Cue lists: marks. A non-intensity parameter is marked when a later cue
// brings its channel's intensity up while the parameter's move is recorded
// there with a mark: the move is then shown in the earlier dark cue (the
// mark cue), so that the parameter moves while the channel is dark. Every
// operation needs the context lock held by the caller.

#include <algorithm>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

namespace {
constexpr int CUE_REFERENCE = 1; // reference kind of a level that names a cue
} // namespace

double CueListC::IntensityAt(TargetC* cue, int channel)
{
    LevelDataC value;
    TrackedValueAt(cue, LevelTemplateC(channel, INTENSITY), value);
    return value.GetLevel();
}

// The nearest cue strictly before x with any part marked. For marked cues 2 and 6, an x of 6 gives
// 2.
double CueListC::LastMarkCueBefore(double x) const
{
    if (x < 0.0)
        return NONE;
    for (auto it = Objects().lower_bound(x); it != Objects().begin();) {
        --it;
        if (static_cast<TargetC*>(it->second)->IsPartMarked(NONE, false))
            return it->first;
    }
    return NONE;
}

// Tells whether the cue raises the channel's intensity after it was dark back to the stop. A stop
// of 0 or less means the last marked cue before this one. With anyLevel, the cue itself need not
// raise the intensity.
bool CueListC::IntensityUpFromDark(double cueNumber, int channel, double stop, bool anyLevel)
{
    if (stop >= cueNumber)
        return false;
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return false;
    const LevelTemplateC intensity(channel, INTENSITY);
    if (!anyLevel) {
        double source = BASE_CUE;
        const ParamLevelC* up = FindTrackedSource(cue, intensity, false, &source);
        // A positive level is not enough: its source must be this cue, or the channel was already
        // up.
        if (up == nullptr || up->GetStoredLevel() <= 0.0 || source != cueNumber)
            return false;
    }
    if (stop <= 0.0)
        stop = LastMarkCueBefore(cueNumber);
    // Back from the cue before: the channel must stay dark down to the stop.
    // Cues that share a source give the same answer, so the walk goes from
    // source to source.
    TargetC* walked = PrevCue(cueNumber);
    while (walked != nullptr) {
        double source = BASE_CUE;
        const ParamLevelC* level = FindTrackedSource(walked, intensity, false, &source);
        // Suppose the cues are 1 to 6, cue 6 raises the channel, cue 3 set it to 0 and cue 1 to
        // 80. With stop 3, the walk accepts cue 3 and breaks on reaching cue 1, giving true. With
        // stop 1, the level of 80 counts and the answer is false.
        if (level == nullptr || source < stop)
            break; // what came before the stop does not count
        if (level->GetStoredLevel() > 0.0)
            return false;
        // The smaller number guarantees that the walk moves backwards and ends.
        walked = PrevCue(std::min(source, walked->GetNumber()));
    }
    return true;
}

bool CueListC::EntryPartFlagA(TargetC* cue, const ParamLevelC* entry)
{
    // An entry without a part of its own belongs to the base part.
    const double part = entry->GetPart() > 0.0 ? entry->GetPart() : cue->GetBasePart()->GetNumber();
    return cue->GetPart(part)->GetFlagA();
}

// Finds the later cue whose moves may be shown as marks in this one: the next to bring the
// channel's intensity up. Either automatic marking is on, and it must be the very next cue, or
// isExplicit is set and it must hold marked entries. crossed reports another marked cue on the
// way.
TargetC* CueListC::FindMarkSourceCue(TargetC* cue, int channel, bool isExplicit, bool* crossed)
{
    bool crossedMark = false;
    if (crossed != nullptr)
        *crossed = false;
    const bool autoMark = AutoMark();
    if ((!autoMark && !isExplicit) || cue == nullptr)
        return nullptr;
    const double x = cue->GetNumber();

    // The first intensity move after the cue that is not at 0.
    const ParamLevelC* indexEntry = m_moveIndex->FindEntry(channel, INTENSITY, false);
    const OrderedEntryMapC* moves = indexEntry != nullptr ? indexEntry->GetEntryMap() : nullptr;
    if (moves == nullptr)
        return nullptr;
    TargetC* later = nullptr;
    // Keys are negated cue numbers, so stepping backwards goes forward through the list. Moves to
    // 0 keep the channel dark and are skipped, while a negative stored level ends the search
    // without a result.
    for (auto it = moves->Entries().lower_bound(-x); it != moves->Entries().begin();) {
        --it;
        const double level = it->second->GetStoredLevel();
        if (level == 0.0)
            continue;
        if (level < 0.0)
            return nullptr;
        later = CueAt(-it->first);
        break;
    }
    if (later == nullptr)
        return nullptr;
    const ChannelLevelC* record = later->GetLevels().FindChannel(channel);
    // A record with a single entry holds just the intensity found above, so there is no parameter
    // to mark.
    if (record == nullptr || record->EntryCount() <= 1)
        return nullptr;

    if (autoMark) {
        if (NextCue(x) != later)
            return nullptr;
        bool takesMarks = false;
        // One entry in a part without the flag is enough; MarkDisplay tests the entries again one
        // by one.
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr && !takesMarks; entry = entry->Next())
            takesMarks = !EntryPartFlagA(later, entry);
        if (!takesMarks)
            return nullptr;
    } else if (!later->HasMarkedEntries(channel, NONE)) {
        return nullptr;
    }

    // Nothing in between may lead elsewhere.
    std::vector<TargetC*> between{cue};
    for (auto it = Objects().upper_bound(x); it != Objects().end() && it->first < later->GetNumber(); ++it)
        between.push_back(static_cast<TargetC*>(it->second));
    for (TargetC* walked : between) {
        // A link on this cue or on one in between can take playback elsewhere, so the later cue is
        // not sure to follow.
        if (!walked->GetLink().IsUnset())
            return nullptr;
        if (!autoMark && walked != cue && walked->IsPartMarked(NONE, false))
            crossedMark = true;
    }
    // From marked cue 3 with marked cue 5 before the later cue 7, automatic marks do not reach
    // back past 5. Cue 7 then counts only if one of its entries names a mark cue.
    if (crossedMark) {
        bool markedOnward = false;
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr && !markedOnward; entry = entry->Next())
            markedOnward = entry->GetMark() > 0.0;
        if (!markedOnward)
            return nullptr;
    }
    if (crossed != nullptr)
        *crossed = crossedMark;
    return later;
}

// The parts are walked from the highest number down; with none marked, the base part stands in.
double CueListC::LastMarkedPartNumber(TargetC* cue)
{
    const auto& parts = cue->GetParts().Objects();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (static_cast<const TargetPartC*>(it->second)->IsMarked())
            return it->first;
    }
    return cue->GetBasePart()->GetNumber();
}

// Adds to out, the channel's record as displayed for the cue, those values from a later cue that
// are already in place here as marks. Both the level and the timing are taken from the later move,
// and moves that the cue makes itself are left alone.
void CueListC::MarkDisplay(TargetC* cue, ChannelLevelC& out, bool checkPart, bool withTiming, double part)
{
    if (cue == nullptr)
        return;
    if (checkPart && !cue->IsPartMarked(part, true))
        return;
    const int channel = out.GetChannel();

    // Back to the last intensity move: a marked cue on the way makes the
    // marks explicit.
    bool isExplicit = false;
    // Levels of 0 do not end the walk, since the channel stays dark through them. A level above 0
    // ends it before the same cue's mark is looked at.
    for (TargetC* walked = cue; walked != nullptr && walked->GetNumber() > 0.0;
         walked = PrevCue(walked->GetNumber()))
    {
        const ParamLevelC* intensity = walked->FindLevelEntry(channel, INTENSITY, true);
        if (intensity != nullptr && intensity->GetStoredLevel() != 0.0)
            break;
        if (walked->IsPartMarked(NONE, false)) {
            isExplicit = true;
            break;
        }
    }

    bool crossed = false;
    TargetC* later = FindMarkSourceCue(cue, channel, isExplicit, &crossed);
    const ChannelLevelC* record = m_channelIndex->FindChannel(channel);
    if (later == nullptr || record == nullptr)
        return;

    const bool autoMark = AutoMark();
    const double x = cue->GetNumber();
    const bool intoMarkPart = cue->IsPartMarked(part, true);
    const bool cueHasMarkedPart = cue->IsPartMarked(NONE, false);
    bool marked = false;
    for (const ParamLevelC* m = record->FirstEntry(); m != nullptr; m = m->Next()) {
        const int parameter = m->GetParamNumber();
        if (parameter == INTENSITY)
            continue;
        const ParamLevelC* move = later->FindLevelEntry(channel, parameter, false);
        if (move == nullptr)
            continue;
        const double mark = move->GetMark();
        bool markTests = true;
        // Automatic marking disregards the mark stored in the entry; the part's flag decides
        // instead.
        if (autoMark) {
            if (EntryPartFlagA(later, move))
                continue;
            markTests = false;
        } else if (checkPart && mark != x && mark != 0.0) {
            continue;
        }
        if (markTests) {
            // The parameter is in place from its mark cue onward: a mark of 5 shows in cues 5 and
            // 6 but not in cue 4.
            if (mark == NONE || mark > x)
                continue;
            // An automatic mark belongs to the marked cue nearest to the move, which was crossed,
            // so it is not shown this far back.
            if (crossed && !(mark > 0.0))
                continue;
        }
        marked = true;
        ParamLevelC* shown = out.FindEntry(parameter, true);
        // A move of the cue itself takes precedence over the mark, though the channel still counts
        // as marked below.
        if (shown == nullptr || shown->GetState() == STATE_MOVES)
            continue;
        shown->SetLevelData(move->GetLevelData());
        shown->SetTime(move->GetTime());
        shown->SetDelay(move->GetDelay());
        int state = STATE_MARKED;
        const bool display = shown->GetDisplay() != nullptr;
        // The mark is made in this very cue if it names the cue or is automatic with a marked part
        // here; in other cases the parameter is just resting in its marked position.
        if (intoMarkPart && ((display && mark == x) || (cueHasMarkedPart && mark == 0.0)))
            state = STATE_MARKED_INTO_PART;
        if (display)
            shown->GetLevelData()->SetSource(CUE_REFERENCE, TObjectId(later->GetNumber(), GetListNumber(), NONE));
        // The parameter moves with this cue, so timing comes from its last marked part.
        if (withTiming)
            ApplyPartTiming(cue, shown, LastMarkedPartNumber(cue), STATE_MOVES);
        shown->SetState(state);
    }
    if (!marked)
        return;
    if (ParamLevelC* intensity = out.FindEntry(INTENSITY, false)) {
        const int state = intensity->GetState();
        // An intensity that merely tracks becomes plain marked, and one already marked stays so,
        // which makes repeated calls harmless. In other states it gets the separate code for
        // marked intensity.
        intensity->SetState(state == STATE_TRACKED || state == STATE_MARKED ? STATE_MARKED : STATE_MARKED_INTENSITY);
    }
}

// Tells whether a channel that is dark at the cue has a later cue to take marks from. It stops at
// the first one found.
bool CueListC::PartHasPendingMarks(double cueNumber, double part)
{
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return false;
    const bool isExplicit = cue->IsPartMarked(part, true);
    // The same condition that makes FindMarkSourceCue return null, tested once here to spare the
    // walk over the channels.
    if (!isExplicit && !AutoMark())
        return false; // no mark source can be found
    for (const ChannelLevelC* record = m_channelIndex->FirstRecord(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        // A channel with light on cannot move unseen, so it does not count as pending.
        if (IntensityAt(cue, channel) != 0.0)
            continue;
        bool crossed = false;
        if (FindMarkSourceCue(cue, channel, isExplicit, &crossed) != nullptr)
            return true;
    }
    return false;
}
