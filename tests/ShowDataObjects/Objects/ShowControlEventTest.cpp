// Show-control event lists: event times, sort keys and order, dates,
// defaults, auto-filled numbering, renumbering, copying and the archive.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "PagesArchiveSupport.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

using PagesTest::ArchiveMode;

namespace {

// Exercises timed events and the lists that hold them, from the arithmetic on a single time up to
// a whole event list passing through an archive. An event's time and time reference combine into
// one key that sorting goes by, with further fields deciding ties. The helpers reduce a list to
// its numbers, labels or times in number order, so a test can tell which numbers exist apart from
// which event sits at each. Event changes reach the event list's observers at once, but observers
// of the list above only when it dispatches.
std::vector<double> NumbersOf(const ShowObjectListC& list)
{
    std::vector<double> numbers;
    for (const auto& entry : list.Objects())
        numbers.push_back(entry.first);
    return numbers;
}

// The events' labels in number order.
std::vector<std::string> LabelsOf(const ShowEventListC& events)
{
    std::vector<std::string> labels;
    for (const auto& entry : events.Objects())
        labels.push_back(entry.second->GetLabel());
    return labels;
}

// The events' times in number order.
std::vector<std::int32_t> TimesOf(const ShowEventListC& events)
{
    std::vector<std::int32_t> times;
    for (const auto& entry : events.Objects())
        times.push_back(static_cast<const ShowEventC*>(entry.second)->GetTime());
    return times;
}

// Setting the reference after the time is harmless, as the key depends on the two values and not
// on the order of the calls. Callers number their events from 1 upwards without gaps, so the list
// never has cause to fill any in.
ShowEventC* AddEvent(ShowEventListC& events, double number, const char* label, std::int32_t time,
                     std::int32_t reference)
{
    ShowEventC* event = events.FindOrCreate(number, true);
    event->SetLabel(label);
    event->SetTime(time);
    event->SetTimeReference(reference);
    return event;
}

} // namespace

TEST(ShowEventTimeTest, KeysDatesAndClockTimes)
{
    // Times count 30 frames a second. Sunrise stands for 06:00, or 648000 frames, and sunset for
    // 18:00, or 1944000. Ten minutes are 18000 frames, so before sunrise gives 648000 - 18000 =
    // 630000 and after sunset gives 1944000 + 18000 = 1962000. A time of -1 stays -1 whatever the
    // reference, and an unknown reference such as 9 adds nothing. The last row needs a 64-bit key,
    // because its sum no longer fits in 32 bits.
    const std::vector<std::tuple<std::int32_t, std::int32_t, std::int64_t>> keys = {
        {18000, EVENT_BEFORE_SUNRISE, 630000}, {18000, EVENT_AFTER_SUNRISE, 666000},
        {18000, EVENT_BEFORE_SUNSET, 1926000}, {18000, EVENT_AFTER_SUNSET, 1962000},
        {540000, EVENT_FROM_MIDNIGHT, 540000}, {-1, EVENT_AFTER_SUNSET, -1},
        {77, 9, 77},                           {2147483647, EVENT_AFTER_SUNSET, 2147483647LL + 1944000},
    };
    for (const auto& [time, reference, key] : keys)
        EXPECT_EQ(EventTimeKey(time, reference), key) << time << " ref " << reference;

    // The packed form is year * 512 + month * 32 + day: 2007 * 512 = 1027584, plus 12 * 32 = 384,
    // plus 24 makes 1027992. Year 0 is accepted, so 1 January gives 32 + 1 = 33.
    EXPECT_EQ(PackEventDate(24, 12, 2007), 1027992);
    const EventDateC date = UnpackEventDate(1027992);
    EXPECT_EQ(std::make_tuple(date.day, date.month, date.year), std::make_tuple(24, 12, 2007));
    EXPECT_EQ(PackEventDate(1, 1, 0), 33);

    // The last frame of a day: 24 * 3600 * 30 is 2592000, less one.
    EXPECT_EQ(EventFramesFromClock(23, 59, 59, 29), 2591999);
    EXPECT_EQ(EventFramesFromClock(5, 0, 0, 0), 540000);
    EXPECT_EQ(EventFramesFromMinutes(10), 18000);
    // Weekdays run from 1 to 7 and map to bits 0 to 6, so 7 gives 64. Day 0 gives no bit at all,
    // which avoids a shift by a negative count.
    EXPECT_EQ(EventWeekdayBit(1), 1);
    EXPECT_EQ(EventWeekdayBit(7), 64);
    EXPECT_EQ(EventWeekdayBit(0), 0);
}

