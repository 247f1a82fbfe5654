// The command-line strip: its sounds, its completion mark, its fit test
// with both alignments, the cursor on the blink phase and its looks.

#include "Common/TrackedMutexC.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Displays/Lines/DisplayCommandLineC.h"
#include "Console/Workspace/SoundRequestsC.h"
#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Displays/Lines/LineFakes.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Request = ISoundRequestsC::Request;
// Refreshing with these kinds makes the strip read its texts and completion again. Kinds 5 and 9,
// used further down, leave them as they are.
const std::vector<int> ALL_KINDS = {3, 4, 6, 7};

class CommandLineDisplayTest : public ::testing::Test {
protected:
    // Qt widgets need an application object before they are created. A failed assertion here keeps
    // the test body from running.
    void SetUp() override { ASSERT_TRUE(EnsureWorkspaceApplication()); }

    // The display works on the fixture's own fakes through pointers, so it must not outlive the
    // fixture. Without a confirm function the confirmation text is the English "Please Confirm".
    std::unique_ptr<DisplayCommandLineC> Make(std::function<QString()> confirm = nullptr)
    {
        DisplayCommandLineServicesC services;
        services.source = &line;
        services.sounds = &sounds;
        services.blink = &blink;
        services.confirmText = std::move(confirm);
        auto display = std::make_unique<DisplayCommandLineC>(nullptr, std::move(services));
        display->resize(800, DisplayCommandLineC::HEIGHT);
        return display;
    }

    LineCommandSourceFakeC line;
    // Declared before sounds, which is given its address, so the lock is built first and destroyed
    // last.
    TrackedMutexC lock{"Sound"};
    SoundRequestsC sounds{&lock};
    BlinkPhaseC blink;
};

TEST_F(CommandLineDisplayTest, ANewErrorBeepsTheConfirmationSoundsTheAdvisoryOnlyWithSoundsOn)
{
    struct CaseC {
        const char* name;
        bool soundsOn;
        bool translated; // the catalogue's confirmation reads "Bitte bestaetigen"
        const char* before;
        const char* after;
        bool beep;
        bool advisory;
    };
    // An error beeps when its text is new and not empty. The confirmation asks for the advisory
    // sound instead, but only in the catalogue's wording: with "Bitte bestaetigen" in use, the
    // English "Please Confirm" is an ordinary error and beeps.
    const CaseC cases[] = {
        {"new error", true, false, "", "Error: No Such Cue", true, false},
        {"same error again", true, false, "Error: No Such Cue", "Error: No Such Cue", false, false},
        {"error cleared", true, false, "Error: No Such Cue", "", false, false},
        {"another error", true, false, "Error: No Such Cue", "Error: Out Of Range", true, false},
        {"confirmation", true, false, "", "Please Confirm", false, true},
        {"translated confirmation", true, true, "", "Bitte bestaetigen", false, true},
        {"English literal under a translation", true, true, "", "Please Confirm", true, false},
        {"sounds off", false, false, "", "Error: No Such Cue", false, false},
        {"sounds off, confirmation", false, false, "", "Please Confirm", false, false},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        // The request object is shared by all cases, so a sound left pending by the previous one
        // would pass for a result of this one.
        sounds.Take(Request::Beep, "test");
        sounds.Take(Request::Advisory, "test");
        line.texts = {};
        line.texts.error = QString::fromUtf8(c.before);
        // The strip is built while the source holds the earlier text, which becomes its starting
        // point; the later text must be set after this line to count as a change. The cast gives
        // both branches of the conditional one type.
        auto display = Make(c.translated ? std::function<QString()>([] { return QStringLiteral("Bitte bestaetigen"); })
                                         : nullptr);
        display->m_SoundsOn = c.soundsOn;
        line.texts.error = QString::fromUtf8(c.after);
        display->RefreshKinds({DisplayCommandLineC::KIND_ERROR});
        EXPECT_EQ(display->GetErrorText(), line.texts.error);
        EXPECT_EQ(sounds.IsPending(Request::Beep), c.beep);
        EXPECT_EQ(sounds.IsPending(Request::Advisory), c.advisory);
    }
}

