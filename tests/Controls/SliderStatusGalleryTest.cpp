// Renders every look of the fader status strip in both layouts (wide strips
// of 76 x 36, compact strips of 150 x 36) and writes the picture, with a
// four-times enlargement, to the build tree (gallery/strips.png,
// strips-x4.png) to look at.
#include "DrawnTextRecorderC.h"
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/SliderStatusControlC.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strip = SliderStatusControlC;

class SliderStatusGallery : public QtAppFixture {};

// Every look the gallery shows, from an empty playback to a grandmaster.
std::vector<std::function<void(Strip&)>> EveryLook()
{
    // The position in this list is the look's number: its row in the gallery and the index named
    // in a failure's trace, both from 0. Each lambda runs on a newly made strip, so a look sets
    // just what differs from the defaults, and the first sets nothing at all. A look added here
    // joins both loops without further changes.
    return {
        [](Strip&) {}, // empty playback
        [](Strip& s) {
            s.SetTextAndColor("12", {});
            s.SetTextAndColor4("13", {});
            s.SetTextAndColor2("L1", QColor(10, 200, 120));
            s.SetTopText("50%");
            s.SetTitleAndColor("Main", {});
            s.SetLabelAndColor("Front", QColor(10, 130, 255));
        },
        [](Strip& s) {
            s.SetTextAndColor("7.5", {});
            s.SetTextAndColor4("8", {});
            s.SetEndType(Strip::kEndHang);
            s.SetComplete(true);
            s.SetFlag2(true);
            s.SetLabelAndColor("Hang", QColor(10, 130, 255));
        },
        [](Strip& s) {
            // The longest pair of cue numbers in the list, six characters beside three; the last
            // test paints the same two on the 76-pixel strip.
            s.SetTextAndColor("101.25", {});
            s.SetTextAndColor4("102", {});
            s.SetEndType(Strip::kEndNormal);
        },
        [](Strip& s) { s.SetTextAndColor4("1", {}); },
        [](Strip& s) {
            s.SetKind(Strip::kSubmaster);
            s.SetAssigned(true);
            s.SetFaderLevel(60);
            s.SetTopText("S 3");
            s.SetSubmasterLabel("Warm wash");
        },
        [](Strip& s) {
            s.SetKind(Strip::kSubmaster);
            s.SetAssigned(true);
            s.SetInhibitive(true);
            s.SetFaderLevel(100);
            s.SetTopText("S 4");
            s.SetSubmasterLabel("Haze");
        },
        [](Strip& s) { s.SetKind(Strip::kSubmaster); },
        [](Strip& s) {
            s.SetKind(Strip::kGrandmaster);
            s.SetFaderLevel(0);
            s.SetTopText("GM");
        },
        [](Strip& s) {
            s.SetKind(Strip::kGrandmaster);
            s.SetFaderLevel(100);
            s.SetTopText("GM");
        },
    };
}

// The strip layouts of the gallery: wide (76 pixels), compact (150) and
// wide without a frame.
struct PlaceC {
    int x, width;
    bool compact, frameless;
};
// The x positions leave 10 pixels between the columns: 10 + 76 + 10 = 96 and 96 + 150 + 10 = 256.
// They matter only to the picture; the text test uses just the width and the two flags.
constexpr PlaceC PLACES[] = {{10, 76, false, false}, {96, 150, true, false}, {256, 76, false, true}};

TEST_F(SliderStatusGallery, EveryLookInBothLayouts)
{
    const std::vector<std::function<void(Strip&)>> looks = EveryLook();
    QWidget window;
    const int rows = int(looks.size());
    // The width repeats the columns of PLACES with their 10-pixel margins, 342 in all, so a
    // changed or added place needs this sum changed too. Ten looks give a height of 10 + 10 * 44 =
    // 450.
    PrepareGalleryWindow(window, {10 + 76 + 10 + 150 + 10 + 76 + 10, 10 + rows * 44}, QColor(40, 40, 48));
    std::vector<std::unique_ptr<Strip>> strips;
    for (int row = 0; row < rows; ++row) {
        for (const PlaceC& place : PLACES) {
            // The strip has two owners, the window as its parent and this pointer. That works
            // because strips is declared after window and so is destroyed first, and a QObject
            // being destroyed takes itself off its parent's list of children.
            strips.push_back(std::make_unique<Strip>(&window));
            Strip& strip = *strips.back();
            strip.m_compact = place.compact;
            strip.m_frameless = place.frameless;
            // Rows are 44 apart for strips 36 high, which leaves a gap of 8: row 9 covers y from
            // 406 to 441.
            strip.setGeometry(place.x, 10 + row * 44, place.width, 36);
            looks[size_t(row)](strip);
        }
    }
    window.show();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    SaveGalleryShot(shot, "strips.png");
    SaveGalleryShot(shot, "strips-x4.png", 4);
}

// What the strips draw, read as texts: every text of every look stays
// whole inside its strip (a cue cut at the edge would read as another cue:
// "102" as "10").
TEST_F(SliderStatusGallery, EveryTextShowsWholeInsideItsStrip)
{
    const std::vector<std::function<void(Strip&)>> looks = EveryLook();
    for (std::size_t look = 0; look < looks.size(); ++look) {
        for (const PlaceC& place : PLACES) {
            // A new strip for each pairing of look and place keeps the settings of one look out of
            // the next.
            Strip strip;
            strip.m_compact = place.compact;
            strip.m_frameless = place.frameless;
            strip.resize(place.width, 36);
            looks[look](strip);
            // The strip is painted straight into the recorder's painter, without being shown or
            // grabbed, so the check reads strings and their extents instead of pixels.
            const auto texts = DrawnTextRecorderC::TextsOf(strip.size(), [&](QPainter& p) { strip.PaintStrip(p); });
            for (const DrawnTextRecorderC::TextC& text : texts) {
                SCOPED_TRACE("look " + std::to_string(look) + ", width " + std::to_string(place.width) + ": \"" +
                             text.text.toStdString() + "\"");
                EXPECT_GE(text.Left(), 0.0);
                EXPECT_LE(text.Right(), double(place.width));
            }
        }
    }
}

TEST_F(SliderStatusGallery, ThreeDigitPendingCueIsDrawnWholeOnTheWideStrip)
{
    Strip strip;
    strip.resize(76, 36);
    strip.SetTextAndColor("101.25", {});
    strip.SetTextAndColor4("102", {});
    const auto texts = DrawnTextRecorderC::TextsOf(strip.size(), [&](QPainter& p) { strip.PaintStrip(p); });
    // Matching the whole string means that a number drawn in pieces is not found. The ASSERT has
    // to come before pending is dereferenced, since it ends the test when the search gives end().
    const auto pending = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "102"; });
    ASSERT_NE(pending, texts.end()) << "the pending cue's number is drawn as one text";
    EXPECT_LE(pending->Right(), 76.0);
    const auto current = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "101.25"; });
    ASSERT_NE(current, texts.end());
    EXPECT_LE(current->Right(), pending->Left()) << "the two cue numbers do not run into each other";
}

} // namespace
