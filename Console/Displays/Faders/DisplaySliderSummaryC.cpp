/*
 * Shows several fader pages at once as rows of strips under a header timeline. It works in two
 * ways: built by the constructor alone it is unregistered and loads nothing, and the display that
 * holds it drives it; built by MakeStandalone it loads its pages and follows the notifier itself.
 * LoadPages fills m_Rows from m_BasePage, and the updates and paintEvent read their bindings from
 * m_Rows. Kinds that arrive while it is hidden are kept and dispatched in a later visible pass.
 */
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Faders/DisplayTimelineC.h"
#include "Console/Displays/Faders/FaderKinds.h"
#include "Console/Displays/Faders/FaderStripsC.h"
#include "Console/Displays/Faders/FaderSummaryLook.h"
#include "Console/Displays/Faders/FaderTargetC.h"
#include "Controls/SliderStatusControlC.h"
#include "Controls/TimelineControlC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>

namespace {

// The header timeline ends at 10 + 35 = 45, leaving 12 pixels above the first row. Rows are 40
// apart and 35 high, so 5 pixels stay free between them.
constexpr int kSummaryStripTop = 57;
constexpr int kSummaryRowPitch = 40;
constexpr int kSummaryStripHeight = 35;
constexpr int kSummaryHeaderLeft = 140;
constexpr int kSummaryHeaderTop = 10;
constexpr int kSummaryHeaderRightLess = 175;

} // namespace

DisplaySliderSummaryC::DisplaySliderSummaryC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source)
    : DisplayC(parent), DataObserverC(1), m_Source(source ? std::move(source) : std::make_shared<IFaderSourceC>())
{
    for (SliderStatusControlC*& strip : m_StatusControls) {
        strip = new SliderStatusControlC(this);
        strip->SetKind(SliderStatusControlC::kPlayback);
        strip->m_compact = true;
        strip->m_frameless = true;
        strip->SetTextAndColor2(QString(), FaderStripsC::kWhite);
        strip->SetTextAndColor(QString(), FaderStripsC::kWhite);
    }
    m_HeaderTimeline = new TimelineControlC(this);
    m_HeaderTimeline->SetActive(true);
    // With these attributes Qt does not clear the background first, so paintEvent has to cover the
    // whole exposed area; it does so by filling its pixmap with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Has to come last: it ends in Layout, which places the strips and the header timeline and so
    // needs them to exist.
    ShowRows();
}

DisplaySliderSummaryC::~DisplaySliderSummaryC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

// The base page must be set before LoadPages reads it. Without a notifier the summary is still
// loaded, but it does not register for later changes.
DisplaySliderSummaryC* DisplaySliderSummaryC::MakeStandalone(QWidget* parent,
                                                             std::shared_ptr<const IFaderSourceC> source)
{
    auto* summary = new DisplaySliderSummaryC(parent, std::move(source));
    summary->m_BasePage = summary->GroupFirstPage();
    summary->LoadPages();
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        summary->Follow(*notifier);
    return summary;
}

void DisplaySliderSummaryC::Follow(DataNotifierC& notifier)
{
    for (int kind : {KIND_ALL, FaderKinds::PLAYBACKS, FaderKinds::SUBMASTERS, FaderKinds::GRANDMASTERS,
                     FaderKinds::PAGE, FaderKinds::RELOAD})
        notifier.Register(this, kind);
}

// While hidden it does no drawing work and just collects the kinds. A visible pass dispatches the
// collected kinds together with its own.
void DisplaySliderSummaryC::DoRefresh()
{
    RefreshStarted();
    if (!isVisible()) {
        // Kept for the first pass after the summary shows again.
        m_MissedKinds.Keep(m_changedKinds);
        return;
    }
    Dispatch(m_MissedKinds.Take(m_changedKinds));
}

// A reload covers the kinds after it in the pass, which are then skipped. A page kind first works
// out the group's first page again, while RELOAD reads the same base page anew; the page kind
// leaves reloaded false, so value kinds after it still run.
void DisplaySliderSummaryC::Dispatch(const std::vector<int>& kinds)
{
    bool reloaded = false;
    for (int kind : kinds) {
        switch (kind) {
        case KIND_ALL:
            if (!reloaded) {
                ReloadTimeline();
                UpdatePBInfo();
            }
            break;
        case FaderKinds::PAGE:
            m_BasePage = GroupFirstPage();
            LoadPages();
            update();
            break;
        case FaderKinds::PLAYBACKS:
            if (!reloaded)
                UpdatePBInfo();
            break;
        case FaderKinds::SUBMASTERS:
            if (!reloaded)
                UpdateSubInfo();
            break;
        case FaderKinds::GRANDMASTERS:
            if (!reloaded)
                UpdateGMInfo();
            break;
        case FaderKinds::RELOAD:
            LoadPages();
            reloaded = true;
            break;
        default:
            break;
        }
    }
}

// Reloads when the group has moved since the last load, and returns early otherwise, so repeated
// calls cost little.
void DisplaySliderSummaryC::FollowGroup()
{
    const int first = GroupFirstPage();
    if (m_BasePage == first)
        return;
    m_BasePage = first;
    LoadPages();
    update();
}

