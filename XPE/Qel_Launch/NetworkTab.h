#pragma once
// The settings page's Network tab: the adapter's link state and stored
// address (or DHCP), the ACN priority and the older network line's
// priority in vek.ini, and the three network services of the system image
// (address server, time service, TFTP server): their start type (enabled
// or disabled, never started or stopped here), "dhcpd32.ini" and
// "qeltftp.ini" in the system folder and the time service's "isserver"
// registry value; it runs the learn network dialog. Saved service or
// address changes make NeedsReboot true until the console restarts.
// Addresses are read strictly (ParseIPAddress); an address server box that
// does not parse keeps the stored value, an adapter box that does not
// parse (DHCP off) refuses the save. GUI thread.

#include "Common/VekAppHelper.h"
#include "Platform/NetworkConfig.h"
#include "Platform/ServiceManager.h"
#include "XPE/Qel_Launch/LearnNetworkHook.h"
#include "XPE/Qel_Launch/ShellAsk.h"
#include "XPE/Qel_Launch/Tab.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

class Button;
class QCheckBox;
class QComboBox;
class QLabel;
class TextBox;
class LearnNetworkDialog;

namespace Platform {
class IProcessLauncherC;
}

class NetworkTab : public Tab, public LearnNetworkHook {
    Q_OBJECT
public:
    enum ServiceE { SERVICE_DHCP = 0, SERVICE_SNTP, SERVICE_TFTP, SERVICE_COUNT };
    enum VekSettingE { VEK_ACN_PRIORITY = 0, VEK_WYRE2_PRIORITY, VEK_SETTING_COUNT };
    enum DhcpSettingE { DHCP_POOL = 0, DHCP_POOL_SIZE, DHCP_MASK, DHCP_GATEWAY, DHCP_SETTING_COUNT };
    static const std::array<const char*, SERVICE_COUNT> SERVICE_NAMES;
    static const std::array<const char*, VEK_SETTING_COUNT> VEK_SETTING_NAMES;
    static const std::array<const char*, DHCP_SETTING_COUNT> DHCP_SETTING_NAMES;
    static constexpr const char* TFTP_SETTING_NAME = "QELTFTPSERVICE\\TFTPDir";
    static constexpr const char* SNTP_SETTING_NAME = "isserver";
    static constexpr const char* SNTP_REGISTRY_KEY = "SOFTWARE\\QEL\\QELSNTP";
    static constexpr const char* DHCP_INI = "dhcpd32.ini";
    static constexpr const char* TFTP_INI = "qeltftp.ini";
    static constexpr const char* DEFAULT_TFTP_ROOT = "C:\\qel\\nodesbin";
    static constexpr uint32_t DEFAULT_ACN_PRIORITY = 100;
    static constexpr uint32_t DEFAULT_WYRE2_PRIORITY = 10;
    static constexpr uint32_t DEFAULT_POOL = 1697801482; // 10.101.50.101
    static constexpr uint32_t DEFAULT_POOL_SIZE = 500;
    static constexpr uint32_t DEFAULT_MASK = 65535;       // 255.255.0.0
    static constexpr uint32_t FLAT_GATEWAY = 0xFFFFFFFF;  // 255.255.255.255
    static constexpr int ACN_PRIORITY_MAX = 200;
    static constexpr int WYRE2_PRIORITY_MAX = 20;
    static constexpr int START_AUTOMATIC = 2;
    static constexpr int START_DISABLED = 4;
    static constexpr int INDENT = 24;
    static constexpr int MARGIN = 24;
    static constexpr int STRETCH = 1600;
    static constexpr QRgb STATUS_COLOUR = 0xFFFF00;

    struct ServicesC {
        AskT ask;                                          // empty: the Dialog
        Platform::IServiceManagerC* services = nullptr;    // null: none installed
        Platform::INetworkConfigC* network = nullptr;      // null: no adapter
        Platform::IProcessLauncherC* launcher = nullptr;   // for the learn program
        // Runs the learn dialog (empty: LearnNetworkDialog::Run).
        std::function<int(LearnNetworkDialog&)> runLearn;
    };

    explicit NetworkTab(QWidget* parent = nullptr) : NetworkTab(ServicesC(), parent) {}
    NetworkTab(ServicesC services, QWidget* parent);

    void Load(bool shown) override;
    bool Save() override;
    const char* Name() const override { return "Network"; }
    bool NeedsReboot() override;
    void PrepareLearn() override { Save(); }

