// The colour-table match data: TinyCMY codes, the stream and its failures,
// the grid lookup and the code-table match.

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "FixtureTestSupport.h"
#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"

namespace {

// Uses EXPECT rather than ASSERT because a gtest ASSERT needs a function that returns void.
// FULL_RESOLUTION matters: a table of another resolution reads the same stream but stops after the
// gamut.
ColorTableMatchDataC LoadedTable()
{
    const std::vector<std::uint8_t> stream = FixtureTest::SyntheticTableStream();
    ColorTableMatchDataC table(ColorTableMatchDataC::FULL_RESOLUTION);
    std::size_t consumed = 0;
    EXPECT_EQ(table.ReadFromBuffer(stream.data(), stream.size(), consumed), ColorTableMatchDataC::READ_OK);
    EXPECT_EQ(consumed, ColorTableMatchDataC::STREAM_BYTES);
    return table;
}

} // namespace

TEST(ColorTableMatchData, TinyCmyLayouts)
{
    ColorTriple triple;
    // The low bits of the two bytes choose the layout: first bit plus twice the second. 0x20, 0x41
    // gives 0 + 2 = 2, so cyan is 0 and the bytes, with their low bits cleared, are magenta 0x20
    // and yellow 0x40.
    ASSERT_TRUE(TinyCMY::Decode(0x20, 0x41, triple)); // layout 2
    EXPECT_EQ(triple, MakeTriple(0, 0x20, 0x40));
    ASSERT_TRUE(TinyCMY::Decode(0x21, 0x40, triple)); // layout 1
    EXPECT_EQ(triple, MakeTriple(0x20, 0, 0x40));
    ASSERT_TRUE(TinyCMY::Decode(0x20, 0x40, triple)); // layout 0
    EXPECT_EQ(triple, MakeTriple(0x20, 0x40, 0));
    triple = MakeTriple(1, 2, 3);
    EXPECT_FALSE(TinyCMY::Decode(0x21, 0x41, triple)); // layout 3
    EXPECT_EQ(triple, MakeTriple(1, 2, 3));

    // The components are even because the low bit of each byte is taken by the layout; an 11 could
    // not come back as 11.
    for (const ColorTriple& t : {MakeTriple(10, 20, 0), MakeTriple(10, 0, 20), MakeTriple(0, 10, 20)}) {
        TinyCMY code;
        ASSERT_TRUE(TinyCMY::Encode(t, code));
        ColorTriple back;
        ASSERT_TRUE(code.Decode(back));
        EXPECT_EQ(back, t);
    }
    TinyCMY code;
    // Each valid layout leaves one component at zero, so three non-zero components have no code.
    EXPECT_FALSE(TinyCMY::Encode(MakeTriple(1, 1, 1), code));
}