TEST_F(CommandLineDisplayTest, ACompletedEmptyLineShowsNoMarkAfterARefresh)
{
    line.texts.complete = true;
    auto display = Make();
    // The constructor takes the completion as it stands.
    EXPECT_TRUE(display->IsComplete());
    // A refresh accepts the completion only when there is text to complete. Both the command and
    // the carried text are empty here, so the flag taken by the constructor is dropped.
    display->RefreshKinds(ALL_KINDS);
    EXPECT_FALSE(display->IsComplete());
    EXPECT_TRUE(display->Layout().mark.isNull());

    line.texts.carried = QStringLiteral("Chan 1 ");
    display->RefreshKinds(ALL_KINDS);
    EXPECT_TRUE(display->IsComplete());
    EXPECT_FALSE(display->Layout().mark.isNull());
    // Other kinds leave the texts alone.
    line.texts.carried.clear();
    // The source's carried text is already empty, so the old "Chan 1 " shows that these kinds did
    // not read it again.
    display->RefreshKinds({5, 9});
    EXPECT_EQ(display->GetCarriedText(), QStringLiteral("Chan 1 "));
}

TEST_F(CommandLineDisplayTest, AShortLineIsLeftAlignedWithTheCursorOnTheBlinkPhase)
{
    line.texts.command = QStringLiteral("Chan 1 At 50");
    auto display = Make();
    DisplayCommandLineC::LayoutC layout = display->Layout();
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.command.left(), 35 + 2);
    EXPECT_FALSE(layout.cursorShown);

    // Each tick flips the phase: the first shows the cursor, the second, further down, hides it
    // again.
    blink.Tick();
    EXPECT_TRUE(display->GetCursorPhase());
    layout = display->Layout();
    ASSERT_TRUE(layout.cursorShown);
    EXPECT_EQ(layout.cursor.y1(), 24);
    EXPECT_EQ(layout.cursor.x2() - layout.cursor.x1(), 10);
    EXPECT_GT(layout.cursor.x1(), layout.command.left());

    display->SetInactive(true);
    // The phase is still on here, so it is the inactive state alone that hides the cursor.
    EXPECT_FALSE(display->Layout().cursorShown);
    display->SetInactive(false);
    blink.Tick();
    EXPECT_FALSE(display->Layout().cursorShown);
}

// Records the area of every paint the strip receives.
class PaintRecordingLineC : public DisplayCommandLineC {
public:
    using DisplayCommandLineC::DisplayCommandLineC;
    std::vector<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Recorded before passing the event on, so the drawing itself stays that of the real
        // strip.
        painted.push_back(event->rect());
        DisplayCommandLineC::paintEvent(event);
    }
};

TEST_F(CommandLineDisplayTest, ABlinkRepaintsOnlyTheCursorBandAndNothingOnACompletedLine)
{
    line.texts.command = QStringLiteral("Chan 1 At 50");
    DisplayCommandLineServicesC services;
    services.source = &line;
    services.blink = &blink;
    PaintRecordingLineC display(nullptr, services);
    display.resize(800, DisplayCommandLineC::HEIGHT);
    display.show();
    // Lets the first full paint happen now; it would otherwise be recorded after the clear below
    // and break the height limit.
    QCoreApplication::processEvents();
    const QColor command = DisplayCommandLineC::Colours(display.CurrentLook()).command;
    // Counts pixels of the command colour along the cursor line. grab() goes through paintEvent
    // too and adds a full-size entry to painted, so the recorded areas have to be checked before
    // this is called.
    const auto cursorPixels = [&] {
        const QLine cursor = display.Layout().cursor;
        const QImage shot = display.grab().toImage();
        return CountColour(shot, QRect(cursor.p1(), cursor.p2()), command);
    };

    display.painted.clear();
    blink.Tick();
    QCoreApplication::processEvents();
    ASSERT_FALSE(display.painted.empty());
    for (const QRect& area : display.painted)
        EXPECT_LE(area.height(), 3) << area.y();
    const DisplayCommandLineC::LayoutC shown = display.Layout();
    ASSERT_TRUE(shown.cursorShown);
    // Both end points belong to the line: a dx of 10 covers 11 pixels.
    EXPECT_EQ(cursorPixels(), shown.cursor.dx() + 1);
    // The texts stay as the full paint drew them.
    const QImage withCursor = display.grab().toImage();
    blink.Tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(cursorPixels(), 0);
    const QImage withoutCursor = display.grab().toImage();
    // The lowest ten rows of the command area are left out because the cursor is drawn there; the
    // rest must be identical with and without it.
    EXPECT_EQ(withCursor.copy(shown.command.adjusted(0, 0, 0, -10)), withoutCursor.copy(shown.command.adjusted(0, 0, 0, -10)));

    // A completed line shows its mark and no cursor: a blink paints nothing.
    line.texts.complete = true;
    display.RefreshKinds(ALL_KINDS);
    // The refresh causes a repaint of its own, which has to be finished before the record is
    // cleared.
    QCoreApplication::processEvents();
    display.painted.clear();
    // Two ticks cover both changes of phase, on and off.
    blink.Tick();
    blink.Tick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(display.painted.empty());
}

