// The fixture-type chooser's list of user-created types (level 1) and the
// grid set-up that levels 1 to 3 share.

#include "Common/AssertHandler.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Console/Displays/Cia/PatchTypeInputRules.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>

namespace {

const QColor kHeaderBackground{80, 74, 94};
const QColor kHeaderText{199, 139, 7};
const QColor kCurrentCell{199, 139, 7};
constexpr int kTypeGridCentred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int kHeaderHeight = 18;
constexpr int kRowPitch = 25;
// Height kept out of the row count: 18 for the header and 8 that stay free below the last row.
constexpr int kGridSlack = 26;
constexpr int kFullShare = 100;
// Cuts the catalogue text before the number is added, so a long text can't push the number off the
// end of the name.
constexpr int kNewNameLimit = 85;
constexpr int kPromptFixtureName = 1;
constexpr int kTextNameUsed = 117;
constexpr int kTextNewFixture = 118;

// One grid column: the number of its heading in the patch texts, then the width and share that
// SetupGrid hands to InsertColumn.
struct TypeGridColumnC {
    int text;
    int width;
    int share;
};

// Indexed by level minus LEVEL_FIXTURES, so the three rows must stay in the order of levels 1 to
// 3. Within a row the position is the column number of FixtureColumn, ParameterColumn or
// RangeColumn; a column added or moved here needs the same change in its enum and in the code that
// fills the cells.
const std::vector<TypeGridColumnC> kLevelColumns[3] = {
    {{53, 120, 0}, {1, 0, kFullShare}, {105, 200, 0}},
    {{53, 100, 0}, {57, 200, kFullShare}, {104, 100, 0}, {58, 100, 0}, {59, 100, 0}, {56, 100, 0}, {60, 100, 0}},
    {{53, 100, 0}, {62, 100, 0}, {63, 100, 0}, {64, 100, 0}, {65, 100, 0}, {31, 100, kFullShare}},
};

} // namespace

// Rebuilds the table for m_level, so the level and the widget's geometry must be set before the
// call. It leaves m_gridRows as the number of data rows that fit; filling and scrolling take their
// window size from that.
void CIAPatchTypeSelectorC::SetupGrid()
{
    m_grid.setGeometry(0, 0, width(), std::max(0, height() - kTabHeight));
    m_grid.SetUpdatesEnabled(false);
    m_grid.DeleteAllRows();
    m_gridRows = 0;
    // Levels 0 and 4 have no table and would index outside kLevelColumns. They leave with no data
    // rows, and updates must be switched on again here too.
    if (m_level < LEVEL_FIXTURES || m_level > LEVEL_RANGES) {
        m_grid.SetUpdatesEnabled(true);
        return;
    }
    const std::vector<TypeGridColumnC>& columns = kLevelColumns[m_level - LEVEL_FIXTURES];
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const int index = static_cast<int>(column);
        m_grid.InsertColumn(index, columns[column].width, columns[column].share, kTypeGridCentred, Qt::transparent,
                            Qt::black, -1);
        m_grid.SetColumnMargins(index, m_cellMargins);
    }
    m_grid.InsertRow(0, kHeaderHeight, kTypeGridCentred, kHeaderBackground, kHeaderText, m_headerFont);
    for (std::size_t column = 0; column < columns.size(); ++column) {
        m_grid.SetCellText(0, static_cast<int>(column), GetText(PATCH_TEXT_CATEGORY, columns[column].text));
    }
    // Whole rows are fitted and the header takes the odd pixels. With a grid 400 high, 374 are
    // available: 14 rows of 25 use 350, and the remaining 24 make the header 42 high.
    const int available = m_grid.height() - kGridSlack;
    // Without room for a single data row the header goes too; m_gridRows is still 0, so the fill
    // loops write nothing.
    if (available < kRowPitch) {
        m_grid.DeleteAllRows();
    } else {
        m_grid.SetRowHeight(0, kHeaderHeight + (available % kRowPitch));
        m_gridRows = available / kRowPitch;
        for (int row = 1; row <= m_gridRows; ++row) {
            m_grid.InsertRow(row, kRowPitch, kTypeGridCentred, Qt::transparent, Qt::black, -1);
        }
        // The header is row 0 and stays in place, which is why data rows count from 1 everywhere.
        m_grid.SetFrozenRows(1);
    }
    m_grid.SetUpdatesEnabled(true);
}

