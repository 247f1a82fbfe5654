// The show-control event edit of a command: list settings, event values,
// kinds and targets, inserting, and moving the user to where the sorted
// event lands.

#include <gtest/gtest.h>

#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "EngineFixture.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventListC.h"
#include "Support/Fakes/FakeShowControlC.h"

namespace {

// Runs parsed commands that target show-control events through the context and reads the event
// list back afterwards. The fixture builds list 1 with events 1 and 2 at times 100 and 200, and
// the tests fill in the action of user 1's own command line. That command keeps its fields between
// executions, so a second edit in the same test resets it first. The ClearAll test at the end
// builds an engine of its own.
class EventEdit : public ::testing::Test {
protected:
    EventEdit()
    {
        engine.runtime.SetShowControl(&showControl);
        // The list number sits in the second place of the id; the first place, the event number,
        // stays -1 here.
        list = engine.show.FindShowControlList(TObjectId(-1.0, 1.0, -1.0), true);
        for (double number : {1.0, 2.0}) {
            ShowEventC* event = list->Events().FindOrCreate(number, true);
            event->SetTime(static_cast<std::int32_t>(number) * 100);
        }
        engine.show.DispatchAllChanges();
    }
    // Members are destroyed in reverse order, so the show control goes before the engine.
    // Detaching it here keeps the runtime from holding a dangling pointer while the engine shuts
    // down.
    ~EventEdit() override { engine.runtime.SetShowControl(nullptr); }

    // An edit of the events of list 1 named by number.
    void Edit(double event)
    {
        // This overwrites the operation, so a test that wants another one sets it after calling
        // Edit, as the Delete case does.
        command.Action().Fields().operation = CommandActionC::OP_TARGET_ONLY;
        command.Action().Fields().targetType = TargetType::EVENT;
        command.Action().SetTarget(TObjectId(event, 1.0, -1.0));
    }
    // Looks up without creating, so a check cannot add the event it asks about.
    ShowEventC* Event(double number) { return list->Events().FindOrCreate(number, false); }

    EngineFixtureC engine;
    FakeShowControlC showControl;
    // Bound while the members are initialized, which makes user 1's context before the constructor
    // body runs. It must stay declared after the engine it refers into.
    ParsedCommandC& command = engine.Line().command;
    EventListC* list = nullptr;
};

TEST_F(EventEdit, SetsValuesKindsAndTargetsOfTheNamedEvents)
{
    Edit(2.0);
    // An onOff of 0 is stored as action kind 1; the loop below covers 1 giving 2 and 2 giving 3.
    command.Action().Fields().onOff = 0;
    command.Action().Fields().frameRate = 25;
    command.Action().Fields().internal = true;
    command.Action().Fields().labelKind = 1;
    command.Action().SetLabel("House out");
    command.Action().Fields().secondTargetType = TargetType::MACRO;
    command.Action().SetSecondTarget(TObjectId(7.0, -1.0, -1.0));
    ASSERT_EQ(engine.Context().Execute(command), 0);

    ShowEventC* event = Event(2.0);
    EXPECT_EQ(event->GetAction(), 1);
    EXPECT_STREQ(event->GetLabel(), "House out");
    EXPECT_EQ(event->GetTargetType(), TargetType::MACRO);
    EXPECT_EQ(event->GetTarget().number, 7.0);
    EXPECT_EQ(list->GetFrameRate(), 25);
    EXPECT_TRUE(list->GetInternalClock());

    struct Case {
        std::int32_t onOff;
        std::int32_t kind;
    };
    for (const Case c : {Case {1, 2}, Case {2, 3}}) {
        // Named targets add up in the action, so without the reset event 2 would still be named
        // beside event 1.
        command.Reset();
        Edit(1.0);
        command.Action().Fields().onOff = c.onOff;
        ASSERT_EQ(engine.Context().Execute(command), 0);
        EXPECT_EQ(Event(1.0)->GetAction(), c.kind);
    }
}

TEST_F(EventEdit, ATimeThatReordersTheListMovesTheUserWithTheEvent)
{
    Edit(1.0);
    // Moves event 1 from 100 to 300, past event 2 at 200. The numbers follow the sorted order, so
    // the event at 200 becomes number 1 and the edited one number 2, which is where the user must
    // land.
    command.Action().Fields().timeValue = 300;
    ASSERT_EQ(engine.Context().Execute(command), 0);
    EXPECT_EQ(Event(1.0)->GetTime(), 200);
    EXPECT_EQ(Event(2.0)->GetTime(), 300);
    EXPECT_EQ(engine.Context().GetKind(), TargetType::EVENT);
    EXPECT_EQ(engine.Context().GetCurrentTarget(), TObjectId(2.0, 1.0, -1.0));
    ASSERT_EQ(showControl.listTimes.size(), 1u);
    EXPECT_EQ(showControl.listTimes[0], (std::pair<double, std::int32_t> {1.0, 300}));
}

TEST_F(EventEdit, InsertMakesANewEventAfterTheHighestWithTheNamedOnesTime)
{
    Edit(1.0);
    command.Action().Fields().insert = true;
    command.Action().Fields().labelKind = 1;
    command.Action().SetLabel("Copy");
    ASSERT_EQ(engine.Context().Execute(command), 0);
    ASSERT_EQ(list->Events().Count(), 3u);
    std::size_t copies = 0;
    // The copy is found by its label because numbers can shift when the list sorts by time.
    // Exactly one match also shows that event 1 did not take the label itself.
    for (const auto& entry : list->Events().Objects()) {
        const auto* event = static_cast<const ShowEventC*>(entry.second);
        if (std::string(event->GetLabel()) == "Copy") {
            ++copies;
            EXPECT_EQ(event->GetTime(), 100);
        }
    }
    EXPECT_EQ(copies, 1u);
}

TEST_F(EventEdit, WithoutANumberTheLabelGoesToTheList)
{
    Edit(-1.0);
    command.Action().Fields().labelKind = 2;
    command.Action().SetLabel("Act 2");
    ASSERT_EQ(engine.Context().Execute(command), 0);
    EXPECT_STREQ(list->GetLabel(), "Act 2");
    // A Delete is not an edit.
    command.Reset();
    Edit(1.0);
    command.Action().Fields().operation = CommandActionC::OP_DELETE;
    // A time that would show at once if the edit ran; event 1 still exists afterwards and keeps
    // its 100.
    command.Action().Fields().timeValue = 900;
    ASSERT_EQ(engine.Context().Execute(command), 0);
    EXPECT_EQ(Event(1.0)->GetTime(), 100);
}

TEST(ContextClearAll, EmptiesTheShowAndResetsTheLiveState)
{
    EngineFixtureC engine;
    engine.show.FindGroup(Scaled(3), true);
    engine.Context().ClearAll();
    EXPECT_EQ(engine.show.FindGroup(Scaled(3), false), nullptr);
    EXPECT_EQ(engine.runtime.resets, 1);
}

} // namespace
