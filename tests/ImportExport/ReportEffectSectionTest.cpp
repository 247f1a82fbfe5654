/*
 * Runs the effect part of the report into a drawing output and checks both the texts and the drawn
 * shapes. Use ties the report to an output and sets the page and graph sizes; it has to run before
 * anything is written to a new output. Some tests call one writer for a single block, others go
 * through WriteEffectContents, which picks the layout by effect type. Texts are compared as joined
 * lines without gaps, and column positions are then checked through the places where the texts
 * start.
 */
#include "DrawingBackendC.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int TILT = 3;
// Round sizes make the expected positions easy to work out: a drawing 10 graph units wide covers
// 100.
constexpr double UNIT_WIDTH = 12;
constexpr double GRAPH_UNIT = 10;
constexpr int PALETTE_REFERENCE = 3;
constexpr int PRESET_REFERENCE = 4;

class ReportEffectSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Intensity", "I", 1, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(TILT, "Tilt", "T", 2, 0, nullptr));
        Use(out);
    }

    // Points the report at another output and measures the names again for it. The report is
    // handed the output's address, so the output has to live as long as the report writes to it.
    void Use(DrawingBackendC& output)
    {
        report.SetShow(&show);
        report.SetOutput(&output, nullptr);
        report.BuildParameterTable();
        report.MeasureParameterNames();
        report.SetUsableWidth(600);
        report.SetUsableHeight(output.GetPageHeight());
        report.SetUnitWidth(UNIT_WIDTH);
        report.SetGraphUnit(GRAPH_UNIT);
    }

    // Reads the fixture's own output; tests that pass another output to Use have to join that
    // one's calls themselves.
    std::vector<std::string> Lines() const { return RecordedLines(out.calls); }

    ShowUnderTestC show;
    ShowReportC report;
    DrawingBackendC out;
};

TEST_F(ReportEffectSectionTest, DurationLineByTimeAndLoops)
{
    struct CaseC {
        int duration;
        int loops;
        const char* line;
    };
    // A duration of -1 means no time is set, and the loops decide: 3 are counted, 0 means
    // infinite. Otherwise the time is written, so 90500 ms becomes 1:30.5.
    for (const CaseC& c : {CaseC{-1, 3, "Number of Loops: 3"}, CaseC{-1, 0, "Infinite Duration"},
                           CaseC{5000, -1, "Duration: 5"}, CaseC{90500, -1, "Duration: 1:30.5"}}) {
        EffectC effect;
        effect.SetDuration(c.duration);
        effect.SetCycles(c.loops);
        // A fresh output for each case, so that no lines of the case before it are counted.
        DrawingBackendC output;
        Use(output);
        report.WriteEffectDuration(effect, 30);
        const std::vector<std::string> lines = RecordedLines(output.calls);
        ASSERT_EQ(lines.size(), 2u) << c.line;
        EXPECT_EQ(lines[1], c.line);
        // The second argument of the call is the x at which the text starts.
        EXPECT_EQ(output.placed.front().x, 30) << c.line;
    }
}

TEST_F(ReportEffectSectionTest, AttributeLinesByGroupingTrailAndTiming)
{
    // The settings that decide the wording, with the lines expected for them. The entry settings
    // are the same for all cases and are made in the loop.
    struct CaseC {
        int grouping;
        int trail;
        int duration;
        int loops;
        int exitMode;
        std::vector<std::string> lines;
    };
    const CaseC cases[] = {
        // Spread, solo trail; a timed effect names both cascades.
        {0, 100, 5000, -1, 2, {"Grouping: Spread", "Trail: Solo100%", "Entry: 1.5CascadeStop and Fade",
                               "Exit: 0ImmediateStop and Hold"}},
        // One channel a group: no cascade on either line.
        {1, 40, 5000, -1, 2, {"Grouping: 1", "Trail: 40%", "Entry: 1.5Stop and Fade", "Exit: 0Stop and Hold"}},
        // Untimed without loops: the exit has no cascade.
        {2, 0, -1, 0, 3, {"Grouping: 2", "Trail: Even", "Entry: 1.5CascadeStop and Fade", "Exit: 0Fade by Size and Rate"}},
        // Loops make it finite; an unknown mode writes nothing.
        {2, 0, -1, 3, 7, {"Grouping: 2", "Trail: Even", "Entry: 1.5CascadeStop and Fade", "Exit: 0Immediate"}},
    };
    for (const CaseC& c : cases) {
        EffectC effect;
        effect.SetTrail(c.trail); // before the grouping: a trail turns a grouping of 1 into 0
        effect.SetGrouping(c.grouping);
        effect.SetDuration(c.duration);
        effect.SetCycles(c.loops);
        effect.SetEntryTime(1500);
        effect.SetExitTime(0);
        // Entry and exit differ here, so the lines show which one is read: "Cascade" at the entry,
        // "Immediate" at the exit.
        effect.SetEntryCascade(true);
        effect.SetExitCascade(false);
        effect.SetEntryMode(0);
        effect.SetExitMode(c.exitMode);
        DrawingBackendC output;
        Use(output);
        report.WriteEffectAttributes(effect, 0);
        const std::vector<std::string> lines = RecordedLines(output.calls);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines) << c.grouping << " " << c.trail;
    }
}

