#pragma once
// The common frame of the two list displays that show two lists at once,
// one above the other, divided by a movable splitter: the upper and the
// lower cue-list grid as the splitter's two sides, the pending split
// position a workspace snapshot restores, and the refresh of both grids
// while visible. The scrolling operations and the grid size are the lower
// grid's; the cursor operations keep the DisplayC defaults.
//
// Split position: a fresh display and every height change give the lower
// pane the bottom 210 pixels (position = height - 210); a position set by
// SetSplitPosition wins once, at the next resize; a width-only resize keeps
// the operator's position.
//
// The concrete display writes the grids' settings and registers its data
// kinds. GUI thread only.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IGroupViewC.h"
#include "Console/Displays/Base/ISnapshotViewC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Controls/QSplitterControl.h"

#include <vector>

class SplitListDisplayC : public DisplayC, public DataObserverC, public IGroupViewC, public ISnapshotViewC {
    Q_OBJECT

public:
    static constexpr int MARGIN = 5;
    // The mark of a refresh owed (no data kind).
    static constexpr int KIND_PENDING = KIND_OWED;
    // Smallest heights of the upper and of the lower pane.
    static constexpr int UPPER_MINIMUM = 120;
    static constexpr int LOWER_MINIMUM = 100;
    // The room a height change leaves below the splitter's position.
    static constexpr int LOWER_ROOM = 210;

    SplitListDisplayC(QWidget* parent, int type, int titleCategory, int titleIndex);
    ~SplitListDisplayC() override;

    GridCueListC& GetUpperList() { return m_UpperList; }
    GridCueListC& GetLowerList() { return m_LowerList; }
    const GridCueListC& GetUpperList() const { return m_UpperList; }
    const GridCueListC& GetLowerList() const { return m_LowerList; }
    QSplitterControl& GetSplitter() { return m_Splitter; }
    int GetPendingSplit() const { return m_PendingSplit; }
    bool IsPending() const { return IsRefreshOwed(); }

    // ---- DisplayC ----
    int GetDisplayType() const override { return m_Type; }
    QString GetTitle() const override;
    int GetVertCount() const override { return m_LowerList.GetVertCount(); }
    int GetVisibleVertCount() const override { return m_LowerList.GetVisibleVertCount(); }
    int GetTopRow() const override { return m_LowerList.GetTopRow(); }
    void SetTopRow(int row) override { m_LowerList.SetTopRow(row); }
    void RefreshElement() override { m_LowerList.RefreshElement(); }
    std::pair<int, int> GetGridSize() const override { return {m_LowerList.width(), m_LowerList.height()}; }

    // ---- IGroupViewC ----
    int FindCurrentRow(const GroupCurrentObjectC& current) const override;

    // ---- ISnapshotViewC ----
    int GetSplitPosition() const override { return m_Splitter.Position(); }
    void SetSplitPosition(int position) override;

    // ---- DataObserverC ----
    void DoRefresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void RegisterKinds(const std::vector<int>& kinds);

private:
    // A refresh is owed: the notifier calls DoRefresh on its next pass
    // (a changed kind of its own, KIND_PENDING; the registered kinds stay).
    void MarkPending() { OweRefresh(); }

    int m_Type;
    int m_TitleCategory;
    int m_TitleIndex;
    std::vector<int> m_Kinds;

    QSplitterControl m_Splitter;
    GridCueListC m_UpperList;
    GridCueListC m_LowerList;
    int m_PendingSplit = 0;
    int m_LastHeight = 0;
};
