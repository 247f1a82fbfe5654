/*
 * Each of the ten rows holds two child controls in the same place, a timeline and a status strip,
 * and LoadPages decides which one shows. A timeline is fed in two steps: LoadCueList rebuilds its
 * items from the cue list, then UpdatePBInfo places the running state on those items. The partial
 * updates read the fader kinds and targets from m_Rows, so LoadPages has to run after a change of
 * page group before they give the right rows. When the current page lies outside the group, the
 * rows are skipped and the header alone stays live.
 */
#include "Console/Displays/Faders/DisplayTimelineC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Faders/FaderStripsC.h"
#include "Console/Displays/Faders/FaderTargetC.h"
#include "Console/Displays/Faders/FaderSummaryLook.h"
#include "Controls/SliderStatusControlC.h"
#include "Controls/TimelineControlC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kTimelineLeft = 140;
constexpr int kTimelineHeaderTop = 11;
// The left edge of 140 plus a right margin of 25, so a timeline in a window 1000 wide runs from
// 140 to 975.
constexpr int kTimelineRightLess = 165;
constexpr int kTimelineRowTop = 57;
constexpr int kTimelineRowPitch = 40;
constexpr int kTimelineStripWidth = 115;
constexpr int kTimelineStripHeight = 35;
constexpr int kTimelineFullLevel = 100;
constexpr double kTimelineSet = 0.0;
// The identity of a cue list's own cue.
constexpr double kTimelineCueListCue = -4.0;

// Real cue numbers start at 0, so the negative marks such as -1 and -4 count as not set.
bool IsSet(double number) { return number >= kTimelineSet; }

} // namespace