TEST(ColorTableMatchData, StreamFailuresKeepTheTableAndSayWhy)
{
    const std::vector<std::uint8_t> good = FixtureTest::SyntheticTableStream();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int result;
        const char* text;
    };
    std::vector<Case> cases;
    {
        auto bytes = good;
        bytes[0] = 0xFF; // reads as 0xFF00FFFF
        cases.push_back({"magic", bytes, ColorTableMatchDataC::READ_BAD_MAGIC, "Failed to read magic number"});
    }
    {
        auto bytes = good;
        // The version follows the four magic bytes, low byte first.
        bytes[4] = 2;
        cases.push_back({"version", bytes, ColorTableMatchDataC::READ_BAD_VERSION,
                         "Table match data is invalid (file is version 2, expected version 1)"});
    }
    {
        auto bytes = good;
        // 966 bytes stand before the codes: 4 of magic, 2 of version and 960 for 60 gamut points
        // of 16 bytes. Each code takes two bytes, so code 100 starts at 1166.
        bytes[966 + 2 * 100] |= 1;
        bytes[966 + 2 * 100 + 1] |= 1; // code 100 in layout 3
        cases.push_back({"code", bytes, ColorTableMatchDataC::READ_INVALID_CODE, "Streamed invalid TinyCMY"});
    }
    {
        auto bytes = good;
        bytes.resize(7000);
        cases.push_back({"short", bytes, ColorTableMatchDataC::READ_TRUNCATED, "Table match data is truncated"});
    }
    for (const Case& c : cases) {
        ColorTableMatchDataC table(ColorTableMatchDataC::FULL_RESOLUTION);
        // A marker value: a failed read must leave the caller's count alone, so 99 has to survive.
        std::size_t consumed = 99;
        EXPECT_EQ(table.ReadFromBuffer(c.bytes.data(), c.bytes.size(), consumed), c.result) << c.name;
        EXPECT_EQ(table.GetErrorText(), c.text) << c.name;
        EXPECT_FALSE(table.HasTables()) << c.name;
        EXPECT_TRUE(table.GetGamut().empty()) << c.name;
        EXPECT_EQ(consumed, 99u) << c.name;
    }
    // The stream reader says the same.
    std::istringstream bad(std::string("\x00\xFF\x00\xFF\x02\x00", 6));
    // The six bytes above are a valid magic followed by version 2, so the version is judged before
    // the reader needs more data. Their explicit length keeps the leading zero byte from ending
    // the text.
    ColorTableMatchDataC table(ColorTableMatchDataC::FULL_RESOLUTION);
    EXPECT_EQ(table.ReadFromStream(bad), ColorTableMatchDataC::READ_BAD_VERSION);
    EXPECT_EQ(table.GetErrorText(), "Table match data is invalid (file is version 2, expected version 1)");
}

TEST(ColorTableMatchData, ReadsTheWholeLayout)
{
    const ColorTableMatchDataC table = LoadedTable();
    ASSERT_TRUE(table.HasTables());
    ASSERT_EQ(table.GetGamut().size(), 60u);
    EXPECT_NEAR(table.GetGamut()[0].u, 0.3, 1e-12);
    EXPECT_NEAR(table.GetGamut()[15].v, 0.57, 1e-12);
    int first = 0, last = 0, offset = 0;
    // The offset plus a column number gives the index of a code. The last column of the last row,
    // 59, must therefore land on the last code. Row 4 has no codes, as the rows begin at 5.
    ASSERT_TRUE(ColorTableMatchDataC::RowRange(59, first, last, offset));
    EXPECT_EQ(offset + last + 1, ColorTableMatchDataC::CODE_COUNT);
    EXPECT_FALSE(ColorTableMatchDataC::RowRange(4, first, last, offset));
    ColorTriple code;
    // The synthetic codes hold twice the column and twice the row: column 22 in row 5 gives cyan
    // 44 and magenta 10.
    ASSERT_TRUE(table.CodeAt(0).Decode(code)); // row 5 starts at u 22
    EXPECT_EQ(code, MakeTriple(44, 10, 0));
    EXPECT_NEAR(table.GridAt(1330).u, 0.2 - 0.05 + 0.025, 1e-12);

    // A stream written from the table reads back the same.
    const std::vector<std::uint8_t> again = table.WriteToBuffer();
    EXPECT_EQ(again, FixtureTest::SyntheticTableStream());

    // A copy is deep; a table of another resolution has only the gamut.
    const ColorTableMatchDataC copy(table);
    EXPECT_TRUE(copy.HasTables());
    EXPECT_NEAR(copy.GridAt(5).v, table.GridAt(5).v, 0.0);
    // Resolution 32 still counts as a successful read, but takes just the 966 bytes up to the end
    // of the gamut. Lookups then have no codes to work with and return false.
    ColorTableMatchDataC small(32);
    std::size_t consumed = 0;
    const std::vector<std::uint8_t> stream = FixtureTest::SyntheticTableStream();
    ASSERT_EQ(small.ReadFromBuffer(stream.data(), stream.size(), consumed), ColorTableMatchDataC::READ_OK);
    EXPECT_EQ(consumed, 966u);
    EXPECT_FALSE(small.HasTables());
    ColorTriple untouched = MakeTriple(7, 7, 7);
    EXPECT_FALSE(small.FindClosest(ColorUv{0.3, 0.3}, untouched));
    EXPECT_EQ(untouched, MakeTriple(7, 7, 7));
}

