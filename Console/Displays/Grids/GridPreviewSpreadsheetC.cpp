/*
 * Shows the cues, submasters, palettes or presets of the blind modes as rows, with a column for
 * each channel and parameter in use. Reload takes the parameter set from the parent display,
 * rebuilds the column entries and calls RefreshElement. That method reads the context, lays out
 * the grid, fills it for the workspace mode and redraws it. Scrolling, resizing and rebuilding are
 * tied together by m_RefreshPending, which asks for a new layout and a full redraw. In cursor mode
 * the channel list is frozen, Return turns the current cell into a command and Escape goes back to
 * the flexi list.
 */
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Grids/GridSetUp.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/DashDecorationC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

#include <QResizeEvent>

#include <cmath>

namespace {

// Starting colour of the grid's text; it matches the colour BuildLayout gives the label cells of
// both header rows.
const QColor kVsDefaultText(165, 155, 170);

// After the shared box skins.
constexpr std::array<GridSkinFileC, 3> kVsOwnSkins = {{
    {":/images/gridspreadsheet/channel.png", 4, 23, 23, 10, 1},
    {":/images/gridspreadsheet/channel1.png", 4, 1, 1, 0, 0},
    {":/images/gridcuelist/cellbkg.png", 9, 9, 9, 9, 9},
}};
static_assert(kGridBoxSkins.size() + kVsOwnSkins.size() == GridPreviewSpreadsheetC::SKIN_COUNT);

// Fonts 1..5, all Arial: size and weight code (1 normal, 3 bold).
constexpr std::array<std::array<int, 2>, 5> kVsFonts = {{{12, 1}, {11, 3}, {11, 1}, {8, 1}, {8, 3}}};
// Font 3 of the table above, size 11 normal.
constexpr int kVsDefaultCellFont = 3;
// Margins 1..4: left, right, top, bottom.
constexpr std::array<std::array<int, 4>, 4> kVsMargins = {
    {{12, 10, 0, 0}, {69, 2, 1, 14}, {68, 3, 1, 14}, {64, 7, 1, 14}}};

// The command queue's source kind of the spreadsheet's Return.
constexpr int kVsCommandSource = 6;
// Palette kinds 1 intensity .. 4 beam and their keywords.
constexpr std::array<CommandKeywordId, 4> kVsPaletteKeywords = {KW_Intensity_Palette, KW_Focus_Palette,
                                                                KW_Color_Palette, KW_Beam_Palette};

// First selected channel, or -1 for a missing list, an empty one or a number below 1. It takes the
// context lock itself and releases it on return, so the callers go on to sync or scroll without
// holding it.
int VsSelectedChannel(IDisplayContextC& context, const char* owner)
{
    ScopedTrackedLockC lock(context.Lock(), owner);
    const ChannelLevelListC* selection = context.Selection();
    const int first = selection != nullptr ? selection->FirstChannelNumber() : -1;
    return first > 0 ? first : -1;
}

} // namespace

// Skins and grid are set up before the first RefreshElement, which already lays out rows using the
// fonts and margins. Without a notifier the display works but receives no reload changes.
GridPreviewSpreadsheetC::GridPreviewSpreadsheetC(QWidget* parent)
    : DisplayC(parent),
      DataObserverC(1),
      m_Grid(this),
      m_OwnList(LEVEL_KIND_NONE),
      m_Scratch(MODE_LIVE),
      m_FlexiInfo(&m_FlexiSource, this, DisplayServicesC::Current().notifier)
{
    LoadSkins();
    SetUpGrid();
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_RELOAD);
    connect(&m_Grid, &QGridControl::drawCustomBackground, this, &GridPreviewSpreadsheetC::drawCustomBackground);
    connect(&m_Grid, &QGridControl::drawCustomCellBackground, this, &GridPreviewSpreadsheetC::drawCustomCellBackground);
    RefreshElement();
}

