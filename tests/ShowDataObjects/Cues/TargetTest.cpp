// Targets: their own fields and the link, finding recorded entries and
// their parts, change reporting of the members, copy and assign, the lists
// made on first use, and the archive (whole targets, older fields, a target
// without parts, damage).

#include "TargetTestSupport.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetConstants.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"

using namespace ShowObjectTest;
using namespace TargetTest;

namespace {

// Reads the numbers from the keys of the part list, in the order the list keeps them, so a
// comparison with {1.0, 2.0} checks the order as well as the set.
std::vector<double> PartNumbers(const TargetC& target)
{
    std::vector<double> numbers;
    for (const auto& entry : target.GetParts().Objects())
        numbers.push_back(entry.first);
    return numbers;
}

// Counterpart of FillTarget: each value here is one set there, so the two have to be changed
// together. A failed ASSERT leaves only this helper; the calling test goes on with its next line.
// The getters are called on a non-const target and make a list that is absent, so questions about
// which lists exist must be asked before this runs.
void ExpectFilled(TargetC& target)
{
    EXPECT_EQ(target.GetNumber(), 25000.0);
    EXPECT_EQ(target.GetListNumber(), 2.0);
    EXPECT_STREQ(target.GetLabel(), "Sunrise");
    EXPECT_TRUE(target.IsHold());
    EXPECT_TRUE(target.IsAllFade());
    EXPECT_EQ(target.GetLink(), TObjectId(70000.0, 3.0, -1.0));
    EXPECT_EQ(target.GetLoopCount(), 4);
    EXPECT_TRUE(target.ArePartsEnabled());
    EXPECT_EQ(PartNumbers(target), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(target.GetPart(1.0)->GetRate(), 80);
    // FillTarget's SetSlot(2500, 100, 0, false) has to be readable in slot 3, its first argument
    // as the time and its second as the delay.
    EXPECT_EQ(target.GetPart(1.0)->GetTiming().GetSlot(3)->GetTime(), 2500);
    EXPECT_EQ(target.GetPart(1.0)->GetTiming().GetSlot(3)->GetDelay(), 100);
    EXPECT_EQ(target.GetPart(2.0)->GetRate(), 1999);
    EXPECT_EQ(target.GetPart(2.0)->GetMode(), TargetPartC::MODE_ASSERTED);
    EXPECT_STREQ(target.GetPart(2.0)->GetLabel(), "part two");
    EXPECT_TRUE(target.GetPart(2.0)->IsMarked());
    const TargetRefListC& refs = target.GetReferences();
    ASSERT_EQ(refs.Count(), 2u);
    EXPECT_EQ(refs.First()->GetKind(), 1);
    EXPECT_EQ(refs.First()->GetValue(), 1500);
    EXPECT_EQ(refs.Next(refs.First())->GetIdentity(), TObjectId(12.0, -1.0, -1.0));
    // With false the lookup creates nothing, so a null result means that the entry is not there.
    ParamLevelC* level = target.GetLevels().FindEntry(10, 1, false);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetStoredLevel(), 75.0);
    EXPECT_EQ(level->GetPart(), 2.0);
    EXPECT_EQ(level->GetTime(), 3000);
    EXPECT_EQ(target.GetLevels().Count(), 2);
    ParamLevelC* assignment = target.GetEffectAssignments().FindEntry(10, 2, false);
    ASSERT_NE(assignment, nullptr);
    // The value is the number of the effect entry checked below: an assignment names its effect by
    // that number, so both sides must survive together.
    EXPECT_EQ(assignment->GetKind5Level(), 30000.0);
    TargetEffectC* effect = target.GetEffectEntries().FindOrCreate(30000.0, false);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetSize(), 250);
    EXPECT_EQ(effect->GetAxis(), 45);
    EXPECT_TRUE(effect->GetChannels().HasEntry(10, 2));
}

// Makes the lists a target makes on first use, empty.
void MakeOptionalLists(TargetC& target)
{
    // The results are dropped because the call itself does the work: the non-const getter makes
    // the list. The const overload would leave the target as it is.
    target.GetReferences();
    target.GetEffectAssignments();
    target.GetEffectEntries();
}

// Asks the Has functions rather than counts: a list that is made but empty and one that was never
// made both read as empty.
bool HasAnyOptionalList(const TargetC& target)
{
    return target.HasReferenceList() || target.HasEffectAssignmentList() || target.HasEffectEntryList();
}

} // namespace

