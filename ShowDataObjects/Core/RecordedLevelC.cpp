/*
 * Keeps the recorded fields of a level in a small heap record that exists only while at least one
 * of them differs from its default; the state code is held directly. The field setters go through
 * StoreDetail, which tells them whether to notify the owner. Copying and archiving pass the whole
 * record through StoreDetails, which reports nothing itself.
 */
#include "ShowDataObjects/Core/RecordedLevelC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

static_assert(sizeof(void*) != 8 || sizeof(RecordedLevelC) == 56, "a recorded level takes 56 bytes");

RecordedLevelC::RecordedLevelC() : m_stateCode(0)
{
}

RecordedLevelC::~RecordedLevelC() = default;

void RecordedLevelC::Reset()
{
    // The own fields go first, so that the report made by the base Reset finds them at their
    // defaults already.
    m_details.reset();
    m_stateCode = 0;
    LevelDataC::Reset(); // reports
}

// A default written to a value without a record returns false before anything is allocated:
// SetTime(-1) on a new level costs nothing and reports nothing.
template <typename T>
bool RecordedLevelC::StoreDetail(T DetailsS::*field, T x)
{
    if (m_details == nullptr) {
        if (DetailsS().*field == x)
            return false;
        m_details = std::make_unique<DetailsS>();
    }
    if ((*m_details).*field == x)
        return false;
    (*m_details).*field = x;
    // Going back to the last default frees the record: with only time set to 5, SetTime(-1) leaves
    // m_details null.
    if (m_details->AtDefaults())
        m_details.reset();
    return true;
}

void RecordedLevelC::StoreDetails(const DetailsS* details)
{
    if (details == nullptr || details->AtDefaults()) {
        m_details.reset();
        return;
    }
    if (m_details == nullptr)
        m_details = std::make_unique<DetailsS>();
    *m_details = *details;
}

void RecordedLevelC::SetTime(int time)
{
    if (StoreDetail(&DetailsS::time, std::int32_t {time}))
        NotifyOwner();
}

void RecordedLevelC::SetDelay(int delay)
{
    if (StoreDetail(&DetailsS::delay, std::int32_t {delay}))
        NotifyOwner();
}

void RecordedLevelC::SetFlag(bool flag)
{
    if (StoreDetail(&DetailsS::flag, flag))
        NotifyOwner();
}

void RecordedLevelC::SetPart(double part)
{
    if (StoreDetail(&DetailsS::part, part))
        NotifyOwner();
}

void RecordedLevelC::SetEffect(double effect)
{
    if (StoreDetail(&DetailsS::effect, effect))
        NotifyOwner();
}

void RecordedLevelC::SetMark(double mark)
{
    if (StoreDetail(&DetailsS::mark, mark))
        NotifyOwner();
}

void RecordedLevelC::SetStateCode(int code)
{
    if (m_stateCode == code)
        return;
    m_stateCode = code;
    NotifyOwner();
}

bool RecordedLevelC::Equals(const RecordedLevelC& other) const
{
    // The getters give a null record the same values as one at its defaults, so the two compare
    // equal.
    return GetLevelData().Equals(other.GetLevelData()) && GetTime() == other.GetTime() &&
           GetDelay() == other.GetDelay() && GetFlag() == other.GetFlag() && GetPart() == other.GetPart() &&
           GetEffect() == other.GetEffect() && m_stateCode == other.m_stateCode && GetMark() == other.GetMark();
}

void RecordedLevelC::CopyFrom(const RecordedLevelC& other)
{
    if (&other == this || Equals(other))
        return;
    StoreLevelData(other.GetLevelData()); // one report for the whole copy
    // The record is copied by value, never shared; a null one sets the defaults here.
    StoreDetails(other.m_details.get());
    m_stateCode = other.m_stateCode;
    NotifyOwner();
}

void RecordedLevelC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "RecordedLevelC");
    if (!scope.Began())
        return;
    // Works on a local copy, so that a level without a record still writes its six defaults.
    DetailsS details = m_details != nullptr ? *m_details : DetailsS();
    archive.SerializeInt(details.time).SerializeInt(details.delay);
    archive.SerializeDouble(details.part).SerializeDouble(details.effect);
    archive.SerializeInt(m_stateCode).SerializeDouble(details.mark).SerializeBool(details.flag);
    if (details.part == 0.0)
        details.part = NOT_SET;
    StoreDetails(&details);
    LevelDataC::Serialize(archive);
}
