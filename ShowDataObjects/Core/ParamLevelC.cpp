/*
 * Keeps one parameter entry of a channel together with a value object whose class follows from the
 * kind given at construction. The value is made by new, by the foreign factory or in a slot the
 * caller supplies, and the destructor ends it to match. Accessors pick the field that the kind has
 * or fall back to a neutral result, and setters without such a field do nothing; copying between
 * different kinds is built on that. Once the entry has an owner, it is itself the owner of its
 * value. A tagged link chains the entries of a record and ends at the record.
 */
#include "ShowDataObjects/Core/ParamLevelC.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/ForeignLevelValueC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/LevelValueC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/RecordedLevelC.h"
#include "ShowDataObjects/Core/SingleValueC.h"

namespace {

// The result belongs to the entry, whose destructor deletes it, so a factory has to hand over an
// object that delete can end. An unknown kind, or a foreign kind without a factory, gives null;
// the entry then lives on without a value, which is why methods below test for null.
ChangeNotifierC* MakeValue(int kind, const ForeignLevelValueFactoryC* factory)
{
    switch (kind) {
    case LEVEL_KIND_RECORDED:
        return (new RecordedLevelC())->AsNotifier();
    case LEVEL_KIND_STORED:
        return (new LevelValueC())->AsNotifier();
    case LEVEL_KIND_FADING:
        return new ParamValueC();
    case LEVEL_KIND_SINGLE:
        return new SingleValueC();
    case LEVEL_KIND_DISPLAY:
        return new DisplayLevelC();
    case LEVEL_KIND_ENTRY_MAP:
        return new OrderedEntryMapC();
    case LEVEL_KIND_PLAYBACK:
    case LEVEL_KIND_FIXTURE_TYPE:
        return factory != nullptr ? factory->Create(kind) : nullptr;
    default:
        return nullptr;
    }
}

// The cross-kind copy of a fading value into a display value (what a
// record collects from the stage): the same fields in the same order as the
// general copy field by field, without looking up the kinds for each.
void CopyFadingIntoDisplay(DisplayLevelC& into, const ParamValueC& from)
{
    // Has to stay in step with the field-by-field branch of CopyValue: a field added there that
    // both kinds have must be added here as well. The rate is left out, since entries of the
    // display kind take none.
    LevelDataC& level = into.GetLevelData();
    level.SetLevel(from.GetLevelData().GetLevel(), 0);
    level.Assign(&from.GetLevelData());
    into.SetTime(from.GetTime());
    into.SetDelay(from.GetDelay());
    into.SetFlag(from.GetFlag());
    into.SetStateCode(from.GetStateCode());
    into.SetValueA(static_cast<std::uint32_t>(from.GetValueA()));
    into.SetValueB(from.GetValueB());
    // A fading value has no mark, effect or part.
    into.SetMark(-1.0);
    into.SetEffect(-1.0);
    into.SetPart(-1.0);
}

// The value of the kind made in slot, which holds InPlaceValueBytes(kind)
// bytes.
ChangeNotifierC* MakeValueIn(int kind, void* slot)
{
    // Must cover the same kinds for which InPlaceValueBytes is not 0. A kind with bytes but no
    // case here would mark the entry as holding its value in place while the pointer is null, and
    // the destructor would call through that null.
    switch (kind) {
    case LEVEL_KIND_RECORDED:
        return (new (slot) RecordedLevelC())->AsNotifier();
    case LEVEL_KIND_STORED:
        return (new (slot) LevelValueC())->AsNotifier();
    case LEVEL_KIND_SINGLE:
        return new (slot) SingleValueC();
    case LEVEL_KIND_DISPLAY:
        return new (slot) DisplayLevelC();
    case LEVEL_KIND_ENTRY_MAP:
        return new (slot) OrderedEntryMapC();
    default:
        return nullptr;
    }
}

// Values made in a pool's slot lie right after their entry: no stricter
// alignment than the entry's.
static_assert(alignof(RecordedLevelC) <= alignof(ParamLevelC));
static_assert(alignof(LevelValueC) <= alignof(ParamLevelC));
static_assert(alignof(SingleValueC) <= alignof(ParamLevelC));
static_assert(alignof(DisplayLevelC) <= alignof(ParamLevelC));
static_assert(alignof(OrderedEntryMapC) <= alignof(ParamLevelC));

// The bytes a value of `bytes` takes in a slot that the next entry follows.
constexpr std::size_t InPlaceSlotBytes(std::size_t bytes)
{
    // Rounds up to the next multiple of the entry's alignment, so that an entry placed right after
    // the slot is aligned too. With an alignment of 8, 20 bytes become 27 / 8 * 8 = 24, and 24
    // bytes stay 24.
    return (bytes + alignof(ParamLevelC) - 1) / alignof(ParamLevelC) * alignof(ParamLevelC);
}

} // namespace

