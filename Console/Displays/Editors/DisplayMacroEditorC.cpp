/*
 * Shows the show's macros in a grid and the current macro's contents as editable tokens in a
 * second splitter pane. RefreshElement is the centre: it rebuilds the grid if m_LayoutDirty is
 * set, follows the current target, fills the visible rows and loads the current macro into
 * m_Control. While m_EditState is set that load is skipped, so m_Control holds the working copy;
 * RecordKey changes it, and HandleKey either stores it through StoreEntries or drops it. The
 * geometry handlers mark the layout dirty before they refresh, and the drawing slots rely on the
 * m_Styles and m_VisibleRows left by the last refresh.
 */
#include "Console/Displays/Editors/DisplayMacroEditorC.h"

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Controls/ControlsTypes.h"
#include "Controls/MarginsC.h"
#include "Controls/QGridControl.h"
#include "Controls/QMacroEditorControl.h"
#include "Controls/QSplitterControl.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "Text/TextCatalogueC.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int MACRO_REFRESH_DIVIDER = 1;
constexpr int MACRO_TEXT_CATEGORY = 19;
constexpr int TEXT_MACRO = 3;
constexpr int TEXT_LABEL = 4;
constexpr int TEXT_CONTENTS = 5;
constexpr int MACRO_TEXT_TITLE = 6;
constexpr int TEXT_CATEGORY_MESSAGES = 31;
constexpr int TEXT_SAVE_OR_CANCEL = 23;
constexpr int RESULT_OK = 0;
constexpr int RESULT_NO_CURSOR = 2;
constexpr int NUMBER_COLUMN_WIDTH = 84;
constexpr int LABEL_COLUMN_WIDTH = 150;
constexpr int CONTENTS_STRETCH = 100;
constexpr int NUMBER_ALIGNMENT = 0x81;
constexpr int DEFAULT_ROW_HEIGHT = 36;
// Styles of the grid's cells, set by RefreshElement and turned into skin frames by
// drawCustomCellBackground. STYLE_NONE marks a row without a macro, STYLE_OTHER a macro that is
// not the current one.
constexpr int STYLE_NONE = 0;
constexpr int STYLE_CURRENT = 1;
constexpr int STYLE_OTHER = 2;
constexpr int STYLE_CURSOR = 3;
const QColor TEXT_COLOUR(165, 155, 170);
const QColor CELL_FILL(15, 25, 35);
// The grid's "not set" colour: the level above (or the custom drawing) decides.
const QColor UNSET(Qt::transparent);

