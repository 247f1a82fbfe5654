/*
 * Lets the operator pick a fixture type from buttons and edit the show's own fixture types in
 * grids. m_level says which editor is open and m_mode which browse list the buttons show; soft
 * keys, keyboard and button presses are routed by these two. Library data is read under
 * LibraryGuardC, which holds the context lock. Library types are kept by key and looked up when
 * needed, while the user fixtures are raw pointers that are collected again before use. A picked
 * type leaves as its manufacturer and model names followed by Enter.
 */
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"

#include "Common/AssertHandler.h"
#include "Common/TrackedMutexC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/QueueableName.h"
#include "Console/Displays/Cia/CIAPatchTypeButtonC.h"
#include "Console/Displays/Cia/IPatchTypeContextC.h"
#include "Console/Displays/Cia/OperatorMessage.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Console/Displays/Cia/PatchTypeInputRules.h"
#include "Controls/IControlCommandQueueC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <set>

namespace {

constexpr const char* kLockOwner = "CIAPatchTypeSelectorC";
const QColor kGridColour{80, 74, 94};
const QColor kFrameColour{199, 139, 7};
const QColor kQuestionColour{180, 0, 0};
constexpr int kTypeTabFontPoints = 10;
constexpr int kTypeGridFontPoints = 10;
constexpr int kTypeGridRowHeight = 24;
constexpr int kFrameGap = 33;
constexpr int kQuestionMargin = 15;
constexpr int kQuestionHeight = 100;
constexpr int kAdvisoryCategory = 1;
constexpr int kTextOk = 16;
constexpr int kTextCancel = 13;
constexpr int kOkX = 35;
constexpr int kCancelX = 130;
constexpr int kQuestionButtonY = 180;
constexpr int kQuestionButtonWidth = 80;
constexpr int kQuestionButtonHeight = 48;
constexpr int kQuestionFontPoints = 14;
constexpr int kNormalWeightCode = 1;
constexpr int kArialCode = 0;
constexpr int kNormalStretchCode = 1;
// Data kinds: the patch, a new show, the library reloaded.
constexpr int kPatchKind = 18;
constexpr int kNewShowKind = 3;
constexpr int kLibraryKind = 36;

// Catalogue texts (patch category) of the soft keys; 0 for none.
constexpr int kLabelTexts[CIAPatchTypeSelectorC::LABEL_SET_COUNT][CIAPatchTypeSelectorC::kTabCount] = {
    {0, 0, 75, 76, 77, PATCH_TEXT_EDIT, 0},
    {PATCH_TEXT_NEW, PATCH_TEXT_COPY, PATCH_TEXT_DELETE, 1, 0, PATCH_TEXT_EDIT, PATCH_TEXT_DONE},
    {PATCH_TEXT_NEW, 0, 0, 0, 0, 114, PATCH_TEXT_DONE},
    {PATCH_TEXT_NEW, PATCH_TEXT_INSERT, PATCH_TEXT_DELETE, 40, 104, 60, PATCH_TEXT_DONE},
    {PATCH_TEXT_NEW, PATCH_TEXT_INSERT, PATCH_TEXT_DELETE, PATCH_TEXT_LABEL, 0, 0, PATCH_TEXT_DONE},
    {0, 0, 0, 0, 0, 0, PATCH_TEXT_DONE},
};

struct CategoryTextC {
    int code;
    int text;
};
// This code is tested before a type's own category is compared, so the row that carries it
// collects the whole table.
constexpr int kAllTypesCode = 10;
constexpr CategoryTextC kCategoryTexts[CIAPatchTypeSelectorC::kCategoryCount] = {
    {kAllTypesCode, PATCH_TEXT_GATEWAY_ALL}, {1, 107}, {2, 109}, {3, 108}, {4, 110}, {5, 111}, {6, 112}, {7, 113},
};

// Rounds up: 13 items at 12 per page give 24 / 12 = 2 pages, 12 items give 23 / 12 = 1, and no
// items give 0 pages.
int PageCount(std::size_t count, int perPage) { return static_cast<int>((count + perPage - 1) / perPage); }

// Sends a page that no longer exists back to the first one, as when the list has shrunk. With a
// count of 0 the result is still page 0, so the start index computed from it stays valid.
int CheckedPage(int page, int count) { return page >= count || page < 0 ? 0 : page; }

} // namespace

// ---- the guard -------------------------------------------------------------------------

CIAPatchTypeSelectorC::LibraryGuardC::LibraryGuardC(CIAPatchTypeSelectorC& owner)
    : m_owner(owner)
{
    // Guards may nest, because the methods here call each other. The outermost one takes the lock
    // and the inner ones just count. m_guardLocked records whether the lock was really obtained.
    if (m_owner.m_guardDepth++ == 0 && m_owner.m_context != nullptr) {
        if (TrackedMutexC* lock = m_owner.m_context->Lock()) {
            m_owner.m_guardLocked = lock->Lock(kLockOwner);
        }
    }
}

CIAPatchTypeSelectorC::LibraryGuardC::~LibraryGuardC()
{
    // The flag decides on the unlock, not the depth alone: without a context or a lock, or after a
    // failed attempt to lock again in RunLabelDialog, there is nothing to release.
    if (--m_owner.m_guardDepth == 0 && m_owner.m_guardLocked) {
        m_owner.m_context->Lock()->Unlock();
        m_owner.m_guardLocked = false;
    }
}

// Shows the label dialog and returns its answer, or false without a context. The library may
// change while it is open, so a caller must fetch its fixture pointer again afterwards; one taken
// before the call may be dangling.
bool CIAPatchTypeSelectorC::RunLabelDialog(int prompt, QString& text)
{
    if (m_context == nullptr) {
        return false;
    }
    // The fade thread must not wait for the operator: the dialog runs
    // without the lock, and the user list is built again after it.
    const bool relock = m_guardLocked;
    // The lock itself is given up but m_guardDepth keeps its value, so the caller's guard remains
    // the outermost one and releases the lock that is taken again below.
    if (relock) {
        m_context->Lock()->Unlock();
        m_guardLocked = false;
    }
    // Both lists hold raw description pointers, which cannot be relied on once the lock is open.
    // With them empty, CurrentFixtureDesc returns null while the dialog runs.
    m_userFixtures.clear();
    m_userManufacturers.clear();
    const bool accepted = m_context->EditLabel(GetText(MESSAGE_TEXT_CATEGORY, prompt), text);
    if (relock) {
        m_guardLocked = m_context->Lock()->Lock(kLockOwner);
    }
    // The list may have changed meanwhile: the fixture by its key again.
    FollowFixture();
    return accepted;
}

