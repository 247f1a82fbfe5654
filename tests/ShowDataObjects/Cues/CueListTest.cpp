// The cue list collection and the cue list itself: numbering, lookup and
// stepping, attributes, whole-list operations, the archive and the indexes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CueListTestSupport.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "TargetTestSupport.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"

using namespace CueTest;

namespace {

// The cue numbers under which the move index holds the channel parameter.
std::vector<double> MoveKeys(CueListC& list, int channel, int parameter)
{
    std::vector<double> cues;
    // The false argument makes this a pure lookup, so reading the index adds no entry to it. A
    // parameter with no entry gives an empty vector, the same result as an entry whose map holds
    // no keys.
    const ParamLevelC* entry = list.GetMoveIndex().FindEntry(channel, parameter, false);
    if (entry != nullptr) {
        // The map is keyed by negated cue numbers, so its order runs from the highest cue to the
        // lowest. Inserting each one at the front turns that round: keys -3, -2, -1 come out as 1,
        // 2, 3, the ascending order the tests compare with.
        for (const auto& item : entry->GetEntryMap()->Entries())
            cues.insert(cues.begin(), -item.first);
    }
    return cues;
}

// Reads the effect index the way MoveKeys reads the move index: negated keys, returned as
// ascending cue numbers.
std::vector<double> EffectKeys(CueListC& list, int channel, int parameter)
{
    std::vector<double> cues;
    const ParamLevelC* entry = list.GetEffectIndex().FindEntry(channel, parameter, false);
    if (entry != nullptr) {
        for (const auto& item : entry->GetEntryMap()->Entries())
            cues.insert(cues.begin(), -item.first);
    }
    return cues;
}

} // namespace

TEST(CueListsTest, ListNumbersOneToNinetyNine)
{
    CueListsC lists;
    ShowObjectTest::RecordingObserver observer;
    lists.AddObserver(&observer);
    // Numbers on both sides of the range, and NaN, are refused even though creation is asked for.
    // The count of 0 afterwards shows that a refused call leaves nothing behind.
    EXPECT_EQ(lists.FindOrCreate(0.0, true), nullptr);
    EXPECT_EQ(lists.FindOrCreate(100.0, true), nullptr);
    EXPECT_EQ(lists.FindOrCreate(-4.0, true), nullptr);
    EXPECT_EQ(lists.FindOrCreate(std::nan(""), true), nullptr);
    EXPECT_EQ(lists.Count(), 0u);

    CueListC* list = lists.FindOrCreate(99.0, true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetListNumber(), 99.0);
    EXPECT_EQ(lists.FindOrCreate(99.0, false), list);
    EXPECT_EQ(lists.FindOrCreate(7.0, false), nullptr);
    EXPECT_EQ(lists.First(), list);
    // The creation is reported with the collection's change code.
    lists.DispatchChanges();
    // One call in total: neither the four refused creations, nor the plain lookups, nor the search
    // for the absent list 7 count as a change.
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].number, 99.0);
    EXPECT_EQ(observer.calls[0].changeCode, CueListsC::CHANGE_CODE);
    // The observer is declared after the collection and so is destroyed first; it has to be
    // detached before the scope ends.
    lists.RemoveObserver(&observer);
}

