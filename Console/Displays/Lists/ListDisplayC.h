#pragma once
// The common frame of the list displays: a DisplayC and a data observer
// (refresh divider 1) around one cue-list grid. The frame keeps the display's
// identity (type id and title), registers for its data kinds, lays the grid
// out inside its margins and hands the scrolling, cursor and refresh
// operations to the grid as its routing says; operations not handed on keep
// the DisplayC defaults. A hidden display ignores its notifications and
// catches up on the pass after showEvent (the pending mark).
//
// The grid's settings (mode, list kind, linked) are written by the concrete
// display right after construction. GUI thread only.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IGroupViewC.h"
#include "Console/Displays/Base/ISnapshotViewC.h"
#include "Console/Displays/Grids/GridCueListC.h"

#include <vector>

class ListDisplayC : public DisplayC, public DataObserverC, public IGroupViewC, public ISnapshotViewC {
    Q_OBJECT

public:
    static constexpr int MARGIN = 5;
    static constexpr int GROUP_LABEL_BAND = 20;
    // The mark of a refresh owed (no data kind).
    static constexpr int KIND_PENDING = KIND_OWED;

    // Which operations reach the grid.
    struct RoutingC {
        // HandleKey, the horizontal counts, top row and vertical counts.
        bool scrolling = true;
        // The current row and column, the cursor mode and the view text.
        bool cursor = true;
    };
    struct IdentityC {
        int type = -1;
        int titleCategory = 0;
        int titleIndex = 0;
        std::vector<int> kinds;
        RoutingC routing;
        int topMargin = MARGIN;
        // The grid is made with the display as its parent (else without one
        // and adopted).
        bool gridParentIsDisplay = false;
    };

    ListDisplayC(QWidget* parent, IdentityC identity, int listKind);
    ~ListDisplayC() override;

    GridCueListC& GetGrid() { return *m_Grid; }
    const GridCueListC& GetGrid() const { return *m_Grid; }
    const std::vector<int>& GetKinds() const { return m_Kinds; }
    // A refresh is owed: the notifier calls DoRefresh on its next pass even
    // when none of the display's kinds changed (a changed kind of its own,
    // KIND_PENDING, is added; the registered kinds stay).
    void MarkPending() { OweRefresh(); }
    bool IsPending() const { return IsRefreshOwed(); }

    // ---- DisplayC ----
    int GetDisplayType() const override { return m_Identity.type; }
    QString GetTitle() const override;
    void HandleKey(int key) override;
    int GetHorzCount() const override;
    int GetVertCount() const override { return m_Grid->GetVertCount(); }
    int GetVisibleHorzCount() const override;
    int GetVisibleVertCount() const override { return m_Grid->GetVisibleVertCount(); }
    int GetTopRow() const override { return m_Grid->GetTopRow(); }
    int GetCurrentRow() const override;
    int GetCurrentColumn() const override;
    void SetTopRow(int row) override { m_Grid->SetTopRow(row); }
    void SetCurrentRow(int row) override;
    void SetCurrentColumn(int column) override;
    void RefreshElement() override { m_Grid->RefreshElement(); }
    bool IsCursorMode() const override;
    void SetCursorMode(bool on) override;
    bool HasCursorMode() const override;
    QString GetViewText() const override;
    void SetViewText(const QString& text) override;
    std::pair<int, int> GetGridSize() const override { return {m_Grid->width(), m_Grid->height()}; }

    // ---- IGroupViewC ----
    // The row of the context's current object in the grid's list.
    int FindCurrentRow(const GroupCurrentObjectC& current) const override
    {
        return m_Grid->FindObjectRow(current.target);
    }

    // ---- DataObserverC ----
    void DoRefresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // What showEvent does to catch up: mark a refresh pending.
    virtual void CatchUp() { MarkPending(); }
    // Replaces the registered kinds (unregisters from every kind first).
    void RegisterKinds(const std::vector<int>& kinds);

    IdentityC m_Identity;
    std::vector<int> m_Kinds;
    // Owned: a child of the display (deleted with it) or by this pointer's
    // deleter before the display's children go.
    GridCueListC* m_Grid = nullptr;
};