// ---- construction ----------------------------------------------------------------------

CIAPatchTypeSelectorC::CIAPatchTypeSelectorC(QWidget* parent, IPatchTypeContextC* context,
                                             IControlCommandQueueC* commands, DataNotifierC* notifier)
    : QWidget(parent)
    , DataObserverC(1)
    , m_okButton(this)
    , m_cancelButton(this)
    , m_activeTabImage(QStringLiteral(":/images/cia/ciatabactive.png"))
    , m_inactiveTabImage(QStringLiteral(":/images/cia/ciatabinactive.png"))
    , m_noTabImage(QStringLiteral(":/images/cia/cianotab.png"))
    , m_tabFont(QStringLiteral("Arial"), kTypeTabFontPoints, QFont::Normal, false)
    , m_currentManufacturer(QString::fromLatin1(kCustomManufacturer))
    , m_grid(this)
    , m_context(context)
    , m_commands(commands)
{
    if (const QFont* font = GetAppFont(kQuestionFontPoints, kNormalWeightCode, kArialCode, kNormalStretchCode)) {
        m_questionFont = *font;
    }
    // The label sets and categories are copied into members here, so painting and the category
    // buttons need neither the catalogue nor the parameter table later.
    BuildLabelSets();
    BuildParameterCategories();

    m_okButton.setGeometry(kOkX, kQuestionButtonY, kQuestionButtonWidth, kQuestionButtonHeight);
    m_okButton.SetText(GetText(kAdvisoryCategory, kTextOk));
    m_okButton.SetSelectable(false);
    m_okButton.hide();
    connect(&m_okButton, &SoftSelectButtonC::pressed, this, &CIAPatchTypeSelectorC::DoConfirm);
    m_cancelButton.setGeometry(kCancelX, kQuestionButtonY, kQuestionButtonWidth, kQuestionButtonHeight);
    m_cancelButton.SetText(GetText(kAdvisoryCategory, kTextCancel));
    m_cancelButton.SetSelectable(false);
    m_cancelButton.hide();
    connect(&m_cancelButton, &SoftSelectButtonC::pressed, this, &CIAPatchTypeSelectorC::DoCancel);

    // Buttons are stored column after column, so index = column x kRows + row. Those in columns
    // from kVisibleColumns on are created too but start hidden.
    for (int column = 0; column < kTotalColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            auto* button = new CIAPatchTypeButtonC(this);
            const int x = kButtonLeft + (kColumnStep * column);
            button->setGeometry(x, kButtonTop + (kRowStep * row), kButtonWidth, kButtonHeight);
            button->SetSelectable(true);
            button->setVisible(column < kVisibleColumns);
            m_buttons[(static_cast<std::size_t>(column) * kRows) + static_cast<std::size_t>(row)] = button;
        }
    }

    m_grid.SetUpdatesEnabled(false);
    m_grid.SetBackgroundColor(kGridColour);
    m_grid.SetTextColor(Qt::black);
    m_grid.SetDefaultRowHeight(kTypeGridRowHeight);
    m_grid.AddMargins(new MarginsC(4, 2, 0, 0));
    m_cellMargins = m_grid.AddMargins(new MarginsC(2, 2, 0, 0));
    m_grid.AddMargins(new MarginsC(0, 2, 0, 0));
    m_headerFont = m_grid.AddFont(new QFont(QStringLiteral("Arial"), kTypeGridFontPoints, QFont::Bold));
    m_grid.SetUpdatesEnabled(true);
    m_grid.hide();

    // Show mode reads the library directly, so it can run before the manufacturer map is built
    // further down.
    ShowMode(MODE_SHOW);
    // These lines replace the page counts that ShowMode has just computed. showEvent calls
    // ShowMode again, which works them out from the real lists before the operator can turn a
    // page.
    m_manufacturerPageCount = 1;
    m_manufacturerPage = 0;
    m_categoryPageCount = 0;
    m_categoryPage = 0;
    m_parameterTypePageCount = 0;
    m_parameterTypePage = 0;
    m_typePageCount = 1;
    m_typePage = 0;
    BuildLibraryManufacturers();
    // Registration comes last, when the buttons and maps that a refresh reads exist. Without a
    // notifier the chooser works but is not told about changes.
    if (notifier != nullptr) {
        for (int kind : {kPatchKind, kNewShowKind, kLibraryKind}) {
            notifier->Register(this, kind);
        }
    }
}

CIAPatchTypeSelectorC::~CIAPatchTypeSelectorC()
{
    // Null when the constructor got no notifier, in which case there is nothing to undo.
    if (DataNotifierC* notifier = RegisteredWith()) {
        notifier->Unregister(this);
    }
}

void CIAPatchTypeSelectorC::BuildLabelSets()
{
    for (int set = 0; set < LABEL_SET_COUNT; ++set) {
        for (int key = 0; key < kTabCount; ++key) {
            // A 0 becomes an empty label, which paintEvent does not draw. The tab still takes
            // presses, so SoftKey has to ignore the unlabelled ones itself where they mean
            // nothing.
            const int text = kLabelTexts[set][key];
            m_labelSets[static_cast<std::size_t>(set)][static_cast<std::size_t>(key)] =
                text != 0 ? GetText(PATCH_TEXT_CATEGORY, text) : QString();
        }
    }
}

