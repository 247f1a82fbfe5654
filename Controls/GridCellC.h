#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <cstdint>

// One cell of the grid. The same class serves the data cells and the column
// cells of the column row; the column fields at the end are read only from
// column cells. Indexes of -1, alignments of -1 and transparent colours are
// "unset": the grid looks further along the attribute chain.
class GridCellC {
public:
    enum Kind { Text = 0, Image = 1 };
    static constexpr int kUnset = -1;

    virtual ~GridCellC() = default;

    QRect m_rect;
    QString m_text;
    QString m_subText;
    void* m_userData = nullptr;
    int m_margins = kUnset;
    int m_subTextMargins = kUnset;
    int m_image = kUnset;
    int m_alignment = kUnset;
    int m_subTextAlignment = kUnset;
    int m_kind = Text;
    int m_skin = kUnset;
    int m_editor = kUnset;
    int m_decoration = kUnset;
    int m_font = kUnset;
    int m_subTextFont = kUnset;
    QColor m_textColor = Qt::transparent;
    QColor m_subTextColor = Qt::transparent;
    QColor m_backgroundColor = Qt::transparent;
    bool m_dirty = true;
    bool m_merged = false;
    std::uint16_t m_rowSpan = 0;
    std::uint16_t m_columnSpan = 0;
    QPixmap m_cache; // drawing buffer of a merged block (anchor only)

    // Column cells only.
    int m_width = kUnset;
    int m_stretch = 0;
    int m_leftLineWidth = kUnset;
    int m_rightLineWidth = kUnset;
    QColor m_leftLineColor = Qt::transparent;
    QColor m_rightLineColor = Qt::transparent;
};
