/*
 * Works out the value an effect step gives a channel at one point of its cycle, and holds, copies
 * and stores the settings behind it. ValueAt picks the phase for a time (fade in, hold, decay or
 * off) and asks ValueOf for the levels to fade between; ValueOf chooses between base value, level
 * lists and rotated coordinates. Whether a level list exists matters as much as what it holds, so
 * copying and loading drop lists the source lacks. Setters report to the owner, while making a
 * list on first use and loading only tell the point list through ChangedSilently.
 */
#include "ShowDataObjects/Objects/StepPointC.h"

#include <utility>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/RotatePair.h"
#include "ShowDataObjects/Objects/StepPointListC.h"

namespace {

// Size of one stored double; Serialize uses it to check a coordinate count against the data before
// looping.
constexpr std::uint32_t STORED_COORDINATE_BYTES = 8;

} // namespace

// Both level lists start out null, so a new point takes its value from the coordinates.
StepPointC::StepPointC()
    : m_inTime(DEFAULT_IN_TIME)
    , m_decayTime(0.0)
    , m_offKind(VALUE_KIND_PLAIN)
    , m_dwellTime(0.0)
    , m_start(-1.0)
    , m_coordinates{0.0, 0.0, 0.0}
    , m_onKind(VALUE_KIND_PLAIN)
{
}

StepPointC::~StepPointC() = default;

std::unique_ptr<ChannelLevelListC> StepPointC::NewLevelList()
{
    auto list = std::make_unique<ChannelLevelListC>(LEVEL_KIND_SINGLE, LEVEL_INDEX_MAP);
    // The point owns the list's changes, so an edit to a level is passed up through the point.
    list->SetOwner(this, false);
    return list;
}

void StepPointC::Reset()
{
    // The lists are emptied, not freed, so pointers handed out by GetOnLevels and GetOffLevels
    // stay valid and HasLevels does not change.
    if (m_onLevels)
        m_onLevels->Clear();
    if (m_offLevels)
        m_offLevels->Clear();
    m_inTime = DEFAULT_IN_TIME;
    m_decayTime = 0.0;
    m_dwellTime = 0.0;
    m_start = -1.0;
    for (double& coordinate : m_coordinates)
        coordinate = 0.0;
    m_onKind = VALUE_KIND_PLAIN;
    m_offKind = VALUE_KIND_PLAIN;
    m_source.Clear();
    NotifyOwner();
}

void StepPointC::ChangedSilently()
{
    // The cast gives null for a point without an owner or with an owner of another type; then
    // there is nobody to tell.
    if (auto* list = dynamic_cast<StepPointListC*>(GetOwner()))
        list->PointChangedSilently();
}

ChannelLevelListC* StepPointC::GetOnLevels(bool create)
{
    if (!m_onLevels && create) {
        m_onLevels = NewLevelList();
        // Even an empty list changes the result: ValueOf now gives 0.0 for a channel without an
        // entry where it gave the coordinate before. Copies of this point are therefore out of
        // date.
        ChangedSilently();
    }
    return m_onLevels.get();
}

ChannelLevelListC* StepPointC::GetOffLevels(bool create)
{
    if (!m_offLevels && create) {
        m_offLevels = NewLevelList();
        ChangedSilently();
    }
    return m_offLevels.get();
}

void StepPointC::CopyFrom(const StepPointC& source)
{
    if (&source == this)
        return;
    m_inTime = source.m_inTime;
    m_dwellTime = source.m_dwellTime;
    for (int i = 0; i < COORDINATE_COUNT; ++i)
        m_coordinates[i] = source.m_coordinates[i];
    m_onKind = source.m_onKind;
    m_source = source.m_source;
    m_start = source.m_start;
    // A missing source list must stay missing here; an empty one in its place would turn the
    // coordinates into 0.0 in ValueOf. The levels are copied into this point's own list, so the
    // two points share nothing.
    if (source.m_onLevels)
        GetOnLevels(true)->AssignFrom(*source.m_onLevels);
    else
        m_onLevels.reset();
    if (source.m_offLevels)
        GetOffLevels(true)->AssignFrom(*source.m_offLevels);
    else
        m_offLevels.reset();
    m_offKind = source.m_offKind;
    m_decayTime = source.m_decayTime;
    NotifyOwner();
}

