// Snapshots: defaults, fader values, copying, the snapshot list and the
// archive, including stored layouts larger than this console's.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "PagesArchiveSupport.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "SnapshotTestSupport.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

using PagesTest::ArchiveMode;

namespace {

// Looked up as a substring of the assert log, so it must match the logged condition character for
// character, spaces included.
constexpr const char* SLIDER_ASSERT =
    "pageIndex>=0 && pageIndex<NUM_OF_SLIDER_PAGES && slotIndex>=0 && slotIndex<NUM_OF_SLIDERS_PER_PAGE";

// The ASSERT checks inside this helper end only the helper. The calling test goes on, so callers
// must not rely on equal sizes afterwards.
void ExpectSameDisplays(const SnapshotDataC& a, const SnapshotDataC& b)
{
    // Fatal, because the loop below indexes b with a's count and would run past the end of a
    // shorter list.
    ASSERT_EQ(a.Displays().size(), b.Displays().size());
    for (std::size_t i = 0; i < a.Displays().size(); ++i) {
        const SnapshotDisplayC& x = *a.Displays()[i];
        const SnapshotDisplayC& y = *b.Displays()[i];
        // std::tie compares the fields in place as one tuple, so a failure names the display but
        // not the field. The column vectors are compared apart to get their own message.
        EXPECT_EQ(std::tie(x.area, x.displayType, x.displayNumber, x.current, x.values, x.flags, x.text),
                  std::tie(y.area, y.displayType, y.displayNumber, y.current, y.values, y.flags, y.text))
            << "display " << i;
        EXPECT_EQ(x.columnTexts, y.columnTexts) << "display " << i;
        EXPECT_EQ(x.columnWidths, y.columnWidths) << "display " << i;
    }
}

// Compares the records by content through their pointers, since two snapshots hold separate
// records. Order counts: record i is only held against record i.
void ExpectSameModules(const SnapshotDataC::ModuleList& a, const SnapshotDataC::ModuleList& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->kind, b[i]->kind);
        EXPECT_EQ(a[i]->value, b[i]->value);
        for (int s = 0; s < SnapshotModuleC::SLOT_COUNT; ++s) {
            EXPECT_EQ(a[i]->slots[s].target, b[i]->slots[s].target) << "slot " << s;
            EXPECT_EQ(a[i]->slots[s].value, b[i]->slots[s].value) << "slot " << s;
        }
    }
}

// Everything but the number.
void ExpectSameState(const SnapshotDataC& a, const SnapshotDataC& b)
{
    EXPECT_STREQ(a.GetLabel(), b.GetLabel());
    // make_tuple takes the getters' results by value, where std::tie would need variables to refer
    // to.
    EXPECT_EQ(std::make_tuple(a.IncludesDisplays(), a.IncludesEncoders(), a.IncludesFaders(), a.IncludesModules(),
                              a.IncludesNumbers(), a.GetSurfaceMode()),
              std::make_tuple(b.IncludesDisplays(), b.IncludesEncoders(), b.IncludesFaders(), b.IncludesModules(),
                              b.IncludesNumbers(), b.GetSurfaceMode()));
    EXPECT_EQ(a.AreaDisplayTypes(), b.AreaDisplayTypes());
    EXPECT_EQ(std::make_tuple(a.GetTabPage(), a.GetDisplayCount(), a.GetEncoderCategory(), a.GetEncoderPage(),
                              a.GetFaderPage(), a.GetFaderSelectionNumber(), a.GetFaderSelectionValue()),
              std::make_tuple(b.GetTabPage(), b.GetDisplayCount(), b.GetEncoderCategory(), b.GetEncoderPage(),
                              b.GetFaderPage(), b.GetFaderSelectionNumber(), b.GetFaderSelectionValue()));
    ExpectSameDisplays(a, b);
    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
        for (int slot = 0; slot < NUM_OF_SLIDERS_PER_PAGE; ++slot) {
            // Fatal inside the loops, so two snapshots that differ everywhere stop at the first
            // slot instead of reporting all 30 x 10 of them.
            ASSERT_EQ(a.GetSliderTarget(page, slot), b.GetSliderTarget(page, slot)) << page << "/" << slot;
            ASSERT_EQ(a.GetSliderLevel(page, slot), b.GetSliderLevel(page, slot)) << page << "/" << slot;
            // SameAs looks at what the faders hold. Comparing the pointers would fail for a
            // correct deep copy.
            ASSERT_TRUE(a.FaderPages().GetFader(page, slot)->SameAs(*b.FaderPages().GetFader(page, slot)));
        }
    }
    ExpectSameModules(a.Modules(0), b.Modules(0));
    ExpectSameModules(a.Modules(1), b.Modules(1));
    EXPECT_EQ(a.NumberSets().first, b.NumberSets().first);
    EXPECT_EQ(a.NumberSets().second, b.NumberSets().second);
}

} // namespace