// Sorts the parameter types of the show's table into the chooser's categories. Ids and converted
// names are copied, so the result can be used after the guard has released the table.
void CIAPatchTypeSelectorC::BuildParameterCategories()
{
    LibraryGuardC guard(*this);
    const ParameterTypeTableC* table = m_context != nullptr ? m_context->ParameterTypes() : nullptr;
    for (int index = 0; index < kCategoryCount; ++index) {
        CategoryC& category = m_categories[static_cast<std::size_t>(index)];
        category.code = kCategoryTexts[index].code;
        category.name = GetText(PATCH_TEXT_CATEGORY, kCategoryTexts[index].text);
        category.types.clear();
        // Without a table the category keeps its code and name and simply has no types, so its
        // button can still be shown.
        if (table == nullptr) {
            continue;
        }
        for (const auto& [id, type] : table->Records()) {
            // A type is entered once under the collecting category and, if its own category has a
            // row, once more there.
            if (category.code == kAllTypesCode || type.GetCategory() == category.code) {
                category.types.emplace_back(id, PatchTypeInputRules::LibraryText(type.GetName()));
            }
        }
    }
}

// ---- the library -----------------------------------------------------------------------

FixtureDescListC* CIAPatchTypeSelectorC::Library() const
{
    // Null without a context; the callers treat that like a library with nothing in it. The
    // pointer is meant for use under a LibraryGuardC, since the lock is what keeps the
    // descriptions in place.
    return m_context != nullptr ? m_context->Library() : nullptr;
}

// Collects the keys of the library's own fixture types by manufacturer. Keys are stored rather
// than pointers, so the map may outlive the guard; ShowTypesOf looks each key up again and copes
// with one that is gone.
void CIAPatchTypeSelectorC::BuildLibraryManufacturers()
{
    LibraryGuardC guard(*this);
    m_libraryManufacturers.clear();
    const FixtureDescListC* library = Library();
    if (library == nullptr) {
        return;
    }
    for (const FixtureManufacturerC& manufacturer : library->GetIndex(FixtureDescListC::FIXTURE_INDEX)) {
        for (const FixtureSeriesC& series : manufacturer.m_series) {
            for (const GenericDescC* description : series.m_descriptions) {
                if (description != nullptr && description->getType() == GenericDescC::FIXTURE_TYPE &&
                    description->IsLibrary()) {
                    // The map is keyed by the converted name, so manufacturers whose names convert
                    // to the same text share one entry. The name keeps its underscores, and
                    // ShownName is applied when a button is filled.
                    m_libraryManufacturers[PatchTypeInputRules::LibraryText(manufacturer.getName())].push_back(description->GetKey());
                }
            }
        }
    }
}

// Collects the fixture types that are not part of the library, both by manufacturer and as one
// flat list. The pointers hold just as long as the lock does, so entry points such as SoftKey and
// HandleKey call this again first. m_currentFixture is an index into the flat list and may mean
// another fixture after a rebuild; FollowFixture finds the right one by key.
void CIAPatchTypeSelectorC::BuildUserFixtures()
{
    LibraryGuardC guard(*this);
    m_userManufacturers.clear();
    m_userFixtures.clear();
    const FixtureDescListC* library = Library();
    if (library == nullptr) {
        return;
    }
    for (const FixtureManufacturerC& manufacturer : library->GetIndex(FixtureDescListC::FIXTURE_INDEX)) {
        for (const FixtureSeriesC& series : manufacturer.m_series) {
            for (GenericDescC* description : series.m_descriptions) {
                if (description != nullptr && description->getType() == GenericDescC::FIXTURE_TYPE &&
                    !description->IsLibrary()) {
                    // The getType check above is what makes this cast valid.
                    auto* fixture = static_cast<FixtureDescC*>(description);
                    m_userManufacturers[PatchTypeInputRules::LibraryText(manufacturer.getName())].push_back(fixture);
                    m_userFixtures.push_back(fixture);
                }
            }
        }
    }
}

FixtureDescC* CIAPatchTypeSelectorC::CurrentFixtureDesc() const
{
    // Besides "none selected" (a negative index) this catches an index left over from a longer
    // list, and the time in which RunLabelDialog has emptied the list.
    if (m_currentFixture < 0 || m_currentFixture >= static_cast<int>(m_userFixtures.size())) {
        return nullptr;
    }
    return m_userFixtures[static_cast<std::size_t>(m_currentFixture)];
}

bool CIAPatchTypeSelectorC::HasCurrentFixture() const { return CurrentFixtureDesc() != nullptr; }

int CIAPatchTypeSelectorC::Footprint(const FixtureDescC& fixture)
{
    // Only sub kind 2 carries the number read below, and only for it is the cast valid. Other
    // descriptions count as 0.
    if (fixture.GetSubKind() != 2) {
        return 0;
    }
    return static_cast<int>(static_cast<const SubKind2FixtureDescC&>(fixture).GetNumber());
}

// Makes an editable copy that the caller owns. The number is set by hand because the copy is
// constructed from the general FixtureDescC; a source of another sub kind gets 0.
std::unique_ptr<SubKind2FixtureDescC> CIAPatchTypeSelectorC::CopyFixtureDesc(const FixtureDescC& fixture)
{
    auto copy = std::make_unique<SubKind2FixtureDescC>(fixture);
    copy->SetNumber(static_cast<std::uint32_t>(Footprint(fixture)));
    // Cleared so that the copy of a library type counts as a user fixture: BuildUserFixtures skips
    // descriptions that have this flag.
    copy->SetLibrary(false);
    return copy;
}

// Puts an edited copy in the place of a stored description; edits are made on a copy and not on
// the library's object. Treat the stored pointer as invalid after the call and build the user list
// again. Returns false without a library, else what ReplaceDesc reports.
bool CIAPatchTypeSelectorC::ReplaceStored(const FixtureDescC& stored, SubKind2FixtureDescC& copy)
{
    FixtureDescListC* library = Library();
    if (library == nullptr) {
        return false;
    }
    // The batch has to be a named object: it then lasts until ReplaceDesc has returned, whereas an
    // unnamed temporary would end on this line.
    const FixtureDescListC::Batch batch(*library);
    return library->ReplaceDesc(&stored, copy);
}

