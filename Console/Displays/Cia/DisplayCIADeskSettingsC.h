#pragma once
// The "Desk" page of the setup page: the settings of this console's desk,
// in six sub-pages chosen by a column of tabs on the left (78 x 48 each):
//
//   0 Record Defaults, 1 Manual Control: the console user's defaults as the
//     show's system settings hold them. A control changes nothing itself:
//     it resets the command line and queues the keys of its setting, which
//     the operator completes there. Values follow data kind 31 while shown.
//   2 Face Panel: beeps (values, tests, on/off), level wheel ticks (sent to
//     the surface) and the wheel and encoder acceleration factors.
//   3 Face Panel Keypad: key auto-repeat delay and speed.
//   4 Displays: the workspace's high contrast, reference labels and group
//     by 5 switches, and the primary and slider monitors' offsets.
//   5 Print Settings: the report's orientation and paper size.
//
// Sub-pages 2, 3 and 5 change the desk settings store at once and write
// the changed key to vek.ini; sub-page 4 changes the workspace. The page
// reads the store's keys again when it is made.
//
// Owned by its Qt parent (the setup page). GUI thread only; the system
// settings are read under the context lock (IDisplayContextC), the beep
// requests raised under the lock "Sound" (ISoundRequestsC).

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Input/DeskSettingsC.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class CIASelectionControlC;
class ISoundRequestsC;
class ISurfaceCommandsC;
class SliderControlC;
class SoftSelectButtonC;
class SystemSettingsC;

// What the desk page reaches beyond the display services. Every member
// has a plain default.
struct DeskSettingsPageServicesC {
    enum class SwitchE { HighContrast, ShowRefString, GroupBy5 };

    // The store (null: one of the page's own, read from vek.ini).
    DeskSettingsC* store = nullptr;
    // The beep requests (null: nothing plays).
    ISoundRequestsC* sounds = nullptr;
    // The control surface (null: nothing is sent).
    ISurfaceCommandsC* surface = nullptr;
    // The workspace's display switches (null: read as off, set nowhere).
    std::function<bool(SwitchE)> getSwitch;
    std::function<void(SwitchE, bool)> setSwitch;
    // The numbers of the primary and the slider monitor (null: 0 and 2).
    std::function<int()> primaryMonitor;
    std::function<int()> sliderMonitor;
    // The horizontal or vertical offset of a monitor's record, to read and
    // write; null when the monitor has no record (null function: none has).
    std::function<int*(int monitor, bool vertical)> monitorOffset;
    // A monitor offset changed (null: the display services' notifier is
    // told data kind 40).
    std::function<void()> monitorsChanged;
    // The console's user number (null: the context wrapper's user).
    std::function<double()> userNumber;
};

