// Cue lists: recording levels into cues and removing moves, so that later
// cues keep or lose their values as the tracking rules say. Preserve
// following is the cue-only behaviour: a change recorded in a cue does not
// track on into the following cue. At source records the change into the
// cue the value comes from. Every operation keeps the move index holding
// exactly the own moves of each cue, and needs the context lock held by the
// caller.

#include <optional>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueBeforeValuesC.h"
#include "ShowDataObjects/Cues/CueListC.h"

int CueListC::RecordLevel(double cueNumber, const ParamLevelC& templateEntry, const LevelDataC& valueIn,
                          bool preserveFollowing, bool atSource, bool systemBlocks, double until, double part)
{
    return RecordLevelIn(cueNumber, templateEntry, valueIn, preserveFollowing, atSource, systemBlocks, until, part,
                         false);
}

CueListC::RecordPlaceC CueListC::PlaceOf(double cueNumber, double until, double part)
{
    RecordPlaceC place{CueAt(cueNumber), nullptr, NONE};
    if (place.cue == nullptr)
        return place;
    place.previous = PrevCue(cueNumber);
    place.next = NextCueNumber(until == NONE || part != NONE ? cueNumber : until);
    return place;
}

int CueListC::RecordLevelIn(double cueNumber, const ParamLevelC& templateEntry, const LevelDataC& valueIn,
                            bool preserveFollowing, bool atSource, bool systemBlocks, double until, double part,
                            bool refresh)
{
    return RecordLevelAt(PlaceOf(cueNumber, until, part), cueNumber, templateEntry, valueIn, preserveFollowing,
                         atSource, systemBlocks, until, part, refresh);
}

int CueListC::RecordLevelAt(const RecordPlaceC& place, double cueNumber, const ParamLevelC& templateEntry,
                            const LevelDataC& valueIn, bool preserveFollowing, bool atSource, bool systemBlocks,
                            double until, double part, bool refresh)
{
    TargetC* cue = place.cue;
    if (cue == nullptr)
        return 0;
    NoteChangeAt(cueNumber);
    // Both may live in a list this call changes: the value is copied at
    // once (looking up the value before the cue may write follows-previous
    // entries), the template before the first change (reading the list
    // changes neither its channel nor its parameter).
    LevelDataC value;
    value.CopyFrom(&valueIn);
    const int channel = templateEntry.GetChannel();
    const int parameter = templateEntry.GetParamNumber();
    std::optional<LevelTemplateC> copied;
    auto stableKey = [&]() -> const LevelTemplateC& {
        if (!copied)
            copied.emplace(templateEntry);
        return *copied;
    };

    if (until == NONE || part != NONE)
        until = cueNumber;
    const double next = place.next;
    m_channelIndex->FindEntry(channel, parameter, true);

    ParamLevelC* move = cue->FindLevelEntry(channel, parameter, false);
    if (move != nullptr && move->GetState() == STATE_BLOCKED)
        systemBlocks = false; // a blocked entry keeps whatever is recorded into it

    // The value before the cue goes straight into the kept values when a
    // record keeps them.
    std::optional<LevelDataC> local;
    CueBeforeValuesC::Slot* kept = m_filling != nullptr && m_filling->m_previous == place.previous
                                       ? &m_filling->Keep(channel, parameter)
                                       : nullptr;
    LevelDataC& before = kept != nullptr ? kept->value : local.emplace();
    const bool found = TrackedValueAt(place.previous, templateEntry, before,
                                      refresh && channel <= NumberOfChannels() ? Follows::REFRESH : Follows::SKIP);
    if (kept != nullptr)
        kept->found = found;
    const bool same = found ? value.Matches(&before) : value.IsPlainLevel(ParameterHome(cue, channel, parameter));

    // Recording what tracks in anyway leaves the channel tracking.
    if (systemBlocks && same && found && OthersRedundant(cue, templateEntry, false)) {
        if (move != nullptr) {
            const LevelTemplateC& key = stableKey();
            RemoveMove(cueNumber, key, preserveFollowing, atSource, until);
            for (int type : LinkedTypes(channel, parameter)) {
                if (type != parameter)
                    RemoveMove(cueNumber, LevelTemplateC(channel, type), preserveFollowing, atSource, until);
            }
        }
        return 0;
    }

    if (move != nullptr && move->GetLevelData()->Matches(&value)) {
        if (part == NONE)
            move->GetLevelData()->SetValue(value.GetLevel());
        else
            move->SetPart(part);
        return 0;
    }

    const LevelTemplateC& key = stableKey();
    if (!same || move != nullptr) {
        if (preserveFollowing) {
            MakeChannelMovesAt(next, key, false, NONE, false);
        } else {
            const double stop = FirstStopAfter(until, key);
            TargetC* stopCue = CueAt(stop);
            if (stopCue != nullptr && stopCue->GetBasePartMode() == BLOCKED_CUE)
                MakeChannelMovesAt(stop, key, false, NONE, false);
        }
    }

    if (atSource) {
        double source = BASE_CUE;
        const ParamLevelC* from = FindTrackedSource(cue, key, true, &source);
        double into = source;
        if (from == nullptr || FindOrCreate(source, false) == nullptr) {
            // Nothing (or only the base target) supplies the value: the
            // nearest blocked cue at or before the cue, else the first cue.
            into = FirstCueNumber();
            for (auto it = Objects().upper_bound(cue->GetNumber()); it != Objects().begin();) {
                --it;
                if (static_cast<TargetC*>(it->second)->GetBasePartMode() == BLOCKED_CUE) {
                    into = it->first;
                    break;
                }
            }
        }
        RecordLevel(into, key, value, false, false, false, NONE, NONE);
        return 0;
    }

    ParamLevelC* entry = cue->GetLevels().FindEntry(channel, parameter, true);
    if (entry == nullptr)
        return 0; // a channel no level list can hold
    entry->SetLevelData(&value);
    entry->SetState(STATE_RECORDED);
    if (part != NONE)
        entry->SetPart(part);
    Index(*m_moveIndex, cue->GetNumber(), entry);
    CleanEffectStops(cue, key);
    // The parameters linked to it become explicit in the same cue.
    MakeChannelMovesAt(cueNumber, key, false, part, false);
    return 0;
}

