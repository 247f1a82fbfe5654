/*
 * Edits one magic sheet in a view with a panel of tools and properties to its right. SetSheet
 * gives the sheet to the view and the panel; buttons and wheels then change the sheet or its
 * selected item and redraw the view. In the other direction, the view's propertyChanged signal
 * refills or clears the property grid, and the grid's notifications write typed values into the
 * item. Text editing is bracketed by EnterModal and LeaveModal, which keep the workspace's modal
 * mode in step with m_modal.
 */
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"

#include "Console/Core/MagicSheetBoxC.h"
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetLabelC.h"
#include "Console/Core/MagicSheetLineC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Core/MagicSheetTexts.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/MagicSheets/MagicSheetCaptionC.h"
#include "Console/Displays/MagicSheets/MagicSheetResources.h"
#include "Console/Displays/MagicSheets/QMagicSheetControl.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/MarginsC.h"
#include "Controls/QGridControl.h"
#include "Controls/QScrollerControl.h"
#include "Controls/QTabControl.h"
#include "Text/TextCatalogueC.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
// Texts of the magic sheet category.
constexpr int TEXT_STRETCH_H = 1;
constexpr int TEXT_PROPERTY = 5;
constexpr int TEXT_VALUE = 6;
// First of four consecutive texts: SetUpGrid labels rows 1 to 4 with TEXT_LEFT + row - 1, which
// gives 7 to 10.
constexpr int TEXT_LEFT = 7;
constexpr int TEXT_DELETE = 11;
constexpr int TEXT_INSERT = 12;
constexpr int TEXT_TITLE = 14;

const QColor PANEL(59, 54, 69);
const QColor FRAME(210, 159, 38);
constexpr qreal FRAME_WIDTH = 2.0;
constexpr int NAME_POINTS = 11;
constexpr int GRID_POINTS = 9;
constexpr int ROW_HEIGHT = 23;
constexpr int HEADER_HEIGHT = 21;
constexpr int COLUMN_WIDTH = 105;
constexpr int FIRST_VALUE_ROW = 1;
constexpr int LAST_GEOMETRY_ROW = 4;
constexpr int WHEEL_COUNT = 4;
constexpr int NO_EDITOR = -1;
// Index of the first editor added to the grid. SetUpGrid adds just m_gridEditor; another one added
// before it would shift this number.
constexpr int GRID_EDITOR = 0;

QPalette ButtonPalette()
{
    QPalette palette;
    // Setting all three groups keeps a button's colours the same when its window is inactive or
    // the button is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, Qt::white);
        palette.setColor(group, QPalette::ButtonText, Qt::white);
        palette.setColor(group, QPalette::Button, Qt::black);
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Shadow, QColor(128, 128, 128));
    }
    return palette;
}

QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setPalette(ButtonPalette());
    // A button that takes no focus leaves the keyboard where it is, so clicking it does not by
    // itself end a rename through the name field's loss of focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QFont NameFont()
{
    QFont font(MagicSheetTexts::DEFAULT_FONT);
    font.setPointSize(NAME_POINTS);
    font.setBold(true);
    return font;
}
} // namespace