TEST(CueListsTest, MoveCopyAndDeleteLists)
{
    CueListsC lists;
    FakeRoot root;
    lists.SetShowRoot(&root);
    CueListC* one = lists.FindOrCreate(1.0, true);
    one->FindTarget(1.0, true, CueListC::NONE);
    one->RecordLevel(1.0, LevelTemplateC(5, INTENSITY), Level(40.0), false, false, false, -1.0, -1.0);
    // Number -4.0 addresses the base target, so channel 6 gets a value that belongs to no cue. The
    // check on the copy's tracked source below relies on this.
    one->RecordLevel(-4.0, LevelTemplateC(6, INTENSITY), Level(20.0), false, false, false, -1.0, -1.0);
    one->SetIndependent(true);
    lists.FindOrCreate(2.0, true);

    EXPECT_EQ(lists.MoveList(1.0, 2.0, false), nullptr); // occupied
    EXPECT_EQ(lists.MoveList(3.0, 4.0, false), nullptr); // no source
    // The last argument being true does not lift the limit on list numbers.
    EXPECT_EQ(lists.MoveList(1.0, 100.0, true), nullptr);
    EXPECT_EQ(lists.MoveList(1.0, 1.0, true), one);      // onto itself: nothing
    EXPECT_EQ(lists.FindOrCreate(1.0, false), one);

    // A move renumbers the same object, so pointers to the list stay valid. The list number held
    // in its cues and in the ids it hands out must change from 1 to 3 with it.
    CueListC* moved = lists.MoveList(1.0, 3.0, false);
    ASSERT_EQ(moved, one);
    EXPECT_EQ(lists.FindOrCreate(1.0, false), nullptr);
    EXPECT_EQ(moved->GetListNumber(), 3.0);
    EXPECT_EQ(moved->FindTarget(1.0, false, -1.0)->GetListNumber(), 3.0);
    EXPECT_EQ(moved->FollowingCue(-4.0), TObjectId(1.0, 3.0, -1.0));

    // A copy holds the levels, the base target and the flags, with indexes
    // of its own.
    CueListC* copy = lists.CopyOrMoveList(3.0, 4.0, false);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, moved);
    EXPECT_TRUE(copy->IsIndependent());
    LevelDataC value;
    EXPECT_TRUE(copy->TrackedValueAt(copy->FindTarget(1.0, false, -1.0), LevelTemplateC(5, INTENSITY), value));
    EXPECT_EQ(value.GetLevel(), 40.0);
    double source = 0.0;
    ASSERT_NE(copy->FindTrackedSource(copy->FindTarget(1.0, false, -1.0), LevelTemplateC(6, INTENSITY), false, &source),
              nullptr);
    // The base target reports itself as -1.0 although it was recorded through -4.0. Cue 1 of the
    // copy has no entry for channel 6, so the value is found there.
    EXPECT_EQ(source, -1.0);
    EXPECT_EQ(MoveKeys(*copy, 5, INTENSITY), std::vector<double>{1.0});
    // The copy's index points into its own cues.
    EXPECT_EQ(copy->GetMoveIndex().FindEntry(5, INTENSITY, false)->GetEntryMap()->Find(-1.0),
              copy->FindTarget(1.0, false, -1.0)->GetLevels().FindEntry(5, INTENSITY, false));

    lists.DeleteList(4.0);
    EXPECT_EQ(lists.FindOrCreate(4.0, false), nullptr);
    EXPECT_EQ(lists.CopyOrMoveList(9.0, 10.0, false), nullptr);
    EXPECT_EQ(lists.FindOrCreate(10.0, false), nullptr); // a failed copy makes no list
    lists.DeleteAll();
    EXPECT_EQ(lists.Count(), 0u);
}

class CueListBasicsTest : public CueListFixture {};

TEST_F(CueListBasicsTest, BaseTargetAndParts)
{
    // Asking for the base target with creation on and a part number still returns the built-in
    // member: no cue is added to the list and parts stay disabled.
    TargetC* base = list.FindTarget(-4.0, true, 5.0);
    EXPECT_EQ(base, &list.GetBaseTarget());
    EXPECT_EQ(base->GetNumber(), -1.0);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(base->ArePartsEnabled());

    // The system default cue time, distinct from a bare part's 5000 ms.
    root.settings.GetDefaultCueTime().SetSlot(3000, 0, 0, true);
    TargetC* cue = list.FindTarget(7.0, true, 3.0);
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(cue->ArePartsEnabled());
    // Creating cue 7 through part 3 makes that part alone; parts 1 and 2 are not filled in.
    ASSERT_EQ(cue->GetParts().Count(), 1u);
    EXPECT_EQ(cue->GetParts().First()->GetNumber(), 3.0);
    EXPECT_EQ(cue->GetPartTiming(3.0).GetSlot(1)->GetTime(), 3000);
    EXPECT_EQ(cue->GetListNumber(), 1.0);

    // A further part of an existing cue takes the default cue time too.
    list.FindTarget(7.0, true, 4.0);
    EXPECT_EQ(cue->GetParts().Count(), 2u);
    EXPECT_EQ(cue->GetPartTiming(4.0).GetSlot(2)->GetTime(), 3000);
    // The list holds a single cue with two parts here, so neither form of the count equals the
    // number of cues.
    EXPECT_EQ(list.CountCues(true), 2);
    EXPECT_EQ(list.CountCues(false), 3);

    // The first two numbers are out of range and are refused despite the create flag; the third is
    // a valid number, but cue 8 does not exist and creation is off.
    EXPECT_EQ(list.FindTarget(0.5, true, -1.0), nullptr);
    EXPECT_EQ(list.FindTarget(99999901.0, true, -1.0), nullptr);
    EXPECT_EQ(list.FindTarget(8.0, false, 2.0), nullptr);
}