// Drawing signals are cut first, so the grid can't call back into a half-destroyed display. It
// unregisters from the notifier it was registered with, which need not be the current one.
GridPreviewSpreadsheetC::~GridPreviewSpreadsheetC()
{
    disconnect(&m_Grid, nullptr, this, nullptr);
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

// The shared box skins fill the first slots and the own skins follow, so an own skin's index is
// its table position plus kGridBoxSkins.size().
void GridPreviewSpreadsheetC::LoadSkins()
{
    LoadGridSkins(kGridBoxSkins, m_Skins.data());
    LoadGridSkins(kVsOwnSkins, m_Skins.data() + kGridBoxSkins.size());
}

// The order of the font and margin tables matters: cells refer to them by number, counted from 1.
void GridPreviewSpreadsheetC::SetUpGrid()
{
    m_Grid.SetTextColor(kVsDefaultText);
    m_Grid.SetBackgroundColor(Qt::transparent);
    m_Grid.SetDefaultRowHeight(ROW_HEIGHT);
    m_Grid.SetStaticLayout(true);
    AddArialFonts(m_Grid, kVsFonts);
    m_Grid.SetDefaultFont(kVsDefaultCellFont);
    AddMarginRecords(m_Grid, kVsMargins);
    m_Grid.AddDecoration(new DashDecorationC);
}

// Returns 0 without a show or settings, which leaves Rebuild with no entries and BuildLayout with
// blank channel headers.
int GridPreviewSpreadsheetC::ChannelCount() const
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    return settings != nullptr ? settings->GetNumberOfChannels() : 0;
}

ChannelLevelListC* GridPreviewSpreadsheetC::FlexiList() { return m_FlexiInfo.GetFlexiList(m_FlexiMode); }

// Cursor mode keeps the list it has, so a refresh doesn't change the channels under the cursor.
void GridPreviewSpreadsheetC::TakeChannelList()
{
    if (!m_CursorMode)
        m_ChannelList = FlexiList();
}

// Copies what a refresh needs from the context in one locked step, so kind and target belong
// together. The lock is released on return, before BuildLayout takes it again.
GridPreviewSpreadsheetC::ContextViewC GridPreviewSpreadsheetC::ReadContext() const
{
    IDisplayContextC& context = DisplayServicesC::Context();
    ScopedTrackedLockC lock(context.Lock(), "GridPreviewSpreadsheetC RefreshElement");
    ContextViewC view;
    view.kind = context.ContextKind();
    view.grammar = context.IsKindFromList();
    view.target = context.CurrentTarget();
    return view;
}

// True when the context is in this display's mode and its kind didn't come from a list. Only then
// may a refresh make linked displays follow a newly selected channel.
bool GridPreviewSpreadsheetC::Follows(const ContextViewC& view) const
{
    return view.kind == DisplayServicesC::Workspace().GetChannelDisplayMode() && !view.grammar;
}

// ---- operations of the owners ----

void GridPreviewSpreadsheetC::SetFlexiMode(int mode)
{
    // The new mode is stored even in live mode, where m_FlexiInfo isn't told of it; FlexiList
    // passes the stored mode along when the list is next fetched.
    if (mode == m_FlexiMode)
        return;
    m_FlexiMode = mode;
    if (DisplayServicesC::Workspace().GetChannelDisplayMode() != MODE_LIVE)
        m_FlexiInfo.SetFlexiMode(mode);
}

// Rebuilds the columns from the parent display's parameter set; no set counts as an empty one and
// gives no columns. Returns false, with nothing changed, when there is no parent display.
bool GridPreviewSpreadsheetC::Reload()
{
    DisplayC* display = FindParentDisplay(this);
    if (display == nullptr)
        return false;
    // Read before Rebuild clears the entries. It also records the selection as followed, so the
    // RefreshElement below doesn't sync linked displays for it.
    const int leftChannel = CurrentRowTarget(false);
    const std::set<int>* set = display->GetParameterSet();
    Rebuild(set != nullptr ? *set : std::set<int>());
    RefreshElement();
    IDisplayContextC& context = DisplayServicesC::Context();
    if (m_Interactive) {
        // After a rebuild the column numbers may mean other channels, so the position is restored
        // by channel: the selected one, or else the one that was leftmost.
        const int selected = VsSelectedChannel(context, "GridPreviewSpreadsheetC Reload");
        DisplayServicesC::Workspace().SetPendingScrollChannel(selected != -1 ? selected : leftChannel);
    }
    context.UpdateLinkedDisplay(display);
    return true;
}