// Formats with three decimals and then strips what is not needed: 2.5 goes from "2.500" to "2.5",
// and 10 from "10.000" through "10." to "10". The fixed decimals guarantee a point, so the
// trimming cannot reach the zeros of the whole part.
QString NumberText(double number)
{
    QString text = QString::number(number + 0.00005, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The list is part of the show data, so callers keep the context lock for as long as they use the
// pointer. Null when no show is loaded.
MacroListC* Macros(IDisplayContextC& context)
{
    IShowDataC* show = context.Show();
    return show != nullptr ? show->GetMacroList() : nullptr;
}

// Finds a macro by its position in the list, not by its number. The bounds check must come first,
// since advancing an iterator past the end is undefined; the null result is how RefreshElement
// recognises an empty row.
const CommandItemListC* MacroAt(const MacroListC& list, std::size_t index)
{
    if (index >= list.Count())
        return nullptr;
    auto it = list.Objects().begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return static_cast<const CommandItemListC*>(it->second);
}

} // namespace

DisplayMacroEditorC::DisplayMacroEditorC(QWidget* parent, HostC host, IBlinkSourceC* blink)
    : DisplayC(parent), DataObserverC(MACRO_REFRESH_DIVIDER), m_Host(std::move(host))
{
    m_Splitter = new QSplitterControl(this);
    m_Control = new QMacroEditorControl(m_Splitter, blink);
    m_Grid = new QGridControl(m_Splitter);
    const auto path = [](const char* text) { return QString::fromLatin1(text); };
    m_FrameSkin.Load(path(":/images/gridcuelist/frame.png"), 1, 21, 21, 11, 11);
    m_LineSkin.Load(path(":/images/gridcuelist/line.png"), 1, 0, 0, 0, 0);
    m_CellSkin.Load(path(":/images/gridcuelist/cellbkg.png"), 9, 9, 9, 9, 9);
    // The order matters: drawCustomCellBackground picks 0 for the top row, 1 for the bottom row, 2
    // for rows between and 3 when there is a single row.
    m_RowSkins[0].Load(path(":/images/gridparam/param2.png"), 4, 9, 9, 9, 1);
    m_RowSkins[1].Load(path(":/images/gridparam/param3.png"), 4, 9, 9, 1, 9);
    m_RowSkins[2].Load(path(":/images/gridparam/param4.png"), 4, 1, 1, 1, 1);
    m_RowSkins[3].Load(path(":/images/gridparam/param1.png"), 4, 9, 9, 9, 9);

    m_Grid->SetUpdatesEnabled(false);
    m_Grid->SetBackgroundColor(UNSET);
    m_Grid->SetTextColor(TEXT_COLOUR);
    // The contents keep the Enter character; the cell shows a return arrow.
    m_Grid->SetShownCharacter(QLatin1Char(ENTER_CHARACTER), QChar(ENTER_SYMBOL));
    m_Grid->SetDefaultRowHeight(DEFAULT_ROW_HEIGHT);
    auto* headerFont = new QFont(QStringLiteral("Arial"), 12, QFont::Bold);
    auto* cellFont = new QFont(QStringLiteral("Arial"), 11, QFont::Normal);
    auto* numberFont = new QFont(QStringLiteral("Arial"), 11, QFont::Bold);
    // The grid refers to fonts and margins by the values returned here, and BuildLayout passes
    // them on for its rows and columns.
    m_HeaderFont = m_Grid->AddFont(headerFont);
    m_CellFont = m_Grid->AddFont(cellFont);
    m_NumberFont = m_Grid->AddFont(numberFont);
    m_Grid->SetDefaultFont(m_CellFont);
    m_DefaultMargins = m_Grid->AddMargins(new MarginsC(8, 8, 0, 0));
    m_NumberMargins = m_Grid->AddMargins(new MarginsC(12, 4, 0, 0));
    m_Grid->SetDefaultMargins(m_DefaultMargins);
    m_Grid->SetUpdatesEnabled(true);

    m_Splitter->SetWidget(m_Grid, SplitterSide::First);
    m_Splitter->SetWidget(m_Control, SplitterSide::Second);
    m_Splitter->SetRange(FIRST_PANE_MINIMUM, SECOND_PANE_MINIMUM);
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        notifier->Register(this, KIND_MACROS);
        notifier->Register(this, KIND_TARGET);
    }
    // Connected last, so that signals raised during the set-up above do not reach RefreshElement.
    connect(m_Splitter, &QSplitterControl::positionChanged, this, &DisplayMacroEditorC::positionChanged);
    connect(m_Grid, &QGridControl::drawCustomBackground, this, &DisplayMacroEditorC::drawCustomBackground);
    connect(m_Grid, &QGridControl::drawCustomCellBackground, this, &DisplayMacroEditorC::drawCustomCellBackground);
}

DisplayMacroEditorC::~DisplayMacroEditorC()
{
    // The child widgets are deleted by the QWidget destructor, after this class's members are
    // gone. A signal sent by then would run a slot on a half-destroyed object.
    disconnect(m_Splitter, nullptr, this, nullptr);
    disconnect(m_Grid, nullptr, this, nullptr);
    if (RegisteredWith() != nullptr)
        RegisteredWith()->Unregister(this);
}

QString DisplayMacroEditorC::GetTitle() const { return GetText(MACRO_TEXT_CATEGORY, MACRO_TEXT_TITLE); }