// The entry's layout is counted on: a show holds hundreds of thousands.
static_assert(sizeof(void*) != 8 || sizeof(ParamLevelC) == 48, "a parameter entry takes 48 bytes");

// A result of 0 means that the kind does not use the slot; the constructor that takes a slot then
// falls back to MakeValue.
std::size_t ParamLevelC::InPlaceValueBytes(int kind)
{
    // The fading value comes from its own arena (a fade step walks those);
    // the foreign kinds from their factory.
    switch (kind) {
    case LEVEL_KIND_RECORDED:
        return InPlaceSlotBytes(sizeof(RecordedLevelC));
    case LEVEL_KIND_STORED:
        return InPlaceSlotBytes(sizeof(LevelValueC));
    case LEVEL_KIND_SINGLE:
        return InPlaceSlotBytes(sizeof(SingleValueC));
    case LEVEL_KIND_DISPLAY:
        return InPlaceSlotBytes(sizeof(DisplayLevelC));
    case LEVEL_KIND_ENTRY_MAP:
        return InPlaceSlotBytes(sizeof(OrderedEntryMapC));
    default:
        return 0;
    }
}

// The value is made separately here whatever the kind, so the in-place mark stays false and the
// destructor uses delete.
ParamLevelC::ParamLevelC(int kind, const ForeignLevelValueFactoryC* factory)
    : m_valueInPlace(false),
      m_parameter(0),
      m_value(MakeValue(kind, factory)),
      m_channel(0),
      m_kind(kind),
      m_link(0)
{
}

// The value's initialiser reads m_valueInPlace, so that member must stay declared before m_value
// in the class: members are initialised in the order of declaration, not in the order of this
// list. For a fading or foreign kind the slot is left untouched and may be null.
ParamLevelC::ParamLevelC(int kind, const ForeignLevelValueFactoryC* factory, void* valueSlot)
    : m_valueInPlace(InPlaceValueBytes(kind) != 0),
      m_parameter(0),
      m_value(m_valueInPlace ? MakeValueIn(kind, valueSlot) : MakeValue(kind, factory)),
      m_channel(0),
      m_kind(kind),
      m_link(0)
{
}

ParamLevelC::~ParamLevelC()
{
    // Only the object is ended here, not its memory; delete on a slot inside a pool would corrupt
    // the heap. The other branch also serves an entry without a value, as delete accepts null.
    if (m_valueInPlace)
        m_value->~ChangeNotifierC(); // the storage is the pool's
    else
        delete m_value;
}

ParamLevelC* ParamLevelC::Prev() const
{
    // The links run forward only, so the entry before this one is found by going to the record and
    // asking it. An entry outside a record has none.
    const ChannelLevelC* record = GetRecord();
    return record != nullptr ? record->EntryBefore(this) : nullptr;
}

ChannelLevelC* ParamLevelC::GetRecord() const
{
    // Records hold a few entries: the walk is short.
    const ParamLevelC* entry = this;
    // A link without the mark is the address of the next entry; the last entry carries the
    // record's address with the mark set. In a record with entries A, B and C, a call on A steps
    // to B and C, finds the mark there and stops. A link of 0 means that the chain belongs to no
    // record.
    while ((entry->m_link & RECORD_MARK) == 0) {
        if (entry->m_link == 0)
            return nullptr;
        entry = reinterpret_cast<const ParamLevelC*>(entry->m_link);
    }
    // The mark has to be cleared before the address is used. This works only while the alignment
    // of entries and records keeps that bit 0 in their real addresses.
    return reinterpret_cast<ChannelLevelC*>(entry->m_link & ~RECORD_MARK);
}

