// Cue lists: construction, lookup and stepping, attributes, whole-list
// operations, the archive and the indexes. Every operation needs the context
// lock held by the caller.

#include "ShowDataObjects/Cues/CueListC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/ICueListRootC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

namespace {

// The index key of the target whose own number is n.
double KeyOf(double n)
{
    // Negated numbers make an index map's ascending order run from the latest cue back to the base
    // target. Cues 5 and 2 and the base target (own number -1.0) get keys -5, -2 and 1, so one
    // lower_bound finds the latest move at or before a cue.
    return -n;
}

// The cue number a key stands for (the base target's key 1.0 gives -1.0).
double NumberOfKey(double key)
{
    return -key;
}

} // namespace

// ---- scopes -----------------------------------------------------------------------------------

CueListC::BlockedCueScope::BlockedCueScope(CueListC& list) : m_list(list)
{
    // The count goes up before the tests, so the early return still matches the destructor's
    // decrement. Only the outermost scope may refresh the list, and only when the part revision
    // has moved since the last walk; nested scopes read what it left.
    if (m_list.m_blockedScopes++ > 0 || m_list.m_blockedAt == m_list.m_partRevision)
        return;
    m_list.m_blockedCues.clear();
    // Objects() is walked in ascending cue number, so m_blockedCues comes out sorted, as the
    // binary search in LastBlockedCueIn requires.
    for (const auto& entry : m_list.Objects()) {
        if (static_cast<TargetC*>(entry.second)->GetBasePartMode() == BLOCKED_CUE)
            m_list.m_blockedCues.push_back(entry.first);
    }
    // Taken after the walk, which may have made a cue its first part.
    m_list.m_blockedAt = m_list.m_partRevision;
}

CueListC::BlockedCueScope::~BlockedCueScope()
{
    --m_list.m_blockedScopes;
}

CueListC::RenumberScope::RenumberScope(CueListC& list) : m_list(list)
{
    ++m_list.m_renumberScopes;
}

CueListC::RenumberScope::~RenumberScope()
{
    // Scopes nest when one renumbering operation calls another. Indexing waits for the outermost
    // to close, when every cue stands at its final number.
    if (--m_list.m_renumberScopes == 0)
        m_list.FinishRenumbering();
}

// ---- construction ------------------------------------------------------------------------------

void CueListC::SortEntries(ShowObjectListC& list)
{
    if (list.Count() == 0)
        return;
    list.Sort(list.FirstNumber(), list.LastNumber() + 1.0); // the end is exclusive
}

// The move and effect indexes carry an entry map per channel parameter, keyed by cue. The channel
// index has no maps: it only tells which channel parameters either of the other two uses.
CueListC::CueListC()
    : TypedShowObjectListC<TargetC>(CHANGE_CODE, true),
      m_root(nullptr),
      m_htp(false),
      m_independent(false),
      m_label{},
      m_references(std::make_unique<CueListReferenceListC>()),
      m_baseTarget(std::make_unique<TargetC>()),
      m_channelIndex(std::make_unique<ChannelLevelListC>(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY)),
      m_moveIndex(std::make_unique<ChannelLevelListC>(LEVEL_KIND_ENTRY_MAP, LEVEL_INDEX_ARRAY)),
      m_effectIndex(std::make_unique<ChannelLevelListC>(LEVEL_KIND_ENTRY_MAP, LEVEL_INDEX_ARRAY)),
      m_referenceLoopLogged(false),
      m_blockedScopes(0),
      m_renumberScopes(0)
{
    SetFirstNumber(FIRST_CUE_NUMBER);
    SetHighestNumber(HIGHEST_CUE_NUMBER);
    SetAutoFill(false);
    SetCopyPrevious(false);
    m_references->SetOwner(this, false);
    // The base target keeps its own number -1.0 and is addressed as -4.0.
    m_baseTarget->SetOwner(this, false);
}

CueListC::~CueListC()
{
    // A CueBeforeValuesC holds a plain pointer to its list and calls DetachKept through it from
    // Clear, so the tie has to be cut before the list is gone.
    DetachKept();
    // The cues are held by the base class, which is destroyed after this class's members. Without
    // this they would go on pointing at m_partRevision when it no longer exists.
    for (const auto& entry : Objects())
        static_cast<TargetC*>(entry.second)->GetParts().SetRevisionCounter(nullptr);
    // The index maps point at level entries owned by the cues and the base target, so the indexes
    // go before the base target does.
    m_moveIndex.reset();
    m_effectIndex.reset();
    m_channelIndex.reset();
    if (m_references)
        m_references->SetOwner(nullptr, false);
    m_references.reset();
    if (m_baseTarget)
        m_baseTarget->SetOwner(nullptr, false);
    m_baseTarget.reset();
}

