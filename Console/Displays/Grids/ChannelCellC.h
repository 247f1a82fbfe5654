#pragma once
// One cell of the channel grid (the value of its map, keyed by channel
// number): the channel's selection flags and fixture kind, its four
// category rows (CellRowC: 0 intensity, 1 focus, 2 colour, 3 beam), the
// pen of its number, its place in the widget, the timing mark, the level
// record it shows (its own one, filled in live, blind-cue and park views,
// or one of the show) and the scratch flags of one refresh. Magic-sheet
// channel items show a cell too. Copies copy every field, the own level
// record by its own copy. No lock: GUI thread; the level pointer is read
// under the context lock.

#include "Console/Displays/Base/CellRowC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"

#include <QColor>

#include <array>

class ChannelCellC {
public:
    static constexpr int ROW_COUNT = 4;
    // The value kind of the own level record: display values.
    static constexpr int OWN_LEVEL_KIND = 6;
    static QColor DefaultNumberColour() { return {165, 155, 170}; }

    ChannelCellC() : m_OwnLevels(OWN_LEVEL_KIND) {}
    ChannelCellC(const ChannelCellC& other) : m_OwnLevels(OWN_LEVEL_KIND) { *this = other; }
    ChannelCellC& operator=(const ChannelCellC& other)
    {
        if (this == &other)
            return *this;
        AssignDrawn(other);
        m_Selected = other.m_Selected;
        m_Specified = other.m_Specified;
        m_Conventional = other.m_Conventional;
        m_Rows = other.m_Rows;
        m_Levels = other.m_Levels == &other.m_OwnLevels ? &m_OwnLevels : other.m_Levels;
        m_OwnLevels.CopyFrom(other.m_OwnLevels);
        return *this;
    }
    // Only the drawn part: the three flags, the number colour, the place
    // and the timing mark (what a magic-sheet item takes over).
    void AssignDrawn(const ChannelCellC& other)
    {
        m_Redraw = other.m_Redraw;
        m_Evaluate = other.m_Evaluate;
        m_Parked = other.m_Parked;
        m_NumberColour = other.m_NumberColour;
        m_X = other.m_X;
        m_Y = other.m_Y;
        m_TimeMarker = other.m_TimeMarker;
        m_TimeMarkerColour = other.m_TimeMarkerColour;
    }

    bool m_Selected = false;
    bool m_Specified = false;
    bool m_Conventional = true;
    std::array<CellRowC, ROW_COUNT> m_Rows;
    QColor m_NumberColour = DefaultNumberColour();
    int m_X = 0;
    int m_Y = 0;
    bool m_TimeMarker = false;
    QColor m_TimeMarkerColour = QColor(0, 0, 0);
    // The record the cell shows: &m_OwnLevels, one of the show's, or null.
    const ChannelLevelC* m_Levels = nullptr;
    ChannelLevelC m_OwnLevels;
    bool m_Redraw = false;
    bool m_Evaluate = false;
    bool m_Parked = false;
};