DisplayMagicSheetEditorC::DisplayMagicSheetEditorC(QWidget* parent, MagicSheetListC* list)
    : DisplayC(parent), m_list(list)
{
    // Comes before the pixmaps and grid skins below are loaded from their ":/" paths.
    InitMagicSheetResources();
    hide();
    m_view = new QMagicSheetControl(this, list);
    m_view->SetEditMode(true);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setFont(NameFont());
    m_nameLabel->setPalette(ButtonPalette());
    m_nameField = new QLineEdit(this);
    m_nameField->setFont(NameFont());
    m_nameField->hide();
    m_deleteSheet = MakeButton(GetText(TEXTS, TEXT_DELETE), this);
    m_insert = MakeButton(GetText(TEXTS, TEXT_INSERT), this);
    m_deleteItem = MakeButton(GetText(TEXTS, TEXT_DELETE), this);
    m_toolWheel = new QScrollerControl(this);
    for (int index = 0; index < WHEEL_COUNT; ++index) {
        m_wheels[static_cast<std::size_t>(index)] = new QScrollerControl(this);
        // The captions are texts 1 to 4, in the same order as the wheels' slots connected below:
        // horizontal stretch, vertical stretch, size, rotation.
        m_captions[static_cast<std::size_t>(index)] = new MagicSheetCaptionC(GetText(TEXTS, TEXT_STRETCH_H + index), this);
    }
    m_grid = new QGridControl(this);
    m_gridEditor = new QLineEdit(m_grid);
    m_selectImage = QPixmap(QStringLiteral(":/images/magicsheets/arrow_tool.png"));
    // paintEvent indexes this array with m_tool, so the order of the images must follow the tool
    // numbers.
    m_toolImages = {QPixmap(QStringLiteral(":/images/magicsheets/line_tool.png")),
                    QPixmap(QStringLiteral(":/images/magicsheets/rectangle_tool.png")),
                    QPixmap(QStringLiteral(":/images/magicsheets/label_tool.png")),
                    QPixmap(QStringLiteral(":/images/magicsheets/channel_tool.png"))};
    // Runs before the connections are made, so nothing the grid signals during its setup reaches
    // gridNotify.
    SetUpGrid();

    connect(m_deleteSheet, &QPushButton::clicked, this, &DisplayMagicSheetEditorC::deleteSheet);
    connect(m_insert, &QPushButton::clicked, this, &DisplayMagicSheetEditorC::insertItem);
    connect(m_deleteItem, &QPushButton::clicked, this, &DisplayMagicSheetEditorC::deleteItem);
    connect(m_nameField, &QLineEdit::returnPressed, this, &DisplayMagicSheetEditorC::returnPressed);
    // Passing this as the context ties the lambda to the display, so the destructor's
    // disconnect(this) cuts it too.
    connect(m_nameField, &QLineEdit::editingFinished, this, [this] { editingFinished(); });
    connect(m_toolWheel, &QScrollerControl::positionChanged, this, &DisplayMagicSheetEditorC::toolPositionChanged);
    connect(m_wheels[0], &QScrollerControl::positionChanged, this, &DisplayMagicSheetEditorC::stretchHPositionChanged);
    connect(m_wheels[1], &QScrollerControl::positionChanged, this, &DisplayMagicSheetEditorC::stretchVPositionChanged);
    connect(m_wheels[2], &QScrollerControl::positionChanged, this, &DisplayMagicSheetEditorC::sizePositionChanged);
    connect(m_wheels[3], &QScrollerControl::positionChanged, this, &DisplayMagicSheetEditorC::rotatePositionChanged);
    connect(m_view, &QMagicSheetControl::propertyChanged, this, &DisplayMagicSheetEditorC::propertyChanged);
    connect(m_grid, &QGridControl::notify, this, &DisplayMagicSheetEditorC::gridNotify);
}

DisplayMagicSheetEditorC::~DisplayMagicSheetEditorC()
{
    // The children go after this object: a field losing the focus then
    // reaches no slot of it.
    m_nameField->disconnect(this);
    m_grid->disconnect(this);
    m_view->disconnect(this);
    // A display destroyed in the middle of an edit must still end the modal mode, or the workspace
    // would stay modal with nobody left to release it.
    LeaveModal();
}

