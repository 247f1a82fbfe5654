/*
 * Combines a channel grid, a parameter table and a dimmer grid in one park display: the upper half
 * shows the channel grid or the table, the lower half the dimmer grid. Keys, scrolling and cursor
 * calls go to the one pane that ActivePane picks from the view and the console context. Two
 * parameter sets are stored, and m_ParameterSet is the working copy of the current one, so an edit
 * has to reach both places. Changes to views, sets and the patch mark a refresh as owed, and
 * DoRefresh redraws the panes later, while the display is visible.
 */
#include "Console/Displays/Grids/DisplayParkC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/Grids/CategoryDefaults.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/GridDimmerDisplayC.h"
#include "Console/Displays/Grids/GridParamDisplayC.h"
#include "Console/Displays/Grids/ParameterSetTexts.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/QTabControl.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>

namespace {

// Data kinds observed.
constexpr std::array<int, 7> kPkKinds = {43, 34, 35, 19, 36, 18, 3};
// The one parameter both sets start with; GetParameterSet keeps it even when its category is
// collapsed.
constexpr int kPkIntensity = 1;
// Cell size at construction only; SetCellSize can replace it later.
constexpr int kPkCellWidth = 52;
constexpr int kPkCellHeight = 117;
// Titles of category 9: the views.
constexpr int kPkTitles = 9;
constexpr int kPkTitleChannels = 115;
constexpr int kPkTitleTable = 116;
constexpr int kPkTitlePacked = 117;

// Any value other than the table and packed views gets the channel title.
int PkTitleOf(int view)
{
    switch (view) {
    case DisplayParkC::VIEW_TABLE:
        return kPkTitleTable;
    case DisplayParkC::VIEW_PACKED:
        return kPkTitlePacked;
    default:
        return kPkTitleChannels;
    }
}

} // namespace

DisplayParkC::DisplayParkC(QWidget* parent)
    : DisplayC(parent), DataObserverC(1), m_Show(DisplayServicesC::Show())
{
    // The three panes are created with this display as their parent, and the destructor deletes
    // none of them itself.
    m_DimmerGrid = new GridDimmerDisplayC(this);
    m_DimmerGrid->m_Linked = true;
    m_ParamGrid = new GridParamDisplayC(this);
    m_ParamGrid->m_ParkView = true;
    m_ParamGrid->CreatePanes(true);
    m_ParamGrid->SetLiveFlexiMode(PARK_FLEXI_MODE);
    m_ParamGrid->SetBlindFlexiMode(PARK_FLEXI_MODE);
    // The table starts hidden because it shares its rectangle with the channel grid; EnterView
    // swaps the two.
    m_ParamGrid->hide();
    m_ChannelArray = new ChannelArrayC(this, DisplayServicesC::HighContrast(), 0);
    m_ChannelArray->m_ParkView = true;
    m_ChannelArray->SetLiveFlexiIndex(PARK_FLEXI_MODE);
    m_ChannelArray->SetBlindFlexiIndex(PARK_FLEXI_MODE);
    m_ChannelArray->Relayout(kPkCellWidth, kPkCellHeight);

    hide();
    // An empty rectangle keeps Layout idle, since it returns at a zero width or height, until a
    // real size arrives.
    setGeometry(QRect());
    m_Margins = MarginsC(MARGIN, MARGIN, MARGIN, MARGIN);
    // Without a notifier the display is still built, but it observes no data kind.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : kPkKinds)
            notifier->Register(this, kind);
    }
    // Index 0 belongs to the channel view and index 1 to the table; m_ViewBits uses the same
    // order.
    m_ViewSets = {std::set<int>{kPkIntensity}, std::set<int>{kPkIntensity}};
    m_ViewBits = {0, 0};
    m_ParameterSet = m_ViewSets[0];
    MarkPending();
}

