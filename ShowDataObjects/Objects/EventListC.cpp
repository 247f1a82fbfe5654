/*
 * Holds the settings of one event list together with the events it owns, and keeps both in step
 * with the list's number. The setters share one helper that stores and reports, and Reset and
 * CopyFrom go through them, so settings that already match stay silent. Loading instead writes the
 * fields straight from the archive, then restores the events list's own number, change code and
 * fill setting.
 */
#include "ShowDataObjects/Objects/EventListC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

namespace {

constexpr unsigned char EVENT_LIST_VERSION = 0;

template <class T>
void Change(EventListC& list, T& field, const T& value)
{
    // The comparison comes before the store and the report after it, so an owner that reacts reads
    // the new value.
    if (field == value)
        return;
    field = value;
    list.NotifyOwner();
}

} // namespace

EventListC::EventListC()
{
    m_events.SetOwner(this, false);
    m_events.SetListNumber(GetNumber());
}

EventListC::~EventListC()
{
    // The member m_events is destroyed after this body has run, so its link to this object is cut
    // first.
    m_events.SetOwner(nullptr, false);
}

void EventListC::SetNumber(double x)
{
    // Comes before the base call, so the events list already carries the new number when
    // ShowObjectC::SetNumber runs.
    m_events.SetListNumber(x);
    ShowObjectC::SetNumber(x);
}

void EventListC::SetListType(std::int32_t type)
{
    Change(*this, m_listType, type);
}

void EventListC::SetSource(std::int32_t source)
{
    Change(*this, m_source, source);
}

void EventListC::SetFirstTime(std::int32_t time)
{
    Change(*this, m_firstTime, time);
}

void EventListC::SetLastTime(std::int32_t time)
{
    Change(*this, m_lastTime, time);
}

void EventListC::SetFrameRate(std::int32_t rate)
{
    Change(*this, m_frameRate, rate);
}

void EventListC::SetInternalClock(bool on)
{
    Change(*this, m_internalClock, on);
}

void EventListC::SetExternalClock(bool on)
{
    Change(*this, m_externalClock, on);
}

void EventListC::Reset()
{
    m_events.Clear();
    SetListType(DEFAULT_TYPE);
    SetSource(DEFAULT_SOURCE);
    SetFirstTime(DEFAULT_FIRST_TIME);
    SetLastTime(DEFAULT_LAST_TIME);
    SetFrameRate(DEFAULT_FRAME_RATE);
    SetInternalClock(false);
    SetExternalClock(false);
}

void EventListC::CopyFrom(const EventListC* other)
{
    // Without this check, copying a list onto itself would clear the very events it is about to
    // copy.
    if (other == this)
        return;
    if (other == nullptr)
        return Reset();
    SetListType(other->m_listType);
    SetSource(other->m_source);
    SetFirstTime(other->m_firstTime);
    SetLastTime(other->m_lastTime);
    SetFrameRate(other->m_frameRate);
    SetInternalClock(other->m_internalClock);
    SetExternalClock(other->m_externalClock);
    // Drops events the source lacks: with 1, 2 and 3 here and 1 and 3 in the source, event 2 must
    // go.
    m_events.Clear();
    for (const auto& entry : other->m_events.Objects()) {
        // Without fill: the copy holds the source's events and no others.
        if (ShowEventC* event = m_events.FindOrCreate(entry.first, true, nullptr, true))
            event->CopyFrom(static_cast<const ShowEventC*>(entry.second));
    }
}

void EventListC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, EVENT_LIST_VERSION, "EventListC");
    if (!scope.Began())
        return;
    ShowObjectC::Serialize(archive);
    archive.SerializeInt(m_listType)
        .SerializeInt(m_source)
        .SerializeInt(m_firstTime)
        .SerializeInt(m_lastTime)
        .SerializeInt(m_frameRate)
        .SerializeBool(m_internalClock)
        .SerializeBool(m_externalClock);
    // Storing ends here; the clearing and the header corrections below apply to loading only.
    if (archive.IsStoring()) {
        m_events.SerializeFull(archive);
        return;
    }
    // The stored state replaces the events this list held.
    m_events.Clear();
    m_events.SerializeFull(archive);
    // The events list's number and change code are this list's, whatever
    // the stored list header said; a stored header may switch its fill off.
    m_events.SetListNumber(GetNumber());
    m_events.SetChangeCode(ShowEventListC::CHANGE_CODE);
    m_events.SetAutoFill(true);
}
