// The pattern editor on the effect page, written to the build tree
// (gallery/pattern_*.png) for the developer to look at: the step grid, the
// action grid, a time curve and a shape being redrawn.

#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Support/GalleryUnderTsan.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cmath>

namespace {

// Puts a rendering helper on top of the pattern editor's bench. Each test fills the fake context,
// makes a control over it and ends in Save; the pictures are judged by eye, the assertions only
// catch a missing or dark one.
class PatternEditorGallery : public PatternEditorTest {
protected:
    void SetUp() override
    {
        // Skipping before the base SetUp means no application is set up under the sanitizer; a
        // skip in SetUp also keeps the test body from running.
        if (kGalleryUnderTsan)
            GTEST_SKIP() << "the gallery is for the eye; Qt paints on threads the sanitizer cannot see";
        PatternEditorTest::SetUp();
    }

    void Save(QPatternEditorControl& editor, const char* name)
    {
        // Refreshes again and delivers pending events, so the picture shows the context as it is
        // now; points drawn while editing survive the refresh.
        editor.DoRefresh();
        QCoreApplication::processEvents();
        const QImage shot = editor.grab().toImage();
        QDir().mkpath(VEK_GALLERY_DIR);
        ASSERT_TRUE(shot.save(QString(VEK_GALLERY_DIR) + "/" + name));
        // The strip and the grid or graph are drawn: not a black picture.
        int lit = 0;
        // Samples every second pixel both ways: a 620 x 300 control gives 310 x 150 = 46500
        // samples.
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                lit += qGray(shot.pixel(x, y)) > 60 ? 1 : 0;
        EXPECT_GT(lit, 50) << name;
    }
};

TEST_F(PatternEditorGallery, StepGrid)
{
    MakeStepEffect(6);
    for (int n = 1; n <= 6; ++n) {
        EffectStepC* step = context.effect.FindOrCreateStep(n, false, false);
        // Neighbouring steps share two channels: step 3 holds 3 to 5, step 4 holds 4 to 6.
        for (int channel = n; channel <= n + 2; ++channel)
            step->Channels().FindChannel(channel, true);
        step->AddParameterType(1);
        step->SetStepTime(500 * n);
        step->SetOnTime(250 * n);
        step->SetOnDwell(1000);
        step->SetOffTime(1500);
        step->SetOnLevel(100 - 10 * n);
        step->SetOffLevel(0);
    }
    context.currentStep = 3;
    context.steps.numbers = {3, 4};
    context.attribute = 431; // step time
    QPatternEditorControl& editor = MakeControl(620, 300);
    Save(editor, "pattern_step_grid.png");
}

TEST_F(PatternEditorGallery, ActionGrid)
{
    MakePattern(1, false, {{100, 1000}, {40, 2500}, {75, 500}, {0, 3000}, {55, 1200}});
    // Set after MakePattern, which gives every action a dwell of 0.
    context.effect.FindOrCreateStep(1, false, false)->Pattern().FindPoint(2)->SetDwellTime(750);
    context.actions.numbers = {2};
    context.attribute = 426; // dwell
    QPatternEditorControl& editor = MakeControl(620, 300);
    Save(editor, "pattern_action_grid.png");
}

TEST_F(PatternEditorGallery, TimeCurve)
{
    std::vector<std::pair<double, double>> wave;
    // One full sine period: i = 4 peaks at 0.8, i = 12 dips to -0.8, i = 16 ends near 0.
    for (int i = 1; i <= 16; ++i)
        wave.push_back({std::sin(i * 3.14159265358979 / 8.0) * 0.8, 250});
    MakePattern(1, true, wave);
    QPatternEditorControl& editor = MakeControl(456, 340);
    Save(editor, "pattern_time_curve.png");
}

TEST_F(PatternEditorGallery, ShapeWhileEditing)
{
    context.effect.SetType(EffectC::TYPE_FOCUS);
    EffectStepC* step = context.effect.FindOrCreateStep(1, false, false);
    ASSERT_NE(step, nullptr);
    QPatternEditorControl& editor = MakeControl(456, 340);
    ASSERT_EQ(editor.GetMode(), QPatternEditorControl::MODE_GRAPH);
    // Painting lays out the graph's square; without it a press starts no drag.
    editor.grab();
    editor.DoSlotSelection(0); // Edit
    editor.DoSlotSelection(2); // Clear, then draw a triangle
    const QPoint corners[] = {{150, 40}, {260, 240}, {40, 240}, {150, 40}};
    SendMouse(editor, QEvent::MouseButtonPress, corners[0]);
    // The last side stops short: the closing segment, red while editing,
    // shows.
    for (int side = 0; side < 3; ++side) {
        // Starts at 1 because the corner itself is already drawn.
        for (int t = 1; t <= (side == 2 ? 6 : 8); ++t) {
            const QPoint at = corners[side] + (corners[side + 1] - corners[side]) * t / 8;
            SendMouse(editor, QEvent::MouseMove, at);
        }
    }
    SendMouse(editor, QEvent::MouseButtonRelease, QPoint(95, 130));
    ASSERT_TRUE(editor.Graph().IsEditing());
    // The press and 8 + 8 + 6 moves offer 23 points.
    ASSERT_GT(editor.Graph().Points().size(), 10u);
    Save(editor, "pattern_shape_editing.png");
}

} // namespace