DisplayParkC::~DisplayParkC()
{
    // Asks the observer base which notifier holds the registration instead of reading the display
    // services again; null means there is nothing to undo.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

// Stays the channel title in every view; the caption that follows the view is set by Rebuild.
QString DisplayParkC::GetTitle() const { return GetText(kPkTitles, kPkTitleChannels); }

// Decides anew on each call, so the answer can change between two calls when the context changes.
// Addresses being targeted in the park context win over the view.
DisplayC& DisplayParkC::ActivePane() const
{
    IDisplayContextC& context = DisplayServicesC::Context();
    bool addresses = false;
    {
        // Both context values are read under one lock so that they belong together. The lock ends
        // with this block, before the caller uses the pane.
        ScopedTrackedLockC lock(context.Lock(), "DisplayParkC ActivePane");
        addresses = context.ContextKind() == KIND_PARK && context.TargetsAddresses();
    }
    if (addresses)
        return *m_DimmerGrid;
    if (IsTableView())
        return *m_ParamGrid;
    return *m_ChannelArray;
}

// ---- handed to the active pane ---------------------------------------------------------------

void DisplayParkC::HandleKey(int key) { ActivePane().HandleKey(key); }
int DisplayParkC::GetHorzCount() const { return ActivePane().GetHorzCount(); }
int DisplayParkC::GetVertCount() const { return ActivePane().GetVertCount(); }
int DisplayParkC::GetVisibleHorzCount() const { return ActivePane().GetVisibleHorzCount(); }
int DisplayParkC::GetVisibleVertCount() const { return ActivePane().GetVisibleVertCount(); }
int DisplayParkC::GetLeftColumn() const { return ActivePane().GetLeftColumn(); }
int DisplayParkC::GetTopRow() const { return ActivePane().GetTopRow(); }
int DisplayParkC::GetCurrentRow() const { return ActivePane().GetCurrentRow(); }
int DisplayParkC::GetCurrentColumn() const { return ActivePane().GetCurrentColumn(); }
void DisplayParkC::SetLeftColumn(int column) { ActivePane().SetLeftColumn(column); }
void DisplayParkC::SetTopRow(int row) { ActivePane().SetTopRow(row); }
void DisplayParkC::SetCurrentRow(int row) { ActivePane().SetCurrentRow(row); }
void DisplayParkC::SetCurrentColumn(int column) { ActivePane().SetCurrentColumn(column); }
bool DisplayParkC::IsCursorMode() const { return ActivePane().IsCursorMode(); }
void DisplayParkC::SetCursorMode(bool on) { ActivePane().SetCursorMode(on); }
int DisplayParkC::GetScrollStep() const { return ActivePane().GetScrollStep(); }
bool DisplayParkC::HasCursorMode() const { return ActivePane().HasCursorMode(); }
QString DisplayParkC::GetViewText() const { return ActivePane().GetViewText(); }
void DisplayParkC::SetViewText(const QString& text) { ActivePane().SetViewText(text); }
int DisplayParkC::GetChannelIndex(int channel) const { return ActivePane().GetChannelIndex(channel); }

// Picks the pane once, so that width and height come from the same one.
std::pair<int, int> DisplayParkC::GetGridSize() const
{
    const DisplayC& pane = ActivePane();
    return {pane.width(), pane.height()};
}

void DisplayParkC::SetHighContrast(bool on) { m_ChannelArray->SetHighContrast(on); }

// ---- own operations --------------------------------------------------------------------------

void DisplayParkC::paintEvent(QPaintEvent* event)
{
    if (width() <= 0 || height() <= 0)
        return;
    // The buffer holds nothing but black and only the exposed part is copied, which paints the
    // margins around the panes; the panes draw themselves.
    QPixmap buffer(size());
    buffer.fill(Qt::black);
    QPainter painter(this);
    painter.drawPixmap(event->rect(), buffer, event->rect());
}

void DisplayParkC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    Layout();
}

// Splits the height into two equal halves with a margin above, between and below. With margins of
// 10 and a height of 430, g is (430 - 30) / 2 = 200: the upper pane takes rows 10 to 209, the
// lower one 220 to 419. An odd leftover pixel stays at the bottom.
void DisplayParkC::Layout()
{
    const int w = width();
    const int h = height();
    if (w == 0 || h == 0)
        return;
    const int l = m_Margins.m_left;
    const int r = m_Margins.m_right;
    const int t = m_Margins.m_top;
    const int g = (h - 3 * t) / 2;
    // QRect counts both corner points as inside, hence the - 1 on the right and bottom edges.
    const QRect upper(QPoint(l, t), QPoint(w - r - 1, t + g - 1));
    m_ChannelArray->setGeometry(upper);
    // Same rectangle as the channel grid, so a view change needs no new layout.
    m_ParamGrid->setGeometry(upper);
    m_DimmerGrid->setGeometry(QRect(QPoint(l, 2 * t + g), QPoint(w - r - 1, 2 * t + 2 * g - 1)));
}

void DisplayParkC::showEvent(QShowEvent* event)
{
    // DoRefresh draws nothing while the display is hidden, so a refresh is owed for whatever
    // changed in the meantime.
    DisplayC::showEvent(event);
    m_ParamGrid->m_LayoutDirty = true;
    MarkPending();
}

