// Fader pages: defaults, entries and their keys, change reporting, the
// pages blob of the multi-console link and the archive.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PagesArchiveSupport.h"
#include "ShowDataObjects/Objects/DefaultFaderPageTable.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

using PagesTest::ArchiveMode;

namespace {

// Holds its own copies of both texts, so a snapshot stays the same when the pages change later.
// Equality is exact and case-sensitive: "SubMaster" and "submaster" differ here.
struct Assignment {
    std::string type;
    std::string target;
    bool operator==(const Assignment& o) const { return type == o.type && target == o.target; }
};

// Lets gtest print a failed comparison as text such as "submaster 40".
std::ostream& operator<<(std::ostream& out, const Assignment& a)
{
    return out << a.type << " " << a.target;
}

// Page and index count from zero. A position without an entry gives the marker "<null>", which
// differs from the "none" and "0" of an empty entry, so a missing entry fails the comparison
// instead of crashing the test.
Assignment At(const FaderPagesC& pages, int page, int index)
{
    const FaderConfigC* entry = pages.GetFader(page, index);
    return entry != nullptr ? Assignment{entry->GetTypeName(), entry->GetTargetText()} : Assignment{"<null>", ""};
}

// Flattens the pages in page order, then entry order, so two sets of pages can be compared with a
// single ==.
std::vector<Assignment> All(const FaderPagesC& pages)
{
    std::vector<Assignment> all;
    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
        for (int index = 0; index < NUM_OF_SLIDERS_PER_PAGE; ++index)
            all.push_back(At(pages, page, index));
    }
    return all;
}

// Writes the lowest byte first whatever the host's byte order: 30 becomes 1E 00 00 00. The shifts
// work on the unsigned value, so negative numbers keep their bit pattern.
void AppendInt32(std::vector<unsigned char>& blob, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
}

// The zero byte is the only mark of where a text ends, as no length is written.
void AppendText(std::vector<unsigned char>& blob, const std::string& text)
{
    blob.insert(blob.end(), text.begin(), text.end());
    blob.push_back('\0');
}

// A blob of pageCount x entriesPerPage entries; entry j of page i is
// "submaster" with the target 1000 * (i + 1) + j.
std::vector<unsigned char> MakeBlob(std::int32_t pageCount, std::int32_t entriesPerPage)
{
    std::vector<unsigned char> blob;
    AppendInt32(blob, pageCount);
    AppendInt32(blob, entriesPerPage);
    for (int i = 0; i < pageCount; ++i) {
        for (int j = 0; j < entriesPerPage; ++j) {
            // The target goes before the type, the reverse of the argument order of SetFader.
            // Entry 3 of page 1 becomes "2003" followed by "submaster".
            AppendText(blob, std::to_string(1000 * (i + 1) + j));
            AppendText(blob, "submaster");
        }
    }
    return blob;
}

// gtest builds a new fixture for each test, so a test may change the pages without affecting the
// next one.
class DefaultPagesTest : public ::testing::Test {
protected:
    DefaultPagesTest() { pages.LoadDefaults(0); }
    FaderPagesC pages;
};

} // namespace

// ---- default table -------------------------------------------------------------