// The owner collects one key for each report, so the size of keys tells how many calls counted as
// a change. A setter given the value already held must stay silent.
TEST(Target, OwnFieldsReportOnlyWhenTheyChange)
{
    CountingOwner owner;
    TargetC target;
    target.SetOwner(&owner, false);
    EXPECT_EQ(target.GetLoopCount(), -1);
    EXPECT_EQ(target.GetListNumber(), -1.0);
    EXPECT_TRUE(target.GetLink().IsUnset());
    EXPECT_FALSE(target.ArePartsEnabled());

    // Of this run of setters only the first call reports. The second repeats it, and false, -1 and
    // the unset link are what a new target already holds.
    target.SetHold(true);
    target.SetHold(true);
    target.SetAllFade(false);
    target.SetLoopCount(-1);
    target.SetLink(TObjectId());
    target.SetListNumber(4.0); // set by the holding list, quietly
    EXPECT_EQ(owner.keys.size(), 1u);
    EXPECT_EQ(target.GetListNumber(), 4.0);

    // Clearing an unset link changes nothing, not even the loop count.
    target.SetLoopCount(3);
    // Drops the report of the loop count just set, so that the check below sees ClearLink alone.
    owner.keys.clear();
    target.ClearLink();
    EXPECT_EQ(target.GetLoopCount(), 3);
    EXPECT_TRUE(owner.keys.empty());
    target.SetLink(TObjectId(20000.0, 4.0, -1.0));
    owner.keys.clear();
    // With a link set, clearing takes the loop count back from 3 to -1 as well, yet both changes
    // together make one report.
    target.ClearLink();
    EXPECT_TRUE(target.GetLink().IsUnset());
    EXPECT_EQ(target.GetLoopCount(), -1);
    EXPECT_EQ(owner.keys.size(), 1u);
    // The loop count is already -1 here, so the reset is no change and the number of reports stays
    // at 1.
    target.ResetLoopCount();
    EXPECT_EQ(owner.keys.size(), 1u);
    // The target was given the address of a local object, so it is detached before the two leave
    // scope.
    target.SetOwner(nullptr, false);
}

// A change deep inside a member has to travel up through the target and reach the owner under the
// target's own number and list number, not under the number of the part, level or effect that
// changed.
TEST(Target, ChangesOfEveryMemberReportTheTargetsNumber)
{
    CountingOwner owner;
    TargetC target;
    target.SetNumber(15000.0);
    target.SetListNumber(3.0);
    target.SetOwner(&owner, false);
    struct Case {
        const char* what;
        // A plain function pointer is enough because the changes capture nothing; each one works
        // only on the target passed in.
        void (*change)(TargetC&);
    };
    const Case cases[] = {
        {"part", [](TargetC& t) { t.GetPart(1.0)->SetRate(50); }},
        {"part timing", [](TargetC& t) { t.GetPartTiming(1.0).SetSlot(100, 0, 1, false); }},
        {"reference", [](TargetC& t) { t.GetReferences().Add(); }},
        {"level", [](TargetC& t) { t.GetLevels().FindEntry(1, 1, true)->SetLevel(20.0); }},
        {"effect assignment", [](TargetC& t) { t.GetEffectAssignments().FindEntry(1, 1, true); }},
        {"effect entry", [](TargetC& t) { t.GetEffectEntries().FindOrCreate(10000.0, true)->SetRate(5); }},
    };
    // The cases share one target and build on each other, so the keys are emptied before each
    // change to keep an earlier report from passing for a new one.
    for (const Case& c : cases) {
        owner.keys.clear();
        c.change(target);
        // Must be an ASSERT: back() on an empty vector is undefined. Only the last report is
        // compared, since one case can both create an entry and then set a value in it.
        ASSERT_FALSE(owner.keys.empty()) << c.what;
        EXPECT_EQ(owner.keys.back(), 15000.0) << c.what;
        EXPECT_EQ(owner.lastListNumber, 3.0) << c.what;
    }
    target.SetOwner(nullptr, false);
}