void ParamLevelC::SetOwner(ChangeNotifierC* owner, bool onceMode)
{
    ChangeNotifierC::SetOwner(owner, onceMode);
    // The value is tied to the entry only when there is somebody to report to. Taking the owner
    // away (null) does not undo this: the value keeps the entry as its owner.
    if (m_value != nullptr && owner != nullptr)
        m_value->SetOwner(this, false);
}

void ParamLevelC::SetChannel(int channel)
{
    // Setting the channel it already has makes no report, so owners hear of real changes only.
    if (m_channel == channel)
        return;
    m_channel = channel;
    NotifyOwner();
}

void ParamLevelC::SetParamNumber(int parameter)
{
    // Comes before the early return below: the fading value is told its parameter even when the
    // entry's own number stays the same, for example when 0 is set after Reinitialise.
    if (ParamValueC* value = GetValue())
        value->SetParameter(parameter);
    if (m_parameter == parameter)
        return;
    m_parameter = parameter;
    NotifyOwner();
}

void ParamLevelC::Reinitialise()
{
    // The fields are assigned directly rather than through their setters, so clearing them does
    // not notify the owner. The link is dropped without mending the chain: an entry that still
    // linked to this one would then get null from GetRecord.
    SetReported(false);
    m_parameter = 0;
    m_channel = 0;
    m_link = 0;
    if (m_value == nullptr)
        return;
    switch (m_kind) {
    case LEVEL_KIND_FADING:
        // The range is put back as a separate step before the reset; ResetValue, which also serves
        // fading values, leaves that step out.
        GetValue()->SetRange(0, 0, 1, 1);
        GetValue()->Reset();
        break;
    case LEVEL_KIND_PLAYBACK:
    case LEVEL_KIND_FIXTURE_TYPE:
        // Both foreign kinds are reset through their common base here, because ResetValue has a
        // case for playback only.
        static_cast<ForeignLevelValueC*>(m_value)->Reset();
        break;
    default:
        ResetValue();
        break;
    }
    // Cleared last, so that a report set off by the resets above does not leave the value marked
    // as reported.
    m_value->SetReported(false);
}

// ---- typed values -----------------------------------------------------------

RecordedLevelC* ParamLevelC::GetRecorded() const
{
    // The kind is the sole tag for this cast and those in the getters below. It holds because the
    // value was made from the same kind and no method here changes m_kind or replaces m_value
    // afterwards.
    return m_kind == LEVEL_KIND_RECORDED ? static_cast<RecordedLevelC*>(m_value) : nullptr;
}

LevelValueC* ParamLevelC::GetLevelValue() const
{
    return m_kind == LEVEL_KIND_STORED ? static_cast<LevelValueC*>(m_value) : nullptr;
}

ParamValueC* ParamLevelC::GetValue() const
{
    return m_kind == LEVEL_KIND_FADING ? static_cast<ParamValueC*>(m_value) : nullptr;
}

SingleValueC* ParamLevelC::GetSingle() const
{
    return m_kind == LEVEL_KIND_SINGLE ? static_cast<SingleValueC*>(m_value) : nullptr;
}

DisplayLevelC* ParamLevelC::GetDisplay() const
{
    return m_kind == LEVEL_KIND_DISPLAY ? static_cast<DisplayLevelC*>(m_value) : nullptr;
}

OrderedEntryMapC* ParamLevelC::GetEntryMap() const
{
    return m_kind == LEVEL_KIND_ENTRY_MAP ? static_cast<OrderedEntryMapC*>(m_value) : nullptr;
}

ForeignLevelValueC* ParamLevelC::GetPlayback() const
{
    // Unlike the kinds made in this file, a foreign kind can give null here even when the kind
    // matches, namely when the entry was made without a factory.
    return m_kind == LEVEL_KIND_PLAYBACK ? static_cast<ForeignLevelValueC*>(m_value) : nullptr;
}

ForeignLevelValueC* ParamLevelC::GetFixtureType() const
{
    return m_kind == LEVEL_KIND_FIXTURE_TYPE ? static_cast<ForeignLevelValueC*>(m_value) : nullptr;
}

// ---- comparison, copying, reset ---------------------------------------------

