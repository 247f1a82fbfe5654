#pragma once
// The cue defaults panel of the show settings page: six selection controls,
// five of which show the show's default cue times (intensity up and down,
// focus, colour, beam) and, when pressed, put "Cue" and the matching time
// key on the command line; the sixth, "Multi-part Cue Default", is only
// labelled. It follows the show settings (data kind 31) while visible and
// refreshes once each time it is shown. Reads the show under the context
// lock (IDisplayContextC); GUI thread.

#include "Console/Core/DataObserverC.h"

#include <QWidget>

#include <array>

class CIASelectionControlC;

class CIACueDefaultsC : public QWidget, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int BUTTON_COUNT = 6;
    static constexpr int TIMED_BUTTONS = 5;
    static constexpr int KIND_SETTINGS = 31;
    // Console keys: "Cue", then IntensityUp, IntensityDown, Focus, Color,
    // Beam; the command kind they are queued with.
    static constexpr int KEY_CUE = 26;
    static constexpr int KEY_FIRST_TIME = 507;
    static constexpr int COMMAND_KIND = 6;

    explicit CIACueDefaultsC(QWidget* parent);
    ~CIACueDefaultsC() override;

    CIASelectionControlC* Button(int index) const { return m_Buttons[std::size_t(index)]; }

    void DoRefresh() override;

public Q_SLOTS:
    void UpPressed();
    void DownPressed();
    void FocusPressed();
    void ColorPressed();
    void BeamPressed();
    void MPQDefaultPressed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Resets the command line, then queues "Cue" and the button's key.
    void QueueTimeKey(int button);

    std::array<CIASelectionControlC*, BUTTON_COUNT> m_Buttons{};
};
