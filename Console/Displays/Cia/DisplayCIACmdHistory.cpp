/*
 * Lists the undoable records of the command history in a grid and turns a picked row into Undo
 * keys on the command queue. Showing the page runs Rebuild; later history changes reach
 * RefreshRecords through DoRefresh, which patches the existing rows where it can. Both paths add
 * rows through AddRow and ColourRow and keep m_RowRecords in step with the grid rows. The row data
 * carries the record number from ColourRow to DoRedo, with 0 for a row that queues nothing.
 */
#include "Console/Displays/Cia/DisplayCIACmdHistory.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Controls/IControlCommandQueueC.h"
#include "Controls/MarginsC.h"
#include "Controls/QGridControl.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace {

const QColor PAGE_COLOUR(15, 25, 35);
const QColor CAPTION_BACKGROUND(125, 115, 130);
const QColor GRID_LINE(205, 195, 210);
const QColor UNPICKABLE_TEXT(165, 155, 170);
const QColor MARKED_TEXT(180, 0, 0);
const QColor PICKED_TEXT(199, 139, 7);
const QColor PICKED_UNPICKABLE_TEXT(140, 96, 4);
constexpr int COLUMN_MODE_PERCENT = 10;
constexpr int COLUMN_COMMAND_PERCENT = 90;
constexpr int FONT_POINTS = 10;
constexpr int SMALL_FONT_POINTS = 8;
constexpr int SKIN_FRAMES = 2;
constexpr int BAR_SIDE_BORDER = 5;
const QString ARIAL = QStringLiteral("Arial");
constexpr int HISTORY_TEXT_CATEGORY = 9;
constexpr int HISTORY_TEXT_TITLE = 132;
constexpr int HISTORY_TEXT_MODE = 133;
constexpr int HISTORY_TEXT_COMMAND = 134;

struct HistorySkinC {
    const char* path;
    int side;
};
// The order matches the Skin enum, because the constructor loads entry i into m_Skins[i] and the
// other methods look skins up by enum value.
constexpr std::array<HistorySkinC, 4> SKIN_FILES = {{{":/images/browsercontrol/br_frmtop.png", BAR_SIDE_BORDER},
                                                  {":/images/browsercontrol/br_frmbottom.png", BAR_SIDE_BORDER},
                                                  {":/images/browsercontrol/br_frmleft.png", 0},
                                                  {":/images/browsercontrol/br_frmright.png", 0}}};

} // namespace

DisplayCIACmdHistory::DisplayCIACmdHistory(QWidget* parent, SourcesC sources, IControlCommandQueueC* commands)
    : DisplayC(parent),
      DataObserverC(1),
      m_RedoButton(new SoftSelectButtonC(this)),
      m_Grid(new QGridControl(this)),
      m_TitleFont(ARIAL, FONT_POINTS, QFont::Bold),
      m_Sources(std::move(sources)),
      m_Commands(commands)
{
    setWindowTitle(GetText(HISTORY_TEXT_CATEGORY, HISTORY_TEXT_TITLE));
    m_SkinsLoaded = true;
    // Load stands to the left of the && so that it runs for each skin, even after one has failed.
    for (std::size_t i = 0; i < SKIN_FILES.size(); ++i)
        m_SkinsLoaded = m_Skins.at(i).Load(QString::fromLatin1(SKIN_FILES.at(i).path), SKIN_FRAMES,
                                           SKIN_FILES.at(i).side, SKIN_FILES.at(i).side, 0, 0, Qt::transparent) &&
                        m_SkinsLoaded;
    // Without its frame the page still lists and picks: it only draws no frame.
    if (!m_SkinsLoaded) {
        for (SkinPixmapC& skin : m_Skins)
            skin.Clear();
    }

    m_RedoButton->SetText(QStringLiteral("Redo"));
    m_RedoButton->hide();
    connect(m_RedoButton, &SoftSelectButtonC::pressed, this, [this] { DoRedo(-1, true); });

    m_Grid->SetUpdatesEnabled(false);
    m_Grid->SetTextColor(PAGE_COLOUR);
    m_Grid->SetBackgroundColor(Qt::white);
    // The order of the AddFont calls matters: rows refer to these three by the numbers 1, 2 and 3
    // of the Font enum.
    m_Grid->AddFont(new QFont(ARIAL, FONT_POINTS, QFont::Bold));
    m_Grid->AddFont(new QFont(ARIAL, FONT_POINTS, QFont::Normal));
    auto* small = new QFont(ARIAL, SMALL_FONT_POINTS, QFont::Normal);
    small->setItalic(true);
    m_Grid->AddFont(small);
    m_Grid->SetDefaultMargins(m_Grid->AddMargins(new MarginsC(4, 4, 0, 0)));
    m_Grid->SetBorder(1, GRID_LINE);
    connect(m_Grid, &QGridControl::notify, this, &DisplayCIACmdHistory::OnGridNotify);

    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        notifier->Register(this, KIND_HISTORY);
        notifier->Register(this, KIND_MULTI_CONSOLE);
    }
}

