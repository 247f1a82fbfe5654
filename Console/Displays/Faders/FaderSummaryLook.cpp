/*
 * Paints the static background of two fader displays: the panel, the page frames, the header
 * marker and the labels. Both entry points work in strict back-to-front order, because the frames
 * are filled with opaque brushes and a later one covers whatever lies below it. They share one
 * painter, and the helpers leave their pen and brush set, so each step that needs a certain colour
 * sets it first. The font is set once, before the first text, and serves all labels here.
 */
#include "Console/Displays/Faders/FaderSummaryLook.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Faders/FaderPageRowsC.h"
#include "Console/Displays/Faders/FaderStripsC.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

constexpr int kLookX = 15;
constexpr int kLookY = 55;
constexpr int kLookInsetBottom = 45;
constexpr int kLookFrameInset = 7;
constexpr int kLookRowPitch = 40;
constexpr int kLookMarkOffsetX = 45;
constexpr int kLookMarkOffsetY = 5;
constexpr int kLookFontSize = 12;
constexpr int kLookBold = 3;
constexpr int kLookArial = 0;
constexpr int kLookNormalStretch = 1;
constexpr int kLookTriangleHalf = 5;
constexpr int kLookLabelFoot = 23;
const QColor kLookFrame(125, 115, 130);
const QColor kLookPanel(15, 25, 35);
const QColor kLookPageFrame(165, 155, 170);
const QColor kLookMarker(80, 74, 94);
const QColor kLookAmber(199, 139, 7);

QFont RowFont()
{
    // The font is copied out of the pointer; a null result falls back to a bold Arial of the same
    // size, so the labels keep their scale.
    const QFont* font = GetAppFont(kLookFontSize, kLookBold, kLookArial, kLookNormalStretch);
    return font != nullptr ? *font : QFont(QStringLiteral("Arial"), kLookFontSize, QFont::Bold);
}

void Prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void OuterFrame(QPainter& painter, QSize size, double xRadius, double yRadius)
{
    painter.setPen(kLookFrame);
    painter.setBrush(kLookPanel);
    // Inset by 7 at the left, top and right, while the height reaches down to the image's bottom
    // edge. The radii are absolute pixels here, unlike the percentages of PageFrame.
    painter.drawRoundedRect(QRect(kLookFrameInset, kLookFrameInset, size.width() - 2 * kLookFrameInset, size.height() - kLookFrameInset),
                            xRadius, yRadius);
}

void PageFrame(QPainter& painter, const QRect& frame, int page, const QColor& colour, double xPercent)
{
    painter.setPen(colour);
    painter.setBrush(Qt::black);
    // Relative radii are percentages of half the side, so the x value must suit the frame's width:
    // 2 percent of a 994 wide frame and 22 percent of a 100 wide one both give corners of about 10
    // pixels.
    painter.drawRoundedRect(frame, xPercent, 45.0, Qt::RelativeSize);
    // The page number is drawn in the frame's colour, since the pen is still set; pages count from
    // 0 inside and from 1 on screen.
    painter.drawText(QRect(frame.left() + 5, frame.top(), 30, frame.height()), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(page + 1));
}

// The amber now line through the middle of the marker and its triangles.
void NowMarker(QPainter& painter, int middle, int bottom)
{
    painter.setPen(kLookAmber);
    painter.drawLine(middle, 1, middle, bottom - 5);
    // Without a pen the triangles are pure fill. The painter is left with no pen and an amber
    // brush, so text drawn next needs a pen of its own.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLookAmber);
    painter.drawPolygon(QPolygon({QPoint(middle - kLookTriangleHalf, 0), QPoint(middle + kLookTriangleHalf, 0),
                                  QPoint(middle, 10)}));
    painter.drawPolygon(QPolygon({QPoint(middle - kLookTriangleHalf, bottom), QPoint(middle + kLookTriangleHalf, bottom),
                                  QPoint(middle, bottom - 9)}));
}

void MasterLabel(QPainter& painter)
{
    painter.setPen(QColor(165, 155, 170));
    painter.drawText(QRect(QPoint(kLookX + 25, 10), QPoint(kLookX + 99, 44)), Qt::AlignLeft | Qt::AlignVCenter,
                     FaderStripsC::Text(FaderStripsC::TEXT_MASTER));
}

} // namespace