TEST(DefaultFaderPageTableTest, FollowsThePageRules)
{
    // Sized 281 so that a submaster number from 1 to 280 is its own index; slot 0 stays unused.
    std::vector<int> submastersSeen(281, 0);
    for (int p = 1; p <= NUM_OF_SLIDER_PAGES; ++p) {
        for (int k = 1; k <= NUM_OF_SLIDERS_PER_PAGE; ++k) {
            // The rules below count pages and entries from 1, the table counts from 0.
            const DefaultFaderRowC* row = DefaultFaderPageTable.At(p - 1, k - 1);
            ASSERT_NE(row, nullptr);
            Assignment expected;
            // The order of the branches matters, because pages 6 and 7 are exceptions to the last
            // formula. That formula gives 10 * (3 - 3) + 1 = 1 for the first entry of page 3 and
            // 10 * (30 - 3) + 10 = 280 for the last entry of page 30.
            if (p <= 2)
                expected = {"playback", std::to_string(10 * (p - 1) + k)};
            else if (p == 6)
                expected = k <= 4 ? Assignment{"playback", std::to_string(k)}
                                  : (k <= 9 ? Assignment{"submaster", std::to_string(k - 4)}
                                            : Assignment{"grandmaster", "1"});
            else if (p == 7 && k == 1)
                expected = {"submaster", "40"}; // not 41
            else
                expected = {"submaster", std::to_string(10 * (p - 3) + k)};
            EXPECT_EQ((Assignment{row->typeName, row->targetText}), expected) << "page " << p << " entry " << k;
            // Page 6 repeats submasters 1 to 5, so counting it would give those a total of two.
            if (p != 6 && p > 2)
                ++submastersSeen[std::stoi(expected.target)];
        }
    }
    // Page 6 takes the place where the formula would put 31 to 40, and 40 returns as the first
    // entry of page 7, where it displaces 41. So 31 to 39 and 41 are absent, and the other numbers
    // occur exactly once outside page 6.
    for (int sub = 1; sub <= 280; ++sub)
        EXPECT_EQ(submastersSeen[sub], ((sub >= 31 && sub <= 39) || sub == 41) ? 0 : 1) << "submaster " << sub;
    EXPECT_EQ(DefaultFaderPageTable.At(30, 0), nullptr);
    EXPECT_EQ(DefaultFaderPageTable.At(0, -1), nullptr);
}

TEST(FaderPagesTest, NewPagesHoldNothingUntilDefaultsAreLoaded)
{
    FaderPagesC pages;
    // ASSERT stops at the first wrong entry, so one broken default doesn't print a failure for
    // every position.
    for (const Assignment& a : All(pages))
        ASSERT_EQ(a, (Assignment{"none", "0"}));

    pages.LoadDefaults(0);
    // Indices are zero-based, so this is the tenth entry of page 6 in the numbering of the table
    // test.
    EXPECT_EQ(At(pages, 5, 9), (Assignment{"grandmaster", "1"}));
    EXPECT_EQ(At(pages, 0, 0), (Assignment{"playback", "1"}));
    EXPECT_EQ(At(pages, 4, 0), (Assignment{"submaster", "21"}));
    EXPECT_EQ(At(pages, 6, 0), (Assignment{"submaster", "40"}));
    EXPECT_EQ(At(pages, 6, 1), (Assignment{"submaster", "42"}));
    EXPECT_EQ(At(pages, 29, 9), (Assignment{"submaster", "280"}));
}

TEST(FaderPagesTest, LoadDefaultsStartsAtTheGivenPage)
{
    FaderPagesC pages;
    // Index 28 is the 29th page, whose first submaster is 10 * (29 - 3) + 1 = 261. The page before
    // it must stay empty.
    pages.LoadDefaults(28);
    EXPECT_EQ(At(pages, 27, 0), (Assignment{"none", "0"}));
    EXPECT_EQ(At(pages, 28, 0), (Assignment{"submaster", "261"}));

    FaderPagesC none;
    // A start one past the last page loads nothing.
    none.LoadDefaults(30);
    EXPECT_EQ(At(none, 29, 9), (Assignment{"none", "0"}));

    FaderPagesC negative;
    // A negative start acts like a start at the first page.
    negative.LoadDefaults(-4);
    EXPECT_EQ(At(negative, 0, 0), (Assignment{"playback", "1"}));
}

// ---- entries ---------------------------------------------------------------------

TEST(FaderConfigTest, KeyIsTheLeadingNumberOfTheTarget)
{
    // Leading blanks and a minus sign are accepted, and reading stops at the first character that
    // can't continue a whole number, so "41.5" gives 41. Text without a number gives -1, and so
    // does zero. A number too large for 32 bits is held at 2147483647.
    const std::vector<std::pair<const char*, double>> cases = {
        {"12", 12.0},   {"12abc", 12.0}, {"abc", -1.0},  {"0", -1.0},           {"", -1.0},
        {" 7", 7.0},    {"-3", -3.0},    {"41.5", 41.0}, {"99999999999", 2147483647.0},
    };
    for (const auto& [target, key] : cases) {
        FaderConfigC entry;
        entry.Set("submaster", target);
        EXPECT_EQ(entry.GetKey(), key) << '"' << target << '"';
    }
}

