/*
 * Keeps a target's parts, recorded levels, link, references and effects in step through edits,
 * copies and loads. Part calls go through GetPart, which turns a number without a part into the
 * first part. Recorded entries name their part only by number, so enabling or deleting parts also
 * has to renumber entries. Lists made on first use all pass through MadeList, and copies and loads
 * avoid making them when there is nothing to hold. Changes travel up through NotifyOwner, the
 * target being the change owner of its lists.
 */
#include "ShowDataObjects/Cues/TargetC.h"

#include <memory>
#include <utility>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"

namespace {
// As a part number it means the whole target in the mark, label and entry checks; in GetPart it
// finds no part and so leads to the first one.
constexpr double NO_PART = -1.0;
constexpr double FIRST_PART = 1.0;

// Each list that a target makes on first use, as it is made.
TargetRefListC NewReferences()
{
    return TargetRefListC();
}

ChannelLevelListC NewEffectAssignments()
{
    return ChannelLevelListC(LEVEL_KIND_SINGLE, LEVEL_INDEX_ARRAY);
}

TargetEffectListC NewEffectEntries()
{
    return TargetEffectListC();
}

// The list, made (with the owner as its change owner) when missing.
template <class ListT>
ListT& MadeList(std::unique_ptr<ListT>& list, ListT (*make)(), ChangeNotifierC* owner)
{
    // make() returns by value and builds straight into the new object, so no list is copied or
    // moved here. The owner is set only when the list is made.
    if (list == nullptr) {
        list.reset(new ListT(make()));
        list->SetOwner(owner, false);
    }
    return *list;
}

// What a freshly made list holds after a load: nothing at all.
bool HoldsNothing(const TargetRefListC& list)
{
    // A list without references whose last key is not 0 is kept, because letting go of it would
    // lose that key.
    return list.IsEmpty() && list.GetLastKey() == 0;
}

bool HoldsNothing(const ChannelLevelListC& list)
{
    return list.IsEmpty();
}

bool HoldsNothing(const TargetEffectListC& list)
{
    return list.IsEmpty();
}

// Stores a missing list as an empty one. A load goes into the list, made
// for it when missing (it reports to the owner as a made list does) and let
// go of again when the archive held nothing for it.
template <class ListT>
void SerializeOptional(TambFile& archive, std::unique_ptr<ListT>& list, ListT (*make)(), ChangeNotifierC* owner)
{
    // A list that existed before the load stays made even when the load leaves it empty; only one
    // made below is let go of again.
    if (list != nullptr) {
        list->Serialize(archive);
        return;
    }
    if (archive.IsStoring()) {
        // The archive is read by position, so a missing list still needs its empty object, or the
        // fields after it would be read from the wrong place.
        ListT empty = make();
        empty.Serialize(archive);
        return;
    }
    MadeList(list, make, owner).Serialize(archive);
    if (HoldsNothing(*list))
        list.reset();
}
} // namespace

// The parts and levels always exist from here on, and the other methods use both without a null
// check.
TargetC::TargetC()
    : m_loopCount(-1),
      m_listNumber(-1.0),
      m_allFade(false),
      m_hold(false),
      m_parts(std::make_unique<PartListC>()),
      m_levels(std::make_unique<ChannelLevelListC>(LEVEL_KIND_RECORDED, LEVEL_INDEX_ARRAY)),
      m_partsEnabled(false),
      m_stamp(-1)
{
    m_parts->SetOwner(this, false);
    m_levels->SetOwner(this, false);
}

// Defined here because unique_ptr needs the complete list types, which the header only declares.
// Left to themselves, the members would go in reverse order of declaration, with the effect
// entries first.
TargetC::~TargetC()
{
    m_levels.reset();
    m_references.reset();
    m_effectAssignments.reset();
    m_effectEntries.reset();
    m_parts.reset();
}

// ---- own fields -----------------------------------------------------------------------

void TargetC::SetAllFade(bool on)
{
    if (on == m_allFade)
        return;
    m_allFade = on;
    NotifyOwner();
}

void TargetC::SetHold(bool on)
{
    if (on == m_hold)
        return;
    m_hold = on;
    NotifyOwner();
}