TEST_F(ReportEffectSectionTest, StepTableReadsValuesWithoutMakingThem)
{
    EffectC effect;
    effect.SetType(EffectC::TYPE_STEP_BASED);
    effect.SetCycles(2);
    effect.SetNegative(true);
    effect.SetBounce(true);
    effect.SetAlternate(true);
    effect.SetRandomRate(10, 90);
    EffectStepC& first = *effect.FindOrCreateStep(1, true, false);
    // Channels 1 to 3 join into "1>3" and 5 stands alone, so the cell holds two texts.
    for (int channel : {1, 2, 3, 5})
        first.Channels().FindChannel(channel, true);
    first.SetOnDwell(500);
    StepPointC& on = *first.Pattern().FindPoint(1);
    on.SetOnKind(PALETTE_REFERENCE);
    on.SetSource(TObjectId(30000, 2, -1)); // focus palette 3
    // A new step copies the one before it; the third is made first so
    // that it keeps its values.
    EffectStepC& second = *effect.FindOrCreateStep(2, true, false);
    EffectStepC& third = *effect.FindOrCreateStep(3, true, false);
    // A step without its on and off values.
    second.Pattern().ClearPoints();
    second.SetStepTime(2500);
    // A relative step scales its levels by its size.
    third.Pattern().SetRelative(true);
    third.SetSize(50);
    // The new step copied a palette reference from the first, so it is turned back into a plain
    // value before its level is set.
    third.Pattern().FindPoint(1)->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
    third.Pattern().FindPoint(1)->SetCoordinate(0, 0.5);

    report.WriteEffectContents(effect, effect.GetType());

    // Writing the report must not add the missing points to the show; a lookup that creates them
    // would leave a count above 0 here.
    EXPECT_EQ(second.Pattern().PointCount(), 0u);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], "Step Based");
    EXPECT_EQ(lines[2], "Number of Loops: 2");
    EXPECT_EQ(lines[3], "NegativeForwardBounceAlternateLow Random 10 High Random 90");
    EXPECT_EQ(lines[4], "StepTimeInDwellDecayOnOffChannels");
    // The cells run together: step 1, time 1, in 1, dwell 0.5, decay 1, on FP3, off 0, channels
    // 1>3 and 5.
    EXPECT_EQ(lines[5], "1110.51FP301>35");
    // Step 2, time 2.5, then a 0 for in, dwell, decay, on and off; missing points read as 0.
    EXPECT_EQ(lines[6], "22.500000");
    // The on value is 0.5 scaled by the size of 50, which gives 25.
    EXPECT_EQ(lines[7], "3110.51250");

    // Each cell starts at its heading's column; the channels in the last.
    const auto column = [&](const std::string& heading) { return out.XOf(heading); };
    EXPECT_EQ(out.XOf("FP"), column("On"));
    EXPECT_EQ(out.XOf("2.5"), column("Time"));
    EXPECT_EQ(out.XOf("1>3"), column("Channels"));
    EXPECT_EQ(out.XOf("25"), column("On"));
    EXPECT_GT(column("Time"), column("Step"));
    // The last column needs room for the heading "Off" and at least half a unit, 6, after it.
    EXPECT_GE(column("Channels") - column("Off"), out.TextWidth("Off") + UNIT_WIDTH * 0.5);
}

