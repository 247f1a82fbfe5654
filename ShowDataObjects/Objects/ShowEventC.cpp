/*
 * Holds an event's fields behind setters that share one helper, so that the owner hears of changed
 * values and not of repeated ones; CopyFrom uses the same setters. Compare orders events by time
 * key, then by weekday mode, days, flag and target. Serialize handles the event's own fields
 * before the show-object fields.
 */
#include "ShowDataObjects/Objects/ShowEventC.h"

#include <cmath>
#include <limits>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"

namespace {

constexpr unsigned char SHOW_EVENT_VERSION = 0;

// A difference as an int, held within the int range.
int ClampToInt(long long value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// A difference of doubles truncated to an int (0 for no number).
int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Checked before the cast, since converting a double outside the int range is undefined; 3e9
    // gives 2147483647.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// An equal value returns without a report; otherwise the field is written before NotifyOwner, so
// whoever is told already reads the new value.
template <class T>
void Change(ShowEventC& event, T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    event.NotifyOwner();
}

} // namespace

std::int64_t ShowEventC::GetTimeKey() const
{
    return EventTimeKey(m_time, m_timeReference);
}

void ShowEventC::SetTime(std::int32_t time)
{
    Change(*this, m_time, time);
}

void ShowEventC::SetTargetType(std::int32_t type)
{
    Change(*this, m_targetType, type);
}

void ShowEventC::SetTarget(const TObjectId& target)
{
    Change(*this, m_target, target);
}

void ShowEventC::SetAction(std::int32_t action)
{
    Change(*this, m_action, action);
}

void ShowEventC::SetFlagA(bool flag)
{
    Change(*this, m_flagA, flag);
}

void ShowEventC::SetValueB(std::int32_t value)
{
    Change(*this, m_valueB, value);
}

void ShowEventC::SetValueC(std::int32_t value)
{
    Change(*this, m_valueC, value);
}

void ShowEventC::SetWeekdayMode(bool weekdayMode)
{
    Change(*this, m_weekdayMode, weekdayMode);
}

void ShowEventC::SetTimeReference(std::int32_t reference)
{
    Change(*this, m_timeReference, reference);
}

void ShowEventC::SetDays(std::int32_t days)
{
    Change(*this, m_days, days);
}

void ShowEventC::CopyFrom(const ShowEventC* other)
{
    if (other == this)
        return;
    // Used when other is null, so that copying from null resets these fields to their defaults.
    const ShowEventC defaults;
    const ShowEventC& source = other != nullptr ? *other : defaults;
    // Each setter reports on its own: a copy that differs in two fields notifies twice, an
    // identical one not at all.
    SetTarget(source.m_target);
    SetTargetType(source.m_targetType);
    SetAction(source.m_action);
    SetTime(source.m_time);
    SetFlagA(source.m_flagA);
    SetValueB(source.m_valueB);
    SetValueC(source.m_valueC);
    SetWeekdayMode(source.m_weekdayMode);
    SetTimeReference(source.m_timeReference);
    SetDays(source.m_days);
}

int ShowEventC::Compare(const ShowEventC* other) const
{
    if (other == nullptr)
        return 0;
    const std::int64_t key = GetTimeKey();
    const std::int64_t otherKey = other->GetTimeKey();
    // A key of -1 sorts after all others; when both are -1, the later criteria decide.
    if (otherKey == -1 && key != -1)
        return -1;
    if (key == -1 && otherKey != -1)
        return 1;
    // The keys are 64-bit, so the difference is clamped: 5000000000 against 0 gives 2147483647.
    if (key != otherKey)
        return ClampToInt(key - otherKey);
    if (m_weekdayMode != other->m_weekdayMode)
        return m_weekdayMode ? -1 : 1;
    // Widened before subtracting, as 2147483647 minus -1 would overflow an int.
    if (m_days != other->m_days)
        return ClampToInt(static_cast<long long>(m_days) - other->m_days);
    if (m_flagA != other->m_flagA)
        return m_flagA ? -1 : 1;
    if (m_targetType != other->m_targetType)
        return 0;
    if (m_target.list != other->m_target.list)
        return TruncateToInt(m_target.list - other->m_target.list);
    return TruncateToInt(m_target.number - other->m_target.number);
}

int ShowEventC::Compare(const ShowObjectC& other) const
{
    // An object of another class makes the cast null, which the pointer overload answers with 0.
    return Compare(dynamic_cast<const ShowEventC*>(&other));
}

void ShowEventC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, SHOW_EVENT_VERSION, "ShowEventC");
    if (!scope.Began())
        return;
    // The order of these calls is the stored layout, so moving one would misread existing
    // archives.
    archive.SerializeInt(m_time)
        .SerializeInt(m_targetType)
        .SerializeInt(m_action)
        .SerializeBool(m_flagA)
        .SerializeInt(m_valueB)
        .SerializeInt(m_valueC)
        .SerializeBool(m_weekdayMode)
        .SerializeInt(m_timeReference)
        .SerializeInt(m_days);
    m_target.Serialize(archive);
    ShowObjectC::Serialize(archive);
}
