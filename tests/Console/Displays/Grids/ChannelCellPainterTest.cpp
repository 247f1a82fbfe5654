// The drawing of one channel cell: markers by width, the rows a
// conventional light shows, empty rows, the font by text length, and row
// updates that copy only their own area.

#include "tests/Console/Displays/Base/DisplayFakes.h"

#include "Console/Displays/Grids/ChannelCellC.h"
#include "Console/Displays/Grids/ChannelCellPainterC.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The fill of a marker box. Counting exact matches of it tells whether a box was painted at all.
const QColor kPanel(15, 25, 35);

// Drives the painter without a grid: Prepare draws one empty cell into an image, a test updates
// single rows on it, then looks at the returned areas and the pixels.
class ChannelCellPainterTest : public DisplayServicesTest {
protected:
    // The painter and pixmaps need the application the base makes.
    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        made = std::make_unique<ChannelCellPainterC>();
    }
    // Starts each check from an empty cell on black. It clears the rows but not m_Conventional,
    // which a test must therefore set before calling it.
    void Prepare(int width, bool condensed)
    {
        // Multiplies before dividing, so only the end result is cut: 52 gives 77 or 117, 104 gives
        // 154, and 24 gives 35.
        const int height = width * (condensed ? 77 : 117) / 52;
        made->Setup(width, height, condensed, false);
        // Leaves 10 pixels around the cell, so that drawing beyond its edge can be caught. This is
        // the 10 in every expected rectangle below.
        back = QImage(width + 20, height + 20, QImage::Format_RGB32);
        back.fill(Qt::black);
        for (CellRowC& row : cell.m_Rows)
            row.Clear();
        cell.m_X = 10;
        cell.m_Y = 10;
        // Ends with this function, which frees the image for the test's own painter; an image
        // takes only one at a time.
        QPainter p(&back);
        made->DrawCell(7, cell, p);
    }
    CellRowC Row(const QString& text, const QColor& colour = Qt::white)
    {
        CellRowC row;
        row.text = text;
        row.textColour = colour;
        return row;
    }
    // The pixels that differ between two pictures, as a bounding box.
    static QRect Changed(const QImage& before, const QImage& after)
    {
        // Starts null, and uniting a null rectangle with a pixel gives that pixel. Equal pictures
        // thus return an empty box. Both must have the same size.
        QRect box;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    static int Lit(const QImage& image, const QRect& area)
    {
        int lit = 0;
        // The bounds are inclusive because QRect's bottom and right name the last row and column
        // inside it.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                lit += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
        return lit;
    }
    // The height of the white text in the intensity box.
    int TextHeight(const QString& text)
    {
        // Drawn afresh on each call, so the text measured before leaves no pixels behind.
        Prepare(52, true);
        QPainter p(&back);
        made->UpdateRow(cell, 0, Row(text), p);
        p.end();
        const QImage image = back;
        QRect box;
        // Rows 42 to 56 take in the whole intensity box, which starts at 43 and is 14 high.
        for (int y = 10 + 32; y <= 10 + 46; ++y)
            for (int x = 10; x < 10 + 52; ++x)
                if (qGray(image.pixel(x, y)) > 128)
                    box |= QRect(x, y, 1, 1);
        return box.height();
    }

    std::unique_ptr<ChannelCellPainterC> made;
    
    ChannelCellC cell;
    QImage back;
};

TEST_F(ChannelCellPainterTest, MarkerLettersByWidth)
{
    Prepare(24, true);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(made->MarkerText(k).toStdString(), "#") << k;
    // One pixel wider than the last width that shows hashes. Indexes 1 to 3 match the focus,
    // colour and beam rows; 0 is the time marker.
    Prepare(25, true);
    EXPECT_EQ(made->MarkerText(1).toStdString(), "F");
    EXPECT_EQ(made->MarkerText(2).toStdString(), "C");
    EXPECT_EQ(made->MarkerText(3).toStdString(), "B");
    EXPECT_EQ(made->MarkerText(0).toStdString(), "t");
}