DisplayCIACmdHistory::~DisplayCIACmdHistory() = default;

int DisplayCIACmdHistory::TopHeight() const { return m_Skins[SKIN_TOP].Pixmap().height(); }
int DisplayCIACmdHistory::BottomHeight() const { return m_Skins[SKIN_BOTTOM].Pixmap().height(); }
int DisplayCIACmdHistory::LeftWidth() const { return m_Skins[SKIN_LEFT].FrameWidth(); }
int DisplayCIACmdHistory::RightWidth() const { return m_Skins[SKIN_RIGHT].FrameWidth(); }

// A console without a multi-console object, or with one that is offline, counts as in control, so
// the records' own undo step is used.
bool DisplayCIACmdHistory::ComputeInControl() const
{
    const IMultiConsoleC* multi = m_Sources.multiConsole ? m_Sources.multiConsole() : nullptr;
    if (multi == nullptr || multi->isOffline())
        return true;
    return multi->isInControl();
}

// A result of 0 means the record has no undo step for this side: AddRow leaves it out and
// ColourRow shows it as unpickable. The side is the one stored at the last rebuild, not the live
// state.
int DisplayCIACmdHistory::UndoStep(const CommandRecordC& record) const
{
    return record.HasStep(m_InControl ? CommandRecordC::UNDO_STEP : CommandRecordC::SECOND_STEP);
}

bool DisplayCIACmdHistory::Marked(const CommandRecordC& record) const
{
    return record.GetFlag(m_InControl ? CommandRecordC::UNDO_STEP : CommandRecordC::SECOND_STEP);
}

void DisplayCIACmdHistory::SetSelectMode(int mode)
{
    if (mode == m_SelectMode)
        return;
    m_SelectMode = mode;
    if (isVisible())
        Rebuild();
}

void DisplayCIACmdHistory::DoRefresh()
{
    if (!isVisible())
        return;
    const std::vector<int>& kinds = ChangedKinds();
    // The control change is tested first because it switches the undo step used for all rows. The
    // full rebuild also takes in a history change from the same pass, hence the return.
    if (std::find(kinds.begin(), kinds.end(), KIND_MULTI_CONSOLE) != kinds.end() &&
        ComputeInControl() != m_InControl) {
        Rebuild();
        return;
    }
    if (std::find(kinds.begin(), kinds.end(), KIND_HISTORY) != kinds.end())
        RefreshRecords();
}

std::size_t DisplayCIACmdHistory::ListEnd(const CommandHistory& history) const
{
    // The result is one past the last record that may be listed. With 10 records, a top position
    // of 7 and an undo record at index 5, the end is cut to 7 and then to 5, leaving indexes 0 to
    // 4.
    std::size_t end = history.Count();
    std::size_t mark = 0;
    if (history.GetTopPosition(mark))
        end = std::min(end, mark);
    for (std::size_t i = 0; i < end; ++i) {
        const CommandRecordC* record = history.At(i);
        if (record != nullptr && record->GetKind() == KIND_UNDO)
            return i;
    }
    return end;
}