// Writes the caption, the display number followed by the view's title, to the window and to the
// tab that holds this display.
void DisplayParkC::Rebuild()
{
    const QString caption = QString::number(m_Number) + QStringLiteral(". ") + GetText(kPkTitles, PkTitleOf(m_View));
    setWindowTitle(caption);
    // Climbs to the nearest tab control that has this display as a page. A tab control that
    // doesn't know it is passed over, and without any match only the window title changes.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabControl*>(above)) {
            const int index = tabs->IndexOfPage(this);
            if (index >= 0)
                tabs->SetTabText(index, caption);
            return;
        }
    }
}

void DisplayParkC::DoRefresh()
{
    // Comes before the visibility test, so a pass on a hidden display counts as started too;
    // showEvent then owes a new one.
    RefreshStarted();
    if (!isVisible())
        return;
    DisplayC& active = ActivePane();
    active.RefreshElement();
    // The dimmer grid stays on screen in every view, so it refreshes along with the active pane,
    // but not twice when it is the active pane itself.
    if (&active != m_DimmerGrid)
        m_DimmerGrid->RefreshElement();
    update(0, 0, width(), m_Margins.m_top);
}

// The table has a setter for this, while the channel grid takes a plain field and therefore needs
// its own pending mark as well.
void DisplayParkC::SetAltView1(bool on)
{
    m_ParamGrid->SetAltView1(on);
    m_ChannelArray->m_AltView1 = on;
    m_ChannelArray->m_RefreshPending = true;
    m_DimmerGrid->m_AbsoluteAddresses = on;
    MarkPending();
}

void DisplayParkC::SetAltView2(bool on)
{
    m_ParamGrid->SetAltView2(on);
    m_ChannelArray->m_AltView2 = on;
    m_ChannelArray->m_RefreshPending = true;
    MarkPending();
}

// ---- views -----------------------------------------------------------------------------------

void DisplayParkC::ToggleViewMode()
{
    switch (m_View) {
    case VIEW_CHANNELS:
        EnterView(VIEW_TABLE, true);
        break;
    case VIEW_TABLE:
        EnterView(VIEW_PACKED, true);
        break;
    default:
        EnterView(VIEW_CHANNELS, true);
        break;
    }
}

// Unknown view numbers are ignored. Unlike ToggleViewMode, this leaves the workspace's pending
// scroll channel untouched.
void DisplayParkC::SetView(int view)
{
    if (view != VIEW_CHANNELS && view != VIEW_TABLE && view != VIEW_PACKED)
        return;
    EnterView(view, false);
}

void DisplayParkC::EnterView(int view, bool handOverScroll)
{
    // Stored before anything else, because the caption built by Rebuild further down reads it.
    m_View = view;
    IDisplayContextC& context = DisplayServicesC::Context();
    int selected = -1;
    if (handOverScroll) {
        // The selection is read under the context lock, which is released before the workspace and
        // the panes are touched.
        ScopedTrackedLockC lock(context.Lock(), "DisplayParkC ToggleViewMode");
        selected = context.SelectionChannel();
    }
    IWorkspaceManagerC& workspace = DisplayServicesC::Workspace();
    if (view == VIEW_CHANNELS) {
        m_ParamGrid->hide();
        m_ChannelArray->show();
        // With no channel selected (-1), the table's top channel is handed over so that the
        // channel grid can open at the same place; with a selection, 0 is passed instead.
        if (handOverScroll)
            workspace.SetPendingScrollChannel(selected == -1 ? m_ParamGrid->GetTopChannel() : 0);
    } else {
        m_ChannelArray->hide();
        m_ParamGrid->show();
        m_ParamGrid->SetPackedMode(view == VIEW_PACKED);
        if (handOverScroll)
            workspace.SetPendingScrollChannel(selected == -1 ? m_ChannelArray->FirstVisibleChannel() : 0);
    }
    // Replaces the working copy, so edits not yet written back to the stored set would be lost
    // here.
    m_ParameterSet = CurrentViewSet();
    if (IsTableView())
        m_ParamGrid->BuildParameterColumns(m_ParameterSet);
    Rebuild();
    MarkPending();
}

// ---- parameter sets --------------------------------------------------------------------------

int DisplayParkC::GroupOf(int parameter) const
{
    const int category = m_Show.ParameterCategory(parameter);
    return category == IDisplayShowC::NO_CATEGORY ? -1 : CategoryIndexOf(category);
}

