/*
 * Turns touches on a row of seven cells into queued key commands and paints the row with its
 * filter marks. The constructor builds each cell's label and command from the category table, and
 * QueueCell later picks a command by the x position of a press or release. A notifier pass reaches
 * DoRefresh, which compares which cells would show a filter text with the set kept from the last
 * change, and asks for a repaint on a difference. Painting asks the filter query again through
 * FilterText, so the drawn state is the one at paint time.
 */
#include "Console/Displays/Cia/DisplayCIAOptionLabelsC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Controls/IControlCommandQueueC.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kOptionRefreshDivider = 1;
// A queued cell: a key press of the console's own user, fed as typed.
constexpr int kOptionInputKind = 6;
constexpr int kOptionOwnUser = -1;
constexpr int kOptionKeyValue = 1;
const QColor kOptionBackground(15, 25, 35);
const QColor kOptionGrid(125, 115, 130);
const QColor kFilterColour(180, 0, 0);
constexpr std::array<const char*, DisplayCIAOptionLabelsC::CELLS> kOptionLabels = {"Intensity", "Focus", "Color", "",
                                                                            "Beam",      "",      ""};
// The cells whose left or right edge carries no line (3, 4 and 5 form one block).
constexpr bool NoLeftLine(int cell) { return cell == 4 || cell == 5; }
// Must agree with NoLeftLine: two neighbours share the line between them, so cell 3 drops its
// right edge and cell 4 its left. Changing one test alone would leave the line drawn by the other
// cell.
constexpr bool NoRightLine(int cell) { return cell == 3 || cell == 4; }

} // namespace

DisplayCIAOptionLabelsC::DisplayCIAOptionLabelsC(QWidget* parent, IControlCommandQueueC* commands,
                                                 FilterQueryC filtered)
    : DisplayC(parent), DataObserverC(kOptionRefreshDivider), m_Queue(commands), m_Filtered(std::move(filtered))
{
    for (std::size_t cell = 0; cell < CELLS; ++cell) {
        m_Labels.at(cell) = QString::fromLatin1(kOptionLabels.at(cell));
        // Category 0 leaves the command list empty, and QueueCell relies on that to ignore the
        // cell.
        if (CATEGORIES.at(cell) != 0) {
            m_Commands.at(cell).AddKey(KEY_PARAM_CATEGORY, kOptionKeyValue);
            m_Commands.at(cell).AddNumber(CATEGORIES.at(cell));
        }
    }
    m_Shown = m_Labels;
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_FILTERS);
}

DisplayCIAOptionLabelsC::~DisplayCIAOptionLabelsC()
{
    // Unregistering goes through the notifier that holds this observer, which may be none if the
    // services had no notifier at construction.
    if (RegisteredWith() != nullptr)
        RegisteredWith()->Unregister(this);
}

void DisplayCIAOptionLabelsC::DoRefresh()
{
    const std::vector<int>& kinds = ChangedKinds();
    if (std::find(kinds.begin(), kinds.end(), KIND_FILTERS) == kinds.end())
        return;
    // The filters are reported every pass: repaint only when a cell's
    // filter text would change.
    std::array<bool, CELLS> filtered{};
    // The set starts as all false, so a first pass with no filter on asks for no repaint.
    for (int cell = 0; cell < CELLS; ++cell)
        filtered.at(static_cast<std::size_t>(cell)) = !FilterText(cell).isEmpty();
    if (filtered == m_Painted)
        return;
    m_Painted = filtered;
    ++m_Refreshes;
    update();
}

QString DisplayCIAOptionLabelsC::FilterText(int cell) const
{
    // The range is tested before the lookup because at() throws on a bad index; an out-of-range
    // cell simply counts as having no category.
    const int category = cell >= 0 && cell < CELLS ? CATEGORIES.at(static_cast<std::size_t>(cell)) : 0;
    if (category == 0 || !m_Filtered || !m_Filtered(category))
        return {};
    return QStringLiteral("Filter") + QLatin1Char(' ') + QStringLiteral("ON");
}

void DisplayCIAOptionLabelsC::QueueCell(int x, int edge)
{
    // A touch at x = 160 gives 160 / 76 = cell 2, which queues category 3. Division truncates
    // toward zero, so x = -5 would also give cell 0; the separate test for negative x rejects it.
    const int cell = x / CELL_WIDTH;
    if (x < 0 || cell >= CELLS || m_Queue == nullptr)
        return;
    const ControlCommandListC& items = m_Commands.at(static_cast<std::size_t>(cell));
    // The empty cells carry no command: the queue takes no empty list.
    if (items.IsEmpty())
        return;
    ControlQueueOptionsC options;
    options.source = kOptionInputKind;
    options.edge = edge;
    options.user = kOptionOwnUser;
    m_Queue->QueueCommands(items, options);
}

void DisplayCIAOptionLabelsC::mousePressEvent(QMouseEvent* event)
{
    QueueCell(event->position().toPoint().x(), EDGE_DOWN);
}

void DisplayCIAOptionLabelsC::mouseReleaseEvent(QMouseEvent* event)
{
    QueueCell(event->position().toPoint().x(), EDGE_UP);
}

void DisplayCIAOptionLabelsC::paintEvent(QPaintEvent* event)
{
    // The row is drawn into a pixmap first and copied in one step; the inner block ends the
    // buffer's painter before the pixmap is used as a source.
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillRect(buffer.rect(), kOptionBackground);
        painter.setFont(font());
        const int bottom = height() - 1;
        for (int cell = 0; cell < CELLS; ++cell) {
            const int x = cell * CELL_WIDTH;
            painter.setPen(kOptionGrid);
            if (!NoLeftLine(cell))
                painter.drawLine(x, 0, x, bottom);
            if (!NoRightLine(cell))
                painter.drawLine(x + CELL_WIDTH, 0, x + CELL_WIDTH, bottom);
            painter.drawLine(x, bottom, x + CELL_WIDTH, bottom);
            const QRect box(x, 0, CELL_WIDTH, CELL_HEIGHT);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_Shown.at(static_cast<std::size_t>(cell)));
            painter.setPen(kFilterColour);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, FilterText(cell));
        }
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), buffer, event->rect());
}
