/*
 * Shows a paged grid of buttons that lists either the books of a catalogue or the filters of one
 * chosen book. A resize rebuilds the grid and ends in a fill, which writes the current page into
 * the buttons from the mode flag and that mode's offset. Presses are turned into a grid cell by
 * arithmetic, then page the list, switch the mode or record a pick. The catalogue may change
 * between calls, so the chosen book is checked again before each fill and press.
 */
#include "Controls/QColorPickerGelControl.h"

#include "Controls/ControlsResources.h"
#include "Controls/IGelCatalogueC.h"
#include "Controls/SoftSelectButtonC.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <cmath>

namespace {
constexpr int kDownColumn = 0;
constexpr int kUpColumn = 1;
constexpr int kBackColumn = 2;
constexpr int kPercent = 100;
const char* const kDownArrowPath = ":/images/misc/ss_downarrow.png";
const char* const kUpArrowPath = ":/images/misc/ss_uparrow.png";

// Buttons are reused from page to page, so each cell is blanked before it is filled; otherwise a
// short last page would keep texts and colours of the page before.
void ShowNothing(SoftSelectButtonC& button)
{
    button.SetUpperText(QString());
    button.SetText(QString());
    button.SetBottomText(QString());
    button.SetSelected(false);
    button.SetFaceColor(SoftSelectButtonC::kDefaultFace);
}
} // namespace

QColorPickerGelControl::QColorPickerGelControl(QWidget* parent, const IGelCatalogueC* catalogue)
    : QWidget(parent)
    , m_catalogue(catalogue)
    , m_scrollBar(this)
{
    InitControlsResources();
    m_scrollBar.LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleVertical);
    m_scrollBar.hide();
    connect(&m_scrollBar, &QScrollBarControl::positionChanged, this, &QColorPickerGelControl::onScroll);
}

// Gives the last pick, or zeros before the first one. The hue is in whole units, the saturation in
// percent.
void QColorPickerGelControl::GetPick(int& hue, int& saturation) const
{
    hue = m_pickedHue;
    saturation = m_pickedSaturation;
}

SoftSelectButtonC* QColorPickerGelControl::Button(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) {
        return nullptr;
    }
    // Buttons are stored row by row, so the page cells come first and the navigation row last. The
    // fills and the press handler count on this order.
    return m_buttons[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column)];
}

// Counted afresh each time: the library may have been reloaded.
int QColorPickerGelControl::CountBooks() const
{
    int count = 0;
    for (int m = 0; m_catalogue != nullptr && m < m_catalogue->ManufacturerCount(); ++m) {
        count += m_catalogue->BookCount(m);
    }
    return count;
}

// Turns a position in the list of all books into a manufacturer and a book within it. With 3 and 2
// books, position 4 passes the first manufacturer, becomes 1 and gives manufacturer 1, book 1.
// Past the end both fields stay -1.
QColorPickerGelControl::BookPlaceC QColorPickerGelControl::BookAt(int flatIndex) const
{
    if (m_catalogue == nullptr || flatIndex < 0) {
        return {};
    }
    for (int m = 0; m < m_catalogue->ManufacturerCount(); ++m) {
        const int books = m_catalogue->BookCount(m);
        if (flatIndex < books) {
            return BookPlaceC{m, flatIndex};
        }
        flatIndex -= books;
    }
    return {};
}

// The manufacturer is checked before its book count is asked for, so the catalogue is not queried
// with a stale manufacturer index.
bool QColorPickerGelControl::ChosenBookExists() const
{
    return m_catalogue != nullptr && m_chosenManufacturer >= 0 && m_chosenManufacturer < m_catalogue->ManufacturerCount()
        && m_chosenBook >= 0 && m_chosenBook < m_catalogue->BookCount(m_chosenManufacturer);
}

int QColorPickerGelControl::ChosenFilterCount() const
{
    return ChosenBookExists() ? m_catalogue->FilterCount(m_chosenManufacturer, m_chosenBook) : 0;
}

