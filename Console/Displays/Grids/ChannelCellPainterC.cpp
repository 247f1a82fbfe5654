/*
 * Paints channel cells in two stages: the face picture, number, rows and marks go into a scratch
 * image in design units, and the result is then scaled into the back buffer at the cell's place.
 * Setup has to run before the first drawing and again when size, layout or contrast changes,
 * because it makes the faces and fonts the drawing takes. DrawCell builds a whole cell, while
 * UpdateRow and UpdateTimeMarker restore the face under a small area, redraw it and copy just that
 * area. Cells share the scratch images, so what a call leaves in them can't be relied on by the
 * next.
 */
#include "Console/Displays/Grids/ChannelCellPainterC.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Displays/Grids/ChannelCellC.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kPainterTexts = 9;
constexpr int kTextTimeMark = 78;
constexpr int kTextColourMark = 79;
constexpr int kTextBeamMark = 80;
constexpr int kTextFocusMark = 81;
// Row bases of the markers: short cells, tall conventional, tall moving.
constexpr int kShortBase = 61;
// Rows are 13 units apart. The colour row of a tall conventional cell ends at unit 13 * 2 + 52 =
// 78, so its marker starts at 79; a moving light also has a beam row that ends at 91 and needs the
// lower base.
constexpr int kTallConventionalBase = 79;
constexpr int kTallMovingBase = 101;
// Left edge of the marker box, indexed by row. Entry 0 only keeps the index straight: row 0 has no
// such box, and the timing mark is placed at a fixed x of 40.
constexpr int kMarkerX[] = {0, 11, 21, 31};
constexpr int kLargeTextLength = 4;
constexpr int kSmallTextLength = 8;
constexpr int kFamilyArial = 0;
constexpr int kStretch100 = 1;
constexpr int kWeightNormal = 1;
constexpr int kWeightBold = 3;

const QColor kRowPanel(15, 25, 35);
const QColor kBrushA(100, 60, 75);
const QColor kBrushB(70, 60, 105);
const QColor kUnderlineGrey(165, 155, 170);

// The order is part of the index sum in Setup: three states, tall before short, normal before
// contrast, conventional before moving. A name out of place shows a wrong face without any error.
const char* const kFaceNames[ChannelCellPainterC::FACE_COUNT] = {
    "convlightactive",           "convlightspecified",           "convlightselected",
    "condconvlightactive",       "condconvlightspecified",       "condconvlightselected",
    "hcconvlightactive",         "hcconvlightspecified",         "hcconvlightselected",
    "hccondconvlightactive",     "hccondconvlightspecified",     "hccondconvlightselected",
    "movinglightactive",         "movinglightspecified",         "movinglightselected",
    "condmovinglightactive",     "condmovinglightspecified",     "condmovinglightselected",
    "hcmovinglightactive",       "hcmovinglightspecified",       "hcmovinglightselected",
    "hccondmovinglightactive",   "hccondmovinglightspecified",   "hccondmovinglightselected",
};

// Only two backgrounds are let through. Any other colour the row carries gives way to the default
// ground, black for intensity and the panel colour for rows 1 to 3.
QColor RowBrush(const CellRowC& row, int k)
{
    if (row.background == kBrushA)
        return kBrushA;
    if (row.background == kBrushB)
        return kBrushB;
    return k == 0 ? QColor(Qt::black) : kRowPanel;
}

QColor RowPen(const CellRowC& row, int k)
{
    if (k != 0 && row.textColour == QColor(Qt::black))
        return kRowPanel;
    return row.textColour;
}

} // namespace

ChannelCellPainterC::ChannelCellPainterC()
{
    // The pictures are kept at their loaded size, so that Setup scales from them each time and
    // never from an already reduced copy.
    for (int i = 0; i < FACE_COUNT; ++i)
        m_Sources[std::size_t(i)].load(QStringLiteral(":/images/channelarray/%1.png").arg(kFaceNames[i]));
    // The order has to match the index in Scratch(): 1 more for short cells, 2 more for double
    // scale.
    const QSize sizes[] = {{DESIGN_WIDTH, TALL_HEIGHT},
                           {DESIGN_WIDTH, SHORT_HEIGHT},
                           {2 * DESIGN_WIDTH, 2 * TALL_HEIGHT},
                           {2 * DESIGN_WIDTH, 2 * SHORT_HEIGHT}};
    for (std::size_t i = 0; i < m_Scratch.size(); ++i) {
        m_Scratch[i] = QImage(sizes[i], QImage::Format_ARGB32_Premultiplied);
        m_Scratch[i].fill(Qt::transparent);
    }
}