void DisplayMagicSheetEditorC::SetUpGrid()
{
    const QString base = QStringLiteral(":/images/magicsheets/");
    m_grid->AddFont(new QFont(MagicSheetTexts::DEFAULT_FONT, GRID_POINTS));
    m_grid->SetDefaultMargins(m_grid->AddMargins(new MarginsC(4, 4, 0, 0)));
    const int left = m_grid->AddSkin(base + "property_left.png", 1, 1, 1, 1);
    const int right = m_grid->AddSkin(base + "property_right.png", 0, 1, 1, 1);
    const int headerLeft = m_grid->AddSkin(base + "property_header_left.png", 3, 0, 6, 1);
    const int headerRight = m_grid->AddSkin(base + "property_header_right.png", 0, 3, 6, 1);
    const QColor text(165, 155, 170);
    for (int column = 0; column < 2; ++column)
        m_grid->InsertColumn(column, COLUMN_WIDTH, 0, QGridControl::kDefaultAlignment, QColor(15, 25, 35), text, 0);
    m_grid->SetColumnSkin(0, left);
    m_grid->SetColumnSkin(1, right);
    for (int row = 0; row < GRID_ROWS; ++row)
        m_grid->InsertRow(row, row == 0 ? HEADER_HEIGHT : ROW_HEIGHT, QGridControl::kDefaultAlignment,
                          QColor(15, 25, 35), text, 0);
    m_grid->SetCellSkin(0, 0, headerLeft);
    m_grid->SetCellSkin(0, 1, headerRight);
    m_grid->SetCellText(0, 0, GetText(TEXTS, TEXT_PROPERTY));
    m_grid->SetCellText(0, 1, GetText(TEXTS, TEXT_VALUE));
    // These labels are fixed. The names of the rows after the fourth depend on the selected item
    // and are written by FillGrid.
    for (int row = FIRST_VALUE_ROW; row <= LAST_GEOMETRY_ROW; ++row)
        m_grid->SetCellText(row, 0, GetText(TEXTS, TEXT_LEFT + row - FIRST_VALUE_ROW));
    m_grid->AddEditor(m_gridEditor, GridEditorMode::InPlace);
    m_grid->SetCurrentCellMode(true);
    m_grid->RecalcLayout();
}

QString DisplayMagicSheetEditorC::GetTitle() const
{
    QString title = GetText(TEXTS, TEXT_TITLE);
    if (m_sheet != nullptr)
        title += QStringLiteral(" - ") + m_sheet->Name();
    return title;
}

// Also called with the current sheet after a rename, to rewrite the tab, label and view. Null just
// drops the pointer and leaves those three as they were, which is why deleteSheet empties the view
// itself.
void DisplayMagicSheetEditorC::SetSheet(MagicSheetC* sheet)
{
    // Set before the tab text is built, because GetTitle reads the name from m_sheet.
    m_sheet = sheet;
    if (sheet == nullptr)
        return;
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabControl*>(above)) {
            const int index = tabs->IndexOfPage(this);
            if (index >= 0)
                tabs->SetTabText(index, QString::number(m_Number) + QStringLiteral(". ") + GetTitle());
            break;
        }
    }
    m_nameLabel->setText(sheet->Name());
    m_view->SetSheet(sheet);
    m_view->Redraw();
}

void DisplayMagicSheetEditorC::EnterModal()
{
    // The flag makes repeated calls harmless: the workspace is told once on entering and once on
    // leaving, even when Return, a focus loss and a grid notification all end the same edit.
    if (m_modal)
        return;
    m_modal = true;
    DisplayServicesC::Workspace().SetModalMode(true, false, 0);
}

void DisplayMagicSheetEditorC::LeaveModal()
{
    if (!m_modal)
        return;
    // Cleared before the call, so a LeaveModal triggered while the workspace changes mode returns
    // at once.
    m_modal = false;
    DisplayServicesC::Workspace().SetModalMode(false, false, 0);
}

void DisplayMagicSheetEditorC::deleteSheet()
{
    // The list is searched by pointer first, so the name is read only from a sheet the list still
    // holds.
    if (m_sheet != nullptr && m_list != nullptr && m_list->FindSheet(m_sheet) != nullptr)
        m_list->DeleteSheet(m_sheet->Name());
    m_sheet = nullptr;
    m_view->SetSheet(static_cast<MagicSheetC*>(nullptr));
    // Called last, after the sheet pointer is dropped: closing may ask for the title or end this
    // object, so no member is used afterwards.
    DisplayServicesC::Workspace().CloseActiveDisplay();
}

