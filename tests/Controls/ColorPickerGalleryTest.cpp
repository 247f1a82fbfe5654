// Renders the colour picker's controls into the build tree to look at: the
// hue and saturation wheel with channel marks and the outline of their
// common colour range, undimmed and dimmed (gallery/colorwheel.png), and the
// gel picker's book list and a long filter list (gallery/gelpicker.png).
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/IGelCatalogueC.h"
#include "Controls/QColorPickerGelControl.h"
#include "Controls/QColorPickerHSControl.h"

#include <QColor>

#include <QTest>

#include <cmath>

namespace {

class ColorPickerGallery : public QtAppFixture {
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

TEST_F(ColorPickerGallery, MarksAndOutlineUndimmedAndDimmed)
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

// Two makers' books; the first book holds 30 filters round the hue circle.
class GalleryCatalogue : public IGelCatalogueC {
public:
    int ManufacturerCount() const override { return 2; }
    QString ManufacturerName(int manufacturer) const override { return manufacturer == 0 ? "Lumen" : "Stagecolour"; }
    int BookCount(int manufacturer) const override { return manufacturer == 0 ? 4 : 3; }
    QString BookName(int manufacturer, int book) const override
    {
        static const char* const names[2][4] = {{"Cinegel", "Supergel", "E-Colour+", "Storaro"}, {"Colour Effects", "Diffusion", "Correction", ""}};
        return names[manufacturer & 1][book & 3];
    }
    int FilterCount(int, int) const override { return 30; }
    GelFilterC Filter(int, int, int filter) const override
    {
        GelFilterC entry{true, QString("%1 %2").arg(100 + filter).arg(kNames[filter % 6]), std::nullopt};
        if (filter % 7 != 6) {
            entry.rgb = QColor::fromHsv(filter * 12 % 360, 120 + filter * 4, 230);
        }
        return entry;
    }
    bool FilterHueSat(int, int, int filter, double& hue, double& saturation) const override
    {
        hue = filter * 12.0;
        saturation = 0.6;
        return true;
    }

private:
    static constexpr const char* kNames[6] = {"Bastard Amber", "Straw Tint", "Primary Red", "Deep Blue", "Moss Green", "Lavender"};
};

TEST_F(ColorPickerGallery, GelPickerBooksAndFilters)
{
    constexpr int kGap = 10;
    constexpr QSize kSize(380, 240);
    GalleryCatalogue catalogue;
    QWidget window;
    PrepareGalleryWindow(window, {2 * kSize.width() + 3 * kGap, kSize.height() + 2 * kGap}, QColor(16, 18, 24));
    auto* books = new QColorPickerGelControl(&window, &catalogue);
    books->setGeometry(QRect(QPoint(kGap, kGap), kSize));
    auto* filters = new QColorPickerGelControl(&window, &catalogue);
    filters->setGeometry(QRect(QPoint(2 * kGap + kSize.width(), kGap), kSize));
    window.show();
    QTest::mouseClick(filters, Qt::LeftButton, {}, QPoint(10, 10));
    filters->resize(kSize.width(), kSize.height() + 1); // the owner's new layout
    SaveGalleryShot(window.grab().toImage(), "gelpicker.png");
}

} // namespace