// Returns the channel of the leftmost column, or -1 when m_LeftColumn lies outside the entries.
// With follow set it also syncs linked displays, once for each change of the selected channel.
int GridPreviewSpreadsheetC::CurrentRowTarget(bool follow)
{
    if (m_LeftColumn < 0 || m_LeftColumn >= static_cast<int>(m_Entries.size()))
        return -1;
    IDisplayContextC& context = DisplayServicesC::Context();
    const int selected = VsSelectedChannel(context, "GridPreviewSpreadsheetC CurrentRowTarget");
    if (follow && m_Interactive && !m_CursorMode && selected != -1 && selected != m_FollowedChannel) {
        if (DisplayC* display = FindParentDisplay(this))
            context.SyncLinkedDisplays(display, selected);
    }
    // Recorded even when nothing was synced, so a selection made while not following isn't passed
    // on later as if it were new.
    m_FollowedChannel = selected;
    return m_Entries[static_cast<std::size_t>(m_LeftColumn)].channel;
}

// Syncs linked displays once for each new target and returns the top row unchanged. An unset
// target isn't recorded, so coming back to the previous target afterwards causes no second sync.
int GridPreviewSpreadsheetC::FollowRowTarget(const TObjectId& target)
{
    if (m_Interactive && !m_CursorMode && !target.IsUnset() && target != m_FollowedTarget) {
        m_FollowedTarget = target;
        if (DisplayC* display = FindParentDisplay(this))
            DisplayServicesC::Context().SyncLinkedDisplays(display, -1);
    }
    return m_TopRow;
}

// Null for an index outside the entries; the layout and key handling rely on this instead of
// checking ranges themselves.
const GridPreviewSpreadsheetC::ColumnEntryC* GridPreviewSpreadsheetC::GetColumnEntry(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Entries.size()))
        return nullptr;
    return &m_Entries[static_cast<std::size_t>(index)];
}

// ---- DisplayC ----

void GridPreviewSpreadsheetC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    // A widget without area has nothing to lay out, and the existing grid stays until a real size
    // arrives.
    if (width() == 0 || height() == 0)
        return;
    m_Grid.setGeometry(rect());
    // Row and column counts derive from the size, so an incremental refresh wouldn't be enough.
    m_RefreshPending = true;
    RefreshElement();
    if (m_Interactive) {
        if (DisplayC* display = FindParentDisplay(this))
            DisplayServicesC::Context().UpdateLinkedDisplay(display);
    }
}

// Gives the number of objects in the current mode's list, or 0 when the show or list is missing or
// the mode is not a blind one.
int GridPreviewSpreadsheetC::GetVertCount() const
{
    // The count of the list the fill shows: the cue list and the palette
    // kind of the grid's own target.
    IShowDataC* show = DisplayServicesC::Context().Show();
    if (show == nullptr)
        return 0;
    switch (DisplayServicesC::Workspace().GetChannelDisplayMode()) {
    case MODE_BLIND_CUE: {
        // The whole part of the target's list number picks the cue list, so 2.5 means list 2 and
        // anything below 1 means none.
        const double list = std::trunc(m_Target.list);
        CueListC* cues = list > 0.0 ? show->FindCueList(list, false) : nullptr;
        return cues != nullptr ? cues->CountCues(true) : 0;
    }
    case MODE_BLIND_SUBMASTER: {
        const SubMasterListC* list = show->GetSubMasterList();
        return list != nullptr ? static_cast<int>(list->Count()) : 0;
    }
    case MODE_BLIND_PALETTE: {
        const int kind = static_cast<int>(std::trunc(m_Target.list));
        const PaletteKindListC* list = kind > 0 ? show->FindPaletteKindList(kind, false) : nullptr;
        return list != nullptr ? static_cast<int>(list->Count()) : 0;
    }
    case MODE_BLIND_PRESET: {
        const PresetListC* list = show->GetPresetList();
        return list != nullptr ? static_cast<int>(list->Count()) : 0;
    }
    default:
        return 0;
    }
}