TEST_F(ChannelCellPainterTest, ConventionalLightsShowOnlyTheColourMarker)
{
    // Short cell, base 61: the F box (11, 61)-(20, 71), the C box from 21.
    const QRect focusBox(10 + 11, 10 + 61, 10, 11);
    // Begins at x 31, right after the focus box ends at 30, so neither count picks up pixels of
    // the other.
    const QRect colourBox(10 + 21, 10 + 61, 10, 11);
    for (bool conventional : {true, false}) {
        cell.m_Conventional = conventional;
        Prepare(52, true);
        QPainter p(&back);
        EXPECT_EQ(made->UpdateRow(cell, 1, Row("Sb 1"), p).empty(), conventional);
        EXPECT_FALSE(made->UpdateRow(cell, 2, Row("Sb 1"), p).empty());
        p.end();
        const QImage image = back;
        // Only more than none is asked for, since the letter covers part of the fill.
        EXPECT_EQ(CountColour(image, focusBox, kPanel) > 0, !conventional) << conventional;
        EXPECT_GT(CountColour(image, colourBox, kPanel), 0) << conventional;
        EXPECT_GT(Lit(image, colourBox), 0) << conventional;
    }
    // An empty row fills its box and draws no letter.
    cell.m_Conventional = false;
    Prepare(52, true);
    const QImage image = back;
    // All 110 pixels must be the fill, which rules out a letter as well as a gap.
    EXPECT_EQ(CountColour(image, focusBox, kPanel), focusBox.width() * focusBox.height());
}

TEST_F(ChannelCellPainterTest, FontFollowsTheTextLength)
{
    // The same digit at lengths 2, 4 and 8, so a difference in height can come only from the font.
    const int large = TextHeight(QStringLiteral("88"));
    const int medium = TextHeight(QStringLiteral("8888"));
    const int small = TextHeight(QStringLiteral("88888888"));
    EXPECT_GT(large, medium);
    EXPECT_GT(medium, small);
    // Without this, a small text that drew nothing would pass both comparisons.
    EXPECT_GT(small, 0);
}

TEST_F(ChannelCellPainterTest, RowUpdatesCopyOnlyTheirArea)
{
    for (bool condensed : {true, false}) {
        cell.m_Conventional = false;
        Prepare(52, condensed);
        // Keeps the old pixels: the copy shares its data only until painting on back detaches it.
        const QImage before = back;
        QPainter p(&back);
        const std::vector<QRect> areas = made->UpdateRow(cell, 0, Row("50"), p);
        p.end();
        // Must stop the test on failure, because the next check indexes the vector.
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0], QRect(10 + 4, 10 + 33, 44, 14));
        const QRect changed = Changed(before, back);
        EXPECT_TRUE(areas[0].contains(changed)) << condensed;
        EXPECT_FALSE(changed.isEmpty());
        // Unchanged rows draw nothing.
        QPainter again(&back);
        EXPECT_TRUE(made->UpdateRow(cell, 0, Row("50"), again).empty());
        // Row 4 was cleared by Prepare, so this text is new to it, yet it has no area to report.
        EXPECT_TRUE(made->UpdateRow(cell, 4, Row("50"), again).empty());
        // A focus row updates its marker and, in tall cells, its level line.
        EXPECT_EQ(made->UpdateRow(cell, 1, Row("Sb 2"), again).size(), condensed ? 1u : 2u);
    }
}

TEST_F(ChannelCellPainterTest, DoubleScaleDrawsTheDesignTwiceAsLarge)
{
    Prepare(104, true);
    EXPECT_TRUE(made->IsDoubleScale());
    QPainter p(&back);
    const std::vector<QRect> areas = made->UpdateRow(cell, 0, Row("FL"), p);
    ASSERT_EQ(areas.size(), 1u);
    // The single-scale box of 44 by 14 at (4, 33) with every number doubled; the margin of 10
    // belongs to the image and is not scaled.
    EXPECT_EQ(areas[0], QRect(10 + 8, 10 + 66, 88, 28));
}

} // namespace
