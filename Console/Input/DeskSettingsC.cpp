/*
 * Holds a fixed set of desk settings as integers in memory and mirrors them to one section of an
 * ini file. A table gives each setting its key, default and limits, and the setting's enum value
 * indexes both that table and the stored values. Values read from the file are normalised before
 * they are stored.
 */
#include "Console/Input/DeskSettingsC.h"

#include "Platform/PrivateProfile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr int BEEP_HZ_MAX = 2000;
constexpr int BEEP_MS_MAX = 1000;
constexpr int TICKS_MIN = 50;
constexpr int TICKS_MAX = 255;
constexpr int ACC_MAX = 900;
constexpr int REPEAT_MAX = 1000;
constexpr int UNUSED = 0;
constexpr int VALUE_TEXT_SIZE = 16;

// Rows must stay in DeskSettingE order, because the enum value is the index. A false last field
// lets the value through without limits.
constexpr std::array<DeskSettingsC::RowC, DeskSettingsC::COUNT> ROWS = {{
    {"ErrorMessageBeepFreq", 0, 0, BEEP_HZ_MAX, true},
    {"ErrorMessageBeepLength", 250, 0, BEEP_MS_MAX, true},
    {"AdvisoryMessageBeepFreq", 0, 0, BEEP_HZ_MAX, true},
    {"AdvisoryMessageBeepLength", 250, 0, BEEP_MS_MAX, true},
    {"BeepsOff", 1, 0, 1, true},
    {"Level Wheel Ticks", 150, TICKS_MIN, TICKS_MAX, true},
    {"Encoder Acc. Factor", 75, 0, ACC_MAX, true},
    {"Level Wheel Acc. Factor", 250, 0, ACC_MAX, true},
    {"AutoRepeat Delay", 500, 1, REPEAT_MAX, true},
    {"AutoRepeat Speed", 100, 1, REPEAT_MAX, true},
    {"Orient", 0, UNUSED, UNUSED, false},
    {"PaperSize", 0, UNUSED, UNUSED, false},
}};

std::size_t At(DeskSettingE setting) { return static_cast<std::size_t>(setting); }

} // namespace

const DeskSettingsC::RowC& DeskSettingsC::Row(DeskSettingE setting) { return ROWS.at(At(setting)); }

DeskSettingsC::DeskSettingsC(std::string iniFile) : m_iniFile(std::move(iniFile))
{
    // Defaults must be in place before the first Read, which hands the current value on as its
    // fallback.
    for (int i = 0; i < COUNT; ++i)
        m_values.at(static_cast<std::size_t>(i)).store(ROWS.at(static_cast<std::size_t>(i)).initial);
}

void DeskSettingsC::ReadAll()
{
    for (int i = 0; i < COUNT; ++i)
        Read(static_cast<DeskSettingE>(i));
}

void DeskSettingsC::Read(DeskSettingE setting)
{
    const int read = Platform::GetPrivateProfileInt(INI_SECTION, Row(setting).key, Get(setting), m_iniFile);
    Set(setting, Normalised(setting, read));
}

int DeskSettingsC::Normalised(DeskSettingE setting, int value)
{
    // For example, Level Wheel Ticks read as 300 becomes 255, and 20 becomes 50.
    const RowC& row = Row(setting);
    if (!row.clamped)
        return value;
    // Sounds are on only for an explicit 0.
    if (setting == DeskSettingE::BeepsOff)
        return value == 0 ? 0 : 1;
    return std::clamp(value, row.minimum, row.maximum);
}

int DeskSettingsC::Get(DeskSettingE setting) const { return m_values.at(At(setting)).load(); }

void DeskSettingsC::Set(DeskSettingE setting, int value) { m_values.at(At(setting)).store(value); }

bool DeskSettingsC::Write(DeskSettingE setting) const
{
    // The longest int text, "-2147483648", takes 12 bytes with its terminator.
    char text[VALUE_TEXT_SIZE] = {};
    std::snprintf(text, sizeof text, "%i", Get(setting));
    return Platform::WritePrivateProfileString(INI_SECTION, Row(setting).key, text, m_iniFile);
}

bool DeskSettingsC::Store(DeskSettingE setting, int value)
{
    // Memory changes first, since Write formats what Get returns; a failed write leaves the new
    // value in memory.
    Set(setting, value);
    return Write(setting);
}