void CueListC::SetCueListNumber(double number)
{
    NoteChange();
    SetListNumber(number);
    // Cues carry only the whole part of the list number: in list 2.5 each cue and the base target
    // get 2.
    const double whole = std::trunc(number);
    m_baseTarget->SetListNumber(whole);
    for (const auto& entry : Objects())
        static_cast<TargetC*>(entry.second)->SetListNumber(whole);
}

void CueListC::OnCreated(ShowObjectC* element)
{
    OnCueCreated(static_cast<TargetC*>(element));
}

void CueListC::OnCueCreated(TargetC* cue)
{
    if (cue == nullptr)
        return;
    // A new cue changes which cue comes before a later one.
    NoteChange();
    cue->SetListNumber(std::trunc(GetListNumber()));
    // Part changes in the cue now count in m_partRevision, which BlockedCueScope compares to
    // decide whether its list of blocked cues still holds.
    cue->GetParts().SetRevisionCounter(&m_partRevision);
    ForgetBlockedCues();
    if (SystemSettingsC* settings = Settings())
        cue->GetBasePart()->GetTiming().CopyFrom(settings->GetDefaultCueTime());
}

// ---- root services ----------------------------------------------------------------------------

SystemSettingsC* CueListC::Settings() const
{
    return m_root != nullptr ? m_root->GetSystemSettings() : nullptr;
}

const IntMapC* CueListC::ParameterTypes() const
{
    return m_root != nullptr ? m_root->GetParameterTypeTable() : nullptr;
}

int CueListC::NumberOfChannels() const
{
    const SystemSettingsC* settings = Settings();
    return settings != nullptr ? settings->GetNumberOfChannels() : SystemSettingsC::DEFAULT_CHANNELS;
}

bool CueListC::AutoMark() const
{
    const SystemSettingsC* settings = Settings();
    return settings != nullptr && settings->GetAutoMark();
}

double CueListC::ParameterHome(TargetC* cue, int channel, int parameter) const
{
    if (m_root == nullptr)
        return 0.0;
    const ChannelLevelC* record = cue != nullptr ? cue->GetLevels().FindChannel(channel) : nullptr;
    return m_root->GetParameterHome(record, channel, parameter);
}

std::set<int> CueListC::LinkedTypes(int channel, int parameter) const
{
    std::set<int> types;
    if (m_root != nullptr)
        m_root->FindSystem(channel, parameter, types, true);
    return types;
}

// ---- lookup and stepping ------------------------------------------------------------------------

TargetC* CueListC::CueAt(double cue)
{
    // The base target is not in Objects(), so its address has to be caught before the look-up.
    // AddressOf is the way back: it gives BASE_CUE rather than the base target's own -1.0.
    if (cue == BASE_CUE)
        return m_baseTarget.get();
    return FindOrCreate(cue, false);
}

double CueListC::AddressOf(const TargetC* cue) const
{
    return IsBase(cue) ? BASE_CUE : cue->GetNumber();
}

TargetC* CueListC::FindTarget(double cue, bool create, double part)
{
    if (cue == BASE_CUE)
        return m_baseTarget.get();
    bool created = false;
    TargetC* target = FindOrCreate(cue, create, &created);
    if (part == NONE || !create || target == nullptr)
        return target;

    // Asking for a part with create set turns parts on even in a cue that already existed without
    // them.
    target->SetPartsEnabled(true);
    if (created) {
        // The new cue's single part carries the requested number.
        TargetPartC* single = target->GetBasePart();
        // Renumbering the single part leaves the new cue with one part. Creating the requested
        // part beside it would give the cue two.
        if (single->GetNumber() != part)
            target->GetParts().Move(single->GetNumber(), part, true);
    }
    bool partCreated = false;
    // For a new cue this finds the part just renumbered and partCreated stays false. It becomes
    // true only when an existing cue lacked the part, and then the new part needs the default cue
    // time here.
    target->GetParts().FindOrCreate(part, true, &partCreated, true);
    if (partCreated) {
        if (SystemSettingsC* settings = Settings()) {
            if (TargetPartC* made = target->GetParts().FindOrCreate(part, false))
                made->GetTiming().CopyFrom(settings->GetDefaultCueTime());
        }
    }
    return target;
}

TargetC* CueListC::NextCue(double x) const
{
    // x need not be a cue. With cues 1, 2 and 5, both 2 and 3 lead to 5, and BASE_CUE, being
    // negative, leads to cue 1.
    auto it = Objects().upper_bound(x);
    return it == Objects().end() ? nullptr : static_cast<TargetC*>(it->second);
}

