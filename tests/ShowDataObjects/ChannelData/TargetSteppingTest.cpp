// Target look-up and stepping: the lists that hold targets, whether a
// target exists, next and previous targets and parts, new target numbers,
// runs in a selection and unique indexes.

#include <gtest/gtest.h>

#include <vector>

#include "ChannelDataTestSupport.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectStepListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

using namespace ChannelDataTest;

namespace {

// The fields are compared exactly, which works because the expected numbers are whole and -1
// stands for a field that is not given. EXPECT rather than ASSERT lets one failure still show the
// other two fields. A failure is reported at these lines, not at the caller's, so tell the calls
// apart by the printed values.
void ExpectId(const TObjectId& id, double number, double list, double part)
{
    EXPECT_EQ(id.number, number);
    EXPECT_EQ(id.list, list);
    EXPECT_EQ(id.part, part);
}

// Each test gets a new instance and so a show of its own, which lets a test add or renumber
// objects without disturbing the others. The cues are not made automatically: tests that need them
// call MakeCues, and some check the show without cues first.
class TargetSteppingTest : public ::testing::Test {
protected:
    // Cues 1, 2 (parts 1 to 3), 3 (parts disabled) and 5 in list 2.
    void MakeCues()
    {
        // Cue numbers are the user's number x 10000, so this is cue 1. Cue 4 is left out on
        // purpose: tests use 40000 as a cue that does not exist.
        root.Cue(2, 10000);
        TargetC& withParts = root.Cue(2, 20000);
        // Parts count only on a cue that has them enabled. Cue 3 stays without this call, which
        // the tests for missing parts rely on.
        withParts.SetPartsEnabled(true);
        // Part numbers are plain, not scaled like cue numbers.
        for (double part : {1.0, 2.0, 3.0})
            withParts.GetParts().FindOrCreate(part, true);
        root.Cue(2, 30000);
        root.Cue(2, 50000);
    }