// Collapses the groups that EmptyShownGroups reports and returns whether there were any. It never
// expands a group, and does nothing outside the table views.
bool DisplayParkC::AutoCollapse()
{
    if (!IsTableView())
        return false;
    const CategoryFlagsC empty =
        EmptyShownGroups(m_Show, m_ParameterSet, m_ParamGrid->m_CategoryCollapsed, CATEGORY_FOCUS);
    bool changed = false;
    for (int group = 0; group < CATEGORY_GROUPS; ++group) {
        if (empty[static_cast<std::size_t>(group)]) {
            m_ParamGrid->SetCategoryCollapsed(group, true);
            changed = true;
        }
    }
    if (changed) {
        // Collapsing takes columns away, so the old scroll position may no longer exist; the table
        // returns to its first column.
        m_ParamGrid->SetLeftColumn(0);
        m_ParamGrid->BuildParameterColumns(m_ParameterSet);
        MarkPending();
    }
    return changed;
}

void DisplayParkC::ToggleParameter(int parameter)
{
    // isVisibleTo asks whether the table would show if this display did, so the test also holds
    // while the display itself is hidden.
    const CategoryFlagsC* flags = m_ParamGrid->isVisibleTo(this) ? &m_ParamGrid->m_CategoryCollapsed : nullptr;
    const int group = ToggleSetParameter(m_Show, m_ParameterSet, parameter, flags);
    // A negative group means there is nothing to carry on with: stored set, bits and columns stay
    // as they are.
    if (group < 0)
        return;
    // Written back at once, since EnterView and ReloadPatch reload the working copy from the
    // stored set.
    CurrentViewSet() = m_ParameterSet;
    AutoCollapse();
    if (IsTableView()) {
        // Sets one bit per group and keeps the others: group 2 adds 4. ReloadPatch hands these
        // bits to ApplyCategoryDefaults together with the set.
        m_ViewBits[static_cast<std::size_t>(ViewSetIndex())] |= 1 << group;
        m_ParamGrid->SetLeftColumn(0);
        m_ParamGrid->BuildParameterColumns(m_ParameterSet);
    }
    MarkPending();
}

void DisplayParkC::ToggleCategory(int categoryKey, bool addDefaults)
{
    // In the channel view the key doesn't matter: any category switches the condensed cells.
    if (m_ChannelArray->isVisibleTo(this)) {
        m_ChannelArray->SetCondensed(!m_ChannelArray->IsCondensed());
        return;
    }
    if (!m_ParamGrid->isVisibleTo(this))
        return;
    // Keys 1 to 3 become groups 0 to 2, so key 2 means group 1; every other key means the beam
    // group.
    const int group = categoryKey >= 1 && categoryKey <= 3 ? categoryKey - 1 : CATEGORY_BEAM;
    const auto at = static_cast<std::size_t>(group);
    // Defaults are taken in only when the set has no parameter of the group. They go into the
    // stored table set first and are then copied to the working set. If the patch offers none
    // either, the flag stays as it was, as there would be no column to show.
    if (addDefaults && CountParametersOfGroup(m_Show, group, m_ParameterSet) == 0) {
        std::set<int>& tableSet = m_ViewSets[1];
        ApplyCategoryDefaults(m_Show, tableSet, m_ViewBits[1], group, m_Show.PatchParameters());
        m_ParameterSet = tableSet;
        if (CountParametersOfGroup(m_Show, group, m_ParameterSet) == 0)
            return;
    }
    m_ParamGrid->SetLeftColumn(0);
    m_ParamGrid->SetCategoryCollapsed(group, !m_ParamGrid->m_CategoryCollapsed[at]);
    m_ParamGrid->BuildParameterColumns(m_ParameterSet);
    if (m_ParamGrid->IsPackedMode())
        m_ParamGrid->LayoutPackedPanes();
    MarkPending();
}

// Works on both stored sets, not just the current one, so the view not shown is also right when it
// is entered next.
void DisplayParkC::ReloadPatch()
{
    if (!m_Show.HasParameterTypes())
        return;
    const std::set<int> used = m_Show.PatchParameters();
    for (std::size_t index = 0; index < m_ViewSets.size(); ++index) {
        std::set<int>& set = m_ViewSets[index];
        // Unused parameters go first, so that the defaults below are applied to a set already
        // matching the patch.
        DropUnusedParameters(m_Show, set, used, -1);
        for (int group = 0; group < CATEGORY_GROUPS; ++group)
            ApplyCategoryDefaults(m_Show, set, m_ViewBits[index], group, used);
    }
    // The loop changed the stored sets only, so the working copy is taken again before
    // AutoCollapse reads it.
    m_ParameterSet = CurrentViewSet();
    m_ParamGrid->SetLeftColumn(0);
    AutoCollapse();
    if (IsTableView())
        m_ParamGrid->BuildParameterColumns(m_ParameterSet);
    MarkPending();
}

