// Renders every look of the fader status strip in both layouts (wide strips
// of 76 x 36, compact strips of 150 x 36) and writes the picture, with a
// four-times enlargement, to the build tree (gallery/strips.png,
// strips-x4.png) to look at.
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/SliderStatusControlC.h"


#include <functional>
#include <memory>
#include <vector>

namespace {

using Strip = SliderStatusControlC;

class SliderStatusGallery : public QtAppFixture {};

TEST_F(SliderStatusGallery, EveryLookInBothLayouts)
{
    const std::vector<std::function<void(Strip&)>> looks = {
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
    QWidget window;
    const int rows = int(looks.size());
    PrepareGalleryWindow(window, {10 + 76 + 10 + 150 + 10 + 76 + 10, 10 + rows * 44}, QColor(40, 40, 48));
    std::vector<std::unique_ptr<Strip>> strips;
    for (int row = 0; row < rows; ++row) {
        struct Place {
            int x, width;
            bool compact, frameless;
        } places[] = {{10, 76, false, false}, {96, 150, true, false}, {256, 76, false, true}};
        for (const Place& place : places) {
            strips.push_back(std::make_unique<Strip>(&window));
            Strip& strip = *strips.back();
            strip.m_compact = place.compact;
            strip.m_frameless = place.frameless;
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

} // namespace