// Rebuilds the user list and selects the same fixture again by its key, because its index may have
// moved when others were added or removed.
void CIAPatchTypeSelectorC::FollowFixture()
{
    BuildUserFixtures();
    if (m_hasSelectedKey) {
        // The argument is a fresh CUUID and not a reference to the member, so it keeps its value
        // even if the selection rewrites m_selectedKey.
        SelectFixtureByKey(CUUID(m_selectedKey));
    }
    ScrollToCurrentFixture();
}

// ---- browse modes ----------------------------------------------------------------------

QString CIAPatchTypeSelectorC::ShownName(const QString& name)
{
    // For display alone: "Moving_Head" is shown as "Moving Head". Map lookups and queued commands
    // need the name with its underscores, which is why a manufacturer button keeps that in
    // m_manufacturerName.
    QString shown = name;
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown;
}

CIAPatchTypeButtonC* CIAPatchTypeSelectorC::Button(int column, int row) const
{
    // Both values are checked, since a row that is too large would otherwise yield a button of the
    // next column: column 0, row kRows has the same index as column 1, row 0.
    if (column < 0 || column >= kTotalColumns || row < 0 || row >= kRows) {
        return nullptr;
    }
    return m_buttons[(static_cast<std::size_t>(column) * kRows) + static_cast<std::size_t>(row)];
}

// Shows columns 0 to last except the hidden one; -1 hides none. The manufacturer views pass 2,
// which leaves a gap between the manufacturers in columns 0 and 1 and their types from column 3
// on.
void CIAPatchTypeSelectorC::ShowColumns(int last, int hidden)
{
    for (int column = 0; column < kTotalColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            Button(column, row)->setVisible(column <= last && column != hidden);
        }
    }
}

void CIAPatchTypeSelectorC::SetCurrentType(const FixtureDescC* type) { (void)type; }

// Stores the mode and fills the buttons for it from current data. Paging, refresh and showEvent
// call it with the mode unchanged just to fill the buttons again, so it has to work when repeated.
int CIAPatchTypeSelectorC::ShowMode(int mode)
{
    m_mode = mode;
    // The question has hidden the buttons, and filling them could make them visible over it. The
    // mode is kept, and CloseQuestion calls again to catch up.
    if (m_questionShowing) {
        return mode;
    }
    LibraryGuardC guard(*this);
    if (mode == MODE_SHOW) {
        ShowBrowseMode();
    } else if ((mode == MODE_MANUFACTURER || mode == MODE_USER) && m_level != LEVEL_PARAMETER_TYPES) {
        // The user map must be built before its names are read below. User mode goes back to the
        // custom manufacturer on each call, page turns and refreshes included.
        if (mode == MODE_USER) {
            BuildUserFixtures();
            m_currentManufacturer = QString::fromLatin1(kCustomManufacturer);
        }
        std::vector<QString> names;
        if (mode == MODE_MANUFACTURER) {
            for (const auto& entry : m_libraryManufacturers) {
                names.push_back(entry.first);
            }
        } else {
            for (const auto& entry : m_userManufacturers) {
                names.push_back(entry.first);
            }
        }
        // The count is taken from the names just gathered, and the page is then checked against
        // it, since the list may have become shorter since the last call.
        m_manufacturerPageCount = PageCount(names.size(), kManufacturersPerPage);
        m_manufacturerPage = CheckedPage(m_manufacturerPage, m_manufacturerPageCount);
        if (m_visibleColumns > 2) {
            ShowColumns(kVisibleColumns - 1, 2);
        }
        // Index of the page's first name: page 0 starts at 0, page 1 at kManufacturersPerPage. It
        // runs on from the foot of column 0 to the top of column 1, and places past the last name
        // are cleared.
        std::size_t next = static_cast<std::size_t>(m_manufacturerPage) * kManufacturersPerPage;
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < kPagerRow; ++row, ++next) {
                CIAPatchTypeButtonC* button = Button(column, row);
                button->Clear();
                if (next < names.size()) {
                    button->SetText(ShownName(names[next]));
                    button->m_manufacturerName = names[next];
                    button->m_role = CIAPatchTypeButtonC::ROLE_MANUFACTURER;
                }
            }
        }
        // Clear also resets the role, so text and role have to be set after it.
        Button(0, kPagerRow)->Clear();
        Button(0, kPagerRow)->SetText(QStringLiteral("<<"));
        Button(0, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_MANUFACTURER_PREVIOUS;
        Button(1, kPagerRow)->Clear();
        Button(1, kPagerRow)->SetText(QStringLiteral(">>"));
        Button(1, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_MANUFACTURER_NEXT;
        // Comes after the manufacturer buttons are filled, because it deselects them and fills the
        // columns to their right.
        ShowTypesOf(m_currentManufacturer);
    } else if (mode == MODE_USER && m_level == LEVEL_PARAMETER_TYPES) {
        ShowParameterTypeButtons();
    }
    update();
    return mode;
}

