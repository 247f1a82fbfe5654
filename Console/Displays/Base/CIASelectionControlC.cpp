/*
 * Draws a two-part button, caption above value, and reports presses through a signal. The setters
 * store state and request a repaint; painting picks the label image from the state and the value's
 * font from the space available. Images and fonts live in one shared set, counted by the
 * constructor and destructor, so painting and measuring need at least one live control. A press
 * does not change the state: the owner answers the signal with SetValue.
 */
#include "Console/Displays/Base/CIASelectionControlC.h"

#include "Controls/ControlFonts.h"
#include "Controls/ControlsResources.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The resources every control shares while at least one exists.
struct SelectionResourcesC {
    // Inactive, active; then the alternate pair.
    std::array<QImage, 4> images;
    QFont mainFont = ControlFont(QStringLiteral("Arial"), 10, QFont::Bold);
    QFont smallFont = ControlFont(QStringLiteral("Arial"), 7, QFont::Normal);
};

constexpr std::array<const char*, 4> kImagePaths = {
    ":/images/cia/labelbuttoninactive.png",
    ":/images/cia/labelbuttonactive.png",
    ":/images/cia/labelbuttoninactivealt.png",
    ":/images/cia/labelbuttonactivealt.png",
};

const QColor kCaptionSelected(0, 0, 0);
const QColor kCaptionUnselected(125, 115, 130);
const QColor kValueSelected(255, 255, 255);
const QColor kValueUnselected(165, 155, 170);
// The value text's inset and the width it must fit in (w - 6).
constexpr int kValueInset = 3;
constexpr int kFitSlack = 6;

// GUI thread only, like the controls that count on it.
int s_instances = 0;
// Non-null exactly while s_instances is above zero, which is why the drawing methods use it
// without a check.
std::unique_ptr<SelectionResourcesC> s_resources;

} // namespace

CIASelectionControlC::CIASelectionControlC(QWidget* parent, bool alternate) : QWidget(parent), m_Alternate(alternate)
{
    // The first control creates the shared set. The resources are initialised before the loads
    // because the image paths point into Qt's resource system.
    if (s_instances++ == 0) {
        InitControlsResources();
        s_resources = std::make_unique<SelectionResourcesC>();
        for (std::size_t i = 0; i < kImagePaths.size(); ++i) {
            s_resources->images[i].load(QString::fromLatin1(kImagePaths[i]));
        }
    }
    setFocusPolicy(Qt::NoFocus);
}

CIASelectionControlC::~CIASelectionControlC()
{
    // Freed explicitly with the last control, not left to static destruction; a later control
    // loads everything again.
    if (--s_instances == 0) {
        s_resources.reset();
    }
}

int CIASelectionControlC::InstanceCount() { return s_instances; }

bool CIASelectionControlC::ImagesLoaded()
{
    // With no control alive there is no shared set, which counts as not loaded.
    if (s_resources == nullptr) {
        return false;
    }
    for (const QImage& image : s_resources->images) {
        if (image.isNull()) {
            return false;
        }
    }
    return true;
}

void CIASelectionControlC::SetValue(int state)
{
    if (state != m_State) {
        m_State = state;
        update();
    }
}

void CIASelectionControlC::SetSubText(const QString& text)
{
    if (text != m_SubText) {
        m_SubText = text;
        update();
    }
}

void CIASelectionControlC::SetText(const QString& text)
{
    if (text != m_Text) {
        m_Text = text;
        update();
    }
}

const QImage& CIASelectionControlC::LabelImage(bool active) const
{
    // The index follows the order of kImagePaths: an active alternate control takes 2 + 1 = 3.
    return s_resources->images[(m_Alternate ? 2 : 0) + (active ? 1 : 0)];
}

int CIASelectionControlC::TextFlags() const
{
    // Wrapping applies to the tall layout only; in the normal one m_WrapText has no effect.
    if (!m_Tall) {
        return Qt::AlignCenter | Qt::TextSingleLine;
    }
    return Qt::AlignTop | Qt::AlignHCenter | (m_WrapText ? Qt::TextWordWrap : Qt::TextSingleLine);
}

const QFont& CIASelectionControlC::ValueFont() const
{
    const int w = width();
    const int h = height();
    const QFontMetrics metrics(s_resources->mainFont);
    if (!m_Tall) {
        // Measured with the main font and the same flags as the drawing, so the choice matches
        // what is painted. At width 160 a text up to 154 pixels wide keeps the main font.
        const QRect needed = metrics.boundingRect(QRect(0, h / 2, w - 1, h / 2), TextFlags(), m_Text);
        return needed.width() > w - kFitSlack ? s_resources->smallFont : s_resources->mainFont;
    }
    const QRect needed = metrics.boundingRect(QRect(0, TALL_HEADER, w - 1, h - TALL_HEADER), TextFlags(), m_Text);
    // Wrapped text can outgrow the height as well as the width, so both must fit below the caption
    // band.
    const bool fits = needed.height() <= h - TALL_HEADER && needed.width() <= w - kFitSlack;
    return fits ? s_resources->mainFont : s_resources->smallFont;
}