// True once the control holds at least one line; FillControl leaves it without tokens for an empty
// macro.
bool DisplayMacroEditorC::HasCursorMode() const { return m_Control->GetLineCount() > 0; }

// Rows count from 1 because row 0 is the header, while m_Styles starts at 0. Anything outside the
// macro rows, or asked for while m_Styles is empty, is STYLE_NONE.
int DisplayMacroEditorC::CellStyle(int row, int column) const
{
    if (row < 1 || row > static_cast<int>(m_Styles.size()) || column < 0 || column >= COLUMN_COUNT)
        return STYLE_NONE;
    return m_Styles[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)];
}

void DisplayMacroEditorC::SetRowStyle(int row, int style)
{
    if (row >= 1 && row <= static_cast<int>(m_Styles.size()))
        m_Styles[static_cast<std::size_t>(row - 1)].fill(style);
}

// Builds the one-line summary for the contents column. An item that would bring the count to
// CONTENTS_LIMIT is left out whole, not cut. Skipped items still count, so a short text after a
// long one that did not fit is not added either.
QString DisplayMacroEditorC::ContentsText(const CommandItemListC& items)
{
    QString text;
    int counter = 0;
    for (const CommandItemC& item : items.Items()) {
        if (item.GetNumber() == KEY_ENTER && item.GetKind() == CommandItemC::KIND_KEY) {
            counter += ENTER_COUNT;
            if (counter < CONTENTS_LIMIT) {
                text += QChar(ENTER_CHARACTER);
                text += QLatin1Char(' ');
            }
        } else {
            const QString itemText = QString::fromLatin1(item.GetText() != nullptr ? item.GetText() : "");
            // The extra 1 is the space that follows the text.
            counter += static_cast<int>(itemText.size()) + 1;
            if (counter < CONTENTS_LIMIT) {
                text += itemText;
                text += QLatin1Char(' ');
            }
        }
    }
    return text;
}

// ---- layout ------------------------------------------------------------------------------------

void DisplayMacroEditorC::BuildLayout()
{
    // Rows are rebuilt from nothing each time; the columns are made on the first call and kept.
    // The new rows are blank, so RefreshElement has to fill them afterwards.
    m_Grid->DeleteAllRows();
    if (m_Grid->GetColumnCount() == 0) {
        m_Grid->InsertColumn(0, NUMBER_COLUMN_WIDTH, 0, NUMBER_ALIGNMENT, UNSET, UNSET, 0);
        m_Grid->InsertColumn(1, LABEL_COLUMN_WIDTH, 0, QGridControl::kDefaultAlignment, UNSET, UNSET, 0);
        m_Grid->InsertColumn(2, 0, CONTENTS_STRETCH, QGridControl::kDefaultAlignment, UNSET, UNSET, 0);
        m_Grid->SetColumnMargins(0, m_NumberMargins);
        m_Grid->SetColumnMargins(1, m_DefaultMargins);
    }
    m_Grid->InsertRow(0, DEFAULT_ROW_HEIGHT, QGridControl::kDefaultAlignment, UNSET, TEXT_COLOUR, m_HeaderFont);
    m_Grid->SetCellText(0, 0, GetText(MACRO_TEXT_CATEGORY, TEXT_MACRO));
    m_Grid->SetCellText(0, 1, GetText(MACRO_TEXT_CATEGORY, TEXT_LABEL));
    m_Grid->SetCellText(0, 2, GetText(MACRO_TEXT_CATEGORY, TEXT_CONTENTS));
    const int space = m_Grid->height() - 1 - HEADER_SPACE;
    // Too low for even one macro row: the header goes too, and with no visible rows and no styles
    // the fill loop and the cell drawing have nothing to do.
    if (space < ROW_HEIGHT) {
        m_VisibleRows = 0;
        m_Styles.clear();
        m_Grid->DeleteAllRows();
        return;
    }
    const int rows = space / ROW_HEIGHT;
    // A new row count can push the current macro out of view. Forgetting it makes RefreshElement
    // see the target as changed and check its position against the new window.
    if (rows != m_VisibleRows) {
        m_VisibleRows = rows;
        m_CurrentMacro = -1.0;
    }
    // Must match the rows inserted below one for one, as CellStyle and SetRowStyle index it by row
    // number less 1.
    m_Styles.assign(static_cast<std::size_t>(m_VisibleRows), {STYLE_NONE, STYLE_NONE, STYLE_NONE});
    for (int row = 1; row <= m_VisibleRows; ++row) {
        m_Grid->InsertRow(row, DEFAULT_ROW_HEIGHT, QGridControl::kDefaultAlignment, UNSET, TEXT_COLOUR, m_CellFont);
        m_Grid->SetCellTextColor(row, 0, Qt::black);
        m_Grid->SetCellFont(row, 0, m_NumberFont);
    }
    // This closing spacer lies beyond m_VisibleRows, so drawCustomCellBackground leaves it
    // unpainted.
    m_Grid->InsertRow(m_VisibleRows + 1, SPACER_HEIGHT, QGridControl::kDefaultAlignment, UNSET, TEXT_COLOUR,
                      m_CellFont);
}

