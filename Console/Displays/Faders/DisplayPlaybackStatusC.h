#pragma once
// The playback status display (type 10, "Playback Status Display"): the
// playbacks' cues in a cue-list grid (fixed mode, list kind 1, linked)
// and, below it, the faders of the current page group in one of three
// views: 28 the fader summary with the current page's row (140 pixels,
// 120 on a display lower than 400),
// 21 the summary with all ten rows (500), 22 the playback timeline (500).
// It registers for data kinds 0, 24, 15, 16, 17, 13 and 32 and routes
// them, while visible, to the grid and the lower widget; a kind-32 reload
// makes the pass skip the partial updates after it. Hidden, it keeps the
// kinds that changed (each once, in order) and routes nothing; shown again,
// the lower widget reloads when the page group changed, and the refresh
// owed on the next pass routes the kept kinds before that pass's own, so
// the grid and the lower widget show the state of now.
//
// A display too low for its lower widget keeps a grid of height 0, hidden.
// GUI thread only.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ISnapshotViewC.h"
#include "Console/Displays/Faders/IFaderSourceC.h"
#include "Console/Displays/Faders/MissedKindsC.h"

#include <memory>
#include <vector>

class DisplaySliderSummaryC;
class DisplayTimelineC;
class GridCueListC;

class DisplayPlaybackStatusC : public DisplayC, public DataObserverC, public ISnapshotViewC {
    Q_OBJECT

public:
    static constexpr int TYPE = 10;
    static constexpr int MARGIN = 5;
    static constexpr int VIEW_SINGLE_ROW = 28;
    static constexpr int VIEW_ALL_ROWS = 21;
    static constexpr int VIEW_TIMELINE = 22;
    static constexpr int LOWER_SINGLE_ROW = 140;
    // On a display lower than LOW_HEIGHT the single row gives up its
    // margin below the fader labels to the cue grid (a row more).
    static constexpr int LOW_HEIGHT = 400;
    static constexpr int LOWER_SINGLE_ROW_LOW = 120;
    static constexpr int LOWER_TALL = 500;
    static constexpr int TIMELINE_HEIGHT = 495;
    static constexpr int KIND_ALL = 0;
    static constexpr int KIND_CUE_DATA = 24;
    // The mark of a refresh owed after showEvent (no data kind).
    static constexpr int KIND_PENDING = KIND_OWED;

    DisplayPlaybackStatusC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source);
    ~DisplayPlaybackStatusC() override;

    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override;
    void ToggleViewMode() override;
    void SetViewState(int view);
    int GetView() const { return m_View; }
    int GetViewValue() const override { return m_View; }
    void SetViewValue(int value) override { SetViewState(value); }

    void DoRefresh() override;
    // The routing of one pass's changed kinds (the display being visible).
    void Dispatch(const std::vector<int>& kinds);

    int GetVertCount() const override;
    int GetVisibleVertCount() const override;
    int GetTopRow() const override;
    void SetTopRow(int row) override;
    void RefreshElement() override;
    std::pair<int, int> GetGridSize() const override;

    GridCueListC& Grid() { return *m_Grid; }
    DisplaySliderSummaryC& Summary() { return *m_Summary; }
    DisplayTimelineC& Timeline() { return *m_Timeline; }
    bool IsPending() const { return IsRefreshOwed(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int GroupFirstPage() const;
    void EnterView(int view);
    void Layout();
    void MarkPending() { OweRefresh(); }

    std::shared_ptr<const IFaderSourceC> m_Source;
    GridCueListC* m_Grid = nullptr;
    DisplaySliderSummaryC* m_Summary = nullptr;
    DisplayTimelineC* m_Timeline = nullptr;
    int m_View = VIEW_SINGLE_ROW;
    // The kinds that changed while the display was hidden.
    MissedKindsC m_MissedKinds{KIND_PENDING};
};