class DisplayCIADeskSettingsC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    enum SubPageE { RECORD_DEFAULTS, MANUAL_CONTROL, FACE_PANEL, FACE_PANEL_KEYS, DISPLAYS, PRINTING, SUB_PAGES };
    static constexpr int DEFAULT_CONTROLS = 36;
    static constexpr int RECORD_CONTROLS = 22;
    static constexpr int PANEL_TOGGLES = 5;
    static constexpr int SOUND_SLIDERS = 4;
    static constexpr int WHEEL_SLIDERS = 3;
    static constexpr int REPEAT_SLIDERS = 2;
    static constexpr int DO_COUNT = 4;
    static constexpr int PRINT_BUTTONS = 7;
    static constexpr int KIND_SETTINGS = 31;
    static constexpr int KIND_MONITOR_OFFSETS = 40;
    static constexpr int COMMAND_KIND = 6;
    static constexpr int TAB_WIDTH = 78;
    static constexpr int TAB_HEIGHT = 48;
    // The level wheel's mode command: EV_ENCODER_MODE_SET of location -1,
    // code 1, the value this base plus the ticks.
    static constexpr int WHEEL_LOCATION = -1;
    static constexpr int WHEEL_CODE = 1;
    static constexpr int WHEEL_MODE_BASE = 1280;
    // Which sliders are which.
    enum SoundSliderE { ERROR_FREQ, ERROR_LENGTH, ADVISORY_FREQ, ADVISORY_LENGTH };
    enum WheelSliderE { WHEEL_TICKS, WHEEL_ACC, ENCODER_ACC };
    enum RepeatSliderE { REPEAT_DELAY, REPEAT_SPEED };
    enum DisplayToggleE { HIGH_CONTRAST, REFERENCE_LABELS, GROUP_BY_5, DISPLAY_TOGGLES };
    enum PrintButtonE { PORTRAIT, LANDSCAPE, LETTER, ELEVEN_BY_SEVENTEEN, A2, A3, A4 };

    DisplayCIADeskSettingsC(QWidget* parent, DeskSettingsPageServicesC services = {});
    ~DisplayCIADeskSettingsC() override;

    void DoRefresh() override;

    // ---- for the tests and the gallery ----
    int CurrentSubPage() const { return m_subPage; }
    SoftSelectButtonC* Tab(int index) const { return m_tabs.at(std::size_t(index)); }
    CIASelectionControlC* DefaultControl(int index) const { return m_defaults.at(std::size_t(index)); }
    CIASelectionControlC* PanelToggle(int index) const { return m_panelToggles.at(std::size_t(index)); }
    SliderControlC* SoundSlider(int index) const { return m_soundSliders.at(std::size_t(index)); }
    SliderControlC* WheelSlider(int index) const { return m_wheelSliders.at(std::size_t(index)); }
    SliderControlC* RepeatSlider(int index) const { return m_repeatSliders.at(std::size_t(index)); }
    SliderControlC* OffsetSlider(int index) const { return m_displayOffsets.at(std::size_t(index)); }
    CIASelectionControlC* DisplayToggle(int index) const { return m_displayToggles.at(std::size_t(index)); }
    SoftSelectButtonC* ErrorTest() const { return m_errorTest; }
    SoftSelectButtonC* AdvisoryTest() const { return m_advisoryTest; }
    SoftSelectButtonC* SoundsOnOff() const { return m_soundsOnOff; }
    SoftSelectButtonC* EncoderResetButton() const { return m_encoderReset; }
    SoftSelectButtonC* OffsetsResetButton() const { return m_offsetsReset; }
    SoftSelectButtonC* PrintButton(int index) const { return m_printButtons.at(std::size_t(index)); }
    DeskSettingsC& Store() const { return *m_store; }
    // The shared axis captions of the offset sliders (one table for the
    // program's life).
    static const std::array<QString, DO_COUNT>& AxisCaptions();

public Q_SLOTS:
    void DoRecordDefaults() { ShowSubPage(RECORD_DEFAULTS); }
    void DoManualControl() { ShowSubPage(MANUAL_CONTROL); }
    void DoFacePanel() { ShowSubPage(FACE_PANEL); }
    void DoFacePanelKeys() { ShowSubPage(FACE_PANEL_KEYS); }
    void DoDisplays() { ShowSubPage(DISPLAYS); }
    void DoPrinting() { ShowSubPage(PRINTING); }

    // Record defaults, in control order.
    void DoAutoPlayback() { PressDefault(0); }
    void DoTrack() { PressDefault(1); }
    void DoBackTimeUp() { PressDefault(2); }
    void DoBackTimeDown() { PressDefault(3); }
    void DoBackTimeFocus() { PressDefault(4); }
    void DoBackTimeColor() { PressDefault(5); }
    void DoBackTimeBeam() { PressDefault(6); }
    void DoRecordConfirm() { PressDefault(7); }
    void DoAutoSave() { PressDefault(8); }
    void DoSystemBlocks() { PressDefault(9); }
    void DoGo2QTimeUp() { PressDefault(10); }
    void DoGo2QTimeDown() { PressDefault(11); }
    void DoGo2QTimeFocus() { PressDefault(12); }
    void DoGo2QTimeColor() { PressDefault(13); }
    void DoGo2QTimeBeam() { PressDefault(14); }
    void DoAssertTimeUp() { PressDefault(15); }
    void DoAssertTimeDown() { PressDefault(16); }
    void DoAssertTimeFocus() { PressDefault(17); }
    void DoAssertTimeColor() { PressDefault(18); }
    void DoAssertTimeBeam() { PressDefault(19); }
    void DoDeleteConfirm() { PressDefault(20); }
    void DoAutoSaveTime() { PressDefault(21); }
    // Manual control.
    void DoIntUp() { PressDefault(22); }
    void DoIntDown() { PressDefault(23); }
    void DoFocus() { PressDefault(24); }
    void DoColor() { PressDefault(25); }
    void DoBeam() { PressDefault(26); }
    void DoHighlite() { PressDefault(27); }
    void DoLevel() { PressDefault(28); }
    void DoSneakUp() { PressDefault(29); }
    void DoSneakDown() { PressDefault(30); }
    void DoSneakFocus() { PressDefault(31); }
    void DoSneakColor() { PressDefault(32); }
    void DoSneakBeam() { PressDefault(33); }
    void DoPlus() { PressDefault(34); }
    void DoMinus() { PressDefault(35); }

    // Face panel.
    void DoMode() { PressPanelToggle(0); }
    void DoErrorMessages() { PressPanelToggle(1); }
    void DoEncoders() { PressPanelToggle(2); }
    void DoBacklight() { PressPanelToggle(3); }
    void DoContrast() { PressPanelToggle(4); }
    void SliderMoved() { SoundSliderMoved(ERROR_FREQ); }
    void SliderMoved2() { SoundSliderMoved(ERROR_LENGTH); }
    void SliderMoved3() { SoundSliderMoved(ADVISORY_FREQ); }
    void SliderMoved4() { SoundSliderMoved(ADVISORY_LENGTH); }
    void TestSound();
    void TestAdvisory();
    void TurnOffBeeps();

    // Displays.
    void PrimaryOffsetX() { DisplayOffsetMoved(0); }
    void PrimaryOffsetY() { DisplayOffsetMoved(1); }
    void SliderOffsetX() { DisplayOffsetMoved(2); }
    void SliderOffsetY() { DisplayOffsetMoved(3); }
    void ResetDisplayOffsets();
    void DoHiContrast() { ToggleSwitch(HIGH_CONTRAST); }
    void DoLabels() { ToggleSwitch(REFERENCE_LABELS); }

    // Level wheel and encoders.
    void EncoderDetent();
    void EncoderAcc();
    void LWAcc();
    void EncoderReset();

    // Keypad.
    void GroupBy5() { ToggleSwitch(GROUP_BY_5); }
    void RepeatDelayMoved();
    void RepeatSpeedMoved();

    // Print settings.
    void DoPortrait() { ChooseOrientation(0); }
    void DoLandscape() { ChooseOrientation(1); }
    void DoLetter() { ChoosePaper(0); }
    void DoLegal() { ChoosePaper(1); }
    void DoA2() { ChoosePaper(2); }
    void DoA3() { ChoosePaper(3); }
    void DoA4() { ChoosePaper(4); }