TargetC* CueListC::PrevCue(double x) const
{
    // The base target's address and NONE are negative and have no cue before them.
    if (x < 0.0)
        return nullptr;
    // The first cue at or above x is found and the one before it taken, so x itself is excluded.
    // With cues 1, 2 and 5, both 5 and 3 give 2, 9 gives 5, and 1 gives null. In an empty list
    // begin equals end, which the test also catches.
    auto it = Objects().lower_bound(x);
    if (it == Objects().begin())
        return nullptr;
    return static_cast<TargetC*>(std::prev(it)->second);
}

double CueListC::NextCueNumber(double x) const
{
    const TargetC* cue = NextCue(x);
    return cue != nullptr ? cue->GetNumber() : NONE;
}

double CueListC::PrevCueNumber(double x) const
{
    // Stepping back from the first cue reaches the base target, and stepping back from the base
    // target reaches NONE, so a loop going backwards ends.
    if (x == BASE_CUE)
        return NONE;
    const TargetC* cue = PrevCue(x);
    return cue != nullptr ? cue->GetNumber() : BASE_CUE;
}

double CueListC::FirstCueNumber() const
{
    return Objects().empty() ? BASE_CUE : Objects().begin()->first;
}

TObjectId CueListC::FollowingCue(double x)
{
    // A link set on the cue wins over the numeric order. Otherwise the next cue follows: after the
    // last one the number is NONE, while the base target of an empty list is followed by itself.
    if (const TargetC* target = CueAt(x)) {
        if (!target->GetLink().IsUnset())
            return target->GetLink();
    }
    double number = NextCueNumber(x);
    if (x == BASE_CUE && number == NONE)
        number = BASE_CUE;
    return TObjectId(number, std::trunc(GetListNumber()), NONE);
}

TargetC* CueListC::FirstCueIt(CueIterator& it) const
{
    it = Objects().begin();
    return it == Objects().end() ? nullptr : static_cast<TargetC*>(it->second);
}

TargetC* CueListC::NextCueIt(CueIterator& it) const
{
    return AdvanceCueIt(it);
}

TargetC* CueListC::AdvanceCueIt(CueIterator& it) const
{
    // The test comes before the step because advancing an end iterator is undefined. A finished
    // iteration can thus be asked again and keeps giving null.
    if (it == Objects().end())
        return nullptr;
    ++it;
    return it == Objects().end() ? nullptr : static_cast<TargetC*>(it->second);
}

int CueListC::CountCues(bool partsOnly) const
{
    int count = 0;
    for (const auto& entry : Objects()) {
        const TargetC* cue = static_cast<const TargetC*>(entry.second);
        // A cue without parts counts once whatever partsOnly says. One with three parts adds 3,
        // plus 1 for the cue itself unless partsOnly: beside a plain cue the total is 5, or 4 with
        // partsOnly.
        if (!cue->ArePartsEnabled() || cue->GetParts().Count() == 0) {
            ++count;
            continue;
        }
        count += static_cast<int>(cue->GetParts().Count());
        if (!partsOnly)
            ++count;
    }
    return count;
}

std::vector<TargetC*> CueListC::RangeOf(double a, double e)
{
    std::vector<TargetC*> range;
    // A range from the base target takes it first and then every cue up to and including e.
    // BASE_CUE with e at NONE is the base target alone.
    if (a == BASE_CUE) {
        range.push_back(m_baseTarget.get());
        if (e == NONE)
            return range;
        for (const auto& entry : Objects()) {
            if (entry.first > e)
                break;
            range.push_back(static_cast<TargetC*>(entry.second));
        }
        return range;
    }
    // With no end the cue must exist at exactly a, and none is created. With an end, a and e are
    // only bounds, both included: over cues 1, 2 and 5, the range 2 to 5 gives two cues and 3 to 4
    // gives none.
    if (e == NONE) {
        if (TargetC* cue = FindOrCreate(a, false))
            range.push_back(cue);
        return range;
    }
    for (auto it = Objects().lower_bound(a); it != Objects().end() && it->first <= e; ++it)
        range.push_back(static_cast<TargetC*>(it->second));
    return range;
}

// ---- attributes and whole-list operations -------------------------------------------------------