TEST(SnapshotTest, NewSnapshotHoldsTheDefaults)
{
    SnapshotDataC s;
    EXPECT_FALSE(s.IncludesDisplays() || s.IncludesEncoders() || s.IncludesFaders() || s.IncludesModules()
                 || s.IncludesNumbers());
    EXPECT_TRUE(s.GetSurfaceMode());
    EXPECT_EQ(s.GetTabPage(), 1);
    ASSERT_EQ(s.Displays().size(), 2u);
    // These references rely on the fatal size check above, which ends the test before a missing
    // display is dereferenced.
    const SnapshotDisplayC& first = *s.Displays()[0];
    const SnapshotDisplayC& second = *s.Displays()[1];
    EXPECT_EQ(std::make_tuple(first.area, first.displayType, first.displayNumber, first.current),
              std::make_tuple(1, 11, 1, true));
    EXPECT_EQ(first.values[0], 4);
    EXPECT_EQ(first.values[1], 1);
    EXPECT_EQ(first.columnTexts, std::vector<std::string>(8));
    // The round brackets matter: (8, 0) is eight zeros, while {8, 0} would be a vector of the two
    // values 8 and 0.
    EXPECT_EQ(first.columnWidths, std::vector<std::int32_t>(8, 0));
    EXPECT_EQ(std::make_tuple(second.area, second.displayType, second.displayNumber, second.current),
              std::make_tuple(1, 10, 2, false));
    EXPECT_FALSE(second.flags[0]);
    EXPECT_TRUE(second.flags[1]);
    EXPECT_STREQ(s.FaderPages().GetFader(5, 9)->GetTypeName(), "grandmaster");
    // Target 0 with level -1.0 is the state of a slot that was never set. The same pair comes back
    // when a caller asks for a slot outside the pages.
    EXPECT_EQ(s.GetSliderTarget(4, 4), 0);
    EXPECT_EQ(s.GetSliderLevel(4, 4), -1.0);
    EXPECT_EQ(s.GetFaderSelectionValue(), -1.0);
}

TEST(SnapshotTest, SliderAccessorsOutsideThePagesAssertAndAnswerNothing)
{
    // Has to exist before the bad calls below, so that their asserts land in the log this test
    // reads.
    ShowObjectTest::LogRoot root;
    SnapshotDataC s;
    s.SetSlider(2, 3, 23, 0.25);
    double level = 0.0;
    // GetSlider returns the target and hands the level back through its last argument.
    EXPECT_EQ(s.GetSlider(2, 3, level), 23);
    EXPECT_EQ(level, 0.25);

    // Pages run from 0 to 29, so 30 is the first one past the end.
    EXPECT_EQ(s.GetSliderLevel(30, 0), -1.0);
    EXPECT_NE(root.AssertLog().find(SLIDER_ASSERT), std::string::npos);
    EXPECT_EQ(s.GetSliderTarget(0, 10), 0);
    EXPECT_EQ(s.GetSlider(-1, 0, level), 0);
    // The variable still held 0.25 from the good call, so -1.0 proves that a refused call
    // overwrites it too.
    EXPECT_EQ(level, -1.0);

    s.SetSlider(0, 10, 5, 0.5); // would be [10], page 1 slot 0
    // With the same flat index, page -1 slot 9 would be -1 * 10 + 9 = -1, just in front of the
    // first element.
    s.SetSliderTarget(-1, 9, 5);
    // Page 1 slot 0 is where the write to page 0 slot 10 would have ended up. It must still be
    // unset.
    EXPECT_EQ(s.GetSliderTarget(1, 0), 0);
    EXPECT_EQ(s.GetSliderLevel(1, 0), -1.0);
}