void DisplayMagicSheetEditorC::insertItem()
{
    if (m_sheet == nullptr)
        return;
    std::unique_ptr<MagicSheetItemC> item;
    const QPoint centre(0, 0);
    // The choice rests on m_tool and not on m_mode, so Insert also works in select mode, with the
    // tool whose image the panel shows.
    switch (m_tool) {
    case TOOL_LINE:
        item = std::make_unique<MagicSheetLineC>(centre);
        break;
    case TOOL_BOX:
        item = std::make_unique<MagicSheetBoxC>(centre);
        break;
    case TOOL_LABEL:
        item = std::make_unique<MagicSheetLabelC>(centre, m_list != nullptr ? m_list->TextMetrics() : nullptr);
        break;
    default: {
        // The style by its literal name, whatever the catalogue's language.
        const MagicSheetSymbolC* symbol =
            m_list != nullptr ? m_list->FindSymbol(MagicSheetTexts::DEFAULT_SYMBOL) : nullptr;
        if (symbol != nullptr)
            item = std::make_unique<MagicSheetChannelC>(centre, 0, symbol);
        break;
    }
    }
    // Only the channel case can get here with no item: without a list, or without the default
    // symbol in it, nothing is inserted.
    if (item == nullptr)
        return;
    // Ownership passes to the sheet here, so item is empty from now on.
    m_sheet->AddItem(std::move(item), m_tool == TOOL_CHANNEL);
    m_view->Redraw();
}

void DisplayMagicSheetEditorC::deleteItem()
{
    if (m_sheet == nullptr)
        return;
    m_sheet->DeleteSelected();
    m_view->Redraw();
}

void DisplayMagicSheetEditorC::returnPressed()
{
    LeaveModal();
    // Hiding the focused field makes it lose the focus, and QLineEdit also emits editingFinished
    // after returnPressed. The rename itself is done there.
    m_nameField->hide();
}

void DisplayMagicSheetEditorC::editingFinished()
{
    LeaveModal();
    m_nameField->hide();
    // Return, Escape and a focus loss can report one edit more than once, even from inside the
    // hide above. The first call to pass this test clears the flag and renames; the others stop
    // here.
    if (!m_renaming)
        return;
    m_renaming = false;
    // The tab, label and view are rewritten only when RenameSheet returns true; otherwise they
    // keep the old name.
    if (m_sheet != nullptr && m_list != nullptr && m_list->RenameSheet(m_sheet, m_nameField->text()))
        SetSheet(m_sheet);
}

void DisplayMagicSheetEditorC::toolPositionChanged(int step)
{
    if (m_mode != MODE_INSERT)
        return;
    // Only the sign of the step counts: 5 moves one tool on, just as 1 does, and 0 counts as
    // forward. At either end of the range the tool stays where it is.
    if (step < 0 && m_tool > TOOL_LINE)
        --m_tool;
    else if (step >= 0 && m_tool < TOOL_CHANNEL)
        ++m_tool;
    // Grown by 2 pixels to cover the frame, which paintEvent draws 1 pixel outside the button with
    // a 2-pixel pen.
    update(m_insertButton.adjusted(-2, -2, 2, 2));
    // The view's tool numbers run one ahead of m_tool, so m_tool 0 is the view's tool 1.
    m_view->SetTool(m_tool + 1);
}

void DisplayMagicSheetEditorC::stretchHPositionChanged(int step)
{
    if (m_sheet == nullptr || m_sheet->Selected() == nullptr)
        return;
    m_sheet->Selected()->StretchH(step);
    m_view->Redraw();
    // Stretching can change the item's geometry, so the grid is filled again from the item; the
    // vertical and size wheels do the same.
    FillGrid();
}

void DisplayMagicSheetEditorC::stretchVPositionChanged(int step)
{
    if (m_sheet == nullptr || m_sheet->Selected() == nullptr)
        return;
    m_sheet->Selected()->StretchV(step);
    m_view->Redraw();
    FillGrid();
}