// Lists the types in use in the show: the default type first, then the patched ones in the order
// the context gives them, each once. The caller holds the guard.
void CIAPatchTypeSelectorC::ShowBrowseMode()
{
    // There are no manufacturers to page through here; the next ShowMode for a manufacturer view
    // computes the count again.
    m_manufacturerPageCount = 0;
    m_manufacturerPage = 0;
    if (m_visibleColumns > 2) {
        ShowColumns(kVisibleColumns - 1, -1);
    }
    std::vector<std::pair<CUUID, QString>> types;
    if (FixtureDescListC* library = Library()) {
        std::set<CUUID> seen;
        // The order of the tests matters: a key is entered in seen only after it was found to be a
        // fixture type, and insert reports false for one already listed. A default type that is
        // also patched therefore appears once, at the front.
        const auto take = [&](const CUUID& key) {
            const GenericDescC* description = library->FindByUuid(&key);
            if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE ||
                !seen.insert(key).second) {
                return;
            }
            types.emplace_back(key, PatchTypeInputRules::LibraryText(static_cast<const FixtureDescC*>(description)->getModel()));
        };
        take(CUUID::CUUIDFromText(kDefaultTypeKey));
        std::vector<CUUID> patched;
        // m_context needs no test here, since Library() returns null without one and this block
        // would not be entered.
        m_context->PatchedTypeKeys(patched);
        for (const CUUID& key : patched) {
            take(key);
        }
    }
    m_typePageCount = PageCount(types.size(), kShowTypesPerPage);
    m_typePage = CheckedPage(m_typePage, m_typePageCount);
    std::size_t next = static_cast<std::size_t>(m_typePage) * kShowTypesPerPage;
    for (int column = 0; column < kVisibleColumns; ++column) {
        for (int row = 0; row < kPagerRow; ++row, ++next) {
            CIAPatchTypeButtonC* button = Button(column, row);
            if (next < types.size()) {
                // SetType leaves the role at ROLE_NONE; ButtonPressed recognises such a button by
                // HasType.
                button->SetType(types[next].first, types[next].second);
            } else {
                button->Clear();
            }
        }
        Button(column, kPagerRow)->Clear();
    }
    Button(0, kPagerRow)->SetText(QStringLiteral("<<"));
    Button(0, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_TYPE_PREVIOUS;
    Button(1, kPagerRow)->SetText(QStringLiteral(">>"));
    Button(1, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_TYPE_NEXT;
}

// Empties the type buttons from column 3 on. The pager row is left as it is.
void CIAPatchTypeSelectorC::ClearPanel()
{
    for (int column = 3; column < m_visibleColumns; ++column) {
        for (int row = 0; row < kPagerRow; ++row) {
            Button(column, row)->Clear();
        }
    }
}

// Fills the columns from 3 on with one page of the manufacturer's types, taken from the library
// map or the user map according to the mode. An empty or unknown manufacturer clears them instead.
void CIAPatchTypeSelectorC::ShowTypesOf(const QString& manufacturer)
{
    if (manufacturer.isEmpty()) {
        ClearPanel();
        return;
    }
    // In show mode these same columns hold the list of types in use, which must not be
    // overwritten.
    if (m_mode != MODE_MANUFACTURER && m_mode != MODE_USER) {
        return;
    }
    LibraryGuardC guard(*this);
    // The argument may be m_currentManufacturer itself, as in the call from ShowMode. Assigning a
    // QString to itself is harmless, so the lookups below still find the right name.
    m_currentManufacturer = manufacturer;
    // Buttons lie column after column, so the first 2 x kRows are columns 0 and 1. ButtonPressed
    // selects the pressed manufacturer after this call for that reason.
    for (int index = 0; index < 2 * kRows; ++index) {
        m_buttons[static_cast<std::size_t>(index)]->SetSelected(false);
    }
    std::vector<std::pair<CUUID, QString>> types;
    if (m_mode == MODE_MANUFACTURER) {
        m_manufacturerPageCount = PageCount(m_libraryManufacturers.size(), kManufacturersPerPage);
        const auto found = m_libraryManufacturers.find(manufacturer);
        const FixtureDescListC* library = Library();
        if (found == m_libraryManufacturers.end() || library == nullptr) {
            ClearPanel();
            return;
        }
        for (const CUUID& key : found->second) {
            const GenericDescC* description = library->FindByUuid(&key);
            // A description gone since the map was built shows as blank.
            const bool fixture = description != nullptr && description->getType() == GenericDescC::FIXTURE_TYPE;
            types.emplace_back(key, fixture ? PatchTypeInputRules::LibraryText(static_cast<const FixtureDescC*>(description)->getModel())
                                            : QString());
        }
    } else {
        // Built again because the pointers in the user map may date from an earlier event, when a
        // different guard held the lock.
        BuildUserFixtures();
        const auto found = m_userManufacturers.find(manufacturer);
        if (found == m_userManufacturers.end()) {
            ClearPanel();
            return;
        }
        for (const FixtureDescC* fixture : found->second) {
            types.emplace_back(fixture->GetKey(), PatchTypeInputRules::LibraryText(fixture->getModel()));
        }
    }
    m_typePageCount = PageCount(types.size(), kTypesPerPage);
    m_typePage = CheckedPage(m_typePage, m_typePageCount);
    // The panel has m_visibleColumns - 3 columns of kPagerRow types. With five visible columns,
    // page 1 starts at 2 x kPagerRow. kTypesPerPage has to equal the panel's size, or types would
    // be skipped or repeated between pages.
    std::size_t next = static_cast<std::size_t>(m_visibleColumns - 3) * static_cast<std::size_t>(m_typePage) * kPagerRow;
    for (int column = 3; column < m_visibleColumns; ++column) {
        for (int row = 0; row < kPagerRow; ++row, ++next) {
            CIAPatchTypeButtonC* button = Button(column, row);
            if (next < types.size()) {
                button->SetType(types[next].first, types[next].second);
            } else {
                button->Clear();
            }
        }
    }
    Button(3, kPagerRow)->Clear();
    Button(3, kPagerRow)->SetText(QStringLiteral("<<"));
    Button(3, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_TYPE_PREVIOUS;
    Button(4, kPagerRow)->Clear();
    Button(4, kPagerRow)->SetText(QStringLiteral(">>"));
    Button(4, kPagerRow)->m_role = CIAPatchTypeButtonC::ROLE_TYPE_NEXT;
}

// Carries out a press by the button's role. While parameter types are shown, other roles are
// ignored; otherwise the button is a manufacturer, a pager or a fixture type.
void CIAPatchTypeSelectorC::ButtonPressed(CIAPatchTypeButtonC* button)
{
    using Role = CIAPatchTypeButtonC::Role;
    // Copied first, because the handlers below refill buttons and may clear this one's role.
    const Role role = button->m_role;
    if (m_level == LEVEL_PARAMETER_TYPES) {
        if (role == Role::ROLE_CATEGORY) {
            // The button is marked after the call, so that the mark is not lost if the call
            // deselects or refills the buttons.
            SelectCategory(button->m_categoryName);
            button->SetSelected(true);
        } else if (role == Role::ROLE_PARAMETER_TYPE) {
            // A copy is passed on because Clear empties the button's own string, and picking a
            // type can lead to the buttons being filled anew while the name is still in use.
            const QString name = button->m_parameterTypeName;
            button->SetSelected(true);
            PickParameterType(name);
        } else if (role == Role::ROLE_CATEGORY_PREVIOUS || role == Role::ROLE_CATEGORY_NEXT) {
            SetCategoryPage(m_categoryPage + (role == Role::ROLE_CATEGORY_NEXT ? 1 : -1));
        } else if (role == Role::ROLE_PARAMETER_TYPE_PREVIOUS || role == Role::ROLE_PARAMETER_TYPE_NEXT) {
            SetParameterTypePage(m_parameterTypePage + (role == Role::ROLE_PARAMETER_TYPE_NEXT ? 1 : -1));
        }
        return;
    }
    if (role == Role::ROLE_MANUFACTURER) {
        // The name is passed by reference from the button. That works because ShowTypesOf changes
        // texts and names from column 3 on and leaves the manufacturer buttons' strings alone.
        ShowTypesOf(button->m_manufacturerName);
        button->SetSelected(true);
    } else if (role == Role::ROLE_MANUFACTURER_PREVIOUS || role == Role::ROLE_MANUFACTURER_NEXT) {
        SetManufacturerPage(m_manufacturerPage + (role == Role::ROLE_MANUFACTURER_NEXT ? 1 : -1));
    } else if (role == Role::ROLE_TYPE_PREVIOUS || role == Role::ROLE_TYPE_NEXT) {
        SetTypePage(m_typePage + (role == Role::ROLE_TYPE_NEXT ? 1 : -1));
    } else if (role == Role::ROLE_NONE && button->HasType()) {
        TypePressed(button->TypeKey());
    }
}

// Looks the type up at the time of the press, since the button may be older than the library's
// present content. A type that is gone is logged and nothing is queued.
void CIAPatchTypeSelectorC::TypePressed(const CUUID& key)
{
    QString manufacturer;
    QString model;
    {
        LibraryGuardC guard(*this);
        const FixtureDescListC* library = Library();
        const GenericDescC* description = library != nullptr ? library->FindByUuid(&key) : nullptr;
        if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE) {
            AssertLog("fixture-type chooser: the pressed type is no longer in the library", __FILE__, __LINE__);
            return;
        }
        const auto* fixture = static_cast<const FixtureDescC*>(description);
        manufacturer = PatchTypeInputRules::LibraryText(fixture->getManufacturer());
        model = PatchTypeInputRules::LibraryText(fixture->getModel());
    }
    QueueTypeNames(manufacturer, model);
}

// Queues the two names and Enter as if typed. If either name fails the check, nothing is queued
// and the operator gets a message; this test comes before the one for the queue, so the message
// appears even without a queue.
void CIAPatchTypeSelectorC::QueueTypeNames(const QString& manufacturer, const QString& model)
{
    if (!IsQueueableName(manufacturer) || !IsQueueableName(model)) {
        AssertLog("fixture-type chooser: a manufacturer or model name that is not a single word was not queued",
                  __FILE__, __LINE__);
        if (m_context != nullptr) {
            m_context->ShowMessage(UntypeableNameMessage(QStringLiteral("Fixture type"),
                                                         QStringLiteral("%1 %2").arg(manufacturer, model).trimmed()));
        }
        return;
    }
    if (m_commands == nullptr) {
        return;
    }
    ControlCommandListC items;
    // The bytes from toUtf8 live until the end of this statement, so AddText has to take its own
    // copy before it returns.
    items.AddText(manufacturer.toUtf8().constData());
    items.AddText(model.toUtf8().constData());
    items.AddKey(kEnterKey);
    ControlQueueOptionsC options;
    options.source = TYPED_COMMAND_SOURCE;
    m_commands->QueueCommands(items, options);
}

namespace {

// Wraps at both ends, unlike CheckedPage. With 3 pages, page 3 becomes 0 and page -1 becomes 2;
// with no pages both become 0.
int PagedTo(int page, int count)
{
    if (page >= count) {
        return 0;
    }
    return page < 0 ? std::max(0, count - 1) : page;
}

} // namespace

// Wraps against the count of the last fill. ShowMode then counts again and falls back to page 0 if
// the list has shrunk in between.
void CIAPatchTypeSelectorC::SetManufacturerPage(int page)
{
    m_manufacturerPage = PagedTo(page, m_manufacturerPageCount);
    ShowMode(m_mode);
}

// At the parameter-type level, ShowMode reaches ShowParameterTypeButtons only when m_mode is
// MODE_USER, so this and SetParameterTypePage depend on that mode to show the new page.
void CIAPatchTypeSelectorC::SetCategoryPage(int page)
{
    m_categoryPage = PagedTo(page, m_categoryPageCount);
    ShowMode(m_mode);
}

void CIAPatchTypeSelectorC::SetParameterTypePage(int page)
{
    m_parameterTypePage = PagedTo(page, m_parameterTypePageCount);
    ShowMode(m_mode);
}

void CIAPatchTypeSelectorC::SetTypePage(int page)
{
    m_typePage = PagedTo(page, m_typePageCount);
    ShowMode(m_mode);
}

// ---- soft keys and keys ----------------------------------------------------------------

int CIAPatchTypeSelectorC::SoftKey(int index)
{
    // Held for the whole key, so the guards of the methods called below just count. RunLabelDialog
    // opens the lock for the time of its dialog.
    LibraryGuardC guard(*this);
    // The editors work on the user fixtures, whose pointers must come from the present guard.
    // Browsing builds what it needs in ShowMode.
    if (m_level != LEVEL_BROWSE) {
        BuildUserFixtures();
    }
    // Copy, delete and rename act only while the labels for a custom fixture are up, in step with
    // the texts that TabLabel returns.
    const bool custom = m_currentLabelSet == LABELS_CUSTOM_FIXTURE;
    switch (m_level) {
    case LEVEL_BROWSE:
        // The tab's index is used as the mode number, so the mode values have to match the
        // positions of the labels in the browse row.
        if (index >= MODE_SHOW && index <= MODE_USER) {
            ShowMode(index);
        } else if (index == 5 && m_mode == MODE_USER) {
            OpenFixtureList();
        }
        break;
    case LEVEL_FIXTURES:
        switch (index) {
        case 0:
            NewFixture();
            break;
        case 1:
            if (custom) {
                CopyFixture();
            }
            break;
        case 2:
            if (custom && HasCurrentFixture()) {
                // Returns without waiting for an answer; the fixture is removed in DoConfirm.
                AskQuestion(QUESTION_DELETE, GetText(PATCH_TEXT_CATEGORY, 115));
            }
            break;
        case 3:
            if (custom && HasCurrentFixture()) {
                m_fixtureColumn = FIXTURE_TYPE;
                RenameFixture();
            }
            break;
        case 5:
            if (const FixtureDescC* fixture = CurrentFixtureDesc()) {
                // The same key has two meanings: for a fixture of the custom manufacturer it opens
                // the parameters, for one of another manufacturer it calls RemoveFixture directly,
                // whereas key 2 asks first.
                if (PatchTypeInputRules::LibraryText(fixture->getManufacturer()) == QLatin1String(kCustomManufacturer)) {
                    OpenParameterGrid();
                } else {
                    RemoveFixture();
                }
            }
            break;
        case 6:
            CloseFixtureList();
            break;
        default:
            break;
        }
        break;
    case LEVEL_PARAMETERS:
        switch (index) {
        case 0:
            NewParameter();
            break;
        case 1:
            InsertParameter();
            break;
        case 2:
            DeleteParameter();
            break;
        case 3:
            // A negative index means that no parameter is current, and then there is nothing to
            // give a type, a size or ranges to.
            if (m_currentParameter >= 0) {
                OpenParameterTypes();
            }
            break;
        case 4:
            if (m_currentParameter >= 0) {
                m_parameterColumn = PARAMETER_SIZE;
                ToggleParameterSize();
            }
            break;
        case 5:
            if (m_currentParameter >= 0) {
                OpenRangeGrid();
            }
            break;
        case 6:
            CloseParameterGrid();
            break;
        default:
            break;
        }
        break;
    case LEVEL_RANGES:
        switch (index) {
        case 0:
            NewRange();
            break;
        case 1:
            InsertRange();
            break;
        case 2:
            DeleteRange();
            break;
        case 3:
            if (m_currentRange >= 0) {
                m_rangeColumn = RANGE_LABEL;
                EditRangeLabel();
            }
            break;
        case 6:
            CloseRangeGrid();
            break;
        default:
            break;
        }
        break;
    case LEVEL_PARAMETER_TYPES:
        if (index >= 0 && index <= 3) {
            m_currentCategory = index;
            ShowParameterTypes();
        } else if (index == 6) {
            CloseParameterTypes();
        }
        break;
    default:
        break;
    }
    return 0;
}

// Takes the guard and rebuilds the user list once, so the key handlers of the grids can use the
// current fixture at once. Keys do nothing while browsing.
int CIAPatchTypeSelectorC::HandleKey(int key)
{
    LibraryGuardC guard(*this);
    BuildUserFixtures();
    switch (m_level) {
    case LEVEL_FIXTURES:
        FixtureListKey(key);
        break;
    case LEVEL_PARAMETERS:
        ParameterGridKey(key);
        break;
    case LEVEL_RANGES:
        RangeGridKey(key);
        break;
    case LEVEL_PARAMETER_TYPES:
        if (key == Qt::Key_Escape) {
            // Escape acts as soft key 6, which closes the parameter types. SoftKey's own guard
            // nests in this one.
            SoftKey(6);
        }
        break;
    default:
        break;
    }
    return 0;
}

// ---- the question ----------------------------------------------------------------------

void CIAPatchTypeSelectorC::AskQuestion(int kind, const QString& text)
{
    // Set first, so that a ShowMode from now on leaves the hidden buttons alone. The method
    // returns at once; the kind is kept for DoConfirm, which has nothing else to tell it what was
    // asked.
    m_questionShowing = true;
    m_questionKind = kind;
    m_questionText = text;
    for (CIAPatchTypeButtonC* button : m_buttons) {
        button->hide();
    }
    m_okButton.show();
    m_okButton.raise();
    m_cancelButton.show();
    m_cancelButton.raise();
    update();
    m_grid.hide();
}

void CIAPatchTypeSelectorC::CloseQuestion()
{
    // Has to be cleared before ShowMode, which otherwise returns early and leaves the buttons
    // hidden and unfilled.
    m_questionShowing = false;
    ShowMode(m_mode);
    // The buttons act on the pressed signal and are hidden while the mouse button may still be
    // down, so the pressed look is taken off here for the next question.
    m_okButton.SetPressedLook(false);
    m_cancelButton.SetPressedLook(false);
    m_okButton.hide();
    m_cancelButton.hide();
    // The grid belongs to the levels from the fixture list to the ranges, so these values must
    // stay together in the enum. It is raised because ShowMode may just have made the buttons
    // beneath it visible.
    if (m_level >= LEVEL_FIXTURES && m_level <= LEVEL_RANGES) {
        m_grid.show();
        m_grid.raise();
    }
    update();
}

void CIAPatchTypeSelectorC::DoConfirm()
{
    // Kept before closing, and the question is closed before the action: an action that asks again
    // sets a new kind, and its question must not be closed by this one.
    const int kind = m_questionKind;
    CloseQuestion();
    LibraryGuardC guard(*this);
    // The list may have changed while the question showed.
    FollowFixture();
    if (kind == QUESTION_DELETE) {
        RemoveFixture();
    } else if (kind == QUESTION_NAME_USED) {
        RenameFixture();
    }
}

void CIAPatchTypeSelectorC::DoCancel() { CloseQuestion(); }

// ---- refresh ---------------------------------------------------------------------------

void CIAPatchTypeSelectorC::DoRefresh()
{
    LibraryGuardC guard(*this);
    const std::vector<int>& kinds = ChangedKinds();
    if (std::any_of(kinds.begin(), kinds.end(), [](int kind) { return kind == kLibraryKind || kind == kNewShowKind; })) {
        // The descriptions the map named may be gone.
        BuildLibraryManufacturers();
        // Both are rebuilt before ShowMode below, which reads the manufacturer map. A change of
        // the patch alone leaves them as they are and just leads to new buttons.
        BuildParameterCategories();
    }
    // A hidden page is not filled here; showEvent does that when it appears.
    if (m_level == LEVEL_BROWSE && isVisible()) {
        ShowMode(m_mode);
    }
    FillFixtureList();
    FillParameterGrid();
    FillRangeGrid();
}

// ---- widget ----------------------------------------------------------------------------

void CIAPatchTypeSelectorC::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int bottom = height() - 1;
    // Covers the same pixels as the tab rectangles in paintEvent. With a height of 300 and a tab
    // height of 36, both run from y 263 to 298. Dividing x by the tab width gives the key, so the
    // upper limit on x keeps it below kTabCount.
    if (at.y() >= bottom - kTabHeight && at.y() <= bottom - 1 && at.x() >= 0 && at.x() < kTabCount * kTabWidth) {
        SoftKey(at.x() / kTabWidth);
        return;
    }
    // QWidget ignores the press, which lets it go on to the parent.
    QWidget::mousePressEvent(event);
}

