/*
 * Stacks a cue grid above a lower area that the fader summary and the timeline share, and passes
 * the console's data changes on to them. A change reaches DoRefresh, which either stores its kinds
 * while the display is hidden or sends them through Dispatch to the grid and to the one lower
 * widget that the current view uses. The view number steers both that routing and the heights in
 * Layout. Both lower widgets read the same fader source and take their first page from the group
 * of the current page.
 */
#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Faders/FaderKinds.h"
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"
#include "Console/Displays/Faders/DisplayTimelineC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Text/TextCatalogueC.h"

#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>

namespace {

constexpr int kStatusTitleCategory = 9;
constexpr int kStatusTitleIndex = 108;
constexpr int kStatusPagesPerGroup = 10;

} // namespace

// A null source is replaced by a plain IFaderSourceC, so the rest of the class uses m_Source
// without a test.
DisplayPlaybackStatusC::DisplayPlaybackStatusC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source)
    : DisplayC(parent), DataObserverC(1), m_Source(source ? std::move(source) : std::make_shared<IFaderSourceC>())
{
    m_Grid = new GridCueListC(nullptr);
    // Qt makes a widget invisible when its parent changes, so the grid's show call has to come
    // after this.
    m_Grid->setParent(this);
    m_Summary = new DisplaySliderSummaryC(this, m_Source);
    m_Timeline = new DisplayTimelineC(this, m_Source);
    m_Timeline->hide();
    SetMargins(MarginsC(MARGIN, MARGIN, MARGIN, MARGIN));
    m_Grid->m_Mode = GridCueListC::MODE_FIXED;
    m_Grid->m_ListKind = GridCueListC::KIND_CUES;
    m_Grid->m_Linked = true;
    m_Grid->m_Relayout = true;
    m_Grid->show();
    // Without a notifier nothing is registered, and the destructor then finds no notifier to
    // leave.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : {KIND_ALL, KIND_CUE_DATA, FaderKinds::PLAYBACKS, FaderKinds::SUBMASTERS,
                         FaderKinds::GRANDMASTERS, FaderKinds::PAGE, FaderKinds::RELOAD})
            notifier->Register(this, kind);
    }
    m_Summary->m_BasePage = GroupFirstPage();
    m_Summary->LoadPages();
}

// Unregistering comes first so that the notifier cannot reach a display whose widgets are gone.
// Deleting the children here is compatible with Qt's ownership, as a deleted child leaves its
// parent's list.
DisplayPlaybackStatusC::~DisplayPlaybackStatusC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
    delete m_Timeline;
    delete m_Summary;
    delete m_Grid;
}

QString DisplayPlaybackStatusC::GetTitle() const { return GetText(kStatusTitleCategory, kStatusTitleIndex); }

// Integer division rounds down to the group's first page: page 27 gives 20 and page 9 gives 0.
int DisplayPlaybackStatusC::GroupFirstPage() const
{
    return m_Source->CurrentPage() / kStatusPagesPerGroup * kStatusPagesPerGroup;
}

// The row count, the scroll position and the size describe the grid alone; the lower widget has no
// part in them.
int DisplayPlaybackStatusC::GetVertCount() const { return m_Grid->GetVertCount(); }
int DisplayPlaybackStatusC::GetVisibleVertCount() const { return m_Grid->GetVisibleVertCount(); }
int DisplayPlaybackStatusC::GetTopRow() const { return m_Grid->GetTopRow(); }
void DisplayPlaybackStatusC::SetTopRow(int row) { m_Grid->SetTopRow(row); }
void DisplayPlaybackStatusC::RefreshElement() { m_Grid->RefreshElement(); }
std::pair<int, int> DisplayPlaybackStatusC::GetGridSize() const { return {m_Grid->width(), m_Grid->height()}; }

void DisplayPlaybackStatusC::Layout()
{
    const int w = width();
    const int h = height();
    if (w == 0 || h == 0)
        return;
    const int l = m_Margins.m_left;
    const int r = m_Margins.m_right;
    const int t = m_Margins.m_top;
    const int b = m_Margins.m_bottom;
    const int d = m_View != VIEW_SINGLE_ROW ? LOWER_TALL : h < LOW_HEIGHT ? LOWER_SINGLE_ROW_LOW : LOWER_SINGLE_ROW;
    // Too low for the lower widget: no room is left for the grid.
    const int g = std::max(0, h - t - b - d);
    m_Grid->setVisible(g > 0);
    m_Grid->setGeometry(QRect(QPoint(l, t), QPoint(w - r - 1, t + g - 1)));
    m_Summary->setGeometry(QRect(QPoint(l, t + g), QPoint(w - r - 1, t + g + d - 6)));
    m_Timeline->setGeometry(QRect(QPoint(l, t + g), QPoint(w - r - 1, t + g + TIMELINE_HEIGHT - 1)));
}