void CIASelectionControlC::paintEvent(QPaintEvent* event)
{
    // The whole button is composed off screen and then only the exposed part is copied, so no
    // half-drawn state reaches the screen.
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    {
        // The inner scope ends this painter before the picture is used as a source below.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QImage& label = LabelImage(m_State == SELECTED);
        if (m_Tall) {
            PaintTall(painter, label);
        } else {
            PaintNormal(painter, label);
        }
    }
    QPainter screen(this);
    screen.drawImage(event->rect(), picture, event->rect());
}

void CIASelectionControlC::PaintNormal(QPainter& painter, const QImage& label) const
{
    const int w = width();
    const int h = height();
    const bool selected = m_State == SELECTED;
    painter.drawImage(QRect(0, 0, w, h), label);
    painter.setFont(s_resources->mainFont);
    painter.setPen(selected ? kCaptionSelected : kCaptionUnselected);
    painter.drawText(QRect(0, 0, w - 1, h / 2), Qt::AlignCenter | Qt::TextSingleLine, m_SubText);
    painter.setFont(ValueFont());
    painter.setPen(selected ? kValueSelected : kValueUnselected);
    // The value takes the lower half, inset from the left edge; at 160 by 48 that is 153 pixels
    // wide, starting at row 24.
    painter.drawText(QRect(kValueInset, h / 2, w - 7, h / 2), TextFlags(), m_Text);
}

void CIASelectionControlC::PaintTall(QPainter& painter, const QImage& label) const
{
    const int w = width();
    const int h = height();
    const bool selected = m_State == SELECTED;
    // The bands are measured on the active image of the pair.
    const QImage& measure = LabelImage(true);
    const int header = std::min(IMAGE_HEADER_ROWS, measure.height());
    const int bottomTop = std::max(0, measure.height() - IMAGE_BOTTOM_ROWS);
    painter.drawImage(QRect(0, 0, w, TALL_HEADER), label, QRect(0, 0, label.width(), header));
    // Only this middle band grows with the widget: a few image rows are stretched over what the
    // fixed header and bottom leave, for example 100 - 25 - 11 = 64 pixels. The ends keep their
    // height on screen.
    painter.drawImage(QRect(0, TALL_HEADER, w, h - TALL_HEADER - TALL_BOTTOM), label,
                      QRect(0, header, label.width(), IMAGE_STRETCH_ROWS));
    painter.drawImage(QRect(0, h - TALL_BOTTOM, w, TALL_BOTTOM), label,
                      QRect(0, bottomTop, label.width(), IMAGE_BOTTOM_ROWS));
    painter.setFont(s_resources->mainFont);
    painter.setPen(selected ? kCaptionSelected : kCaptionUnselected);
    painter.drawText(QRect(0, 0, w - 1, TALL_HEADER), Qt::AlignCenter | Qt::TextSingleLine, m_SubText);
    painter.setFont(ValueFont());
    painter.setPen(selected ? kValueSelected : kValueUnselected);
    // A QRect made from two points includes both corners, so at width 160 it spans columns 3 to
    // 155, the same 153 pixels as the normal layout.
    painter.drawText(QRect(QPoint(kValueInset, TALL_HEADER), QPoint(w - 5, h - 1)), TextFlags(), m_Text);
}

void CIASelectionControlC::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_PressedAt = event->globalPosition().toPoint();
    setCursor(Qt::BlankCursor);
    // Without tracking, Qt reports moves only while a button is held, and the move that should
    // bring the pointer back would go unnoticed.
    setMouseTracking(true);
    // Emitted last, when the press place and the hidden pointer are already set, so that slots run
    // with the press fully recorded.
    Q_EMIT pressed();
}

void CIASelectionControlC::mouseMoveEvent(QMouseEvent* event)
{
    // A move with a button held belongs to the press, and so does a report
    // of the place pressed (a finger's jitter, the window system's own).
    const QPoint moved = event->globalPosition().toPoint() - m_PressedAt;
    // The distance is the sum of both axes: a move of (1, 1) counts 2 and keeps the pointer
    // hidden, (2, 1) counts 3 and shows it.
    if (event->buttons() == Qt::NoButton && moved.manhattanLength() > POINTER_STILL)
        ShowPointer();
    QWidget::mouseMoveEvent(event);
}

void CIASelectionControlC::leaveEvent(QEvent* event)
{
    ShowPointer();
    QWidget::leaveEvent(event);
}

void CIASelectionControlC::ShowPointer()
{
    // Acts only when the pointer is hidden, so leaving an unpressed control does not disturb its
    // cursor or tracking.
    if (cursor().shape() != Qt::BlankCursor)
        return;
    unsetCursor();
    setMouseTracking(false);
}