TEST(SnapshotTest, ResetKeepsIncludesAndFaderPages)
{
    SnapshotDataC s;
    SnapshotSupport::FillSnapshot(s);
    s.Reset();
    EXPECT_TRUE(s.IncludesDisplays());
    EXPECT_STREQ(s.FaderPages().GetFader(3, 3)->GetTypeName(), "grandmaster");
    // Reset does not lead back to a newly built snapshot: that one has two displays and tab page
    // 1, while here the list is empty and the tab page is 0.
    EXPECT_TRUE(s.Displays().empty());
    EXPECT_EQ(s.GetTabPage(), 0);
    // FillSnapshot had switched this off, so Reset has to switch it on again.
    EXPECT_TRUE(s.GetSurfaceMode());
    EXPECT_EQ(s.GetSliderTarget(29, 9), 0);
    EXPECT_TRUE(s.Modules(1).empty());
    EXPECT_TRUE(s.NumberSets().first.empty());
}

TEST(SnapshotTest, AssignCopiesDeeplyAndKeepsTheNumber)
{
    SnapshotListC list;
    SnapshotDataC* source = list.FindOrCreate(1, true);
    SnapshotDataC* target = list.FindOrCreate(2, true);
    SnapshotSupport::FillSnapshot(*source);

    target->Assign(*source);
    // The target stays number 2 in the list although the source is number 1. ExpectSameState
    // leaves the number out for this reason.
    EXPECT_EQ(target->GetNumber(), 2.0);
    ExpectSameState(*target, *source);

    // The next three lines change the copy in a fader, a display and a module. If any of those
    // objects were shared, the source would show the change in the checks that follow.
    target->FaderPages().SetFader(0, 0, "none", "0");
    target->Displays().back()->text = "changed";
    target->Modules(1)[0]->value = 99;
    EXPECT_STREQ(source->FaderPages().GetFader(0, 0)->GetTypeName(), "playback");
    EXPECT_EQ(source->Displays().back()->text, "sheet 2");
    EXPECT_EQ(source->Modules(1)[0]->value, 17);

    // Assigning a snapshot to itself must not clear its lists before reading them, or nothing
    // would be left to copy.
    source->Assign(*source); // the defaults plus the filled display stay
    EXPECT_EQ(source->Displays().size(), 3u);
}

TEST(SnapshotTest, ListCopiesWithAssign)
{
    SnapshotListC list;
    EXPECT_EQ(list.GetChangeCode(), 34);
    EXPECT_TRUE(list.GetReservedFlag());
    EXPECT_TRUE(list.IsDeferred());
    // The number 0.5 is refused even though creation is asked for, so callers must be ready for
    // null.
    EXPECT_EQ(list.FindOrCreate(0.5, true), nullptr);
    SnapshotSupport::FillSnapshot(*list.FindOrCreate(3, true));
    SnapshotDataC* copy = list.CopyOrMove(3, 8, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNumber(), 8.0);
    // Looking up 3 without creating it must still find the source, which shows that passing false
    // to CopyOrMove copies and leaves the original in place.
    ExpectSameState(*copy, *list.FindOrCreate(3, false));
}

// ---- archive ----------------------------------------------------------------------

class SnapshotArchiveTest : public ::testing::TestWithParam<ArchiveMode> {
protected:
    // gtest builds a new fixture for each test and mode before the body runs, so the log root is
    // in place before anything is loaded.
    ShowObjectTest::LogRoot root;
};

TEST_P(SnapshotArchiveTest, RoundTrip)
{
    SnapshotDataC source;
    SnapshotSupport::FillSnapshot(source);
    // Set apart from FillSnapshot, which gives no number, so that the 12 checked below can only
    // come from the archive.
    source.SetNumber(12);
    SnapshotDataC loaded;
    // The same Serialize call stores in the first lambda and loads in the second. The 5 is the
    // archive version; the next test passes 4 and finds no body.
    PagesTest::StoreAndLoad(
        GetParam(), 5, [&](TambFile& archive) { source.Serialize(archive); },
        [&](TambFile& archive) { loaded.Serialize(archive); });
    EXPECT_EQ(loaded.GetNumber(), 12.0);
    ExpectSameState(loaded, source);
}

TEST_P(SnapshotArchiveTest, ArchiveVersionFourHoldsNoBody)
{
    SnapshotDataC source;
    SnapshotSupport::FillSnapshot(source);
    SnapshotDataC loaded;
    // Page 4 is neither the default 1 nor the stored 7, so finding it again after the load proves
    // that the field was not touched.
    loaded.SetTabPage(4);
    PagesTest::StoreAndLoad(
        GetParam(), 4,
        [&](TambFile& archive) {
            source.Serialize(archive);
            // A marker right behind the snapshot. Reading 77 back shows that the load stopped
            // exactly where the store did.
            PagesTest::InObject(archive, [&] { archive.StoreInt(77); });
        },
        [&](TambFile& archive) {
            loaded.Serialize(archive);
            if (GetParam() == ArchiveMode::File) {
                std::int32_t next = 0;
                PagesTest::InObject(archive, [&] { archive.SerializeInt(next); });
                EXPECT_EQ(next, 77);
            }
        });
    EXPECT_EQ(loaded.GetTabPage(), 4);
    // These are the two displays every new snapshot starts with. The source had three.
    EXPECT_EQ(loaded.Displays().size(), 2u);
    EXPECT_FALSE(loaded.IncludesDisplays());
}

