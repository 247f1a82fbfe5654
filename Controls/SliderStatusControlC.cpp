/*
 * Paints a small status strip as a playback, a submaster or a grandmaster, and reports presses and
 * releases on it as signals. The setters keep the state that the next paint reads. paintEvent
 * draws into a temporary pixmap through PaintStrip, which picks the frame colour and branches on
 * m_kind. The three painters share the background, tick mark, meter and bar helpers, and each has
 * a compact and a wide layout chosen by m_compact. Helpers draw with the painter's current pen, so
 * the order of setPen and helper calls matters.
 */
#include "Controls/SliderStatusControlC.h"

#include "Controls/ControlsPalette.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
const QColor kGrey(165, 155, 170);
// Text colour of a submaster whose level changes nothing, see PaintSubmaster.
const QColor kNoEffectGrey(125, 115, 130);
const QColor kRed(180, 0, 0);
const QColor kGreen(0, 128, 0);
// Fill of a framed playback strip that has neither a current nor a pending cue.
const QColor kEmptyGround(15, 25, 35);
// Top row of the cue bars. With kBarEnd as the height they cover rows 19 to 33.
constexpr int kBarRow = 19;
// Width and height of a bar's square end caps.
constexpr int kBarEnd = 15;
constexpr int kLongLabel = 7;   // characters; a longer label takes the smaller font
constexpr int kPendingStart = 14; // the wide strip's pending number, from the right edge
constexpr int kPendingEdge = 2;   // the least room a pending number leaves at the right edge
constexpr int kLongCueText = 4; // characters; a longer wide cue text takes the small font

// Texts are drawn without antialiasing, in whole pixels of their pen.
QFont Crisp(QFont font)
{
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The console's text font of the given size: Arial, normal weight and stretch.
QFont Arial(int points)
{
    return Crisp(QFont("Arial", points, QFont::Normal));
}

// Both corners are inside the rectangle, so Corners(0, 0, 0, 4) is 1 column wide and 5 rows high.
QRect Corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// How the two bars meet: the end that hangs or follows is hollowed.
BarImagesC::Shape JoinShape(int endType)
{
    // PaintPlayback uses the result for the two ends that face each other in the middle. An
    // unknown end type gives the normal shape.
    switch (endType) {
    case SliderStatusControlC::kEndHang: return BarImagesC::Shape::Hang;
    case SliderStatusControlC::kEndFollow: return BarImagesC::Shape::Follow;
    default: return BarImagesC::Shape::Normal;
    }
}
} // namespace

SliderStatusControlC::SliderStatusControlC(QWidget* parent)
    : QWidget(parent), m_images(BarImagesC::Acquire()), m_smallFont("Arial", 7, QFont::Normal)
{
    m_smallFont.setStretch(99);
    // Crisp works on a copy, so its result has to be assigned back.
    m_smallFont = Crisp(m_smallFont);
}

// Repaints only when the text or the colour differs, so owners may set the same state again and
// again at little cost.
void SliderStatusControlC::Store(TextC& member, const QString& text, const QColor& color)
{
    if (member.text != text || member.color != color) {
        member.text = text;
        member.color = color;
        update();
    }
}