// Dispatch feeds just one of the two lower widgets, so the other may hold an old page group. Each
// view therefore sets the base page again and loads the pages, in that order, when it is entered.
void DisplayPlaybackStatusC::EnterView(int view)
{
    m_View = view;
    switch (view) {
    case VIEW_ALL_ROWS:
        m_Summary->m_BasePage = GroupFirstPage();
        m_Summary->LoadPages();
        m_Summary->m_SingleRow = false;
        m_Summary->ShowRows();
        Layout();
        m_Summary->update();
        break;
    case VIEW_TIMELINE:
        m_Timeline->m_BasePage = GroupFirstPage();
        m_Timeline->LoadPages();
        m_Timeline->show();
        m_Summary->hide();
        Layout();
        break;
    default:
        m_Summary->m_BasePage = GroupFirstPage();
        m_Summary->LoadPages();
        m_Summary->m_SingleRow = true;
        Layout();
        m_Summary->update();
        m_Summary->ShowRows();
        m_Timeline->hide();
        m_Summary->show();
        break;
    }
}

// Cycles from the single row to all rows, then the timeline, and back; any other stored view also
// goes to the single row.
void DisplayPlaybackStatusC::ToggleViewMode()
{
    switch (m_View) {
    case VIEW_SINGLE_ROW:
        EnterView(VIEW_ALL_ROWS);
        break;
    case VIEW_ALL_ROWS:
        EnterView(VIEW_TIMELINE);
        break;
    default:
        EnterView(VIEW_SINGLE_ROW);
        break;
    }
}

void DisplayPlaybackStatusC::SetViewState(int view)
{
    if (view == VIEW_ALL_ROWS || view == VIEW_TIMELINE) {
        EnterView(view);
        return;
    }
    // Any other value is kept and shows the single-row arrangement.
    EnterView(VIEW_SINGLE_ROW);
    m_View = view;
}

void DisplayPlaybackStatusC::DoRefresh()
{
    RefreshStarted();
    if (!isVisible()) {
        // Kept for the first pass after the display shows again.
        m_MissedKinds.Keep(m_changedKinds);
        return;
    }
    // The kept kinds and those of this pass go out in one Dispatch call, so the grid is refreshed
    // once for both.
    Dispatch(m_MissedKinds.Take(m_changedKinds));
}

void DisplayPlaybackStatusC::Dispatch(const std::vector<int>& kinds)
{
    // The grid is refreshed on every pass, whatever the kinds; KIND_CUE_DATA has no case below, so
    // in the timeline view it reaches the grid only.
    m_Grid->RefreshElement();
    if (m_View != VIEW_TIMELINE) {
        m_Summary->Dispatch(kinds);
        return;
    }
    bool reloaded = false;
    for (int kind : kinds) {
        switch (kind) {
        case KIND_ALL:
            // This break leaves the switch, not the loop, so the kinds that follow are still
            // looked at.
            if (reloaded)
                break;
            m_Timeline->ReloadTimelines();
            m_Timeline->UpdateTimelines();
            break;
        // Not held back by an earlier reload, because a reload loads the pages of the old base
        // page and only this case moves to another group.
        case FaderKinds::PAGE:
            m_Timeline->m_BasePage = GroupFirstPage();
            m_Timeline->LoadPages();
            m_Timeline->update();
            break;
        case FaderKinds::PLAYBACKS:
            if (!reloaded)
                m_Timeline->UpdateTimelines();
            break;
        case FaderKinds::SUBMASTERS:
            if (!reloaded)
                m_Timeline->UpdateSubInfo();
            break;
        case FaderKinds::GRANDMASTERS:
            if (!reloaded)
                m_Timeline->UpdateGMInfo();
            break;
        // Only kinds after the reload are skipped: playbacks followed by a reload does both, a
        // reload followed by playbacks just loads the pages.
        case FaderKinds::RELOAD:
            m_Timeline->LoadPages();
            reloaded = true;
            break;
        default:
            break;
        }
    }
}

void DisplayPlaybackStatusC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    Layout();
}

void DisplayPlaybackStatusC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    const int first = GroupFirstPage();
    if (m_View == VIEW_TIMELINE) {
        // Page changes are not routed while hidden, so the group is compared here; the pages are
        // loaded again only if it differs.
        if (m_Timeline->m_BasePage != first) {
            m_Timeline->m_BasePage = first;
            m_Timeline->LoadPages();
            m_Timeline->update();
        }
    } else {
        m_Summary->FollowGroup();
    }
    // Owed even when the group is the same, since kinds kept while hidden still wait for a pass to
    // route them.
    MarkPending();
}