namespace {

// One archive layout to load. Its three counts may be larger than what a snapshot can hold: 30
// fader pages, three slots per module and two module lists.
struct StoredLayout {
    // Becomes part of the gtest test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::int32_t faderValuePages;
    std::int32_t slotsPerModule;
    std::int32_t moduleLists;
};

// Writes a snapshot body by hand with the given layout: fader values for
// that many pages (value page * 100 + fader), one record per module list
// (kind list + 1, slot s holding 10 * s and target (s + 1, list + 1)).
void WriteStoredSnapshot(TambFile& archive, const StoredLayout& layout)
{
    // Stays open until the function returns, so all that follows is written inside this one
    // object. The order of the writes must match the order in which the snapshot reads.
    ArchiveObjectScope scope(archive, 1, "stored snapshot");
    PagesTest::InObject(archive, [&] {
        archive.StoreDouble(6).StoreString("stored").StoreInt(-1);
    });
    archive.StoreBool(true).StoreBool(false).StoreBool(true).StoreBool(false);
    archive.StoreBool(false).StoreInt(5).StoreInt(6).StoreInt(7).StoreInt(2).StoreInt(3);
    // The display count. Zero makes the load drop the two default displays, which the test checks.
    PagesTest::InObject(archive, [&] { archive.StoreUInt(0); });
    archive.StoreInt(4).StoreInt(5).StoreInt(6);
    FaderPagesC pages;
    pages.LoadDefaults(0);
    // The default for this fader is a playback, so a grandmaster found after loading must come
    // from the archive.
    pages.SetFader(0, 0, "grandmaster", "3");
    pages.Serialize(archive);
    archive.StoreInt(12).StoreDouble(0.5);
    PagesTest::InObject(archive, [&] {
        archive.StoreInt(layout.faderValuePages).StoreInt(10);
        // With 31 pages the last round writes targets 3000 to 3009, for which the snapshot has no
        // room. The loader must still read past them to find the module lists.
        for (int page = 0; page < layout.faderValuePages; ++page) {
            for (int fader = 0; fader < 10; ++fader)
                archive.StoreInt(page * 100 + fader).StoreDouble(page + fader / 10.0);
        }
    });
    archive.StoreInt(layout.moduleLists);
    for (int list = 0; list < layout.moduleLists; ++list) {
        PagesTest::InObject(archive, [&] {
            archive.StoreUInt(1);
            PagesTest::InObject(archive, [&] {
                // The slot count stands in front of the slots, so a loader can read a fourth one
                // (value 30) and drop it.
                archive.StoreInt(list + 1).StoreInt(50 + list).StoreInt(layout.slotsPerModule);
                for (int slot = 0; slot < layout.slotsPerModule; ++slot) {
                    PagesTest::InObject(archive, [&] {
                        archive.StoreInt(10 * slot);
                        TObjectId(slot + 1, list + 1, -1).Serialize(archive);
                    });
                }
            });
        });
    }
    // Comes after all the parts that can be oversized, so a loader that falls out of step there
    // also gets the flag and the number sets wrong.
    archive.StoreBool(true);
    PagesTest::InObject(archive, [&] {
        // Both counts come first, then the values: two for the first set (3 and 9) and one for the
        // second (-4).
        archive.StoreUInt(2).StoreUInt(1).StoreInt(3).StoreInt(9).StoreInt(-4);
    });
}

class StoredLayoutTest : public ::testing::TestWithParam<std::tuple<ArchiveMode, StoredLayout>> {
protected:
    ShowObjectTest::LogRoot root;
};

} // namespace