    // Four dotted octets 0..255 and nothing else; the first octet in the
    // lowest byte.
    static bool ParseIPAddress(const QString& text, uint32_t& value);
    static QString AddressText(uint32_t value);
    bool IsFlatNetwork() const;
    const Platform::ServiceStatusC& ServiceState(int index) const;
    // The once-per-run deletions of the two ini files (tests start anew).
    static void ResetIniDeletions();

    // The controls, for tests and the gallery.
    QLabel* Status() const { return m_status; }
    QComboBox* AcnPriority() const { return m_acnPriority; }
    QComboBox* Wyre2Priority() const { return m_wyre2Priority; }
    QCheckBox* EnableWyre3() const { return m_enableWyre3; }
    QCheckBox* ServiceBox(int index) const { return m_serviceBoxes[static_cast<std::size_t>(index)]; }
    TextBox* Pool() const { return m_pool; }
    TextBox* PoolSize() const { return m_poolSize; }
    TextBox* PoolMask() const { return m_poolMask; }
    TextBox* PoolGateway() const { return m_poolGateway; }
    QCheckBox* FlatNetwork() const { return m_flatNetwork; }
    Button* LearnButton() const { return m_learn; }
    QComboBox* SntpMode() const { return m_sntpMode; }
    TextBox* RootPath() const { return m_rootPath; }
    QCheckBox* EnableDhcp() const { return m_enableDhcp; }
    TextBox* Address() const { return m_address; }
    TextBox* Mask() const { return m_mask; }
    TextBox* Gateway() const { return m_gateway; }

public Q_SLOTS:
    void onEnableQelWyre3(int state);
    void onEnableAddressServer(int state);
    void onEnableDHCP(int state);
    void onEnableSNTP(int state);
    void onEnableTFTP(int state);
    void onFlatNetwork(int state);
    void onGateway(bool accepted, bool changed);
    void onLearnNetwork();

private:
    struct FirstLoadedC {
        std::array<Platform::ServiceStatusC, SERVICE_COUNT> services{};
        uint32_t pool = 0;
        uint32_t poolSize = 0;
        uint32_t mask = 0;
        uint32_t gateway = 0;
        bool sntpServer = false;
        std::optional<std::string> rootPath;
    };

    void BuildControls();
    void EnableAdapterBoxes(bool manual);
    // Sets Enable DHCP as read, without its slot's unchecking of the
    // address server.
    void SetDhcpQuietly(bool dhcp);
    void SetDefaults();
    void QueryServices();
    bool StartTypeChanged(int index, const std::array<Platform::ServiceStatusC, SERVICE_COUNT>& states) const;
    void ApplyServiceStartTypes();
    void ReadAdapterInfo();
    void ReadInterfaceSettings();
    bool WriteInterfaceSettings();
    bool CheckAdapterBoxes();
    bool Installed(int index) const { return m_services[static_cast<std::size_t>(index)].installed; }
    std::string IniPath(const char* name) const;

    ServicesC m_platform;
    std::array<Platform::ServiceStatusC, SERVICE_COUNT> m_services{};
    std::optional<FirstLoadedC> m_firstLoaded;
    Platform::AdapterStateC m_adapter;
    bool m_adapterRead = false;
    std::array<SettingValue, VEK_SETTING_COUNT> m_vekSettings;
    std::array<SettingValue, DHCP_SETTING_COUNT> m_dhcpSettings;
    SettingValue m_sntpServer;
    SettingValue m_tftpRoot;

    QLabel* m_status = nullptr;
    QComboBox* m_acnPriority = nullptr;
    QComboBox* m_wyre2Priority = nullptr;
    QCheckBox* m_enableWyre3 = nullptr;
    std::array<QCheckBox*, SERVICE_COUNT> m_serviceBoxes{};
    std::array<QLabel*, DHCP_SETTING_COUNT> m_poolLabels{};
    TextBox* m_pool = nullptr;
    TextBox* m_poolSize = nullptr;
    TextBox* m_poolMask = nullptr;
    TextBox* m_poolGateway = nullptr;
    QCheckBox* m_flatNetwork = nullptr;
    Button* m_learn = nullptr;
    QLabel* m_sntpLabel = nullptr;
    QComboBox* m_sntpMode = nullptr;
    QLabel* m_rootLabel = nullptr;
    TextBox* m_rootPath = nullptr;
    QCheckBox* m_enableDhcp = nullptr;
    std::array<QLabel*, 3> m_adapterLabels{};
    TextBox* m_address = nullptr;
    TextBox* m_mask = nullptr;
    TextBox* m_gateway = nullptr;
};
