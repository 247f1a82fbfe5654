#pragma once
// Draws the channel grid's cells. Each cell is drawn at its design size
// (52 units wide, 117 tall or 77 short; every unit two pixels at double
// scale, from a cell width of 53) into a scratch image and scaled into the
// grid's back buffer at the cell's place, so that everything in a cell
// scales with the zoom; a row or timing-mark update copies only its design
// area. The painter keeps the 24 face images (":/images/channelarray/"),
// the 12 of the current contrast scaled to single scale, the scratch images
// and the font sizes of the scale. GUI thread only.

#include "Console/Displays/Base/CellRowC.h"

#include <QImage>
#include <QPixmap>
#include <QRect>

#include <array>
#include <vector>

class ChannelCellC;
class QFont;
class QPainter;

class ChannelCellPainterC {
public:
    static constexpr int DESIGN_WIDTH = 52;
    static constexpr int TALL_HEIGHT = 117;
    static constexpr int SHORT_HEIGHT = 77;
    // From this cell width on a unit is two pixels.
    static constexpr int DOUBLE_SCALE_WIDTH = 53;
    // Below this width markers show "#" and no underline is drawn.
    static constexpr int MARKER_TEXT_WIDTH = 25;
    static constexpr int FACE_COUNT = 24;

    // Font sizes (single scale; doubled at double scale).
    struct FontSizesC {
        int number = 12;
        int medium = 9;
        int small = 7;
        int marker = 7;
        int state = 6;
    };

    ChannelCellPainterC();

    // Brings the faces and fonts to the cell width and contrast: at a width
    // below 53 the faces of the contrast are made at single scale when the
    // painter was at double scale or at the other contrast; from 53 on they
    // are taken as loaded. Remakes nothing otherwise.
    void Setup(int cellWidth, int cellHeight, bool condensed, bool highContrast);
    bool IsDoubleScale() const { return m_DoubleScale; }
    const FontSizesC& GetFontSizes() const { return m_Fonts; }
    // How many times the faces were made (single or double scale).
    int FaceSetups() const { return m_FaceSetups; }

    // The whole cell of the channel into the back buffer; the cell's
    // rectangle.
    QRect DrawCell(int channel, const ChannelCellC& cell, QPainter& back);
    // Stores the row when it differs and copies its areas into the back
    // buffer; the rectangles changed (none when equal or k outside 0..3).
    std::vector<QRect> UpdateRow(ChannelCellC& cell, int k, const CellRowC& row, QPainter& back);
    // Redraws the timing mark as the cell holds it; the rectangle changed.
    QRect UpdateTimeMarker(const ChannelCellC& cell, QPainter& back);

    // The marker letter of row k (1 "F", 2 "C", 3 "B"; 0 the timing mark
    // "t") at the present cell width: "#" below 25 pixels.
    QString MarkerText(int k) const;

private:
    enum class FontC { Number, Large, Medium, Small, Marker, State };

    int Unit() const { return m_DoubleScale ? 2 : 1; }
    int DesignHeight() const { return m_Condensed ? SHORT_HEIGHT : TALL_HEIGHT; }
    // The marker row's base for the cell.
    int MarkerBase(const ChannelCellC& cell) const;
    // Inclusive design box in scratch pixels.
    QRect Box(int x1, int y1, int x2, int y2) const;
    // Design area (origin and size) in scratch pixels.
    QRect Area(int x, int y, int w, int h) const;
    QImage& Scratch();
    const QPixmap& Face(const ChannelCellC& cell) const;
    QFont Font(FontC font) const;
    void DrawRow(const ChannelCellC& cell, int k, QPainter& p);
    void DrawTimeMark(const ChannelCellC& cell, QPainter& p);
    // The cell's face under a design area of the scratch image.
    void RestoreFace(const ChannelCellC& cell, QPainter& p, const QRect& designArea);
    // Copies a design area of the scratch image into the cell's place.
    QRect CopyArea(const ChannelCellC& cell, QPainter& back, const QRect& designArea);

    std::array<QPixmap, FACE_COUNT> m_Sources;
    // Active, specified, selected for tall cells, then for short cells;
    // conventional lights first, then moving lights.
    std::array<QPixmap, 12> m_Faces;
    // Tall and short at single scale, tall and short at double scale.
    std::array<QImage, 4> m_Scratch;
    FontSizesC m_Fonts;
    int m_CellWidth = DESIGN_WIDTH;
    int m_CellHeight = SHORT_HEIGHT;
    bool m_Condensed = true;
    bool m_DoubleScale = false;
    bool m_FaceContrast = false;
    bool m_FacesMade = false;
    int m_FaceSetups = 0;
};