void CueListC::SetLabel(const char* text)
{
    // The text is cut to capacity before it is compared, so a long text that differs only beyond
    // the cut counts as no change and the owner is not notified. A null text gives an empty label.
    char label[LABEL_CAPACITY] = {};
    if (text != nullptr) {
        std::strncpy(label, text, LABEL_CAPACITY - 1);
        label[LABEL_CAPACITY - 1] = '\0';
    }
    if (std::strcmp(label, m_label) == 0)
        return;
    std::memcpy(m_label, label, LABEL_CAPACITY);
    NotifyOwner();
}

void CueListC::SetHTP(bool on)
{
    if (on == m_htp)
        return;
    m_htp = on;
    NotifyOwner();
}

void CueListC::SetIndependent(bool on)
{
    if (on == m_independent)
        return;
    m_independent = on;
    NotifyOwner();
}

void CueListC::Assign(const CueListC* other)
{
    // Assigning the list to itself would clear the very cues it is about to copy.
    if (other == this)
        return;
    NoteChange();
    Clear();
    if (other == nullptr)
        return;
    for (const auto& entry : other->Objects()) {
        if (TargetC* cue = FindOrCreate(entry.first, true, nullptr, true))
            cue->Assign(static_cast<const TargetC*>(entry.second));
    }
    m_baseTarget->Assign(other->m_baseTarget.get());
    SetHTP(other->m_htp);
    SetIndependent(other->m_independent);
    m_references->AssignFrom(*other->m_references);
    // A rebuild with NONE clears the indexes and then visits only the cues in Objects(), so the
    // base target is indexed by a second call, after the clearing.
    RebuildTrackIndex(nullptr, NONE);
    RebuildTrackIndex(nullptr, BASE_CUE);
}

void CueListC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "CueListC");
    if (!scope.Began())
        return;
    if (!archive.IsStoring())
        NoteChange();
    // The number is read into a local to keep the archive in step; on loading the value is
    // dropped.
    double number = GetListNumber();
    archive.SerializeDouble(number); // the collection gives a loaded list its number
    archive.SerializeBool(m_independent);
    if (archive.IsStoring()) {
        archive.StoreString(m_label);
    } else {
        // The archive hands out a string which SetLabel copies into the fixed buffer, so it can be
        // freed straight after.
        char* text = nullptr;
        archive.SerializeString(text);
        SetLabel(text);
        TambFile::FreeString(text);
    }
    // The move and effect indexes hold pointers into the cues and are not written here.
    // RebuildTrackIndex can make them again from the cues' own entries.
    m_channelIndex->Serialize(archive);
    m_references->Serialize(archive);
}

void CueListC::DeleteCueReferences(double cue)
{
    // The list numbers are gathered first because DeleteRange takes records out of the container
    // being walked.
    std::vector<double> doomed;
    for (const auto& entry : m_references->Objects()) {
        const auto* record = static_cast<const CueListReferenceC*>(entry.second);
        if (record->GetIdentity().number == cue)
            doomed.push_back(record->GetIdentity().list);
    }
    for (double number : doomed)
        m_references->DeleteRange(number, NONE);
}

// ---- numbered-list operations ---------------------------------------------------------------------

void CueListC::DeleteRange(double from, double to)
{
    // The cues the standard deletion removes: from alone when to lies at or
    // below the first number.
    const double last = to <= GetFirstNumberLimit() ? from : to;
    NoteChange();
    // The keys go before the cues, since the index maps point at the entries that are deleted with
    // them. DeleteRange(3, NONE) has a last of 3, so just the keys of cue 3 are erased.
    if (from >= GetFirstNumberLimit() && from != NONE)
        EraseIndexKeys(from, last);
    TypedShowObjectListC<TargetC>::DeleteRange(from, to);
    ForgetBlockedCues();
}

TargetC* CueListC::Move(double from, double to, bool overwrite)
{
    NoteChange();
    // The scope closes after the return expression has run, so the indexing finds the cue in its
    // new place. Moving 2 to 7 erases the keys at 2 and notes both numbers; at the end 2 is empty
    // and the cue's entries are indexed at 7.
    RenumberScope scope(*this);
    if (from != to) {
        if (TargetC* moving = CueHeldAt(from)) {
            UnkeyCue(moving, from);
            NoteRenumbered(to);
            if (TargetC* occupant = CueHeldAt(to); occupant != nullptr && overwrite)
                UnkeyCue(occupant, to); // deleted by the move
        }
    }
    return TypedShowObjectListC<TargetC>::Move(from, to, overwrite);
}

TargetC* CueListC::CopyOrMove(double from, double to, bool move)
{
    NoteChange();
    // Scopes opened by calls inside the operation nest in this one, so the indexes are brought up
    // to date once, when the whole operation is over.
    RenumberScope scope(*this);
    return TypedShowObjectListC<TargetC>::CopyOrMove(from, to, move);
}

