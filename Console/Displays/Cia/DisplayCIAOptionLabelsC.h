#pragma once
// The CIA's option labels row (type 39): seven touch cells of 76 pixels.
// Cells 0, 1, 2 and 4 carry the parameter categories Intensity, Focus,
// Color and Beam: a touch queues the ParamCategory key (383, value 1) with
// the category (1, 2, 3, 8), on press with key edge 2 and on release with
// edge 1. Cells 3, 5 and 6 carry nothing. A category whose parameter filter
// is on shows "Filter ON" in red under its name; the row repaints when a
// notifier pass reports the filters (data kind 29) and a cell's filter text
// differs from the one last painted.
//
// Owned by its Qt parent (the CIA manager); GUI thread only.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Controls/ControlCommandListC.h"

#include <QString>

#include <array>
#include <functional>

class IControlCommandQueueC;

class DisplayCIAOptionLabelsC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int TYPE = 39;
    static constexpr int CELLS = 7;
    static constexpr int CELL_WIDTH = 76;
    static constexpr int CELL_HEIGHT = 36;
    static constexpr int KEY_PARAM_CATEGORY = 383;
    static constexpr int KIND_FILTERS = 29;
    static constexpr int EDGE_DOWN = 2;
    static constexpr int EDGE_UP = 1;
    // The categories of the cells (0: none).
    static constexpr std::array<int, CELLS> CATEGORIES = {1, 2, 3, 0, 8, 0, 0};

    // The filter state of a parameter category, read at every paint (null:
    // nothing filtered).
    using FilterQueryC = std::function<bool(int category)>;

    // commands may be null (nothing is queued); not owned.
    DisplayCIAOptionLabelsC(QWidget* parent, IControlCommandQueueC* commands, FilterQueryC filtered = {});
    ~DisplayCIAOptionLabelsC() override;

    int GetDisplayType() const override { return TYPE; }
    void DoRefresh() override;

    QString CellLabel(int cell) const { return m_Shown.at(static_cast<std::size_t>(cell)); }
    // The filter text of the cell as the next paint draws it ("" for none).
    QString FilterText(int cell) const;
    // Repaints asked by the notifier, each for a changed filter text (read
    // by tests).
    int RefreshCount() const { return m_Refreshes; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void QueueCell(int x, int edge);

    std::array<QString, CELLS> m_Shown;
    std::array<ControlCommandListC, CELLS> m_Commands;
    std::array<QString, CELLS> m_Labels;
    IControlCommandQueueC* m_Queue;
    FilterQueryC m_Filtered;
    // Which cells showed "Filter ON" when the last repaint was asked.
    std::array<bool, CELLS> m_Painted{};
    int m_Refreshes = 0;
};
