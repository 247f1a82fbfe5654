#pragma once
// The About page of one effect (the container's page code 13): its number,
// label, channels and scale, and the cues that use it (first, last, how
// many). It refreshes at most every fourth pass of any data change while
// visible, keeps its texts in an EffectAboutTextsC and repaints only when
// one changed. Until the container sets an effect it names none (-1.0).
//
// GUI thread only. The refresh reads the show under the context lock
// (owner "DisplayCIAEffectAboutC DoRefresh").

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/AboutTextRecords.h"
#include "Console/Displays/Base/DisplayC.h"

#include <QFont>

class EffectC;
class IShowDataC;
class TargetC;

class DisplayCIAEffectAboutC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x48;
    // Texts by index (the others stay empty).
    enum TextE {
        TEXT_NUMBER = 0,
        TEXT_CHANNELS = 1,
        TEXT_SCALE = 2,
        TEXT_LABEL = 3,
        TEXT_FIRST_CUE = 4,
        TEXT_LAST_CUE = 5,
        TEXT_CUE_COUNT = 6
    };

    explicit DisplayCIAEffectAboutC(QWidget* parent);
    ~DisplayCIAEffectAboutC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    // A new number is stored; the next refresh shows it.
    void SetEffectNumber(double number);
    double GetEffectNumber() const { return m_EffectNumber; }
    const EffectAboutTextsC& Texts() const { return m_Texts; }
    // "Effect <number>: <label>"; "Effect" alone while no effect is shown.
    QString Title() const;
    int RepaintCount() const { return m_RepaintCount; }

    void DoRefresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Fill(IShowDataC& show, const EffectC& effect, EffectAboutTextsC& texts) const;
    // A level or effect assignment of the cue runs this effect.
    bool CueUsesEffect(const TargetC& cue) const;

    EffectAboutTextsC m_Texts;
    double m_EffectNumber = -1.0;
    QFont m_TitleFont;
    QFont m_RowFont;
    int m_RepaintCount = 0;
};