TargetC* CueListC::InsertAt(double n)
{
    // The cues at n and above move up one by one through Move.
    NoteChange();
    RenumberScope scope(*this);
    return TypedShowObjectListC<TargetC>::InsertAt(n);
}

void CueListC::Compact()
{
    NoteChange();
    RenumberScope scope(*this);
    // Every cue goes to the first number + its position.
    double target = GetFirstNumberLimit();
    // This pass works out where the cues will land and takes their keys out before any of them
    // moves. With a first number of 1, cues 1, 2.5 and 7 go to 1, 2 and 3: cue 1 keeps its keys
    // and the other two lose theirs until the scope closes.
    for (const auto& entry : Objects()) {
        if (entry.first != target) {
            UnkeyCue(static_cast<TargetC*>(entry.second), entry.first);
            NoteRenumbered(target);
        }
        target += 1.0;
    }
    TypedShowObjectListC<TargetC>::Compact();
}

void CueListC::Swap(double a, double b)
{
    NoteChange();
    RenumberScope scope(*this);
    // Both cues lose their keys before either moves, so neither can overwrite or erase the
    // other's. Swapping a number with itself leaves the keys alone.
    if (a != b) {
        for (const double number : {a, b}) {
            if (TargetC* cue = CueHeldAt(number))
                UnkeyCue(cue, number);
        }
    }
    TypedShowObjectListC<TargetC>::Swap(a, b);
}

void CueListC::CopyElement(TargetC& to, const TargetC& from)
{
    RenumberScope scope(*this);
    // The old entries tell which keys to erase, so this must precede CopyFrom, which replaces
    // them. The test skips a target the list does not hold under that number, such as the base
    // target.
    if (CueHeldAt(to.GetNumber()) == &to)
        UnkeyCue(&to, to.GetNumber());
    to.CopyFrom(from);
}

// ---- indexes ----------------------------------------------------------------------------------------

void CueListC::EraseIndexKeys(double from, double to)
{
    // Written as a negation so that a NaN bound is turned away too, not only a reversed range.
    if (!(from <= to))
        return;
    // Negation swaps the ends: cues 3 to 5 are the keys -5 to -3, so the upper cue gives the lower
    // key.
    const double low = KeyOf(to);
    const double high = KeyOf(from);
    std::vector<LevelKey> emptied;
    for (ChannelLevelListC* index : {m_moveIndex.get(), m_effectIndex.get()}) {
        for (ParamLevelC* entry = index->FirstEntry(); entry != nullptr; entry = index->NextEntry(entry)) {
            OrderedEntryMapC* map = entry->GetEntryMap();
            if (map == nullptr || map->IsEmpty())
                continue;
            auto begin = map->Entries().lower_bound(low);
            auto end = begin;
            while (end != map->Entries().end() && end->first <= high)
                ++end;
            if (begin == end)
                continue;
            // The keys are copied out before erasing, because erasing could invalidate the
            // iterators of the walk.
            std::vector<double> keys;
            for (auto it = begin; it != end; ++it)
                keys.push_back(it->first);
            for (double key : keys)
                map->Erase(key);
            if (map->IsEmpty())
                emptied.push_back({entry->GetChannel(), entry->GetParamNumber()});
        }
    }
    // Only now: forgetting takes entries out of the lists walked above.
    for (const LevelKey& key : emptied)
        ForgetIfUnused(key.channel, key.parameter);
}

