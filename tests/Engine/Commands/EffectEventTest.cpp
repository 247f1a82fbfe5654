// The effect events: Stop Effect by playback and by effect, Sneak of an
// edited effect, and the effect attribute encoders.

#include <gtest/gtest.h>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "tests/Engine/Commands/TargetFixture.h"

namespace {

using namespace TargetTest;

constexpr int STOP_EFFECT = 17;
constexpr int SNEAK = 18;
constexpr int ATTRIBUTE_WHEEL = 33;
// The wheel numbers go into the record's number field, not its kind; they select which attribute
// an ATTRIBUTE_WHEEL event turns.
constexpr int SIZE_WHEEL = 464;
constexpr int AXIS_WHEEL = 465;
constexpr int TIME_WHEEL = 462;
constexpr int VERTICAL_SHAPE_WHEEL = 463;
constexpr int HORIZONTAL_SHAPE_WHEEL = 530;

// Tests start effects directly in the player, send an event record through the event executor, and
// then inspect the running instance, the show's effect or a cue's reference, depending on where
// that event is expected to write.
class EffectEventTest : public TargetFixtureC {
protected:
    EffectEventTest()
    {
        runtime.GetEffectPlayer()->SetShowRoot(&show);
        Context().SetCurrentTarget(6, TObjectId(), nullptr);
    }
    EffectPlayerC& Player() { return *runtime.GetEffectPlayer(); }
    EffectC& Effect(double number)
    {
        EffectC& effect = *show.FindEffect(number, true);
        effect.SetType(1);
        return effect;
    }
    // The key plays the part of the playback number: a later Stop Effect for playback 1 ends
    // instances started with key 1. Each call drives the intensity of a single channel.
    EffectInstanceC* Start(double number, int key, int channel)
    {
        ChannelLevelListC channels(LEVEL_KIND_STORED);
        channels.FindEntry(channel, INTENSITY, true);
        return Player().StartEffect(Effect(number), nullptr, key, 0, channels);
    }
    // The number carries a playback or an encoder, the value how far a wheel was turned. The
    // helper returns void because fatal assertions require it; a failure leaves only this helper,
    // and the calling test continues.
    void Event(int kind, int number, int value, ParsedCommandC* command = nullptr)
    {
        TextEventRecordC record(&Context());
        record.SetEventKind(kind);
        record.AddNumber(number);
        record.SetValue(value);
        ASSERT_EQ(Context().GetEventExecutor().ExecuteEvent(record, command), 0);
    }
    // Not a pure query: each call advances the player by one tick and drops finished effects, so a
    // stop just requested can take hold. Key -1 matches whatever key the effect runs under, as
    // channels 3 and 4 show with keys 1 and 4.
    bool Driven(int channel)
    {
        Player().Advance(22);
        Player().DropFinished();
        return Player().IsDrivenByKey(channel, INTENSITY, -1);
    }
};

TEST_F(EffectEventTest, StopEffectEndsByPlaybackAndByTheEffectsNamed)
{
    Start(2.0, 1, 1);
    Start(5.0, 1, 2);
    Start(3.0, 1, 3);
    Start(6.0, 4, 4);
    ParsedCommandC& named = Command(CommandActionC::OP_NONE, TargetType::EFFECT, {2.0, 5.0});
    // Playback and effect list narrow the stop together: effects 2 and 5 end, while 3 survives on
    // the same playback and 6 on another.
    Event(STOP_EFFECT, 1, -1, &named);
    EXPECT_FALSE(Driven(1));
    EXPECT_FALSE(Driven(2));
    EXPECT_TRUE(Driven(3));
    EXPECT_TRUE(Driven(4));

    // Without a command no effect is named, so everything on playback 4 stops.
    Event(STOP_EFFECT, 4, -1);
    EXPECT_FALSE(Driven(4));
    EXPECT_TRUE(Driven(3));
    // A playback of -1 sets no limit, which ends effect 3 on playback 1 too.
    Event(STOP_EFFECT, -1, -1);
    EXPECT_FALSE(Driven(3));
}

TEST_F(EffectEventTest, SneakReloadsARunningEffectFromItsEditedDefinition)
{
    Start(3.0, 1, 1);
    // The edit is made after the start, so the running instance has to pick it up through the
    // Sneak event.
    show.FindEffect(3.0, false)->Steps().First()->SetStepTime(1234);
    ParsedCommandC& sneak = Command(CommandActionC::OP_NONE, TargetType::EFFECT, {3.0});
    Event(SNEAK, -1, -1, &sneak);
    EXPECT_EQ(Player().FindByNumber(3.0)->GetLoadedDefinition()->Steps().First()->GetStepTime(), 1234);
}

TEST_F(EffectEventTest, AttributeWheelOverridesAndStepTime)
{
    EffectInstanceC* instance = Start(3.0, 1, 1);
    TargetEffectC settings;
    settings.SetSize(1995);
    instance->SetAttributes(settings, 0);
    // The tick comes before the attribute is read. The value is in units of one hundredth of the
    // stored size: 1995 reads as 19.95.
    Player().Advance(22);
    ASSERT_NEAR(instance->GetAttributeValue(EffectInstanceC::SIZE) * 100.0, 1995.0, 0.5);
    Event(ATTRIBUTE_WHEEL, SIZE_WHEEL, 10);
    // Plain addition would give 2005, but the expected size is 2000.
    EXPECT_EQ(instance->GetAttributePart()->GetSize(), 2000);

    EffectStepC& step = *show.FindEffect(3.0, false)->Steps().First();
    step.SetStepTime(0);
    Event(ATTRIBUTE_WHEEL, TIME_WHEEL, 3);
    // A step time of 0 counts as 5000 and each wheel unit adds 10: 5000 + 3 * 10 = 5030.
    EXPECT_EQ(step.GetStepTime(), 5030);
    Event(ATTRIBUTE_WHEEL, 999, 3); // not an attribute encoder
    // An unknown encoder still returns 0 from the executor, as Event asserts, and leaves both time
    // and size untouched.
    EXPECT_EQ(step.GetStepTime(), 5030);
    EXPECT_EQ(instance->GetAttributePart()->GetSize(), 2000);
}

TEST_F(EffectEventTest, TimeWheelOnATotalTimeEffectStretchesEveryStep)
{
    Start(3.0, 1, 1);
    EffectC& effect = *show.FindEffect(3.0, false);
    EffectStepC& first = *effect.Steps().First();
    EffectStepC& second = *effect.FindOrCreateStep(2.0, true, false);
    first.SetStepTime(2000);
    second.SetStepTime(2000);
    first.Pattern().SetTotalTime(0); // counts as 5000
    second.Pattern().SetTotalTime(4000);
    effect.SetTotalTimeFlag(true);
    Event(ATTRIBUTE_WHEEL, TIME_WHEEL, 3);
    // The two steps add up to 4000, and the wheel adds 3 * 10. All other times are then stretched
    // by 4030 / 4000, so each step goes from 2000 to 2015.
    EXPECT_EQ(effect.GetStepCycleTime(), 4030);
    EXPECT_EQ(first.GetStepTime(), 2015);
    EXPECT_EQ(second.GetStepTime(), 2015);
    // 5000 * 4030 / 4000 is 5037.5, and the fraction is cut off.
    EXPECT_EQ(first.Pattern().GetTotalTime(), 5037);
    EXPECT_EQ(second.Pattern().GetTotalTime(), 4030);
}

TEST_F(EffectEventTest, ShapeWheelsScaleOneCoordinateOfEveryStep)
{
    struct CaseC {
        int wheel;
        int delta;
        double x;
        double y;
    };
    // The factor is 1 + delta / 100, applied to one coordinate of the point (0.8, 0.6): -50 halves
    // x to 0.4, and 50 raises y to 0.9. The other coordinate must stay as it was.
    const CaseC cases[] = {
        {HORIZONTAL_SHAPE_WHEEL, -50, 0.4, 0.6},
        {VERTICAL_SHAPE_WHEEL, 50, 0.8, 0.9},
        {VERTICAL_SHAPE_WHEEL, 100, 0.8, 1.0}, // 1.2 leaves the range and is scaled back
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.wheel * 1000 + c.delta);
        Start(3.0, 1, 1);
        EffectC& effect = *show.FindEffect(3.0, false);
        ASSERT_TRUE(effect.ApplyTemplate(EffectC::TEMPLATE_CIRCLE));
        effect.FindOrCreateStep(2.0, true, false)->Pattern().CopyFrom(effect.Steps().First()->Pattern(), false);
        // The wheel edits the show's effect itself, which outlives the loop pass, so every step is
        // reset to the same single point before each case.
        for (const auto& entry : effect.Steps().Objects()) {
            StepListC& pattern = static_cast<EffectStepC*>(entry.second)->Pattern();
            pattern.ClearPoints();
            pattern.AddPoint(1.0, 0.8, 0.6);
        }
        Event(ATTRIBUTE_WHEEL, c.wheel, c.delta);
        for (const auto& entry : effect.Steps().Objects()) {
            const StepPointC& point = *static_cast<EffectStepC*>(entry.second)->Pattern().FindPoint(1.0);
            EXPECT_NEAR(point.GetCoordinate(0), c.x, 1e-9);
            EXPECT_NEAR(point.GetCoordinate(1), c.y, 1e-9);
        }
    }
}

TEST_F(EffectEventTest, TheAxisOfACuesReferenceStartsFrom180)
{
    Effect(3.0);
    const TObjectId one(Scaled(1), 1.0, -1.0);
    TargetC& cue = *show.FindCue(one, true);
    // No effect is started here: with a cue as current target, the wheel writes to the cue's own
    // effect entry.
    TargetEffectC& reference = *cue.GetEffectEntries().FindOrCreate(3.0, true);
    SelectionListC numbers;
    numbers.FindOrCreate(one.number, true);
    Context().SetCurrentTarget(TargetType::CUE, one, &numbers);
    Event(ATTRIBUTE_WHEEL, AXIS_WHEEL, 5);
    EXPECT_EQ(reference.GetAxis(), 185);
    Event(ATTRIBUTE_WHEEL, AXIS_WHEEL, 5);
    // The second turn builds on the stored 185, so 180 is the starting point only while no axis
    // has been set.
    EXPECT_EQ(reference.GetAxis(), 190);
}

} // namespace