TEST_F(ReportEffectSectionTest, ChannelsGoUnderTheRowWhenTheirColumnWouldPassThePage)
{
    EffectC effect;
    effect.SetType(EffectC::TYPE_STEP_BASED);
    for (int channel : {4, 5, 9})
        effect.FindOrCreateStep(1, true, false)->Channels().FindChannel(channel, true);
    effect.FindOrCreateStep(2, true, false)->Channels().Clear();
    // Too narrow for a Channels column beside the others, so its heading and cells move to lines
    // of their own.
    report.SetUsableWidth(200);
    report.WriteStepEffect(effect);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], "StepTimeInDwellDecayOnOff");
    EXPECT_EQ(lines[5], "Channels");
    EXPECT_EQ(lines[6], "111011000");
    // Channels 4 to 5 and 9, written as the texts "4>5" and "9".
    EXPECT_EQ(lines[7], "4>59");
    EXPECT_EQ(lines[8], "211011000"); // no channels: no line for them
    // The moved heading and channels are indented to the Time column, which leaves the step
    // numbers free at the left.
    EXPECT_EQ(out.XOf("Channels"), out.XOf("Time"));
    EXPECT_EQ(out.XOf("4>5"), out.XOf("Time"));
}

TEST_F(ReportEffectSectionTest, NoRandomWhenEitherBoundIsOff)
{
    EffectC effect;
    effect.SetType(EffectC::TYPE_STEP_BASED);
    // The random bounds keep their defaults here, and the line then ends after the direction,
    // without the Low Random and High Random texts.
    report.WriteStepEffect(effect);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], "PositiveForward");
}

TEST_F(ReportEffectSectionTest, AbsoluteTableRightAlignsItsColumns)
{
    EffectC effect;
    effect.SetType(EffectC::TYPE_ABSOLUTE);
    EffectStepC& step = *effect.Steps().First();
    step.SetParameterTypes({INTENSITY, TILT});
    StepPointC& first = *step.Pattern().FindPoint(1);
    first.SetCoordinate(0, 75);
    first.SetInTime(1000);
    first.SetDwellTime(500);
    // The second value takes over what the first one holds, so only what differs is set after
    // this.
    StepPointC& second = *step.Pattern().FindOrCreate(2, true, false);
    second.SetOnKind(PRESET_REFERENCE);
    second.SetSource(TObjectId(25000, -1, -1));
    second.SetInTime(61000);

    report.WriteEffectContents(effect, EffectC::TYPE_ABSOLUTE);

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1], "Absolute");
    EXPECT_EQ(lines[7], "Parameters: IntensityTilt");
    EXPECT_EQ(lines[8], "ActionTimeDwellLevel");
    // Action 1, time 1, dwell 0.5 and level 75, run together.
    EXPECT_EQ(lines[9], "110.575");
    EXPECT_EQ(lines[10], "21:010.5PR2.5"); // the new value copies the dwell of the one before
    // Each column ends where its heading ends.
    const auto end = [&](const std::string& text, int n = 0) { return out.XOf(text, n) + out.TextWidth(text); };
    EXPECT_EQ(end("1:01"), end("Time"));
    EXPECT_EQ(end("0.5"), end("Dwell"));
    EXPECT_EQ(end("75"), end("Level"));
    // "PR" and "2.5" are two texts in one cell, so the edge is taken from the start of the first
    // and the width of both.
    EXPECT_EQ(out.XOf("PR") + out.TextWidth("PR2.5"), end("Level"));
    EXPECT_EQ(end("2"), end("Action"));
}

TEST_F(ReportEffectSectionTest, TypesOutsideTheTableAndGraphsWithoutStepsStopEarly)
{
    EffectC effect;
    report.WriteEffectContents(effect, 9);
    // A type without a layout writes nothing at all, not even the line break before a title.
    EXPECT_TRUE(out.calls.empty());

    effect.Reset(); // no steps: a linear effect
    ASSERT_EQ(effect.Steps().First(), nullptr);
    report.WriteEffectContents(effect, effect.GetType());
    // The title is written before the steps are looked up, so it stays although there is nothing
    // to draw.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"", "Linear", ""}));
    EXPECT_TRUE(out.segments.empty());
}