void CueListC::RebuildTrackIndex(const ChannelLevelListC* filter, double cue)
{
    NoteChange();
    auto passes = [filter](const ParamLevelC* entry) {
        // The filter works by channel: one entry for a channel lets all of that channel's
        // parameters through. A null filter lets everything through.
        return filter == nullptr || filter->FindChannel(entry->GetChannel()) != nullptr;
    };

    // 1. Clear the indexes for the cue.
    if (cue == NONE) {
        m_moveIndex->RemoveKeyedEntries(NONE, filter);
        m_effectIndex->RemoveKeyedEntries(NONE, filter);
    } else {
        // The base target is keyed by its own number -1.0, giving 1.0, and not by its address.
        // Using BASE_CUE here would miss its keys.
        const double key = KeyOf(cue == BASE_CUE ? NONE : cue);
        for (ChannelLevelListC* index : {m_moveIndex.get(), m_effectIndex.get()}) {
            for (ParamLevelC* entry = index->FirstEntry(); entry != nullptr; entry = index->NextEntry(entry)) {
                if (!passes(entry))
                    continue;
                if (OrderedEntryMapC* map = entry->GetEntryMap())
                    map->Erase(key);
            }
        }
    }

    // 2. and 3. Index the visited targets.
    // Each target with the number it is held under (-1.0: the base target).
    std::vector<std::pair<double, TargetC*>> visited;
    if (cue == NONE) {
        for (const auto& entry : Objects())
            visited.emplace_back(entry.first, static_cast<TargetC*>(entry.second));
    } else if (TargetC* target = CueAt(cue)) {
        visited.emplace_back(IsBase(target) ? NONE : cue, target);
    }
    for (const auto& [own, target] : visited) {
        // A loaded target brings the numbers it was stored with; the list's
        // own hold.
        if (target->GetNumber() != own &&
            !VEK_ASSERT_TEXT(false, "CueListC: a loaded cue's number differs from its place in the list"))
            target->SetNumber(own);
        target->SetListNumber(std::trunc(GetListNumber()));
        const double n = target->GetNumber();
        ChannelLevelListC& levels = target->GetLevels();
        for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
            if (!passes(entry))
                continue;
            // A level entry is indexed only when it is the one the cue's own look-up returns for
            // its channel and parameter. Effect assignments below have no such test.
            if (target->FindLevelEntry(entry->GetChannel(), entry->GetParamNumber(), true) == entry)
                IndexEntry(*m_moveIndex, n, entry);
        }
        const ChannelLevelListC& effects = std::as_const(*target).GetEffectAssignments();
        for (ParamLevelC* entry = effects.FirstEntry(); entry != nullptr; entry = effects.NextEntry(entry)) {
            if (passes(entry))
                IndexEntry(*m_effectIndex, n, entry);
        }
    }

    // A full rebuild grew every map key by key: each keeps only its keys.
    if (cue == NONE) {
        for (ChannelLevelListC* index : {m_moveIndex.get(), m_effectIndex.get()}) {
            for (ParamLevelC* entry = index->FirstEntry(); entry != nullptr; entry = index->NextEntry(entry)) {
                if (OrderedEntryMapC* map = entry->GetEntryMap())
                    map->Trim();
            }
        }
    }

    // 4. The channel index follows the two indexes.
    SyncChannelIndex();
    // A loaded cue may bring another mode.
    ForgetBlockedCues();
}

void CueListC::SyncChannelIndex()
{
    for (ChannelLevelListC* index : {m_moveIndex.get(), m_effectIndex.get()}) {
        std::vector<LevelKey> empty;
        for (const ParamLevelC* entry = index->FirstEntry(); entry != nullptr; entry = index->NextEntry(entry)) {
            const OrderedEntryMapC* map = entry->GetEntryMap();
            if (map == nullptr || map->IsEmpty())
                empty.push_back({entry->GetChannel(), entry->GetParamNumber()});
        }
        for (const LevelKey& key : empty)
            index->RemoveEntryLike(LevelTemplateC(key.channel, key.parameter));
    }
    // The channel index becomes the union of the two: a channel parameter with only moves, or only
    // effects, is in it once.
    m_channelIndex->AssignFrom(*m_moveIndex);
    m_channelIndex->AddFrom(*m_effectIndex);
}

void CueListC::ForgetIfUnused(int channel, int parameter)
{
    const LevelTemplateC key(channel, parameter);
    bool used = false;
    // An index entry with an empty map is dropped from its own index, and the channel index lets
    // go only when neither map has a key. With moves but no effects, just the effect entry goes.
    // Since entries are removed, this must not be called while an index is being walked.
    for (ChannelLevelListC* index : {m_moveIndex.get(), m_effectIndex.get()}) {
        const ParamLevelC* entry = index->FindEntry(channel, parameter, false);
        if (entry == nullptr)
            continue;
        const OrderedEntryMapC* map = entry->GetEntryMap();
        if (map != nullptr && !map->IsEmpty())
            used = true;
        else
            index->RemoveEntryLike(key);
    }
    if (!used)
        m_channelIndex->RemoveEntryLike(key);
}

TargetC* CueListC::CueHeldAt(double number) const
{
    auto it = Objects().find(number);
    return it != Objects().end() ? static_cast<TargetC*>(it->second) : nullptr;
}