TEST(FaderConfigTest, NullTextsGiveNoneAndZero)
{
    FaderConfigC entry;
    entry.Set("playback", "3");
    // The null target replaces the earlier "3" with "0" instead of leaving it in place, and the
    // key drops to -1 as a result.
    entry.Set("submaster", nullptr);
    EXPECT_STREQ(entry.GetTargetText(), "0");
    EXPECT_EQ(entry.GetKey(), -1.0);
    entry.SetType(nullptr);
    EXPECT_STREQ(entry.GetTypeName(), "none");

    FaderConfigC copy;
    copy.Set("playback", "9");
    // Assigning from null resets both texts, so nothing of "playback" and "9" survives.
    copy.Assign(nullptr);
    EXPECT_STREQ(copy.GetTypeName(), "none");
    EXPECT_STREQ(copy.GetTargetText(), "0");
}

TEST(FaderConfigTest, TargetKindIgnoresCase)
{
    // The whole name has to match apart from case: both the shorter "sub" and the longer
    // "submasters" give kind 0, like "none".
    const std::vector<std::pair<const char*, int>> cases = {
        {"submaster", 8}, {"SubMaster", 8},  {"SUBMASTER", 8}, {"playback", 7}, {"PlayBack", 7},
        {"grandmaster", 30}, {"GrandMaster", 30}, {"none", 0}, {"sub", 0},     {"submasters", 0},
    };
    for (const auto& [type, kind] : cases) {
        FaderConfigC entry;
        entry.SetType(type);
        EXPECT_EQ(entry.GetTargetKind(), kind) << type;
        EXPECT_EQ(entry.IsSubmaster(), kind == 8) << type;
        EXPECT_EQ(entry.IsPlayback(), kind == 7) << type;
        EXPECT_EQ(entry.IsGrandmaster(), kind == 30) << type;
    }
}

TEST(FaderConfigTest, LongTextsAreCutToTheBuffer)
{
    // The text has to be longer than FADER_TEXT_LENGTH for this test to reach the cut. One place
    // of the buffer is kept for the terminating zero, hence the expected length of one less.
    const std::string longText(500, 'x');
    FaderConfigC entry;
    entry.Set(longText.c_str(), longText.c_str());
    EXPECT_EQ(std::strlen(entry.GetTypeName()), static_cast<std::size_t>(FADER_TEXT_LENGTH - 1));
    EXPECT_EQ(std::strlen(entry.GetTargetText()), static_cast<std::size_t>(FADER_TEXT_LENGTH - 1));
}

TEST(FaderPagesTest, OutOfRangePositionsAreIgnored)
{
    FaderPagesC pages;
    EXPECT_EQ(pages.GetFader(30, 0), nullptr);
    EXPECT_EQ(pages.GetFader(-1, 0), nullptr);
    EXPECT_EQ(pages.GetFader(0, 10), nullptr);
    EXPECT_EQ(pages.GetFader(0, -1), nullptr);
    ShowObjectTest::CountingOwner owner;
    // The owner is attached before the bad calls, so the test also shows that an ignored position
    // reports no change.
    pages.SetOwner(&owner, false);
    pages.SetFader(30, 0, "playback", "1");
    pages.SetFader(0, 10, "playback", "1");
    EXPECT_TRUE(owner.keys.empty());
    for (const Assignment& a : All(pages))
        ASSERT_EQ(a, (Assignment{"none", "0"}));
}

// ---- change reporting --------------------------------------------------------------

