// The vertical label on a console panel: fader strip captions that read
// upwards, written to the build tree (gallery/vertical-label.png) for the
// developer to look at; the label's picture is the text's size turned.

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Workspace/VerticalLabel.h"

#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const QColor kPanel(24, 27, 34);
const QColor kStrip(34, 38, 48);
const QColor kCaption(226, 222, 208);
const QColor kAmber(236, 168, 58);

class VerticalLabelGallery : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }
};

TEST_F(VerticalLabelGallery, FaderStripCaptions)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, kPanel);
    panel.setPalette(palette);
    auto* row = new QHBoxLayout(&panel);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(10);

    const char* captions[] = {"Sub 1  Front Wash", "Sub 2  Back Light", "Sub 3  Cyc Blue", "Sub 4  Specials",
                              "Sub 5  House", "Grand Master"};
    QFont font("Arial", 11, QFont::DemiBold);
    std::vector<VerticalLabel*> labels;
    for (const char* caption : captions) {
        const bool master = QString::fromLatin1(caption).startsWith("Grand");
        auto* label = new VerticalLabel(QString::fromLatin1(caption), &panel, master ? kAmber : kCaption, kStrip);
        label->setFont(font);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setAutoFillBackground(true);
        QPalette strip = label->palette();
        strip.setColor(QPalette::Window, kStrip);
        label->setPalette(strip);
        label->setFixedSize(34, 190);
        row->addWidget(label);
        labels.push_back(label);
    }
    panel.resize(16 * 2 + 6 * 34 + 5 * 10, 190 + 32);
    panel.show();

    // The picture is the text's size turned on its side.
    const QFontMetrics metrics(font);
    const QPixmap picture = labels[0]->pixmap();
    EXPECT_EQ(picture.width(), metrics.height());
    EXPECT_EQ(picture.height(), metrics.horizontalAdvance(QString::fromLatin1(captions[0])));

    // Reading upwards: the first letter lies at the bottom. "S...." has
    // its ink in the lower half, "....S" in the upper half.
    const auto inkBelowAbove = [&font](const QString& text) {
        VerticalLabel label(text, nullptr, kCaption, kStrip);
        label.setFont(font);
        const QImage image = label.pixmap().toImage();
        int below = 0;
        int above = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != kStrip)
                    ++(y >= image.height() / 2 ? below : above);
            }
        }
        return std::make_pair(below, above);
    };
    const auto first = inkBelowAbove(QStringLiteral("S...."));
    EXPECT_GT(first.first, 2 * first.second);
    const auto last = inkBelowAbove(QStringLiteral("....S"));
    EXPECT_GT(last.second, 2 * last.first);

    const QString folder = QString::fromLatin1(VEK_GALLERY_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPixmap shot = panel.grab();
    ASSERT_TRUE(shot.save(folder + "/vertical-label.png"));
}

} // namespace