void CueListC::UnkeyCue(TargetC* cue, double number)
{
    // Call this inside a RenumberScope and before the cue moves or its levels change, because the
    // present number and entries name the keys to erase. Maps that become empty stay until
    // FinishRenumbering, as the cue will often be indexed under the same channel parameters again.
    NoteRenumbered(number);
    const double key = KeyOf(number);
    const std::pair<const ChannelLevelListC*, ChannelLevelListC*> sources[] = {
        {&cue->GetLevels(), m_moveIndex.get()}, {&std::as_const(*cue).GetEffectAssignments(), m_effectIndex.get()}};
    for (const auto& [levels, index] : sources) {
        for (ParamLevelC* entry = levels->FirstEntry(); entry != nullptr; entry = levels->NextEntry(entry)) {
            ParamLevelC* indexEntry = index->FindEntry(entry->GetChannel(), entry->GetParamNumber(), false);
            OrderedEntryMapC* map = indexEntry != nullptr ? indexEntry->GetEntryMap() : nullptr;
            if (map == nullptr)
                continue;
            map->Erase(key);
            m_unkeyed.push_back({entry->GetChannel(), entry->GetParamNumber()});
        }
    }
}

void CueListC::FinishRenumbering()
{
    ForgetBlockedCues();
    // A number can be noted several times: moving 5 to 6 and then 4 to 5 notes 5 twice. Each place
    // is indexed once.
    std::sort(m_renumbered.begin(), m_renumbered.end());
    m_renumbered.erase(std::unique(m_renumbered.begin(), m_renumbered.end()), m_renumbered.end());
    for (const double number : m_renumbered) {
        // A number that a cue has left may now be empty and needs nothing, as its keys are already
        // gone.
        TargetC* cue = CueHeldAt(number);
        if (cue == nullptr)
            continue;
        ChannelLevelListC& levels = cue->GetLevels();
        for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
            if (cue->FindLevelEntry(entry->GetChannel(), entry->GetParamNumber(), true) == entry)
                Index(*m_moveIndex, number, entry);
        }
        const ChannelLevelListC& effects = std::as_const(*cue).GetEffectAssignments();
        for (ParamLevelC* entry = effects.FirstEntry(); entry != nullptr; entry = effects.NextEntry(entry))
            Index(*m_effectIndex, number, entry);
    }
    m_renumbered.clear();
    // A cue overwritten or emptied by a copy took its keys with it.
    std::vector<LevelKey> unkeyed;
    // The clean-up comes after the indexing above, so a channel parameter that a cue still uses
    // has its key back and is kept. Sorting brings duplicates together for the loop to skip.
    unkeyed.swap(m_unkeyed);
    std::sort(unkeyed.begin(), unkeyed.end(), [](const LevelKey& a, const LevelKey& b) {
        return a.channel != b.channel ? a.channel < b.channel : a.parameter < b.parameter;
    });
    for (std::size_t i = 0; i < unkeyed.size(); ++i) {
        if (i > 0 && unkeyed[i].channel == unkeyed[i - 1].channel && unkeyed[i].parameter == unkeyed[i - 1].parameter)
            continue;
        ForgetIfUnused(unkeyed[i].channel, unkeyed[i].parameter);
    }
}

ParamLevelC* CueListC::IndexAtOrBefore(const ParamLevelC* indexEntry, double x, double* source)
{
    if (source != nullptr)
        *source = BASE_CUE;
    const OrderedEntryMapC* map = indexEntry != nullptr ? indexEntry->GetEntryMap() : nullptr;
    if (map == nullptr)
        return nullptr;
    // With keys -5, -2 and 1 (cues 5 and 2 and the base target), x = 4 looks for -4 and finds cue
    // 2, x = 5 finds cue 5 itself, and x = 1 finds the base target with a source of -1.0. A source
    // of BASE_CUE with a null result means no entry.
    auto it = map->Entries().lower_bound(KeyOf(x));
    if (it == map->Entries().end())
        return nullptr;
    if (source != nullptr)
        *source = NumberOfKey(it->first);
    return it->second;
}

ParamLevelC* CueListC::IndexAfter(const ParamLevelC* indexEntry, double x, double* source)
{
    if (source != nullptr)
        *source = BASE_CUE;
    const OrderedEntryMapC* map = indexEntry != nullptr ? indexEntry->GetEntryMap() : nullptr;
    if (map == nullptr)
        return nullptr;
    // One step back from the first key at or before x gives the nearest later cue. With keys -5,
    // -2 and 1, x = 4 lands on -2 and steps to cue 5; x = 2 also gives 5, as x itself is excluded;
    // x = 5 is already at the beginning, so nothing follows.
    auto it = map->Entries().lower_bound(KeyOf(x));
    if (it == map->Entries().begin())
        return nullptr;
    --it;
    if (source != nullptr)
        *source = NumberOfKey(it->first);
    return it->second;
}

