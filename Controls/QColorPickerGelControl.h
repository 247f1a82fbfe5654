#pragma once

#include "Controls/QScrollBarControl.h"

#include <QPixmap>
#include <QWidget>

#include <vector>

class IGelCatalogueC;
class SoftSelectButtonC;

// The colour picker's gel chooser: a grid of soft buttons, 76 x 48 pixels a
// cell, first listing the filter books of the fixture library, then, once a
// book is chosen, that book's filters with their swatches. The last row
// pages (down, up) and, in the filter list, goes "Back"; a bar at the right
// pages long filter lists. Pressing a filter picks the hue and saturation it
// gives a tungsten light and tells the owner: NOTIFY_PICKED; a change of
// list tells it NOTIFY_MODE_CHANGED, after which the owner lays the control
// out again and the resize refills it. GUI thread only.
class QColorPickerGelControl : public QWidget {
    Q_OBJECT
public:
    enum Notify {
        NOTIFY_PICKED = 1,
        NOTIFY_MODE_CHANGED = 3
    };
    static constexpr int kCellWidth = 76;
    static constexpr int kCellHeight = 48;
    static constexpr int kButtonHeight = 47;
    static constexpr int kBarWidth = 30;
    static constexpr const char* kBackText = "Back";

    // A null catalogue shows no books.
    explicit QColorPickerGelControl(QWidget* parent, const IGelCatalogueC* catalogue);
    ~QColorPickerGelControl() override = default;

    void GetPick(int& hue, int& saturation) const;

    bool IsFilterMode() const { return m_filterMode; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    int FilterOffset() const { return m_filterOffset; }
    int BookOffset() const { return m_bookOffset; }
    // The button at a grid place, null outside the grid.
    SoftSelectButtonC* Button(int row, int column) const;
    const QScrollBarControl& ScrollBar() const { return m_scrollBar; }
    QScrollBarControl& ScrollBar() { return m_scrollBar; }

Q_SIGNALS:
    void notify(int code);

public Q_SLOTS:
    void onScroll();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct BookPlaceC {
        int manufacturer = -1;
        int book = -1;
    };

    int PageSize() const { return (m_rows - 1) * m_columns; }
    int CountBooks() const;
    BookPlaceC BookAt(int flatIndex) const;
    bool ChosenBookExists() const;
    int ChosenFilterCount() const;
    void BuildGrid(int width, int height);
    void Fill();
    void FillBooks();
    void FillFilters();
    // Back to the book list when the chosen book left the library.
    bool LeaveStaleBook();
    void PressFilter(int index);

    const IGelCatalogueC* m_catalogue;
    std::vector<SoftSelectButtonC*> m_buttons;
    bool m_filterMode = false;
    int m_rows = 0;
    int m_columns = 0;
    int m_bookOffset = 0;
    int m_chosenManufacturer = 0;
    int m_chosenBook = 0;
    int m_filterOffset = 0;
    int m_pickedHue = 0;
    int m_pickedSaturation = 0;
    QPixmap m_downArrow;
    QPixmap m_upArrow;
    QScrollBarControl m_scrollBar;
};