void ChannelCellPainterC::Setup(int cellWidth, int cellHeight, bool condensed, bool highContrast)
{
    // Taken over before the early return: a new size or layout needs no new faces, since m_Faces
    // holds tall and short ones together and the zoom within a scale is left to the final copy.
    m_CellWidth = cellWidth;
    m_CellHeight = cellHeight;
    m_Condensed = condensed;
    const bool doubleScale = cellWidth >= DOUBLE_SCALE_WIDTH;
    // m_FacesMade forces the first pass; the initial scale and contrast may already match the
    // request while m_Faces is still empty.
    if (m_FacesMade && doubleScale == m_DoubleScale && highContrast == m_FaceContrast)
        return;
    // Sources: conventional normal tall, short, contrast tall, short; then
    // the same for moving lights; three states each.
    const int contrast = highContrast ? 2 : 0;
    for (int kind = 0; kind < 2; ++kind) {
        for (int tall = 0; tall < 2; ++tall) {
            // Here tall is 0 for the tall picture and 1 for the short one. A short moving light in
            // high contrast gives (1 * 4 + 2 + 1) * 3 = 21, so pictures 21 to 23 go to faces 9 to
            // 11.
            const int source = (kind * 4 + contrast + tall) * 3;
            const QSize size(DESIGN_WIDTH, tall == 0 ? TALL_HEIGHT : SHORT_HEIGHT);
            for (int state = 0; state < 3; ++state) {
                const QPixmap& loaded = m_Sources[std::size_t(source) + std::size_t(state)];
                // RestoreFace uses the same pixel rectangle for face and scratch image. Pictures
                // taken as loaded therefore have to be twice the design size, 104 by 234 pixels
                // for a tall cell.
                m_Faces[std::size_t(kind) * 6 + std::size_t(tall) * 3 + std::size_t(state)] =
                    doubleScale ? loaded
                                : loaded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
        }
    }
    const int unit = doubleScale ? 2 : 1;
    m_Fonts = FontSizesC{12 * unit, 9 * unit, 7 * unit, 7 * unit, 6 * unit};
    m_DoubleScale = doubleScale;
    m_FaceContrast = highContrast;
    m_FacesMade = true;
    ++m_FaceSetups;
}

int ChannelCellPainterC::MarkerBase(const ChannelCellC& cell) const
{
    if (m_Condensed)
        return kShortBase;
    return cell.m_Conventional ? kTallConventionalBase : kTallMovingBase;
}

// Both corners belong to the box, so the far one is extended to the last pixel of its unit. At
// double scale x from 4 to 47 becomes pixels 8 to 95, which is 88 pixels for 44 units.
QRect ChannelCellPainterC::Box(int x1, int y1, int x2, int y2) const
{
    const int u = Unit();
    return {QPoint(u * x1, u * y1), QPoint(u * x2 + u - 1, u * y2 + u - 1)};
}

QRect ChannelCellPainterC::Area(int x, int y, int w, int h) const
{
    const int u = Unit();
    return {u * x, u * y, u * w, u * h};
}

QImage& ChannelCellPainterC::Scratch()
{
    return m_Scratch[(m_DoubleScale ? 2u : 0u) + (m_Condensed ? 1u : 0u)];
}

// Selected wins when a channel is both selected and specified.
const QPixmap& ChannelCellPainterC::Face(const ChannelCellC& cell) const
{
    const int state = cell.m_Selected ? 2 : cell.m_Specified ? 1 : 0;
    const int kind = cell.m_Conventional ? 0 : 1;
    return m_Faces[std::size_t(kind) * 6 + (m_Condensed ? 3u : 0u) + std::size_t(state)];
}

QFont ChannelCellPainterC::Font(FontC font) const
{
    int size = m_Fonts.medium;
    int weight = kWeightNormal;
    switch (font) {
    case FontC::Number:
    case FontC::Large: size = m_Fonts.number; weight = kWeightBold; break;
    case FontC::Medium: size = m_Fonts.medium; break;
    case FontC::Small: size = m_Fonts.small; break;
    case FontC::Marker: size = m_Fonts.marker; break;
    case FontC::State: size = m_Fonts.state; break;
    }
    const QFont* cached = GetAppFont(size, weight, kFamilyArial, kStretch100);
    return cached != nullptr ? *cached : QFont();
}

void ChannelCellPainterC::DrawRow(const ChannelCellC& cell, int k, QPainter& p)
{
    const CellRowC& row = cell.m_Rows[std::size_t(k)];
    const bool narrow = m_CellWidth < MARKER_TEXT_WIDTH;
    const int lineWidth = Unit();
    if (k == 0) {
        const int length = int(row.text.size());
        // Up to three characters are drawn large, four to seven medium, eight or more small.
        p.setFont(Font(length < kLargeTextLength ? FontC::Large
                       : length < kSmallTextLength ? FontC::Medium
                                                   : FontC::Small));
        p.fillRect(Box(4, 33, 47, 45), RowBrush(row, 0));
        p.setPen(RowPen(row, 0));
        p.drawText(Box(0, 32, 51, 46), Qt::AlignCenter, row.text);
        if (!narrow) {
            // Painted in black when there is no underline. The line is at unit 46, just below the
            // box that ends at 45, which is why UpdateRow takes 14 units for this row.
            p.fillRect(QRect(Unit() * 22, Unit() * 46, Unit() * 7, lineWidth),
                       row.underline != 0 ? kUnderlineGrey : QColor(Qt::black));
            if (row.state != 0) {
                p.setFont(Font(FontC::State));
                p.setPen(row.stateColour);
                p.drawText(Box(40, 34, 47, 41), Qt::AlignCenter, GetStateLetter(row.state));
            }
        }
        return;
    }
    // Focus and beam of a conventional light stay in the cell's rows but are not drawn.
    if (cell.m_Conventional && k != 2)
        return;
    const int base = MarkerBase(cell);
    const int x1 = kMarkerX[k];
    p.fillRect(Box(x1, base, x1 + 9, base + 10), RowBrush(row, k));
    if (!row.text.isEmpty()) {
        p.setFont(Font(FontC::Marker));
        p.setPen(RowPen(row, k));
        const QString marker = MarkerText(k);
        const QRect box = k == 2 ? Box(x1, base, x1 + 9, base + 12) : Box(x1, base - 1, x1 + 9, base + 11);
        p.drawText(box, Qt::AlignCenter, marker);
    }
    // In a short cell the marker is all that shows of rows 1 to 3; their text has no place there.
    if (m_Condensed)
        return;
    const int top = 13 * k;
    p.setFont(Font(row.text.size() < kSmallTextLength ? FontC::Medium : FontC::Small));
    p.fillRect(Box(4, top + 41, 47, top + 52), RowBrush(row, k));
    p.setPen(RowPen(row, k));
    p.drawText(Box(0, top + 40, 51, top + 52), Qt::AlignCenter, row.text);
    if (m_CellWidth > MARKER_TEXT_WIDTH - 1) {
        p.fillRect(QRect(Unit() * 22, Unit() * (top + 52), Unit() * 8, lineWidth),
                   row.underline != 0 ? kUnderlineGrey : kRowPanel);
        if (row.state != 0) {
            p.setFont(Font(FontC::State));
            p.setPen(row.stateColour);
            p.drawText(Box(40, top + 41, 47, top + 48), Qt::AlignCenter, GetStateLetter(row.state));
        }
    }
}

void ChannelCellPainterC::RestoreFace(const ChannelCellC& cell, QPainter& p, const QRect& designArea)
{
    // The scratch image holds the cell drawn last, which may be another
    // one: the area gets this cell's face back before a row is drawn.
    const QRect pixels = Area(designArea.x(), designArea.y(), designArea.width(), designArea.height());
    // Source mode replaces the old pixels together with their alpha. Blending would let the
    // earlier drawing show through where the face is transparent.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawPixmap(pixels, Face(cell), pixels);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QString ChannelCellPainterC::MarkerText(int k) const
{
    // Indexed by row, which is not the order of the text numbers: row 1 takes 81, row 2 takes 79.
    static const int kMarkerTexts[] = {kTextTimeMark, kTextFocusMark, kTextColourMark, kTextBeamMark};
    if (k < 0 || k >= ChannelCellC::ROW_COUNT)
        return {};
    return m_CellWidth < MARKER_TEXT_WIDTH ? QStringLiteral("#") : GetText(kPainterTexts, kMarkerTexts[k]);
}

void ChannelCellPainterC::DrawTimeMark(const ChannelCellC& cell, QPainter& p)
{
    if (!cell.m_TimeMarker)
        return;
    const int base = MarkerBase(cell);
    p.setFont(Font(FontC::Marker));
    p.setPen(cell.m_TimeMarkerColour);
    p.drawText(Box(40, base - 2, 49, base + 9), Qt::AlignCenter, MarkerText(0));
}

QRect ChannelCellPainterC::CopyArea(const ChannelCellC& cell, QPainter& back, const QRect& designArea)
{
    const double sx = double(m_CellWidth) / DESIGN_WIDTH;
    const double sy = double(m_CellHeight) / DesignHeight();
    const int u = Unit();
    // The origin is cut off and the size rounded. With a short cell of 39 by 58 pixels, the
    // intensity area (4, 33, 44, 14) lands 3 right and 24 down of the cell's corner and is 33 by
    // 11 pixels.
    const QRect target(cell.m_X + int(designArea.x() * sx), cell.m_Y + int(designArea.y() * sy),
                       int(std::lround(designArea.width() * sx)), int(std::lround(designArea.height() * sy)));
    const QRect source(designArea.x() * u, designArea.y() * u, designArea.width() * u, designArea.height() * u);
    back.drawImage(target, Scratch(), source);
    return target;
}

QRect ChannelCellPainterC::DrawCell(int channel, const ChannelCellC& cell, QPainter& back)
{
    QImage& scratch = Scratch();
    QPainter p(&scratch);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawPixmap(scratch.rect(), Face(cell));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The number with its shadow two units right and down.
    const QString number = QString::number(channel);
    p.setFont(Font(FontC::Number));
    p.setPen(Qt::black);
    p.drawText(Box(2, 9, 53, 22), Qt::AlignCenter, number);
    p.setPen(cell.m_NumberColour);
    p.drawText(Box(0, 7, 51, 20), Qt::AlignCenter, number);
    for (int k = 0; k < ChannelCellC::ROW_COUNT; ++k)
        DrawRow(cell, k, p);
    // Comes after the rows, because the fill of the beam marker reaches x 40, where the box of the
    // timing mark begins.
    DrawTimeMark(cell, p);
    p.end();
    const QRect target(cell.m_X, cell.m_Y, m_CellWidth, m_CellHeight);
    back.drawImage(target, scratch);
    return target;
}

std::vector<QRect> ChannelCellPainterC::UpdateRow(ChannelCellC& cell, int k, const CellRowC& row, QPainter& back)
{
    if (k < 0 || k >= ChannelCellC::ROW_COUNT || cell.m_Rows[std::size_t(k)] == row)
        return {};
    // Stored first, since DrawRow reads the row from the cell. Focus or beam of a conventional
    // light is stored too, but leaves no area and so returns an empty list.
    cell.m_Rows[std::size_t(k)] = row;
    std::vector<QRect> areas;
    if (k == 0) {
        areas.emplace_back(4, 33, 44, 14);
    } else if (!cell.m_Conventional || k == 2) {
        areas.emplace_back(kMarkerX[k], MarkerBase(cell) - 1, 10, 13);
        if (!m_Condensed)
            areas.emplace_back(4, 13 * k + 40, 44, 13);
    }
    {
        // The block ends this painter before CopyArea reads the scratch image.
        QPainter p(&Scratch());
        for (const QRect& area : areas)
            RestoreFace(cell, p, area);
        DrawRow(cell, k, p);
    }
    std::vector<QRect> changed;
    changed.reserve(areas.size());
    for (const QRect& area : areas)
        changed.push_back(CopyArea(cell, back, area));
    return changed;
}

QRect ChannelCellPainterC::UpdateTimeMarker(const ChannelCellC& cell, QPainter& back)
{
    const int base = MarkerBase(cell);
    const QRect area(40, base - 2, 10, 12);
    {
        // The face is restored and the area copied even when the mark is off, as that is how a
        // mark just switched off disappears.
        QPainter p(&Scratch());
        RestoreFace(cell, p, area);
        p.fillRect(Box(42, base, 47, base + 7), kRowPanel);
        DrawTimeMark(cell, p);
    }
    return CopyArea(cell, back, area);
}