void CIAPatchTypeSelectorC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid covers all but the tab strip. The lower limit of 0 matters while the widget is not
    // as tall as the strip.
    m_grid.setGeometry(0, 0, width(), std::max(0, height() - kTabHeight));
}

void CIAPatchTypeSelectorC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Fills the buttons with current data, since DoRefresh passes over a hidden page.
    ShowMode(m_mode);
}

void CIAPatchTypeSelectorC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Browsing has no open edit, so its mode and page stay as they were for the next show.
    if (m_level == LEVEL_BROWSE) {
        return;
    }
    {
        LibraryGuardC guard(*this);
        // Commits what was typed before the page goes. This must come before the buffer is cleared
        // and the level reset, and it needs fresh fixture pointers under the guard.
        BuildUserFixtures();
        CommitParameterValue(m_editBuffer);
        CommitRangeValue(m_editBuffer);
    }
    m_editBuffer.clear();
    // An open question is dropped without an answer. With the flag cleared, the ShowMode of the
    // next showEvent can fill the buttons again.
    m_questionShowing = false;
    m_okButton.hide();
    m_cancelButton.hide();
    m_grid.hide();
    update();
    m_level = LEVEL_BROWSE;
    m_mode = MODE_SHOW;
}

// Returns the text of a soft key for the present level, and an empty one for a tab out of range or
// without a function.
QString CIAPatchTypeSelectorC::TabLabel(int tab) const
{
    if (tab < 0 || tab >= kTabCount) {
        return {};
    }
    int set = LABELS_BROWSE;
    switch (m_level) {
    case LEVEL_BROWSE:
        // The edit label appears in user mode alone, which is the same condition under which
        // SoftKey opens the fixture list.
        if (tab == 5 && m_mode != MODE_USER) {
            return {};
        }
        break;
    case LEVEL_FIXTURES:
        // This level has more than one label set; SoftKey reads the same member, so text and
        // effect change together.
        set = m_currentLabelSet;
        break;
    case LEVEL_PARAMETERS:
        set = LABELS_PARAMETERS;
        break;
    case LEVEL_RANGES:
        set = LABELS_RANGES;
        break;
    default:
        set = LABELS_PARAMETER_TYPES;
        break;
    }
    return m_labelSets[static_cast<std::size_t>(set)][static_cast<std::size_t>(tab)];
}