// The numbers in these names do not tell the position: the plain setter fills the current cue, 4
// the pending cue and 2 the text at the top left.
void SliderStatusControlC::SetTextAndColor4(const QString& text, const QColor& color) { Store(m_pending, text, color); }
void SliderStatusControlC::SetTextAndColor(const QString& text, const QColor& color) { Store(m_current, text, color); }
void SliderStatusControlC::SetTitleAndColor(const QString& text, const QColor& color) { Store(m_title, text, color); }
void SliderStatusControlC::SetTextAndColor5(const QString& text, const QColor& color) { Store(m_further1, text, color); }
void SliderStatusControlC::SetTextAndColor2(const QString& text, const QColor& color) { Store(m_topLeft, text, color); }
void SliderStatusControlC::SetTextAndColor3(const QString& text, const QColor& color) { Store(m_further2, text, color); }
// A selected strip gets the amber frame colour chosen in PaintStrip.
void SliderStatusControlC::SetFlag2(bool selected) { Store(m_selected, selected); }
void SliderStatusControlC::SetComplete(bool complete) { Store(m_complete, complete); }
void SliderStatusControlC::SetEndType(int endType) { Store(m_endType, endType); }
void SliderStatusControlC::SetKind(int kind) { Store(m_kind, kind); }
void SliderStatusControlC::SetInhibitive(bool inhibitive) { Store(m_inhibitive, inhibitive); }
void SliderStatusControlC::SetSubmasterLabel(const QString& label) { Store(m_submasterLabel, label); }
void SliderStatusControlC::SetTopText(const QString& text) { Store(m_topText, text); }
void SliderStatusControlC::SetFaderLevel(int level) { Store(m_level, level); }
void SliderStatusControlC::SetAssigned(bool assigned) { Store(m_assigned, assigned); }
void SliderStatusControlC::SetFlag3(bool flag) { Store(m_furtherFlag, flag); }

// Only the playback layout draws this label. The submaster has its own text, set by
// SetSubmasterLabel.
void SliderStatusControlC::SetLabelAndColor(const QString& label, const QColor& color)
{
    if (m_label != label || m_labelColor != color) {
        m_label = label;
        m_labelColor = color;
        update();
    }
}

// The press stays here (the base handler, which would pass it on to the
// parent, is not called); a double click reaches this handler through the
// base double-click handler and so reports a second press.
void SliderStatusControlC::mousePressEvent(QMouseEvent*)
{
    Q_EMIT pressed();
}

void SliderStatusControlC::mouseReleaseEvent(QMouseEvent*)
{
    Q_EMIT released();
}

// Returns the label as it fits the strip and, when font is not null, the font it was measured
// with. The caller must draw with that font, or the fit no longer holds.
QString SliderStatusControlC::ShownSubmasterLabel(QFont* font) const
{
    const QString& label = m_submasterLabel;
    // A first choice by length alone: 7 characters still get 9 points, 8 get 7 points.
    QFont chosen = label.size() > kLongLabel ? Arial(7) : Arial(9);
    QString shown = label;
    if (m_compact) {
        // PaintSubmaster draws the compact label from column 26 to W - 5, which is exactly W - 30
        // columns. A label that is too wide is cut to 6 characters without being measured again.
        if (QFontMetrics(chosen).horizontalAdvance(label) > width() - 30) {
            shown = label.left(6) + "...";
        }
    } else {
        // The wide layout tries the smaller font before it cuts anything.
        if (QFontMetrics(chosen).horizontalAdvance(label) > kWideLabelWidth) {
            chosen = Arial(7);
        }
        // Created after the font is settled, so the cutting below measures the font that will be
        // drawn.
        const QFontMetrics metrics(chosen);
        if (metrics.horizontalAdvance(label) > kWideLabelWidth) {
            shown = label;
            do {
                // Drops one character at a time until the rest fits together with the dots. If
                // nothing fits, only the dots remain.
                shown.chop(1);
            } while (!shown.isEmpty() && metrics.horizontalAdvance(shown + "...") > kWideLabelWidth);
            shown += "...";
        }
    }
    if (font != nullptr) {
        *font = chosen;
    }
    return shown;
}

void SliderStatusControlC::PaintRoundedBackground(QPainter& p, const QColor& fill) const
{
    // The frame takes the pen the caller has set. The brush is reset afterwards so that later
    // shapes are not filled.
    p.setBrush(fill);
    // Through pixel centres, so that the frame is one whole pixel wide.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 15, 25, Qt::RelativeSize);
    p.setBrush(Qt::NoBrush);
}