int CueListC::RecordMerge(double cueNumber, const ChannelLevelListC& levels, bool preserveFollowing, bool atSource,
                          double until)
{
    return RecordMergeIn(cueNumber, levels, preserveFollowing, atSource, until, false);
}

int CueListC::RecordMergeIn(double cueNumber, const ChannelLevelListC& levels, bool preserveFollowing,
                            bool atSource, double until, bool refresh)
{
    const RecordPlaceC place = PlaceOf(cueNumber, until, NONE);
    for (const ChannelLevelC* record = levels.FirstRecord(); record != nullptr; record = record->Next()) {
        const ParamLevelC* intensity = record->FindEntry(INTENSITY);
        const bool up = intensity != nullptr && intensity->GetCurrentLevel() > 0.0;
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            const LevelDataC* value = entry->GetLevelData();
            // A level marked here only goes in while the channel is up.
            if (value == nullptr ||
                (entry->GetParamNumber() != INTENSITY && entry->GetState() == STATE_MARKED && !up)) {
                if (refresh && entry->GetChannel() <= NumberOfChannels())
                    TrackedSource(PrevCue(cueNumber), *entry, Follows::REFRESH, nullptr);
                continue;
            }
            RecordLevelAt(place, cueNumber, *entry, *value, preserveFollowing, atSource, true, until, NONE, refresh);
        }
    }
    return 0;
}

