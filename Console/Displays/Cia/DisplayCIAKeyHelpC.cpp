/*
 * Paints the help text of a console key and turns keys, wheel and the Close button into scroll
 * steps and page changes. A scroll step changes the manager's offset, then AfterScroll repaints at
 * once and asks the host to show this page type again. Painting also measures: PaintText stores
 * the lines per page and the manager's at-end flag, which the next page key relies on. DoClose
 * ends the help state and hands over to the remembered page or the home page.
 */
#include "Console/Displays/Cia/DisplayCIAKeyHelpC.h"

#include "Controls/SoftSelectButtonC.h"
#include "Text/KeyHelpManager.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QWheelEvent>

namespace {

constexpr int CATEGORY_NAVIGATION = 22;
constexpr int TEXT_CLOSE = 14;
constexpr int TITLE_POINTS = 12;
constexpr int BODY_POINTS = 10;
constexpr int TITLE_WEIGHT = 75;
constexpr int BODY_WEIGHT = 50;
constexpr int BODY_GAP = 16;
const QColor TEXT_COLOUR(199, 139, 7);
const QString MONOSPACED_FAMILY = QStringLiteral("Courier New");
const QString BODY_FAMILY = QStringLiteral("Arial");

QFont MakeFont(const QString& family, int points, int weight)
{
    QFont font(family, points);
    // The weights are only compared, not passed to Qt: 75 gives Bold, 50 gives Normal.
    font.setWeight(weight >= TITLE_WEIGHT ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace

DisplayCIAKeyHelpC::DisplayCIAKeyHelpC(QWidget* parent, HostC host, KeyHelpManager* manager)
    : DisplayC(parent),
      m_CloseButton(new SoftSelectButtonC(this)),
      m_TextFont(BODY_FAMILY, BODY_POINTS),
      m_Host(std::move(host)),
      m_Manager(manager)
{
    setFocusPolicy(Qt::NoFocus);
    // Must agree with m_LastWidth, which also starts at INITIAL_WIDTH: a first paint at 491 pixels
    // sees no change and leaves the button here, at x 391.
    m_CloseButton->setGeometry(INITIAL_WIDTH - CLOSE_RIGHT_OFFSET, CLOSE_TOP, CLOSE_WIDTH, CLOSE_HEIGHT);
    m_CloseButton->SetText(GetText(CATEGORY_NAVIGATION, TEXT_CLOSE));
    m_CloseButton->hide();
    connect(m_CloseButton, &SoftSelectButtonC::pressed, this, [this] { DoClose(); });
}

KeyHelpManager* DisplayCIAKeyHelpC::Manager() const
{
    // Can be null, so callers test the result.
    return m_Manager != nullptr ? m_Manager : KeyHelpManager::Existing();
}

void DisplayCIAKeyHelpC::SetReturnRequest(const CIARequestC& request)
{
    // The help page is not accepted as its own return target, or Close would lead back to it.
    if (request.type == TYPE)
        m_ReturnRequest.Clear();
    else
        m_ReturnRequest = request;
}

void DisplayCIAKeyHelpC::DoClose()
{
    if (m_Host.helpModeOff)
        m_Host.helpModeOff();
    // The offset lives in the manager, not in the page, so it is reset here for the next help text
    // to start at its top.
    if (KeyHelpManager* manager = Manager())
        manager->m_ScrollOffset = 0;
    if (m_ReturnRequest.type == CIARequestC::NONE) {
        if (m_Host.showHome)
            m_Host.showHome();
    } else if (m_Host.show) {
        m_Host.show(m_ReturnRequest);
    }
    // Cleared last, because show is handed this member by reference.
    m_ReturnRequest.Clear();
}

void DisplayCIAKeyHelpC::HandleKey(int key)
{
    KeyHelpManager* manager = Manager();
    if (manager == nullptr)
        return;
    switch (key) {
    case Qt::Key_Up:
        manager->ScrollUp();
        break;
    case Qt::Key_Down:
        manager->ScrollDown();
        break;
    case Qt::Key_PageUp:
        if (manager->m_ScrollOffset > 0) {
            // The page length comes from the last paint; before the first one it is 0 and page
            // keys move nothing.
            for (int i = 0; i < m_LinesPerPage; ++i)
                manager->ScrollUp();
        }
        break;
    case Qt::Key_PageDown:
        if (!manager->m_AtEnd) {
            for (int i = 0; i < m_LinesPerPage; ++i)
                manager->ScrollDown();
        }
        break;
    default:
        return;
    }
    AfterScroll();
}

void DisplayCIAKeyHelpC::wheelEvent(QWheelEvent* event)
{
    KeyHelpManager* manager = Manager();
    if (manager == nullptr)
        return;
    if (event->angleDelta().y() <= 0)
        manager->ScrollDown();
    else
        manager->ScrollUp();
    event->accept();
    AfterScroll();
}

void DisplayCIAKeyHelpC::AfterScroll()
{
    // repaint paints within this call, unlike update, so the flag and page length are current
    // before the host is asked.
    if (isVisible())
        repaint();
    if (!m_Host.show)
        return;
    CIARequestC request;
    request.type = TYPE;
    request.remember = 1;
    request.argument = 0;
    request.force = true;
    request.keepFocus = false;
    m_Host.show(request);
}

void DisplayCIAKeyHelpC::paintEvent(QPaintEvent* event)
{
    if (!isVisible())
        return;
    const int w = width();
    if (w != m_LastWidth) {
        m_CloseButton->setGeometry(w - CLOSE_RIGHT_OFFSET, CLOSE_TOP, CLOSE_WIDTH, CLOSE_HEIGHT);
        m_LastWidth = w;
    }
    m_CloseButton->show();
    KeyHelpManager* manager = Manager();
    if (manager == nullptr || !manager->m_HasHelp)
        return;
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        painter.fillRect(event->rect(), Qt::black);
        painter.setFont(m_TextFont);
        PaintText(painter, *manager);
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}

void DisplayCIAKeyHelpC::PaintText(QPainter& painter, KeyHelpManager& manager)
{
    m_DashesDrawn = 0;
    KeyHelpEntryC entry;
    if (!manager.GetEntry(entry))
        return;
    painter.setPen(TEXT_COLOUR);
    manager.m_AtEnd = false;
    const int textWidth = width() - 2 * MARGIN;
    const int textHeight = height() - 2 * MARGIN;
    const QStringList& texts = entry.m_Paragraphs;
    if (texts.isEmpty())
        return;

    painter.setFont(MakeFont(BODY_FAMILY, TITLE_POINTS, TITLE_WEIGHT));
    const QRect titleBounds = painter.boundingRect(QRect(MARGIN, MARGIN, textWidth, textHeight),
                                                   Qt::AlignLeft | Qt::TextWordWrap, texts.front());
    painter.drawText(QRect(MARGIN, MARGIN, textWidth, textHeight), Qt::AlignLeft | Qt::TextWordWrap, texts.front());
    const int titleHeight = titleBounds.height();

    // The first body paragraph's kind sets the font of the whole body. Index 0 is the title, hence
    // the size test.
    const bool monospaced = texts.size() > 1 && entry.m_Kinds.at(1) == KIND_MONOSPACED;
    QFont body = MakeFont(monospaced ? MONOSPACED_FAMILY : BODY_FAMILY, BODY_POINTS, BODY_WEIGHT);
    if (monospaced)
        body.setStyleHint(QFont::Monospace);
    painter.setFont(body);
    const int line = std::max(1, painter.fontMetrics().lineSpacing());
    int y = titleHeight + line + BODY_GAP;
    int visible = textHeight - line - titleHeight - 1;
    m_TextHeight = visible;
    m_LineHeight = line;
    m_LinesPerPage = visible / line;
    painter.setClipRect(QRect(MARGIN, y, textWidth, visible));

    int scroll = manager.m_ScrollOffset;
    const auto count = std::min<qsizetype>(texts.size(), KeyHelpEntryC::MAX_PARAGRAPH_KINDS);
    for (qsizetype i = 1; i < count; ++i) {
        const bool bullet = entry.m_Kinds.at(static_cast<std::size_t>(i)) == KIND_BULLET;
        const int x = bullet ? BULLET_X : TEXT_X;
        const int paragraphWidth = bullet ? textWidth - (BULLET_X - MARGIN) : textWidth - (TEXT_X - MARGIN);
        const QRect bounds = painter.boundingRect(QRect(x, 0, paragraphWidth, 1 << 20),
                                                  Qt::AlignLeft | Qt::TextWordWrap, texts.at(i));
        const int lines = bounds.height() / line;
        // A paragraph counts as its lines plus one blank. With scroll 5, a 3-line paragraph is
        // skipped and leaves 1; a following 4-line one starts one line above the clip and advances
        // y by 4 lines.
        if (lines < scroll) {
            scroll -= lines + 1;
            continue;
        }
        const int top = y - scroll * line;
        painter.drawText(QRect(x, top, paragraphWidth, bounds.height() + line), Qt::AlignLeft | Qt::TextWordWrap,
                         texts.at(i));
        // The dash belongs to the first line, so it is dropped once that line has scrolled off.
        if (bullet && scroll == 0) {
            painter.drawText(QRect(TEXT_X, top, BULLET_X - TEXT_X, line), Qt::AlignLeft, QStringLiteral("-"));
            ++m_DashesDrawn;
        }
        const int advance = (lines - scroll + 1) * line;
        y += advance;
        visible -= advance;
        scroll = 0;
    }
    if (visible + line >= 0)
        manager.m_AtEnd = true;
}