// The first refresh after a level is opened redraws everything, because the openers set
// m_gridRepaintPending; later ones redraw incrementally until it is set again.
void CIAPatchTypeSelectorC::RefreshGrid()
{
    m_grid.RecalcLayout();
    m_grid.Redraw(m_gridRepaintPending ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    m_gridRepaintPending = false;
}

// Texts that are missing blank their cells, so an empty list clears the row. A currentColumn of -1
// matches no column and leaves the row unmarked. The background is written for each cell, which
// also removes the mark of an earlier selection.
void CIAPatchTypeSelectorC::SetRowCells(int row, int columns, const std::vector<QString>& texts, int currentColumn)
{
    for (int column = 0; column < columns; ++column) {
        const std::size_t index = static_cast<std::size_t>(column);
        m_grid.SetCellText(row, column, index < texts.size() ? texts[index] : QString());
        m_grid.SetCellBackgroundColor(row, column, column == currentColumn ? kCurrentCell : QColor(Qt::transparent));
    }
}

// Draws the visible part of the list and then brings the soft-key labels and the selected key into
// line with the current type. The list is rebuilt first because its pointers hold only under the
// guard that built them.
void CIAPatchTypeSelectorC::FillFixtureList()
{
    if (m_level != LEVEL_FIXTURES) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    const int count = static_cast<int>(m_userFixtures.size());
    if (m_currentFixture >= count) {
        // The list lost types behind the editor: the last one is current.
        m_currentFixture = count - 1;
        m_hasSelectedKey = false;
        ScrollToCurrentFixture();
    }
    for (int row = 1; row <= m_gridRows; ++row) {
        // Row 1 shows the type at m_fixtureTop. With a top of 5 it shows index 5, which the
        // operator sees as number 6.
        const int index = m_fixtureTop + row - 1;
        if (index >= count) {
            SetRowCells(row, 3, {}, -1);
            continue;
        }
        const FixtureDescC* fixture = m_userFixtures[static_cast<std::size_t>(index)];
        const std::vector<FixtureModeC>& modes = fixture->GetModes();
        // Only the first mode is counted; a type without modes shows 0 instead of reading
        // modes[0].
        const QString parameters = modes.empty() ? QStringLiteral("0") : QString::number(modes[0].m_parameters.size());
        SetRowCells(row, 3, {QString::number(index + 1), PatchTypeInputRules::LibraryText(fixture->getModel()), parameters},
                    index == m_currentFixture ? m_fixtureColumn : -1);
    }
    RefreshGrid();
    if (const FixtureDescC* fixture = CurrentFixtureDesc()) {
        m_currentLabelSet = PatchTypeInputRules::LibraryText(fixture->getManufacturer()) == QLatin1String(kCustomManufacturer)
                                ? LABELS_CUSTOM_FIXTURE
                                : LABELS_OTHER_FIXTURE;
        update();
        m_selectedKey = fixture->GetKey();
        m_hasSelectedKey = true;
    }
}

// Moves top as little as needed to bring current into view. With 10 rows and 30 entries, going
// from top 0 to entry 12 gives top 3, showing 3 to 12. A current of -1 leaves top alone.
void CIAPatchTypeSelectorC::ScrollTo(int current, int& top, int rows, int count)
{
    if (current == -1) {
        return;
    }
    if (rows >= count) {
        top = 0;
    }
    if (current < top) {
        top = current;
    } else if (current >= top + rows) {
        top = current - rows + 1;
    }
    // After entries were removed the window may reach past the end. With 10 rows, 12 entries and
    // top 5, top goes back to 2 so that the grid is filled.
    if (top > 0 && count < top + rows) {
        top = std::max(0, count - rows);
    }
}

void CIAPatchTypeSelectorC::ScrollToCurrentFixture()
{
    ScrollTo(m_currentFixture, m_fixtureTop, m_gridRows, static_cast<int>(m_userFixtures.size()));
}

// Finds the type again after the list was rebuilt, when its index may have changed. Call
// BuildUserFixtures first, under the same guard. When the key isn't in the list, nothing is
// current and SelectedKey() gives null.
void CIAPatchTypeSelectorC::SelectFixtureByKey(const CUUID& key)
{
    m_currentFixture = -1;
    m_hasSelectedKey = false;
    for (std::size_t index = 0; index < m_userFixtures.size(); ++index) {
        if (m_userFixtures[index]->GetKey() == key) {
            m_currentFixture = static_cast<int>(index);
            m_selectedKey = key;
            m_hasSelectedKey = true;
            return;
        }
    }
}

// Takes the lowest number not yet used by a "Custom" type: with _(1) and _(3) taken the result
// ends in _(2). The name is unique only under "Custom", so callers must set that manufacturer.
// Blanks become '_' because only single words can be queued for the command line.
QString CIAPatchTypeSelectorC::NewFixtureName() const
{
    QString base = GetText(PATCH_TEXT_CATEGORY, kTextNewFixture);
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    base = base.left(kNewNameLimit);
    const FixtureDescListC* library = Library();
    for (int number = 1;; ++number) {
        const QString name = base + QStringLiteral("_(%1)").arg(number);
        if (library == nullptr ||
            library->FindByManufacturerModel(kCustomManufacturer, name.toUtf8().constData()) == nullptr) {
            return name;
        }
    }
}

void CIAPatchTypeSelectorC::NewFixture()
{
    if (m_level != LEVEL_FIXTURES) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    FixtureDescListC* library = Library();
    if (library == nullptr) {
        return;
    }
    SubKind2FixtureDescC fixture;
    fixture.SetNumber(0);
    fixture.SetManufacturer(kCustomManufacturer);
    fixture.SetModel(NewFixtureName().toUtf8().constData());
    // The key is cleared before adding and read back from the same object afterwards; the
    // selection below depends on it then being the key of the stored type.
    fixture.SetKey(nullptr);
    fixture.SetLibrary(false);
    if (!library->AddDesc(fixture)) {
        return;
    }
    BuildUserFixtures();
    SelectFixtureByKey(CUUID(fixture.GetKey()));
    ScrollToCurrentFixture();
    // NewParameter takes no fixture and works on the current one, so the new type must be selected
    // before this. The list is filled afterwards to show the resulting parameter count.
    NewParameter();
    FillFixtureList();
}

void CIAPatchTypeSelectorC::CopyFixture()
{
    if (m_level != LEVEL_FIXTURES) {
        return;
    }
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    const FixtureDescC* source = CurrentFixtureDesc();
    FixtureDescListC* library = Library();
    if (source == nullptr || library == nullptr) {
        return;
    }
    // The copy goes under "Custom" whatever the source's manufacturer, with a new name and a
    // cleared key, so it doesn't share the identity of its source.
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*source);
    copy->SetManufacturer(kCustomManufacturer);
    copy->SetModel(NewFixtureName().toUtf8().constData());
    copy->SetKey(nullptr);
    if (!library->AddDesc(*copy)) {
        return;
    }
    BuildUserFixtures();
    SelectFixtureByKey(CUUID(copy->GetKey()));
    ScrollToCurrentFixture();
    FillFixtureList();
}