void DisplayMagicSheetEditorC::sizePositionChanged(int step)
{
    if (m_sheet == nullptr || m_sheet->Selected() == nullptr)
        return;
    m_sheet->Selected()->Resize(step);
    m_view->Redraw();
    FillGrid();
}

void DisplayMagicSheetEditorC::rotatePositionChanged(int step) { (void)step; }

void DisplayMagicSheetEditorC::FillGrid()
{
    if (m_sheet == nullptr || m_sheet->Selected() == nullptr)
        return;
    MagicSheetPropertiesC rows;
    m_sheet->Selected()->FillProperties(rows);
    for (int row = FIRST_VALUE_ROW; row < GRID_ROWS; ++row) {
        const MagicSheetPropertyC& property = rows[static_cast<std::size_t>(row)];
        // Rows 1 to 4 keep the labels SetUpGrid wrote; later rows take their name from the item
        // along with the value.
        if (row > LAST_GEOMETRY_ROW)
            m_grid->SetCellText(row, 0, property.name);
        m_grid->SetCellText(row, 1, property.value);
        // Set again on each fill, because a row that is editable for one item can be read-only for
        // the next.
        m_grid->SetCellEditor(row, 1, property.editable ? GRID_EDITOR : NO_EDITOR);
    }
    m_grid->RecalcLayout();
    m_grid->Redraw(GridRedrawMode::Full);
}

void DisplayMagicSheetEditorC::ClearGrid()
{
    for (int row = FIRST_VALUE_ROW; row < GRID_ROWS; ++row) {
        if (row > LAST_GEOMETRY_ROW)
            m_grid->SetCellText(row, 0, QString());
        m_grid->SetCellText(row, 1, QString());
        // With no item selected there is nothing to write to, so the value cells lose their editor
        // until FillGrid gives it back.
        m_grid->SetCellEditor(row, 1, NO_EDITOR);
    }
    m_grid->RecalcLayout();
    m_grid->Redraw(GridRedrawMode::Full);
}

void DisplayMagicSheetEditorC::propertyChanged()
{
    if (m_sheet == nullptr)
        return;
    // FillGrid returns early without a selection and would leave the last item's values standing,
    // hence the separate clearing.
    if (m_sheet->Selected() != nullptr)
        FillGrid();
    else
        ClearGrid();
}

void DisplayMagicSheetEditorC::gridNotify(uint code, int hit, int row, int column, QWidget* editor)
{
    (void)hit;
    (void)column;
    switch (code) {
    case QGridControl::kNotifyEditorOpened:
        EnterModal();
        break;
    case QGridControl::kNotifyEditorClosed:
        LeaveModal();
        break;
    case QGridControl::kNotifyValueWritten: {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (m_sheet != nullptr && m_sheet->Selected() != nullptr && line != nullptr) {
            m_sheet->Selected()->SetProperty(row, line->text());
            // Read back from the item, so the grid shows the value the item now reports and not
            // simply the typed text.
            FillGrid();
            m_view->Redraw();
        }
        // Leaves the modal mode even if no item took the value. A closing notification before or
        // after this one does no harm, thanks to the m_modal test.
        LeaveModal();
        break;
    }
    default:
        break;
    }
}

void DisplayMagicSheetEditorC::mousePressEvent(QMouseEvent* event)
{
    DisplayC::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // The two tool buttons are painted rectangles, not widgets, so clicks on them are matched
    // here. Choosing select leaves m_tool alone, and the insert button later returns to the same
    // tool.
    if (m_selectButton.contains(at)) {
        m_mode = MODE_SELECT;
        m_view->SetTool(QMagicSheetControl::TOOL_SELECT);
        update();
    } else if (m_insertButton.contains(at)) {
        m_mode = MODE_INSERT;
        m_view->SetTool(m_tool + 1);
        update();
    }
}

