// The references of a target: running keys, removing matching records,
// merging and assigning, and the archive (one follow or hang per list,
// older archives without a source for it).

#include "TargetTestSupport.h"

#include <algorithm>
#include <vector>

#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"

using namespace ShowObjectTest;
using namespace TargetTest;

namespace {

// A plain aggregate, so that a record can be written as a short brace list. Value and flag may be
// left out and are then 0 and false.
struct Ref {
    int kind;
    int source;
    TObjectId identity;
    int value = 0;
    bool flag = false;
};

// The list makes the record and numbers it; the helper only fills it in. Calls therefore have to
// come in the order in which the keys are expected.
TargetRefC* Add(TargetRefListC& list, const Ref& ref)
{
    TargetRefC* record = list.Add();
    record->SetKind(ref.kind);
    record->SetSource(ref.source);
    record->SetIdentity(ref.identity);
    record->SetValue(ref.value);
    record->SetFlag(ref.flag);
    return record;
}

// Walks the list with First() and Next() until null, so the result also shows the order of the
// records and not just their numbers.
std::vector<int> Keys(const TargetRefListC& list)
{
    std::vector<int> keys;
    for (const TargetRefC* record = list.First(); record != nullptr; record = list.Next(record))
        keys.push_back(record->GetRecordKey());
    return keys;
}

// Sources serve to recognise records after removals and loads. In the mixed list 5 stands for two
// records, the second and the fourth, so position matters as well.
std::vector<int> Sources(const TargetRefListC& list)
{
    std::vector<int> sources;
    for (const TargetRefC* record = list.First(); record != nullptr; record = list.Next(record))
        sources.push_back(record->GetSource());
    return sources;
}

// The two identities differ in their first number alone, so a match on cue 6 fails unless that
// number is compared.
const TObjectId CUE_5(50000.0, 1.0, -1.0);
const TObjectId CUE_6(60000.0, 1.0, -1.0);

// A list of: a follow (kind 1, source 0), a group reference (kind 2,
// source 5, cue 5's identity), a submaster off (kind 4, source 2, cue 6's
// identity), a plain record (kind 0, source 5, unset).
void FillMixed(TargetRefListC& list)
{
    // The records get the keys 1 to 4 and show the sources 0, 5, 2, 5. The expectations below
    // depend on this order.
    Add(list, {1, 0, TObjectId(), 2000});
    Add(list, {2, 5, CUE_5});
    Add(list, {4, 2, CUE_6});
    Add(list, {0, 5, TObjectId()});
}

} // namespace

TEST(TargetRefList, KeysRunOnAndRestartAfterClear)
{
    CountingOwner owner;
    TargetRefListC list;
    list.SetOwner(&owner, false);
    EXPECT_TRUE(list.HasNoKinds());
    list.Add();
    list.Add();
    list.Add();
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 2, 3}));
    // Three records exist, but all still have kind 0, which counts as no kind.
    EXPECT_TRUE(list.HasNoKinds());
    list.First()->SetKind(4);
    EXPECT_FALSE(list.HasNoKinds());

    owner.keys.clear();
    list.Clear();
    // Clearing three records gives one report for the whole call, not one for each record.
    EXPECT_EQ(owner.keys.size(), 1u);
    EXPECT_EQ(list.First(), nullptr);
    list.Clear();
    EXPECT_EQ(owner.keys.size(), 1u); // nothing deleted, nothing reported
    // The numbering starts again at 1 rather than going on with 4.
    EXPECT_EQ(list.Add()->GetRecordKey(), 1);

    // A record's change reaches the list's owner.
    owner.keys.clear();
    list.First()->SetValue(5);
    // The second call sets an equal value and reports nothing, so the count stays at one.
    list.First()->SetValue(5);
    EXPECT_EQ(owner.keys.size(), 1u);
    list.SetOwner(nullptr, false);
}

