/*
 * Paints a half-size picture with a block of product information beside it, and offers a button
 * that leads back to the home page. SetInfo supplies the texts, InfoText joins them and TextRect
 * places them from the picture's width, both at every paint. Closing goes through the data source,
 * so the page knows nothing of the display that holds it.
 */
#include "Console/Displays/Cia/DisplayCIASystemAboutC.h"

#include "Console/Displays/Cia/AboutPaint.h"
#include "Console/Displays/Cia/IAboutDataC.h"
#include "Controls/SoftSelectButtonC.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int SYSTEM_PICTURE_X = 30;
constexpr int SYSTEM_PICTURE_Y = 30;
constexpr int SYSTEM_TEXT_GAP = 10;
constexpr int SYSTEM_TEXT_TOP = 30;
constexpr int SYSTEM_TEXT_BOTTOM = 149;
constexpr int SYSTEM_TEXT_POINTS = 10;
constexpr int SYSTEM_BUTTON_X = 50;
constexpr int SYSTEM_BUTTON_Y = 250;
constexpr int SYSTEM_BUTTON_WIDTH = 70;
constexpr int SYSTEM_BUTTON_HEIGHT = 25;
const QColor SYSTEM_TEXT_PEN(199, 139, 7);
} // namespace

DisplayCIASystemAboutC::DisplayCIASystemAboutC(QWidget* parent, IAboutDataC* data)
    : DisplayC(parent)
    , m_Data(data != nullptr ? data : &IAboutDataC::Plain())
    , m_CloseButton(new SoftSelectButtonC(this))
    , m_Picture(QString::fromLatin1(PICTURE))
    , m_TextFont(QStringLiteral("Arial"), SYSTEM_TEXT_POINTS, QFont::Normal)
{
    m_TakesFocus = true;
    m_CloseButton->setGeometry(SYSTEM_BUTTON_X, SYSTEM_BUTTON_Y, SYSTEM_BUTTON_WIDTH, SYSTEM_BUTTON_HEIGHT);
    m_CloseButton->SetText(QStringLiteral("Close"));
    m_CloseButton->show();
    connect(m_CloseButton, &SoftSelectButtonC::pressed, this, &DisplayCIASystemAboutC::DoClose);
}

DisplayCIASystemAboutC::~DisplayCIASystemAboutC() = default;

// Keeps its own copy of the texts; until the first call the fields are empty and only the fixed
// words are drawn.
void DisplayCIASystemAboutC::SetInfo(const SystemAboutInfoC& info)
{
    m_Info = info;
    update();
}

QString DisplayCIASystemAboutC::InfoText() const
{
    // All five texts go in with one arg call, so a percent marker inside a product name or notice
    // is not replaced by a later text.
    return (QStringLiteral("%1 ") + QStringLiteral("Version") + QStringLiteral("  %2\n\n%3\n\n%4\n\n") +
            QStringLiteral("Created on") + QStringLiteral(" %5"))
        .arg(m_Info.productName, m_Info.versionText, m_Info.releaseText, m_Info.notice, m_Info.buildDate);
}

QRect DisplayCIASystemAboutC::TextRect() const
{
    // A picture 200 pixels wide gives 30 + 100 + 10 = 140. If the picture did not load, its width
    // is 0 and the text starts at 40.
    const int left = SYSTEM_PICTURE_X + m_Picture.width() / 2 + SYSTEM_TEXT_GAP;
    // Both corners belong to the rectangle, hence width() - 1; it is 120 pixels high, from 30 to
    // 149.
    return QRect(QPoint(left, SYSTEM_TEXT_TOP), QPoint(width() - 1, SYSTEM_TEXT_BOTTOM));
}

void DisplayCIASystemAboutC::DoClose()
{
    m_Data->ShowHomePage();
}

void DisplayCIASystemAboutC::paintEvent(QPaintEvent* event)
{
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        painter.fillRect(event->rect(), AboutPaint::BACKGROUND);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        // Smooths the picture, which is scaled to half its size below.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (!m_Picture.isNull())
            painter.drawPixmap(QRect(SYSTEM_PICTURE_X, SYSTEM_PICTURE_Y, m_Picture.width() / 2, m_Picture.height() / 2), m_Picture);
        painter.setFont(m_TextFont);
        painter.setPen(SYSTEM_TEXT_PEN);
        // Lines wrap at the right edge, but text longer than the rectangle runs on below it
        // instead of being cut.
        painter.drawText(TextRect(), Qt::AlignLeft | Qt::TextWordWrap | Qt::TextDontClip, InfoText());
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
