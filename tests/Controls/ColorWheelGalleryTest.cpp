// Renders the hue and saturation wheel with channel marks and the outline
// of their common colour range, undimmed and dimmed, into the build tree
// (gallery/colorwheel.png) to look at.
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/QColorPickerHSControl.h"

#include <cmath>

namespace {

class ColorWheelGallery : public QtAppFixture {
protected:
    void SetUp() override
    {
        if (kGalleryUnderTsan) {
            GTEST_SKIP() << "no pictures under ThreadSanitizer";
        }
        QtAppFixture::SetUp();
    }
};

// A fixture range shaped like a rounded triangle between red, green and blue.
GamutTableC TriangleGamut(double scale)
{
    GamutTableC table;
    for (int i = 0; i < QColorPickerHSControl::kGamutEntries; ++i) {
        const double dip = std::abs(std::sin(i * 3.0 * M_PI / 360.0));
        table[static_cast<std::size_t>(i)] = GamutEntryC{double(i), scale * (1.0 - 0.35 * dip), 0.0};
    }
    return table;
}

TEST_F(ColorWheelGallery, MarksAndOutlineUndimmedAndDimmed)
{
    constexpr int kSize = 280;
    constexpr int kGap = 10;
    QWidget window;
    PrepareGalleryWindow(window, {2 * kSize + 3 * kGap, kSize + 2 * kGap}, QColor(16, 18, 24));
    const GamutTableC first = TriangleGamut(1.0);
    const GamutTableC second = TriangleGamut(0.9);
    for (int which = 0; which < 2; ++which) {
        auto* wheel = new QColorPickerHSControl(&window);
        wheel->setGeometry(kGap + which * (kSize + kGap), kGap, kSize, kSize);
        wheel->Redraw(true); // the square the outline is placed in
        wheel->AddMark(1, 20, 80, &first);
        wheel->AddMark(2, 130, 45, &second);
        wheel->AddMark(3, 240, 70, nullptr);
        wheel->AddMark(4, 300, 20, nullptr);
        wheel->SetBrightness(which == 0 ? 255 : 110);
        wheel->Redraw(false);
    }
    SaveGalleryShot(window.grab().toImage(), "colorwheel.png");
}

} // namespace