void StepPointC::SwapLevels()
{
    // Only the lists change places; on kind and off kind stay. Both lists already have this point
    // as owner, so no owner has to be set again.
    std::swap(m_onLevels, m_offLevels);
    NotifyOwner();
}

void StepPointC::CopyOffLevelsToOn()
{
    if (m_offLevels)
        GetOnLevels(true)->AssignFrom(*m_offLevels);
    else
        m_onLevels.reset();
    NotifyOwner();
}

double StepPointC::EntryLevel(const ParamLevelC& entry)
{
    if (entry.GetKind() == LEVEL_KIND_SINGLE)
        return entry.GetKind5Level();
    return entry.GetStoredLevel();
}

const ParamLevelC* StepPointC::FindLevel(const ChannelLevelListC* levels, const ParamLevelC* channel)
{
    // The lookup goes by channel first, then by parameter number; a miss at either stage gives
    // null, which ValueOf takes as no level.
    if (levels == nullptr || channel == nullptr)
        return nullptr;
    const ChannelLevelC* record = levels->FindChannel(channel->GetChannel());
    return record != nullptr ? record->FindEntry(channel->GetParamNumber()) : nullptr;
}

double StepPointC::ValueOf(int coordinate, const ParamLevelC* channel, double angle, double baseValue,
                           bool useOff) const
{
    // The off kind counts only when off levels exist. A channel without an entry there falls
    // through to the on value below.
    if (useOff && m_offLevels) {
        if (m_offKind == VALUE_KIND_BASE)
            return baseValue;
        if (const ParamLevelC* entry = FindLevel(m_offLevels.get(), channel))
            return EntryLevel(*entry);
    }
    if (m_onKind == VALUE_KIND_BASE)
        return baseValue;
    if (m_onLevels) {
        const ParamLevelC* entry = FindLevel(m_onLevels.get(), channel);
        return entry != nullptr ? EntryLevel(*entry) : 0.0;
    }
    // Rotation needs x and y together, so both are turned even though one is returned.
    if (angle == 0.0)
        return GetCoordinate(coordinate);
    double x = m_coordinates[0];
    double y = m_coordinates[1];
    RotatePair(x, y, angle);
    return coordinate == 0 ? x : y;
}

double StepPointC::ValueAt(double t, double previous, int coordinate, const ParamLevelC* channel, double angle,
                           double baseValue) const
{
    // A time before the start belongs to the next cycle: with start 0.2, t 0.1 becomes 1.1.
    if (t < m_start)
        t += 1.0;
    const double held = m_inTime + m_dwellTime;
    // With start 0.2, in time 0.3, dwell 0.4 and decay 0.2, held is 0.7 and the decay ends at 0.9;
    // t 0.8 lies halfway between on and off value. At exactly held the point still has its full
    // value.
    if (m_offLevels && held < t && t <= held + m_decayTime) {
        return FadeBetween(ValueOf(coordinate, channel, angle, baseValue, false),
                           ValueOf(coordinate, channel, angle, baseValue, true), t - held, m_decayTime);
    }
    if (m_inTime <= t && t <= held)
        return ValueOf(coordinate, channel, angle, baseValue, false);
    // With the same numbers, t 0.25 is 0.05 into a fade of 0.1, halfway from previous to the on
    // value.
    if (m_start <= m_inTime && t <= held && m_start <= t)
        return FadeBetween(previous, ValueOf(coordinate, channel, angle, baseValue, false), t - m_start,
                           m_inTime - m_start);
    // Without off levels ValueOf returns the on value here, so the point simply keeps it after the
    // dwell.
    return ValueOf(coordinate, channel, angle, baseValue, true);
}