void DisplayCIACmdHistory::RefreshRecords()
{
    const CommandHistory* history = m_Sources.history ? m_Sources.history() : nullptr;
    if (history == nullptr) {
        Rebuild();
        return;
    }
    const std::size_t end = ListEnd(*history);
    // A listed record that now lies past the end or is gone cannot be patched in place, so the
    // rows are built anew. The caption's -1 fails the index check and is passed over.
    for (int index : m_RowRecords) {
        if (index >= 0 && (static_cast<std::size_t>(index) >= end || history->At(static_cast<std::size_t>(index)) == nullptr)) {
            Rebuild();
            return;
        }
    }
    bool added = false;
    for (std::size_t i = 0; i < end; ++i) {
        const CommandRecordC* record = history->At(i);
        if (record == nullptr)
            continue;
        const auto it = std::find(m_RowRecords.begin(), m_RowRecords.end(), static_cast<int>(i));
        // m_RowRecords has one entry per grid row, so the position found is the row number. A new
        // entry is added only when AddRow has inserted a row, which keeps the two aligned.
        if (it != m_RowRecords.end()) {
            ColourRow(static_cast<int>(it - m_RowRecords.begin()), i, *record);
        } else if (AddRow(*record)) {
            m_RowRecords.push_back(static_cast<int>(i));
            ColourRow(m_Grid->GetRowCount() - 1, i, *record);
            added = true;
        }
    }
    if (added)
        PickLastRow();
    else
        m_Grid->RecalcLayout();
    UpdateRedo();
}

bool DisplayCIACmdHistory::AddRow(const CommandRecordC& record)
{
    // A record is the console's own when its value is -1 or the user number. With user 3, a record
    // of value 5 is left out in view mode and listed in the small italic font in select mode.
    const int user = m_Sources.userNumber ? m_Sources.userNumber() : -1;
    const bool own = record.GetValue() == -1 || record.GetValue() == user;
    if ((!own && m_SelectMode == 0) || UndoStep(record) == 0)
        return false;
    const int row = m_Grid->GetRowCount();
    if (m_Grid->InsertRow(row, ROW_HEIGHT, Qt::AlignLeft | Qt::AlignVCenter, Qt::transparent, Qt::transparent,
                          own ? FONT_OWN : FONT_OTHER) < 0)
        return false;
    m_Grid->SetCellText(row, 0, QString::fromUtf8(record.GetSourceText() != nullptr ? record.GetSourceText() : ""));
    m_Grid->SetCellText(row, 1, QString::fromUtf8(record.GetCommandText() != nullptr ? record.GetCommandText() : ""));
    return true;
}

void DisplayCIACmdHistory::ColourRow(int row, std::size_t index, const CommandRecordC& record)
{
    if (UndoStep(record) != 0) {
        // Counting from 1 keeps 0 free for rows without an undo step: index 6 is stored as 7, and
        // 7 is the number DoRedo queues.
        m_Grid->SetRowData(row, static_cast<int>(index) + 1);
        m_Grid->SetRowTextColor(row, Qt::white);
        m_Grid->SetRowBackgroundColor(row, PAGE_COLOUR);
    } else {
        // Only RefreshRecords leads here: AddRow refuses records without a step, so this row was
        // listed earlier and its record has lost the step since.
        m_Grid->SetRowData(row, 0);
        m_Grid->SetRowBackgroundColor(row, Qt::black);
        m_Grid->SetRowTextColor(row, Marked(record) ? MARKED_TEXT : UNPICKABLE_TEXT);
    }
}