int CueListC::RecordReplace(double cueNumber, ChannelLevelListC& levels, bool preserveFollowing, bool atSource)
{
    TargetC* cue = FindTarget(cueNumber, true, NONE);
    if (cue == nullptr)
        return 0;

    // The look before the cue; only its parameters the new look lacks are
    // read. Recording at the source changes cues before this one, so the
    // whole look is computed first; otherwise only the channels the new look
    // does not cover, and recording each level refreshes the follows-previous
    // entries before the cue as the whole look would have (nothing before
    // the cue changes meanwhile).
    ChannelLevelListC before(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    ComputeLevelsLacking(PrevCueNumber(cueNumber), before, true, false, false, NONE, atSource ? nullptr : &levels);

    // What the cue records and the new look lacks goes.
    for (const LevelKey& own : KeysOf(cue->GetLevels())) {
        if (!levels.HasEntry(own.channel, own.parameter))
            RemoveMove(cueNumber, LevelTemplateC(own.channel, own.parameter), preserveFollowing, false, NONE);
    }

    // What was on before and the new look lacks goes home.
    for (const ChannelLevelC* record = before.FirstRecord(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            const int parameter = entry->GetParamNumber();
            if (levels.HasEntry(channel, parameter))
                continue;
            const double home = ParameterHome(cue, channel, parameter);
            bool goesHome = parameter == INTENSITY;
            if (!goesHome) {
                const ParamLevelC* intensity = cue->FindLevelEntry(channel, INTENSITY, true);
                goesHome = intensity != nullptr && intensity->GetCurrentLevel() > 0.0 &&
                           !entry->GetLevelData()->IsPlainLevel(home);
            }
            if (!goesHome)
                continue;
            if (ParamLevelC* added = levels.FindEntry(channel, parameter, true)) {
                if (LevelDataC* level = added->GetLevelData())
                    level->SetLevel(home, 0);
            }
        }
    }
    return RecordMergeIn(cueNumber, levels, preserveFollowing, atSource, NONE, !atSource);
}

int CueListC::RecordCue(double cueNumber, ChannelLevelListC& levels, bool replace, bool preserveFollowing,
                        bool atSource, double part)
{
    return RecordCue(cueNumber, levels, replace, preserveFollowing, atSource, part, nullptr);
}

int CueListC::RecordCue(double cueNumber, ChannelLevelListC& levels, bool replace, bool preserveFollowing,
                        bool atSource, double part, CueBeforeValuesC* kept)
{
    if (kept != nullptr)
        kept->Clear();
    if (!(cueNumber > 0.0) || cueNumber > GetHighestNumberLimit())
        return 1;
    m_channelIndex->AddChannelsOf(levels, true);
    TargetC* cue = FindTarget(cueNumber, true, part);
    if (cue == nullptr)
        return 1;
    if (kept != nullptr && !atSource) {
        // Attached before the record: a change it makes at or before the
        // previous cue lets go of the values kept so far.
        AttachKept(kept, PrevCue(cueNumber));
        m_filling = kept;
    }
    if (replace)
        RecordReplace(cueNumber, levels, preserveFollowing, atSource);
    else
        RecordMerge(cueNumber, levels, preserveFollowing, atSource, NONE);
    m_filling = nullptr;
    if (part != NONE) {
        ChannelLevelListC& own = cue->GetLevels();
        for (ParamLevelC* entry = own.FirstEntry(); entry != nullptr; entry = own.NextEntry(entry)) {
            if (entry->GetPart() <= 0.0 || (!replace && levels.HasEntry(entry->GetChannel(), entry->GetParamNumber())))
                entry->SetPart(part);
        }
    }
    return 0;
}

int CueListC::RemoveMove(double cueNumber, const ParamLevelC& templateEntry, bool preserveFollowing, bool atSource,
                         double until)
{
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return 0;
    const LevelTemplateC key(templateEntry);
    const int channel = key.GetChannel();
    const int parameter = key.GetParamNumber();
    const double last = until == NONE ? cueNumber : until;

    const ParamLevelC* removed = cue->GetLevels().FindEntry(channel, parameter, false);
    if (atSource) {
        double source = BASE_CUE;
        removed = FindTrackedSource(cue, key, true, &source);
        if (removed == nullptr)
            return 0;
        TargetC* holder = FindOrCreate(source, false);
        cue = holder != nullptr ? holder : FindTarget(cueNumber, false, NONE);
        if (cue == nullptr)
            return 0;
    } else {
        // Without an entry here, the first cue up to the last one that has
        // one.
        while (removed == nullptr) {
            if (AddressOf(cue) >= last)
                return 0;
            cue = NextCue(AddressOf(cue));
            if (cue == nullptr)
                return 0;
            removed = cue->GetLevels().FindEntry(channel, parameter, false);
        }
    }

    // The value that would track into the cue.
    const ParamLevelC* before = FindTrackedSource(PrevCue(cue->GetNumber()), key, true, nullptr);
    const bool noSource = before == nullptr;
    const bool beforeFollows = before != nullptr && before->GetState() == STATE_FOLLOWS_PREVIOUS;
    bool same = removed != nullptr && before != nullptr && before->GetLevelData()->Matches(removed->GetLevelData()) &&
                !beforeFollows && removed->GetState() != STATE_FOLLOWS_PREVIOUS;
    if (same) {
        // Over a range, the moves after the cue go too: what reached the
        // cue after the range must be the value that tracks in as well.
        auto end = Objects().upper_bound(last);
        TargetC* lastCue = end == Objects().begin() ? nullptr : static_cast<TargetC*>(std::prev(end)->second);
        if (lastCue != nullptr && !IsBase(cue) && lastCue->GetNumber() > cue->GetNumber()) {
            const ParamLevelC* reaching = FindTrackedSource(lastCue, key, true, nullptr);
            same = reaching != nullptr && reaching->GetState() != STATE_FOLLOWS_PREVIOUS &&
                   before->GetLevelData()->Matches(reaching->GetLevelData());
        }
    }

    const double next = NextCueNumber(last);
    double stop = NONE;
    if (!same) {
        if (preserveFollowing) {
            MakeChannelMovesAt(next, key, noSource, NONE, false);
        } else {
            stop = FirstStopAfter(last, key);
            TargetC* stopCue = CueAt(stop);
            if (stopCue != nullptr && stopCue->GetBasePartMode() == BLOCKED_CUE)
                MakeChannelMovesAt(stop, key, noSource, NONE, false);
        }
    }

    // The moves from the cue up to the last one go.
    std::vector<TargetC*> cleared;
    if (IsBase(cue)) {
        cleared = RangeOf(BASE_CUE, last == BASE_CUE ? NONE : last);
    } else {
        for (auto it = Objects().lower_bound(cue->GetNumber()); it != Objects().end() && it->first <= last; ++it)
            cleared.push_back(static_cast<TargetC*>(it->second));
    }
    for (TargetC* target : cleared)
        RemoveOwnEntry(target, key);

    // With nothing left to track in, asserts of the value that follow have
    // nothing to assert.
    if (!preserveFollowing) {
        double source = BASE_CUE;
        FindTrackedSource(cue, key, false, &source);
        if (source == BASE_CUE) {
            for (TargetC* walked = next != NONE ? CueAt(next) : nullptr;
                 walked != nullptr && walked->GetNumber() != stop; walked = NextCue(walked->GetNumber()))
            {
                const ParamLevelC* entry = walked->GetLevels().FindEntry(channel, parameter, false);
                if (entry == nullptr)
                    continue;
                if (entry->GetState() != STATE_ASSERTED)
                    break;
                walked->GetLevels().RemoveEntryLike(key);
            }
        }
    }

    // A following follows-previous entry would now follow something else.
    if (beforeFollows) {
        double after = BASE_CUE;
        const ParamLevelC* later = NextMoveAfter(cueNumber, key, &after);
        if (later != nullptr && later->GetState() == STATE_FOLLOWS_PREVIOUS)
            RemoveMove(after == NONE ? BASE_CUE : after, key, false, false, NONE);
    }
    return 0;
}

int CueListC::MakeChannelMovesAt(double cueNumber, const ParamLevelC& templateEntry, bool skipHome, double part,
                                 bool needSource)
{
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return 1;
    const LevelTemplateC key(templateEntry);
    const int channel = key.GetChannel();
    std::vector<int> parameters{key.GetParamNumber()};
    for (int type : LinkedTypes(channel, key.GetParamNumber())) {
        if (type != key.GetParamNumber())
            parameters.push_back(type);
    }
    if (needSource && FindTrackedSource(cue, key, true, nullptr) == nullptr)
        return 0;

    for (int parameter : parameters) {
        if (cue->FindLevelEntry(channel, parameter, true) != nullptr)
            continue;
        const LevelTemplateC one(channel, parameter);
        const ParamLevelC* source = FindTrackedSource(cue, one, true, nullptr);
        const double home = ParameterHome(cue, channel, parameter);
        if (skipHome && (source == nullptr || source->GetLevelData()->IsPlainLevel(home)))
            continue;
        LevelDataC value;
        if (source != nullptr)
            value.CopyFrom(source->GetLevelData());
        else
            value.SetLevel(home, 0);
        ParamLevelC* entry = cue->GetLevels().FindEntry(channel, parameter, true);
        if (entry == nullptr)
            continue;
        entry->SetLevelData(&value);
        entry->SetState(STATE_SYSTEM_MOVE);
        if (part != NONE)
            entry->SetPart(part);
        Index(*m_moveIndex, cue->GetNumber(), entry);
        CleanEffectStops(cue, one);
    }
    return 0;
}

int CueListC::RemoveRedundant(double cueNumber, const ChannelLevelListC* channels, bool includeBlocked)
{
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return 1;
    for (const LevelKey& key : KeysOf(channels != nullptr ? *channels : cue->GetLevels())) {
        const LevelTemplateC entry(key.channel, key.parameter);
        if (IsRedundant(cue, entry, includeBlocked) && OthersRedundant(cue, entry, includeBlocked))
            RemoveOwnEntry(cue, entry);
    }
    return 0;
}
