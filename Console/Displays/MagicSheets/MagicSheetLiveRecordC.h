#pragma once
// What one channel symbol of the live magic sheet view shows, kept between
// refreshes so that only symbols whose content changed are drawn again:
// the selection flags, the intensity-only flag, the four rows (0 intensity,
// 1 colour, 2 focus, 3 beam), the number's colour, the lower mark and the
// levels the rows were made from. GUI thread.

#include "ShowDataObjects/Core/ChannelLevelC.h"

#include <QColor>
#include <QString>

#include <array>

struct MagicSheetRowC {
    QString text;
    QColor textColour = QColor(0, 0, 0);
    QColor background = QColor(0, 0, 0);
    bool marker = false;
    QColor markerColour = QColor(0, 0, 0);

    bool operator==(const MagicSheetRowC& other) const = default;
};

class MagicSheetLiveRecordC {
public:
    static constexpr int ROW_COUNT = 4;
    // The kind of the record's own copy of a channel's levels.
    static constexpr int OWN_LEVEL_KIND = 6;

    MagicSheetLiveRecordC() : ownCopy(OWN_LEVEL_KIND) {}
    MagicSheetLiveRecordC(const MagicSheetLiveRecordC&) = delete;
    MagicSheetLiveRecordC& operator=(const MagicSheetLiveRecordC&) = delete;

    bool inLastSelection = false;
    bool inSelection = false;
    bool intensityOnly = false;
    std::array<MagicSheetRowC, ROW_COUNT> rows;
    QColor numberColour = QColor(0, 0, 0);
    bool lowerMark = false;
    // &ownCopy, one of the show's records, or null.
    const ChannelLevelC* levels = nullptr;
    ChannelLevelC ownCopy;
};