void SliderStatusControlC::PaintTickMarks(QPainter& p, const QColor& color) const
{
    // Two marks of 5 rows in the leftmost column stand in for the frame: rows 0 to 4 and, at
    // height 36, rows 31 to 35.
    p.fillRect(Corners(0, 0, 0, 4), color);
    p.fillRect(Corners(0, height() - 5, 0, height() - 1), color);
}

void SliderStatusControlC::PaintBackground(QPainter& p, const QColor& frame) const
{
    // A frameless strip needs no fill, since paintEvent has already blackened the area. Its marks
    // keep the plain frame colour here even when selected, while PaintPlayback colours them when
    // it shows a cue.
    if (m_frameless) {
        PaintTickMarks(p, ControlsPalette::kFrame);
    } else {
        p.setPen(frame);
        PaintRoundedBackground(p, Qt::black);
    }
}

// The outline in the pen in force, the bar (24 rows at level 100) in grey.
void SliderStatusControlC::PaintMeter(QPainter& p, const QRect& outline, int firstColumn, int lastColumn) const
{
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(outline).adjusted(0.5, 0.5, -0.5, -0.5), 25, 25, Qt::RelativeSize);
    // Integer division: level 50 gives 12 rows, 18 to 29, and level 100 gives 24, rows 6 to 29.
    // Levels 1 to 4 round down to 0 and draw no bar. The level is not clamped here, so it should
    // stay within 0 to 100.
    const int rows = m_level * 24 / 100;
    if (rows > 0) {
        p.fillRect(Corners(firstColumn, 30 - rows, lastColumn, 29), kGrey);
    }
}

void SliderStatusControlC::PaintBar(QPainter& p, BarImagesC::Color color, BarImagesC::Shape leftShape,
                                    BarImagesC::Shape rightShape, int leftX, const QRect& middle, int rightX) const
{
    // Only the caps have a fixed size. The caller must choose the middle so that it fills the gap
    // between them.
    m_images->PaintBlock(p, color, leftShape, rightShape, QRect(leftX, kBarRow, kBarEnd, kBarEnd), middle,
                         QRect(rightX, kBarRow, kBarEnd, kBarEnd));
}