void TargetC::SetLoopCount(int count)
{
    if (count == m_loopCount)
        return;
    m_loopCount = count;
    NotifyOwner();
}

void TargetC::SetLink(const TObjectId& link)
{
    if (link == m_link)
        return;
    m_link = link;
    NotifyOwner();
}

void TargetC::ClearLink()
{
    // With an unset link the loop count stays as well, even when it is not -1; ResetLoopCount is
    // the call for that.
    if (m_link.IsUnset())
        return;
    m_link.Clear();
    m_loopCount = -1;
    NotifyOwner();
}

void TargetC::ResetLoopCount()
{
    if (m_loopCount == -1)
        return;
    m_loopCount = -1;
    NotifyOwner();
}

// ---- lists made on first use ------------------------------------------------------------

TargetRefListC& TargetC::GetReferences()
{
    return MadeList(m_references, NewReferences, this);
}

ChannelLevelListC& TargetC::GetEffectAssignments()
{
    return MadeList(m_effectAssignments, NewEffectAssignments, this);
}

TargetEffectListC& TargetC::GetEffectEntries()
{
    return MadeList(m_effectEntries, NewEffectEntries, this);
}

const TargetRefListC& TargetC::GetReferences() const
{
    // One const list serves every target and has no change owner, so reading a target without
    // references makes nothing in it.
    static const TargetRefListC empty = NewReferences();
    return m_references != nullptr ? *m_references : empty;
}

const ChannelLevelListC& TargetC::GetEffectAssignments() const
{
    static const ChannelLevelListC empty = NewEffectAssignments();
    return m_effectAssignments != nullptr ? *m_effectAssignments : empty;
}

const TargetEffectListC& TargetC::GetEffectEntries() const
{
    static const TargetEffectListC empty = NewEffectEntries();
    return m_effectEntries != nullptr ? *m_effectEntries : empty;
}

ParamLevelC* TargetC::FindEffectAssignment(int channel, int parameter)
{
    return m_effectAssignments != nullptr ? m_effectAssignments->FindEntry(channel, parameter, false) : nullptr;
}

TargetEffectC* TargetC::FindEffectEntry(double effect)
{
    return m_effectEntries != nullptr ? m_effectEntries->FindOrCreate(effect, false) : nullptr;
}

// ---- levels -----------------------------------------------------------------------------

ParamLevelC* TargetC::FindLevelEntry(int channel, int parameter, bool includeState8)
{
    // Null does not prove that the levels lack the entry: it may be there with a state that is
    // refused below.
    ParamLevelC* entry = m_levels->FindEntry(channel, parameter, false);
    if (entry == nullptr)
        return nullptr;
    const int state = entry->GetState();
    if (state == STATE_TRACKED_PLACEHOLDER || state == STATE_ASSERTED)
        return nullptr;
    if (state == STATE_FOLLOWS_PREVIOUS && !includeState8)
        return nullptr;
    return entry;
}

bool TargetC::EntryInPart(double part, const ParamLevelC* entry)
{
    if (part == NO_PART)
        return true;
    if (entry == nullptr)
        return false;
    // Only a recorded entry is asked for its part, so an effect assignment is first swapped for
    // the recorded entry of the same channel and parameter. Without one it belongs to no
    // particular part.
    if (entry->GetKind() != LEVEL_KIND_RECORDED) {
        entry = m_levels->FindEntry(entry->GetChannel(), entry->GetParamNumber(), false);
        if (entry == nullptr)
            return false;
    }
    const double entryPart = entry->GetPart();
    if (entryPart == part)
        return true;
    // With parts 2 and 3, an entry whose part is -1 lies in part 2. GetBasePart makes part 1 when
    // the target has none, so this check can add a part.
    return entryPart <= 0.0 && part == GetBasePart()->GetNumber();
}

bool TargetC::HasMarkedEntries(int channel, double part)
{
    if (channel <= 0) {
        for (ParamLevelC* entry = m_levels->FirstEntry(); entry != nullptr; entry = m_levels->NextEntry(entry)) {
            // Mark 0 counts as a mark; only a negative value means none.
            if (entry->GetMark() >= 0.0 && EntryInPart(part, entry))
                return true;
        }
        return false;
    }
    ChannelLevelC* record = m_levels->FindChannel(channel, false);
    if (record == nullptr)
        return false;
    for (ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
        if (entry->GetMark() >= 0.0 && EntryInPart(part, entry))
            return true;
    }
    return false;
}

