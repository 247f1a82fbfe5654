// Skin images are files: loads arbitrary bytes as a skin with frame count
// and borders from the input, then paints every frame into rectangles of
// several sizes, nine-piece, centred and as brushes. The invariants of a
// loaded skin must hold; nothing may read outside the image.
// Input: frames, left, right, top, bottom, flags (6 bytes), then the file.
#include "Controls/SkinPixmapC.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6) {
        return 0;
    }
    static int argc = 1;
    static char name[] = "fuzz_skin_pixmap_load";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    QTemporaryFile file;
    if (!file.open()) {
        return 0;
    }
    file.write(reinterpret_cast<const char*>(data + 6), qint64(size - 6));
    file.flush();
    const int frames = int(data[0] % 14);        // 0 and 13 are refused
    const int left = int(data[1] % 40) - 1;      // -1 is refused
    const int right = int(data[2] % 40);
    const int top = int(data[3] % 40);
    const int bottom = int(data[4] % 40);
    const SkinBrushes brushes = (data[5] & 1) != 0 ? SkinBrushes::PerFrame : SkinBrushes::None;
    const SkinScaling scaling = (data[5] & 2) != 0 ? SkinScaling::ToSize : SkinScaling::Natural;
    const QColor mask = (data[5] & 4) != 0 ? QColor(255, 0, 255) : QColor(Qt::transparent);

    SkinPixmapC skin;
    if (!skin.Load(file.fileName(), frames, left, right, top, bottom, mask, brushes, scaling)) {
        if (!skin.IsEmpty()) {
            std::abort();
        }
        return 0;
    }
    const QPixmap& pixmap = skin.Pixmap();
    if (skin.FrameCount() < 1 || skin.FrameCount() > SkinPixmapC::kMaxFrames ||
        pixmap.width() % skin.FrameCount() != 0 || skin.FrameWidth() < skin.Left() + skin.Right() ||
        pixmap.height() < skin.Top() + skin.Bottom()) {
        std::abort();
    }
    QImage canvas(64, 64, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    for (int frame = -1; frame <= skin.FrameCount(); ++frame) {
        for (const QRect& rect : {QRect(0, 0, 64, 64), QRect(3, 5, 7, 2), QRect(0, 0, 1, 1)}) {
            skin.Paint(&painter, rect, frame, SkinPaintArea::Whole);
            skin.Paint(&painter, rect, frame, SkinPaintArea::OutlineOnly);
            skin.PaintCentered(&painter, rect, frame);
        }
    }
    return 0;
}
