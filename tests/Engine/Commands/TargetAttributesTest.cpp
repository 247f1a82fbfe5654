// The attribute words of a command on cues, cue lists, submasters and the
// other targets: toggled flags, clamped rates and sizes, links to missing
// cues, part timing, submaster flags and times, labels, palette modes and
// snapshot parts.

#include <functional>
#include <string>

#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListReferenceC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"
#include "tests/Engine/Commands/TargetFixture.h"

namespace {

using namespace TargetTest;

// Sends attribute commands through Dispatch and checks what they leave on cues, cue lists,
// submasters, palettes, curves and snapshots. A test builds a command with a helper, fills in the
// fields under test, dispatches it and compares the result code, then reads the target objects
// back. The objects live in the fixture's show, so within one test a later command starts from
// what the earlier ones left, and several tests use that to check toggling. A result of 0 means
// the command was carried out. A result of 22 means it waits for confirmation, and the same
// command is then dispatched again after SetConfirmed(true).
class TargetAttributesTest : public TargetFixtureC {
protected:
    // Gives the tests list 1 with cues 1 to 4. Tests that need a missing cue therefore use numbers
    // above 4, such as 8 or 9.
    TargetAttributesTest()
    {
        // List numbers are passed plain, while cue numbers go through Scaled, so the two must not
        // be mixed up when adding a lookup.
        list = show.FindCueList(1.0, true);
        for (double cue : {1.0, 2.0, 3.0, 4.0})
            list->FindTarget(Scaled(cue), true, -1.0);
    }
    // Looks the cue up without creating it and dereferences the result at once, so it may be
    // called just for cues that exist. The -1.0 stands for no particular part.
    TargetC& Cue(double number) { return *list->FindTarget(Scaled(number), false, -1.0); }
    // An attribute command on cues of list 1.
    ParsedCommandC& OnCues(std::initializer_list<double> cues)
    {
        // The command starts with an empty target list and gets its cues one by one below, so that
        // the full identity (number, list 1, no part) is given for each.
        ParsedCommandC& parsed = Command(CommandActionC::OP_TARGET_ONLY, TargetType::CUE, {}, 1.0);
        for (double cue : cues)
            parsed.Action().SetTarget(TObjectId(Scaled(cue), 1.0, -1.0));
        return parsed;
    }
    ParsedCommandC& OnSubs(std::initializer_list<double> subs)
    {
        // The submasters are created before the command names them. A test for a missing submaster
        // therefore has to build its command directly, as SubmasterFlagsAndTimes does for
        // submaster 9.
        for (double sub : subs)
            show.FindSubMaster(sub, true);
        ParsedCommandC& parsed = Command(CommandActionC::OP_TARGET_ONLY, TargetType::SUBMASTER, {});
        // Submaster numbers are used unscaled, unlike cue numbers, and the identity carries no
        // list.
        for (double sub : subs)
            parsed.Action().SetTarget(TObjectId(sub, -1.0, -1.0));
        return parsed;
    }