void DisplayMacroEditorC::ClearRows()
{
    for (int row = 1; row <= m_VisibleRows; ++row) {
        for (int column = 0; column < COLUMN_COUNT; ++column)
            m_Grid->SetCellText(row, column, QString());
        SetRowStyle(row, STYLE_NONE);
    }
}

// Replaces the control's tokens with those of a stored macro. Callers hold the context lock,
// because items is read straight from the show data.
void DisplayMacroEditorC::FillControl(const CommandItemListC& items)
{
    m_Control->Clear();
    if (items.IsEmpty())
        return;
    for (const CommandItemC& item : items.Items()) {
        MacroTokenC token;
        token.text = item.GetNumber() == KEY_ENTER && item.GetKind() == CommandItemC::KIND_KEY
                         ? QString(QChar(ENTER_CHARACTER))
                         : QString::fromLatin1(item.GetText() != nullptr ? item.GetText() : "");
        // A key of -1 marks plain text. StoreEntries relies on this to choose AddText over AddKey
        // when it writes the tokens back.
        token.keyId = item.GetKind() == CommandItemC::KIND_TEXT ? -1 : item.GetNumber();
        token.value = item.GetValue();
        token.kind = item.GetKind();
        m_Control->AppendToken(token);
    }
    // Adds a blank token after the last item. An empty macro returns above and does not get one.
    m_Control->AppendToken(MacroTokenC{});
}

// ---- refresh -----------------------------------------------------------------------------------