TEST(FaderPagesTest, ChangesReachTheOwnerAtOnceAndObserversOnDispatch)
{
    FaderPagesC pages;
    ShowObjectTest::CountingOwner owner;
    ShowObjectTest::RecordingObserver observer;
    pages.SetOwner(&owner, false);
    pages.AddObserver(&observer);

    pages.SetFader(2, 3, "submaster", "12"); // type, then target: two reports
    // Copying a whole entry adds a single report, unlike SetFader, which makes the total three.
    // Each report carries the key -1.
    pages.GetFader(4, 0)->Assign(pages.GetFader(2, 3));
    EXPECT_EQ(owner.keys, (std::vector<double>{-1.0, -1.0, -1.0}));
    EXPECT_TRUE(observer.calls.empty());

    pages.DispatchChanges();
    // The three changes made since the observer was added arrive as one call, not three.
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0], (ShowObjectTest::RecordingObserver::Call{-1.0, -1.0, FaderPagesC::CHANGE_CODE}));

    // The pages keep reporting after a dispatch.
    pages.SetFader(2, 3, "playback", "1");
    pages.DispatchChanges();
    EXPECT_EQ(observer.calls.size(), 2u);
}

// ---- queries ---------------------------------------------------------------------------

TEST_F(DefaultPagesTest, IsTargetOnPages)
{
    EXPECT_TRUE(pages.IsTargetOnPages(FaderConfigC::KIND_SUBMASTER, 40));
    EXPECT_FALSE(pages.IsTargetOnPages(FaderConfigC::KIND_SUBMASTER, 41));
    EXPECT_TRUE(pages.IsTargetOnPages(FaderConfigC::KIND_GRANDMASTER, 1));
    EXPECT_TRUE(pages.IsTargetOnPages(FaderConfigC::KIND_PLAYBACK, 20));
    EXPECT_FALSE(pages.IsTargetOnPages(FaderConfigC::KIND_SUBMASTER, 35));
    // Submaster 21 is on the default pages but playback 21 is not, so the kind has to match as
    // well as the number.
    EXPECT_FALSE(pages.IsTargetOnPages(FaderConfigC::KIND_PLAYBACK, 21));
    EXPECT_FALSE(pages.IsTargetOnPages(FaderConfigC::KIND_GRANDMASTER, 41));

    // Playback 0 is always on the pages.
    FaderPagesC empty;
    EXPECT_TRUE(empty.IsTargetOnPages(FaderConfigC::KIND_PLAYBACK, 0));
    // The empty entries hold the target "0", yet they don't count as submaster 0.
    EXPECT_FALSE(empty.IsTargetOnPages(FaderConfigC::KIND_SUBMASTER, 0));
}

TEST_F(DefaultPagesTest, HasMatchingEntryLooksAtOtherEntriesOnly)
{
    // Playback 1 lies on page 1 and page 6; submaster 40 only on page 7.
    EXPECT_TRUE(pages.HasMatchingEntry(0, 0));
    // A match works from either side: index 5 is page 6, whose first entry is playback 1 again.
    EXPECT_TRUE(pages.HasMatchingEntry(5, 0));
    EXPECT_FALSE(pages.HasMatchingEntry(6, 0));
    EXPECT_FALSE(pages.HasMatchingEntry(5, 9)); // the only grandmaster

    // Same bytes are needed: a type in other case is another entry.
    pages.SetFader(29, 9, "SubMaster", "40");
    EXPECT_FALSE(pages.HasMatchingEntry(6, 0));
    pages.SetFader(29, 9, "submaster", "40");
    EXPECT_TRUE(pages.HasMatchingEntry(6, 0));
    EXPECT_TRUE(pages.HasMatchingEntry(29, 9));

    // Positions outside the pages answer false.
    EXPECT_FALSE(pages.HasMatchingEntry(30, 0));
    EXPECT_FALSE(pages.HasMatchingEntry(0, 10));
    EXPECT_FALSE(pages.HasMatchingEntry(-1, 0));
}

TEST_F(DefaultPagesTest, AssignCopiesEveryPage)
{
    FaderPagesC copy;
    copy.Assign(pages);
    EXPECT_EQ(All(copy), All(pages));
    // Changing the copy afterwards shows that the two objects share no entries.
    copy.SetFader(0, 0, "none", "0");
    EXPECT_EQ(At(pages, 0, 0), (Assignment{"playback", "1"}));
}

// ---- blob -------------------------------------------------------------------------------

