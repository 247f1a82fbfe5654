#pragma once
// The settings page's General tab: the device (host) name, the clock with
// manual setting, the time zone, the language and keyboard, the default
// printer, the show archive folder, the console's location and the Hask
// remote's channel and group (vek.ini), and buttons for touch-screen
// calibration, the monitor arrangement and the software-update search.
//
// The platform comes in through ServicesC (null members: that part is
// unavailable and logged where it would act). Changes apply at Save, each
// only when it is one: the name when it differs (case counts), the zone and
// the printer when the operator picked another, the keyboard when another
// id is chosen; the clock when a clock field was accepted changed. A
// location list without a selection keeps its stored part. Installers found
// on removable, network or optical drives are copied into a private folder
// and offered only when a "SHA256SUMS" beside them lists the copy's SHA-256;
// the copy runs through "ShellInstall.exe" after the operator's Yes.
// GUI thread.

#include "Common/VekAppHelper.h"
#include "XPE/Qel_Launch/ShellAsk.h"
#include "XPE/Qel_Launch/Tab.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Button;
class Dialog;
class DriveProvider;
class MonitorDialog;
class QComboBox;
class QLabel;
class QTimer;
class TextBox;

namespace Platform {
class IDisplayConfigC;
class IHostIdentityC;
class IKeyboardLayoutC;
class ILocalClockC;
class IPrinterProviderC;
class IProcessLauncherC;
class ISystemClockC;
class ITimeZoneProviderC;
struct TimeZoneEntryC;
} // namespace Platform

class GeneralTab : public Tab {
    Q_OBJECT
public:
    enum SettingE {
        SETTING_NAME = 0,
        SETTING_ARCHIVE,
        SETTING_LAT_LONG,
        SETTING_HASK_FREQ,
        SETTING_HASK_GROUP,
        SETTING_LANGUAGE,
        SETTING_KEYBOARD,
        SETTING_COUNT
    };
    enum ClockFieldE { FIELD_HOUR = 0, FIELD_MINUTE, FIELD_SECOND, FIELD_MONTH, FIELD_DAY, FIELD_YEAR, FIELD_COUNT };
    static const std::array<const char*, SETTING_COUNT> SETTING_NAMES;
    static constexpr uint32_t ENGLISH = 1033;
    static constexpr const char* DEFAULT_ARCHIVE = "D:\\ShowArchive\\";
    static constexpr const char* SHELL_VERSION = "1.2.0.9.0.12";
    static constexpr const char* IMAGE_KEY = "SOFTWARE\\QEL\\XPe";
    static constexpr const char* CALIBRATE_TOOL = "TACTOUCH.exe";
    static constexpr const char* CALIBRATE_FOLDER = "C:\\Program Files\\Tactilon Inc\\Touch Screen Driver";
    static constexpr const char* INSTALL_TOOL = "ShellInstall.exe";
    static constexpr const char* MANIFEST = "SHA256SUMS";
    static const std::array<const char*, 3> UPDATE_PATTERNS;
    static constexpr int NAME_LENGTH = 15;
    static constexpr int LATITUDE_MAX = 90;
    static constexpr int LONGITUDE_MAX = 180;
    static constexpr int MINUTES_MAX = 59;
    static constexpr int HASK_FREQUENCIES = 32;
    static constexpr int HASK_GROUPS = 100;
    static constexpr int CLOCK_PERIOD_MS = 1000;
    static constexpr int STRETCH = 1600;
    static constexpr int TAB_INDEX = 1;
    static constexpr int NETWORK_TAB = 2;

    // A location: degrees and minutes in one byte each.
    struct LatLongC {
        uint8_t latDegrees = 0;
        uint8_t latMinutes = 0;
        bool north = false;
        uint8_t longDegrees = 0;
        uint8_t longMinutes = 0;
        bool east = false;
    };

    struct ServicesC {
        AskT ask;                                          // empty: the Dialog
        Platform::IHostIdentityC* host = nullptr;          // null: no name
        Platform::ILocalClockC* localClock = nullptr;      // null: the machine's
        Platform::ISystemClockC* systemClock = nullptr;    // null: the clock is never set
        Platform::ITimeZoneProviderC* timeZones = nullptr; // null: no zones
        Platform::IPrinterProviderC* printers = nullptr;   // null: no printers
        Platform::IDisplayConfigC* displays = nullptr;     // null: no monitors
        Platform::IProcessLauncherC* launcher = nullptr;   // null: tools fail
        Platform::IKeyboardLayoutC* keyboardLayout = nullptr; // null: keyboards never activated
        const DriveProvider* drives = nullptr;             // null: the machine's
        QString keysFolder;                                // empty: the keyboard maps' folder
        // Runs the monitor dialog (empty: exec()).
        std::function<int(MonitorDialog&)> runMonitors;
        // The private folder installers are copied into (empty: a new one
        // below the system's temporary folder).
        std::string installerFolder;
    };