TEST_F(CueListBasicsTest, Stepping)
{
    // With no cues, the first number falls back to -4.0, the base, and stepping on from the base
    // stays there instead of giving the -1.0 that follows the last cue.
    EXPECT_EQ(list.FirstCueNumber(), -4.0);
    EXPECT_EQ(list.NextCue(-4.0), nullptr);
    EXPECT_EQ(list.FollowingCue(-4.0), TObjectId(-4.0, 1.0, -1.0));
    for (double n : {1.0, 2.0, 2.5})
        list.FindTarget(n, true, -1.0);

    struct Case {
        double x;
        double next;
        double previous;
    };
    // A next of -1.0 means there is none, and a previous of -4.0 means the base. The starting
    // number need not be a cue: 1.5 lies between cues 1 and 2 and gets 2 and 1, and 9.0 gets 2.5
    // as its previous. Starting from -1.0 gives the same next cue as starting from -4.0.
    const Case cases[] = {
        {-4.0, 1.0, -1.0}, {1.0, 2.0, -4.0}, {1.5, 2.0, 1.0}, {2.0, 2.5, 1.0}, {2.5, -1.0, 2.0}, {9.0, -1.0, 2.5},
        {-1.0, 1.0, -4.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.NextCueNumber(c.x), c.next) << c.x;
        EXPECT_EQ(list.PrevCueNumber(c.x), c.previous) << c.x;
    }
    EXPECT_EQ(list.PrevCue(-0.5), nullptr);
    EXPECT_EQ(list.FirstCueNumber(), 1.0);

    EXPECT_EQ(list.FollowingCue(2.0), TObjectId(2.5, 1.0, -1.0));
    EXPECT_EQ(list.FollowingCue(2.5), TObjectId(-1.0, 1.0, -1.0));
    // A link takes precedence over list order: cue 2 led to 2.5 a moment ago and now leads back to
    // cue 1.
    list.FindTarget(2.0, false, -1.0)->SetLink(TObjectId(1.0, 1.0, -1.0));
    EXPECT_EQ(list.FollowingCue(2.0), TObjectId(1.0, 1.0, -1.0));

    CueListC::CueIterator it;
    std::vector<double> seen;
    for (TargetC* cue = list.FirstCueIt(it); cue != nullptr; cue = list.NextCueIt(it))
        seen.push_back(cue->GetNumber());
    EXPECT_EQ(seen, (std::vector<double>{1.0, 2.0, 2.5}));
    EXPECT_EQ(list.AdvanceCueIt(it), nullptr); // at the end stays there
}

TEST_F(CueListBasicsTest, LabelAndFlagsReportOnlyChanges)
{
    ShowObjectTest::CountingOwner owner;
    list.SetOwner(&owner, false);
    list.SetLabel("Act 1");
    list.SetLabel("Act 1");
    list.SetHTP(true);
    list.SetHTP(true);
    list.SetIndependent(true);
    // Five setter calls give three reports, because the second label and the second HTP call
    // change nothing.
    EXPECT_EQ(owner.keys.size(), 3u);
    EXPECT_STREQ(list.GetLabel(), "Act 1");
    // A null label is accepted and clears the text.
    list.SetLabel(nullptr);
    EXPECT_STREQ(list.GetLabel(), "");
    const std::string longLabel(300, 'x');
    list.SetLabel(longLabel.c_str());
    // An overlong label is cut, with one place of the capacity kept for the terminating null.
    EXPECT_EQ(std::strlen(list.GetLabel()), CueListC::LABEL_CAPACITY - 1);
    // The list is a fixture member and outlives the local owner, so the link is cut before the
    // owner goes out of scope.
    list.SetOwner(nullptr, false);
}

