#include "PlacingBackendC.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowDataTestSupport.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr const char* SPOT = "A0000000-0000-4000-8000-0000000000A1";
constexpr const char* WASH = "A0000000-0000-4000-8000-0000000000A2";
constexpr const char* UNUSED = "A0000000-0000-4000-8000-0000000000A3";
constexpr const char* NOT_IN_LIBRARY = "A0000000-0000-4000-8000-0000000000A4";

// Records the tab stops and each move to the next stop (as a tab in the
// text), with a character width that is no whole number.
class TabRecordingBackendC : public RecordingBackendC {
public:
    static constexpr double WIDTH = 6.4;
    using RecordingBackendC::TextWidth;
    void SetTabStops(double stop1, double stop2, double stop3, double stop4, double stop5) override
    {
        stops.push_back({stop1, stop2, stop3, stop4, stop5});
    }
    void NextTab() override { calls.push_back("text \t"); }
    double TextWidth(const QString& text) override { return WIDTH * text.size(); }
    std::vector<std::array<double, 5>> stops;
};

std::string Address(const PatchDefC& entry)
{
    char buffer[80];
    entry.FormatAddress(buffer, sizeof buffer, false);
    return buffer;
}

TEST(ReportRigSections, PersonalitiesAndPatchTables)
{
    using namespace ShowDataTest;
    ShowUnderTestC show;
    for (const auto& [key, maker, model] : {std::array<const char*, 3>{SPOT, "Acme Lighting Work", "Spot 1"},
                                            std::array<const char*, 3>{WASH, "Bee", "Wash"},
                                            std::array<const char*, 3>{UNUSED, "A Much Longer Maker Name", "Idle"}}) {
        FixtureDescC* description = AddFixture(show, key, {Mode({})});
        ASSERT_NE(description, nullptr);
        description->SetManufacturer(maker);
        description->SetModel(model);
    }
    PatchDefC* front = Patch(show, 1, SPOT, 1, 16);
    ASSERT_NE(front, nullptr);
    front->SetLabel("Front");
    PatchDefC* second = Patch(show, 1, WASH, 17, 20);
    PatchDefC* unknown = Patch(show, 2, NOT_IN_LIBRARY, 30, 30);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(unknown, nullptr);

    ShowReportC report;
    TabRecordingBackendC out;
    report.BuildPrintout(show, out);
    const std::vector<std::string> lines = RecordedLines(out.calls);
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };

    // Only patched personalities, in library order; the model column sits
    // at the widest manufacturer plus "w" (19 x 6.4 = 121.6), in the
    // printed run as it is.
    const auto header = at("Manufacturer\tModel");
    ASSERT_NE(header, lines.end());
    EXPECT_EQ(*(header + 1), "Acme Lighting Work\tSpot 1");
    EXPECT_EQ(*(header + 2), "Bee\tWash");
    EXPECT_EQ(at("A Much Longer Maker Name\tIdle"), lines.end());
    ASSERT_FALSE(out.stops.empty());
    const auto modelStop = std::find_if(out.stops.begin(), out.stops.end(),
                                        [](const std::array<double, 5>& stops) { return stops[0] > 121 && stops[0] < 122; });
    ASSERT_NE(modelStop, out.stops.end());
    EXPECT_DOUBLE_EQ((*modelStop)[0], 121.6);

    // Two entries of channel 1 give two lines; the printed run leaves the
    // type column of a type outside the library empty; an entry without a
    // label ends after its type.
    const auto patch = at("Chan\tAddress\tFixture Type\tLabel");
    ASSERT_NE(patch, lines.end());
    EXPECT_EQ(*(patch + 1), "1\t" + Address(*front) + "\tSpot 1\tFront");
    EXPECT_EQ(*(patch + 2), "1\t" + Address(*second) + "\tWash");
    EXPECT_EQ(*(patch + 3), "2\t" + Address(*unknown) + "\t");

    // The PDF run rounds the model column down and names the unknown type.
    ShowReportC pdfRun;
    TabRecordingBackendC pdfOut;
    pdfRun.SetShow(&show);
    pdfRun.SetOutput(&pdfOut, nullptr);
    pdfRun.BuildPersonalityList();
    pdfRun.MarkPatchedPersonalities();
    pdfRun.WritePersonalitiesSection();
    pdfRun.WritePatchSection();
    const std::array<double, 5> roundedStop{121, 0, 0, 0, 0};
    EXPECT_NE(std::find(pdfOut.stops.begin(), pdfOut.stops.end(), roundedStop), pdfOut.stops.end());
    const std::vector<std::string> pdfLines = RecordedLines(pdfOut.calls);
    EXPECT_NE(std::find(pdfLines.begin(), pdfLines.end(), "2\t" + Address(*unknown) + "\tUnknown"), pdfLines.end());
}

TEST(ReportRigSections, NoPatchedPersonalityLeavesTheSectionOut)
{
    ShowUnderTestC show;
    ShowDataTest::AddFixture(show, SPOT, {ShowDataTest::Mode({})})->SetModel("Spot 1");
    ShowReportC report;
    report.SetShow(&show);
    TabRecordingBackendC out;
    report.SetOutput(&out, nullptr);
    report.BuildPersonalityList();
    report.WritePersonalitiesSection();
    EXPECT_TRUE(out.calls.empty());
}

} // namespace