void CIAPatchTypeSelectorC::RemoveFixture()
{
    LibraryGuardC guard(*this);
    const FixtureDescC* fixture = CurrentFixtureDesc();
    FixtureDescListC* library = Library();
    if (fixture == nullptr || library == nullptr) {
        return;
    }
    // Taken before the removal, since the description can't be read afterwards. It stays null for
    // a "Custom" type, which is then simply deleted.
    CUUID libraryKey;
    if (PatchTypeInputRules::LibraryText(fixture->getManufacturer()) != QLatin1String(kCustomManufacturer)) {
        libraryKey = fixture->GetKey();
    }
    {
        // Removal and re-adding form one batch, so the patch isn't checked in between with the
        // type absent. The scope ends the batch before the list is rebuilt.
        const FixtureDescListC::Batch batch(*library);
        if (!library->RemoveUserDesc(fixture)) {
            return;
        }
        if (!libraryKey.IsNull()) {
            // "Update Lib": the library's own description comes back as a
            // fresh user copy.
            const GenericDescC* own = library->FindByUuid(&libraryKey);
            // The key may find another kind of description; both tests must pass before the cast
            // and the copy.
            if (own != nullptr && own->getType() == GenericDescC::FIXTURE_TYPE &&
                static_cast<const FixtureDescC*>(own)->GetSubKind() == 2) {
                std::unique_ptr<SubKind2FixtureDescC> fresh = CopyFixtureDesc(*static_cast<const FixtureDescC*>(own));
                library->AddDesc(*fresh);
            }
        }
    }
    BuildUserFixtures();
    if (!m_userFixtures.empty()) {
        // The entry before the removed one becomes current: after removing index 3 it is 2, after
        // removing 0 it is the new first one. The clamp needs a list that isn't empty, hence the
        // separate branch.
        m_currentFixture = std::clamp(m_currentFixture - 1, 0, static_cast<int>(m_userFixtures.size()) - 1);
        m_selectedKey = m_userFixtures[static_cast<std::size_t>(m_currentFixture)]->GetKey();
        m_hasSelectedKey = true;
    } else {
        m_currentFixture = -1;
        m_hasSelectedKey = false;
    }
    ScrollToCurrentFixture();
    FillFixtureList();
}

