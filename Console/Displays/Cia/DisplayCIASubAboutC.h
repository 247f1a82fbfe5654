#pragma once
// The About page of one fader: a playback (its list, current and pending
// cue, timing and independent flags), a submaster (level, mode, times and
// fader place) or a grandmaster (level and fader place). It refreshes from
// IAboutDataC whenever one of its data kinds changes, also while hidden,
// keeps its texts in a SubAboutTextsC and repaints only when one changed.
//
// GUI thread only. The playback kind reads under the context lock (owner
// "DisplayCIASubAboutC DoRefresh"); the others read the caches without it.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/AboutTextRecords.h"
#include "Console/Displays/Base/DisplayC.h"

#include <QFont>

class IAboutDataC;

class DisplayCIASubAboutC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x45;
    enum KindE { KIND_PLAYBACK = 0, KIND_SUBMASTER = 1, KIND_GRANDMASTER = 2 };
    // The data kinds it follows: the fader caches and the playbacks.
    static constexpr int WATCHED_KINDS[] = {13, 14, 15, 16, 17, 32};
    // Texts by index.
    enum TextE {
        TEXT_LIST = 0,
        TEXT_CURRENT = 1,
        TEXT_PENDING = 2,
        TEXT_TIMING = 5,
        TEXT_INDEPENDENT = 6,
        TEXT_LEVEL = 9,
        TEXT_MODE = 10,
        TEXT_TIMES = 11,
        TEXT_FADER = 12,
        TEXT_CHANNELS = 13
    };

    // data null: the plain source. Registers with the installed notifier.
    DisplayCIASubAboutC(QWidget* parent, IAboutDataC* data = nullptr);
    ~DisplayCIASubAboutC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    // Same kind and number: nothing. Otherwise stores them and owes a
    // refresh at the next notification pass.
    void SetFader(int kind, int number);
    int GetKind() const { return m_Kind; }
    int GetFaderNumber() const { return m_FaderNumber; }
    const SubAboutTextsC& Texts() const { return m_Texts; }
    QString Title() const;
    // How many times a changed record scheduled a repaint.
    int RepaintCount() const { return m_RepaintCount; }

    void DoRefresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FillPlayback(SubAboutTextsC& texts);
    void FillSubmaster(SubAboutTextsC& texts);
    void FillGrandmaster(SubAboutTextsC& texts);

    IAboutDataC* m_Data;
    int m_Kind = KIND_PLAYBACK;
    int m_FaderNumber = 0;
    SubAboutTextsC m_Texts;
    QFont m_TitleFont;
    QFont m_RowFont;
    int m_RepaintCount = 0;
};