void DisplayMacroEditorC::RefreshElement()
{
    // Remembered for the redraw at the end, which has to be a full one when the rows were rebuilt.
    const bool fullLayout = m_LayoutDirty;
    if (m_LayoutDirty)
        BuildLayout();
    IDisplayContextC& context = DisplayServicesC::Context();
    {
        // The block ends the lock before the grid is laid out and redrawn; by then the cells hold
        // their own texts and styles.
        ScopedTrackedLockC guard(context.Lock(), "DisplayMacroEditorC RefreshElement");
        const MacroListC* macros = Macros(context);
        if (macros == nullptr) {
            ClearRows();
            m_Control->Clear();
        } else {
            if (macros->IsEmpty())
                m_Control->Clear();
            // The target number means a macro only in this context. In any other, the macro shown
            // before stays current.
            if (context.ContextKind() == CONTEXT_KIND_MACROS) {
                const double target = context.CurrentTarget().number;
                if (target == -1.0)
                    m_Control->Clear();
                // The window moves just when the target changes. A target of -1 stands for none
                // and goes back to the top of the list.
                if (target != m_CurrentMacro) {
                    bool moved = target == -1.0;
                    if (moved) {
                        m_TopRow = 0;
                    } else {
                        int index = 0;
                        for (const auto& entry : macros->Objects()) {
                            if (entry.first == target) {
                                // A target already in view does not scroll the grid. One outside
                                // the window becomes the top row, subject to the limit below.
                                if (index < m_TopRow || index >= m_TopRow + m_VisibleRows) {
                                    m_TopRow = index;
                                    moved = true;
                                }
                                break;
                            }
                            ++index;
                        }
                    }
                    if (moved) {
                        const int count = static_cast<int>(macros->Count());
                        // Keeps the last page full: with 10 macros and 4 rows, a target at index 8
                        // gives a top row of 6, showing 6 to 9. With 3 macros and 5 rows the
                        // result is -2, which the next check raises to 0.
                        if (m_TopRow > count - m_VisibleRows)
                            m_TopRow = count - m_VisibleRows;
                        if (m_TopRow < 0)
                            m_TopRow = 0;
                    }
                    m_CurrentMacro = target;
                }
            }
            // Without a target, the first macro of the list serves as the current one.
            if (!macros->IsEmpty() && m_CurrentMacro == -1.0)
                m_CurrentMacro = macros->FirstNumber();
            bool filled = false;
            for (int row = 1; row <= m_VisibleRows; ++row) {
                const CommandItemListC* macro =
                    m_TopRow < 0 ? nullptr : MacroAt(*macros, static_cast<std::size_t>(m_TopRow + row - 1));
                if (macro == nullptr) {
                    for (int column = 0; column < COLUMN_COUNT; ++column)
                        m_Grid->SetCellText(row, column, QString());
                    SetRowStyle(row, STYLE_NONE);
                    continue;
                }
                const bool current = macro->GetNumber() == m_CurrentMacro;
                m_Grid->SetCellTextColor(row, 0, current ? Qt::black : Qt::white);
                SetRowStyle(row, current ? STYLE_CURRENT : STYLE_OTHER);
                // During editing the control holds unsaved tokens, and loading the stored macro
                // would overwrite them.
                if (current && !m_EditState) {
                    FillControl(*macro);
                    filled = true;
                }
                m_Grid->SetCellText(row, 0, NumberText(macro->GetNumber()));
                m_Grid->SetCellText(row, 1, QString::fromUtf8(macro->GetLabel()));
                m_Grid->SetCellText(row, 2, ContentsText(*macro));
            }
            // The current macro has no visible row, for example because its number is not in the
            // list, so the control must not go on showing another macro's tokens.
            if (!m_EditState && !filled)
                m_Control->Clear();
        }
    }
    m_Grid->RecalcLayout();
    m_Grid->Redraw(fullLayout ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    m_LayoutDirty = false;
}

void DisplayMacroEditorC::DoRefresh()
{
    if (isVisible())
        RefreshElement();
}

// ---- keys --------------------------------------------------------------------------------------

void DisplayMacroEditorC::EndEditing()
{
    // Neither saves nor reloads the tokens; callers that want either do it themselves. The host
    // callback is optional.
    m_EditState = false;
    m_Control->SetCursorEnabled(false);
    if (m_Host.showDefaultPage)
        m_Host.showDefaultPage();
}

// Writes the control's tokens over the current macro, creating it if its number does not exist
// yet. The old items are cleared first, so the result is exactly what the control holds, line
// after line and in token order.
void DisplayMacroEditorC::StoreEntries()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    ScopedTrackedLockC guard(context.Lock(), "DisplayMacroEditorC HandleKey");
    MacroListC* macros = Macros(context);
    CommandItemListC* macro = macros != nullptr ? macros->FindOrCreate(m_CurrentMacro, true) : nullptr;
    if (macro == nullptr)
        return;
    macro->Clear();
    for (int line = 0; line < m_Control->GetLineCount(); ++line) {
        for (int index = 0; index < m_Control->GetTokenCount(line); ++index) {
            const int key = m_Control->GetTokenKey(line, index);
            const int value = m_Control->GetTokenValue(line, index);
            const QString text = m_Control->GetTokenText(line, index);
            // Reverses FillControl: key -1 is text, a number kind is parsed from its digits, and
            // the rest is stored by key. A keyless token without text stores nothing.
            if (key == -1) {
                if (!text.isEmpty())
                    macro->AddText(text.toLatin1().constData(), CommandItemC::KIND_TEXT, false, value);
            } else if (m_Control->GetTokenKind(line, index) == CommandItemC::KIND_NUMBER) {
                macro->AddNumber(text.toInt(), false, value);
            } else {
                macro->AddKey(key, false, value);
            }
        }
    }
}