TEST_F(DefaultPagesTest, PackWritesHeaderThenTargetAndTypeOfEachEntry)
{
    std::uint32_t size = 0;
    std::unique_ptr<unsigned char[]> blob = pages.Pack(size);
    ASSERT_NE(blob, nullptr);

    // The header is two 32-bit counts. Each entry adds both texts and their two terminators, so
    // "1" with "playback" takes 1 + 8 + 2 = 11 bytes.
    std::size_t expectedSize = 8;
    for (const Assignment& a : All(pages))
        expectedSize += a.target.size() + a.type.size() + 2;
    ASSERT_EQ(size, expectedSize);

    const unsigned char header[] = {0x1E, 0, 0, 0, 0x0A, 0, 0, 0};
    EXPECT_EQ(std::memcmp(blob.get(), header, sizeof header), 0);
    // The literal is split because "\02" would be read as one octal escape. The comparison leaves
    // out the zero that the compiler adds at the end, since the last terminator is already written
    // out.
    const char first[] = "1\0playback\0" "2\0playback\0";
    EXPECT_EQ(std::memcmp(blob.get() + 8, first, sizeof first - 1), 0);
    // The last entry takes 14 bytes: "280" and "submaster" with a zero after each.
    const std::string tail(reinterpret_cast<const char*>(blob.get()) + size - 14, 14);
    // The length is passed explicitly, as the string would otherwise end at the first zero byte.
    EXPECT_EQ(tail, std::string("280\0submaster\0", 14));

    FaderPagesC other;
    EXPECT_TRUE(other.Unpack(blob.get(), size));
    EXPECT_EQ(All(other), All(pages));
}

TEST(FaderPagesBlobTest, ThirtyOnePagesApplyThirty)
{
    // The surplus page is no error. The last page that fits has i = 29, so its last target is 1000
    // * 30 + 9 = 30009.
    const std::vector<unsigned char> blob = MakeBlob(31, 10);
    FaderPagesC pages;
    EXPECT_TRUE(pages.Unpack(blob.data(), static_cast<std::uint32_t>(blob.size())));
    EXPECT_EQ(At(pages, 0, 0), (Assignment{"submaster", "1000"}));
    EXPECT_EQ(At(pages, 29, 9), (Assignment{"submaster", "30009"}));
}

TEST(FaderPagesBlobTest, EntriesBeyondTenAreReadAndDropped)
{
    const std::vector<unsigned char> blob = MakeBlob(2, 12);
    FaderPagesC pages;
    EXPECT_TRUE(pages.Unpack(blob.data(), static_cast<std::uint32_t>(blob.size())));
    EXPECT_EQ(At(pages, 0, 9), (Assignment{"submaster", "1009"}));
    // If entries 10 and 11 of the first page were not consumed, this position would receive "1010"
    // instead of "2000". The page after it isn't in the blob and stays as it was.
    EXPECT_EQ(At(pages, 1, 0), (Assignment{"submaster", "2000"}));
    EXPECT_EQ(At(pages, 2, 0), (Assignment{"none", "0"}));
}

TEST(FaderPagesBlobTest, TruncatedBlobKeepsTheEntriesBeforeTheCut)
{
    std::vector<unsigned char> blob = MakeBlob(30, 10);
    // Cut inside the type name of page 1, entry 3 (the 14th entry).
    std::size_t offset = 8;
    // Thirteen entries are the ten of page 0 and the first three of page 1. Each has two texts,
    // hence two skips per round.
    for (int n = 0; n < 13; ++n) {
        offset += std::strlen(reinterpret_cast<const char*>(blob.data() + offset)) + 1;
        offset += std::strlen(reinterpret_cast<const char*>(blob.data() + offset)) + 1;
    }
    // Steps over the complete target "2003" and then three letters into the type, so the blob ends
    // in "sub" without a terminator.
    offset += std::strlen(reinterpret_cast<const char*>(blob.data() + offset)) + 1 + 3;
    blob.resize(offset);

    FaderPagesC pages;
    pages.LoadDefaults(0);
    EXPECT_FALSE(pages.Unpack(blob.data(), static_cast<std::uint32_t>(blob.size())));
    EXPECT_EQ(At(pages, 1, 2), (Assignment{"submaster", "2002"}));
    // The target of this entry was complete, but with its type cut off neither text is applied:
    // the default 10 * (2 - 1) + 4 = 14 remains.
    EXPECT_EQ(At(pages, 1, 3), (Assignment{"playback", "14"}));
    EXPECT_EQ(At(pages, 29, 9), (Assignment{"submaster", "280"}));
}

