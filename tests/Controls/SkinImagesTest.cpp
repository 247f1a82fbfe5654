#include "QtAppFixture.h"

#include "Controls/ControlFonts.h"
#include "Controls/ControlsResources.h"
#include "Controls/SkinImageTable.h"
#include "Controls/SkinPixmapC.h"

#include <QFontInfo>

namespace {

class SkinImages : public QtAppFixture {};

// Every compiled-in image exists with the size, frames and borders its users
// load it with; masked images hold the mask colour.
TEST_F(SkinImages, EveryTableEntryLoads)
{
    InitControlsResources();
    for (const SkinImageEntryC& entry : kSkinImages) {
        const QString path = ":/images/" + QString::fromLatin1(entry.path.data(), int(entry.path.size()));
        SkinPixmapC skin;
        ASSERT_TRUE(skin.Load(path, entry.frames, entry.left, entry.right, entry.top, entry.bottom,
                              entry.magentaMask ? QColor(255, 0, 255) : QColor(Qt::transparent)))
            << qPrintable(path);
        EXPECT_EQ(skin.Pixmap().size(), QSize(entry.width, entry.height)) << qPrintable(path);
        if (entry.magentaMask) {
            const QImage image(path);
            EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 255)) << qPrintable(path);
        }
    }
}

// The text-fit rules rest on these metrics.
TEST_F(SkinImages, ConsoleFontsResolveToLiberation)
{
    EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(QFont("Courier New")).family(), "Liberation Mono");
    // fontconfig alone would give the browser's family another face.
    EXPECT_EQ(QFontInfo(ControlFont("Microsoft Sans Serif", 9)).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(ControlFont("Arial", 9, QFont::Bold)).family(), "Liberation Sans");
}

} // namespace
