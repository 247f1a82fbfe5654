/*
 * Paints the strip around the cue window and keeps that window sized to the control. The owner
 * changes the model, then Refresh has it rebuilt and asks for repaints; paintEvent later reads the
 * marks the model kept, looks each cue up by number and draws its block from the shared images.
 * Left marks have fixed positions, while right marks count from the window's right edge and move
 * with the control's width.
 */
#include "Controls/TimelineControlC.h"

#include "Controls/ControlsPalette.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace {
const QColor kActiveGround(15, 25, 35);
constexpr int kTitleWidth = 120;
constexpr int kTitleElide = 150;
constexpr int kMarkTop = 8;
constexpr int kMarkHeight = 19;
constexpr int kCap = 15;
constexpr int kMarkBody = 30;
constexpr int kConnectorWidth = 3;
constexpr int kFirstLeftMark = 140;
constexpr int kOverlapBodyLeft = 214;
constexpr int kOverlapLeftBody = 46;
constexpr int kOverlapRightBody = 45;
constexpr int kMoreRightDots = 240;
constexpr int kLastItemMark = 260;

QFont TitleFont()
{
    return QFont("Arial", 12, QFont::Normal);
}
} // namespace

// The window receives this control while m_active and the members declared after it have no values
// yet, so its constructor must not read them.
TimelineControlC::TimelineControlC(QWidget* parent)
    : QWidget(parent), m_images(BarImagesC::Acquire()), m_window(*this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_window.setGeometry(kWindowLeft, 0, m_windowWidth, height());
    m_window.show();
}

void TimelineControlC::Clear()
{
    m_model.Clear();
    update();
    m_window.update();
}

void TimelineControlC::SetCueList(int number, const QString& label)
{
    m_cueList = number;
    m_cueListLabel = label;
    update();
}

void TimelineControlC::SetActive(bool active)
{
    if (m_active != active) {
        m_active = active;
        update();
    }
}

void TimelineControlC::SetFaderState(double activeCue, bool complete)
{
    m_activeCue = activeCue;
    m_complete = complete;
}

void TimelineControlC::Refresh()
{
    // The rebuild clears the model's reported flags, so the owner has to call FinishRunning before
    // this. changes.segments is not read, as the window is repainted either way.
    const TimelineChangesC changes = m_model.BuildVisible();
    if (changes.marks) {
        update();
    }
    m_window.update(); // the window moves with every refresh
}

QString TimelineControlC::NumberText(double number)
{
    // 12500 shows as 1.25, and 12345678 as 1234.57, since six digits are kept.
    return QString::number(number * 0.0001, 'g', 6);
}

void TimelineControlC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of 1180 leaves 600 for the window; at 581 or less the window stays 1 wide.
    m_windowWidth = std::max(1, width() - kOutsideWindow);
    m_window.setGeometry(kWindowLeft, 0, m_windowWidth, height());
}

// A mark left of the window: its image set follows the active cue.
void TimelineControlC::PaintMark(QPainter& p, int x, double number, bool runsIntoWindow) const
{
    const TimelineItemC* item = m_model.Item(number);
    // Marks built before a Clear stay in the model until the next rebuild and may name cues it no
    // longer holds.
    if (item == nullptr) {
        return;
    }
    const bool active = number == m_activeCue;
    const BarImagesC::Color color =
        !active ? BarImagesC::Color::Inactive : m_complete ? BarImagesC::Color::Complete : BarImagesC::Color::Current;
    const BarImagesC::Shape left = BarImagesC::ShapeOfLink(item->m_previousLinkType);
    const BarImagesC::Shape right = BarImagesC::ShapeOfLink(item->m_linkType);
    const QRect leftCap(x, kMarkTop, kCap, kMarkHeight);
    if (runsIntoWindow) {
        // The body's place is fixed, not counted from x, so it joins the cap only at x = 200: the
        // cap covers 200 to 214, the body 214 to 259, just short of the window at 261.
        m_images->PaintBlock(p, color, left, right, leftCap,
                             QRect(kOverlapBodyLeft, kMarkTop, kOverlapLeftBody, kMarkHeight), QRect());
    } else {
        m_images->PaintBlock(p, color, left, right, leftCap, QRect(x + kCap, kMarkTop, kMarkBody, kMarkHeight),
                             QRect(x + kCap + kMarkBody, kMarkTop, kCap, kMarkHeight));
        if (item->m_linkType != TimelineItemC::kLinkNone) {
            p.drawPixmap(QRect(x + 2 * kCap + kMarkBody, kMarkTop, kConnectorWidth, kMarkHeight),
                         m_images->Connector());
        }
    }
    p.setPen(active && m_complete ? QColor(Qt::black) : ControlsPalette::kText);
    p.drawText(QRect(QPoint(x + 6, kMarkTop), QPoint(x + 65, 26)), Qt::AlignLeft | Qt::AlignVCenter,
               NumberText(number));
}