TEST(Target, FindLevelEntryLeavesOutPlaceholdersAndAsserts)
{
    TargetC target;
    struct Case {
        int state;
        bool found;
        bool foundWithState8;
    };
    // States 1 and 4 are left out with either flag, state 8 is found only when the third argument
    // is true, and 0, 2 and 7 are found both ways.
    const Case cases[] = {{0, true, true}, {1, false, false}, {2, true, true},
                          {4, false, false}, {7, true, true}, {8, false, true}};
    // Each state gets a channel of its own, 1 to 6, so no case overwrites the entry of another.
    // After the loop the variable holds 7, a channel without an entry.
    int channel = 1;
    for (const Case& c : cases) {
        target.GetLevels().FindEntry(channel, 1, true)->SetState(c.state);
        EXPECT_EQ(target.FindLevelEntry(channel, 1, false) != nullptr, c.found) << c.state;
        EXPECT_EQ(target.FindLevelEntry(channel, 1, true) != nullptr, c.foundWithState8) << c.state;
        ++channel;
    }
    EXPECT_EQ(target.FindLevelEntry(channel, 1, true), nullptr);
    // Thirteen lookups, two for each of the six cases and one for channel 7, must leave the six
    // entries made with FindEntry.
    EXPECT_EQ(target.GetLevels().Count(), channel - 1); // nothing created
}

TEST(Target, EntriesLieInTheirPartOrInTheBasePart)
{
    TargetC target;
    // Part -1.0 accepts even a null entry, while a real part number refuses it.
    EXPECT_TRUE(target.EntryInPart(-1.0, nullptr));
    EXPECT_FALSE(target.EntryInPart(1.0, nullptr));

    // There is no part 1 here, so the base part is 2: it is the first part present, not a fixed
    // number.
    target.GetParts().FindOrCreate(2.0, true);
    target.GetParts().FindOrCreate(3.0, true);
    ParamLevelC* noPart = target.GetLevels().FindEntry(1, 1, true); // part -1.0
    ParamLevelC* inThree = target.GetLevels().FindEntry(2, 1, true);
    inThree->SetPart(3.0);
    EXPECT_TRUE(target.EntryInPart(2.0, noPart)); // the base part
    EXPECT_FALSE(target.EntryInPart(3.0, noPart));
    EXPECT_TRUE(target.EntryInPart(3.0, inThree));
    EXPECT_FALSE(target.EntryInPart(2.0, inThree));

    // An entry of another list stands for the recorded entry of its channel
    // and parameter.
    ChannelLevelListC display(LEVEL_KIND_SINGLE);
    // This entry has no part set, so judged by itself it would fall into base part 2. Part 3 is
    // expected instead, because channel 2, parameter 1 leads to the recorded entry inThree.
    ParamLevelC* template3 = display.FindEntry(2, 1, true);
    // Channel 9 has no recorded entry, so this one must not drop into the base part the way a
    // recorded entry without a part does.
    ParamLevelC* missing = display.FindEntry(9, 1, true);
    EXPECT_TRUE(target.EntryInPart(3.0, template3));
    EXPECT_FALSE(target.EntryInPart(2.0, template3));
    EXPECT_FALSE(target.EntryInPart(2.0, missing));

    // Marks: 0 or more counts; per channel or over all channels.
    EXPECT_FALSE(target.HasMarkedEntries(0, -1.0));
    // 0.0 is the lowest mark that counts, so this checks the boundary; before it the same query
    // found nothing.
    inThree->SetMark(0.0);
    EXPECT_TRUE(target.HasMarkedEntries(0, -1.0));
    // Channel and part must both match: the marked entry lies on channel 2 in part 3. Part 2,
    // channel 1 with its unmarked entry, and channel 77 with no entry all answer false.
    EXPECT_TRUE(target.HasMarkedEntries(2, 3.0));
    EXPECT_FALSE(target.HasMarkedEntries(2, 2.0));
    EXPECT_FALSE(target.HasMarkedEntries(1, -1.0));
    EXPECT_FALSE(target.HasMarkedEntries(77, -1.0));
}