// The pointer leads to m_ShownSet, which each call overwrites, so a caller must copy the set to
// keep it. Outside VIEW_TABLE it is the whole working set. In the table, parameters without a
// category or in a collapsed one are left out: {1, 5, 9} gives {1, 9} if only the group of 5 is
// collapsed.
const std::set<int>* DisplayParkC::GetParameterSet()
{
    if (m_View != VIEW_TABLE) {
        m_ShownSet = m_ParameterSet;
        return &m_ShownSet;
    }
    m_ShownSet.clear();
    for (int parameter : m_ParameterSet) {
        const int group = GroupOf(parameter);
        if (parameter == kPkIntensity ||
            (group >= 0 && !m_ParamGrid->m_CategoryCollapsed[static_cast<std::size_t>(group)]))
            m_ShownSet.insert(parameter);
    }
    return &m_ShownSet;
}

// ---- snapshot support ------------------------------------------------------------------------

void DisplayParkC::RecordViewSets(QStringList& texts) const
{
    for (const std::set<int>& set : m_ViewSets) {
        QString text;
        for (int parameter : set)
            text += QString::number(parameter) + QLatin1Char(' ');
        texts.append(text);
    }
}

void DisplayParkC::RestoreViewSets(const QStringList& texts)
{
    // A list of the wrong length changes nothing, so the sets are never restored in part.
    if (texts.size() != VIEW_SET_COUNT)
        return;
    // Snapshot files come from outside: blanks and pieces that are no
    // number are skipped.
    for (std::size_t index = 0; index < m_ViewSets.size(); ++index)
        m_ViewSets[index] = ParseParameterSetText(texts[static_cast<int>(index)]);
    m_ParameterSet = CurrentViewSet();
}

void DisplayParkC::RestoreViewBits(int channelBits, int tableBits) { m_ViewBits = {channelBits, tableBits}; }

// The flags go to the table itself and to each of its panes, so that all of them show the same
// columns; pane slots that are null are skipped.
void DisplayParkC::RestoreCategoryFlags(const CategoryFlagsC& flags)
{
    auto apply = [&flags](GridParamDisplayC& grid) {
        grid.SetLeftColumn(0);
        for (int group = 0; group < CATEGORY_GROUPS; ++group)
            grid.SetCategoryCollapsed(group, flags[static_cast<std::size_t>(group)]);
    };
    apply(*m_ParamGrid);
    for (int pane = 0; pane < GridParamDisplayC::MAX_PANES; ++pane) {
        if (GridParamDisplayC* each = m_ParamGrid->GetPane(pane))
            apply(*each);
    }
}

ISnapshotViewC::ViewFlagsC DisplayParkC::GetViewFlags() const
{
    ViewFlagsC flags{};
    for (std::size_t group = 0; group < flags.size(); ++group)
        flags[group] = m_ParamGrid->m_CategoryCollapsed[group];
    return flags;
}

// Pairs each set's text with its bits, in the order SetNamedLists expects back.
ISnapshotViewC::NamedListsC DisplayParkC::GetNamedLists() const
{
    QStringList texts;
    RecordViewSets(texts);
    NamedListsC lists;
    for (int index = 0; index < VIEW_SET_COUNT; ++index)
        lists.emplace_back(texts[index].toStdString(), m_ViewBits[static_cast<std::size_t>(index)]);
    return lists;
}

void DisplayParkC::SetNamedLists(const NamedListsC& lists)
{
    // This test also guards the fixed indexes 0 and 1 used below.
    if (lists.size() != VIEW_SET_COUNT)
        return;
    QStringList texts;
    for (const auto& [text, bits] : lists)
        texts.append(QString::fromStdString(text));
    RestoreViewSets(texts);
    RestoreViewBits(lists[0].second, lists[1].second);
}

// ---- area groups -----------------------------------------------------------------------------

std::pair<int, int> DisplayParkC::GetCellSize() const
{
    return {m_ChannelArray->GetCellWidth(), m_ChannelArray->GetCellHeight()};
}

// The new layout alone draws no values, so the channel grid is also marked for a refresh.
void DisplayParkC::SetCellSize(int width, int height)
{
    m_ChannelArray->Relayout(width, height);
    m_ChannelArray->m_RefreshPending = true;
}

IGroupViewC::CategoryFlagsT DisplayParkC::GetCategoryFlags() const
{
    CategoryFlagsT flags{};
    for (std::size_t group = 0; group < flags.size(); ++group)
        flags[group] = m_ParamGrid->m_CategoryCollapsed[group];
    return flags;
}
