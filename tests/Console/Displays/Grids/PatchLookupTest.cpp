// The patch lookup helpers over a patched show: a channel's parts in patch
// order, the part index and count, what lies at an address, and whether a
// fixture row carries a parameter type.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

#include "Console/Displays/Grids/PatchLookup.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

using PatchLookupTest = GridParamTest;

TEST_F(PatchLookupTest, AChannelsPartsInPatchOrder)
{
    std::vector<PatchDefC*> parts;
    for (int start : {40, 10, 20}) {
        parts.push_back(Patch(12, "dimmer", start, start));
        ASSERT_NE(parts.back(), nullptr);
    }
    for (int part = 0; part < 3; ++part)
        EXPECT_EQ(GetChannelPart(12, part), parts[static_cast<std::size_t>(part)]) << part;
    EXPECT_EQ(GetChannelPart(12, 3), nullptr);
    EXPECT_EQ(GetChannelPart(13, 0), nullptr) << "unpatched";
    EXPECT_EQ(CountChannelParts(12), 3);
    EXPECT_EQ(CountChannelParts(13), 0);
    EXPECT_EQ(GetChannelPartIndex(parts[2]), 2);
    EXPECT_EQ(GetChannelPartIndex(parts[0]), 0);
    EXPECT_EQ(GetChannelPartIndex(nullptr), 0);
}

TEST_F(PatchLookupTest, DescribeAddress)
{
    AddType("four", "Four", {INTENSITY, PAN, ZOOM, TILT});
    PatchDefC* entry = Patch(7, "four", 1, 4);
    ASSERT_NE(entry, nullptr);
    entry->SetUniverseForm(false);
    ASSERT_NE(Patch(8, nullptr, 9, 9), nullptr);
    struct CaseC {
        unsigned address;
        int channel;
        bool flag;
        const char* name;
    };
    const std::vector<CaseC> cases = {
        {3, 7, false, "Zoom Edge X"}, // offset 2: "^" and "_" shown as blanks
        {1, 7, false, "Intens"},
        {9, 8, true, "kept"},         // no fixture description: channel only
        {5, 0, true, "kept"},         // nothing patched there
    };
    for (const CaseC& c : cases) {
        QString name = QStringLiteral("kept");
        bool flag = !c.flag;
        EXPECT_EQ(DescribeAddress(c.address, name, flag), c.channel) << c.address;
        EXPECT_EQ(flag, c.flag) << c.address;
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.address;
    }
}

TEST_F(PatchLookupTest, HasParameterKind)
{
    FixtureModeC row;
    row.m_parameters.push_back(ShowDataTest::Parameter(ShowDataTest::Function(PAN, 0), 0));
    EXPECT_TRUE(HasParameterKind(PAN, &row));
    EXPECT_FALSE(HasParameterKind(TILT, &row));
    EXPECT_FALSE(HasParameterKind(PAN, nullptr));
}

} // namespace