bool ParamLevelC::Equals(const ParamLevelC& other) const
{
    // Equal kinds are also what makes the typed getters of the other entry return non-null in the
    // cases below. Owner and link do not count in the comparison.
    if (m_parameter != other.m_parameter || m_channel != other.m_channel || m_kind != other.m_kind)
        return false;
    // Entries without a value are unequal to everything, themselves included.
    if (m_value == nullptr || other.m_value == nullptr)
        return false;
    switch (m_kind) {
    case LEVEL_KIND_RECORDED:
        return GetRecorded()->Equals(*other.GetRecorded());
    case LEVEL_KIND_STORED:
        return GetLevelValue()->Equals(*other.GetLevelValue());
    case LEVEL_KIND_FADING:
        return GetValue()->Equals(*other.GetValue());
    case LEVEL_KIND_SINGLE:
        return GetSingle()->Get() == other.GetSingle()->Get();
    case LEVEL_KIND_DISPLAY:
        return GetDisplay()->Equals(*other.GetDisplay());
    default:
        return false; // kinds 0, 7, 8 and 9 never compare equal
    }
}

void ParamLevelC::CopyFrom(const ParamLevelC& other)
{
    // Goes through the setters, so that the owner hears of a change and a fading value gets its
    // parameter too. The link is not copied: the entry stays in its own record.
    SetParamNumber(other.m_parameter);
    SetChannel(other.m_channel);
    CopyValue(other, nullptr);
}

void ParamLevelC::CopyValue(const ParamLevelC& other, const IntMapC* paletteTypes)
{
    // Copying an entry onto itself skips the copy but still runs the palette check below, so with
    // a list of types the call can serve to check an entry in place.
    if (&other != this) {
        if (m_kind == other.m_kind) {
            if (m_value != nullptr && other.m_value != nullptr) {
                switch (m_kind) {
                case LEVEL_KIND_RECORDED:
                    GetRecorded()->CopyFrom(*other.GetRecorded());
                    break;
                case LEVEL_KIND_STORED:
                    GetLevelValue()->CopyFrom(*other.GetLevelValue());
                    break;
                case LEVEL_KIND_FADING:
                    GetValue()->CopyFrom(*other.GetValue());
                    break;
                case LEVEL_KIND_SINGLE:
                    GetSingle()->Set(other.GetSingle()->Get());
                    break;
                case LEVEL_KIND_DISPLAY:
                    GetDisplay()->CopyFrom(*other.GetDisplay());
                    break;
                case LEVEL_KIND_PLAYBACK:
                case LEVEL_KIND_FIXTURE_TYPE:
                    static_cast<ForeignLevelValueC*>(m_value)->CopyFrom(
                        *static_cast<const ForeignLevelValueC*>(other.m_value));
                    break;
                // An entry map is not copied: the target keeps the keys it had.
                default:
                    break;
                }
            }
        } else if (m_kind == LEVEL_KIND_DISPLAY && other.m_kind == LEVEL_KIND_FADING && m_value != nullptr &&
                   other.m_value != nullptr) {
            // Without an owner the entry passes no report on: the value may
            // report once for all its fields.
            if (GetOwner() == nullptr)
                GetDisplay()->CopyFrom(*other.GetValue());
            else
                CopyFadingIntoDisplay(*GetDisplay(), *other.GetValue());
        } else {
            // Getters for fields the source lacks give neutral results, which overwrite what the
            // target held. A display entry filled from a stored one, for example, ends with time
            // 0, state 0 and mark -1.0. A source without level data passes null on, which resets
            // the target's level data.
            SetLevel(other.GetStoredLevel());
            SetLevelData(other.GetLevelData());
            SetTime(other.GetTime());
            SetDelay(other.GetDelay());
            SetFlag(other.GetFlag());
            // A source of another kind has no rate, so the fading value gets 100 from GetRate
            // here.
            if (m_kind == LEVEL_KIND_FADING)
                SetRate(other.GetRate());
            SetState(other.GetState());
            SetValueA(other.GetValueA());
            SetValueB(other.GetValueB());
            SetMark(other.GetMark());
            SetEffect(other.GetEffect());
            SetPart(other.GetPart());
        }
    }
    if (paletteTypes == nullptr)
        return;
    // From here on, a palette reference is kept only if the palette's type covers this entry's
    // parameter. The test uses the entry's own m_parameter, so the parameter has to be set before
    // the value is copied.
    LevelDataC* levelData = GetLevelData();
    if (levelData == nullptr || levelData->GetRefKind() != LevelDataC::REF_PALETTE)
        return;
    const double paletteType = levelData->GetSource().list;
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined; a NaN fails the test as well. A list of 3.0 gives category 3, while -1.0 or 250.0
    // gives 0.
    const int category = paletteType >= 0.0 && paletteType <= 100.0 ? static_cast<int>(paletteType) : 0;
    if (!IsParameterCategory(m_parameter, category, paletteTypes))
        levelData->SetSource(LevelDataC::REF_PLAIN, TObjectId());
}

