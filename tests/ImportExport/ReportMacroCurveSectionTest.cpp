/*
 * Checks how the report lays out the keys of a macro and the graph of a curve with its table of
 * values. Each test calls the writer directly, after Use has set the page measures by hand, so
 * that expected positions can be worked out from a unit of 12 and a graph unit of 10. The drawing
 * backend records what is written, and the tests compare its text lines, the x of single texts,
 * and the grids and red segments drawn. Tests that need a narrow or low page point the same report
 * at a backend of their own.
 */
#include "DrawingBackendC.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double UNIT_WIDTH = 12;
constexpr double GRAPH_UNIT = 10;
// As a macro key this is printed as "[Enter]" and ends the line.
constexpr const char* ENTER = "\r";

class ReportMacroCurveSectionTest : public ::testing::Test {
protected:
    void SetUp() override { Use(out, 600); }

    // The report writes to this backend from now on, so it must live until the last write, and the
    // results must be read from it rather than from out. The usable height comes from the backend,
    // so a low page takes effect without further setup.
    void Use(DrawingBackendC& output, double usableWidth)
    {
        report.SetShow(&show);
        report.SetOutput(&output, nullptr);
        report.SetUsableWidth(usableWidth);
        report.SetUsableHeight(output.GetPageHeight());
        report.SetUnitWidth(UNIT_WIDTH);
        report.SetGraphUnit(GRAPH_UNIT);
    }

    static CommandItemListC Macro(const std::vector<const char*>& keys)
    {
        CommandItemListC macro;
        for (const char* key : keys)
            macro.AddText(key, CommandItemC::KIND_TEXT, false, 0);
        return macro;
    }
    // Clears first, so that the curve holds exactly the given points, and none for an empty list,
    // whatever a new CurveC starts with.
    static void Points(CurveC& curve, const std::vector<std::pair<double, double>>& points)
    {
        curve.Points().Clear();
        for (const auto& [input, output] : points)
            curve.SetPoint(input, output);
    }
    std::vector<std::string> Lines() const { return RecordedLines(out.calls); }

    ShowUnderTestC show;
    ShowReportC report;
    DrawingBackendC out;
};

// Each double underscore in a key prints as one space. An Enter ends its line even when it stands
// alone, and the one at the end leaves an empty last line.
TEST_F(ReportMacroCurveSectionTest, MacroKeysFlowAndEnterEndsTheLine)
{
    report.WriteMacroKeys(Macro({"Chan", "1", "At", "Full", ENTER, "Go__To__Cue", "5", ENTER, ENTER}));
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"", "Chan1AtFull[Enter]", "Go To Cue5[Enter]", "[Enter]", ""}));
    // Half a unit between keys, from one unit in; a new line starts there.
    const double gap = UNIT_WIDTH * 0.5;
    EXPECT_EQ(out.XOf("Chan"), UNIT_WIDTH);
    EXPECT_EQ(out.XOf("1"), UNIT_WIDTH + out.TextWidth("Chan") + gap);
    // Four keys come before the first "[Enter]", each followed by a gap, hence four gaps.
    EXPECT_EQ(out.XOf("[Enter]"), UNIT_WIDTH + out.TextWidth("Chan1AtFull") + 4 * gap);
    EXPECT_EQ(out.XOf("Go To Cue"), UNIT_WIDTH);
    // Occurrences count from 0, so 2 is the third "[Enter]", alone on its line.
    EXPECT_EQ(out.XOf("[Enter]", 2), UNIT_WIDTH);
}

TEST_F(ReportMacroCurveSectionTest, MacroWrapsBeforeAKeyThatWouldNotFit)
{
    DrawingBackendC narrow;
    // Room for "Record" and "Cue" (each with its gap) from one unit in, not
    // for "Label" as well; "Label" starts the next line.
    Use(narrow, UNIT_WIDTH + 6 * 6 + 6 + 3 * 6 + 6 + 5 * 6);
    // The width is 108. "Record" ends at 48 and "Cue" at 72, so "Label" would start at 78 and end
    // at exactly 108: a key that just reaches the limit already wraps.
    report.WriteMacroKeys(Macro({"Record", "Cue", "Label", "Encore"}));
    EXPECT_EQ(RecordedLines(narrow.calls), (std::vector<std::string>{"", "RecordCue", "LabelEncore"}));
    EXPECT_EQ(narrow.XOf("Label"), UNIT_WIDTH);

    DrawingBackendC empty;
    Use(empty, 600);
    report.WriteMacroKeys(Macro({}));
    // A macro without keys still ends the heading's line.
    EXPECT_EQ(empty.calls, std::vector<std::string>{"newline"});
}