ParamLevelC* CueListC::NextMoveAfter(double cue, const ParamLevelC& templateEntry, double* source)
{
    const ParamLevelC* indexEntry = m_moveIndex->FindEntry(templateEntry.GetChannel(), templateEntry.GetParamNumber(),
                                                           false);
    // The address has to become the target's own number. For the base target BASE_CUE would give
    // key 4, past its own key 1, and the step back would return the base target's own move instead
    // of the next one.
    const TargetC* target = CueAt(cue);
    const double x = target != nullptr ? target->GetNumber() : cue;
    return IndexAfter(indexEntry, x, source);
}

void CueListC::IndexEntry(ChannelLevelListC& index, double cue, ParamLevelC* entry)
{
    if (entry == nullptr)
        return;
    ParamLevelC* indexEntry = index.FindEntry(entry->GetChannel(), entry->GetParamNumber(), true);
    if (indexEntry == nullptr)
        return; // a channel the index cannot hold
    // The map keeps the pointer, not a copy of the level, so the key must be erased when the entry
    // is deleted or replaced.
    if (OrderedEntryMapC* map = indexEntry->GetEntryMap())
        map->Set(KeyOf(cue), entry);
}

void CueListC::UnindexEntry(ChannelLevelListC& index, double cue, const ParamLevelC& templateEntry)
{
    ParamLevelC* indexEntry = index.FindEntry(templateEntry.GetChannel(), templateEntry.GetParamNumber(), false);
    if (indexEntry == nullptr)
        return;
    if (OrderedEntryMapC* map = indexEntry->GetEntryMap())
        map->Erase(KeyOf(cue));
}

void CueListC::SyncMoveIndex(TargetC* cue, ParamLevelC* entry)
{
    if (cue == nullptr || entry == nullptr)
        return;
    // Call this after a change to an entry. If the cue's look-up still returns it, its key is set;
    // otherwise the key is erased and unused index entries are dropped.
    if (cue->FindLevelEntry(entry->GetChannel(), entry->GetParamNumber(), true) == entry)
        Index(*m_moveIndex, cue->GetNumber(), entry);
    else
        Unindex(*m_moveIndex, cue->GetNumber(), *entry);
}

void CueListC::Index(ChannelLevelListC& index, double cue, ParamLevelC* entry)
{
    if (entry == nullptr)
        return;
    // Values kept from before a cue depend on moves, not on effect assignments, so only the move
    // index reports a change. The base target's own number is turned into its address for that.
    if (&index == m_moveIndex.get())
        NoteChangeAt(cue == NONE ? BASE_CUE : cue);
    IndexEntry(index, cue, entry);
    // The look-up is made for its effect: with true it adds the channel parameter to the channel
    // index if it is absent.
    m_channelIndex->FindEntry(entry->GetChannel(), entry->GetParamNumber(), true);
}

void CueListC::Unindex(ChannelLevelListC& index, double cue, const ParamLevelC& templateEntry)
{
    // The template may be an entry of the index's own lists: read it first.
    const int channel = templateEntry.GetChannel();
    const int parameter = templateEntry.GetParamNumber();
    if (&index == m_moveIndex.get())
        NoteChangeAt(cue == NONE ? BASE_CUE : cue);
    UnindexEntry(index, cue, templateEntry);
    ForgetIfUnused(channel, parameter);
}

void CueListC::RemoveOwnEntry(TargetC* cue, const ParamLevelC& templateEntry)
{
    if (cue == nullptr)
        return;
    NoteChangeAt(AddressOf(cue));
    // The key is a copy because the template may be the very entry removed next, and its channel
    // and parameter are needed again for the index.
    const LevelTemplateC key(templateEntry);
    if (cue->GetLevels().HasEntry(key.GetChannel(), key.GetParamNumber()))
        cue->GetLevels().RemoveEntryLike(key);
    Unindex(*m_moveIndex, cue->GetNumber(), key);
}

double CueListC::LastBlockedCueIn(double above, double atMost) const
{
    // Needs the sorted list a BlockedCueScope provides. The range excludes above and includes
    // atMost: with blocked cues 2, 5 and 8, above 3 and at most 6 gives 5, while above 5 and at
    // most 6 gives BASE_CUE, meaning none.
    auto it = std::upper_bound(m_blockedCues.begin(), m_blockedCues.end(), atMost);
    if (it == m_blockedCues.begin())
        return BASE_CUE;
    --it;
    return *it > above ? *it : BASE_CUE;
}

std::vector<CueListC::LevelKey> CueListC::KeysOf(const ChannelLevelListC& list)
{
    // The keys are copied out so that a caller can add or remove entries of the list while working
    // through them.
    std::vector<LevelKey> keys;
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry))
        keys.push_back({entry->GetChannel(), entry->GetParamNumber()});
    return keys;
}