TEST_F(CueListBasicsTest, ArchiveKeepsLabelIndependentAndReferences)
{
    ShowObjectTest::LogRoot logRoot;
    Record(1.0, 3, INTENSITY, 50.0);
    list.SetLabel("Main");
    list.SetIndependent(true);
    // Set only to show that this flag is not archived: the loaded list must report false while the
    // independent flag comes back true.
    list.SetHTP(true);
    CueListReferenceC* reference = list.GetListReferences().FindOrCreate(4.0, true);
    reference->SetIdentity(TObjectId(1.0, 4.0, -1.0));

    for (auto mode : {TargetTest::Mode::File, TargetTest::Mode::Memory}) {
        CueListC loaded;
        loaded.SetCueListNumber(1.0);
        TargetTest::RoundTrip(
            mode, [&](TambFile& archive) { list.Archive(archive); },
            [&](TambFile& archive) { loaded.Archive(archive); });
        EXPECT_STREQ(loaded.GetLabel(), "Main") << TargetTest::ModeName(mode);
        EXPECT_TRUE(loaded.IsIndependent());
        EXPECT_FALSE(loaded.IsHTP());
        EXPECT_EQ(loaded.GetListNumber(), 1.0); // the stored number is dropped
        // The channel index travels in the list's own record, so it knows channel 3 even though
        // the loaded list has no cues yet.
        EXPECT_TRUE(loaded.GetChannelIndex().HasEntry(3, INTENSITY));
        ASSERT_EQ(loaded.GetListReferences().Count(), 1u);
        EXPECT_EQ(loaded.GetListReferences().FindOrCreate(4.0, false)->GetIdentity(), TObjectId(1.0, 4.0, -1.0));
        EXPECT_EQ(loaded.Count(), 0u); // cues are records of their own
    }

    // Deleting the cue a reference names drops the reference.
    list.DeleteCueReferences(1.0);
    EXPECT_EQ(list.GetListReferences().Count(), 0u);
}

TEST_F(CueListBasicsTest, CorruptArchiveLoadsWhatIsSound)
{
    ShowObjectTest::LogRoot logRoot;
    list.SetLabel("Sound");
    list.GetListReferences().FindOrCreate(2.0, true)->SetIdentity(TObjectId(3.0, 2.0, -1.0));
    const std::string bytes = TargetTest::MemoryBytes([&](TambFile& archive) { list.Archive(archive); });

    // Cut short after the label: the label loads, nothing else breaks.
    for (std::size_t cut : {std::size_t{4}, std::size_t{17}, bytes.size() / 2, bytes.size() - 3}) {
        CueListC loaded;
        TargetTest::LoadMemory(bytes.substr(0, cut), [&](TambFile& archive) { loaded.Archive(archive); });
        // Only an upper bound can hold for every cut: four bytes cannot contain the five letters
        // of the label, while later cuts may. A longer text would mean bytes were read that do not
        // belong to it.
        EXPECT_LE(std::strlen(loaded.GetLabel()), 5u) << cut;
    }

    // A reference count that the data cannot hold is not allocated for.
    std::string huge = bytes;
    // Searching for the text finds the end of the label without assuming how many bytes come
    // before it. Everything up to that point is kept as written, and the rest is replaced.
    const std::size_t at = huge.find("Sound");
    ASSERT_NE(at, std::string::npos);
    CueListC loaded;
    std::string patched = huge.substr(0, at + 5);
    // Channel index: count 0 (a double), then references: count 2^31 - 1.
    const double zero = 0.0;
    const double many = 2147483647.0;
    patched.append(reinterpret_cast<const char*>(&zero), sizeof zero);
    patched.append(reinterpret_cast<const char*>(&many), sizeof many);
    // Nothing follows the huge count, so the loader has to give up on the references and still
    // keep the label it has already read.
    TargetTest::LoadMemory(patched, [&](TambFile& archive) { loaded.Archive(archive); });
    EXPECT_STREQ(loaded.GetLabel(), "Sound");
    EXPECT_EQ(loaded.GetListReferences().Count(), 0u);
}