void DisplaySliderSummaryC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // An embedded summary is driven by the display that holds it.
    if (RegisteredWith() == nullptr)
        return;
    // The group may have changed while the summary was hidden, so the base page is brought up to
    // date before a later pass works through the kept kinds.
    FollowGroup();
    OweRefresh();
}

// In single-row mode just the current row is visible. The others are hidden rather than removed,
// so they keep their strips and bindings.
void DisplaySliderSummaryC::ShowRows()
{
    const int current = CurrentRow();
    for (int r = 0; r < ROWS; ++r) {
        for (int i = 0; i < FADERS; ++i)
            Strip(r, i).setVisible(!m_SingleRow || r == current);
    }
    Layout();
}

void DisplaySliderSummaryC::LoadPages()
{
    // The current row may differ from the one now visible, so visibility is settled again before
    // the strips are filled.
    if (m_SingleRow)
        ShowRows();
    if (m_Rows.Load(*m_Source, m_BasePage))
        update();
    for (int r = 0; r < ROWS; ++r) {
        for (int i = 0; i < FADERS; ++i) {
            // No update below handles an unbound strip, so it is blanked here.
            if (m_Rows.Kind(r, i) == FaderTargetC::KIND_NONE)
                FaderStripsC::FillInert(Strip(r, i));
        }
    }
    ReloadTimeline();
    UpdatePBInfo();
    UpdateSubInfo();
    UpdateGMInfo();
    update();
}

// The 0 must match the one UpdatePBInfo passes to ShownList, or the check there would compare
// against a different list.
void DisplaySliderSummaryC::ReloadTimeline() { DisplayTimelineC::LoadCueList(*m_Source, 0, *m_HeaderTimeline); }

void DisplaySliderSummaryC::UpdatePBInfo()
{
    {
        // The guard covers the strip loop and is released at the closing brace, before the
        // timeline calls.
        ScopedTrackedLockC guard(m_Source->Lock(), "DisplaySliderSummaryC UpdatePBInfo");
        for (int r = 0; r < ROWS; ++r) {
            for (int i = 0; i < FADERS; ++i) {
                if (m_Rows.Kind(r, i) == FaderTargetC::KIND_PLAYBACK)
                    FaderStripsC::FillPlayback(Strip(r, i), *m_Source, m_Rows.Target(r, i),
                                               FaderStripsC::RateTextE::Long);
            }
        }
    }
    const int list = DisplayTimelineC::ShownList(*m_Source, 0);
    // Reloads the timeline when the shown list is not the one it holds. NO_LIST is compared as 0:
    // a control at 7 stays when list 7 is shown, reloads for list 8, and a control at 0 stays when
    // there is no list.
    if (m_HeaderTimeline->CueList() != (list == IFaderSourceC::NO_LIST ? 0 : list))
        ReloadTimeline();
    DisplayTimelineC::UpdatePBInfo(*m_Source, 0, *m_HeaderTimeline);
}

void DisplaySliderSummaryC::UpdateSubInfo()
{
    for (int r = 0; r < ROWS; ++r) {
        for (int i = 0; i < FADERS; ++i) {
            if (m_Rows.Kind(r, i) == FaderTargetC::KIND_SUBMASTER)
                FaderStripsC::FillSubmaster(Strip(r, i), *m_Source, m_Rows.Target(r, i), true);
        }
    }
    // The flags live in m_Rows, which paintEvent draws from, so a change in them needs a repaint
    // besides the strips' own.
    if (m_Rows.UpdateSubFlags(*m_Source))
        update();
}

void DisplaySliderSummaryC::UpdateGMInfo()
{
    for (int r = 0; r < ROWS; ++r) {
        for (int i = 0; i < FADERS; ++i) {
            if (m_Rows.Kind(r, i) == FaderTargetC::KIND_GRANDMASTER)
                FaderStripsC::FillGrandmaster(Strip(r, i), *m_Source, m_Rows.Target(r, i));
        }
    }
}

// In single-row mode the rows share one position, so whichever is visible sits at the top.
// Otherwise row 1 starts at 57 + 40 = 97.
void DisplaySliderSummaryC::Layout()
{
    const int pitch = FaderSummaryLook::StripPitch(width());
    for (int r = 0; r < ROWS; ++r) {
        const int y = kSummaryStripTop + (m_SingleRow ? 0 : kSummaryRowPitch * r);
        for (int i = 0; i < FADERS; ++i)
            Strip(r, i).setGeometry(FaderSummaryLook::STRIP_LEFT + pitch * i, y, pitch, kSummaryStripHeight);
    }
    // Leaves 35 pixels free on the right: at a width of 1026 the timeline is 851 wide and ends at
    // 991. Below 175 the width is held at 0 instead of turning negative.
    m_HeaderTimeline->setGeometry(kSummaryHeaderLeft, kSummaryHeaderTop, std::max(0, width() - kSummaryHeaderRightLess), kSummaryStripHeight);
}

void DisplaySliderSummaryC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    Layout();
}

// Hands the timeline's geometry to the painter, so the picture follows the last Layout. The inner
// scope ends painting on the pixmap before it is copied to the widget.
void DisplaySliderSummaryC::paintEvent(QPaintEvent* event)
{
    QPixmap image(size());
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        FaderSummaryLook::PaintSummary(painter, size(), m_Rows, CurrentRow(), m_BasePage, m_SingleRow,
                                       m_HeaderTimeline->geometry());
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), image, event->rect());
}