TEST(Target, CopyTakesContentButNotIdentity)
{
    TargetC source;
    FillTarget(source);
    source.SetLink(TObjectId(70000.0, 2.0, -1.0)); // into its own list (2)

    TargetC copy;
    copy.SetNumber(90000.0);
    copy.SetListNumber(6.0);
    // Content that is there before the copy: effect entry 5.0 has to be replaced, while the level
    // on channel 300 has to stay.
    copy.GetEffectEntries().FindOrCreate(5.0, true);
    copy.GetLevels().FindEntry(300, 1, true);
    copy.CopyFrom(source);

    EXPECT_EQ(copy.GetNumber(), 90000.0);
    EXPECT_EQ(copy.GetListNumber(), 6.0);
    EXPECT_EQ(copy.GetLink(), TObjectId(70000.0, 6.0, -1.0)); // now into its own list
    EXPECT_STREQ(copy.GetLabel(), "Sunrise");
    EXPECT_TRUE(copy.IsHold());
    EXPECT_TRUE(copy.IsAllFade());
    EXPECT_EQ(copy.GetLoopCount(), 4);
    EXPECT_TRUE(copy.ArePartsEnabled());
    EXPECT_EQ(PartNumbers(copy), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(copy.GetPart(2.0)->GetRate(), 1999);
    EXPECT_STREQ(copy.GetPart(2.0)->GetLabel(), ""); // part labels are not copied
    EXPECT_EQ(copy.GetReferences().Count(), 2u);
    // A count of 1 shows that the lists are replaced and not merged; entry 5.0 would otherwise
    // make it 2.
    EXPECT_EQ(copy.GetEffectEntries().Count(), 1u);
    EXPECT_EQ(copy.GetEffectEntries().FindOrCreate(30000.0, false)->GetSize(), 250);
    // CopyFrom leaves the levels; Assign takes them too.
    EXPECT_TRUE(copy.GetLevels().HasEntry(300, 1));
    EXPECT_FALSE(copy.GetLevels().HasEntry(10, 1));

    // A link into another list is copied as it is.
    source.SetLink(TObjectId(70000.0, 3.0, -1.0));
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetLink(), TObjectId(70000.0, 3.0, -1.0));

    copy.Assign(&source);
    EXPECT_TRUE(copy.GetLevels().Equals(source.GetLevels()));
    EXPECT_TRUE(copy.GetEffectAssignments().Equals(source.GetEffectAssignments()));
    // Assigning null is a no-op: the levels taken from the source must still be there.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.GetLevels().HasEntry(10, 1));
    // Copying a target onto itself must not empty its lists before reading them, or the two
    // references would be lost.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.GetReferences().Count(), 2u);
}

TEST(Target, WholeTargetRoundTripsThroughFileAndMemory)
{
    LogRoot root;
    for (Mode mode : {Mode::File, Mode::Memory}) {
        SCOPED_TRACE(ModeName(mode));
        TargetC source;
        FillTarget(source);
        TargetC loaded;
        // The receiving target starts with an effect entry and a reference of its own. Loading has
        // to replace them, so afterwards there is one effect entry and not two, and two references
        // and not three.
        loaded.GetEffectEntries().FindOrCreate(1.0, true);
        loaded.GetReferences().Add();
        RoundTripObject(mode, source, loaded);
        ExpectFilled(loaded);
        EXPECT_EQ(loaded.GetEffectEntries().Count(), 1u);
    }
    // Checked after the loop, so it covers the file run and the memory run together.
    EXPECT_EQ(root.AssertLog(), "");
}

TEST(Target, ListsNotYetMadeArchiveAndReadAsEmptyOnes)
{
    TargetC bare;
    bare.SetNumber(3000.0);
    bare.GetLevels().FindEntry(5, 1, true)->SetLevel(60.0);
    // Reading makes nothing.
    EXPECT_TRUE(std::as_const(bare).GetReferences().IsEmpty());
    EXPECT_TRUE(std::as_const(bare).GetEffectAssignments().IsEmpty());
    // The empty list returned for a missing one must still carry the right kind, since callers can
    // ask for it.
    EXPECT_EQ(std::as_const(bare).GetEffectAssignments().GetKind(), LEVEL_KIND_SINGLE);
    EXPECT_TRUE(std::as_const(bare).GetEffectEntries().IsEmpty());
    EXPECT_EQ(bare.FindEffectAssignment(5, 1), nullptr);
    EXPECT_EQ(bare.FindEffectEntry(1.0), nullptr);
    EXPECT_FALSE(HasAnyOptionalList(bare));

    TargetC made;
    made.SetNumber(3000.0);
    made.GetLevels().FindEntry(5, 1, true)->SetLevel(60.0);
    MakeOptionalLists(made);
    const std::string bytes = MemoryBytes([&](TambFile& archive) { bare.Serialize(archive); });
    // The archive must not reveal whether an unused list was made: both targets have to give
    // identical bytes.
    EXPECT_EQ(bytes, MemoryBytes([&](TambFile& archive) { made.Serialize(archive); }));

    // Loaded into a new target nothing is made, and it stores the same bytes.
    TargetC loaded;
    LoadMemory(bytes, [&](TambFile& archive) { loaded.Serialize(archive); });
    EXPECT_FALSE(HasAnyOptionalList(loaded));
    EXPECT_EQ(loaded.GetLevels().FindEntry(5, 1, false)->GetStoredLevel(), 60.0);
    EXPECT_EQ(MemoryBytes([&](TambFile& archive) { loaded.Serialize(archive); }), bytes);

    // A target whose lists hold something keeps them, emptied.
    TargetC filled;
    FillTarget(filled);
    LoadMemory(bytes, [&](TambFile& archive) { filled.Serialize(archive); });
    // Asked before the getters below, which would make any missing list and so hide its absence.
    EXPECT_TRUE(filled.HasReferenceList() && filled.HasEffectAssignmentList() && filled.HasEffectEntryList());
    EXPECT_TRUE(filled.GetReferences().IsEmpty());
    EXPECT_TRUE(filled.GetEffectAssignments().IsEmpty());
    EXPECT_TRUE(filled.GetEffectEntries().IsEmpty());
    EXPECT_EQ(MemoryBytes([&](TambFile& archive) { filled.Serialize(archive); }), bytes);

    // Stored lists load into lists of their own.
    TargetC source;
    FillTarget(source);
    TargetC full;
    LoadMemory(MemoryBytes([&](TambFile& archive) { source.Serialize(archive); }),
               [&](TambFile& archive) { full.Serialize(archive); });
    ExpectFilled(full);
    // The lists made while loading must name the loaded target as their owner, as later changes
    // are reported through it.
    EXPECT_EQ(full.GetReferences().GetOwner(), &full);
    EXPECT_EQ(full.GetEffectAssignments().GetOwner(), &full);
    EXPECT_EQ(full.GetEffectEntries().GetOwner(), &full);
}