TEST_F(CueListBasicsTest, DeletingCuesErasesTheirKeys)
{
    for (double cue : {1.0, 2.0, 3.0, 4.0, 5.0})
        Record(cue, 1, INTENSITY, cue * 10.0);
    list.SetEffectAt(list.FindTarget(3.0, false, -1.0), 4.0, LevelTemplateC(1, INTENSITY));
    list.SetEffectAt(list.FindTarget(5.0, false, -1.0), 6.0, LevelTemplateC(1, INTENSITY));
    // The keys are the cues that carry the effect, 3 and 5, and not the values 4.0 and 6.0 passed
    // in the calls.
    EXPECT_EQ(EffectKeys(list, 1, INTENSITY), (std::vector<double>{3.0, 5.0}));

    // Both ends of the range are included: cues 2, 3 and 4 go, and the effect key of cue 3 goes
    // with them.
    list.DeleteCueRange(2.0, 4.0);
    EXPECT_EQ(MoveKeys(list, 1, INTENSITY), (std::vector<double>{1.0, 5.0}));
    EXPECT_EQ(EffectKeys(list, 1, INTENSITY), std::vector<double>{5.0});
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(ValueAt(5.0, 1), 50.0);
}

TEST_F(CueListBasicsTest, MovedAndCopiedCuesKeepTheIndexes)
{
    Record(1.0, 1, INTENSITY, 10.0);
    Record(2.0, 1, INTENSITY, 20.0);
    Record(3.0, 1, INTENSITY, 30.0);

    // Cue 2 takes its own level of 20 to its new place behind cue 3, so cue 3 still reads 30 and
    // cue 5 reads 20.
    ASSERT_NE(list.Move(2.0, 5.0, false), nullptr);
    EXPECT_EQ(MoveKeys(list, 1, INTENSITY), (std::vector<double>{1.0, 3.0, 5.0}));
    EXPECT_EQ(ValueAt(3.0, 1), 30.0);
    EXPECT_EQ(ValueAt(5.0, 1), 20.0);

    // Overwriting a cue drops its moves from the index at once.
    ASSERT_NE(list.Move(5.0, 3.0, true), nullptr);
    EXPECT_EQ(MoveKeys(list, 1, INTENSITY), (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(ValueAt(3.0, 1), 20.0);

    list.InsertAt(1.0); // cues 1 and 3 become 2 and 4
    EXPECT_EQ(MoveKeys(list, 1, INTENSITY), (std::vector<double>{2.0, 4.0}));
    // Inserting leaves an empty cue 1 ahead of the shifted ones. Nothing supplies channel 1 there,
    // so the home value of 0 applies.
    EXPECT_EQ(ValueAt(1.0, 1), 0.0);
    EXPECT_EQ(ValueAt(2.0, 1), 10.0);
    EXPECT_EQ(ValueAt(4.0, 1), 20.0);

    // Cue 6 comes into being without levels, so the index gains no key for it.
    list.CopyOrMove(4.0, 6.0, false); // attributes only
    EXPECT_EQ(MoveKeys(list, 1, INTENSITY), (std::vector<double>{2.0, 4.0}));
    // Closing the gaps turns cues 1, 2, 4 and 6 into 1, 2, 3 and 4, so key 4 becomes 3. The new
    // cue 4 is the former cue 6; it has no move of its own and tracks 20 from cue 3.
    list.Compact();
    EXPECT_EQ(MoveKeys(list, 1, INTENSITY), (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(ValueAt(4.0, 1), 20.0);

    // The base target's values stay indexed through a renumbering.
    list.RecordLevel(-4.0, LevelTemplateC(2, INTENSITY), Level(35.0), false, false, false, -1.0, -1.0);
    list.Move(4.0, 9.0, false);
    EXPECT_EQ(SourceOf(9.0, 2), -1.0);
    EXPECT_EQ(ValueAt(9.0, 2), 35.0);

    // Moving, copying, re-keying and rebuilding make no cue its effect or
    // reference lists.
    list.RebuildTrackIndex(nullptr, CueListC::NONE);
    // The base target is not among these objects, so the loop covers the numbered cues only.
    for (const auto& [number, element] : list.Objects()) {
        const auto* cue = static_cast<const TargetC*>(element);
        EXPECT_FALSE(cue->HasEffectAssignmentList() || cue->HasEffectEntryList() || cue->HasReferenceList()) << number;
    }
}
