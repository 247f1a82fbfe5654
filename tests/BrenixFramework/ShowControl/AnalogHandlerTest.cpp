#include "BrenixFramework/ShowControl/AnalogHandlerC.h"

#include "RecordingShowControlSinkC.h"

#include <gtest/gtest.h>

namespace {

class AnalogHandlerTest : public ::testing::Test {
protected:
    AnalogHandlerTest() : m_handler(m_sink, 3, nullptr) {}

    EventListC& List() { return m_sink.List(3); }

    ShowEventC& AddEvent(double number, std::int32_t address, std::int32_t actionType, double target,
                         std::int32_t mode = 2)
    {
        ShowEventC& event = RecordingShowControlSinkC::Event(List(), number);
        event.SetTime(address);
        event.SetTargetType(actionType);
        event.SetTarget(TObjectId(target, -1.0, -1.0));
        event.SetAction(mode);
        return event;
    }

    void Load(std::int32_t group = 1, bool enabled = true)
    {
        List().SetListType(EventListC::TYPE_ANALOG);
        List().SetSource(group);
        List().SetExternalClock(enabled);
        m_handler.Load(List());
    }

    // Feeds the levels to the address; the fired actions' levels (switch
    // events: their kinds as negative numbers).
    std::vector<std::int32_t> Feed(std::int32_t address, std::initializer_list<std::int32_t> levels)
    {
        std::vector<std::int32_t> out;
        for (std::int32_t level : levels) {
            m_sink.fired.clear();
            m_handler.AnalogLevel(address, level);
            for (const ShowControlAction& action : m_sink.fired)
                out.push_back(action.kind == ShowControlAction::KIND_SET ? action.level : -action.kind);
        }
        return out;
    }

    RecordingShowControlSinkC m_sink;
    AnalogHandlerC m_handler;
};

TEST_F(AnalogHandlerTest, ASwitchFiresOnReachingItsTriggerStateWithHysteresis)
{
    AddEvent(1, 5, 1, 52500); // thresholds 85 and 170, trigger state on
    Load();
    EXPECT_EQ(Feed(5, {100, 171}), std::vector<std::int32_t>{-1});
    EXPECT_EQ(Feed(5, {180, 120, 90, 171}), std::vector<std::int32_t>{});
    EXPECT_EQ(Feed(5, {84, 120, 171}), std::vector<std::int32_t>{-1});
    // Another address does nothing.
    EXPECT_EQ(Feed(6, {0, 255}), std::vector<std::int32_t>{});

    // Trigger state off: fires on falling below the low threshold.
    ShowEventC& off = AddEvent(2, 6, 2, 4, 1);
    off.SetFlagA(false);
    off.SetValueB(40);
    off.SetValueC(200);
    Load();
    EXPECT_EQ(Feed(6, {30}), std::vector<std::int32_t>{});  // already off
    EXPECT_EQ(Feed(6, {201, 100, 39}), std::vector<std::int32_t>{-13});
}

TEST_F(AnalogHandlerTest, LevelEventsCommandTheFaderInPercent)
{
    AddEvent(1, 2, 8, 4);   // submaster 4
    AddEvent(2, 2, 30, 1);  // grandmaster
    AddEvent(3, 3, 7, 2);   // playback 2
    Load();
    m_handler.AnalogLevel(2, 128);
    ASSERT_EQ(m_sink.fired.size(), 2u);
    EXPECT_EQ(m_sink.fired[0].kind, ShowControlAction::KIND_SET);
    EXPECT_EQ(m_sink.fired[0].targetType, 8);
    EXPECT_EQ(m_sink.fired[0].target.number, 4);
    EXPECT_EQ(m_sink.fired[1].targetType, 30);
    m_sink.fired.clear();
    EXPECT_EQ(Feed(3, {128, 255, 0, 1, 2, 3}), (std::vector<std::int32_t>{50, 100, 0, 0, 1, 1}));
    // The same level twice does nothing, for level events as for switches.
    EXPECT_EQ(Feed(3, {3, 3}), std::vector<std::int32_t>{});
    // Levels beyond the input's range count as its ends.
    EXPECT_EQ(Feed(3, {-20, 100000}), (std::vector<std::int32_t>{0, 100}));
}

TEST_F(AnalogHandlerTest, GroupEnableAndOddThresholds)
{
    ShowEventC& odd = AddEvent(1, 1, 13, 9);
    odd.SetValueB(300); // low above high, beyond the level range
    odd.SetValueC(-4);
    Load(12, false);
    EXPECT_EQ(m_handler.StatusText(), "Disabled");
    ShowControlInputMask mask;
    m_handler.GetInputMask(mask);
    ShowControlInputMask expected;
    expected.Add(ShowControlInputMask::WORD_ANALOG, 12);
    EXPECT_EQ(mask, expected);
    EXPECT_EQ(Feed(1, {0, 255, 0}), std::vector<std::int32_t>{});

    Load(12, true);
    EXPECT_EQ(m_handler.StatusText(), "Enabled");
    EXPECT_EQ(m_handler.State(), 2);
    // Odd thresholds keep a switch from firing; the edges of the range work.
    struct Case {
        std::int32_t low, high;
        std::vector<std::int32_t> fired;
    };
    const Case cases[] = {
        {300, -4, {}}, {170, 85, {}}, {-1, 170, {}}, {85, 256, {}}, {0, 255, {}}, {0, 254, {-7}}, {100, 100, {-7}},
    };
    for (const Case& c : cases) {
        odd.SetValueB(c.low);
        odd.SetValueC(c.high);
        Load(12, true);
        EXPECT_EQ(Feed(1, {0, 255, 0}), c.fired) << c.low << ".." << c.high;
    }
}

} // namespace