void SliderStatusControlC::PaintPlayback(QPainter& p, const QColor& frame) const
{
    const int W = width();
    const int half = W / 2;
    // A current cue of "0" counts as none only while nothing is pending. With a pending cue the
    // strip is drawn in full, including the bar and text for "0".
    const bool noCurrent = m_current.text.isEmpty() || m_current.text == "0";
    if (noCurrent && m_pending.text.isEmpty()) {
        if (m_frameless) {
            PaintTickMarks(p, ControlsPalette::kFrame);
        } else {
            p.setPen(frame);
            PaintRoundedBackground(p, kEmptyGround);
        }
        return;
    }
    if (m_frameless) {
        PaintTickMarks(p, frame);
    } else {
        p.setPen(frame);
        PaintRoundedBackground(p, Qt::black);
    }
    using Shape = BarImagesC::Shape;
    const Shape join = JoinShape(m_endType);
    const BarImagesC::Color currentColor = m_complete ? BarImagesC::Color::Complete : BarImagesC::Color::Current;
    // Black text on the bar in its complete colour, grey otherwise.
    const QColor currentPen = m_complete ? QColor(Qt::black) : kGrey;
    // The inset is the outer margin plus two caps: 4 + 30 or 3 + 30. At W = 140 the wide current
    // bar has caps at 3 and 55 and a middle of 37 columns from 18, so it ends at column 69, right
    // beside the pending bar.
    const int inset = m_compact ? 34 : 33;
    const int first = m_compact ? 4 : 3;

    p.setFont(Arial(9));
    p.setPen(m_topLeft.color);
    p.drawText(m_compact ? QRect(8, 0, 32, 13) : QRect(7, 0, 32, 13), Qt::AlignLeft | Qt::AlignVCenter,
               m_topLeft.text);
    p.setPen(kGrey);
    // The title appears in the compact layout only.
    if (m_compact) {
        p.drawText(QRect(8, 0, W - 14, 13), Qt::AlignHCenter | Qt::AlignVCenter, m_title.text);
    }
    p.drawText(m_compact ? QRect(W - 40, 0, 33, 13) : QRect(W - 39, 0, 33, 13), Qt::AlignRight | Qt::AlignVCenter,
               m_topText);

    // Compact strips keep 9 points for any cue text. Wide ones change to the small font from 5
    // characters on.
    auto cueFont = [&](const QString& text) {
        return m_compact || text.size() <= kLongCueText ? Arial(9) : m_smallFont;
    };
    if (!m_current.text.isEmpty()) {
        PaintBar(p, currentColor, Shape::Normal, join, first,
                 QRect(first + kBarEnd, kBarRow, half - inset, kBarEnd), half - kBarEnd);
        p.setFont(cueFont(m_current.text));
        p.setPen(currentPen);
        p.drawText(m_compact ? QRect(8, 19, half - 10, 15) : QRect(7, 19, 30, 15), Qt::AlignLeft | Qt::AlignVCenter,
                   m_current.text);
    }
    if (!m_pending.text.isEmpty()) {
        // The right cap is placed from 2 * half, not W. At W = 141 the middle ends at column 121
        // and the cap starts at 140 - 18 = 122, whereas counting from W would leave a gap of one
        // column.
        PaintBar(p, BarImagesC::Color::Inactive, join, Shape::Normal, half,
                 QRect(half + kBarEnd, kBarRow, half - inset, kBarEnd), 2 * half - (m_compact ? 19 : 18));
        // Must be set before wideLeft is worked out, because p.fontMetrics() measures the font in
        // force. At W = 140 a number 10 pixels wide starts at min(126, 128) = 126, and one 20
        // pixels wide at min(126, 118) = 118.
        p.setFont(cueFont(m_pending.text));
        p.setPen(kGrey);
        // On the wide strip the number starts at the bar's end cap; one too
        // long for the room left ends at the strip's edge instead (cut, "102"
        // would read as cue "10").
        const int wideLeft =
            std::min(W - kPendingStart, W - kPendingEdge - p.fontMetrics().horizontalAdvance(m_pending.text));
        p.drawText(m_compact ? QRect(half + 4, 19, half - 10, 15) : QRect(wideLeft, 19, 30, 15),
                   Qt::AlignLeft | Qt::AlignVCenter, m_pending.text);
    }
    p.setFont(m_smallFont);
    p.setPen(m_labelColor);
    // Drawn last because its rows 12 to 19 reach into the first row of the bars.
    p.drawText(QRect(0, 12, W, 8), Qt::AlignCenter, m_label);
}