TEST(FaderPagesBlobTest, BadBlobsChangeNothing)
{
    FaderPagesC reference;
    reference.LoadDefaults(0);
    std::vector<unsigned char> negativePages = MakeBlob(1, 10);
    // Byte 3 is the highest byte of the page count, so 0x80 sets the sign bit. Byte 7 does the
    // same for the entry count below.
    negativePages[3] = 0x80;
    std::vector<unsigned char> negativeEntries = MakeBlob(1, 10);
    negativeEntries[7] = 0xFF;
    // Seven bytes, one short of the two counts.
    const std::vector<unsigned char> shortHeader = {0x1E, 0, 0, 0, 0x0A, 0, 0};
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
        {"short header", shortHeader},
        {"three bytes", {0x1E, 0, 0}},
        {"negative page count", negativePages},
        {"negative entry count", negativeEntries},
    };
    // Created before the first Unpack, because the assert text is read back from it at the end of
    // the test.
    ShowObjectTest::LogRoot root;
    for (const auto& [what, blob] : cases) {
        FaderPagesC pages;
        pages.LoadDefaults(0);
        EXPECT_FALSE(pages.Unpack(blob.data(), static_cast<std::uint32_t>(blob.size()))) << what;
        EXPECT_EQ(All(pages), All(reference)) << what;
    }
    FaderPagesC pages;
    pages.LoadDefaults(0);
    const unsigned char byte = 0;
    // A null pointer is refused even with a size given, and so is a valid pointer with size zero.
    EXPECT_FALSE(pages.Unpack(nullptr, 10));
    EXPECT_FALSE(pages.Unpack(&byte, 0));
    EXPECT_EQ(All(pages), All(reference));
    EXPECT_NE(root.AssertLog().find("FaderPagesC::Unpack: blob shorter than its header"), std::string::npos);
}

TEST(FaderPagesBlobTest, HeaderWithoutEntriesIsAcceptedAndChangesNothing)
{
    FaderPagesC pages;
    pages.LoadDefaults(0);
    std::vector<unsigned char> hugeNoEntries;
    // The largest 32-bit page count with zero entries per page needs no bytes after the header, so
    // the blob counts as complete.
    AppendInt32(hugeNoEntries, 0x7FFFFFFF);
    AppendInt32(hugeNoEntries, 0);
    EXPECT_TRUE(pages.Unpack(hugeNoEntries.data(), static_cast<std::uint32_t>(hugeNoEntries.size())));
    EXPECT_EQ(At(pages, 0, 0), (Assignment{"playback", "1"}));
}

// ---- archive ----------------------------------------------------------------------------

class FaderPagesArchiveTest : public ::testing::TestWithParam<ArchiveMode> {
protected:
    ShowObjectTest::LogRoot root;
};

TEST_P(FaderPagesArchiveTest, RoundTrip)
{
    FaderPagesC source;
    source.LoadDefaults(0);
    // The mixed case must survive the archive, as Assignment compares the exact text.
    source.SetFader(12, 4, "GrandMaster", "3");
    // Replaces a default with "none", so the test would notice if loading put defaults back into
    // stored pages.
    source.SetFader(29, 9, "none", "0");
    FaderPagesC loaded;
    PagesTest::StoreAndLoad(
        GetParam(), 5, [&](TambFile& archive) { source.Serialize(archive); },
        [&](TambFile& archive) { loaded.Serialize(archive); });
    EXPECT_EQ(All(loaded), All(source));
}