void ParamLevelC::ResetValue()
{
    if (m_value == nullptr)
        return;
    switch (m_kind) {
    case LEVEL_KIND_RECORDED:
        GetRecorded()->Reset();
        break;
    case LEVEL_KIND_STORED:
        GetLevelValue()->Reset();
        break;
    case LEVEL_KIND_FADING:
        GetValue()->Reset();
        break;
    case LEVEL_KIND_SINGLE:
        GetSingle()->Reset();
        break;
    case LEVEL_KIND_DISPLAY:
        GetDisplay()->Reset();
        break;
    case LEVEL_KIND_ENTRY_MAP:
        GetEntryMap()->Clear();
        break;
    case LEVEL_KIND_PLAYBACK:
        GetPlayback()->Reset();
        break;
    default:
        break;
    }
}

int ParamLevelC::TotalTime() const
{
    // These are the kinds that have both a time and a delay; a kind that gains them must be added
    // here as well as to GetTime and GetDelay.
    if (m_kind != LEVEL_KIND_RECORDED && m_kind != LEVEL_KIND_FADING && m_kind != LEVEL_KIND_DISPLAY)
        return 0;
    // Negative parts count as 0, so time 2000 with delay -1 gives 2000. The sum is formed in 64
    // bits and then capped, as two large int values would overflow.
    const std::int64_t total = std::int64_t{std::max(GetTime(), 0)} + std::max(GetDelay(), 0);
    return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

void ParamLevelC::Serialize(TambFile& archive)
{
    // The scope opens before the value is tested, so an entry without a value still takes its
    // place in the archive as an object. Kind, parameter and channel are not handed to the archive
    // here and have to come from elsewhere.
    ArchiveObjectScope scope(archive, 0, "ParamLevelC");
    if (!scope.Began() || m_value == nullptr)
        return;
    switch (m_kind) {
    case LEVEL_KIND_RECORDED:
        GetRecorded()->Serialize(archive);
        break;
    case LEVEL_KIND_STORED:
        GetLevelValue()->Serialize(archive);
        break;
    case LEVEL_KIND_FADING:
        GetValue()->Serialize(archive);
        break;
    case LEVEL_KIND_SINGLE:
        GetSingle()->Serialize(archive);
        break;
    case LEVEL_KIND_DISPLAY:
        GetDisplay()->Serialize(archive);
        break;
    case LEVEL_KIND_PLAYBACK:
    case LEVEL_KIND_FIXTURE_TYPE:
        static_cast<ForeignLevelValueC*>(m_value)->Serialize(archive);
        break;
    default:
        break; // kind 7 is rebuilt by its cue list, not stored
    }
}

// ---- accessor family ----------------------------------------------------------

// The most asked accessors choose by kind at once: they run for every
// entry of a record, a look-up or a tracking step.
LevelDataC* ParamLevelC::GetLevelData()
{
    // Null is an ordinary result: single values, entry maps and foreign kinds have no level data,
    // and callers must test for it. The pointer leads into the value object and ends with the
    // entry.
    if (m_value == nullptr)
        return nullptr;
    switch (m_kind) {
    case LEVEL_KIND_RECORDED:
        return &static_cast<RecordedLevelC*>(m_value)->GetLevelData();
    case LEVEL_KIND_STORED:
        return &static_cast<LevelValueC*>(m_value)->GetLevelData();
    case LEVEL_KIND_FADING:
        return &static_cast<ParamValueC*>(m_value)->GetLevelData();
    case LEVEL_KIND_DISPLAY:
        return &static_cast<DisplayLevelC*>(m_value)->GetLevelData();
    default:
        return nullptr;
    }
}

const LevelDataC* ParamLevelC::GetLevelData() const
{
    // Casting const away is harmless, since the other overload only reads the entry and the result
    // is const again.
    return const_cast<ParamLevelC*>(this)->GetLevelData();
}

double ParamLevelC::GetStoredLevel() const
{
    const LevelDataC* levelData = GetLevelData();
    // -1.0 stands for "no level" and is what CopyValue passes on for a source without level data.
    return levelData != nullptr ? levelData->GetLevel() : -1.0;
}

void ParamLevelC::SetLevel(double level)
{
    if (LevelDataC* levelData = GetLevelData())
        levelData->SetLevel(level, 0);
}

void ParamLevelC::SetValue(double level)
{
    if (LevelDataC* levelData = GetLevelData())
        levelData->SetValue(level);
}

void ParamLevelC::SetLevelData(const LevelDataC* source)
{
    LevelDataC* levelData = GetLevelData();
    if (levelData == nullptr)
        return;
    if (source == nullptr) {
        // A null source clears the data instead of leaving it; CopyValue relies on this when the
        // source kind has none.
        levelData->Reset();
        return;
    }
    // A fading value takes new level data through its own method, not by an assignment to its
    // LevelDataC behind its back.
    if (ParamValueC* value = GetValue())
        value->SetLevelData(source);
    else
        levelData->Assign(source);
}

double ParamLevelC::GetCurrentLevel() const
{
    // Only a fading value can have an output that differs from its stored level; for other kinds
    // the two are the same, with -1.0 where there is no level.
    if (const ParamValueC* value = GetValue())
        return value->CurrentOutput();
    return GetStoredLevel();
}

bool ParamLevelC::GetLevelFlag() const
{
    const LevelDataC* levelData = GetLevelData();
    // The fallback is true here, whereas GetFlag, which reads a different flag, falls back to
    // false.
    return levelData != nullptr ? levelData->GetFlag() : true;
}

void ParamLevelC::SetLevelFlag(bool flag)
{
    if (LevelDataC* levelData = GetLevelData())
        levelData->SetFlag(flag);
}

int ParamLevelC::GetTime() const
{
    // The kinds tested here must match those in SetTime, or a copy between kinds would lose the
    // field. The same holds for the other getter and setter pairs below.
    if (const RecordedLevelC* v = GetRecorded())
        return v->GetTime();
    if (const ParamValueC* v = GetValue())
        return v->GetTime();
    if (const DisplayLevelC* v = GetDisplay())
        return v->GetTime();
    return 0;
}

void ParamLevelC::SetTime(int time)
{
    // At most one of the getters returns non-null, so the order of the tests does not matter; for
    // other kinds the call does nothing.
    if (RecordedLevelC* v = GetRecorded())
        v->SetTime(time);
    else if (ParamValueC* v = GetValue())
        v->SetTime(time);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetTime(time);
}

int ParamLevelC::GetDelay() const
{
    if (const RecordedLevelC* v = GetRecorded())
        return v->GetDelay();
    if (const ParamValueC* v = GetValue())
        return v->GetDelay();
    if (const DisplayLevelC* v = GetDisplay())
        return v->GetDelay();
    return 0;
}

void ParamLevelC::SetDelay(int delay)
{
    if (RecordedLevelC* v = GetRecorded())
        v->SetDelay(delay);
    else if (ParamValueC* v = GetValue())
        v->SetDelay(delay);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetDelay(delay);
}

bool ParamLevelC::GetFlag() const
{
    if (const RecordedLevelC* v = GetRecorded())
        return v->GetFlag();
    if (const ParamValueC* v = GetValue())
        return v->GetFlag();
    if (const DisplayLevelC* v = GetDisplay())
        return v->GetFlag();
    return false;
}

void ParamLevelC::SetFlag(bool flag)
{
    if (RecordedLevelC* v = GetRecorded())
        v->SetFlag(flag);
    else if (ParamValueC* v = GetValue())
        v->SetFlag(flag);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetFlag(flag);
}

int ParamLevelC::GetRate() const
{
    const ParamValueC* value = GetValue();
    return value != nullptr ? value->GetRate() : 100;
}

void ParamLevelC::SetRate(int rate)
{
    if (ParamValueC* value = GetValue())
        value->SetRate(rate);
}

int ParamLevelC::GetState() const
{
    // Needed because this method casts m_value by kind itself instead of testing the result of a
    // typed getter.
    if (m_value == nullptr)
        return 0;
    switch (m_kind) {
    case LEVEL_KIND_RECORDED:
        return static_cast<const RecordedLevelC*>(m_value)->GetStateCode();
    case LEVEL_KIND_FADING:
        return static_cast<const ParamValueC*>(m_value)->GetStateCode();
    case LEVEL_KIND_DISPLAY:
        return static_cast<const DisplayLevelC*>(m_value)->GetStateCode();
    default:
        return 0;
    }
}

void ParamLevelC::SetState(int code)
{
    if (RecordedLevelC* v = GetRecorded())
        v->SetStateCode(code);
    else if (ParamValueC* v = GetValue())
        v->SetStateCode(code);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetStateCode(code);
}

double ParamLevelC::GetMark() const
{
    // Fading values have no mark, so they share the -1.0 of the kinds without one.
    if (const RecordedLevelC* v = GetRecorded())
        return v->GetMark();
    if (const DisplayLevelC* v = GetDisplay())
        return v->GetMark();
    return -1.0;
}

void ParamLevelC::SetMark(double mark)
{
    if (RecordedLevelC* v = GetRecorded())
        v->SetMark(mark);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetMark(mark);
}

double ParamLevelC::GetEffect() const
{
    if (const RecordedLevelC* v = GetRecorded())
        return v->GetEffect();
    // A single value is read as the effect, and SetEffect writes it back the same way. A copy from
    // a single entry to a display entry therefore puts the number into the display's effect.
    if (const SingleValueC* v = GetSingle())
        return v->Get();
    if (const DisplayLevelC* v = GetDisplay())
        return v->GetEffect();
    return -1.0;
}

void ParamLevelC::SetEffect(double effect)
{
    if (RecordedLevelC* v = GetRecorded())
        v->SetEffect(effect);
    else if (SingleValueC* v = GetSingle())
        v->Set(effect);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetEffect(effect);
}

double ParamLevelC::GetPart() const
{
    if (const RecordedLevelC* v = GetRecorded())
        return v->GetPart();
    if (const DisplayLevelC* v = GetDisplay())
        return v->GetPart();
    return -1.0;
}

void ParamLevelC::SetPart(double part)
{
    if (RecordedLevelC* v = GetRecorded())
        v->SetPart(part);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetPart(part);
}

int ParamLevelC::GetValueA() const
{
    if (const ParamValueC* v = GetValue())
        return v->GetValueA();
    // The display value keeps the number unsigned. A negative one survives the trip: -1 is stored
    // as 4294967295 and read back as -1.
    if (const DisplayLevelC* v = GetDisplay())
        return static_cast<int>(v->GetValueA());
    return 0;
}

void ParamLevelC::SetValueA(int value)
{
    if (ParamValueC* v = GetValue())
        v->SetValueA(value);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetValueA(static_cast<std::uint32_t>(value));
}

int ParamLevelC::GetValueB() const
{
    if (const ParamValueC* v = GetValue())
        return v->GetValueB();
    if (const DisplayLevelC* v = GetDisplay())
        return v->GetValueB();
    return 0;
}

void ParamLevelC::SetValueB(int value)
{
    if (ParamValueC* v = GetValue())
        v->SetValueB(value);
    else if (DisplayLevelC* v = GetDisplay())
        v->SetValueB(value);
}

double ParamLevelC::GetKind5Level() const
{
    const SingleValueC* value = GetSingle();
    // For a single value this is the same number GetEffect returns, but other kinds give 0.0 here
    // rather than -1.0.
    return value != nullptr ? value->Get() : 0.0;
}

void ParamLevelC::SetKind5Level(double level)
{
    // Narrower than SetEffect: recorded and display entries are left as they are.
    if (SingleValueC* value = GetSingle())
        value->Set(level);
}