    // Points into show and is set once by the constructor. Cue() and the tests read through it, so
    // list 1 has to stay in place for as long as a test uses it.
    CueListC* list;
};

TEST_F(TargetAttributesTest, FlagsToggleOverAllNamedCues)
{
    // Ties the command field that asks for a flag to the setter and getter of that flag on the
    // cue, so one loop can run the same steps for both flags.
    struct FlagC {
        const char* name;
        std::int32_t CommandActionC::FieldsC::*field;
        void (TargetC::*set)(bool);
        bool (TargetC::*get)() const;
    };
    const FlagC flags[] = {
        {"Allfade", &CommandActionC::FieldsC::allfade, &TargetC::SetAllFade, &TargetC::IsAllFade},
        {"Hold", &CommandActionC::FieldsC::hold, &TargetC::SetHold, &TargetC::IsHold},
    };
    // Cue 2 starts with the flag on while cues 1 and 3 have it off. The mixed start shows that the
    // new value is worked out once for the whole selection and not cue by cue, which would give
    // on, off, on.
    for (const FlagC& flag : flags) {
        (Cue(2).*flag.set)(true);
        // With one cue already on, the first command clears all three. With none on, the second
        // sets all three.
        for (bool expected : {false, true}) {
            ParsedCommandC& parsed = OnCues({1, 2, 3});
            parsed.Action().Fields().*flag.field = 1;
            ASSERT_EQ(Dispatch(parsed), 0) << flag.name;
            for (double cue : {1.0, 2.0, 3.0})
                EXPECT_EQ((Cue(cue).*flag.get)(), expected) << flag.name << " cue " << cue;
            // Cue 4 is not named by the command, so its flag must stay off in both passes.
            EXPECT_FALSE((Cue(4).*flag.get)()) << flag.name;
        }
    }
}

TEST_F(TargetAttributesTest, RatesAndEffectValuesAreClamped)
{
    struct CaseC {
        std::int32_t given;
        int part;
    };
    // A rate of 5000 is cut to 2000, 0 is raised to 1, and 150 passes unchanged. The 150 has to
    // come last, because the end of the test expects the base part to hold it still.
    for (const CaseC& c : {CaseC {5000, 2000}, CaseC {0, 1}, CaseC {150, 150}}) {
        ParsedCommandC& parsed = OnCues({1});
        parsed.Action().Fields().rate = c.given;
        ASSERT_EQ(Dispatch(parsed), 0);
        EXPECT_EQ(Cue(1).GetBasePart()->GetRate(), c.part) << c.given;
    }

    const double effect = Scaled(7);
    // The upper limit is 2000 here too, but -2 ends as 0, whereas the lowest rate of a part in the
    // cases above is 1.
    for (std::int32_t given : {5000, -2}) {
        ParsedCommandC& parsed = OnCues({1});
        // Naming an effect as the second identity sends size and rate to the cue's entry for that
        // effect instead of to its base part.
        parsed.Action().SetSecondIdentity(TObjectId(effect, -1.0, -1.0));
        parsed.Action().Fields().size = given;
        parsed.Action().Fields().rate = given;
        ASSERT_EQ(Dispatch(parsed), 0);
        // Searches without creating, so a null result shows that the command failed to make the
        // entry.
        const TargetEffectC* entry = Cue(1).GetEffectEntries().FindOrCreate(effect, false);
        ASSERT_NE(entry, nullptr);
        const int expected = given == -2 ? 0 : 2000;
        EXPECT_EQ(entry->GetSize(), expected) << given;
        EXPECT_EQ(entry->GetRate(), expected) << given;
    }
    // Had the effect commands also written the base part, its rate would no longer be the 150 left
    // by the first loop.
    EXPECT_EQ(Cue(1).GetBasePart()->GetRate(), 150) << "the rate went to the effect entry";
}

TEST_F(TargetAttributesTest, LinkToAMissingCueAsksFirst)
{
    ParsedCommandC& parsed = OnCues({1});
    parsed.Action().SetLinkIdentity(TObjectId(Scaled(9), 1.0, -1.0));
    EXPECT_EQ(Dispatch(parsed), 22);
    EXPECT_EQ(lines.Of(1)->errorCodes, (std::vector<std::int32_t> {40}));
    EXPECT_TRUE(Cue(1).GetLink().IsUnset());
    // Confirming the same command and dispatching it again stores the link although cue 9 is still
    // missing.
    parsed.SetConfirmed(true);
    ASSERT_EQ(Dispatch(parsed), 0);
    EXPECT_EQ(Cue(1).GetLink().number, Scaled(9));

    ParsedCommandC& existing = OnCues({2});
    // Cue 4 exists, so no confirmation is needed. The link is given without a list here, and the
    // cue is looked for in the list of the cue being changed.
    existing.Action().SetLinkIdentity(TObjectId(Scaled(4), -1.0, -1.0));
    EXPECT_EQ(Dispatch(existing), 0) << "a cue of the same list";
    ParsedCommandC& clear = OnCues({1});
    // A link number of -2 asks for the link to be removed. Cue 1 still holds the link to cue 9 at
    // this point, so the removal has something to act on.
    clear.Action().SetLinkIdentity(TObjectId(-2.0, -1.0, -1.0));
    ASSERT_EQ(Dispatch(clear), 0);
    // Accepts either form of an empty link: an unset identity or one whose number is -1.
    EXPECT_TRUE(Cue(1).GetLink().IsUnset() || Cue(1).GetLink().number == -1.0);

    // A missing target is an error with its own code, 15, and not a question that can be confirmed
    // like a missing link.
    EXPECT_EQ(Dispatch(OnCues({8})), 15) << "a cue that does not exist";
}

TEST_F(TargetAttributesTest, AnUpTimeFollowsIntoADownSlotThatFollowsIt)
{
    // The last argument of SetSlot marks a slot as following. Cue 1 gets a down slot that follows
    // its up slot, so both must end at 5000 with a delay of 1000.
    PartTimingC& following = Cue(1).GetPartTiming(-1.0);
    following.SetSlot(3000, 0, PartTimingC::SLOT_INTENSITY_UP, true);
    following.SetSlot(3000, 0, PartTimingC::SLOT_INTENSITY_DOWN, true);
    // Cue 2 has a down slot that does not follow, so the new up time must leave its 4000 alone.
    // The focus slot is there to show that a slot the command leaves out keeps its value.
    PartTimingC& own = Cue(2).GetPartTiming(-1.0);
    own.SetSlot(3000, 0, PartTimingC::SLOT_INTENSITY_UP, true);
    own.SetSlot(4000, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    own.SetSlot(2500, 0, PartTimingC::SLOT_FOCUS, false);

    // The command sets the intensity up slot and nothing else, so a change in the down slot of cue
    // 1 can come just from the following.
    ParsedCommandC& parsed = OnCues({1, 2});
    parsed.Action().PartTiming().SetSlot(5000, 1000, PartTimingC::SLOT_INTENSITY_UP, false);
    ASSERT_EQ(Dispatch(parsed), 0);
    EXPECT_EQ(following.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 5000);
    EXPECT_EQ(following.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetDelay(), 1000);
    EXPECT_EQ(following.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 5000);
    EXPECT_EQ(following.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetDelay(), 1000);
    EXPECT_EQ(own.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 5000);
    EXPECT_EQ(own.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 4000) << "a down time of its own";
    EXPECT_EQ(own.GetSlot(PartTimingC::SLOT_FOCUS)->GetTime(), 2500) << "slots not given stay";
}

TEST_F(TargetAttributesTest, ATimeGoesToTheNamedPartOrToEveryPart)
{
    // Adds parts 1 and 2 to cue 1, as the constructor makes the cue without numbered parts.
    list->FindTarget(Scaled(1), true, 1.0);
    list->FindTarget(Scaled(1), true, 2.0);
    // Fetches the slot anew on each call, so the same helper can be used before and after a
    // dispatch.
    const auto focus = [this](double part) {
        return Cue(1).GetPartTiming(part).GetSlot(PartTimingC::SLOT_FOCUS)->GetTime();
    };
    ParsedCommandC& every = OnCues({1});
    // The delay is NOT_SET because this command is about the time alone.
    every.Action().PartTiming().SetSlot(2500, TimingSlotC::NOT_SET, PartTimingC::SLOT_FOCUS, false);
    ASSERT_EQ(Dispatch(every), 0);
    EXPECT_EQ(focus(1.0), 2500);
    EXPECT_EQ(focus(2.0), 2500);

    // Naming part 2 narrows the command to that part: part 1 keeps the 2500 from the command
    // before, and part 2 goes from 2500 to 4000.
    ParsedCommandC& second = PartCommand(CommandActionC::OP_TARGET_ONLY, Scaled(1), 1.0, {2.0});
    second.Action().PartTiming().SetSlot(4000, TimingSlotC::NOT_SET, PartTimingC::SLOT_FOCUS, false);
    ASSERT_EQ(Dispatch(second), 0);
    EXPECT_EQ(focus(1.0), 2500) << "another part keeps its time";
    EXPECT_EQ(focus(2.0), 4000);
}

TEST_F(TargetAttributesTest, LabelsReachEveryNumberedType)
{
    // The list value matters for palettes, whose identity holds a list as well as a number. The
    // other types pass -1.
    struct CaseC {
        const char* name;
        std::int32_t type;
        double list;
    };
    const CaseC cases[] = {
        {"group", TargetType::GROUP, -1.0},   {"preset", TargetType::PRESET, -1.0},
        {"focus palette", TargetType::PALETTE, 2.0}, {"macro", TargetType::MACRO, -1.0},
        {"curve", TargetType::CURVE, -1.0},   {"snapshot", TargetType::SNAPSHOT, -1.0},
    };
    for (const CaseC& c : cases) {
        // No object with number 3 is made beforehand, so each case also checks that labelling
        // creates its target.
        ParsedCommandC& parsed = Command(CommandActionC::OP_TARGET_ONLY, c.type, {Scaled(3)}, c.list);
        parsed.Action().Fields().labelKind = 2;
        parsed.Action().SetLabel("Wash");
        ASSERT_EQ(Dispatch(parsed), 0) << c.name;
        // Both flags are false so that the lookup does not create the object, which would hide a
        // command that made nothing.
        const ShowObjectC* target = show.FindTarget(c.type, TObjectId(Scaled(3), c.list, -1.0), false, false);
        ASSERT_NE(target, nullptr) << c.name << " made when missing";
        EXPECT_STREQ(target->GetLabel(), "Wash") << c.name;
    }
}

TEST_F(TargetAttributesTest, CueListAttributes)
{
    ParsedCommandC& parsed = Command(CommandActionC::OP_TARGET_ONLY, TargetType::CUE, {}, 1.0);
    // A target with number -1 and a list number means the cue list itself and not one of its cues.
    // The HTP flag and the label are sent in one command to check that both are applied.
    parsed.Action().ReplaceTarget(TObjectId(-1.0, 1.0, -1.0));
    parsed.Action().Fields().htp = 1;
    parsed.Action().Fields().labelKind = 2;
    parsed.Action().SetLabel("Act one");
    ASSERT_EQ(Dispatch(parsed), 0);
    EXPECT_TRUE(list->IsHTP());
    EXPECT_STREQ(list->GetLabel(), "Act one");

    // A missing list gives 20, which tells it apart from a missing cue in an existing list, which
    // gives 15.
    ParsedCommandC& missing = Command(CommandActionC::OP_TARGET_ONLY, TargetType::CUE, {}, 5.0);
    missing.Action().ReplaceTarget(TObjectId(-1.0, 5.0, -1.0));
    EXPECT_EQ(Dispatch(missing), 20);
}

TEST_F(TargetAttributesTest, SubmasterFlagsAndTimes)
{
    // One inhibitive submaster among the three is enough to refuse the independent flag for the
    // whole selection. The loop checks that submasters 1 and 3 were not changed before the
    // refusal.
    show.FindSubMaster(2, true)->SetInhibitive(true);
    ParsedCommandC& independent = OnSubs({1, 2, 3});
    independent.Action().Fields().independent = 1;
    EXPECT_EQ(Dispatch(independent), 26);
    for (double sub : {1.0, 2.0, 3.0})
        EXPECT_FALSE(show.FindSubMaster(sub, false)->IsIndependent()) << sub;

    // Submaster 2 is still inhibitive, so the toggle turns all three additive. This has to come
    // before the next command, which succeeds because no inhibitive submaster is left.
    ParsedCommandC& additive = OnSubs({1, 2, 3});
    additive.Action().Fields().additive = 1;
    ASSERT_EQ(Dispatch(additive), 0);
    for (double sub : {1.0, 2.0, 3.0})
        EXPECT_FALSE(show.FindSubMaster(sub, false)->IsInhibitive()) << "one was inhibitive: all additive";
    ParsedCommandC& again = OnSubs({1, 2, 3});
    again.Action().Fields().independent = 1;
    ASSERT_EQ(Dispatch(again), 0);
    EXPECT_TRUE(show.FindSubMaster(2, false)->IsIndependent());
    // Both submasters are additive now, so the same field makes them inhibitive. That also has to
    // clear the independent flag that submaster 2 got from the previous command, since the two
    // states exclude each other.
    ParsedCommandC& inhibitive = OnSubs({1, 2});
    inhibitive.Action().Fields().additive = 1;
    ASSERT_EQ(Dispatch(inhibitive), 0);
    EXPECT_TRUE(show.FindSubMaster(2, false)->IsInhibitive());
    EXPECT_FALSE(show.FindSubMaster(2, false)->IsIndependent()) << "an inhibitive sub is not independent";

    SubMasterC* sub = show.FindSubMaster(4, true);
    // Non-default times are set first so that the reset has something visible to undo.
    sub->SetUpTime(2000);
    sub->SetDownTime(3000);
    sub->SetDwellTime(SubMasterC::DWELL_HOLD);
    ParsedCommandC& reset = OnSubs({4});
    // A time value of -2 asks for a reset: both fade times go to 0 and the dwell time goes back to
    // manual, though the command names neither the down time nor the dwell.
    reset.Action().Fields().timeValue = -2;
    ASSERT_EQ(Dispatch(reset), 0);
    EXPECT_EQ(sub->GetUpTime(), 0);
    EXPECT_EQ(sub->GetDownTime(), 0);
    EXPECT_EQ(sub->GetDwellTime(), SubMasterC::DWELL_MANUAL);

    // Built without OnSubs, which would create submaster 9 and so hide the error.
    ParsedCommandC& missing = Command(CommandActionC::OP_TARGET_ONLY, TargetType::SUBMASTER, {9});
    EXPECT_EQ(Dispatch(missing), 14);
}

TEST_F(TargetAttributesTest, LabelsPaletteModesAndSnapshotParts)
{
    // Neither group is made beforehand. The check reads the second one, which shows that the label
    // reached more than the first target.
    ParsedCommandC& label = Command(CommandActionC::OP_TARGET_ONLY, TargetType::GROUP, {Scaled(1), Scaled(2)});
    label.Action().Fields().labelKind = 2;
    label.Action().SetLabel("Front");
    ASSERT_EQ(Dispatch(label), 0);
    EXPECT_STREQ(show.FindGroup(Scaled(2), false)->GetLabel(), "Front") << "made when missing";

    PaletteC* palette = show.FindPalette(TObjectId(Scaled(3), 3.0, -1.0), true);
    // The palette needs one stored level. Without it the test could not tell a mode that keeps the
    // levels from one that empties them.
    palette->GetLevels().FindEntry(1, SCROLLER, true)->SetLevel(40);
    ParsedCommandC& discrete = Command(CommandActionC::OP_TARGET_ONLY, TargetType::PALETTE, {Scaled(3)}, 3.0);
    // Mode 0 leaves the stored levels in place, while mode 1 further down empties them, so the
    // order of the two commands matters.
    discrete.Action().Fields().paletteMode = 0;
    ASSERT_EQ(Dispatch(discrete), 0);
    EXPECT_FALSE(palette->GetLevels().IsEmpty());
    ParsedCommandC& global = Command(CommandActionC::OP_TARGET_ONLY, TargetType::PALETTE, {Scaled(3)}, 3.0);
    global.Action().Fields().paletteMode = 1;
    ASSERT_EQ(Dispatch(global), 0);
    EXPECT_TRUE(palette->GetLevels().IsEmpty());

    ParsedCommandC& blind = Command(CommandActionC::OP_TARGET_ONLY, TargetType::SNAPSHOT, {Scaled(5)});
    // Without the input flag the command still returns 0 but must not create the snapshot, so the
    // result code alone proves nothing here.
    blind.SetInputFlag(false);
    ASSERT_EQ(Dispatch(blind), 0);
    EXPECT_EQ(show.FindSnapshot(Scaled(5), false), nullptr) << "a snapshot is not made without input";
    SnapshotDataC* snapshot = show.FindSnapshot(Scaled(5), true);
    snapshot->SetIncludeFaders(true);
    ParsedCommandC& parts = Command(CommandActionC::OP_TARGET_ONLY, TargetType::SNAPSHOT, {Scaled(5)});
    // The value 6 names two parts. Bit 2 turns the displays on, bit 4 turns the faders off because
    // they were on, and the encoders are not named and stay off.
    parts.Action().Fields().snapshotParts = 2 | 4;
    ASSERT_EQ(Dispatch(parts), 0);
    EXPECT_TRUE(snapshot->IncludesDisplays());
    EXPECT_FALSE(snapshot->IncludesFaders());
    EXPECT_FALSE(snapshot->IncludesEncoders());
}

TEST_F(TargetAttributesTest, PlainFieldsSetAndClear)
{
    // Starts from a manual dwell so that the hold set by the case "sub times" is a real change.
    show.FindSubMaster(6, true)->SetDwellTime(SubMasterC::DWELL_MANUAL);
    // Creates curve 1 and remembers its starting value, because the two curve cases are checked
    // against that value and not against a fixed one.
    const bool interpolated = show.FindCurve(1, true)->IsInterpolated();
    // Command and check are held as functions so that each is run at its turn in the loop. Built
    // straight into the table, the commands would all exist before the first dispatch.
    struct CaseC {
        const char* name;
        std::function<ParsedCommandC&()> command;
        std::function<bool()> holds;
    };
    // The return type is written out because a lambda would otherwise return the command by value,
    // and the test would dispatch a copy.
    const auto cueWith = [this](const std::function<void(CommandActionC&)>& set) -> ParsedCommandC& {
        ParsedCommandC& parsed = OnCues({1});
        set(parsed.Action());
        return parsed;
    };
    const auto listWith = [this](const std::function<void(CommandActionC&)>& set) -> ParsedCommandC& {
        ParsedCommandC& parsed = Command(CommandActionC::OP_TARGET_ONLY, TargetType::CUE, {}, 1.0);
        parsed.Action().ReplaceTarget(TObjectId(-1.0, 1.0, -1.0));
        set(parsed.Action());
        return parsed;
    };
    const auto subWith = [this](const std::function<void(CommandActionC&)>& set) -> ParsedCommandC& {
        ParsedCommandC& parsed = OnSubs({6});
        set(parsed.Action());
        return parsed;
    };
    // The kind is captured by value because the returned lambda is used after this call has ended.
    // The text is "Opening" for both kinds, so the case with kind 1 shows that the kind and not
    // the text decides: 2 stores the label and 1 empties it.
    const auto label = [](int kind) {
        return [kind](CommandActionC& action) {
            action.Fields().labelKind = kind;
            action.SetLabel("Opening");
        };
    };
    // The order of the cases matters, since a clearing case undoes the case before it. A loop of 3
    // followed by -2 ends as -1, a curve of 2.0 followed by -2.0 ends as -1.0, and a repeated list
    // flag goes on and then off.
    const CaseC cases[] = {
        {"loop count", [&]() -> ParsedCommandC& { return cueWith([](CommandActionC& a) { a.Fields().loop = 3; }); },
         [&] { return Cue(1).GetLoopCount() == 3; }},
        {"loop cleared", [&]() -> ParsedCommandC& { return cueWith([](CommandActionC& a) { a.Fields().loop = -2; }); },
         [&] { return Cue(1).GetLoopCount() == -1; }},
        {"curve", [&]() -> ParsedCommandC& { return cueWith([](CommandActionC& a) { a.Fields().curve = 2.0; }); },
         [&] { return Cue(1).GetPartValue(-1.0) == 2.0; }},
        {"curve cleared",
         [&]() -> ParsedCommandC& { return cueWith([](CommandActionC& a) { a.Fields().curve = -2.0; }); },
         [&] { return Cue(1).GetPartValue(-1.0) == -1.0; }},
        {"cue label", [&]() -> ParsedCommandC& { return cueWith(label(2)); },
         [&] { return std::string(Cue(1).GetPartLabel(-1.0)) == "Opening"; }},
        {"cue label emptied", [&]() -> ParsedCommandC& { return cueWith(label(1)); },
         [&] { return std::string(Cue(1).GetPartLabel(-1.0)).empty(); }},
        {"list independent",
         [&]() -> ParsedCommandC& { return listWith([](CommandActionC& a) { a.Fields().independent = 1; }); },
         [&] { return list->IsIndependent(); }},
        {"list independent again",
         [&]() -> ParsedCommandC& { return listWith([](CommandActionC& a) { a.Fields().independent = 1; }); },
         [&] { return !list->IsIndependent(); }},
        {"list label", [&]() -> ParsedCommandC& { return listWith(label(2)); },
         [&] { return std::string(list->GetLabel()) == "Opening"; }},
        {"list label emptied", [&]() -> ParsedCommandC& { return listWith(label(1)); },
         [&] { return std::string(list->GetLabel()).empty(); }},
        {"sub times",
         [&]() -> ParsedCommandC& {
             // The three time values go to the up time, the down time and the dwell time, in that
             // order.
             return subWith([](CommandActionC& a) {
                 a.Fields().timeValue = 1000;
                 a.Fields().secondTimeValue = 4000;
                 a.Fields().thirdTimeValue = SubMasterC::DWELL_HOLD;
             });
         },
         [&] {
             const SubMasterC* sub = show.FindSubMaster(6, false);
             return sub->GetUpTime() == 1000 && sub->GetDownTime() == 4000 &&
                    sub->GetDwellTime() == SubMasterC::DWELL_HOLD;
         }},
        {"sub label", [&]() -> ParsedCommandC& { return subWith(label(2)); },
         [&] { return std::string(show.FindSubMaster(6, false)->GetLabel()) == "Opening"; }},
        {"curve interpolation",
         [&]() -> ParsedCommandC& {
             ParsedCommandC& parsed = Command(CommandActionC::OP_TARGET_ONLY, TargetType::CURVE, {1});
             parsed.Action().Fields().interpolate = true;
             return parsed;
         },
         [&] { return show.FindCurve(1, false)->IsInterpolated() == !interpolated; }},
        {"curve interpolation again",
         [&]() -> ParsedCommandC& {
             // The same command sent again must bring the curve back to the value it had before
             // the first one.
             ParsedCommandC& parsed = Command(CommandActionC::OP_TARGET_ONLY, TargetType::CURVE, {1});
             parsed.Action().Fields().interpolate = true;
             return parsed;
         },
         [&] { return show.FindCurve(1, false)->IsInterpolated() == interpolated; }},
    };
    // A failed dispatch ends the test, because the cases after it build on its result. A failed
    // check is recorded and the loop goes on.
    for (const CaseC& c : cases) {
        ASSERT_EQ(Dispatch(c.command()), 0) << c.name;
        EXPECT_TRUE(c.holds()) << c.name;
    }
}

TEST_F(TargetAttributesTest, EachSnapshotPartBitTogglesItsOwnFlag)
{
    // Pairs a bit with the getter that must change when that bit alone is given.
    struct CaseC {
        std::int32_t bit;
        bool (SnapshotDataC::*flag)() const;
    };
    const CaseC cases[] = {
        {2, &SnapshotDataC::IncludesDisplays}, {4, &SnapshotDataC::IncludesFaders},
        {8, &SnapshotDataC::IncludesEncoders}, {16, &SnapshotDataC::IncludesModules},
        {32, &SnapshotDataC::IncludesNumbers},
    };
    // The order must match the bits: index 0 belongs to bit 2, index 1 to bit 4 and so on up to
    // index 4 for bit 32. The loop below computes the bit from the index.
    const auto flags = [](const SnapshotDataC& shot) {
        return std::vector<bool> {shot.IncludesDisplays(), shot.IncludesFaders(), shot.IncludesEncoders(),
                                  shot.IncludesModules(), shot.IncludesNumbers()};
    };
    for (const CaseC& c : cases) {
        SnapshotDataC* shot = show.FindSnapshot(Scaled(1), true);
        // The flags are read anew in each pass, so the check does not depend on what earlier
        // passes left on the snapshot.
        const std::vector<bool> before = flags(*shot);
        const bool was = (shot->*c.flag)();
        ParsedCommandC& parsed = Command(CommandActionC::OP_TARGET_ONLY, TargetType::SNAPSHOT, {Scaled(1)});
        parsed.Action().Fields().snapshotParts = c.bit;
        ASSERT_EQ(Dispatch(parsed), 0) << c.bit;
        EXPECT_EQ((shot->*c.flag)(), !was) << c.bit;
        std::vector<bool> others = flags(*shot);
        std::vector<bool> expected = before;
        // Flips the one expected flag whose bit was given. For bit 8, n is 2, since 1 << 3 is 8,
        // and that is the encoders entry.
        for (std::size_t n = 0; n < expected.size(); ++n)
            if ((1 << (n + 1)) == c.bit)
                expected[n] = !expected[n];
        EXPECT_EQ(others, expected) << c.bit << ": the other flags stay";
    }
}

TEST_F(TargetAttributesTest, BlockAssertAndMarksToggle)
{
    // Block mode 2 is sent twice: the first command blocks both cues and the second brings them
    // back to normal.
    for (int expected : {TargetPartC::MODE_BLOCKED, TargetPartC::MODE_NORMAL}) {
        ParsedCommandC& block = OnCues({1, 2});
        block.Action().Fields().blockMode = 2;
        ASSERT_EQ(Dispatch(block), 0);
        EXPECT_EQ(Cue(1).GetBasePartMode(), expected);
        EXPECT_EQ(Cue(2).GetBasePartMode(), expected);
    }
    // Just cue 2 is asserted beforehand. As with the flags, one cue that has the mode makes the
    // toggle clear it on the whole selection, so cue 1 must not end up asserted.
    Cue(2).SetBasePartMode(TargetPartC::MODE_ASSERTED);
    ParsedCommandC& asserting = OnCues({1, 2});
    asserting.Action().Fields().blockMode = 3;
    ASSERT_EQ(Dispatch(asserting), 0);
    EXPECT_EQ(Cue(1).GetBasePartMode(), TargetPartC::MODE_NORMAL) << "cue 2 had it: cleared on both";
    EXPECT_EQ(Cue(2).GetBasePartMode(), TargetPartC::MODE_NORMAL);

    ParsedCommandC& autoMarkOff = OnCues({3});
    // Mark modes 1 and 2 act on different things: 1 sets a flag on the part of cue 3, while 2
    // toggles the mark itself on cues 3 and 4.
    autoMarkOff.Action().Fields().markMode = 1;
    ASSERT_EQ(Dispatch(autoMarkOff), 0);
    EXPECT_TRUE(Cue(3).GetPartFlagA(-1.0));

    for (bool expected : {true, false}) {
        ParsedCommandC& mark = OnCues({3, 4});
        mark.Action().Fields().markMode = 2;
        ASSERT_EQ(Dispatch(mark), 0);
        EXPECT_EQ(Cue(3).IsPartMarked(-1.0, false), expected);
        EXPECT_EQ(Cue(4).IsPartMarked(-1.0, false), expected);
    }
}

TEST_F(TargetAttributesTest, FollowEntries)
{
    // A follow entry with a kind and a value but no cue to look up is stored directly among the
    // cue's references.
    ParsedCommandC& time = OnCues({1});
    time.Action().FollowEntry().SetKind(TargetRefC::KIND_FOLLOW_HANG);
    time.Action().FollowEntry().SetValue(5000);
    ASSERT_EQ(Dispatch(time), 0);
    const TargetRefC* follow = Cue(1).GetReferences().First();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->GetKind(), TargetRefC::KIND_FOLLOW_HANG);
    EXPECT_EQ(follow->GetValue(), 5000);

    // A follow onto missing cue 9 is handled like a link to one: result 22 with error code 40 and
    // no reference stored, then success once confirmed.
    ParsedCommandC& missing = OnCues({2});
    missing.Action().FollowEntry().SetKind(TargetRefC::KIND_FOLLOW_HANG);
    missing.Action().FollowEntry().SetSource(TargetType::CUE);
    missing.Action().FollowEntry().SetIdentity(TObjectId(Scaled(9), 1.0, -1.0));
    EXPECT_EQ(Dispatch(missing), 22);
    EXPECT_EQ(lines.Of(1)->errorCodes, (std::vector<std::int32_t> {40}));
    EXPECT_TRUE(Cue(2).GetReferences().IsEmpty());
    missing.SetConfirmed(true);
    ASSERT_EQ(Dispatch(missing), 0);
    ASSERT_NE(Cue(2).GetReferences().First(), nullptr);
    EXPECT_EQ(Cue(2).GetReferences().First()->GetIdentity().number, Scaled(9));

    // A cue of another list without a number: the list's reference table.
    ParsedCommandC& otherList = OnCues({3});
    otherList.Action().FollowEntry().SetSource(TargetType::CUE);
    // With number -1 and list 4, the entry is stored under list 4 in the table of list 1, and not
    // on cue 3. The stored identity joins the number of cue 3, the cue the command was given on,
    // with list 4.
    otherList.Action().FollowEntry().SetIdentity(TObjectId(-1.0, 4.0, -1.0));
    ASSERT_EQ(Dispatch(otherList), 0);
    const CueListReferenceC* reference = list->GetListReferences().FindOrCreate(4.0, false);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetIdentity().number, Scaled(3));
    EXPECT_EQ(reference->GetIdentity().list, 4.0);

    // "Execute" takes the entry as it stands, without asking.
    ParsedCommandC& executed = OnCues({4});
    executed.Action().FollowEntry().SetKind(TargetRefC::KIND_FOLLOW_HANG);
    executed.Action().FollowEntry().SetSource(TargetType::CUE);
    executed.Action().FollowEntry().SetIdentity(TObjectId(Scaled(9), 1.0, -1.0));
    // With this field set, the entry for missing cue 9 is stored at the first dispatch, where the
    // same entry on cue 2 had to be confirmed.
    executed.Action().Fields().execute = true;
    ASSERT_EQ(Dispatch(executed), 0);
    ASSERT_NE(Cue(4).GetReferences().First(), nullptr);
    EXPECT_EQ(Cue(4).GetReferences().First()->GetIdentity().number, Scaled(9));
}

} // namespace