void DisplayMacroEditorC::HandleKey(int key)
{
    // Works in every state. Editing must end before the refresh, since RefreshElement reloads the
    // stored macro, and so drops the changes, only when m_EditState is clear.
    if (key == Qt::Key_Escape) {
        EndEditing();
        if (m_Host.setMessage)
            m_Host.setMessage(QString());
        RefreshElement();
        return;
    }
    if (!m_EditState)
        return;
    if (key != Qt::Key_Return) {
        m_Control->MoveCursor(key);
        return;
    }
    // There is no macro number to store under, so Return just leaves editing.
    if (m_CurrentMacro == -1.0) {
        EndEditing();
        return;
    }
    // Return works in two steps: the first one, with no cursor yet, turns the cursor on and shows
    // the soft key page and the prompt; the next one stores.
    if (m_Control->GetCursorLine() == -1) {
        m_Control->SetCursorEnabled(true);
        if (m_Host.showPage)
            m_Host.showPage(SOFT_KEY_LIST_PAGE);
        if (m_Host.setMessage)
            m_Host.setMessage(GetText(TEXT_CATEGORY_MESSAGES, TEXT_SAVE_OR_CANCEL));
        return;
    }
    // Has to run before EndEditing: once m_EditState is clear, a refresh may reload the control
    // from the stored macro.
    StoreEntries();
    EndEditing();
    if (m_Host.setMessage)
        m_Host.setMessage(QString());
}

// Turns a key press into a token at the cursor. Outside editing the key is ignored and counts as a
// success; before the first Return there is no cursor and RESULT_NO_CURSOR comes back. Otherwise
// the control's own result is passed on.
int DisplayMacroEditorC::RecordKey(int keyCode, char character)
{
    if (!m_EditState)
        return RESULT_OK;
    if (m_Control->GetCursorLine() == -1)
        return RESULT_NO_CURSOR;
    MacroTokenC token;
    if (keyCode == KEY_ENTER) {
        token.text = QString(QChar(ENTER_CHARACTER));
        token.keyId = KEY_ENTER;
    } else if (keyCode == KEY_SOFTKEY_4 || keyCode == KEY_MACRO_ENTRY_DELETE) {
        // These two keys edit the macro instead of being recorded, so neither can be entered as a
        // token here.
        return m_Control->DeleteToken();
    } else if (keyCode == -1) {
        // A soft key without a key on its page reaches here without a
        // character: it records nothing.
        if (character == '\0')
            return RESULT_OK;
        token.text = QString(QLatin1Char(character));
        token.kind = CommandItemC::KIND_TEXT;
    } else {
        token.text = QString::fromStdString(GetKeyNameToken(keyCode));
        token.keyId = keyCode;
    }
    return m_Control->InsertToken(token);
}

// ---- geometry ----------------------------------------------------------------------------------

void DisplayMacroEditorC::SetSplitterPosition(int position)
{
    // Kept as well as applied, so that the next resizeEvent uses this position and not its
    // default. Since 0 means nothing is pending, a position of 0 is not kept.
    m_PendingSplitterPosition = position;
    m_Splitter->SetPosition(position);
    m_LayoutDirty = true;
    RefreshElement();
}

void DisplayMacroEditorC::positionChanged(int position)
{
    (void)position;
    m_LayoutDirty = true;
    RefreshElement();
}

void DisplayMacroEditorC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    m_LayoutDirty = true;
    RefreshElement();
}

