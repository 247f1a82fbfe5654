// Takes arbitrary bytes as the values of one show-control list and its
// events, as a show file may hold them (times below 0 or far above a day,
// any frame rate, thresholds outside 0..255 or low above high, day, month
// and weekday bits out of range), loads them into the time-code, clock and
// analog handlers and runs them: time code and analog levels from the same
// bytes, the internal and wall clocks moving. Nothing may read out of
// bounds or overflow, clock events must land on a minute of the day, and
// every fired action must be one the handlers can fire.

#include "BrenixFramework/ShowControl/AnalogHandlerC.h"
#include "BrenixFramework/ShowControl/ClockHandlerC.h"
#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "BrenixFramework/ShowControl/TimeCodeHandlerC.h"
#include "Platform/FakeClockC.h"
#include "Platform/FakeLocalClockC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class ListsCheckingSinkC : public IShowControlSinkC {
public:
    void Fire(const ShowControlAction& action) override
    {
        switch (action.kind) {
        case ShowControlAction::KIND_GO:
        case ShowControlAction::KIND_FIRE:
        case ShowControlAction::KIND_BUMP_DOWN:
        case ShowControlAction::KIND_BUMP_UP:
        case ShowControlAction::KIND_BUMP_DOWN_UP:
            break;
        case ShowControlAction::KIND_SET:
            Check(action.level >= 0 && action.level <= 100);
            break;
        default:
            Check(false);
        }
    }
    void SendMidi(const std::uint8_t*, int, std::int32_t) override {}
    bool IsMidiTimeCodeEnabled() override { return true; }
    bool IsSmpteEnabled() override { return true; }
    bool IsInputEnabled() override { return true; }
    void LogMessage(const char*) override {}
    ShowControlListC* ShowControlLists() override { return &lists; }
    ShowControlListC lists;
};

// Reads the bytes as 32-bit values; zeros after the end.
class ValueReaderC {
public:
    ValueReaderC(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::int32_t Next()
    {
        std::uint8_t bytes[4] = {};
        for (std::uint8_t& byte : bytes)
            byte = m_at < m_size ? m_data[m_at++] : 0;
        std::int32_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    bool AtEnd() const { return m_at >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    ValueReaderC values(data, size);
    ListsCheckingSinkC sink;
    EventListC& list = *sink.lists.FindOrCreate(1, true, nullptr, true);
    list.SetListType(values.Next() & 7);
    list.SetSource(values.Next());
    list.SetFirstTime(values.Next());
    list.SetLastTime(values.Next());
    list.SetFrameRate(values.Next());
    const std::int32_t flags = values.Next();
    list.SetInternalClock((flags & 1) != 0);
    list.SetExternalClock((flags & 2) != 0);
    for (int number = 1; number <= 40 && !values.AtEnd(); ++number) {
        ShowEventC& event = *list.Events().FindOrCreate(number, true, nullptr, true);
        event.SetTime(values.Next());
        const std::int32_t kinds = values.Next();
        event.SetTargetType(kinds & 31);
        event.SetAction((kinds >> 5) & 7);
        event.SetFlagA((kinds & 256) != 0);
        event.SetWeekdayMode((kinds & 512) != 0);
        event.SetTimeReference((kinds >> 10) & 7);
        event.SetTarget(TObjectId(values.Next(), (kinds >> 13) & 3, -1.0));
        event.SetValueB(values.Next());
        event.SetValueC(values.Next());
        event.SetDays(values.Next());
    }

    Platform::FakeClockC clock(static_cast<std::uint32_t>(flags));
    Platform::FakeLocalClockC localClock(2026, 1 + (flags >> 8 & 7), 1 + (flags >> 12 & 15), 23, 50, 0);
    TimeCodeHandlerC timeCode(sink, 1, nullptr, clock);
    ClockHandlerC wallClock(sink, 1, nullptr, localClock);
    AnalogHandlerC analog(sink, 1, nullptr);
    timeCode.Load(list);
    wallClock.Load(list);
    analog.Load(list);
    for (const ClockEventC& event : wallClock.Schedule().Events())
        Check(event.minute >= 0 && event.minute <= 1439);

    ValueReaderC inputs(data, size);
    for (int pass = 0; pass < 64; ++pass) {
        const std::int32_t value = inputs.Next();
        timeCode.TimeCode((value >> 24) & 31, (value >> 16) & 63, (value >> 8) & 63, value & 31);
        clock.Advance(static_cast<std::uint32_t>(value) % 4000);
        timeCode.Tick();
        localClock.Set(2026, 12, 31, 23, 40 + pass % 20, 0);
        wallClock.Tick();
        analog.AnalogLevel(value & 7, (value >> 3) & 511);
    }
    timeCode.SetTime(inputs.Next());
    timeCode.Tick();
    (void)timeCode.StatusText();
    (void)timeCode.State();
    return 0;
}