TEST_P(FaderPagesArchiveTest, ShortArchiveGivesTheMissingPagesTheirDefaults)
{
    FaderPagesC source;
    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page)
        source.SetFader(page, 0, "playback", std::to_string(100 + page).c_str());

    FaderPagesC loaded; // all "none"
    // Lies on a page that the archive doesn't hold, to show that the defaults replace earlier
    // content there.
    loaded.SetFader(25, 5, "submaster", "999");
    PagesTest::StoreAndLoad(
        GetParam(), 5,
        [&](TambFile& archive) {
            PagesTest::InObject(archive, [&] {
                // The count matches the pages that follow, so this is a well-formed archive with
                // fewer pages, not a truncated one.
                archive.StoreInt(20);
                for (int page = 0; page < 20; ++page)
                    source.GetPage(page)->Serialize(archive);
            });
        },
        [&](TambFile& archive) { loaded.Serialize(archive); });

    EXPECT_EQ(At(loaded, 0, 0), (Assignment{"playback", "100"}));
    EXPECT_EQ(At(loaded, 19, 0), (Assignment{"playback", "119"}));
    // A page that was stored keeps its empty entries; only pages absent from the archive get
    // defaults.
    EXPECT_EQ(At(loaded, 19, 1), (Assignment{"none", "0"}));
    // Index 20 is page 21, which starts at 10 * (21 - 3) + 1 = 181. In the same way entry 5 of
    // index 25 is 10 * (26 - 3) + 6 = 236.
    EXPECT_EQ(At(loaded, 20, 0), (Assignment{"submaster", "181"}));
    EXPECT_EQ(At(loaded, 25, 5), (Assignment{"submaster", "236"}));
}

TEST_P(FaderPagesArchiveTest, SurplusPagesAndEntriesAreSkipped)
{
    // 31 pages; the second holds 12 entries and the third only 4.
    FaderPagesC loaded;
    // Lies past the four entries stored for this page, to show what loading does with positions a
    // short page leaves out.
    loaded.SetFader(2, 7, "playback", "77");
    auto writeEntry = [](TambFile& archive, const std::string& type, const std::string& target) {
        FaderConfigC entry;
        entry.Set(type.c_str(), target.c_str());
        entry.Serialize(archive);
    };
    PagesTest::StoreAndLoad(
        GetParam(), 5,
        [&](TambFile& archive) {
            PagesTest::InObject(archive, [&] {
                archive.StoreInt(31);
                for (int page = 0; page < 31; ++page) {
                    const int entries = page == 1 ? 12 : (page == 2 ? 4 : 10);
                    PagesTest::InObject(archive, [&] {
                        archive.StoreInt(entries);
                        for (int j = 0; j < entries; ++j)
                            writeEntry(archive, "submaster", std::to_string(100 * page + j));
                    });
                }
            });
            writeEntry(archive, "after", "1"); // the next object of the archive
        },
        [&](TambFile& archive) {
            loaded.Serialize(archive);
            // Reading a following object shows that loading stopped exactly at the end of the
            // pages; with surplus data left over, this entry would not read "after".
            FaderConfigC next;
            next.Serialize(archive);
            EXPECT_STREQ(next.GetTypeName(), "after");
        });

    EXPECT_EQ(At(loaded, 1, 9), (Assignment{"submaster", "109"}));
    EXPECT_EQ(At(loaded, 2, 3), (Assignment{"submaster", "203"}));
    EXPECT_EQ(At(loaded, 2, 4), (Assignment{"none", "0"}));
    // Entries missing from a stored page keep their earlier content, whereas a missing page is
    // given its defaults.
    EXPECT_EQ(At(loaded, 2, 7), (Assignment{"playback", "77"}));
    // The target is 100 * 3 + 0, so neither the long page nor the short one before it shifted the
    // pages that follow.
    EXPECT_EQ(At(loaded, 3, 0), (Assignment{"submaster", "300"}));
    EXPECT_EQ(At(loaded, 29, 9), (Assignment{"submaster", "2909"}));
}

// Runs each archive test once in memory and once through a file, with ModeName supplying the
// suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Modes, FaderPagesArchiveTest, ::testing::Values(ArchiveMode::Memory, ArchiveMode::File),
                         PagesTest::ModeName);
