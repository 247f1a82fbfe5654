#pragma once
// The show settings page (type 53): the settings stored with the show, in
// seven sub-pages chosen by a column of buttons on the left (78 x 41 each):
// Show Settings (channels, auto-mark, partitioned control, dimmer doubling
// offset), Cue Settings (the cue defaults panel), Fader Configuration (runs
// the fader page dialog and keeps the sub-page), three empty sub-pages and
// Show Control (time code and MIDI Show Control). A value button changes
// nothing itself: it resets the command line and queues the key of its
// setting (Enter too for auto-mark and partitioned control), which the
// operator completes there. The values follow data kind 31 while shown and
// catch up when the page or a sub-page is shown.
//
// Owned by its Qt parent (the setup page). GUI thread only; the system
// settings are read under the context lock (IDisplayContextC).

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"

#include <QFont>

#include <array>
#include <functional>

class CIACueDefaultsC;
class CIASelectionControlC;
class SoftSelectButtonC;
class SystemSettingsC;

class DisplayCIAShowSettingsC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int TYPE = 0x35;
    enum SubPageE { SHOW, CUE, FADER, FILTER, ENCODER, PARTITION, SHOW_CONTROL, SUB_PAGES };
    enum ValueE {
        NUM_OF_CHANNELS,
        AUTO_MARK,
        PARTITIONED_CONTROL,
        DIMMER_DOUBLING_OFFSET,
        SMPTE_TIME_CODE,
        MIDI_TIME_CODE,
        ACN_RECEIVE_IDS,
        ACN_TRANSMIT_ID,
        MSC_TRANSMIT_CHANNEL,
        MSC_RECEIVE_CHANNEL,
        MSC_RECEIVE,
        MSC_TRANSMIT,
        VALUES
    };
    static constexpr int KIND_SETTINGS = 31;
    static constexpr int COMMAND_KIND = 6;
    static constexpr int TAB_WIDTH = 78;
    static constexpr int TAB_HEIGHT = 41;
    static constexpr int NUMBER_LIST_SIZE = 100;

    // runFaderDialog runs the fader page configuration dialog modally
    // (null: no dialog); the page sets the workspace's modal mode around it.
    explicit DisplayCIAShowSettingsC(QWidget* parent, std::function<void()> runFaderDialog = {});
    ~DisplayCIAShowSettingsC() override;

    int GetDisplayType() const override { return TYPE; }
    void DoRefresh() override;

    // ---- for the tests and the gallery ----
    int CurrentSubPage() const { return m_subPage; }
    SoftSelectButtonC* SubPageButton(int index) const { return m_subPageButtons.at(std::size_t(index)); }
    CIASelectionControlC* ValueButton(int index) const { return m_valueButtons.at(std::size_t(index)); }
    CIACueDefaultsC* CueDefaults() const { return m_cueDefaults; }
    // The value texts of the settings, as DoRefresh shows them.
    static std::array<QString, VALUES> ValueTexts(const SystemSettingsC& settings);

public Q_SLOTS:
    void DoShow() { ShowSubPage(SHOW); }
    void DoCue() { ShowSubPage(CUE); }
    void DoFader();
    void DoFilter() { ShowSubPage(FILTER); }
    void DoEncoder() { ShowSubPage(ENCODER); }
    void DoPartition() { ShowSubPage(PARTITION); }
    void DoShowControl() { ShowSubPage(SHOW_CONTROL); }
    void DoNumOfChans() { PressValue(NUM_OF_CHANNELS); }
    void DoAutoMark() { PressValue(AUTO_MARK); }
    void DoPartitionedControl() { PressValue(PARTITIONED_CONTROL); }
    void DoDimDoubOff() { PressValue(DIMMER_DOUBLING_OFFSET); }
    void DoSmpteTC() { PressValue(SMPTE_TIME_CODE); }
    void DoMidiTC() { PressValue(MIDI_TIME_CODE); }
    void DoMscAcnReceiveId() { PressValue(ACN_RECEIVE_IDS); }
    void DoMscAcnTransmitId() { PressValue(ACN_TRANSMIT_ID); }
    void DoMscReceiveChan() { PressValue(MSC_RECEIVE_CHANNEL); }
    void DoMscTransmitChan() { PressValue(MSC_TRANSMIT_CHANNEL); }
    void DoMscReceiveEnabled() { PressValue(MSC_RECEIVE); }
    void DoMscTransmitEnabled() { PressValue(MSC_TRANSMIT); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowSubPage(int page);
    void Layout();
    void PressValue(int value);
    void RequestRefresh();

    std::array<SoftSelectButtonC*, SUB_PAGES> m_subPageButtons{};
    std::array<CIASelectionControlC*, VALUES> m_valueButtons{};
    CIACueDefaultsC* m_cueDefaults = nullptr;
    QFont m_titleFont;
    std::function<void()> m_runFaderDialog;
    int m_subPage = SHOW;
};