// ---- parts ---------------------------------------------------------------------------------

TargetPartC* TargetC::GetPart(double n)
{
    // With parts disabled every number becomes NO_PART, so the look-up fails and the first part
    // answers. With parts 1 and 2.5 enabled, 2.5 gives part 2.5 and 7 gives part 1.
    const double key = m_partsEnabled ? n : NO_PART;
    if (TargetPartC* part = m_parts->FindOrCreate(key, false))
        return part;
    if (TargetPartC* first = m_parts->First())
        return first;
    // Callers use the result without a null check, so an empty list gets its part 1 here instead
    // of answering null.
    return m_parts->FindOrCreate(FIRST_PART, true, nullptr, true);
}

int TargetC::GetPartMode(double n)
{
    return GetPart(n)->GetMode();
}

int TargetC::GetBasePartMode()
{
    return GetBasePart()->GetMode();
}

void TargetC::SetBasePartMode(int mode)
{
    GetBasePart()->SetMode(mode);
}

// Goes to the part that GetPart resolves: a rate for part 4, when there is no part 4, changes the
// first part.
void TargetC::SetPartRate(int rate, double n)
{
    GetPart(n)->SetRate(rate);
}

void TargetC::ResetPartRate(double n)
{
    GetPart(n)->SetRate(TargetPartC::RATE_DEFAULT);
}

double TargetC::GetPartValue(double n)
{
    return GetPart(n)->GetValue();
}

void TargetC::SetPartValue(double x, double n)
{
    GetPart(n)->SetValue(x);
}

PartTimingC& TargetC::GetPartTiming(double n)
{
    return GetPart(n)->GetTiming();
}

bool TargetC::GetPartFlagA(double n)
{
    return GetPart(n)->GetFlagA();
}

int TargetC::GetPartTimingValue(int slot, double n)
{
    const PartTimingC& timing = GetPartTiming(n);
    if (slot == 0)
        return timing.GetSpareInt();
    const TimingSlotC* one = timing.GetSlot(slot);
    return one != nullptr ? one->GetTime() : -1;
}

const char* TargetC::GetPartLabel(double n)
{
    if (m_partsEnabled && n != NO_PART)
        return GetPart(n)->GetLabel();
    return GetLabel();
}

void TargetC::SetPartLabel(const char* text, double n)
{
    if (n > 0.0)
        GetPart(n)->SetLabel(text);
    else
        SetLabel(text);
}

bool TargetC::HasOwnDownTime()
{
    if (m_partsEnabled)
        return false;
    return GetBasePart()->GetTiming().HasOwnDownTime();
}

bool TargetC::IsPartMarked(double n, bool onlyIfLast)
{
    if (n == NO_PART) {
        for (const auto& entry : m_parts->Objects()) {
            if (static_cast<const TargetPartC*>(entry.second)->IsMarked())
                return true;
        }
        return false;
    }
    if (onlyIfLast) {
        // upper_bound starts strictly above n. With parts 1, 2 and 3 and only 2 marked, asking for
        // 2 gives true, while asking for 1 stops at part 2 and gives false.
        for (auto it = m_parts->Objects().upper_bound(n); it != m_parts->Objects().end(); ++it) {
            if (static_cast<const TargetPartC*>(it->second)->IsMarked())
                return false;
        }
    }
    return GetPart(n)->IsMarked();
}

void TargetC::SetPartMark(bool on, double n)
{
    if (n != NO_PART) {
        GetPart(n)->SetMark(on);
        return;
    }
    if (!on) {
        for (const auto& entry : m_parts->Objects())
            static_cast<TargetPartC*>(entry.second)->SetMark(false);
        return;
    }
    // A mark on any part already marks the whole target, so it stays where it is and the base part
    // gets no second one.
    if (IsPartMarked(NO_PART, false))
        return;
    GetBasePart()->SetMark(true);
}