TEST(TargetRefList, RemoveMatchingByKindSourceAndIdentity)
{
    struct Case {
        const char* what;
        Ref pattern;
        std::vector<int> kept; // sources of the records left, in key order
    };
    // Source 0 and an unset identity match anything; everything else must agree together. Source 5
    // alone removes the second and fourth records and leaves {0, 2}, while source 5 with cue 6
    // fits no single record and removes nothing.
    const Case cases[] = {
        {"kind 0, any source, any identity: all but the follow", {0, 0, TObjectId()}, {0}},
        {"kind 2 stands for every kind but 1", {2, 0, TObjectId()}, {0}},
        {"kind 1 removes only the follow", {1, 0, TObjectId()}, {5, 2, 5}},
        {"source 5 only", {0, 5, TObjectId()}, {0, 2}},
        {"cue 6 only", {0, 0, CUE_6}, {0, 5, 5}},
        {"source 5 and cue 6: nothing", {0, 5, CUE_6}, {0, 5, 2, 5}},
        {"kind 1 with source 5: nothing", {1, 5, TObjectId()}, {0, 5, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a full list of its own, since removal changes it.
        TargetRefListC list;
        FillMixed(list);
        TargetRefC pattern;
        pattern.SetKind(c.pattern.kind);
        pattern.SetSource(c.pattern.source);
        pattern.SetIdentity(c.pattern.identity);
        list.RemoveMatching(&pattern);
        EXPECT_EQ(Sources(list), c.kept);
    }

    // The pattern may be one of the list's own records.
    TargetRefListC list;
    FillMixed(list);
    TargetRefC* own = list.Next(list.First()); // the group reference
    // The pattern is itself deleted by this call, so its values must not be read from it
    // afterwards. The plain record also has source 5 but no identity, so it does not match cue 5
    // and stays.
    list.RemoveMatching(own);
    EXPECT_EQ(Sources(list), (std::vector<int>{0, 2, 5}));
    list.RemoveMatching(nullptr);
    EXPECT_EQ(list.Count(), 3u);
}

TEST(TargetRefList, MergeUpdatesTheRecordOfTheSameSourceAndIdentity)
{
    TargetRefListC list;
    FillMixed(list);
    TargetRefC incoming;
    // The stored record has kind 2. Kind is not part of the match, so the record is found by
    // source and identity and its kind becomes 3.
    incoming.SetKind(3);
    incoming.SetSource(5);
    incoming.SetIdentity(CUE_5);
    incoming.SetValue(-3);
    incoming.SetFlag(true);
    TargetRefC* merged = list.MergeFrom(incoming);
    // The record is updated in place and keeps key 2; a new one would have got key 5.
    EXPECT_EQ(merged->GetRecordKey(), 2);
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(merged->GetKind(), 3);
    EXPECT_EQ(merged->GetValue(), -3);
    EXPECT_TRUE(merged->GetFlag());

    incoming.SetSource(6); // same identity, other source: a new record
    TargetRefC* added = list.MergeFrom(incoming);
    EXPECT_EQ(added->GetRecordKey(), 5);
    EXPECT_EQ(list.Count(), 5u);
}

TEST(TargetRefList, AssignCopiesRecordsUnderFreshKeys)
{
    TargetRefListC other;
    FillMixed(other);
    // The first record serves as the pattern, and its kind 1 limits the removal to the follow. The
    // remaining keys are not closed up, which gives the gap the copy must not take over.
    other.RemoveMatching(other.First()); // the follow goes: keys 2, 3, 4 remain
    EXPECT_EQ(Keys(other), (std::vector<int>{2, 3, 4}));

    TargetRefListC list;
    // Six records are more than the three to be copied, so any left over would show in the count,
    // and the keys must restart at 1 instead of going on at 7.
    for (int i = 0; i < 6; ++i)
        list.Add();
    list.AssignFrom(other);
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Sources(list), (std::vector<int>{5, 2, 5}));
    EXPECT_EQ(list.Next(list.First())->GetIdentity(), CUE_6);
    // Assigning a list to itself must leave it as it is; clearing before copying would lose all
    // three records.
    list.AssignFrom(list);
    EXPECT_EQ(list.Count(), 3u);
}

TEST(TargetRefList, ArchiveRoundTripsAndKeepsOneFollow)
{
    LogRoot root;
    for (Mode mode : {Mode::File, Mode::Memory}) {
        SCOPED_TRACE(ModeName(mode));
        TargetRefListC source;
        FillMixed(source);
        source.First()->SetValue(-3); // manual: stored unsigned
        source.First()->SetFlag(true);
        TargetRefListC loaded;
        // These records must be replaced. If they stayed, the loaded keys would go on from 5.
        for (int i = 0; i < 4; ++i)
            loaded.Add();
        RoundTripObject(mode, source, loaded);
        EXPECT_EQ(Keys(loaded), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(Sources(loaded), (std::vector<int>{0, 5, 2, 5}));
        // The sign has to survive the unsigned storage.
        EXPECT_EQ(loaded.First()->GetValue(), -3);
        EXPECT_TRUE(loaded.First()->GetFlag());
        EXPECT_EQ(loaded.Next(loaded.First())->GetIdentity(), CUE_5);
    }

    // Three stored follows load as one, the first.
    TargetRefListC follows;
    Add(follows, {1, 0, TObjectId(), 100});
    Add(follows, {1, 0, TObjectId(), 200});
    Add(follows, {2, 5, CUE_5});
    // This follow comes after a record of another kind, so dropping only neighbouring duplicates
    // would not be enough.
    Add(follows, {1, 0, TObjectId(), 300});
    TargetRefListC loaded;
    RoundTripObject(Mode::Memory, follows, loaded);
    ASSERT_EQ(loaded.Count(), 2u);
    // Skipped follows use up no key: the group reference gets 2, although it was stored third.
    EXPECT_EQ(Keys(loaded), (std::vector<int>{1, 2}));
    EXPECT_EQ(loaded.First()->GetValue(), 100);
    EXPECT_EQ(loaded.Next(loaded.First())->GetKind(), 2);
}

TEST(TargetRefList, OlderArchivesKeepNoSourceWithAFollow)
{
    TargetRefC follow;
    follow.SetKind(1);
    follow.SetSource(9);
    TargetRefC other;
    other.SetKind(2);
    other.SetSource(9);
    for (std::int32_t version : {0, 1}) {
        SCOPED_TRACE(version);
        TargetRefC loadedFollow;
        TargetRefC loadedOther;
        RoundTripObject(Mode::Memory, follow, loadedFollow, version);
        RoundTripObject(Mode::Memory, other, loadedOther, version);
        // In version 0 the source of a kind 1 record loads as 0. The kind 2 record keeps 9 in both
        // versions, so the difference is tied to the kind.
        EXPECT_EQ(loadedFollow.GetSource(), version == 0 ? 0 : 9);
        EXPECT_EQ(loadedOther.GetSource(), 9);
    }
}

TEST(TargetRefList, DamagedArchivesLoadWhatIsSound)
{
    LogRoot root;
    TargetRefListC source;
    FillMixed(source);
    const std::string bytes = MemoryBytes([&](TambFile& archive) { source.Serialize(archive); });
    // Tries every length from empty to one byte short of complete. The full data is left out, so
    // at least the last record is always damaged and fewer than four may load.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TargetRefListC loaded;
        LoadMemory(bytes.substr(0, cut), [&](TambFile& archive) { loaded.Serialize(archive); });
        // Has to be an ASSERT: it ends the test before std::equal could read past the four
        // expected values.
        ASSERT_LT(loaded.Count(), 4u) << cut;
        // Every record kept is whole: its source is the stored one.
        const std::vector<int> expected{0, 5, 2, 5};
        const std::vector<int> sources = Sources(loaded);
        EXPECT_TRUE(std::equal(sources.begin(), sources.end(), expected.begin())) << cut;
    }

    // A count far beyond the data is refused before anything is made.
    const std::string huge = MemoryBytes([](TambFile& archive) { archive.StoreInt(0x7fffffff); });
    TargetRefListC loaded;
    // The record already in the list must be gone too, so a refused load leaves the list empty and
    // not unchanged.
    loaded.Add();
    LoadMemory(huge, [&](TambFile& archive) { loaded.Serialize(archive); });
    EXPECT_EQ(loaded.Count(), 0u);
    // The refusal is not silent; it leaves a message in the assert log.
    EXPECT_NE(root.AssertLog().find("TargetRefListC: record count beyond the data"), std::string::npos);
}