TEST_P(StoredLayoutTest, LargerLayoutsLoadWhatFitsAndStayInStep)
{
    const auto mode = std::get<0>(GetParam());
    const auto layout = std::get<1>(GetParam());
    SnapshotDataC loaded;
    PagesTest::StoreAndLoad(
        mode, 5,
        [&](TambFile& archive) {
            WriteStoredSnapshot(archive, layout);
            PagesTest::InObject(archive, [&] { archive.StoreInt(77); });
        },
        [&](TambFile& archive) {
            loaded.Serialize(archive);
            std::int32_t next = 0;
            PagesTest::InObject(archive, [&] { archive.SerializeInt(next); });
            // Checked in both modes here, whatever the layout: surplus pages, slots or lists must
            // be consumed, not left in the stream.
            EXPECT_EQ(next, 77);
        });

    EXPECT_STREQ(loaded.GetLabel(), "stored");
    EXPECT_TRUE(loaded.Displays().empty());
    EXPECT_EQ(loaded.GetFaderPage(), 6);
    EXPECT_STREQ(loaded.FaderPages().GetFader(0, 0)->GetTypeName(), "grandmaster");
    EXPECT_EQ(loaded.GetFaderSelectionNumber(), 12);
    // Last page and last fader: 29 * 100 + 9 = 2909, with level 29 + 0.9. A surplus page must not
    // shift or overwrite them.
    EXPECT_EQ(loaded.GetSliderTarget(29, 9), 2909);
    EXPECT_EQ(loaded.GetSliderLevel(29, 9), 29.9);
    EXPECT_EQ(loaded.GetSliderTarget(0, 0), 0);
    // Only two lists are looked at, even for the layout that stores three. The third has no place
    // in a snapshot.
    for (int list = 0; list < 2; ++list) {
        ASSERT_EQ(loaded.Modules(list).size(), 1u) << "list " << list;
        const SnapshotModuleC& record = *loaded.Modules(list)[0];
        EXPECT_EQ(record.kind, list + 1);
        EXPECT_EQ(record.value, 50 + list);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(record.slots[slot].value, 10 * slot);
            EXPECT_EQ(record.slots[slot].target, TObjectId(slot + 1, list + 1, -1));
        }
    }
    EXPECT_TRUE(loaded.IncludesNumbers());
    EXPECT_EQ(loaded.NumberSets().first, (std::set<std::int32_t>{3, 9}));
    EXPECT_EQ(loaded.NumberSets().second, (std::set<std::int32_t>{-4}));
}

// Two modes times four layouts make eight tests. After the plain layout, each one raises a single
// count by one, so a failure points at the part that was too large.
INSTANTIATE_TEST_SUITE_P(
    Layouts, StoredLayoutTest,
    ::testing::Combine(::testing::Values(ArchiveMode::Memory, ArchiveMode::File),
                       ::testing::Values(StoredLayout{"Plain", 30, 3, 2}, StoredLayout{"FaderPages31", 31, 3, 2},
                                         StoredLayout{"Slots4", 30, 4, 2}, StoredLayout{"ModuleLists3", 30, 3, 3})),
    [](const ::testing::TestParamInfo<std::tuple<ArchiveMode, StoredLayout>>& info) {
        // Gives names such as MemoryPlain or FileSlots4. gtest needs them to be unique within the
        // suite.
        return std::string(std::get<0>(info.param) == ArchiveMode::Memory ? "Memory" : "File")
            + std::get<1>(info.param).name;
    });

TEST_P(SnapshotArchiveTest, CountsBeyondTheDataLoadNothing)
{
    SnapshotDataC loaded;
    PagesTest::StoreAndLoad(
        GetParam(), 5,
        [&](TambFile& archive) {
            ArchiveObjectScope scope(archive, 1, "stored snapshot");
            PagesTest::InObject(archive, [&] { archive.StoreDouble(6).StoreString("").StoreInt(-1); });
            archive.StoreBool(true).StoreBool(true).StoreBool(true).StoreBool(true);
            archive.StoreBool(true).StoreInt(0).StoreInt(0).StoreInt(0).StoreInt(1).StoreInt(0);
            // Claims 4294967295 displays and then ends, so the count has to be checked against the
            // remaining data before anything is allocated or read.
            PagesTest::InObject(archive, [&] { archive.StoreUInt(0xFFFFFFFFu); });
        },
        [&](TambFile& archive) { loaded.Serialize(archive); });
    EXPECT_TRUE(loaded.Displays().empty());
    // The flag is false in a new snapshot and nothing is stored after the count, so the fields
    // read before the bad count are kept.
    EXPECT_TRUE(loaded.IncludesModules());
    EXPECT_NE(root.AssertLog().find("SnapshotDataC: display count beyond the data"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, SnapshotArchiveTest, ::testing::Values(ArchiveMode::Memory, ArchiveMode::File),
                         PagesTest::ModeName);