void DisplayMagicSheetEditorC::mouseDoubleClickEvent(QMouseEvent* event)
{
    DisplayC::mouseDoubleClickEvent(event);
    // The label lets the double-click through to the display, whose coordinates both the position
    // and geometry() use. The visibility test keeps a second double-click from overwriting text
    // already typed.
    if (!m_nameLabel->geometry().contains(event->position().toPoint()) || m_nameField->isVisible())
        return;
    EnterModal();
    m_renaming = true;
    m_nameField->setText(m_sheet != nullptr ? m_sheet->Name() : QString());
    // Shown before it is focused, since a hidden widget cannot take the keyboard focus.
    m_nameField->show();
    m_nameField->setFocus();
}

void DisplayMagicSheetEditorC::keyPressEvent(QKeyEvent* event)
{
    if (m_nameField->isVisible() && event->key() == Qt::Key_Escape) {
        // Escape ends the edit the same way Return does, so the typed text goes to RenameSheet.
        editingFinished();
        return;
    }
    DisplayC::keyPressEvent(event);
}

void DisplayMagicSheetEditorC::paintEvent(QPaintEvent* event)
{
    DisplayC::paintEvent(event);
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(w - MARGIN - PANEL_WIDTH, MARGIN), QPoint(w - MARGIN - 1, h - 1 - MARGIN)), PANEL);
    painter.drawPixmap(m_selectButton.topLeft(), m_selectImage);
    painter.drawPixmap(m_insertButton.topLeft(), m_toolImages[static_cast<std::size_t>(m_tool)]);
    painter.setPen(QPen(FRAME, FRAME_WIDTH, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // The frame marks the active mode, while the insert button shows the chosen tool's image in
    // both modes.
    const QRect& frame = m_mode == MODE_SELECT ? m_selectButton : m_insertButton;
    painter.drawRect(frame.adjusted(-1, -1, 1, 1));
}

void DisplayMagicSheetEditorC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (w == 0 || h == 0)
        return;
    const int l = MARGIN;
    const int t = MARGIN;
    const int r = MARGIN;
    const int b = MARGIN;
    // The view ends at w - 2 * r - PANEL_WIDTH and the painted panel starts at w - MARGIN -
    // PANEL_WIDTH, which leaves a gap of one margin. The panel's contents are placed from the
    // right edge, so they move with it and keep their size.
    m_view->setGeometry(l, t, w - 2 * r - l - PANEL_WIDTH, h - b - t);
    m_nameLabel->setGeometry(w - r - 215, t + 5, 125, 20);
    // Same rectangle as the label, so the field covers the name while it is being edited.
    m_nameField->setGeometry(w - r - 215, t + 5, 125, 20);
    m_deleteSheet->setGeometry(w - r - 85, t + 5, 80, 20);
    m_toolWheel->setGeometry(w - r - 30, t + 35, 20, 80);
    m_selectButton = QRect(QPoint(w - r - 210, t + 35), QPoint(w - r - 133, t + 112));
    m_insertButton = QRect(QPoint(w - r - 118, t + 35), QPoint(w - r - 41, t + 112));
    for (int index = 0; index < WHEEL_COUNT; ++index) {
        // Each pair takes 40 pixels, caption left and wheel right: index 0 starts 190 pixels from
        // the right margin, index 3 at 190 - 120 = 70.
        const int x = w - r - 190 + 40 * index;
        m_captions[static_cast<std::size_t>(index)]->setGeometry(x, t + 125, 20, 80);
        m_wheels[static_cast<std::size_t>(index)]->setGeometry(x + 20, t + 125, 20, 80);
    }
    m_insert->setGeometry(QRect(QPoint(w - r - 195, t + 215), QPoint(w - r - 116, t + 234)));
    m_deleteItem->setGeometry(QRect(QPoint(w - r - 105, t + 215), QPoint(w - r - 26, t + 234)));
    // 210 by 205 pixels with both corners counted: two columns of 105, and a header of 21 above
    // eight rows of 23. A change to those sizes has to be carried over here.
    m_grid->setGeometry(QRect(QPoint(w - r - 215, t + 245), QPoint(w - r - 6, t + 449)));
}