double StepPointC::GetCoordinate(int index) const
{
    if (index < 0 || index >= COORDINATE_COUNT)
        return 0.0;
    return m_coordinates[index];
}

void StepPointC::SetInTime(double ms)
{
    if (ms == m_inTime)
        return;
    m_inTime = ms;
    NotifyOwner();
}

void StepPointC::SetDecayTime(double ms)
{
    if (ms == m_decayTime)
        return;
    m_decayTime = ms;
    NotifyOwner();
}

void StepPointC::SetOffKind(int kind)
{
    if (kind == m_offKind)
        return;
    m_offKind = kind;
    NotifyOwner();
}

void StepPointC::SetDwellTime(double ms)
{
    if (ms == m_dwellTime)
        return;
    m_dwellTime = ms;
    NotifyOwner();
}

void StepPointC::SetStart(double start)
{
    if (start == m_start)
        return;
    m_start = start;
    NotifyOwner();
}

void StepPointC::SetCoordinate(int index, double value)
{
    // The index is tested first, so the comparison never reads outside the array.
    if (index < 0 || index >= COORDINATE_COUNT || m_coordinates[index] == value)
        return;
    m_coordinates[index] = value;
    NotifyOwner();
}

void StepPointC::SetOnKind(int kind)
{
    if (kind == m_onKind)
        return;
    m_onKind = kind;
    NotifyOwner();
}

void StepPointC::SetSource(const TObjectId& source)
{
    if (source == m_source)
        return;
    m_source = source;
    NotifyOwner();
}

void StepPointC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "StepPointC");
    if (!scope.Began())
        return;
    const bool storing = archive.IsStoring();
    // Whatever part of the point gets loaded, its list is told.
    struct LoadC {
        StepPointC* point;
        // Runs on the early returns below as well, so a load that stops partway is still counted.
        // The point is null when storing.
        ~LoadC()
        {
            if (point != nullptr)
                point->ChangedSilently();
        }
    } load{storing ? nullptr : this};

    std::int32_t count = COORDINATE_COUNT;
    archive.SerializeInt(count);
    if (!ArchiveCountFits(archive, count, STORED_COORDINATE_BYTES, "StepPointC: coordinate count beyond the data"))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        // Coordinates beyond the third are read and dropped to keep the archive in step: a count
        // of 5 reads five doubles and keeps three.
        double value = i < COORDINATE_COUNT ? m_coordinates[i] : 0.0;
        archive.SerializeDouble(value);
        if (!storing && i < COORDINATE_COUNT)
            m_coordinates[i] = value;
    }
    std::int32_t onKind = m_onKind;
    archive.SerializeDouble(m_inTime).SerializeInt(onKind).SerializeDouble(m_dwellTime);
    m_onKind = onKind;
    // On load the kind just read decides whether a source follows, so m_onKind must be set before
    // this test.
    if (m_onKind != VALUE_KIND_PLAIN)
        m_source.Serialize(archive);

    if (archive.GetVersion() < TambFile::FIRST_VERSION_WITH_RUN_STATE)
        return;
    // When storing, the archive's flag decides whether the run state is written; when loading, the
    // value read replaces it.
    bool runState = archive.GetRunStateFlag();
    archive.SerializeBool(runState);
    if (!runState)
        return;
    bool hasOn = m_onLevels != nullptr;
    bool hasOff = m_offLevels != nullptr;
    std::int32_t offKind = m_offKind;
    archive.SerializeDouble(m_start)
        .SerializeBool(hasOn)
        .SerializeBool(hasOff)
        .SerializeDouble(m_decayTime)
        .SerializeInt(offKind);
    m_offKind = offKind;
    if (!storing) {
        // The stored point has exactly the lists it says.
        if (!hasOn)
            m_onLevels.reset();
        if (!hasOff)
            m_offLevels.reset();
    }
    // Loading makes the list if the point has none; storing gets the existing one.
    if (hasOn)
        GetOnLevels(true)->Serialize(archive);
    if (hasOff)
        GetOffLevels(true)->Serialize(archive);
}
