#pragma once
// The display texts that describe one channel. The About Channel page and the
// lamp controls display each hold one; their refresh assigns the fields from
// the show data and their paint draws from them (the lamp controls use only
// the channel, label and fixture type). A new record holds empty texts, a
// false title flag and no rows. No lock: GUI thread only.

#include <vector>

#include <QString>

#include "Console/Displays/Base/ChannelAboutRow.h"

struct ChannelAboutTexts {
    QString m_FirstUsed;
    QString m_LastUsed;
    QString m_Label;
    QString m_NumOfCues;
    QString m_SpareText1;
    QString m_ProportionalLevel;
    QString m_Curve;
    QString m_Swap;
    QString m_InvertPanTilt;
    QString m_Keywords;
    QString m_PatchFlags;
    QString m_FixtureType;
    // Set by neither display; the title is the same either way.
    bool m_TitleFlag = false;
    QString m_Channel;
    QString m_SpareText2;
    QString m_SpareText3;
    QString m_AddressRange;
    QString m_NumOfCueLists;
    QString m_InhibitedBy;
    std::vector<ChannelAboutRow> m_ParameterRows;
};