void DisplayCIACmdHistory::Rebuild()
{
    m_Grid->SetUpdatesEnabled(false);
    m_Grid->DeleteAllRows();
    if (m_Grid->GetColumnCount() == 0) {
        const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
        m_Grid->InsertColumn(0, 0, COLUMN_MODE_PERCENT, centred, Qt::transparent, Qt::transparent, 0);
        m_Grid->InsertColumn(1, 0, COLUMN_COMMAND_PERCENT, centred, Qt::transparent, Qt::transparent, 0);
    }
    m_Grid->InsertRow(0, ROW_HEIGHT, Qt::AlignHCenter | Qt::AlignVCenter, CAPTION_BACKGROUND, Qt::white,
                      FONT_CAPTION);
    m_Grid->SetCellText(0, 0, GetText(HISTORY_TEXT_CATEGORY, HISTORY_TEXT_MODE));
    m_Grid->SetCellText(0, 1, GetText(HISTORY_TEXT_CATEGORY, HISTORY_TEXT_COMMAND));
    // The control state must be settled before the loop below, as AddRow and ColourRow read it
    // through UndoStep. The current row goes back to 0 so that PickLastRow colours the new rows
    // even if the last row's number is unchanged.
    m_InControl = ComputeInControl();
    m_CurrentRow = 0;

    m_RowRecords.assign(1, -1);
    const CommandHistory* history = m_Sources.history ? m_Sources.history() : nullptr;
    if (history != nullptr) {
        const std::size_t end = ListEnd(*history);
        for (std::size_t i = 0; i < end; ++i) {
            const CommandRecordC* record = history->At(i);
            if (record != nullptr && AddRow(*record)) {
                m_RowRecords.push_back(static_cast<int>(i));
                ColourRow(m_Grid->GetRowCount() - 1, i, *record);
            }
        }
    }
    m_Grid->SetUpdatesEnabled(true);
    PickLastRow();
    UpdateRedo();
}

void DisplayCIACmdHistory::PickRow(int row)
{
    // Undoing back to a row takes the later ones with it, so the picked row and those below are
    // highlighted and the rows above lose an earlier highlight. With 6 rows, picking row 3 colours
    // rows 3 to 5 and clears 1 and 2. The picked row alone decides the text colour. In view mode,
    // or for the row already picked, only the scrolling below happens.
    if (m_SelectMode != 0 && row > 0 && row != m_CurrentRow) {
        m_CurrentRow = row;
        const bool pickable = m_Grid->GetRowData(row) != 0;
        for (int r = 1; r < m_Grid->GetRowCount(); ++r) {
            for (int c = 0; c < 2; ++c) {
                m_Grid->SetCellBackgroundColor(r, c, r < row ? QColor(Qt::transparent) : QColor(Qt::black));
                m_Grid->SetCellTextColor(r, c,
                                         r < row ? QColor(Qt::transparent)
                                                 : (pickable ? PICKED_TEXT : PICKED_UNPICKABLE_TEXT));
            }
        }
    }
    // The row after the pick is brought into view where there is one: of 6 rows, picking row 3
    // shows row 4, while picking row 5 shows row 5 itself.
    const int shown = row <= 1 ? row : std::min(row + 1, m_Grid->GetRowCount() - 1);
    if (shown >= 0)
        m_Grid->EnsureVisible(shown, 0);
    m_Grid->RecalcLayout();
}

void DisplayCIACmdHistory::PickLastRow() { PickRow(m_Grid->GetRowCount() - 1); }

void DisplayCIACmdHistory::UpdateRedo()
{
    m_RedoOffered = false;
    const CommandHistory* history = m_Sources.history ? m_Sources.history() : nullptr;
    if (history != nullptr) {
        // The search runs backwards over the whole history, because ListEnd stops ahead of undo
        // records. The last record with an undo step decides: redo is offered only when that
        // record is itself an undo.
        for (std::size_t i = history->Count(); i > 0; --i) {
            const CommandRecordC* record = history->At(i - 1);
            if (record != nullptr && UndoStep(*record) != 0) {
                m_RedoOffered = record->GetKind() == KIND_UNDO;
                break;
            }
        }
    }
    const QRect area(LeftWidth(), TopHeight(), std::max(0, width() - LeftWidth() - RightWidth()), m_GridHeight);
    if (!m_RedoOffered || m_SelectMode == 0) {
        m_Grid->setGeometry(area);
        m_RedoButton->hide();
        return;
    }
    // The button takes its space from the grid: of a height of 300 the grid keeps 268, and the
    // button runs from 272 to 296. In an area 400 wide it starts 150 from the left edge.
    const int gridHeight = std::max(0, m_GridHeight - REDO_SPACE);
    m_Grid->setGeometry(area.x(), area.y(), area.width(), gridHeight);
    m_RedoButton->setGeometry(area.x() + (area.width() - REDO_WIDTH) / 2, area.y() + gridHeight + REDO_GAP,
                              REDO_WIDTH, REDO_HEIGHT);
    m_RedoButton->show();
}

