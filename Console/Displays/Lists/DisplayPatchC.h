#pragma once
// The patch display (type 20, "Patch"): the patch spreadsheet (GridPatchC)
// under a 25-pixel label band naming the flexi list it shows ("Patched
// Channels", "Selected Channels", "Patched Addresses"). It switches the
// grid between its three views (the patch editor page sets them), steps
// the flexi mode, and switches between rows by channel and by address: in
// the patch contexts by typing the matching command into the console (the
// grid follows the context on its next refresh), elsewhere directly.
//
// The workspace's snapshot records the address view and the grid's flexi
// mode (ISnapshotViewC). GUI thread only; commands go through the display
// context's queue.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IPatchViewModeC.h"
#include "Console/Displays/Base/ISnapshotViewC.h"
#include "Console/Displays/Grids/GridPatchC.h"

class DisplayPatchC : public DisplayC, public DataObserverC, public IPatchViewModeC, public ISnapshotViewC {
    Q_OBJECT

public:
    static constexpr int TYPE = 20;
    static constexpr int MARGIN = 5;
    static constexpr int LABEL_BAND = 25;
    // Label indexes.
    static constexpr int LABEL_NONE = 0;
    static constexpr int LABEL_PATCHED = 1;
    static constexpr int LABEL_SELECTED = 2;

    explicit DisplayPatchC(QWidget* parent);
    ~DisplayPatchC() override;

    GridPatchC& GetGrid() { return m_Grid; }
    // The label band's text.
    QString GetLabel() const;
    void SetFlexiMode(int mode);

    // ---- DisplayC ----
    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override;
    void Rebuild() override;
    void ToggleViewMode() override;
    void NextFormat() override;
    void SetAltView1(bool on) override;
    bool IsAddressView() const override { return m_AddressView; }
    void HandleKey(int key) override { m_Grid.HandleKey(key); }
    void OnWheel(int delta) override { m_Grid.OnWheel(delta); }
    int GetHorzCount() const override { return m_Grid.GetHorzCount(); }
    int GetVertCount() const override { return m_Grid.GetVertCount(); }
    int GetVisibleHorzCount() const override { return m_Grid.GetVisibleHorzCount(); }
    int GetVisibleVertCount() const override { return m_Grid.GetVisibleVertCount(); }
    int GetLeftColumn() const override { return m_Grid.GetLeftColumn(); }
    int GetTopRow() const override { return m_Grid.GetTopRow(); }
    int GetCurrentRow() const override { return m_Grid.GetCurrentRow(); }
    int GetCurrentColumn() const override { return m_Grid.GetCurrentColumn(); }
    void SetLeftColumn(int column) override { m_Grid.SetLeftColumn(column); }
    void SetTopRow(int row) override { m_Grid.SetTopRow(row); }
    void SetCurrentRow(int row) override { m_Grid.SetCurrentRow(row); }
    void SetCurrentColumn(int column) override { m_Grid.SetCurrentColumn(column); }
    void RefreshElement() override { m_Grid.RefreshElement(); }
    bool IsCursorMode() const override { return m_Grid.IsCursorMode(); }
    void SetCursorMode(bool on) override { m_Grid.SetCursorMode(on); }
    bool HasCursorMode() const override { return m_Grid.HasCursorMode(); }
    QString GetViewText() const override { return m_Grid.GetViewText(); }
    void SetViewText(const QString& text) override { m_Grid.SetViewText(text); }
    std::pair<int, int> GetGridSize() const override { return {m_Grid.width(), m_Grid.height()}; }
    int GetChannelIndex(int channel) const override { return m_Grid.GetChannelIndex(channel); }

    // ---- IPatchViewModeC ----
    void SetViewMode(int mode) override;

    // ---- ISnapshotViewC ----
    void SetAddressView(bool on) override;
    int GetSecondViewValue() const override { return m_Grid.m_FlexiMode; }
    void SetSecondViewValue(int value) override { SetFlexiMode(value); }

    // ---- DataObserverC ----
    void DoRefresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AfterFlexiChange();
    void QueueAddressView();
    void QueueChannelView();

    GridPatchC m_Grid;
    bool m_AddressView = false;
};