// Index of the channel's first column. For entries of channels 3, 3, 7 it gives 0 for 3 and 2 for
// 7. An unknown channel also gives 0, so the result doesn't tell it from the first one.
int GridPreviewSpreadsheetC::GetChannelIndex(int channel) const
{
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].channel == channel)
            return static_cast<int>(i);
    }
    return 0;
}

void GridPreviewSpreadsheetC::DoRefresh()
{
    // Cursor mode ignores reloads because a rebuild would move the columns the cursor refers to.
    if (!isVisible() || m_CursorMode || DisplayServicesC::Workspace().GetChannelDisplayMode() == MODE_LIVE)
        return;
    for (int kind : m_changedKinds) {
        if (kind != KIND_RELOAD)
            continue;
        // Set before Reload, so the channel it falls back to without a selection is the first one
        // of the old entries.
        m_LeftColumn = 0;
        Reload();
    }
}

// ---- keys ----

void GridPreviewSpreadsheetC::HandleKey(int key)
{
    if (!m_CursorMode)
        return;
    if (key == Qt::Key_Return)
        OnReturn();
    else if (key == Qt::Key_Escape)
        OnEscape();
}

// Leaves m_ChannelList alone; it is fetched again by OnEscape or by the next refresh outside
// cursor mode.
void GridPreviewSpreadsheetC::EndCursorMode()
{
    m_CursorMode = false;
    m_CurrentRow = -1;
    m_CurrentColumn = -1;
    m_ViewText.clear();
}

// Keyword of the object that a row stands for. An empty result makes OnReturn queue no selection
// command.
QString GridPreviewSpreadsheetC::ObjectKeyword() const
{
    switch (DisplayServicesC::Workspace().GetChannelDisplayMode()) {
    case MODE_BLIND_CUE:
        return CommandKeywordText(KW_Cue);
    case MODE_BLIND_SUBMASTER:
        return CommandKeywordText(KW_Sub);
    case MODE_BLIND_PALETTE: {
        // Palette kinds count from 1 and the table from 0: kind 2 takes entry 1, the focus palette
        // keyword. A kind outside the table gives an empty text.
        const int kind = static_cast<int>(std::trunc(m_Target.list));
        if (kind < 1 || kind > static_cast<int>(kVsPaletteKeywords.size()))
            return {};
        return CommandKeywordText(kVsPaletteKeywords[static_cast<std::size_t>(kind - 1)]);
    }
    case MODE_BLIND_PRESET:
        return CommandKeywordText(KW_Preset);
    default:
        return {};
    }
}

