/*
 * Shows a window of ten rows onto m_entries, starting at m_firstVisible. The row, arrow and label
 * widgets are made once; scrolling, selecting and updating change only the indices or entries and
 * then call Refresh, which rewrites every row. Selection is kept as an index into the entries, not
 * as a row, so it survives scrolling. A row click travels through onSelect to Select, which also
 * tells the listener; UpdateServices ends in the same call.
 */
#include "Console/Workspace/MasterListWidget.h"

#include "Console/Workspace/MasterListItem.h"
#include "Console/Workspace/MultiConsoleLook.h"
#include "Controls/SoftSelectButtonC.h"
#include "Console/Workspace/MultiConsoleTexts.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {
// The rows' inset from the frame's sides.
constexpr int MASTER_ROW_INSET = 24;
} // namespace

MasterListWidget::MasterListWidget(QWidget* parent, MasterSelectNotifier* listener)
    : QWidget(parent), m_listener(listener)
{
    setFont(MultiConsoleLook::Font(MultiConsoleLook::kLargePoints));
    m_noMasters = new QLabel(MultiConsoleTexts::Text(MultiConsoleTexts::ListE::NO_MASTERS), this);
    m_noMasters->setFont(MultiConsoleLook::Font(MultiConsoleLook::kSmallPoints));
    m_noMasters->setAlignment(Qt::AlignCenter);
    QPalette amber = m_noMasters->palette();
    amber.setColor(QPalette::WindowText, MultiConsoleLook::kText);
    m_noMasters->setPalette(amber);
    m_noMasters->hide();

    m_up = MakeArrow(UP_ARROW);
    m_down = MakeArrow(DOWN_ARROW);
    connect(m_up, &SoftSelectButtonC::pressed, this, &MasterListWidget::onScrollUp);
    connect(m_up, &SoftSelectButtonC::doubleClick, this, &MasterListWidget::onScrollUp);
    connect(m_down, &SoftSelectButtonC::pressed, this, &MasterListWidget::onScrollDown);
    connect(m_down, &SoftSelectButtonC::doubleClick, this, &MasterListWidget::onScrollDown);
    for (int row = 0; row < ROWS; ++row) {
        auto* item = new MasterListItem(this, row);
        connect(item, &MasterListItem::selected, this, &MasterListWidget::onSelect);
        m_rows[static_cast<std::size_t>(row)] = item;
    }
    // Has to come last, since Refresh uses the rows, both arrows and the label.
    Refresh();
}

SoftSelectButtonC* MasterListWidget::MakeArrow(const char* image)
{
    auto* button = new SoftSelectButtonC(this);
    const QPixmap picture(QString::fromLatin1(image));
    // Scales the width to keep the picture's proportions: 40 by 70 pixels becomes 20 by 35. A
    // missing picture gives a square button and avoids dividing by zero.
    const int width = picture.isNull() || picture.height() == 0
                          ? ARROW_HEIGHT
                          : ARROW_HEIGHT * picture.width() / picture.height();
    button->setFixedSize(width, ARROW_HEIGHT);
    button->SetFlat(true);
    button->SetPixmap(picture, QRect(), false);
    button->hide();
    return button;
}

int MasterListWidget::SelectedId() const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_entries.size()))
        return -1;
    return m_entries[static_cast<std::size_t>(m_selected)].handle;
}

void MasterListWidget::UpdateServices(ContextWrapperC* wrapper)
{
    // Read before m_entries is replaced, because m_selected is an index into the old list and may
    // mean another master in the new one.
    const int remembered = SelectedId();
    int selection = -1;
    m_entries = NetworkModeC(wrapper).MasterEntries(remembered, selection);
    int entry = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].handle == selection)
            entry = static_cast<int>(i);
    }
    // With 14 entries the highest first row is 4, so 6 is pulled back to 4; a list of 3 gives -7,
    // which becomes 0.
    m_firstVisible = std::max(0, std::min(m_firstVisible, static_cast<int>(m_entries.size()) - ROWS));
    // The listener is told even when the same master stays selected.
    Select(entry);
}

void MasterListWidget::Select(int entry)
{
    m_selected = entry;
    Refresh();
    if (m_listener != nullptr)
        m_listener->MasterSelectionChanged();
}

void MasterListWidget::onSelect(int row)
{
    if (m_selectable)
        Select(m_firstVisible + row);
}

void MasterListWidget::onScrollUp()
{
    if (m_firstVisible - 1 < 0)
        return;
    --m_firstVisible;
    Refresh();
}

void MasterListWidget::onScrollDown()
{
    // The last page shows the last ten entries.
    if (m_firstVisible + 1 > static_cast<int>(m_entries.size()) - ROWS)
        return;
    ++m_firstVisible;
    Refresh();
}

void MasterListWidget::Refresh()
{
    const int count = static_cast<int>(m_entries.size());
    for (int row = 0; row < ROWS; ++row) {
        MasterListItem* item = m_rows[static_cast<std::size_t>(row)];
        const int entry = m_firstVisible + row;
        const bool exists = entry < count;
        item->setEnabled(exists);
        item->SetSelected(exists && entry == m_selected);
        item->SetStruck(exists && m_entries[static_cast<std::size_t>(entry)].struck);
        item->setText(exists ? m_entries[static_cast<std::size_t>(entry)].name : QString());
        item->update();
    }
    m_up->setVisible(m_firstVisible > 0);
    // With 12 entries the arrow shows at first row 0 and 1 and hides at 2, where exactly ten
    // remain.
    m_down->setVisible(count > ROWS && count - m_firstVisible > ROWS);
    m_noMasters->setVisible(count == 0);
}

void MasterListWidget::resizeEvent(QResizeEvent*)
{
    const int listTop = LIST_TOP;
    m_up->move((width() - m_up->width()) / 2, listTop);
    m_down->move((width() - m_down->width()) / 2, height() - m_down->height() - 4);
    // The arrow's space is reserved even while it is hidden, so rows do not shift when scrolling
    // starts.
    const int rowsTop = listTop + m_up->height();
    const int rowsBottom = m_down->y();
    // At height 500 with both arrows 35 high, rows run from 70 to 461, giving 39 each with one
    // pixel left over. The lower bound keeps the row height positive in a very small widget.
    const int rowHeight = std::max(1, (rowsBottom - rowsTop) / ROWS);
    for (int row = 0; row < ROWS; ++row)
        m_rows[static_cast<std::size_t>(row)]->setGeometry(MASTER_ROW_INSET, rowsTop + row * rowHeight,
                                                           width() - 2 * MASTER_ROW_INSET, rowHeight);
    m_noMasters->setGeometry(MASTER_ROW_INSET, rowsTop, width() - 2 * MASTER_ROW_INSET, rowHeight);
}

void MasterListWidget::paintEvent(QPaintEvent*)
{
    using namespace MultiConsoleLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font());
    painter.setPen(kText);
    painter.drawText(QRect(0, 0, width(), FRAME_TOP), Qt::AlignHCenter | Qt::AlignTop,
                     MultiConsoleTexts::Text(MultiConsoleTexts::ListE::TITLE));
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is drawn sharp and
    // stays inside the widget.
    const QRectF frame = QRectF(0, FRAME_TOP, width(), height() - FRAME_TOP).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min<double>(FRAME_RADIUS, frame.height() / 2.0);
    painter.setPen(QPen(kOutline, 1.0));
    painter.setBrush(kFrameFill);
    painter.drawRoundedRect(frame, radius, radius);
}