void CIAPatchTypeSelectorC::RenameFixture()
{
    LibraryGuardC guard(*this);
    QString typed;
    // The lock is released while the dialog runs, so the library may change meanwhile. The list
    // and the current type are therefore fetched only after it returns.
    if (!RunLabelDialog(kPromptFixtureName, typed) || typed.isEmpty()) {
        return;
    }
    QString name;
    if (!PatchTypeInputRules::MakeTypeName(typed, name)) {
        AssertLog("fixture-type chooser: a type name that is not a single word was refused", __FILE__, __LINE__);
        return;
    }
    BuildUserFixtures();
    const FixtureDescC* fixture = CurrentFixtureDesc();
    FixtureDescListC* library = Library();
    if (fixture == nullptr || library == nullptr) {
        return;
    }
    std::unique_ptr<SubKind2FixtureDescC> copy = CopyFixtureDesc(*fixture);
    const QByteArray model = name.toUtf8();
    copy->SetModel(model.constData());
    // Looks under the type's own manufacturer, so the same model name under another one is no
    // conflict. On a conflict nothing has been stored yet and the copy is dropped.
    if (library->FindByManufacturerModel(copy->getManufacturer(), model.constData()) != nullptr) {
        AskQuestion(QUESTION_NAME_USED, GetText(PATCH_TEXT_CATEGORY, kTextNameUsed));
        return;
    }
    // Replacing the stored description ends the use of the fixture pointer; the key is what finds
    // the type again in the rebuilt list.
    const CUUID key = copy->GetKey();
    if (!ReplaceStored(*fixture, *copy)) {
        return;
    }
    BuildUserFixtures();
    SelectFixtureByKey(key);
    ScrollToCurrentFixture();
    FillFixtureList();
}