void DisplayMacroEditorC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (w == 0 || h == 0)
        return;
    // QRect includes both corner points, hence the - 1: MARGIN pixels stay free on each side.
    m_Splitter->setGeometry(QRect(QPoint(MARGIN, MARGIN), QPoint(w - MARGIN - 1, h - MARGIN - 1)));
    if (m_PendingSplitterPosition != 0) {
        m_Splitter->SetPosition(m_PendingSplitterPosition);
        // Recording the height here keeps a later resize at the same height from replacing the
        // requested position with the default.
        m_LastHeight = h;
        m_PendingSplitterPosition = 0;
    } else if (h != m_LastHeight) {
        // Only a change of height moves the splitter to its default place; a change of width alone
        // leaves the position as it is.
        m_Splitter->SetPosition(h - LOWER_PANE_SPACE);
        m_LastHeight = h;
    }
    m_Splitter->ApplyPosition(false);
    m_LayoutDirty = true;
    RefreshElement();
}

// ---- drawing -----------------------------------------------------------------------------------

void DisplayMacroEditorC::drawCustomBackground(QPainter& painter)
{
    const QRect r = m_Grid->rect();
    painter.fillRect(r, Qt::black);
    // The remainder takes the sign of the dividend: b - top is 9 plus whole rows.
    const int bottom = r.bottom() + ((r.top() - r.bottom() + 9) % ROW_HEIGHT);
    m_FrameSkin.Paint(&painter, QRect(QPoint(r.left(), r.top()), QPoint(r.right(), bottom)), 0);
    const int height = bottom - r.top() - 2;
    int x = NUMBER_COLUMN_WIDTH;
    // The line sits on the last pixel of its column: x is 84 here, so it is drawn at 83. The
    // height is held at 0 or more for a very low grid.
    m_LineSkin.Paint(&painter, QRect(x - 1, 2, 1, std::max(0, height - 2)), 0);
    // Stops before the last column, whose right edge is the frame itself.
    for (int column = 1; column < m_Grid->GetColumnCount() - 1; ++column) {
        x += m_Grid->GetColumnWidth(column);
        m_LineSkin.Paint(&painter, QRect(x - 1, 2, 1, std::max(0, height - 2)), 0);
    }
}

void DisplayMacroEditorC::drawCustomCellBackground(QPainter& painter, int row, int column, QRect cell)
{
    // Leaves out the header in row 0 and the spacer after the last macro row.
    if (row < 1 || row > m_VisibleRows)
        return;
    // The single-row case is tested first, as that row is both top and bottom and needs the skin
    // for a row on its own.
    const int skin = m_VisibleRows <= 1 ? 3 : row == 1 ? 0 : row == m_VisibleRows ? 1 : 2;
    const int style = CellStyle(row, column);
    if (column == 0) {
        const QRect inner = cell.adjusted(6, 5, -4, -6);
        if (style == STYLE_NONE)
            painter.fillRect(inner, CELL_FILL);
        else
            m_CellSkin.Paint(&painter, inner, style == STYLE_CURRENT ? 0 : 2);
        return;
    }
    QRect area = cell;
    if (column == 1) {
        // The fill stops one pixel short of the right edge, which is where drawCustomBackground
        // puts the column line.
        area.setRight(area.right() - 1);
        painter.fillRect(area, CELL_FILL);
        area.adjust(5, 0, -4, 0);
    } else {
        area.setRight(area.right() - 2);
        painter.fillRect(area, CELL_FILL);
        area.adjust(5, 0, -3, 0);
    }
    // Maps the style to a frame of the row skin: current 1, cursor 2, empty row 3, and 0 for the
    // other macros.
    const int frame = style == STYLE_CURRENT ? 1 : style == STYLE_CURSOR ? 2 : style == STYLE_NONE ? 3 : 0;
    m_RowSkins.at(static_cast<std::size_t>(skin)).Paint(&painter, area, frame);
}
