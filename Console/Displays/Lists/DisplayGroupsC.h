#pragma once
// The group list (type 26, "Group List Display"): the show's groups, with the
// view label in the 20-pixel band above the grid ("Ordered View", or
// "Numeric View" in the grid's second view). GUI thread only.

#include "Console/Displays/Lists/ListDisplayC.h"

class DisplayGroupsC : public ListDisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 26;

    explicit DisplayGroupsC(QWidget* parent);

    // The label's text of the current view.
    QString GetViewLabel() const;
    // Flips the grid's second view, refreshes the grid and repaints.
    void ToggleViewMode() override;
    // The workspace restores a snapshot's view with it.
    void SetNumericView(bool on);

    // ---- IGroupViewC, ISnapshotViewC ----
    int GetViewOption() const override { return m_Grid->m_AltView ? 1 : 0; }
    int GetViewValue() const override { return GetViewOption(); }
    void SetViewValue(int value) override { SetNumericView(value != 0); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