// The graph is 20 units wide and 10 high for 0 to 100 on both axes, with y growing down the page.
// The point 50, 80 thus lies 10 units from the left and 8 above the base, and three points give
// two segments.
TEST_F(ReportMacroCurveSectionTest, CurveIsARedLineOnTheGridWithItsTable)
{
    CurveC curve;
    Points(curve, {{0, 0}, {50, 80}, {100, 100}});
    out.NewLine();
    // Must be read before the call: WriteCurveGraph starts with a newline, so the graph's top is
    // one line below the present cursor.
    const double y0 = out.GetY() + out.GetLineHeight();

    report.WriteCurveGraph(curve);

    const double u = GRAPH_UNIT;
    const double base = y0 + 10 * u;
    const std::vector<DrawingBackendC::AreaC> grids = out.Grids();
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_DOUBLE_EQ(grids[0].top, y0);
    EXPECT_DOUBLE_EQ(grids[0].bottom, base);
    EXPECT_DOUBLE_EQ(grids[0].left, 0);
    EXPECT_DOUBLE_EQ(grids[0].right, 20 * u);
    const std::vector<DrawingBackendC::SegmentC> line = out.Segments("red");
    ASSERT_EQ(line.size(), 2u);
    EXPECT_DOUBLE_EQ(line[0].x1, 0);
    EXPECT_DOUBLE_EQ(line[0].y1, base);
    EXPECT_DOUBLE_EQ(line[0].x2, 10 * u);
    EXPECT_DOUBLE_EQ(line[0].y2, base - 8 * u);
    EXPECT_DOUBLE_EQ(line[1].x2, 20 * u);
    EXPECT_DOUBLE_EQ(line[1].y2, y0);

    EXPECT_EQ(out.LineOf("Input:"), "Input:050100");
    EXPECT_EQ(out.LineOf("Output:"), "Output:080100");
    // Numbers end at their column's right edge, inputs over outputs, the
    // table at 22 units.
    EXPECT_EQ(out.XOf("Input:"), 22 * u);
    const double values = 22 * u + out.TextWidth("Output:");
    const double column = out.TextWidth(" 100");
    // Two columns as wide as " 50" stand before that of 100, although the first holds only 0 over
    // 0.
    EXPECT_EQ(out.XOf("100") + out.TextWidth("100"), values + out.TextWidth(" 50") * 2 + column);
    EXPECT_EQ(out.XOf("80") + out.TextWidth("80"), out.XOf("50") + out.TextWidth("50"));
    // The table is shorter than the graph: the cursor goes to the graph's
    // bottom line, then one line on.
    EXPECT_DOUBLE_EQ(out.GetY(), base + out.GetLineHeight());
}

// The width of 299 leaves 79 beside the graph: 42 for the labels, 36 for two columns and 1 to
// spare, so a third column has no room. Five points therefore make three blocks, each with its own
// labels.
TEST_F(ReportMacroCurveSectionTest, CurveTableContinuesAfterABlankLine)
{
    DrawingBackendC narrow;
    const double u = GRAPH_UNIT;
    // Beside the graph: the label column and two columns of " 10".
    Use(narrow, 22 * u + 7 * 6 + 2 * 18 + 1);
    CurveC curve;
    Points(curve, {{0, 5}, {10, 20}, {20, 40}, {30, 60}, {40, 80}});
    report.WriteCurveGraph(curve);
    const std::vector<std::string> lines = RecordedLines(narrow.calls);
    EXPECT_EQ(lines, (std::vector<std::string>{"", "", "Input:010", "Output:520", "", "Input:2030", "Output:4060", "",
                                               "Input:40", "Output:80", ""}));
}

TEST_F(ReportMacroCurveSectionTest, CurveWithoutPointsDrawsTheGridOnly)
{
    CurveC curve;
    Points(curve, {});
    report.WriteCurveGraph(curve);
    EXPECT_EQ(out.Grids().size(), 1u);
    EXPECT_TRUE(out.Segments("red").empty());
    // Without points the table is left out entirely, labels included.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"newline", "stroke"}));
}

TEST_F(ReportMacroCurveSectionTest, CurvePastThePageBottomStartsANewPage)
{
    DrawingBackendC paged(200);
    Use(paged, 600);
    // Leaves at most 80 of the page's 200, while the graph alone needs 10 units, which is 100.
    while (paged.GetY() < 120)
        paged.NewLine();
    CurveC curve;
    report.WriteCurveGraph(curve);
    const std::vector<DrawingBackendC::AreaC> grids = paged.Grids();
    ASSERT_EQ(grids.size(), 1u);
    // Page 1 follows the page the cursor was on, and the grid starts one line down on it.
    EXPECT_EQ(grids[0].page, 1);
    EXPECT_DOUBLE_EQ(grids[0].top, paged.GetLineHeight());
}

} // namespace
