#pragma once
// The About page of one palette or preset (two instances in the container):
// its number and label, how many channels its own levels hold, and which
// cues (how many, in how many cue lists, the first and the last) refer to
// it; for a palette also how many presets do. It refreshes at most every
// fourth pass of any data change while visible, keeps its texts in a
// PaletteAboutTextsC and repaints only when one changed.
//
// GUI thread only. The refresh reads the show under the context lock
// (owner "DisplayCIAPaletteAboutC DoRefresh").

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/AboutTextRecords.h"
#include "Console/Displays/Base/DisplayC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <QFont>

class ChannelLevelListC;
class IShowDataC;

class DisplayCIAPaletteAboutC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x44;
    // Page kinds.
    enum KindE { KIND_PRESET = 0, KIND_COLOUR = 1, KIND_INTENSITY = 2, KIND_FOCUS = 3, KIND_BEAM = 4 };
    // Texts by index.
    enum TextE {
        TEXT_NUMBER = 0,
        TEXT_LABEL = 1,
        TEXT_CUES = 2,
        TEXT_PRESETS = 3,
        TEXT_MOVES = 4,
        TEXT_FIRST_CUE = 5,
        TEXT_LAST_CUE = 6,
        TEXT_CUE_LISTS = 7
    };

    explicit DisplayCIAPaletteAboutC(QWidget* parent);
    ~DisplayCIAPaletteAboutC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    // Stores the kind; the next refresh shows it.
    void SetKind(int kind) { m_Kind = kind; }
    int GetKind() const { return m_Kind; }
    // Stores the target; the next refresh shows it.
    void SetTarget(const TObjectId& target) { m_Target = target; }
    const TObjectId& GetTarget() const { return m_Target; }
    const PaletteAboutTextsC& Texts() const { return m_Texts; }
    // The title as drawn; empty for a kind outside 0 to 4.
    QString Title() const;
    // The rows drawn for the kind, as (y, text index).
    std::vector<std::pair<int, int>> Rows() const;
    // How many times a changed record scheduled a repaint.
    int RepaintCount() const { return m_RepaintCount; }

    void DoRefresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsPalette() const { return m_Kind >= KIND_COLOUR && m_Kind <= KIND_BEAM; }
    // The object's own levels; null when the show lacks it.
    const ChannelLevelListC* FindLevels(IShowDataC& show, QString& label) const;
    // The first level of the list that refers to the target.
    bool RefersToTarget(const ChannelLevelListC& levels, int refKind) const;
    void Fill(IShowDataC& show, PaletteAboutTextsC& texts) const;

    int m_Kind = KIND_PRESET;
    PaletteAboutTextsC m_Texts;
    TObjectId m_Target{-1.0, -1.0, -1.0};
    QFont m_TitleFont;
    QFont m_RowFont;
    int m_RepaintCount = 0;
};