// Selects the object of the cursor's row through the command queue and describes its column in the
// view text. Cursor mode stays on, except when there are no entries at all.
void GridPreviewSpreadsheetC::OnReturn()
{
    if (m_Entries.empty()) {
        EndCursorMode();
        return;
    }
    // Takes a private copy of the channels so that later changes to the flexi list don't reach the
    // cursor. A second Return finds the copy already in use and keeps it.
    if (m_ChannelList != nullptr && m_ChannelList != &m_OwnList) {
        m_OwnList.AssignChannels(*m_ChannelList);
        m_ChannelList = &m_OwnList;
    }
    // The cursor counts over the whole list, the grid only over what is visible. Cursor row 7 with
    // top row 5 is data row 2, and cursor column 9 with left column 7 is grid column 3, as column
    // 0 holds the labels.
    const int r = m_CurrentRow - m_TopRow;
    const int c = m_CurrentColumn;
    QString channel;
    m_Grid.GetCellText(0, c - m_LeftColumn + 1, channel);
    if (channel.isEmpty())
        return;
    QString key;
    m_Grid.GetCellText(m_FirstDataRow + r, 0, key);
    if (DisplayServicesC::Workspace().GetChannelDisplayMode() == MODE_BLIND_CUE) {
        // A cue row without a label of its own takes the nearest one above it, stopping at the
        // first data row.
        for (int row = m_FirstDataRow + r - 1; key.isEmpty() && row >= m_FirstDataRow; --row)
            m_Grid.GetCellText(row, 0, key);
        QString part;
        m_Grid.GetCellSubText(m_FirstDataRow + r, 0, part);
        // The sub text P2 turns into Part 2 with a space in front, so label 5 becomes 5 Part 2.
        if (!part.isEmpty())
            key += part.replace(QLatin1Char('P'), QStringLiteral(" Part "));
    }
    const ColumnEntryC* entry = GetColumnEntry(c);
    if (entry == nullptr)
        return; // nothing to select; the view text stays

    IShowDataC* show = DisplayServicesC::Context().Show();
    const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    const ParameterTypeC* type = types != nullptr ? types->Find(entry->parameter) : nullptr;
    const QString parameter =
        type != nullptr && type->GetName() != nullptr ? QString::fromUtf8(type->GetName()) : QString();
    // The row's object is selected afresh: what the operator was typing goes.
    DisplayServicesC::Context().QueueResetCommand();
    const QString keyword = ObjectKeyword();
    // The reset is queued ahead of this text, so the text doesn't land behind a half-typed
    // command.
    if (!keyword.isEmpty()) {
        // Held in a local variable because constData points into it and must stay valid during
        // AddText.
        const QByteArray text = QStringLiteral("%1 %2 %3").arg(keyword, key, CommandKeywordText(KW_ENTER)).toUtf8();
        CommandItemListC items;
        items.AddText(text.constData(), CommandItemC::KIND_TEXT, false, 0);
        DisplayServicesC::Context().QueueCommands(items, kVsCommandSource);
    }
    m_ViewText = QStringLiteral("%1 %2 %3").arg(CommandKeywordText(KW_Chan), channel, parameter);
}

// The list pointer moves back to the flexi list after the private copy is emptied; otherwise the
// display would be left with no channels.
void GridPreviewSpreadsheetC::OnEscape()
{
    EndCursorMode();
    m_OwnList.Clear();
    m_ChannelList = FlexiList();
}

// ---- refresh ----

void GridPreviewSpreadsheetC::RefreshElement()
{
    // Scrolling changes which entries the columns show, so the headers and their merged cells need
    // a full layout.
    if (m_LeftColumn != m_PreviousLeftColumn) {
        m_RefreshPending = true;
        m_PreviousLeftColumn = m_LeftColumn;
    }
    TakeChannelList();
    const ContextViewC view = ReadContext();
    CurrentRowTarget(Follows(view));
    BuildLayout(view);
    if (m_VisibleDataRows > 0) {
        switch (DisplayServicesC::Workspace().GetChannelDisplayMode()) {
        case MODE_BLIND_CUE:
            DisplayBlindCue();
            break;
        case MODE_BLIND_SUBMASTER:
            DisplayBlindSub();
            break;
        case MODE_BLIND_PALETTE:
            DisplayBlindPalette();
            break;
        case MODE_BLIND_PRESET:
            DisplayBlindPreset();
            break;
        default:
            break;
        }
    }
    m_Grid.RecalcLayout();
    m_Grid.Redraw(m_RefreshPending ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    // Cleared last, since both BuildLayout and the choice of redraw above read it.
    m_RefreshPending = false;
}