void CIAPatchTypeSelectorC::OpenFixtureList()
{
    LibraryGuardC guard(*this);
    m_level = LEVEL_FIXTURES;
    // The editor covers the whole parent, while browsing leaves the label strip free. This must
    // come before SetupGrid, which sizes the grid from the widget.
    setGeometry(parentWidget() != nullptr ? parentWidget()->rect() : QRect(pos(), size()));
    SetupGrid();
    m_fixtureColumn = FIXTURE_NUMBER;
    m_fixtureTop = 0;
    BuildUserFixtures();
    if (!m_userFixtures.empty()) {
        m_currentFixture = 0;
        m_selectedKey = m_userFixtures[0]->GetKey();
        m_hasSelectedKey = true;
    } else {
        m_currentFixture = -1;
        m_hasSelectedKey = false;
    }
    m_gridRepaintPending = true;
    FillFixtureList();
    m_grid.show();
    m_grid.raise();
    update();
}

void CIAPatchTypeSelectorC::CloseFixtureList()
{
    m_level = LEVEL_BROWSE;
    if (parentWidget() != nullptr) {
        const QRect whole = parentWidget()->rect();
        // Gives the label strip back: a parent 1000 wide leaves 543 for the chooser.
        setGeometry(whole.x(), whole.y(), std::max(0, whole.width() - kLabelRowWidth), whole.height());
    }
    m_grid.hide();
    ShowMode(m_mode);
    update();
}

// Changes the level before SetupGrid so that the parameter columns are chosen, and drops any
// half-typed value. The first parameter becomes current, or -1 when there is no type, no mode or
// no parameter.
void CIAPatchTypeSelectorC::OpenParameterGrid()
{
    LibraryGuardC guard(*this);
    const FixtureDescC* fixture = CurrentFixtureDesc();
    m_level = LEVEL_PARAMETERS;
    m_editBuffer.clear();
    SetupGrid();
    m_gridRepaintPending = true;
    m_parameterTop = 0;
    m_parameterColumn = PARAMETER_NUMBER;
    m_currentParameter =
        fixture != nullptr && !fixture->GetModes().empty() && !fixture->GetModes()[0].m_parameters.empty() ? 0 : -1;
    FillParameterGrid();
    update();
}

void CIAPatchTypeSelectorC::FixtureListKey(int key)
{
    // Handled before the test for a current type, so Escape also works on an empty list.
    if (key == Qt::Key_Escape) {
        SoftKey(6);
        return;
    }
    if (!HasCurrentFixture()) {
        return;
    }
    const int last = static_cast<int>(m_userFixtures.size()) - 1;
    switch (key) {
    case Qt::Key_Return:
        if (m_fixtureColumn == FIXTURE_TYPE) {
            SoftKey(3);
            // The second key follows only if the first neither moved to the parameters column nor
            // left a question showing.
            if (m_fixtureColumn != FIXTURE_PARAMETERS && !m_questionShowing) {
                SoftKey(5);
            }
        } else if (m_fixtureColumn == FIXTURE_NUMBER) {
            SoftKey(5);
        }
        break;
    case Qt::Key_Left:
        m_fixtureColumn = std::max(0, m_fixtureColumn - 1);
        FillFixtureList();
        break;
    case Qt::Key_Right:
        m_fixtureColumn = std::min(static_cast<int>(FIXTURE_PARAMETERS), m_fixtureColumn + 1);
        FillFixtureList();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The arrows stop at the first and last type and don't wrap round. The key is updated
        // along with the index, as the two must name the same type.
        m_currentFixture = std::clamp(m_currentFixture + (key == Qt::Key_Down ? 1 : -1), 0, last);
        m_selectedKey = m_userFixtures[static_cast<std::size_t>(m_currentFixture)]->GetKey();
        m_hasSelectedKey = true;
        ScrollToCurrentFixture();
        FillFixtureList();
        break;
    default:
        break;
    }
}