void TargetC::SetPartsEnabled(bool on)
{
    if (on == m_partsEnabled)
        return;
    m_partsEnabled = on;
    // Numbers left in the entries from earlier use of parts are overwritten, so the split starts
    // with everything in the first part. Turning parts off leaves the entries' numbers alone.
    if (on && m_levels->FirstEntry() != nullptr) {
        const double base = GetBasePart()->GetNumber();
        for (ParamLevelC* entry = m_levels->FirstEntry(); entry != nullptr; entry = m_levels->NextEntry(entry))
            entry->SetPart(base);
    }
    NotifyOwner();
}

void TargetC::DeletePart(double n)
{
    // The last part is never deleted when it is n itself: a lone part 3 becomes part 1 and keeps
    // its content. SetPartsEnabled(false) does not touch the entries, so the loop below still has
    // to move them from 3 to 1.
    if (m_parts->Count() == 1) {
        if (m_parts->FindOrCreate(n, false) != nullptr) {
            m_parts->Move(n, FIRST_PART, true);
            SetPartsEnabled(false);
        } else {
            m_parts->DeleteRange(n, -1.0);
        }
    } else {
        m_parts->DeleteRange(n, -1.0);
    }
    // Read only after the deletion, because the base part may have been the one that went:
    // deleting 1 out of 1, 2 and 3 sends its entries to 2.
    const double base = GetBasePart()->GetNumber();
    for (ParamLevelC* entry = m_levels->FirstEntry(); entry != nullptr; entry = m_levels->NextEntry(entry)) {
        if (entry->GetPart() == n)
            entry->SetPart(base);
    }
}

void TargetC::MergedPartTiming(PartTimingC& out)
{
    // Starts from the base part and overwrites what out held. Longest, used and has discrete are
    // taken as last written, for instance by CueTimingSummaryC::ApplyTo; nothing is counted here.
    out.CopyFrom(GetBasePart()->GetTiming());
    for (const auto& entry : m_parts->Objects()) {
        const PartTimingC& timing = static_cast<const TargetPartC*>(entry.second)->GetTiming();
        for (int slot = 1; slot <= PartTimingC::SLOT_COUNT; ++slot) {
            const TimingSlotC* from = timing.GetSlot(slot);
            TimingSlotC* to = out.GetSlot(slot);
            // Measured against the merged time, which grows as the parts go by: from a time of 30,
            // a part with longest 50 makes it 50, and a later 40 changes nothing. The base part
            // takes part in the loop too, so its own longest can widen its time.
            if (from->GetLongest() > to->GetTime()) {
                to->SetTime(from->GetLongest(), false);
                to->SetLongest(from->GetLongest());
            }
            if (from->HasDiscrete())
                to->SetHasDiscrete(true);
            if (from->IsUsed())
                to->SetUsed(true);
        }
        if (timing.GetLongest() > out.GetLongest())
            out.SetLongest(timing.GetLongest());
    }
}

// ---- copy ---------------------------------------------------------------------------------------

void TargetC::CopyFrom(const TargetC& other)
{
    // Without this check a copy onto itself would clear the effect entries below before reading
    // them.
    if (&other == this)
        return;
    m_parts->CopyFrom(*other.m_parts);

    // With other in list 2 and this target in list 5, a link into list 2 becomes one into list 5,
    // while a link into list 3 stays. The list numbers must therefore be set before the copy.
    TObjectId link = other.m_link;
    // A link into the other's own list leads into this target's list.
    if (!link.IsUnset() && link.list == other.m_listNumber)
        link.list = m_listNumber;
    SetLink(link);

    SetHold(other.m_hold);
    SetLoopCount(other.m_loopCount);
    SetAllFade(other.m_allFade);
    SetLabel(other.GetLabel());
    // Empty lists on both sides: nothing to clear and nothing to copy, and
    // neither list reports then.
    const TargetRefListC& references = other.GetReferences();
    if (m_references != nullptr || !references.IsEmpty())
        GetReferences().AssignFrom(references);
    // Set directly, because SetPartsEnabled would also renumber this target's entries, and
    // CopyFrom must leave the levels alone.
    if (other.m_partsEnabled != m_partsEnabled) {
        m_partsEnabled = other.m_partsEnabled;
        NotifyOwner();
    }

    const TargetEffectListC& effects = other.GetEffectEntries();
    if (m_effectEntries != nullptr || !effects.IsEmpty()) {
        TargetEffectListC& mine = GetEffectEntries();
        // Emptied first so that effects which other lacks do not survive the copy.
        mine.Clear();
        for (const auto& entry : effects.Objects()) {
            if (TargetEffectC* made = mine.FindOrCreate(entry.first, true, nullptr, true))
                made->CopyFrom(static_cast<const TargetEffectC*>(entry.second));
        }
    }
}