namespace FaderSummaryLook {

int StripPitch(int width)
{
    // The ten strips share what the two margins leave: a width of 1024 gives 914 / 10 = 91, a
    // width of 1280 gives 117, cut to 115, and a width of 600 gives 49, raised to 60.
    const int shared = (width - STRIP_LEFT - STRIP_RIGHT_ROOM) / FaderPageRowsC::FADERS;
    return std::clamp(shared, MIN_STRIP_PITCH, FULL_STRIP_PITCH);
}

void PaintSummary(QPainter& painter, QSize size, const FaderPageRowsC& rows, int currentRow, int basePage,
                  bool singleRow, const QRect& header)
{
    Prepare(painter);
    OuterFrame(painter, size, 2.0, singleRow ? 2.0 : 5.0);
    painter.setFont(RowFont());
    const int innerWidth = size.width() - 2 * kLookX;
    if (!singleRow) {
        for (int r = 0; r < FaderPageRowsC::ROWS; ++r) {
            if (r != currentRow)
                PageFrame(painter, QRect(kLookX, kLookY + kLookRowPitch * r, innerWidth, kLookRowPitch), basePage + r, kLookPageFrame, 2.0);
        }
    }
    // Neighbouring frames share an edge, so the amber frame comes last to keep its outline whole.
    // A current row outside the range gets no frame, and in single-row mode no marks either.
    if (currentRow >= 0 && currentRow < FaderPageRowsC::ROWS) {
        const int y = singleRow ? kLookY : kLookY + kLookRowPitch * currentRow;
        PageFrame(painter, QRect(kLookX, y, innerWidth, kLookRowPitch), basePage + currentRow, kLookAmber, 2.0);
    }
    // The marker around the AB playback's timeline.
    painter.setPen(kLookMarker);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRect(header.left(), 2, header.width(), 50), 3.0, 15.0, Qt::RelativeSize);
    // The foot at 54 lies just below the 50 high marker, so both triangles straddle its edges.
    NowMarker(painter, header.center().x(), 54);
    for (int r = 0; r < FaderPageRowsC::ROWS; ++r) {
        if (singleRow && r != currentRow)
            continue;
        // A single row takes the first place whatever its index: row 4 has its marks at 55 + 160 +
        // 5 = 220 in the full view and at 60 alone.
        const int y = kLookY + kLookRowPitch * (singleRow ? 0 : r) + kLookMarkOffsetY;
        rows.PaintRowMarks(painter, r, kLookX + kLookMarkOffsetX, y);
    }
    MasterLabel(painter);
    painter.setPen(QColor(165, 155, 170));
    // A low single row lifts its labels to stay above the frame's foot.
    const int labelsTop = singleRow ? std::min(kLookY + 42, size.height() - kLookLabelFoot)
                                    : kLookY + 42 + kLookRowPitch * 9;
    const int pitch = StripPitch(size.width());
    // Each label is a strip wide, a little left of its strip.
    for (int i = 0; i < FaderPageRowsC::FADERS; ++i) {
        // At a pitch of 115 the third label starts at 85 + 230 = 315, while its strip starts at
        // 320.
        const int left = kLookX + 70 + pitch * i;
        painter.drawText(QRect(left, labelsTop, pitch, 25), Qt::AlignCenter,
                         FaderStripsC::Text(FaderStripsC::TEXT_FOLLOW).arg(i + 1));
    }
}

void PaintTimelineFrame(QPainter& painter, QSize size, const FaderPageRowsC& rows, int currentRow, int basePage,
                        const QRect& header)
{
    Prepare(painter);
    OuterFrame(painter, size, 5.0, 5.0);
    painter.setFont(RowFont());
    for (int r = 0; r < FaderPageRowsC::ROWS; ++r) {
        if (r != currentRow)
            PageFrame(painter, QRect(kLookX, kLookY + kLookRowPitch * r, 100, kLookRowPitch), basePage + r, kLookPageFrame, 22.0);
    }
    if (currentRow >= 0 && currentRow < FaderPageRowsC::ROWS)
        PageFrame(painter, QRect(kLookX, kLookY + kLookRowPitch * currentRow, 100, kLookRowPitch), basePage + currentRow, kLookAmber, 22.0);
    painter.setPen(kLookPageFrame);
    painter.setBrush(Qt::black);
    // The page frames reach from 15 to 115 and this opaque area starts at 90, so it must follow
    // them: it hides their right ends and makes them look like tabs.
    painter.drawRoundedRect(QRect(90, kLookY, size.width() - 130, kLookRowPitch * FaderPageRowsC::ROWS), 3.0, 4.0);
    painter.setPen(kLookMarker);
    // The marker now spans the fader rows as well; a filled brush would wipe out the area just
    // painted.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRect(header.left() + 1, 2, header.width() - 2, size.height() - 20), 3.0, 2.0);
    // One line more than there are rows, so that the last row is closed at its foot.
    for (int line = 0; line <= FaderPageRowsC::ROWS; ++line)
        painter.drawLine(header.left() + 1, kLookY + kLookRowPitch * line, header.right() - 1, kLookY + kLookRowPitch * line);
    NowMarker(painter, header.center().x(), size.height() - kLookInsetBottom + 20);
    for (int r = 0; r < FaderPageRowsC::ROWS; ++r)
        rows.PaintRowMarks(painter, r, kLookX + kLookMarkOffsetX, kLookY + kLookRowPitch * r + kLookMarkOffsetY);
    MasterLabel(painter);
    painter.setPen(QColor(165, 155, 170));
    for (int r = 0; r < FaderPageRowsC::ROWS; ++r) {
        // These labels number the rows, one fader each. They overlap the left part of the fader
        // area and so have to be painted after it.
        painter.drawText(QRect(QPoint(kLookX + 60, kLookY + kLookRowPitch * r + 2), QPoint(kLookX + 109, kLookY + kLookRowPitch * r + 36)),
                         Qt::AlignRight | Qt::AlignVCenter, FaderStripsC::Text(FaderStripsC::TEXT_FOLLOW).arg(r + 1));
    }
}

} // namespace FaderSummaryLook
