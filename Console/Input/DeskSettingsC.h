#pragma once
// The desk settings store: the twelve settings of this console's desk
// (beeps, level wheel and encoders, key auto-repeat, the report's paper),
// each one key of vek.ini [VEK] written as "%i". The console core owns the
// one store; the desk settings page changes it, the input processor, the
// sound thread and start-up read it.
//
// Reading: every key is read with the value held as its default, so a
// missing key leaves the value; a value read is brought into the range the
// page can set (a slider's range; "BeepsOff" other than 0 reads as 1), so
// nothing out of range reaches the surface or the sound thread. "Orient"
// and "PaperSize" are kept as read (the report takes any other value as
// Letter or landscape).
//
// Values: whole 32-bit atomics, read from any thread without a lock; the GUI
// thread writes them. The ini calls take the profile layer's own locks.

#include "Console/Input/IDeskSettingsC.h"

#include <array>
#include <atomic>
#include <string>

enum class DeskSettingE {
    ErrorBeepFreq,
    ErrorBeepLength,
    AdvisoryBeepFreq,
    AdvisoryBeepLength,
    BeepsOff,
    LevelWheelTicks,
    EncoderAccFactor,
    LevelWheelAccFactor,
    AutoRepeatDelay,
    AutoRepeatSpeed,
    Orient,
    PaperSize,
    Count
};

class DeskSettingsC : public IDeskSettingsC {
public:
    static constexpr int COUNT = static_cast<int>(DeskSettingE::Count);
    static constexpr const char* INI_FILE = "vek.ini";
    static constexpr const char* INI_SECTION = "VEK";

    // One setting's ini key, start value and the range a read is brought to
    // (clamped false: kept as read).
    struct RowC {
        const char* key;
        int initial;
        int minimum;
        int maximum;
        bool clamped;
    };
    static const RowC& Row(DeskSettingE setting);

    // The start values; nothing is read yet. iniFile: the profile file
    // name (a name without a folder lies in the Windows directory).
    explicit DeskSettingsC(std::string iniFile = INI_FILE);
    DeskSettingsC(const DeskSettingsC&) = delete;
    DeskSettingsC& operator=(const DeskSettingsC&) = delete;

    // Reads every key (GUI thread). Writes nothing.
    void ReadAll();
    // Reads one key (GUI thread).
    void Read(DeskSettingE setting);
    // A value read brought into the setting's range.
    static int Normalised(DeskSettingE setting, int value);

    int Get(DeskSettingE setting) const;
    // Stores the value (GUI thread); nothing is written.
    void Set(DeskSettingE setting, int value);
    // Writes the held value as "%i" (GUI thread); false when the file
    // could not be written (the value stays in use).
    bool Write(DeskSettingE setting) const;
    // Set, then Write.
    bool Store(DeskSettingE setting, int value);

    const std::string& IniFile() const { return m_iniFile; }

    // ---- IDeskSettingsC (any thread) ----
    int AutoRepeatDelay() const override { return Get(DeskSettingE::AutoRepeatDelay); }
    int AutoRepeatSpeed() const override { return Get(DeskSettingE::AutoRepeatSpeed); }
    int LevelWheelTicks() const override { return Get(DeskSettingE::LevelWheelTicks); }
    int EncoderAccFactor() const override { return Get(DeskSettingE::EncoderAccFactor); }
    int LevelWheelAccFactor() const override { return Get(DeskSettingE::LevelWheelAccFactor); }

    // ---- the sound thread's values (any thread) ----
    int BeepFrequency() const { return Get(DeskSettingE::ErrorBeepFreq); }
    int BeepDuration() const { return Get(DeskSettingE::ErrorBeepLength); }
    int AdvisoryFrequency() const { return Get(DeskSettingE::AdvisoryBeepFreq); }
    int AdvisorySpan() const { return Get(DeskSettingE::AdvisoryBeepLength); }
    int BeepsOff() const { return Get(DeskSettingE::BeepsOff); }

private:
    std::string m_iniFile;
    std::array<std::atomic<int>, COUNT> m_values;
};