void DisplayCIACmdHistory::OnGridNotify(uint code, int hitTest, int row, int column, QWidget* widget)
{
    (void)hitTest, (void)column, (void)widget;
    if (m_SelectMode == 0)
        return;
    if (code == QGridControl::kNotifyPress || code == QGridControl::kNotifyDoubleClick) {
        PickRow(row);
        DoRedo(row, code == QGridControl::kNotifyDoubleClick);
    }
}

void DisplayCIACmdHistory::HandleKey(int key)
{
    if (m_SelectMode == 0)
        return;
    // The move stops at row 1, just below the caption, and at the last row.
    int row = m_CurrentRow;
    if (key == Qt::Key_Up)
        row = std::max(1, row - 1);
    else if (key == Qt::Key_Down)
        row = std::min(m_Grid->GetRowCount() - 1, row + 1);
    PickRow(row);
    DoRedo(row, false);
}

void DisplayCIACmdHistory::DoRedo(int row, bool enter)
{
    // A negative row asks for redo and needs no row data, so it passes the check below. A row from
    // 0 up queues nothing when its data is 0 or it lies outside the grid.
    const int data = row >= 0 && row < m_Grid->GetRowCount() ? m_Grid->GetRowData(row) : 0;
    if ((row >= 0 && data == 0) || m_Commands == nullptr)
        return;
    ControlQueueOptionsC options;
    options.source = INPUT_KIND;
    ControlCommandListC reset;
    reset.AddKey(KEY_RESET_COMMAND);
    // The reset goes ahead of the Undo keys as a list of its own. A single press queues Undo and a
    // number without Enter, and the next pick must not add to that unfinished command.
    m_Commands->QueueCommands(reset, options);
    ControlCommandListC items;
    items.AddKey(KEY_UNDO);
    if (row > 0) {
        items.AddNumber(data);
        if (enter)
            items.AddKey(KEY_ENTER);
    } else {
        items.AddKey(KEY_REDO, 1);
    }
    m_Commands->QueueCommands(items, options);
}

void DisplayCIACmdHistory::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // DoRefresh ignores changes while the page is hidden, so the list may be out of date by now.
    Rebuild();
}

void DisplayCIACmdHistory::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    // UpdateRedo places the grid from m_GridHeight, so the height has to be set first.
    m_GridHeight = std::max(0, height() - TopHeight() - BottomHeight());
    UpdateRedo();
}

void DisplayCIACmdHistory::paintEvent(QPaintEvent* event)
{
    QPixmap buffer(size());
    QPainter painter(&buffer);
    painter.fillRect(event->rect(), PAGE_COLOUR);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const int top = TopHeight();
    if (top > 0) {
        // The title strip is kept between paints and allocated anew only when its size changes;
        // its content is redrawn each time.
        if (m_TitleBuffer.size() != QSize(width(), top))
            m_TitleBuffer = QPixmap(width(), top);
        QPainter title(&m_TitleBuffer);
        m_Skins[SKIN_TOP].Paint(&title, QRect(0, 0, width(), top), 0);
        title.setPen(Qt::white);
        title.setFont(m_TitleFont);
        title.drawText(QRect(BAR_SIDE_BORDER, 0, width() - 2 * BAR_SIDE_BORDER, top),
                       Qt::AlignCenter | Qt::TextSingleLine, GetText(HISTORY_TEXT_CATEGORY, HISTORY_TEXT_TITLE));
        title.end();
        painter.drawPixmap(0, 0, m_TitleBuffer);
    }
    const int bottom = BottomHeight();
    if (bottom > 0)
        m_Skins[SKIN_BOTTOM].Paint(&painter, QRect(0, height() - bottom, width(), bottom), 0);
    const int sideHeight = height() - top - bottom;
    if (LeftWidth() > 0)
        m_Skins[SKIN_LEFT].Paint(&painter, QRect(0, top, LeftWidth(), sideHeight), 0);
    if (RightWidth() > 0)
        m_Skins[SKIN_RIGHT].Paint(&painter, QRect(width() - RightWidth(), top, RightWidth(), sideHeight), 0);
    // The painter has to end before its pixmap is drawn on the page.
    painter.end();
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