public:
    // Applies slider i's value to its monitor record (an index outside
    // 0..3 is refused with an assertion).
    void DisplayOffsetMoved(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    void ShowSubPage(int page);
    void HideAll();
    void LayoutFacePanel();
    void LayoutDisplays();
    void LayoutPrinting();
    void PressDefault(int index);
    void PressPanelToggle(int index);
    void QueueKeys(int firstKey, int secondKey);
    void SoundSliderMoved(int index);
    void SendWheelTicks(int ticks);
    void ToggleSwitch(int toggle);
    bool Switch(int toggle) const;
    void ChooseOrientation(int orient);
    void ChoosePaper(int size);
    void SelectPrintButtons();
    int MonitorOf(int index) const;
    int* OffsetOf(int index) const;
    // The value text of default control i from the settings; false when
    // the user has no record.
    void FillDefaults(SystemSettingsC& settings);
    void PaintCaption(class QPainter& painter, const QString& text, int x, int y, int width) const;
    void PaintFrame(QPainter& painter, int x, int width, int roundX) const;

    DeskSettingsPageServicesC m_services;
    std::unique_ptr<DeskSettingsC> m_ownStore;
    DeskSettingsC* m_store = nullptr;

    std::array<SoftSelectButtonC*, SUB_PAGES> m_tabs{};
    std::array<CIASelectionControlC*, DEFAULT_CONTROLS> m_defaults{};
    std::array<CIASelectionControlC*, PANEL_TOGGLES> m_panelToggles{};
    std::array<SliderControlC*, SOUND_SLIDERS> m_soundSliders{};
    SoftSelectButtonC* m_advisoryTest = nullptr;
    SoftSelectButtonC* m_soundsOnOff = nullptr;
    std::array<SliderControlC*, WHEEL_SLIDERS> m_wheelSliders{};
    SoftSelectButtonC* m_errorTest = nullptr;
    SoftSelectButtonC* m_encoderReset = nullptr;
    std::array<SliderControlC*, REPEAT_SLIDERS> m_repeatSliders{};
    std::array<CIASelectionControlC*, DISPLAY_TOGGLES> m_displayToggles{};
    std::array<SliderControlC*, DO_COUNT> m_displayOffsets{};
    SoftSelectButtonC* m_offsetsReset = nullptr;
    std::array<SoftSelectButtonC*, PRINT_BUTTONS> m_printButtons{};
    int m_subPage = RECORD_DEFAULTS;
};