// Whatever a target does reports alike whether its unused lists are made
// (empty) or not: the same reports to its owner, and the same target left.
TEST(Target, ListsNotYetMadeReportAsMadeEmptyOnes)
{
    TargetC bareSource;
    TargetC filledSource;
    FillTarget(filledSource);
    const std::string bareBytes = MemoryBytes([&](TambFile& archive) { bareSource.Serialize(archive); });
    struct Case {
        const char* what;
        // A std::function is needed here because some of the actions capture the sources and the
        // stored bytes, which a plain function pointer cannot hold.
        std::function<void(TargetC&)> act;
    };
    const Case cases[] = {
        {"assign a bare target", [&](TargetC& t) { t.Assign(&bareSource); }},
        {"copy a bare target", [&](TargetC& t) { t.CopyFrom(bareSource); }},
        {"assign a filled target", [&](TargetC& t) { t.Assign(&filledSource); }},
        {"copy a filled target", [&](TargetC& t) { t.CopyFrom(filledSource); }},
        {"load a bare target", [&](TargetC& t) { LoadMemory(bareBytes, [&](TambFile& a) { t.Serialize(a); }); }},
        {"first reference", [](TargetC& t) { t.GetReferences().Add(); }},
        {"first effect assignment", [](TargetC& t) { t.GetEffectAssignments().FindEntry(7, 2, true); }},
        {"first effect entry", [](TargetC& t) { t.GetEffectEntries().FindOrCreate(10000.0, true); }},
        {"clear the empty effect assignments", [](TargetC& t) { t.GetEffectAssignments().Clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> reports[2];
        std::string after[2];
        // Runs the same action twice on fresh targets: index 0 with the lists not yet made, index
        // 1 with them made and empty.
        for (int made = 0; made < 2; ++made) {
            CountingOwner owner;
            TargetC target;
            target.SetNumber(8000.0);
            if (made == 1)
                MakeOptionalLists(target);
            // Attached only after the lists are made, so nothing from the preparation gets into
            // the reports; only the action is recorded.
            target.SetOwner(&owner, false);
            c.act(target);
            target.SetOwner(nullptr, false);
            reports[made] = owner.keys;
            after[made] = MemoryBytes([&](TambFile& archive) { target.Serialize(archive); });
        }
        // Compares the whole sequence, so an extra, missing or reordered report fails even if the
        // final state agrees.
        EXPECT_EQ(reports[0], reports[1]);
        // The stored bytes do not depend on whether an empty list exists, so a difference here is
        // a difference in content.
        EXPECT_EQ(after[0], after[1]);
    }
}

TEST(Target, TargetWithoutPartsLoadsItsSinglePartAsPartOne)
{
    TargetC source;
    TargetPartC* three = source.GetParts().FindOrCreate(3.0, true);
    three->SetRate(420);
    // The renumbering applies only while parts are not enabled, so the test stops if a new target
    // no longer starts that way.
    ASSERT_FALSE(source.ArePartsEnabled());
    TargetC loaded;
    RoundTripObject(Mode::Memory, source, loaded);
    EXPECT_EQ(PartNumbers(loaded), (std::vector<double>{1.0}));
    EXPECT_EQ(loaded.GetPart(1.0)->GetRate(), 420);
    // The part's own number must change from 3 to 1 together with its key in the list.
    EXPECT_EQ(loaded.GetPart(1.0)->GetNumber(), 1.0);

    // With parts enabled the numbers stay.
    source.SetPartsEnabled(true);
    TargetC enabled;
    RoundTripObject(Mode::Memory, source, enabled);
    EXPECT_EQ(PartNumbers(enabled), (std::vector<double>{3.0}));
}

TEST(Target, OlderArchivesMarkTheBasePart)
{
    // The two bools of older archives sit after the show-object fields (an
    // unlabelled object: 8 + 4 + 8 bytes), two doubles, the loop count, the
    // list number and two bools; a double lies between them.
    TargetC source;
    std::string bytes = MemoryBytes([&](TambFile& archive) { source.Serialize(archive); });
    // Works out to byte 54. The second bool follows one byte for this bool and eight for the
    // double between them: 54 + 1 + 8 = 63.
    const size_t autoMarkDisabled = 20 + 16 + 16 + 2;
    const size_t baseMarked = autoMarkDisabled + 1 + 8;
    ASSERT_GT(bytes.size(), baseMarked);
    // A new target stores 0 in both places. Checking that before the patch helps to notice when
    // the layout has moved and the offsets point elsewhere.
    ASSERT_EQ(bytes[autoMarkDisabled], 0);
    ASSERT_EQ(bytes[baseMarked], 0);
    bytes[autoMarkDisabled] = 1;
    bytes[baseMarked] = 1;
    TargetC loaded;
    LoadMemory(bytes, [&](TambFile& archive) { loaded.Serialize(archive); });
    // The part flags come from the two patched bytes alone; the source they were stored from has
    // FlagA unset, as the last check shows.
    EXPECT_TRUE(loaded.GetBasePart()->GetFlagA());
    EXPECT_TRUE(loaded.GetBasePart()->IsMarked());
    EXPECT_FALSE(source.GetBasePart()->GetFlagA());
}

TEST(Target, DamagedArchivesLoadWithoutHarm)
{
    LogRoot root;
    TargetC source;
    FillTarget(source);
    const std::string bytes = MemoryBytes([&](TambFile& archive) { source.Serialize(archive); });
    // Cuts the archive at every third length, starting with no bytes at all, where nothing may be
    // loaded and the target stays as new.
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        TargetC loaded;
        LoadMemory(bytes.substr(0, cut), [&](TambFile& archive) { loaded.Serialize(archive); });
        // Whatever loaded is usable.
        ASSERT_NE(loaded.GetBasePart(), nullptr) << cut;
        // The source holds two references and two parts, so a shortened archive must not yield
        // more.
        EXPECT_LE(loaded.GetReferences().Count(), 2u) << cut;
        EXPECT_LE(loaded.GetParts().Count(), 2u) << cut;
        // Assigning from the partly loaded target makes the copy code read through what was
        // loaded.
        TargetC copy;
        copy.Assign(&loaded);
    }

    // Bytes flipped one at a time.
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        // XOR with a nonzero mask changes the byte whatever it held, for example 0x00 to 0xA5 and
        // 0x01 to 0xA4. The cast is needed because the operation yields an int.
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        TargetC loaded;
        LoadMemory(damaged, [&](TambFile& archive) { loaded.Serialize(archive); });
        ASSERT_NE(loaded.GetBasePart(), nullptr) << at;
        // Counts may differ after a flip, so none is checked. What must hold is that each part is
        // filed under its own number, even when the damaged byte belongs to that number.
        for (const auto& entry : loaded.GetParts().Objects())
            ASSERT_EQ(entry.second->GetNumber(), entry.first) << at;
    }
}

TEST(Target, SharedConstants)
{
    EXPECT_TRUE(UnsetObjectId().IsUnset());
    EXPECT_EQ(BaseTargetId(), TObjectId(-4.0, -1.0, -1.0));
    EXPECT_TRUE(EmptyTarget().GetLevels().IsEmpty());
    EXPECT_TRUE(EmptyTarget().GetParts().IsEmpty());
    // Two calls must return the same object and not a fresh one each time, so its address can be
    // compared.
    EXPECT_EQ(&EmptyTarget(), &EmptyTarget());
}