TEST(ShowEventTest, RealTimeClockEventOnADate)
{
    ShowEventC event;
    EXPECT_TRUE(event.IsWeekdayMode());
    event.SetWeekdayMode(false);
    event.SetDays(PackEventDate(24, 12, 2007));
    // 20:30 is 1230 minutes of 1800 frames each, or 2214000. The key checked below is the same
    // number because a new event counts from midnight and no base is added.
    event.SetTime(static_cast<std::int32_t>(EventFramesFromMinutes(20 * 60 + 30)));
    EXPECT_FALSE(event.IsWeekdayMode());
    EXPECT_EQ(event.GetDays(), 1027992);
    EXPECT_EQ(event.GetTimeKey(), 2214000);
}

TEST(ShowEventTest, SortOrderOfTimedEvents)
{
    ShowEventListC events;
    AddEvent(events, 1, "after sunrise 10 min", 18000, EVENT_AFTER_SUNRISE);
    AddEvent(events, 2, "untimed", -1, EVENT_FROM_MIDNIGHT);
    AddEvent(events, 3, "06:00", 648000, EVENT_FROM_MIDNIGHT);
    AddEvent(events, 4, "before sunrise 10 min", 18000, EVENT_BEFORE_SUNRISE);
    AddEvent(events, 5, "05:00", 540000, EVENT_FROM_MIDNIGHT);
    AddEvent(events, 6, "after sunset", 1, EVENT_AFTER_SUNSET);
    // The keys are 666000, -1, 648000, 630000, 540000 and 1944001 for events 1 to 6. The untimed
    // event goes last although its key is the lowest, so sorting cannot rely on comparing keys
    // alone. The end passed is 7, one past the last number.
    events.Sort(1, 7);
    EXPECT_EQ(LabelsOf(events), (std::vector<std::string>{"05:00", "before sunrise 10 min", "06:00",
                                                          "after sunrise 10 min", "after sunset", "untimed"}));
    // Sorting moves the events between the numbers; the set of numbers itself stays the same.
    EXPECT_EQ(NumbersOf(events), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(ShowEventTest, SortEntriesKeepsTheListsNumbers)
{
    ShowEventListC events;
    CueListC::SortEntries(events);
    EXPECT_TRUE(events.Objects().empty()) << "an empty list is left alone";
    AddEvent(events, 1, "00:10", 18000, EVENT_FROM_MIDNIGHT);
    AddEvent(events, 2, "00:05", 9000, EVENT_FROM_MIDNIGHT);
    AddEvent(events, 3, "00:01", 1800, EVENT_FROM_MIDNIGHT);
    // The three events are entered in exactly reverse order, so both the first and the last entry
    // have to move for the result to be right.
    CueListC::SortEntries(events);
    EXPECT_EQ(LabelsOf(events), (std::vector<std::string>{"00:01", "00:05", "00:10"}));
    EXPECT_EQ(NumbersOf(events), (std::vector<double>{1, 2, 3})) << "the last entry is sorted too";
}

TEST(ShowEventTest, CompareTieBreakers)
{
    struct Fields {
        bool weekday;
        std::int32_t days;
        bool flagA;
        std::int32_t type;
        TObjectId target;
    };
    // The time is the same for every event built here, so only the later fields can decide the
    // comparison. The event is returned through a unique_ptr, which avoids needing to copy or move
    // it.
    auto make = [](const Fields& f) {
        auto event = std::make_unique<ShowEventC>();
        event->SetTime(100);
        event->SetWeekdayMode(f.weekday);
        event->SetDays(f.days);
        event->SetFlagA(f.flagA);
        event->SetTargetType(f.type);
        event->SetTarget(f.target);
        return event;
    };
    const TObjectId cue(10000, 1, -1);
    const auto baseEvent = make({true, 3, true, 1, cue});
    const ShowEventC& base = *baseEvent;
    const std::vector<std::tuple<const char*, Fields, int>> cases = {
        // what, the other event, sign of base.Compare(other)
        {"identical", {true, 3, true, 1, cue}, 0},
        {"weekday mode first", {false, 3, true, 1, cue}, -1},
        {"fewer days first", {true, 2, true, 1, cue}, 1},
        {"flag A set first", {true, 3, false, 1, cue}, -1},
        {"other target type", {true, 3, true, 2, TObjectId(1, 1, -1)}, 0},
        {"higher list later", {true, 3, true, 1, TObjectId(10000, 2, -1)}, -1},
        {"higher number later", {true, 3, true, 1, TObjectId(20000, 1, -1)}, -1},
        {"lower number earlier", {true, 3, true, 1, TObjectId(5000, 1, -1)}, 1},
    };
    for (const auto& [what, fields, sign] : cases) {
        const auto other = make(fields);
        const int result = base.Compare(other.get());
        // Only the sign of the result is checked, as Compare does not promise exactly -1 or 1.
        EXPECT_EQ((result > 0) - (result < 0), sign) << what;
        // Swapping the two events must turn the sign round; a comparison that fails this cannot be
        // used for sorting.
        const int reverse = other->Compare(&base);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -sign) << what << " (reversed)";
    }
    // A null event compares as equal, without being read. The cast picks the overload that takes a
    // ShowEventC pointer.
    EXPECT_EQ(base.Compare(static_cast<const ShowEventC*>(nullptr)), 0);

    ShowEventC extreme;
    extreme.SetTime(0);
    ShowEventC late;
    late.SetTime(2147483647);
    late.SetTimeReference(EVENT_AFTER_SUNSET);
    // The keys are 0 and 2147483647 + 1944000. Their difference does not fit in 32 bits, so
    // subtracting them into an int would flip the sign and put the late event first.
    EXPECT_LT(extreme.Compare(&late), 0);
    EXPECT_GT(late.Compare(&extreme), 0);
}

TEST(ShowEventTest, SettersReportOnlyChanges)
{
    ShowEventListC events;
    ShowObjectTest::RecordingObserver observer;
    ShowEventC* event = events.FindOrCreate(1, true);
    // Added after the event is created, so its creation is not among the recorded calls.
    events.AddObserver(&observer);

    // These are the values a new event starts with, so no setter has anything to report.
    event->SetTime(-1);
    event->SetTargetType(0);
    event->SetTarget(TObjectId());
    event->SetAction(0);
    event->SetWeekdayMode(true);
    event->SetTimeReference(0);
    event->SetDays(0);
    EXPECT_TRUE(observer.calls.empty());

    event->SetTarget(TObjectId(1, 1, -1));
    event->SetAction(ShowEventC::ACTION_BUMP_ON);
    // Both changes are to the same event and arrive without a dispatch, one call each.
    EXPECT_EQ(observer.calls.size(), 2u);
}

TEST(ShowEventTest, CopyFromNullRestoresTheDefaults)
{
    ShowEventC event;
    // Every field is moved off its default, so one that CopyFrom misses shows up in the checks,
    // both here and after the reset to null.
    event.SetTime(5);
    event.SetTargetType(ShowEventC::TARGET_MACRO);
    event.SetTarget(TObjectId(4, -1, -1));
    event.SetAction(2);
    event.SetFlagA(false);
    event.SetValueB(1);
    event.SetValueC(2);
    event.SetWeekdayMode(false);
    event.SetTimeReference(3);
    event.SetDays(99);

    ShowEventC copy;
    copy.CopyFrom(&event);
    EXPECT_EQ(copy.Compare(&event), 0);
    // The fields are checked one by one because a Compare result of 0 is not proof of equality: it
    // also comes from events whose target types differ.
    EXPECT_EQ(std::make_tuple(copy.GetTime(), copy.GetTargetType(), copy.GetAction(), copy.GetFlagA(),
                              copy.GetValueB(), copy.GetValueC(), copy.IsWeekdayMode(), copy.GetTimeReference(),
                              copy.GetDays()),
              std::make_tuple(5, 13, 2, false, 1, 2, false, 3, 99));
    EXPECT_EQ(copy.GetTarget(), TObjectId(4, -1, -1));

    copy.CopyFrom(nullptr);
    EXPECT_EQ(std::make_tuple(copy.GetTime(), copy.GetTargetType(), copy.GetAction(), copy.GetFlagA(),
                              copy.GetValueB(), copy.GetValueC(), copy.IsWeekdayMode(), copy.GetTimeReference(),
                              copy.GetDays()),
              std::make_tuple(-1, 0, 0, true, 85, 170, true, 0, 0));
    EXPECT_TRUE(copy.GetTarget().IsUnset());
}

TEST(EventListTest, NewListDefaultsAndAutoFill)
{
    EventListC list;
    // The last time is 2591999, the final frame of a day at 30 frames a second, so a new list
    // spans the whole day.
    EXPECT_EQ(std::make_tuple(list.GetListType(), list.GetSource(), list.GetFirstTime(), list.GetLastTime(),
                              list.GetFrameRate(), list.GetInternalClock(), list.GetExternalClock()),
              std::make_tuple(2, 1, 0, 2591999, 30, false, false));
    list.Events().FindOrCreate(5, true);
    EXPECT_EQ(NumbersOf(list.Events()), (std::vector<double>{1, 2, 3, 4, 5}));
    // An end of -1 deletes just the one number. Events 3, 4 and 5 then move down to 2, 3 and 4, so
    // auto-fill closes the gap by renumbering and does not put a new event at 2.
    list.Events().DeleteRange(2, -1);
    EXPECT_EQ(NumbersOf(list.Events()), (std::vector<double>{1, 2, 3, 4}));
}

TEST(EventListTest, RenumberedListsEventsReportTheNewNumber)
{
    ShowControlListC lists;
    EXPECT_EQ(lists.GetChangeCode(), 28);
    EXPECT_TRUE(lists.IsDeferred());
    EventListC* list = lists.FindOrCreate(3, true);
    ShowEventC* event = list->Events().FindOrCreate(2, true);
    ShowObjectTest::RecordingObserver events;
    list->Events().AddObserver(&events);
    ShowObjectTest::RecordingObserver top;
    lists.AddObserver(&top);

    event->SetTime(10);
    ASSERT_EQ(lists.Move(3, 4, false), list);
    event->SetTime(20);
    // Each call holds the event's number, the number of its list and the change code. The second
    // one must say list 4: an event list that kept its old number after the move would still
    // report 3.
    EXPECT_EQ(events.calls, (std::vector<ShowObjectTest::RecordingObserver::Call>{{2, 3, 27}, {2, 4, 27}}));

    // The upper list is deferred, so its observer is served only now, and hears of both the number
    // left behind and the new one.
    lists.DispatchChanges();
    EXPECT_EQ(top.Numbers(), (std::vector<double>{3, 4}));
    EXPECT_EQ(top.calls[0].changeCode, 28);
}

TEST(EventListTest, ResetAndCopy)
{
    ShowControlListC lists;
    EventListC* source = lists.FindOrCreate(1, true);
    source->SetListType(EventListC::TYPE_REAL_TIME_CLOCK);
    source->SetSource(3);
    source->SetFirstTime(10);
    source->SetLastTime(20);
    source->SetFrameRate(25);
    source->SetInternalClock(true);
    source->SetExternalClock(true);
    source->Events().FindOrCreate(2, true)->SetTime(200);
    source->Events().FindOrCreate(6, true, nullptr, true)->SetTime(600); // a gap, as a loaded list may have
    // Removing event 1 leaves events 2 and 6, which become 1 and 2. Their times of 200 and 600 go
    // with them, as the copy's times confirm below.
    source->Events().DeleteRange(1, -1);                                  // auto-fill closes it again
    EXPECT_EQ(NumbersOf(source->Events()), (std::vector<double>{1, 2}));
    // The fourth argument holds back gap filling, so 7 is added without 3 to 6.
    source->Events().FindOrCreate(7, true, nullptr, true)->SetTime(700);

    EventListC* copy = lists.CopyOrMove(1, 2, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::make_tuple(copy->GetListType(), copy->GetSource(), copy->GetFirstTime(), copy->GetLastTime(),
                              copy->GetFrameRate(), copy->GetInternalClock(), copy->GetExternalClock()),
              std::make_tuple(4, 3, 10, 20, 25, true, true));
    // The copy keeps the gap between 2 and 7: copying must take the numbers as they are and not
    // let auto-fill add events.
    EXPECT_EQ(NumbersOf(copy->Events()), (std::vector<double>{1, 2, 7}));
    EXPECT_EQ(TimesOf(copy->Events()), (std::vector<std::int32_t>{200, 600, 700}));
    // The events belong to list 2 now; a number carried over from the source would make their
    // reports name list 1.
    EXPECT_EQ(copy->Events().GetListNumber(), 2.0);

    copy->CopyFrom(nullptr);
    EXPECT_TRUE(copy->Events().IsEmpty());
    EXPECT_EQ(std::make_tuple(copy->GetListType(), copy->GetSource(), copy->GetLastTime(), copy->GetFrameRate(),
                              copy->GetInternalClock()),
              std::make_tuple(2, 1, 2591999, 30, false));
}

// Runs each test once per archive mode. The LogRoot member is built before the test body and lives
// until after it, so it covers both the storing and the loading.
class EventListArchiveTest : public ::testing::TestWithParam<ArchiveMode> {
protected:
    ShowObjectTest::LogRoot root;
};

TEST_P(EventListArchiveTest, RoundTripReplacesTheEvents)
{
    EventListC source;
    source.SetNumber(7);
    source.SetLabel("Sunset");
    source.SetListType(EventListC::TYPE_REAL_TIME_CLOCK);
    source.SetExternalClock(true);
    // Creating event 2 in an empty list also makes event 1, which is why two numbers are expected
    // after loading.
    ShowEventC* event = source.Events().FindOrCreate(2, true);
    event->SetTime(18000);
    event->SetTimeReference(EVENT_BEFORE_SUNSET);
    event->SetTargetType(ShowEventC::TARGET_CUE);
    event->SetTarget(TObjectId(15000, 2, -1));
    event->SetWeekdayMode(false);
    event->SetDays(PackEventDate(24, 12, 2007));
    event->SetLabel("dusk");

    EventListC loaded;
    // Gives the target four events of its own. Loading must remove them, or 3 and 4 would remain
    // next to the loaded ones.
    loaded.Events().FindOrCreate(4, true);
    PagesTest::StoreAndLoad(
        GetParam(), 5, [&](TambFile& archive) { source.Serialize(archive); },
        [&](TambFile& archive) { loaded.Serialize(archive); });

    EXPECT_EQ(loaded.GetNumber(), 7.0);
    EXPECT_STREQ(loaded.GetLabel(), "Sunset");
    EXPECT_EQ(loaded.GetListType(), 4);
    EXPECT_TRUE(loaded.GetExternalClock());
    EXPECT_EQ(NumbersOf(loaded.Events()), (std::vector<double>{1, 2}));
    // The event list takes its list number from the number that was loaded, not from the one the
    // target had before.
    EXPECT_EQ(loaded.Events().GetListNumber(), 7.0);
    const ShowEventC* back = loaded.Events().FindOrCreate(2, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Compare(event), 0);
    // Ten minutes before sunset is 1944000 - 18000 = 1926000, which is right only if time and
    // reference both came back.
    EXPECT_EQ(back->GetTimeKey(), 1926000);
    EXPECT_EQ(back->GetTarget(), TObjectId(15000, 2, -1));
    EXPECT_EQ(back->GetDays(), 1027992);
    EXPECT_STREQ(back->GetLabel(), "dusk");
}

// The parameterised test runs only for the values named here. ModeName supplies the suffix of each
// test's name and must give a different one for each mode.
INSTANTIATE_TEST_SUITE_P(Modes, EventListArchiveTest, ::testing::Values(ArchiveMode::Memory, ArchiveMode::File),
                         PagesTest::ModeName);