    explicit GeneralTab(bool touchTool, QWidget* parent = nullptr) : GeneralTab(touchTool, ServicesC(), parent) {}
    GeneralTab(bool touchTool, ServicesC services, QWidget* parent = nullptr);
    ~GeneralTab() override;

    void Load(bool shown) override;
    bool Save() override;
    const char* Name() const override { return "General"; }
    bool NeedsReboot() override { return m_reboot; }
    // True when the selected language differs from the first one read.
    virtual bool LanguageChanged() const;

    static LatLongC ParseLatLong(std::string_view text);
    static std::string FormatLatLong(const LatLongC& location);
    static QString LanguageName(uint32_t id);

    // The controls and state, for tests and the gallery.
    TextBox* DeviceName() const { return m_name; }
    TextBox* ClockField(int field) const { return m_clock[static_cast<std::size_t>(field)]; }
    QComboBox* TimeZones() const { return m_zones; }
    QComboBox* Printers() const { return m_printers; }
    QComboBox* Languages() const { return m_languages; }
    QComboBox* Keyboards() const { return m_keyboards; }
    TextBox* ArchivePath() const { return m_archive; }
    // 0 latitude degrees, minutes, direction, 3 longitude degrees, minutes, direction.
    QComboBox* LocationList(int index) const { return m_location[static_cast<std::size_t>(index)]; }
    QComboBox* HaskFrequency() const { return m_haskFrequency; }
    QComboBox* HaskGroup() const { return m_haskGroup; }
    QTimer* ClockTimer() const { return m_timer; }
    bool Editing() const { return m_editing; }
    const SettingValue& Setting(int index) const { return m_settings[static_cast<std::size_t>(index)]; }

public Q_SLOTS:
    void onStartTimeEdit();
    void onFinishTimeEdit(bool accepted, bool changed);
    void UpdateTime();
    void Calibrate1() { Calibrate(1); }
    void Calibrate2() { Calibrate(2); }
    void Calibrate3() { Calibrate(3); }
    void MonitorSetup();
    void SoftwareUpdate();
    void onRestoreDefaultShowArchivePath();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls(bool touchTool, const QString& imageVersion);
    void SetDefaults();
    void SelectLocation(const LatLongC& location);
    LatLongC LocationFromLists() const;
    void FillLanguages();
    void FillKeyboards();
    void SelectLanguage(uint32_t id);
    void SelectKeyboard(uint32_t id);
    bool ApplyDeviceName(const std::string& name);
    void SaveKeyboard();
    // Clock, zones and printers.
    void SetClockFromFields();
    bool TimeServiceActive() const;
    void LoadTimeZones();
    void SelectCurrentTimeZone();
    void ApplyTimeZone();
    void LoadPrinters();
    void ApplyDefaultPrinter();
    // Tools.
    void Calibrate(int screen);
    // True when an installer was started (the search ends).
    bool OfferInstaller(const std::string& windowsPath, const std::string& mappedPath, Dialog& progress);
    std::string InstallerFolder();
    int Ask(const QString& title, const QString& text, int buttonSet);

    ServicesC m_services;
    std::array<SettingValue, SETTING_COUNT> m_settings;
    std::vector<Platform::TimeZoneEntryC> m_zoneTable;
    std::optional<uint32_t> m_firstLanguage;
    std::optional<std::string> m_defaultPrinter;
    int m_loadedZone = -1;
    bool m_editing = false;
    bool m_reboot = false;

    TextBox* m_name = nullptr;
    std::array<TextBox*, FIELD_COUNT> m_clock{};
    QComboBox* m_zones = nullptr;
    QComboBox* m_printers = nullptr;
    QTimer* m_timer = nullptr;
    std::array<QComboBox*, 6> m_location{};
    QComboBox* m_haskFrequency = nullptr;
    QComboBox* m_haskGroup = nullptr;
    QComboBox* m_languages = nullptr;
    QComboBox* m_keyboards = nullptr;
    TextBox* m_archive = nullptr;
};