bool QColorPickerGelControl::LeaveStaleBook()
{
    if (!m_filterMode || ChosenBookExists()) {
        return false;
    }
    // Must be cleared before the rebuild: BuildGrid ends in Fill, which calls this method again
    // and would recurse without end.
    m_filterMode = false;
    BuildGrid(width(), height());
    Q_EMIT notify(NOTIFY_MODE_CHANGED);
    return true;
}

void QColorPickerGelControl::BuildGrid(int width, int height)
{
    m_bookOffset = 0;
    m_downArrow = QPixmap(kDownArrowPath);
    m_upArrow = QPixmap(kUpArrowPath);
    // The buttons are children of this widget, but a rebuild has to delete the old ones itself or
    // they would pile up under the new grid.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_columns = width / kCellWidth;
    m_rows = height / kCellHeight;

    bool barShown = false;
    const int filters = ChosenFilterCount();
    // Decides with the full width whether the filters need more than one page; only then is room
    // given to the bar.
    if (m_filterMode && PageSize() > 0 && filters > 0 && std::ceil(double(filters) / PageSize()) > 1) {
        // The bar can cost a column, so the pages are counted again. At 400 x 240 with 50 filters,
        // 5 columns by 4 rows make 3 pages; beside the bar 4 columns remain, 16 a page, so 4 pages
        // and a range of 0 to 3.
        m_columns = (width - kBarWidth) / kCellWidth;
        // A width that held one column may hold none beside the bar, and the page size is a
        // divisor below.
        if (PageSize() > 0) {
            const int pages = int(std::ceil(double(filters) / PageSize()));
            m_scrollBar.SetRange(0, pages - 1, RepaintMode::Later);
            m_scrollBar.SetValue(0, RepaintMode::Later);
            m_scrollBar.setGeometry(width - kBarWidth, 0, kBarWidth, height);
            barShown = true;
        }
    }
    m_scrollBar.setVisible(barShown);

    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            auto* button = new SoftSelectButtonC(this);
            button->m_wordWrap = true;
            button->setGeometry(column * kCellWidth, row * kCellHeight, kCellWidth, kButtonHeight);
            // The buttons only show; the control takes the presses.
            button->setAttribute(Qt::WA_TransparentForMouseEvents);
            bool shown = true;
            // The last row holds no entries: two arrows, the back button in filter mode, and
            // hidden cells after them.
            if (row == m_rows - 1) {
                if (column == kDownColumn) {
                    button->SetPixmap(m_downArrow, QRect(), false);
                } else if (column == kUpColumn) {
                    button->SetPixmap(m_upArrow, QRect(), false);
                } else if (column == kBackColumn) {
                    button->SetText(kBackText);
                    shown = m_filterMode;
                } else {
                    shown = false;
                }
            }
            button->setVisible(shown);
            m_buttons.push_back(button);
        }
    }
    Fill();
}

void QColorPickerGelControl::Fill()
{
    // When the book is gone, the rebuild has already filled the grid with books, so nothing is
    // left to do here.
    if (LeaveStaleBook()) {
        return;
    }
    if (m_filterMode) {
        FillFilters();
    } else {
        FillBooks();
    }
}

void QColorPickerGelControl::FillBooks()
{
    if (m_rows < 2) {
        return;
    }
    for (int k = 0; k < PageSize(); ++k) {
        SoftSelectButtonC& button = *m_buttons[static_cast<std::size_t>(k)];
        ShowNothing(button);
        const BookPlaceC place = BookAt(m_bookOffset + k);
        if (place.manufacturer >= 0) {
            button.SetText(m_catalogue->ManufacturerName(place.manufacturer) + " " + m_catalogue->BookName(place.manufacturer, place.book));
        }
    }
}