void CIAPatchTypeSelectorC::paintEvent(QPaintEvent* event)
{
    // A new pixmap starts with undefined content. Only the event's rectangle is filled with black,
    // so only that rectangle may be copied to the widget at the end.
    QPixmap buffer(size());
    {
        // The inner block ends this painter before the pixmap is used as a source.
        QPainter painter(&buffer);
        painter.fillRect(event->rect(), Qt::black);
        // A question takes the place of the tabs and frame; its OK and Cancel are widgets of their
        // own and paint themselves.
        if (m_questionShowing) {
            painter.setPen(kQuestionColour);
            painter.setFont(m_questionFont);
            painter.drawText(QRect(kQuestionMargin, kQuestionMargin, width() - (2 * kQuestionMargin), kQuestionHeight),
                             Qt::AlignLeft | Qt::TextWordWrap, m_questionText);
        } else {
            painter.setPen(Qt::white);
            painter.setBackgroundMode(Qt::TransparentMode);
            painter.setFont(m_tabFont);
            const int bottom = height() - 1;
            for (int tab = 0; tab < kTabCount; ++tab) {
                // Any change to this rectangle has to be made in mousePressEvent too, or presses
                // will miss the drawn tabs.
                const QRect area(kTabWidth * tab, bottom - kTabHeight, kTabWidth, kTabHeight);
                // Only browsing has tab pictures: the active or inactive one for a mode and the
                // plain one for the other tabs. The editors show bare labels.
                if (m_level == LEVEL_BROWSE) {
                    const bool modeTab = tab >= MODE_SHOW && tab <= MODE_USER;
                    const QPixmap& image =
                        !modeTab ? m_noTabImage : (tab == m_mode ? m_activeTabImage : m_inactiveTabImage);
                    painter.drawPixmap(area, image);
                }
                const QString label = TabLabel(tab);
                if (!label.isEmpty()) {
                    painter.drawText(area, Qt::AlignCenter, label);
                }
            }
            if (m_level == LEVEL_BROWSE) {
                const QRect whole = rect();
                painter.setPen(kFrameColour);
                // The frame has no bottom line, and its sides stop kFrameGap above the last row:
                // with a height of 300 they end at y 266.
                painter.drawLine(whole.left(), whole.bottom() - kFrameGap, whole.left(), whole.top());
                painter.drawLine(whole.left(), whole.top(), whole.right(), whole.top());
                painter.drawLine(whole.right(), whole.bottom() - kFrameGap, whole.right(), whole.top());
            }
        }
    }
    QPainter painter(this);
    painter.drawPixmap(event->rect(), buffer, event->rect());
}