void SliderStatusControlC::PaintSubmaster(QPainter& p, const QColor& frame) const
{
    const int W = width();
    // An inhibitive submaster has no effect at 100, any other has none at 0. The text is then
    // dimmed, while the meter keeps its colours.
    const bool noEffect = m_inhibitive ? m_level == 100 : m_level == 0;
    const QColor textPen = noEffect ? kNoEffectGrey : kGrey;
    const QColor outlinePen = m_inhibitive ? kRed : kGreen;
    QFont labelFont;
    const QString label = ShownSubmasterLabel(&labelFont);
    if (m_compact) {
        // An unassigned compact strip shows just the tick marks, with no meter or texts.
        if (!m_assigned) {
            PaintTickMarks(p, ControlsPalette::kFrame);
            return;
        }
        PaintBackground(p, frame);
        // Set after PaintBackground, which may leave the frame colour in the pen. PaintMeter draws
        // its outline with whatever pen it finds.
        p.setPen(outlinePen);
        PaintMeter(p, QRect(8, 4, 14, 28), 10, 19);
        p.setPen(textPen);
        p.setFont(Arial(8));
        p.drawText(Corners(0, 2, W - 1, 14), Qt::AlignHCenter | Qt::AlignVCenter, m_topText);
        // The font that ShownSubmasterLabel measured with, so the text fits the box on the next
        // line.
        p.setFont(labelFont);
        p.drawText(Corners(26, 20, W - 5, 32), Qt::AlignLeft | Qt::AlignVCenter, label);
        return;
    }
    PaintBackground(p, frame);
    p.setPen(outlinePen);
    PaintMeter(p, QRect(16, 4, 9, 28), 18, 22);
    p.setPen(textPen);
    p.setFont(m_smallFont);
    // The level stands left of the meter, whose outline begins at column 16, with the percent sign
    // below it.
    p.drawText(Corners(1, 5, 13, 16), Qt::AlignCenter, QString::number(m_level));
    p.drawText(Corners(1, 18, 13, 29), Qt::AlignCenter, "%");
    p.setFont(Arial(9));
    p.drawText(Corners(W - 38, 2, W - 6, 14), Qt::AlignRight | Qt::AlignVCenter, m_topText);
    p.setFont(labelFont);
    // The box is exactly kWideLabelWidth columns wide, the limit to which ShownSubmasterLabel cuts
    // the label.
    p.drawText(Corners(26, 20, 26 + kWideLabelWidth - 1, 32), Qt::AlignCenter, label);
}

void SliderStatusControlC::PaintGrandmaster(QPainter& p, const QColor& frame) const
{
    const int W = width();
    PaintBackground(p, frame);
    // Red for the meter outline and, in the compact layout, for the texts at every level.
    p.setPen(kRed);
    if (m_compact) {
        PaintMeter(p, QRect(8, 4, 14, 28), 10, 19);
        p.setFont(Arial(8));
        p.drawText(Corners(0, 2, W - 1, 14), Qt::AlignHCenter | Qt::AlignVCenter, m_topText);
        if (m_level == 0) {
            p.setFont(Arial(9));
            p.drawText(Corners(26, 20, W - 5, 32), Qt::AlignLeft | Qt::AlignVCenter, "BLACKOUT");
        }
        return;
    }
    PaintMeter(p, QRect(16, 4, 9, 28), 18, 22);
    // On the wide strip the texts are grey at full level and red at any level below it.
    p.setPen(m_level == 100 ? kGrey : kRed);
    p.setFont(m_smallFont);
    p.drawText(Corners(1, 5, 13, 16), Qt::AlignCenter, QString::number(m_level));
    p.drawText(Corners(1, 18, 13, 29), Qt::AlignCenter, "%");
    if (m_level == 0) {
        // Still in the small font and the red pen set above, since level 0 is not 100.
        p.drawText(Corners(26, 20, 71, 32), Qt::AlignCenter, "BLACKOUT");
    }
    p.setFont(Arial(9));
    p.drawText(Corners(W - 38, 2, W - 6, 14), Qt::AlignRight | Qt::AlignVCenter, m_topText);
}

void SliderStatusControlC::paintEvent(QPaintEvent* event)
{
    // A new pixmap has undefined content. Only the exposed rectangle is blackened and later copied
    // to the screen, so the rest never shows.
    QPixmap buffer(size());
    {
        QPainter p(&buffer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.fillRect(event->rect(), Qt::black);
        // Paints the whole strip whatever part is exposed. The block then ends the painter before
        // the buffer is used as a source.
        PaintStrip(p);
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}

void SliderStatusControlC::PaintStrip(QPainter& p) const
{
    p.setBackgroundMode(Qt::TransparentMode);
    const QColor frame = m_selected ? ControlsPalette::kAmber : ControlsPalette::kFrame;
    switch (m_kind) {
    case kPlayback:
        PaintPlayback(p, frame);
        break;
    case kSubmaster:
        PaintSubmaster(p, frame);
        break;
    case kGrandmaster:
        PaintGrandmaster(p, frame);
        break;
    default:
        break; // an unknown kind stays black
    }
}