void QColorPickerGelControl::FillFilters()
{
    const int filters = ChosenFilterCount();
    for (int k = 0; k < PageSize(); ++k) {
        SoftSelectButtonC& button = *m_buttons[static_cast<std::size_t>(k)];
        ShowNothing(button);
        const int index = m_filterOffset + k;
        if (index >= filters) {
            continue;
        }
        const GelFilterC filter = m_catalogue->Filter(m_chosenManufacturer, m_chosenBook, index);
        // Other entries keep their cell but stay blank, so cell positions still match catalogue
        // indexes; PressFilter ignores them too.
        if (filter.colourFilter) {
            // A filter's whole name ("100 Bastard Amber"), on two lines
            // when it is long.
            button.m_bottomWrap = true;
            button.SetBottomText(filter.name);
            if (filter.rgb.has_value()) {
                button.SetFaceColor(*filter.rgb);
            }
        }
    }
}

void QColorPickerGelControl::onScroll()
{
    // The bar counts pages, the offset counts filters: value 2 with 16 a page starts at filter 32.
    const int offset = PageSize() * m_scrollBar.Value();
    if (offset != m_filterOffset) {
        m_filterOffset = offset;
        Fill();
    }
}

void QColorPickerGelControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An empty size keeps the old grid.
    if (event->size().width() != 0 && event->size().height() != 0) {
        BuildGrid(event->size().width(), event->size().height());
    }
}

void QColorPickerGelControl::PressFilter(int index)
{
    // Blank cells after the last filter can still be pressed.
    if (index >= ChosenFilterCount()) {
        return;
    }
    if (!m_catalogue->Filter(m_chosenManufacturer, m_chosenBook, index).colourFilter) {
        return;
    }
    double hue = 0.0;
    double saturation = 0.0;
    // A filter without a spectral curve has no colour to give: ignored.
    if (!m_catalogue->FilterHueSat(m_chosenManufacturer, m_chosenBook, index, hue, saturation)) {
        return;
    }
    // Both values are stored before the signal, so a directly connected slot can already read them
    // with GetPick. Fractions are cut off: a saturation of 0.756 gives 75.
    m_pickedHue = int(std::trunc(hue));
    m_pickedSaturation = int(std::trunc(saturation * kPercent));
    Q_EMIT notify(NOTIFY_PICKED);
}

void QColorPickerGelControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int row = pos.y() / kCellHeight;
    const int column = pos.x() / kCellWidth;
    // The signs are tested on the position because integer division rounds toward zero: x = -5
    // would land in column 0.
    if (pos.x() < 0 || pos.y() < 0 || row >= m_rows || column >= m_columns) {
        return;
    }
    // A rebuild replaces the cells this press was aimed at, so the press is dropped.
    if (LeaveStaleBook()) {
        return;
    }
    const int page = PageSize();
    const bool navigation = row == m_rows - 1;
    const int index = row * m_columns + column;
    if (!m_filterMode) {
        if (navigation && column == kDownColumn) {
            // Moves on only if the next page has an entry. With 45 books and 20 a page the offsets
            // are 0, 20 and 40; 60 is refused.
            if (m_bookOffset + page < CountBooks()) {
                m_bookOffset += page;
                Fill();
            }
        } else if (navigation && column == kUpColumn) {
            if (m_bookOffset - page >= 0) {
                m_bookOffset -= page;
                Fill();
            }
        } else if (!navigation) {
            const BookPlaceC place = BookAt(m_bookOffset + index);
            if (place.manufacturer >= 0) {
                m_chosenManufacturer = place.manufacturer;
                m_chosenBook = place.book;
                m_filterMode = true;
                // A new book starts at its first filter, whatever page the previous one was left
                // on.
                m_filterOffset = 0;
                Q_EMIT notify(NOTIFY_MODE_CHANGED);
            }
        }
        return;
    }
    if (navigation && column == kDownColumn) {
        if (m_filterOffset + page < ChosenFilterCount()) {
            m_filterOffset += page;
            Fill();
        }
    } else if (navigation && column == kUpColumn) {
        if (m_filterOffset - page >= 0) {
            m_filterOffset -= page;
            Fill();
        }
    } else if (navigation && column == kBackColumn) {
        m_filterMode = false;
        Q_EMIT notify(NOTIFY_MODE_CHANGED);
    } else if (!navigation) {
        PressFilter(m_filterOffset + index);
    }
}
