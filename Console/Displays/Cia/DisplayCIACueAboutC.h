#pragma once
// The About page of one cue (the container's page code 4): where it runs or
// waits on the playbacks (with the fade time left), how many channels it
// moves, its effects, follow or hang, label, links to other objects, state
// flags, linked cue, loop count, curve, rate, timing and channels. The
// playback texts follow data kind 15, the cue texts data kind 0; both are
// rebuilt at once when the target changes or the page is shown. A cue that
// vanished keeps its last cue texts.
//
// GUI thread only. The playback state is read under the context lock
// (owner "DisplayCIACueAboutC DoRefresh"), the cue from the show under the
// same lock.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/AboutTextRecords.h"
#include "Console/Displays/Base/DisplayC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <QFont>

class IAboutDataC;
class IShowDataC;
class TargetC;

class DisplayCIACueAboutC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x42;
    // The data kinds it follows: the show's cues and the playbacks.
    static constexpr int KIND_CUES = 0;
    static constexpr int KIND_PLAYBACKS = 15;
    // Texts by index; the channels line is the record's last text.
    enum TextE {
        TEXT_NUMBER = 0,
        TEXT_PLAYBACK = 1,
        TEXT_MOVES = 2,
        TEXT_EFFECTS = 3,
        TEXT_FOLLOW = 4,
        TEXT_LABEL = 5,
        TEXT_LINKS = 6,
        TEXT_FLAGS = 7,
        TEXT_LINK = 8,
        TEXT_LOOP = 9,
        TEXT_CURVE = 10,
        TEXT_RATE = 11,
        TEXT_TIMING = 12,
        TEXT_REMAINING = 13
    };

    // data null: the plain source.
    DisplayCIACueAboutC(QWidget* parent, IAboutDataC* data = nullptr);
    ~DisplayCIACueAboutC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    // Another cue is stored and refreshed at once.
    void SetTarget(const TObjectId& target);
    const TObjectId& GetTarget() const { return m_Target; }
    const CueAboutTextsC& Texts() const { return m_Texts; }
    QString Title() const { return QStringLiteral("Cue %1").arg(m_Texts.m_Texts[TEXT_NUMBER]); }
    // How many refreshes ran past the visibility and target checks.
    int RefreshCount() const { return m_RefreshCount; }

    void DoRefresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RequestBoth();
    void FillPlayback(TargetC* cue);
    void FillCue(IShowDataC& show, TargetC& cue);

    IAboutDataC* m_Data;
    CueAboutTextsC m_Texts;
    TObjectId m_Target{-1.0, -1.0, -1.0};
    QFont m_TitleFont;
    QFont m_RowFont;
    int m_RefreshCount = 0;
};