    ChannelTestShow root;
};

TEST_F(TargetSteppingTest, FindTargetObjectGivesTheListOfEachType)
{
    // The lists must exist before the table below is built, because its expected pointers are read
    // once, by look-ups that pass false and therefore create nothing.
    root.CueList(2);
    root.Palette(3, 10000);
    EffectC* effect = root.FindEffect(9010000, false); // a built-in effect
    ASSERT_NE(effect, nullptr);
    EventListC* events = root.FindShowControlList(TObjectId(-1, 4, -1), true);
    ASSERT_NE(events, nullptr);

    // The identity field that selects the list depends on the type: the list number for cues,
    // palettes and events, the number and part for effects.
    struct Case {
        int type;
        TObjectId identity;
        const ShowObjectListC* list;
    };
    // The three effect rows show the choice by part: 9010000 without a part gives the list of
    // effects, with part 1 the steps of that effect, and the unknown effect 123 with a part gives
    // null, not the list of effects.
    const Case cases[] = {
        {TargetType::CUE, TObjectId(-1, 2, -1), root.FindCueList(2, false)},
        {TargetType::SUBMASTER, TObjectId(), root.GetSubMasterList()},
        {TargetType::PALETTE, TObjectId(-1, 3, -1), root.FindPaletteKindList(3, false)},
        {TargetType::PALETTE, TObjectId(-1, 77, -1), nullptr},
        {TargetType::PRESET, TObjectId(), root.GetPresetList()},
        {TargetType::GROUP, TObjectId(), root.GetGroupList()},
        {TargetType::EFFECT, TObjectId(9010000, -1, -1), root.GetEffectList()},
        {TargetType::EFFECT, TObjectId(9010000, -1, 1), &effect->Steps()},
        {TargetType::EFFECT, TObjectId(123, -1, 1), nullptr},
        {TargetType::MACRO, TObjectId(), nullptr}, // no macro list set
        {TargetType::EVENT, TObjectId(-1, 4, -1), &events->Events()},
        {TargetType::SHOW_CONTROL_LISTS, TObjectId(), root.GetShowControlList()},
        {TargetType::SNAPSHOT, TObjectId(), root.GetSnapshotList()},
        {TargetType::CURVE, TObjectId(), root.GetCurveList()},
        {TargetType::PARK, TObjectId(), nullptr},
        {TargetType::ADDRESS, TObjectId(), nullptr},
    };
    // With false as the last argument a missing list gives null. The fallbacks are checked
    // separately below.
    for (const Case& c : cases)
        EXPECT_EQ(FindTargetObject(&root, c.type, c.identity, false), c.list) << c.type;

    // Fallbacks: cue list 1, else the first; the first show-control list.
    EXPECT_EQ(FindTargetObject(&root, TargetType::CUE, TObjectId(-1, 7, -1), false), nullptr);
    // List 7 is missing and so is list 1, so the first list, 2, is taken. This has to run before
    // list 1 is created.
    EXPECT_EQ(FindTargetObject(&root, TargetType::CUE, TObjectId(-1, 7, -1), true), root.FindCueList(2, false));
    // From here the same request for list 7 gives list 1, although list 2 was created earlier.
    root.CueList(1);
    EXPECT_EQ(FindTargetObject(&root, TargetType::CUE, TObjectId(-1, 7, -1), true), root.FindCueList(1, false));
    EXPECT_EQ(FindTargetObject(&root, TargetType::EVENT, TObjectId(-1, 9, -1), true), &events->Events());
    // Allowing the fallback does not help without a show.
    EXPECT_EQ(FindTargetObject(nullptr, TargetType::GROUP, TObjectId(), true), nullptr);
}

TEST_F(TargetSteppingTest, TargetExists)
{
    // Targets without show objects exist even in an empty show.
    for (int type :
         {TargetType::NO_OBJECT, TargetType::PARK, TargetType::PATCH, TargetType::SETUP, TargetType::ADDRESS})
        EXPECT_TRUE(TargetExists(&root, type, TObjectId(3, -1, -1), false)) << type;
    // Even the types that need no show object need a show.
    EXPECT_FALSE(TargetExists(nullptr, TargetType::PATCH, TObjectId(), false));

    EXPECT_FALSE(TargetExists(&root, TargetType::CUE, TObjectId(-4, 2, -1), false));
    // The same identity was refused just above while list 2 was missing. Creating the empty list
    // is enough to make it exist, so the order of these checks matters.
    root.CueList(2);
    EXPECT_TRUE(TargetExists(&root, TargetType::CUE, TObjectId(-4, 2, -1), false)); // the list's own target
    EXPECT_TRUE(TargetExists(&root, TargetType::CUE, TObjectId(-1, 2, -1), true));  // the list counts
    // The number -1 names no cue, so the answer depends on the last argument alone: the list
    // exists in both calls.
    EXPECT_FALSE(TargetExists(&root, TargetType::CUE, TObjectId(-1, 2, -1), false));
    MakeCues();
    EXPECT_TRUE(TargetExists(&root, TargetType::CUE, TObjectId(20000, 2, -1), false));
    EXPECT_TRUE(TargetExists(&root, TargetType::CUE, TObjectId(20000, 2, 3), false));
    // With a part given, finding the cue is not enough: cue 2 has parts 1 to 3, so part 4 fails.
    EXPECT_FALSE(TargetExists(&root, TargetType::CUE, TObjectId(20000, 2, 4), false));
    EXPECT_FALSE(TargetExists(&root, TargetType::CUE, TObjectId(30000, 2, 1), false)); // parts disabled
    EXPECT_FALSE(TargetExists(&root, TargetType::CUE, TObjectId(40000, 2, -1), false));

    EXPECT_FALSE(TargetExists(&root, TargetType::GROUP, TObjectId(10000, -1, -1), false));
    root.FindGroup(10000, true);
    EXPECT_TRUE(TargetExists(&root, TargetType::GROUP, TObjectId(10000, -1, -1), false));
}

TEST_F(TargetSteppingTest, PartsListsAndFirstTargets)
{
    MakeCues();
    // The part in the identity plays no role here: the result is the whole parts list of cue 2.
    EXPECT_EQ(TargetPartsList(&root, TargetType::CUE, TObjectId(20000, 2, 2)), &root.Cue(2, 20000).GetParts());
    EXPECT_EQ(TargetPartsList(&root, TargetType::CUE, TObjectId(40000, 2, -1)), nullptr);
    EXPECT_EQ(TargetPartsList(&root, TargetType::GROUP, TObjectId(10000, -1, -1)), nullptr);
    // For an effect the steps take the place of parts, so a step number travels in the part field.
    EXPECT_EQ(TargetPartsList(&root, TargetType::EFFECT, TObjectId(9010000, -1, -1)),
              &root.FindEffect(9010000, false)->Steps());

    ExpectId(FirstTargetOfList(&root, TargetType::CUE, 2), 10000, 2, -1);
    ExpectId(FirstTargetOfList(&root, TargetType::PALETTE, 3), -1, 3, -1); // no such list
    // Created in descending order, so the expected 20000 shows that the first target is the lowest
    // number and not the oldest object.
    root.Palette(3, 40000);
    root.Palette(3, 20000);
    ExpectId(FirstTargetOfList(&root, TargetType::PALETTE, 3), 20000, 3, -1);
}

TEST_F(TargetSteppingTest, NextAndPreviousCuesAndParts)
{
    MakeCues();
    const int cue = TargetType::CUE;
    // Plain cue steps.
    ExpectId(NextTargetIdentity(&root, cue, TObjectId(10000, 2, -1), false, true), 20000, 2, -1);
    // With the first flag true, a step onto a cue with parts lands on its first part. With false,
    // as above, it lands on the cue itself.
    ExpectId(NextTargetIdentity(&root, cue, TObjectId(10000, 2, -1), true, true), 20000, 2, 1); // into parts
    // Past the last cue the number becomes -1 while the list number is kept. NextTargetOrFirst
    // treats this end differently.
    ExpectId(NextTargetIdentity(&root, cue, TObjectId(50000, 2, -1), false, true), -1, 2, -1);
    // Through the parts; the last part moves on to the next cue.
    ExpectId(NextTargetIdentity(&root, cue, TObjectId(20000, 2, 1), false, true), 20000, 2, 2);
    // Cue 3 has its parts disabled at this point, so the part is cleared. The next lines enable
    // them and add part 1, after which the same start with the flag true gives part 1 of cue 3.
    ExpectId(NextTargetIdentity(&root, cue, TObjectId(20000, 2, 3), false, true), 30000, 2, -1);
    root.Cue(2, 30000).SetPartsEnabled(true);
    root.Cue(2, 30000).GetParts().FindOrCreate(1, true);
    ExpectId(NextTargetIdentity(&root, cue, TObjectId(20000, 2, 3), true, true), 30000, 2, 1);
    // A part on a cue without parts is dropped.
    root.Cue(2, 50000);
    // Dropping the part uses up the step: the result is cue 5 itself, not the end of the list.
    ExpectId(NextTargetIdentity(&root, cue, TObjectId(50000, 2, 2), false, true), 50000, 2, -1);

    ExpectId(PreviousTargetIdentity(&root, cue, TObjectId(30000, 2, -1), false), 20000, 2, -1);
    // Going backwards, a cue is entered at its last part, so cue 3 leads to part 3 of cue 2, where
    // a forward step would enter at part 1.
    ExpectId(PreviousTargetIdentity(&root, cue, TObjectId(30000, 2, -1), true), 20000, 2, 3); // its last part
    ExpectId(PreviousTargetIdentity(&root, cue, TObjectId(20000, 2, 3), false), 20000, 2, 2);
    ExpectId(PreviousTargetIdentity(&root, cue, TObjectId(10000, 2, -1), false), -1, 2, -1);

    // A missing list falls back to the first cue list and takes its number.
    ExpectId(NextTargetIdentity(&root, cue, TObjectId(10000, 8, -1), false, true), 20000, 2, -1);
    // Without a root nothing moves.
    ExpectId(NextTargetIdentity(nullptr, cue, TObjectId(10000, 2, -1), false, true), 10000, 2, -1);
}

TEST_F(TargetSteppingTest, NextOfOtherTypesAndAddresses)
{
    // Group 2 is missing on purpose. A step from 20000 must still find 30000, so the start need
    // not exist: the next higher number counts.
    for (double group : {10000.0, 30000.0})
        root.FindGroup(group, true);
    ExpectId(NextTargetIdentity(&root, TargetType::GROUP, TObjectId(10000, -1, -1), false, true), 30000, -1, -1);
    ExpectId(NextTargetIdentity(&root, TargetType::GROUP, TObjectId(20000, -1, -1), false, true), 30000, -1, -1);
    ExpectId(PreviousTargetIdentity(&root, TargetType::GROUP, TObjectId(30000, -1, -1), false), 10000, -1, -1);
    // An effect's steps.
    EffectC* effect = root.FindEffect(9010000, false);
    // The step below starts at step 1, so the effect must already have a step before step 2 is
    // added.
    ASSERT_GE(effect->Steps().Count(), 1u);
    effect->FindOrCreateStep(2.0, true, false);
    ExpectId(NextTargetIdentity(&root, TargetType::EFFECT, TObjectId(9010000, -1, 1), false, true), 9010000, -1, 2);

    // Addresses: the patch's next address, and its universe when asked.
    const char* const dimmer = "30000000-0000-4000-8000-000000000001";
    root.AddFixture(Fixture(dimmer, {Parameter(INTENSITY, 0)}, true));
    // The fixture covers addresses 510 to 514, so a step from 511 passes the rest of it and lands
    // on 515. A universe has 512 addresses, so 515 lies in universe 2. The number stays absolute
    // and only the list field changes from 1 to 2.
    root.Patch(1, dimmer, 510, 514);
    ExpectId(NextTargetIdentity(&root, TargetType::ADDRESS, TObjectId(511, 1, -1), false, true), 515, 2, -1);
    // Without a universe in the identity none is filled in, and an unpatched address simply moves
    // on by one.
    ExpectId(NextTargetIdentity(&root, TargetType::ADDRESS, TObjectId(3, -1, -1), false, true), 4, -1, -1);
    ExpectId(NextNewTargetNumber(&root, TargetType::ADDRESS, TObjectId(510, 1, -1)), 515, 2, -1);
}

TEST_F(TargetSteppingTest, NextTargetOrFirst)
{
    // No cue list at all: cue 1 of list 1.
    ExpectId(NextTargetOrFirst(&root, TargetType::CUE, TObjectId(50000, 4, -1), false), 10000, 1, -1);
    // The check above needs a show without cue lists, so the cues are made only now.
    MakeCues();
    ExpectId(NextTargetOrFirst(&root, TargetType::CUE, TObjectId(10000, 2, -1), true), 20000, 2, 1);
    ExpectId(NextTargetOrFirst(&root, TargetType::CUE, TObjectId(20000, 2, 1), false), 20000, 2, 2);
    ExpectId(NextTargetOrFirst(&root, TargetType::CUE, TObjectId(20000, 2, 3), false), 30000, 2, -1);
    // At the end the last cue is returned again, where NextTargetIdentity gives -1.
    ExpectId(NextTargetOrFirst(&root, TargetType::CUE, TObjectId(50000, 2, -1), false), 50000, 2, -1); // the last
    ExpectId(NextTargetOrFirst(&root, TargetType::CUE, TObjectId(-4, 9, -1), false), 10000, 2, -1);   // first list
    // Other types keep the identity when there is nothing next.
    root.FindGroup(10000, true);
    ExpectId(NextTargetOrFirst(&root, TargetType::GROUP, TObjectId(10000, -1, -1), false), 10000, -1, -1);
}

TEST_F(TargetSteppingTest, NextNewTargetNumber)
{
    // These make 20000 and 30000 taken, so the new preset after 10000 must be 40000.
    for (double preset : {10000.0, 20000.0, 30000.0})
        root.FindPreset(preset, true);
    struct Case {
        int type;
        TObjectId identity;
        double number, list, part;
    };
    // The step follows the finest decimal in use: 5 goes to 6, 5.5 to 5.6 (55000 + 1000) and 5.55
    // to 5.56 (55500 + 100). A whole number that would pass the top starts again at 1, while
    // 9999.9 stays as it is. When a cue or effect identity has a part, the part is counted up
    // instead and the number is kept. Submasters count by 1 because their numbers are not scaled.
    const Case cases[] = {
        {TargetType::GROUP, TObjectId(50000, -1, -1), 60000, 1, -1},
        {TargetType::GROUP, TObjectId(55000, -1, -1), 56000, 1, -1},
        {TargetType::GROUP, TObjectId(55500, -1, -1), 55600, 1, -1},
        {TargetType::GROUP, TObjectId(-1, -1, -1), 10000, 1, -1},
        {TargetType::GROUP, TObjectId(99990000, -1, -1), 10000, 1, -1},   // beyond the highest: back to 1
        {TargetType::GROUP, TObjectId(99999000, -1, -1), 99999000, 1, -1}, // a tenth that does not fit
        {TargetType::SUBMASTER, TObjectId(7, -1, -1), 8, 1, -1},
        {TargetType::SUBMASTER, TObjectId(-1, -1, -1), 1, 1, -1},
        {TargetType::CUE, TObjectId(50000, 2, 20), 50000, 2, 20}, // at most part 20
        {TargetType::CUE, TObjectId(50000, 2, 4), 50000, 2, 5},
        {TargetType::PRESET, TObjectId(10000, -1, -1), 40000, 1, -1}, // after the last preset
        {TargetType::EFFECT, TObjectId(30000, -1, 999), 30000, 1, 999},
    };
    for (const Case& c : cases) {
        // No cues or groups exist in this test, so those rows depend only on the identity passed
        // in.
        const TObjectId next = NextNewTargetNumber(&root, c.type, c.identity);
        EXPECT_EQ(next.number, c.number) << c.type << " " << c.identity.number;
        EXPECT_EQ(next.list, c.list) << c.type << " " << c.identity.number;
        EXPECT_EQ(next.part, c.part) << c.type << " " << c.identity.number;
    }
}

TEST_F(TargetSteppingTest, RunsEndWhereTheNextExistingTargetIsNotSelected)
{
    MakeCues(); // 1, 2, 3, 5
    SelectionListC selection;
    for (double cue : {10000.0, 20000.0, 30000.0, 50000.0})
        selection.FindOrCreate(cue, true);
    // Cue 4 does not exist yet, so the gap between 3 and 5 does not end the run.
    EXPECT_EQ(TargetRunEnd(TObjectId(10000, 2, -1), TargetType::CUE, &selection, &root), 50000);
    // Cue 4 now exists but is not selected, so the run from cue 1 stops at cue 3.
    root.Cue(2, 40000);
    EXPECT_EQ(TargetRunEnd(TObjectId(10000, 2, -1), TargetType::CUE, &selection, &root), 30000);
    EXPECT_EQ(TargetRunEnd(TObjectId(50000, 2, -1), TargetType::CUE, &selection, &root), 50000);

    // Over parts.
    SelectionListC parts;
    // When the start has a part, the selection holds part numbers and the result is one too. Part
    // 3 exists but is not selected, so the run from part 1 ends at 2.
    for (double part : {1.0, 2.0})
        parts.FindOrCreate(part, true);
    EXPECT_EQ(TargetRunEnd(TObjectId(20000, 2, 1), TargetType::CUE, &parts, &root), 2);
    // Without a selection the run is just its start.
    EXPECT_EQ(TargetRunEnd(TObjectId(20000, 2, 1), TargetType::CUE, nullptr, &root), 1);
}

TEST_F(TargetSteppingTest, AssignUniqueIndex)
{
    GroupListC& list = *root.GetGroupList();
    // Groups 1 to 4 start with indexes 1 to 4, so each later step can be traced by hand.
    for (double number : {10000.0, 20000.0, 30000.0, 40000.0})
        list.FindOrCreate(number, true)->SetIndex(static_cast<int>(number / 10000));
    // The look-up creates nothing and its result is used directly, so ask only for groups that
    // exist.
    auto index = [&list](double number) { return list.FindOrCreate(number, false)->GetIndex(); };

    // An explicit index another object holds: taken, the other moves to the
    // first free index.
    list.FindOrCreate(40000, false)->SetIndex(9);
    // Group 1 gives up index 1 and takes 2 from group 2. With 2, 3 and 9 then in use, the first
    // free index for group 2 is 1.
    AssignUniqueIndex(&list, 10000, 2);
    EXPECT_EQ(index(10000), 2);
    EXPECT_EQ(index(20000), 1);

    // Without an index: the whole number, or, when that is taken, the first
    // free index for the object itself.
    AssignUniqueIndex(&list, 40000, -1);
    // Group 4 held 9, nobody held 4, so it gets its whole number, 40000 / 10000.
    EXPECT_EQ(index(40000), 4);
    list.FindOrCreate(40000, false)->SetIndex(9);
    // Group 3 now holds the index that group 4 wants. Indexes 1, 2 and 4 are in use, so group 4
    // gets 3 and group 3 keeps 4: unlike an explicit index, a derived one does not push the holder
    // away.
    list.FindOrCreate(30000, false)->SetIndex(4);
    AssignUniqueIndex(&list, 40000, -1);
    EXPECT_EQ(index(40000), 3);
    EXPECT_EQ(index(30000), 4);
    // A fraction below 1 wants index 1.
    list.FindOrCreate(5000, true);
    AssignUniqueIndex(&list, 5000, -1);
    // Groups 1 to 4 hold 2, 1, 4 and 3 at this point, so 5 is the lowest index left.
    EXPECT_EQ(index(5000), 5); // 1 is held by group 2: the first free

    // Index 1 belongs to group 2. The check at the end shows that a request for a missing object
    // does not move the holder.
    AssignUniqueIndex(&list, 70000, 1); // no such object
    AssignUniqueIndex(nullptr, 10000, 1);
    EXPECT_EQ(index(20000), 1);
}

} // namespace
