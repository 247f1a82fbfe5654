#pragma once
// One line of the About Channel page's parameter table (ChannelAboutLineC):
// the parameter's name, its level as a channel cell's row draws it (text,
// pens, state letter), its source, timing and two further texts, and the
// texts of the sources behind it (ChannelAboutPartsC). Every text starts
// empty, the parts' texts null, the level a cleared row. The page fills
// its lines in each refresh and draws from them. Copies copy every field.
// No lock: GUI thread only.

#include "Console/Displays/Base/CellRowC.h"

#include <array>

#include <QString>

// The texts of the sources behind a line (value and source of up to five
// sources); null strings at first.
struct ChannelAboutPartsC {
    static constexpr int TEXT_COUNT = 10;
    std::array<QString, TEXT_COUNT> m_Texts;
};

struct ChannelAboutRow {
    QString m_Name = QStringLiteral("");
    CellRowC m_Level;
    QString m_Source = QStringLiteral("");
    QString m_Timing = QStringLiteral("");
    QString m_Extra1 = QStringLiteral("");
    QString m_Extra2 = QStringLiteral("");
    ChannelAboutPartsC m_Parts;
};

using ChannelAboutLineC = ChannelAboutRow;