void TargetC::Assign(const TargetC* other)
{
    if (other == nullptr || other == this)
        return;
    // Brings the parts before the levels, so the part numbers in the copied entries meet the parts
    // they were recorded for.
    CopyFrom(*other);
    m_levels->AssignFrom(*other->m_levels);
    const ChannelLevelListC& assignments = std::as_const(*other).GetEffectAssignments();
    if (m_effectAssignments != nullptr || !assignments.IsEmpty())
        GetEffectAssignments().AssignFrom(assignments);
    else
        NotifyOwner(); // what clearing an empty list reports
}

// ---- archive ------------------------------------------------------------------------------------

// Layout, in order: the show-object fields; two doubles kept for older
// readers (-1.0); loop count, list number, hold, all fade; a bool (the base
// part's auto mark disabled flag), a double (-1.0) and a bool (the base part's
// mark), all three of older archives; parts enabled; the base part's timing;
// the link; the references; the levels; an empty level list for older
// readers; the effect assignments; the parts; the effect entries.
void TargetC::Serialize(TambFile& archive)
{
    // One sequence of calls serves both storing and loading, so a field moved or left out shifts
    // everything after it and existing archives no longer load.
    ArchiveObjectScope scope(archive, 0, "TargetC");
    if (!scope.Began())
        return;
    const bool storing = archive.IsStoring();

    ShowObjectC::Serialize(archive);
    // A store writes -1.0, and a load throws away what it reads; the calls only keep the later
    // fields in place.
    double unused = -1.0;
    archive.SerializeDouble(unused);
    unused = -1.0;
    archive.SerializeDouble(unused);
    archive.SerializeInt(m_loopCount).SerializeDouble(m_listNumber).SerializeBool(m_hold).SerializeBool(m_allFade);

    // A store writes false for both. Only a load can turn them on, and they are then held until
    // the parts have arrived.
    bool oldAutoMarkDisabled = false;
    bool oldBaseMarked = false;
    unused = -1.0;
    archive.SerializeBool(oldAutoMarkDisabled).SerializeDouble(unused).SerializeBool(oldBaseMarked);
    archive.SerializeBool(m_partsEnabled);

    // On a load this timing does not last: m_parts->Serialize empties the part list once its
    // object has begun, so the timing of the stored parts replaces it.
    GetBasePart()->GetTiming().Serialize(archive);
    m_link.Serialize(archive);
    SerializeOptional(archive, m_references, NewReferences, this);
    m_levels->Serialize(archive);
    {
        // Stored empty; on a load its content is read past and goes with the block.
        ChannelLevelListC older(LEVEL_KIND_RECORDED, LEVEL_INDEX_MAP);
        older.Serialize(archive);
    }
    SerializeOptional(archive, m_effectAssignments, NewEffectAssignments, this);
    m_parts->Serialize(archive);

    // Has to follow the parts' load, which would otherwise clear away the part that was flagged or
    // marked. Only true is carried over, so an old false never removes a mark that a loaded part
    // brought itself.
    if (!storing) {
        if (oldAutoMarkDisabled)
            GetBasePart()->SetFlagA(true);
        if (oldBaseMarked)
            GetBasePart()->SetMark(true);
    }

    SerializeOptional(archive, m_effectEntries, NewEffectEntries, this);

    // Needs both the loaded flag and the loaded parts, hence its place at the end. A single part
    // stored as 3 becomes 1; an empty list stays empty until GetPart fills it.
    if (!storing && !m_partsEnabled) {
        // Without parts the single part is always part 1.
        if (TargetPartC* first = m_parts->First(); first != nullptr && first->GetNumber() != FIRST_PART)
            m_parts->Move(first->GetNumber(), FIRST_PART, true);
    }
}
