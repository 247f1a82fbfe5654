#include "Controls/TimelineWindowC.h"

#include "Controls/ControlsPalette.h"
#include "Controls/TimelineControlC.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kTop = 10;
constexpr int kBlockCap = 15;
constexpr int kNarrowBody = 32;
} // namespace

TimelineWindowC::TimelineWindowC(TimelineControlC& control) : QWidget(&control), m_control(control)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

QFont TimelineWindowC::MarkFont()
{
    return QFont("Arial", 11, QFont::Bold);
}

void TimelineWindowC::paintEvent(QPaintEvent*)
{
    const TimelineModelC& model = m_control.Model();
    const BarImagesC& images = m_control.Images();
    const int W = width();
    const int current = model.CurrentPosition();
    auto toX = [&](int t) {
        return int(qint64(W) * (t - current) / TimelineModelC::kSpanMs + W / 2);
    };
    QPixmap buffer(size());
    buffer.fill(Qt::black);
    {
        QPainter p(&buffer);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setFont(MarkFont());
        int steps = 0;
        int previousEnd = 0;
        bool first = true;
        for (const TimelineSegmentC& segment : model.Visible()) {
            // A block that starts before the previous one ends goes a step lower.
            steps = !first && segment.start < previousEnd ? std::min(steps + 1, kMaxSteps) : 0;
            first = false;
            previousEnd = segment.end;
            const bool running = segment.kind == TimelineSegmentC::kRunning;
            const bool active = segment.number == m_control.ActiveCue();
            const BarImagesC::Color color = running  ? BarImagesC::Color::Current
                                            : active ? BarImagesC::Color::Complete
                                                     : BarImagesC::Color::Inactive;
            const int x = toX(segment.start);
            const int y = kTop + steps * kStepDown;
            int right = toX(segment.end);
            QRect leftCap(x, y, kBlockCap, kBlockHeight);
            QRect body;
            QRect rightCap;
            if (right - x < kNarrowBlock) {
                body = QRect(x + 14, y, kNarrowBody, kBlockHeight);
                rightCap = QRect(x + 45, y, kBlockCap, kBlockHeight);
                right = x + 45 + kBlockCap;
            } else {
                body = QRect(QPoint(x + kBlockCap, y), QPoint(right - kBlockCap - 1, y + kBlockHeight - 1));
                rightCap = QRect(right - kBlockCap, y, kBlockCap, kBlockHeight);
            }
            images.PaintBlock(p, color, BarImagesC::ShapeOfLink(segment.previousLinkType),
                              BarImagesC::ShapeOfLink(segment.linkType), leftCap, body, rightCap);
            if (segment.linkType != TimelineItemC::kLinkNone) {
                p.drawPixmap(QRect(right, y, 3, kBlockHeight), images.Connector());
            }
            p.setPen(active && !running ? QColor(Qt::black) : ControlsPalette::kText);
            p.drawText(QRect(x + 6, y, std::max(right - x - 6, 40), kBlockHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       TimelineControlC::NumberText(segment.number));
        }
        p.setPen(ControlsPalette::kFrame);
        p.drawRect(0, 0, W - 1, height() - 1);
        p.setPen(ControlsPalette::kAmber);
        p.drawLine(W / 2, 0, W / 2, height() - 1);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}