TEST(ColorTableMatchData, LookupRgbInterpolatesTheGrid)
{
    const ColorTableMatchDataC table = LoadedTable();
    ColorUv uv;
    ASSERT_TRUE(table.LookupRgb(MakeTriple(0, 0, 0), uv));
    EXPECT_NEAR(uv.u, table.GridAt(0).u, 1e-12);
    EXPECT_NEAR(uv.v, table.GridAt(0).v, 1e-12);
    ASSERT_TRUE(table.LookupRgb(MakeTriple(255, 255, 255), uv));
    EXPECT_NEAR(uv.u, table.GridAt(1330).u, 1e-9);
    EXPECT_NEAR(uv.v, table.GridAt(1330).v, 1e-9);
    // The synthetic grid is linear, so trilinear interpolation is exact.
    for (const ColorTriple& t : {MakeTriple(100, 37, 200), MakeTriple(12, 250, 3), MakeTriple(128, 128, 128)}) {
        ASSERT_TRUE(table.LookupRgb(t, uv));
        // Colour values 0 to 255 are spread over grid positions 0 to 10. For 100, 37, 200 the
        // first two become about 3.92 and 1.45, so u is 0.2 - 0.0196 + 0.0036, about 0.184.
        const double c = t.v[0] * 10.0 / 255.0, m = t.v[1] * 10.0 / 255.0, y = t.v[2] * 10.0 / 255.0;
        EXPECT_NEAR(uv.u, 0.2 - 0.005 * c + 0.0025 * m, 1e-12);
        EXPECT_NEAR(uv.v, 0.47 + 0.0025 * c - 0.005 * y, 1e-12);
    }
}

TEST(ColorTableMatchData, FindClosestInterpolatesTheCodes)
{
    const ColorTableMatchDataC table = LoadedTable();
    ColorTriple cmy;
    // u' 0.3025 (u 30.25), v' 0.2075 (v 20.75): cyan from 60/62, magenta from 40/42.
    ASSERT_TRUE(table.FindClosest(ColorUv{0.3025, 0.2075}, cmy));
    // Interpolation gives 60 + 0.25 * 2 = 60.5 and 40 + 0.75 * 2 = 41.5. The expected 60 and 41
    // show that fractions are cut off, not rounded.
    EXPECT_EQ(cmy, MakeTriple(60, 41, 0));
    ASSERT_TRUE(table.FindClosest(ColorUv{0.3, 0.2}, cmy)); // on a node
    EXPECT_EQ(cmy, MakeTriple(60, 40, 0));

    // Close to white the target is pushed out to 0.01 and the result faded.
    ColorTriple faded;
    ASSERT_TRUE(table.FindClosest(ColorUv{FixtureTest::WHITE_U + 0.005, FixtureTest::WHITE_V}, faded));
    ColorTriple atRadius;
    ASSERT_TRUE(table.FindClosest(ColorUv{FixtureTest::WHITE_U + 0.01, FixtureTest::WHITE_V}, atRadius));
    // The distance 0.005 is half the radius 0.01, hence the factor 0.5. The tolerance of one step
    // allows for whole-number components.
    EXPECT_NEAR(faded.v[0], atRadius.v[0] * 0.5, 1.0);
    EXPECT_NEAR(faded.v[1], atRadius.v[1] * 0.5, 1.0);

    // Outside the rows, at white and for non-finite targets: false, unchanged.
    const double inf = std::numeric_limits<double>::infinity();
    // Row 4 lies below the first row, row 61 above the last, and column 1 is outside row 6.
    // Infinite, NaN and huge targets need rejecting before they become row or column numbers,
    // since converting such a double to an integer is undefined.
    for (const ColorUv target : {ColorUv{0.3, 0.04}, ColorUv{0.3, 0.61}, ColorUv{0.01, 0.06},
                                 table.GridAt(0), ColorUv{inf, 0.3},
                                 ColorUv{std::nan(""), 0.3}, ColorUv{-1e300, 0.3}}) {
        ColorTriple kept = MakeTriple(9, 9, 9);
        EXPECT_FALSE(table.FindClosest(target, kept)) << target.u << " " << target.v;
        EXPECT_EQ(kept, MakeTriple(9, 9, 9));
    }
}