TEST_F(ReportEffectSectionTest, FocusShapeIsClosedBesideItsTexts)
{
    EffectC effect;
    EffectStepC& step = *effect.FindOrCreateStep(1, true, false);
    step.SetParameterTypes({PAN, TILT});
    StepListC& pattern = step.Pattern();
    // Removes the points the new step came with, so that the shape consists of the four below.
    pattern.ClearPoints();
    pattern.SetDimensionCount(2);
    // A diamond: level upwards, the second coordinate across.
    const double points[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        StepPointC& point = *pattern.FindOrCreate(i + 1, true, false);
        point.SetCoordinate(0, points[i][0]);
        point.SetCoordinate(1, points[i][1]);
    }
    // The type was never set here; it follows from the step's parameters and its two-dimensional
    // pattern.
    ASSERT_EQ(effect.GetType(), EffectC::TYPE_FOCUS);
    out.NewLine();
    // The writer breaks the line before its title, so the title stands one line below the current
    // position, and the drawing one line below that.
    const double titleY = out.GetY() + out.GetLineHeight();

    report.WriteEffectContents(effect, effect.GetType());

    const double y0 = titleY + out.GetLineHeight();
    const std::vector<DrawingBackendC::SegmentC> shape = out.Segments("blue");
    ASSERT_EQ(shape.size(), 4u); // three sides and the closing one
    const double u = GRAPH_UNIT;
    // The middle of the grid is at 5 units. The first point (1, 0) lies at the top centre, x = 50,
    // and the second (0, 1) at the right edge, x = 100, halfway down.
    EXPECT_DOUBLE_EQ(shape[0].x1, 5 * u);
    EXPECT_DOUBLE_EQ(shape[0].y1, y0);
    EXPECT_DOUBLE_EQ(shape[0].x2, 10 * u);
    EXPECT_DOUBLE_EQ(shape[0].y2, y0 + 5 * u);
    // The closing side has to end exactly where the first one began.
    EXPECT_DOUBLE_EQ(shape[3].x2, shape[0].x1);
    EXPECT_DOUBLE_EQ(shape[3].y2, shape[0].y1);
    const std::vector<DrawingBackendC::AreaC> grids = out.Grids();
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_DOUBLE_EQ(grids[0].top, y0);
    EXPECT_DOUBLE_EQ(grids[0].bottom, y0 + 10 * u);
    EXPECT_DOUBLE_EQ(grids[0].right, 10 * u);

    // The texts stand at 12 units, and the cursor ends at the grid's
    // bottom line as they are shorter than the drawing.
    EXPECT_EQ(out.XOf("Scale"), 12 * u);
    EXPECT_EQ(out.XOf("Grouping"), 12 * u);
    EXPECT_EQ(out.LineOf("Scale"), "Scale: 25");
    EXPECT_EQ(out.LineOf("Parameters"), "Parameters: PanTilt");
    EXPECT_DOUBLE_EQ(out.GetY(), y0 + 10 * u);
}

TEST_F(ReportEffectSectionTest, EvenlySpacedShapeStaysOpenAndAGraphPastThePageStartsANewOne)
{
    DrawingBackendC paged(300);
    Use(paged);
    EffectC effect;
    effect.SetType(EffectC::TYPE_LINEAR); // the fade shape, one dimension
    // Moves down the first page until a drawing as high as the focus grid, 100, no longer fits
    // above 300.
    while (paged.GetY() < 250)
        paged.NewLine();
    ASSERT_EQ(paged.GetPage(), 0);

    report.WriteEffectContents(effect, effect.GetType());

    const std::vector<DrawingBackendC::AreaC> grids = paged.Grids();
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0].page, 1);
    // The drawing starts one line height down on the new page, where the cursor stands after a
    // page change.
    EXPECT_DOUBLE_EQ(grids[0].top, paged.GetLineHeight());
    const std::vector<DrawingBackendC::SegmentC> shape = paged.Segments("blue");
    ASSERT_FALSE(shape.empty());
    EXPECT_NE(shape.back().x2, shape.front().x1); // not closed
    EXPECT_GT(shape.back().x2, shape.front().x1); // left to right
}

} // namespace