// A right mark has no completed colour: the fader's cue shows as current even when its fade is
// done. With overlapOnly just a body is drawn, without caps, connector or number.
void TimelineControlC::PaintRightMark(QPainter& p, int x, double number, bool overlapOnly) const
{
    const TimelineItemC* item = m_model.Item(number);
    if (item == nullptr) {
        return;
    }
    const BarImagesC::Color color = number == m_activeCue ? BarImagesC::Color::Current : BarImagesC::Color::Inactive;
    if (overlapOnly) {
        m_images->PaintBlock(p, color, BarImagesC::Shape::Normal, BarImagesC::Shape::Normal, QRect(),
                             QRect(x, kMarkTop, kOverlapRightBody, kMarkHeight), QRect());
        return;
    }
    // The body starts on the left cap's last pixel, so the block is 59 wide, one less than a full
    // left mark.
    m_images->PaintBlock(p, color, BarImagesC::ShapeOfLink(item->m_previousLinkType),
                         BarImagesC::ShapeOfLink(item->m_linkType), QRect(x, kMarkTop, kCap, kMarkHeight),
                         QRect(x + 14, kMarkTop, kMarkBody, kMarkHeight), QRect(x + 44, kMarkTop, kCap, kMarkHeight));
    if (item->m_linkType != TimelineItemC::kLinkNone) {
        p.drawPixmap(QRect(x + 58, kMarkTop, kConnectorWidth, kMarkHeight), m_images->Connector());
    }
    p.setPen(ControlsPalette::kText);
    p.drawText(QRect(QPoint(x + 6, kMarkTop), QPoint(x + 65, 26)), Qt::AlignLeft | Qt::AlignVCenter,
               NumberText(number));
}

void TimelineControlC::paintEvent(QPaintEvent*)
{
    // The constructor's attributes keep Qt from clearing the background, so the buffer covers the
    // whole control. The inner block ends the painter on the buffer before the buffer itself is
    // drawn.
    QPixmap buffer(size());
    buffer.fill(m_active ? kActiveGround : QColor(Qt::black));
    {
        QPainter p(&buffer);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setPen(ControlsPalette::kText);
        if (m_cueList != 0) {
            p.setFont(TitleFont());
            const QString title = m_cueListLabel.isEmpty()
                                      ? QString("List %1").arg(m_cueList)
                                      : QFontMetrics(p.font()).elidedText(m_cueListLabel, Qt::ElideRight, kTitleElide);
            p.drawText(QRect(0, 0, kTitleWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        }
        p.setFont(TimelineWindowC::MarkFont());
        if (m_model.MoreLeft()) {
            p.drawText(QRect(kTitleWidth, kMarkTop, 20, kMarkHeight), Qt::AlignCenter, "...");
        }
        const auto& left = m_model.LeftMarks();
        for (int slot = 0; slot < TimelineModelC::kLeftMarks; ++slot) {
            if (left[size_t(slot)] != TimelineModelC::kNoMark) {
                PaintMark(p, kFirstLeftMark + kMarkSlot * slot, left[size_t(slot)],
                          slot == 1 && m_model.LeftOverlap());
            }
        }
        const int e = kWindowLeft + m_windowWidth;
        const auto& right = m_model.RightMarks();
        for (int slot = 0; slot < TimelineModelC::kRightMarks; ++slot) {
            if (right[size_t(slot)] != TimelineModelC::kNoMark) {
                PaintRightMark(p, e + kMarkSlot * slot, right[size_t(slot)], slot == 0 && m_model.RightOverlap());
            }
        }
        // After a Clear MoreRight can still be true, so the items are checked before back() is
        // called. In a control 1180 wide e is 861: the dots start at 1101, and the last cue's
        // block at 1121 ends on the last pixel, 1179.
        if (m_model.MoreRight() && !m_model.Items().empty()) {
            p.setPen(ControlsPalette::kText);
            p.drawText(QRect(e + kMoreRightDots, kMarkTop, 20, kMarkHeight), Qt::AlignCenter, "...");
            PaintRightMark(p, e + kLastItemMark, m_model.Items().back()->m_number, false);
        }
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}