// A null source is replaced by a plain IFaderSourceC, so the other methods use m_Source without a
// check. The child controls are owned by this widget through their Qt parent; the arrays only
// point to them.
DisplayTimelineC::DisplayTimelineC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source)
    : DisplayC(parent), m_Source(source ? std::move(source) : std::make_shared<IFaderSourceC>())
{
    m_HeaderTimeline = new TimelineControlC(this);
    m_HeaderTimeline->SetActive(true);
    for (int r = 0; r < ROWS; ++r) {
        auto* strip = new SliderStatusControlC(this);
        strip->hide();
        strip->m_compact = true;
        strip->m_frameless = true;
        strip->SetKind(SliderStatusControlC::kPlayback);
        strip->SetTextAndColor2(QString(), FaderStripsC::kWhite);
        strip->SetTextAndColor(QString(), FaderStripsC::kWhite);
        m_StatusControls.at(static_cast<std::size_t>(r)) = strip;
        auto* timeline = new TimelineControlC(this);
        timeline->hide();
        m_RowTimelines.at(static_cast<std::size_t>(r)) = timeline;
    }
    // With both attributes set Qt clears nothing beforehand, so paintEvent has to cover every
    // pixel it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

DisplayTimelineC::~DisplayTimelineC() = default;

int DisplayTimelineC::CurrentRow() const
{
    // Page 23 in the group from 20 gives row 3; page 31 would give 11 and so yields -1, which
    // callers must test before they index m_Rows.
    const int row = m_Source->CurrentPage() - m_BasePage;
    return row >= 0 && row < ROWS ? row : -1;
}

int DisplayTimelineC::ShownList(const IFaderSourceC& source, int playback)
{
    const PlaybackCacheC::RecordC* record = source.Playback(playback);
    if (record == nullptr)
        return IFaderSourceC::NO_LIST;
    // A pending list of 5 wins over a current list of 3; with the pending list at -1 the result is
    // 3.
    const double list = record->m_pendingCue.list != -1.0 ? record->m_pendingCue.list : record->m_currentCue.list;
    return static_cast<int>(list);
}

// Rebuilds the control from nothing, so the running state is lost and UpdatePBInfo has to follow.
void DisplayTimelineC::LoadCueList(const IFaderSourceC& source, int playback, TimelineControlC& control)
{
    control.Clear();
    TimelineModelC& model = control.Model();
    const int list = ShownList(source, playback);
    IFaderSourceC::CueListInfoC cues;
    if (list != IFaderSourceC::NO_LIST) {
        // The lock covers only the copy into cues; the items are built from that copy after it is
        // released.
        ScopedTrackedLockC guard(source.Lock(), "DisplayTimelineC LoadCueList");
        cues = source.CueList(list);
    }
    if (list == IFaderSourceC::NO_LIST || !cues.exists) {
        // No list is stored as 0, while a list that does not exist keeps its number. UpdateOne
        // compares against the same values, so neither case is reloaded on each pass.
        control.SetCueList(list == IFaderSourceC::NO_LIST ? 0 : list, QString());
        model.Relayout();
        control.Refresh();
        return;
    }
    control.SetCueList(list, cues.label);
    auto add = [&model, playback](double number, int duration, int linkKind, int linkTime, int previous) {
        auto item = std::make_unique<TimelineItemC>();
        item->m_number = number;
        item->m_duration = duration;
        item->m_linkType = linkKind;
        item->m_linkTime = linkTime;
        item->m_playback = playback;
        item->m_previousLinkType = previous;
        model.AddItem(std::move(item));
    };
    // The lead-in has the number 0, which is where UpdatePBInfo puts the position while the cue
    // list's own cue is current.
    add(0.0, LEAD_IN_TIME, TimelineItemC::kLinkNone, LEAD_IN_TIME, TimelineItemC::kLinkNone);
    int previous = TimelineItemC::kLinkNone;
    for (const IFaderSourceC::CueC& cue : cues.cues) {
        // Short cues are raised to MIN_DURATION: a time of 200 gives an item of 1500, and without
        // a link its link time is 1500 too.
        const int duration = std::max(cue.time, MIN_DURATION);
        int linkKind = TimelineItemC::kLinkNone;
        int linkTime = duration;
        // The last link wins, as each pass overwrites both values. A hang counts from the end of
        // the cue, so it adds the cue's own time, not the raised duration: a cue time of 3000 with
        // a hang of 500 gives 3500, a follow of 500 stays 500.
        for (const auto& [time, hang] : cue.links) {
            linkTime = time;
            linkKind = LINK_KIND_FOLLOW;
            if (hang) {
                linkTime += cue.time;
                linkKind = LINK_KIND_HANG;
            }
        }
        add(cue.number, duration, linkKind, linkTime, previous);
        // Each item also carries the link kind of the cue before it, so the order of the cues
        // matters here.
        previous = linkKind;
    }
    model.Relayout();
    control.Refresh();
}

// Works on the items LoadCueList has made and leaves the control untouched when the playback has
// no record. The lock is held to the end, through the refresh.
void DisplayTimelineC::UpdatePBInfo(const IFaderSourceC& source, int playback, TimelineControlC& control)
{
    TimelineModelC& model = control.Model();
    const PlaybackCacheC::RecordC* record = source.Playback(playback);
    if (record == nullptr)
        return;
    ScopedTrackedLockC guard(source.Lock(), "DisplayTimelineC UpdatePBInfo");
    const IFaderSourceC::RunC run = source.Run(playback);
    model.SetPlaybackCue(record->m_pendingCue.number);
    int completeKey = -1;
    for (const IFaderSourceC::RunItemC& item : run.items) {
        // A finished item is passed on only while the model does not know its key. With key 4
        // finished and known, key 7 at 60 and key 9 at 100, 4 is skipped, 7 and 9 are passed on,
        // and completeKey becomes 9, the first unfinished item at full level.
        if (!item.finished || !model.IsKnown(item.key))
            model.UpdateRunning({item.key, item.percent, item.number, item.kind, item.total});
        if (!item.finished && completeKey == -1 && item.percent >= kTimelineFullLevel)
            completeKey = item.key;
    }
    control.SetFaderState(record->m_currentCue.number, record->m_levelPercent == kTimelineFullLevel);
    // Comes after the loop, when the model has received all running items of this pass.
    model.FinishRunning();
    // With nothing running the position comes from the first number that is set: the current one,
    // then the third, then the cue list's own cue. The pending number is used only when there is
    // no default.
    if (run.items.empty()) {
        if (run.hasDefault && IsSet(run.currentNumber)) {
            const bool linked = run.linkTime != 0;
            // A linked cue stands at its link time, any other at 100.
            model.SetPosition(run.currentNumber, linked ? run.linkTime : kTimelineFullLevel, linked,
                              TimelineModelC::kFinishedCue, run.defaultValue);
        } else if (run.hasDefault && IsSet(run.thirdNumber)) {
            model.SetPosition(run.thirdNumber, kTimelineFullLevel, false, TimelineModelC::kCueByNumber, run.defaultValue);
        } else if (run.hasDefault && run.currentNumber == kTimelineCueListCue) {
            // Stands on the lead-in item, and running items left in the model are dropped.
            model.SetPosition(0.0, 0, false, TimelineModelC::kCueByNumber, run.defaultValue);
            model.ClearRunning();
        } else if (!run.hasDefault && IsSet(run.pendingNumber)) {
            model.SetPosition(run.pendingNumber, 0, false, TimelineModelC::kCueByNumber, 0);
        }
    } else if (!model.Running().empty()) {
        // While items run, the model is given no cue number but the key of the complete item, or
        // -1 when none has reached full level.
        model.SetPosition(-1.0, -1, false, TimelineModelC::kRunningFade, completeKey);
    }
    control.Refresh();
}

// Reloads only when the list number changes; changed contents under the same number need
// ReloadTimelines.
void DisplayTimelineC::UpdateOne(int playback, TimelineControlC& control)
{
    const int list = ShownList(*m_Source, playback);
    if (control.CueList() != (list == IFaderSourceC::NO_LIST ? 0 : list))
        LoadCueList(*m_Source, playback, control);
    UpdatePBInfo(*m_Source, playback, control);
}

void DisplayTimelineC::LoadPages()
{
    // Has to come first, since everything below reads the kinds and targets it stores. The frame
    // is repainted only when a row flag changed.
    if (m_Rows.Load(*m_Source, m_BasePage))
        update();
    const int row = CurrentRow();
    for (int i = 0; i < ROWS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Outside the group no row counts as a playback, so all the timelines are hidden and the
        // strips show.
        const bool playback = row >= 0 && m_Rows.Kind(row, i) == FaderTargetC::KIND_PLAYBACK;
        m_RowTimelines.at(index)->setVisible(playback);
        m_StatusControls.at(index)->setVisible(!playback);
        // A fader without a target is blanked here, because none of the updates below fills it.
        if (row >= 0 && m_Rows.Kind(row, i) == FaderTargetC::KIND_NONE)
            FaderStripsC::FillInert(*m_StatusControls.at(index));
    }
    // The reload goes first, so that the update finds matching list numbers and only feeds the
    // running state.
    ReloadTimelines();
    UpdateTimelines();
    UpdateSubInfo();
    UpdateGMInfo();
}

void DisplayTimelineC::ReloadTimelines()
{
    // The header belongs to playback 0 and is loaded before the row test, so it does not depend on
    // the page shown.
    LoadCueList(*m_Source, 0, *m_HeaderTimeline);
    const int row = CurrentRow();
    if (row < 0)
        return;
    for (int i = 0; i < ROWS; ++i) {
        if (m_Rows.Kind(row, i) == FaderTargetC::KIND_PLAYBACK)
            LoadCueList(*m_Source, m_Rows.Target(row, i), *m_RowTimelines.at(static_cast<std::size_t>(i)));
    }
}

void DisplayTimelineC::UpdateTimelines()
{
    // As in ReloadTimelines, the header is served even when the current page is outside the group.
    UpdateOne(0, *m_HeaderTimeline);
    const int row = CurrentRow();
    if (row < 0)
        return;
    for (int i = 0; i < ROWS; ++i) {
        if (m_Rows.Kind(row, i) == FaderTargetC::KIND_PLAYBACK)
            UpdateOne(m_Rows.Target(row, i), *m_RowTimelines.at(static_cast<std::size_t>(i)));
    }
}

void DisplayTimelineC::UpdateSubInfo()
{
    const int row = CurrentRow();
    if (row >= 0) {
        for (int i = 0; i < ROWS; ++i) {
            if (m_Rows.Kind(row, i) == FaderTargetC::KIND_SUBMASTER)
                FaderStripsC::FillSubmaster(*m_StatusControls.at(static_cast<std::size_t>(i)), *m_Source,
                                            m_Rows.Target(row, i), true);
        }
    }
    // The flags cover all ten pages of the group, so they are updated even when no row is current.
    if (m_Rows.UpdateSubFlags(*m_Source))
        update();
}

void DisplayTimelineC::UpdateGMInfo()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // A grand master has no flag to update here; Load already counts it among the other faders.
    for (int i = 0; i < ROWS; ++i) {
        if (m_Rows.Kind(row, i) == FaderTargetC::KIND_GRANDMASTER)
            FaderStripsC::FillGrandmaster(*m_StatusControls.at(static_cast<std::size_t>(i)), *m_Source,
                                          m_Rows.Target(row, i));
    }
}