TEST_F(CommandLineDisplayTest, ALineTooLongIsRightAlignedWithTheMarkAtA2Minus15AndNoCursor)
{
    // Eight copies of 18 characters make 144, too many for a strip 800 pixels wide.
    line.texts.command = QString(QStringLiteral("Chan 1 Thru 500 + ")).repeated(8);
    line.texts.carried = QStringLiteral("Cue 1 ");
    line.texts.complete = true;
    auto display = Make();
    display->RefreshKinds(ALL_KINDS);
    // Puts the phase on, so that the missing cursor below is not merely the hidden half of the
    // blink.
    blink.Tick();
    // At width 800 this is 764, so the mark starts at x = 749 and the command ends at 762.
    const int a2 = display->width() - 1 - 35;
    const DisplayCommandLineC::LayoutC layout = display->Layout();
    EXPECT_FALSE(layout.fits);
    EXPECT_EQ(layout.mark, QRect(a2 - 15, 8, 14, 16));
    EXPECT_FALSE(layout.cursorShown);
    // Without an error text the command ends at A2 - 2.
    EXPECT_EQ(layout.command.right(), a2 - 2);
    EXPECT_TRUE(layout.error.isEmpty());
    // The line is fixed at its right end, which pushes the carried text out past the left edge at
    // 35.
    EXPECT_LT(layout.carried.right(), 35);

    line.texts.error = QStringLiteral("Please Confirm");
    display->RefreshKinds({DisplayCommandLineC::KIND_ERROR});
    const DisplayCommandLineC::LayoutC withError = display->Layout();
    // The error text takes the right end, up to 748, just left of the mark at 749, and the command
    // moves further left to make room.
    EXPECT_EQ(withError.error.right(), a2 - 16);
    EXPECT_LT(withError.command.right(), a2 - 16);
}

TEST_F(CommandLineDisplayTest, LooksByModeAndActivityWithTheirCornerRoundness)
{
    struct CaseC {
        bool live;
        bool inactive;
        QColor border;
        QColor command;
    };
    // Inactive wins over live: the third case is live and still has the grey of the inactive look
    // for both border and text.
    const CaseC cases[] = {
        {true, false, QColor(199, 139, 7), QColor(255, 220, 150)},
        {false, false, QColor(10, 130, 255), QColor(130, 180, 255)},
        {true, true, QColor(125, 115, 130), QColor(125, 115, 130)},
    };
    line.texts.command = QStringLiteral("WWWWWWWW");
    auto display = Make();
    for (const CaseC& c : cases) {
        line.live = c.live;
        display->SetInactive(c.inactive);
        // Nothing is refreshed after line.live changes; the grab paints anew, and that paint has
        // to pick up the mode.
        const QImage shot = display->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(400, 4)), c.border) << c.live << c.inactive;
        int commandPixels = 0;
        // Only exact matches count. Smoothed letter edges have mixed colours, so the wide letters
        // and the low limit of 20 among 2640 pixels keep the check independent of the font.
        for (int x = 35; x < 200; ++x)
            for (int y = 8; y < 24; ++y)
                commandPixels += QColor(shot.pixel(x, y)) == c.command ? 1 : 0;
        EXPECT_GT(commandPixels, 20) << c.live << c.inactive;
    }
    // The inactive look draws no cursor even on the phase.
    blink.Tick();
    EXPECT_FALSE(display->Layout().cursorShown);

    EXPECT_EQ(DisplayCommandLineC::CornerRoundness(800), 3);
    EXPECT_EQ(DisplayCommandLineC::CornerRoundness(1024), 3);
    // The roundness drops from 3 to 2 just above a width of 1024, so both sides of that limit are
    // checked.
    EXPECT_EQ(DisplayCommandLineC::CornerRoundness(1025), 2);
    EXPECT_EQ(DisplayCommandLineC::CornerRoundness(1920), 2);
}

} // namespace
