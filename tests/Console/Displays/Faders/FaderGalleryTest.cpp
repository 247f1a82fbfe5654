// Pictures of the fader displays and the fader page dialog over a fake
// source, for the developer to look at (the build tree's gallery).

#include "tests/Console/Displays/Faders/FaderFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Dialogs/DialogSliderConfigurationC.h"
#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"
#include "Console/Displays/Faders/DisplaySliderModuleC.h"
#include "Console/Displays/Faders/DisplaySliderStatusC.h"
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"
#include "Console/Displays/Faders/DisplayTimelineC.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// A key pressed on the dialog, as the keyboard would send it.
void PressKey(QWidget& widget, int key)
{
    // The event carries a key code but no text, and no release follows it. It can live on the
    // stack because sendEvent delivers it before returning and takes no ownership.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Page 1 as a show might have it: playbacks, submasters, a grand master.
class GalleryPageStoreC : public ISliderPageStoreC {
public:
    void Read(int page, int fader, QString& type, QString& target) const override
    {
        // Holds ten names, one for each fader from 0 to 9; the index is not checked.
        static const char* const types[] = {"playback", "playback", "submaster", "submaster", "grandmaster",
                                            "playback", "submaster", "submaster", "none",       "none"};
        type = QString::fromLatin1(types[fader]);
        // The target follows from page and fader: page 1, fader 5 gives 10 + 2 + 1 = 13. A fader
        // of type "none" gets target 0 instead.
        target = type == QLatin1String("none") ? QStringLiteral("0") : QString::number(page * 10 + fader % 3 + 1);
    }
};

class FaderGalleryTest : public FaderDisplaysTest {
protected:
    void SetUp() override
    {
        FaderDisplaysTest::SetUp();
        // After a skip in the base class source is null, and the lines below would dereference it.
        if (IsSkipped())
            return;
        // Pages count from 0 here, so this is the third page.
        source->page = 2;
        // Every page gets the same layout on faders 0 to 6; faders 7 to 9 are left without an
        // entry and show the default.
        for (int page = 0; page < 10; ++page) {
            source->Set(page, 0, "playback", "1");
            source->Set(page, 1, "playback", "2");
            // Three submasters a page: page 0 takes 1 to 3, page 2 takes 7 to 9 and page 9 ends at
            // 30, which matches the thirty records filled below. Set copies the characters into a
            // QString, so the temporary string may die after the call.
            source->Set(page, 2, "submaster", std::to_string(page * 3 + 1).c_str());
            source->Set(page, 3, "submaster", std::to_string(page * 3 + 2).c_str());
            source->Set(page, 4, "grandmaster", "1");
            source->Set(page, 5, "playback", "3");
            source->Set(page, 6, "submaster", std::to_string(page * 3 + 3).c_str());
        }
        PlaybackCacheC::RecordC& one = source->playbacks[1];
        // Cue numbers are on the same scale as the cue list built below, so this is its third cue
        // and the pending one its fourth.
        one.m_currentCue = Cue(30000.0, 1.0);
        one.m_pendingCue = Cue(40000.0, 1.0);
        one.m_levelPercent = 100;
        one.m_ratePercent = -1;
        PlaybackCacheC::RecordC& two = source->playbacks[2];
        // Lies between the first two cues of the list below and matches neither of them.
        two.m_currentCue = Cue(15000.0, 2.0);
        two.m_levelPercent = 60;
        two.m_ratePercent = 50;
        two.m_timingDisabled = true;
        two.m_independent = true;
        source->playbacks[0].m_currentCue = Cue(20000.0, 1.0);
        source->playbacks[0].m_levelPercent = 100;
        for (int s = 0; s < 30; ++s) {
            SubmasterCacheC::RecordC& sub = source->submasters[static_cast<std::size_t>(s)];
            // Every fourth submaster, starting with number 4, is missing from the show, so the
            // pictures contain both kinds.
            sub.m_exists = s % 4 != 3;
            // The remainder keeps the level between 0 and 100 while spreading the values: s = 4
            // gives 92, s = 5 gives 115 - 101 = 14.
            sub.m_levelPercent = (s * 23) % 101;
            sub.m_inhibitive = s % 5 == 0;
            sub.m_label = s % 2 == 0 ? "Front wash" : "Cyc";
        }
        source->grandMasters = {85, 100, 100};
        source->latches[1] = true;
        IFaderSourceC::LiveC live;
        live.hasState = true;
        live.cueFound = true;
        live.cueTime = 8000;
        live.completion = 40;
        live.rate = -1;
        live.currentList = 1;
        live.pendingList = 1;
        live.hasLink = true;
        live.linkTime = 2000;
        // The map stores a copy, so playbacks 0 and 1 start out alike but independent. Playbacks 2
        // and 3 get no live state and read as a default LiveC.
        source->live[1] = live;
        source->live[0] = live;
        IFaderSourceC::CueListInfoC list;
        list.exists = true;
        list.label = QStringLiteral("Main");
        // Cue times cycle between 2000 and 5000: cue 3 gets 1000 * (3 + 2) = 5000. Cues 3 and 6
        // alone have a link of 1500, with the flag false on cue 3 and true on cue 6, so a follow
        // and a hang both appear in the timeline.
        for (int n = 1; n <= 8; ++n)
            list.cues.push_back({n * 10000.0, 1000 * (n % 4 + 2), n % 3 == 0 ? std::vector<std::pair<int, bool>>{{1500, n % 2 == 0}}
                                                                           : std::vector<std::pair<int, bool>>{}});
        source->lists[1] = list;
        source->lists[2] = list;
    }
};

TEST_F(FaderGalleryTest, FaderModule)
{
    DisplaySliderModuleC module(nullptr, source);
    module.resize(DisplaySliderModuleC::WIDTH, DisplaySliderModuleC::HEIGHT);
    // The pass comes before the picture because a new module has no faders loaded until its first
    // one.
    module.DoRefresh();
    module.show();
    SaveGalleryShot(module, "fader-module.png");
}

TEST_F(FaderGalleryTest, FaderStatusRow)
{
    DisplaySliderStatusC row(nullptr, source);
    row.resize(1026, DisplaySliderStatusC::HEIGHT);
    row.DoRefresh();
    row.show();
    SaveGalleryShot(row, "fader-status-row.png");
}

TEST_F(FaderGalleryTest, SummaryAndTimeline)
{
    DisplaySliderSummaryC summary(nullptr, source);
    summary.resize(1280, 500);
    summary.m_SingleRow = false;
    // The row mode is a plain field, so ShowRows is called after setting it to lay the rows out
    // again.
    summary.ShowRows();
    summary.LoadPages();
    summary.show();
    SaveGalleryShot(summary, "fader-summary.png");

    DisplayTimelineC timeline(nullptr, source);
    timeline.resize(1280, 500);
    // Chooses the group of pages 0 to 9, which contains the source's current page 2.
    timeline.m_BasePage = 0;
    timeline.LoadPages();
    timeline.show();
    SaveGalleryShot(timeline, "fader-timeline.png");
}

TEST_F(FaderGalleryTest, PlaybackStatusInItsViews)
{
    DisplayPlaybackStatusC display(nullptr, source);
    display.resize(1280, 800);
    display.show();
    SaveGalleryShot(display, "playback-status-28.png");
    // Each toggle steps one view on, so the order of the three pictures is single row, all rows,
    // timeline.
    display.ToggleViewMode();
    SaveGalleryShot(display, "playback-status-21.png");
    display.ToggleViewMode();
    SaveGalleryShot(display, "playback-status-22.png");
}

TEST_F(FaderGalleryTest, FaderPageDialogEditingAndConfirming)
{
    auto store = std::make_shared<GalleryPageStoreC>();
    DialogSliderConfigurationC dialog(nullptr, store);
    dialog.show();
    PressKey(dialog, Qt::Key_1);
    PressKey(dialog, Qt::Key_2);
    SaveGalleryShot(dialog, "fader-page-dialog-editing.png");
    // Comes straight after the two typed digits, with nothing in between that stores them; the
    // second picture therefore depends on the key presses of the first.
    dialog.PageUp();
    SaveGalleryShot(dialog, "fader-page-dialog-confirming.png");
}

} // namespace