void DisplayTimelineC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    const int w = width();
    // The width is held at 0 or more: a window 100 wide would otherwise give -65.
    m_HeaderTimeline->setGeometry(kTimelineLeft, kTimelineHeaderTop, std::max(0, w - kTimelineRightLess), kTimelineStripHeight);
    for (int r = 0; r < ROWS; ++r) {
        // Row 3 lies at 57 + 3 * 40 = 177; a height of 35 leaves a gap of 5 before the next row.
        const int y = kTimelineRowTop + kTimelineRowPitch * r;
        m_StatusControls.at(static_cast<std::size_t>(r))->setGeometry(kTimelineLeft, y, kTimelineStripWidth, kTimelineStripHeight);
        m_RowTimelines.at(static_cast<std::size_t>(r))
            ->setGeometry(kTimelineLeft, y, std::max(0, w - kTimelineRightLess), kTimelineStripHeight);
    }
}

void DisplayTimelineC::paintEvent(QPaintEvent* event)
{
    // The whole frame is drawn off screen and only the exposed part is copied, which avoids
    // flicker. The inner block ends the painter on the image before the image is used as a source.
    QPixmap image(size());
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        FaderSummaryLook::PaintTimelineFrame(painter, size(), m_Rows, m_Source->CurrentPage() - m_BasePage,
                                             m_BasePage, m_HeaderTimeline->geometry());
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), image, event->rect());
}
