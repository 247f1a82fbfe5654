#pragma once
// The fader summary (type 59, "Slider Summary"): for the group of ten
// fader pages from m_BasePage, one row of ten status strips per page, or
// in single-row mode only the current page's row at the top, with the AB
// playback's timeline along the top and the pages' row marks. The playback
// status display embeds it, sets m_BasePage and m_SingleRow and drives
// all its refreshes through Dispatch and FollowGroup; an embedded one
// observes nothing itself. One the workspace makes on its own
// (MakeStandalone) follows the notifier's kinds 0, 15, 16, 17, 13 and 32
// through the same Dispatch while visible; hidden, it keeps the kinds that
// changed, and shown again it reloads when the page group changed and
// routes the kept kinds on the next pass. GUI thread only;
// UpdatePBInfo holds the context lock ("DisplaySliderSummaryC
// UpdatePBInfo") while it reads the live state and releases it before the
// header timeline's update, which takes it itself.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Faders/FaderPageRowsC.h"
#include "Console/Displays/Faders/IFaderSourceC.h"
#include "Console/Displays/Faders/MissedKindsC.h"

#include <array>
#include <memory>
#include <vector>

class DataNotifierC;

class SliderStatusControlC;
class TimelineControlC;

class DisplaySliderSummaryC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int TYPE = 59;
    static constexpr int ROWS = FaderPageRowsC::ROWS;
    static constexpr int FADERS = FaderPageRowsC::FADERS;
    static constexpr int KIND_ALL = 0;
    // The mark of a refresh owed after showEvent (no data kind).
    static constexpr int KIND_PENDING = KIND_OWED;

    DisplaySliderSummaryC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source);
    ~DisplaySliderSummaryC() override;

    // A summary of its own: loaded at the current page group and following
    // the current display services' notifier (none: it stays as loaded).
    static DisplaySliderSummaryC* MakeStandalone(QWidget* parent, std::shared_ptr<const IFaderSourceC> source);
    // Registers for the kinds the summary follows.
    void Follow(DataNotifierC& notifier);

    void DoRefresh() override;
    // The routing of one pass's changed kinds: 13 reloads the current page
    // group, 32 reloads and skips the partial updates after it, 0 reloads
    // the header timeline, 0 and 15 fill the playbacks, 16 the submasters,
    // 17 the grand masters.
    void Dispatch(const std::vector<int>& kinds);
    // Reloads when the current page's group is not the one shown.
    void FollowGroup();
    int GroupFirstPage() const { return m_Source->CurrentPage() / ROWS * ROWS; }
    bool IsPending() const { return IsRefreshOwed(); }

    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override { return QStringLiteral("Slider Summary"); }

    void LoadPages();
    void UpdatePBInfo();
    void UpdateSubInfo();
    void UpdateGMInfo();
    void ReloadTimeline();
    void ShowRows();

    int m_BasePage = 0;
    bool m_SingleRow = true;

    SliderStatusControlC& Strip(int row, int fader)
    {
        return *m_StatusControls.at(static_cast<std::size_t>(FADERS) * static_cast<std::size_t>(row) +
                                    static_cast<std::size_t>(fader));
    }
    TimelineControlC& HeaderTimeline() { return *m_HeaderTimeline; }
    const FaderPageRowsC& Rows() const { return m_Rows; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int CurrentRow() const { return m_Source->CurrentPage() - m_BasePage; }
    void Layout();

    std::shared_ptr<const IFaderSourceC> m_Source;
    FaderPageRowsC m_Rows;
    std::array<SliderStatusControlC*, ROWS * FADERS> m_StatusControls{};
    TimelineControlC* m_HeaderTimeline = nullptr;
    // The kinds that changed while a summary of its own was hidden.
    MissedKindsC m_MissedKinds{KIND_PENDING};
};
