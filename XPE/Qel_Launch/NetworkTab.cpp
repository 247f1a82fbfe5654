/*
 * Shows and stores the console's network settings: two priorities, three services and the address
 * of the network adapter. Load reads settings, service states and adapter into the controls and
 * keeps the first values as the baseline for NeedsReboot. The check box slots then keep dependent
 * controls in step, with the address server and the adapter's own DHCP excluding each other. Save
 * checks the adapter's boxes, writes the settings and changes only the service start types that
 * differ from the last successful query. Load has to run before Save, because Save relies on the
 * controls and service states that Load fills.
 */
#include "XPE/Qel_Launch/NetworkTab.h"

#include "Platform/DrivePath.h"
#include "Platform/LinuxNetworkConfigC.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/Keyboard.h"
#include "XPE/Qel_Launch/LearnNetworkDialog.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

// The position is the service index that m_services and m_serviceBoxes share, so a name moved here
// would query and reconfigure the wrong service.
const std::array<const char*, NetworkTab::SERVICE_COUNT> NetworkTab::SERVICE_NAMES = {
    "QEL DHCP Service", "QEL Time Service (SNTP)", "QEL TFTP Service"};
const std::array<const char*, NetworkTab::VEK_SETTING_COUNT> NetworkTab::VEK_SETTING_NAMES = {"ACN\\Priority",
                                                                                               "Wyre2\\Priority"};
// Runs parallel to m_dhcpSettings: both arrays are handed over together for reading and writing,
// so both must keep the order of the DHCP_ indexes.
const std::array<const char*, NetworkTab::DHCP_SETTING_COUNT> NetworkTab::DHCP_SETTING_NAMES = {
    "DHCP\\IP_Pool", "DHCP\\PoolSize", "DHCP\\Mask", "DHCP\\Gateway"};

namespace {

constexpr int OCTET_BITS = 8;
constexpr int OCTET_COUNT = 4;
constexpr uint32_t OCTET_MASK = 0xFF;
// Position in the list of m_sntpMode, where Client is 0 and Server is 1.
constexpr int SNTP_SERVER_ITEM = 1;
constexpr int ADAPTER_ADDRESS = 0;
constexpr int ADAPTER_MASK = 1;
constexpr int ADAPTER_GATEWAY = 2;

// Allows one deletion each of the two ini files per run of the shell.
bool g_mayDeleteTftpIni = true;
bool g_mayDeleteDhcpIni = true;

// The flag is cleared before the attempt, so a failed deletion is reported once and not tried
// again at each Load. A file that is already gone (ENOENT) counts as deleted.
void DeleteOnce(const std::string& path, bool& allowed)
{
    if (!allowed)
        return;
    allowed = false;
    const std::string mapped = Platform::MapDrivePath(path);
    if (std::remove(mapped.c_str()) != 0 && errno != ENOENT)
        ReportError("Could not delete %s, error %d", path.c_str(), errno);
}

// Adds a row of up to three widgets, moved in by steps times INDENT and held to the left by the
// trailing stretch. The result is the first widget as a label, which callers keep to grey it out
// later; it is null when the first widget is something else, such as a check box.
QLabel* Indented(QVBoxLayout& column, int steps, QWidget* first, QWidget* second = nullptr,
                 QWidget* third = nullptr)
{
    auto* row = new QHBoxLayout();
    row->addSpacing(steps * NetworkTab::INDENT);
    for (QWidget* widget : {first, second, third}) {
        if (widget != nullptr)
            row->addWidget(widget);
    }
    row->addStretch(NetworkTab::STRETCH);
    column.addLayout(row);
    return qobject_cast<QLabel*>(first);
}

bool Checked(int state) { return state == Qt::Checked; }

} // namespace

bool NetworkTab::ParseIPAddress(const QString& text, uint32_t& value)
{
    const std::string dotted = text.toStdString();
    if (!Platform::IsDottedAddress(dotted))
        return false;
    uint32_t parsed = 0;
    int octet = 0;
    for (const QString& piece : text.split('.')) {
        parsed |= (piece.toUInt() & OCTET_MASK) << (OCTET_BITS * octet);
        ++octet;
    }
    value = parsed;
    return octet == OCTET_COUNT;
}

// Inverse of ParseIPAddress: the lowest byte is printed first, so 0x00FFFFFF gives 255.255.255.0.
QString NetworkTab::AddressText(uint32_t value)
{
    return QString::asprintf("%d.%d.%d.%d", static_cast<int>(value & OCTET_MASK),
                             static_cast<int>((value >> OCTET_BITS) & OCTET_MASK),
                             static_cast<int>((value >> (2 * OCTET_BITS)) & OCTET_MASK),
                             static_cast<int>((value >> (3 * OCTET_BITS)) & OCTET_MASK));
}

// The two flags belong to the process and not to a tab, so a new NetworkTab alone does not allow
// another deletion; this call does.
void NetworkTab::ResetIniDeletions()
{
    g_mayDeleteTftpIni = true;
    g_mayDeleteDhcpIni = true;
}

NetworkTab::NetworkTab(ServicesC services, QWidget* parent) : Tab(parent), m_platform(std::move(services))
{
    // With this default in place, later code can call ask without testing it.
    if (!m_platform.ask)
        m_platform.ask = AskWithDialog;
    BuildControls();
    SetDefaults();
}

// Builds the controls and connects their slots. Some slots use controls created further down
// (onEnableAddressServer reaches m_enableDhcp), so no box may be checked before all of them exist.
void NetworkTab::BuildControls()
{
    auto* column = new QVBoxLayout(this);
    m_status = new QLabel(tr("Unknown", "unknown network status"), this);
    QPalette palette = m_status->palette();
    // Set for all three groups, so the colour stays the same when the window is inactive or the
    // label disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, QColor::fromRgb(STATUS_COLOUR));
    m_status->setPalette(palette);
    Indented(*column, 0, new QLabel(tr("Network Adapter:"), this), m_status);

    m_acnPriority = new QComboBox(this);
    // The item index equals the priority, so Load and Save use it unchanged.
    for (int priority = 0; priority <= ACN_PRIORITY_MAX; ++priority) {
        if (priority == 0)
            m_acnPriority->addItem(QString::asprintf("%d (Lowest)", priority));
        else if (priority == ACN_PRIORITY_MAX)
            m_acnPriority->addItem(QString::asprintf("%d (Highest)", priority));
        else
            m_acnPriority->addItem(QString::asprintf("%d", priority));
    }
    Indented(*column, 0, new QLabel(tr("ACN Priority"), this), m_acnPriority);
    m_wyre2Priority = new QComboBox(this);
    // Runs from the largest number down, because 1 is the highest priority here. Priority p sits
    // at index WYRE2_PRIORITY_MAX - p: the largest number at 0, and 1 in the last place.
    for (int priority = WYRE2_PRIORITY_MAX; priority >= 1; --priority) {
        if (priority == WYRE2_PRIORITY_MAX)
            m_wyre2Priority->addItem(QString::asprintf("%d (Lowest)", priority));
        else if (priority == 1)
            m_wyre2Priority->addItem(QString::asprintf("%d (Highest)", priority));
        else
            m_wyre2Priority->addItem(QString::asprintf("%d", priority));
    }
    Indented(*column, 0, new QLabel(tr("QelWyre2 Priority"), this), m_wyre2Priority);

    auto* wyre3 = new Group(tr("QelWyre3 Settings"), this);
    auto* inside = new QVBoxLayout(wyre3);
    inside->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    m_enableWyre3 = new QCheckBox(tr("Enable QelWyre3 Services"), wyre3);
    connect(m_enableWyre3, &QCheckBox::stateChanged, this, &NetworkTab::onEnableQelWyre3);
    Indented(*inside, 0, m_enableWyre3);
    m_serviceBoxes[SERVICE_DHCP] = new QCheckBox(tr("Enable Address Server"), wyre3);
    connect(m_serviceBoxes[SERVICE_DHCP], &QCheckBox::stateChanged, this, &NetworkTab::onEnableAddressServer);
    Indented(*inside, 1, m_serviceBoxes[SERVICE_DHCP]);
    m_pool = new TextBox(wyre3, MODE_IP_ADDRESS, 0);
    m_poolLabels[DHCP_POOL] = Indented(*inside, 2, new QLabel(tr("IP Address Pool"), wyre3), m_pool);
    m_poolSize = new TextBox(wyre3, MODE_DIGITS, 0);
    m_poolLabels[DHCP_POOL_SIZE] = Indented(*inside, 2, new QLabel(tr("Pool Size"), wyre3), m_poolSize);
    m_poolMask = new TextBox(wyre3, MODE_IP_ADDRESS, 0);
    m_poolLabels[DHCP_MASK] = Indented(*inside, 2, new QLabel(tr("Subnet Mask"), wyre3), m_poolMask);
    m_poolGateway = new TextBox(wyre3, MODE_IP_ADDRESS, 0);
    m_flatNetwork = new QCheckBox(tr("Flat Network"), wyre3);
    // The gateway box and the flat network box steer each other: checking the box fills in the
    // address, and an accepted edit of the address sets or clears the box.
    connect(m_poolGateway, &TextBox::keyboardOff, this, &NetworkTab::onGateway);
    connect(m_flatNetwork, &QCheckBox::stateChanged, this, &NetworkTab::onFlatNetwork);
    m_poolLabels[DHCP_GATEWAY] =
        Indented(*inside, 2, new QLabel(tr("Gateway"), wyre3), m_poolGateway, m_flatNetwork);
    m_learn = new Button(tr(" Learn Network Devices... "), wyre3);
    connect(m_learn, &QPushButton::clicked, this, &NetworkTab::onLearnNetwork);
    Indented(*inside, 2, m_learn);
    m_serviceBoxes[SERVICE_SNTP] = new QCheckBox(tr("Enable SNTP"), wyre3);
    connect(m_serviceBoxes[SERVICE_SNTP], &QCheckBox::stateChanged, this, &NetworkTab::onEnableSNTP);
    Indented(*inside, 1, m_serviceBoxes[SERVICE_SNTP]);
    m_sntpMode = new QComboBox(wyre3);
    m_sntpMode->addItems({tr("Client"), tr("Server")});
    m_sntpLabel = Indented(*inside, 2, new QLabel(tr("Mode", "SNTP Mode (Client/Server"), wyre3), m_sntpMode);
    m_serviceBoxes[SERVICE_TFTP] = new QCheckBox(tr("Enable TFTP"), wyre3);
    connect(m_serviceBoxes[SERVICE_TFTP], &QCheckBox::stateChanged, this, &NetworkTab::onEnableTFTP);
    Indented(*inside, 1, m_serviceBoxes[SERVICE_TFTP]);
    m_rootPath = new TextBox(wyre3, MODE_TEXT, 0);
    m_rootLabel = Indented(*inside, 2, new QLabel(tr("Root Path"), wyre3), m_rootPath);
    Indented(*column, 0, wyre3);

    auto* ip = new Group(tr("IP Settings"), this);
    auto* ipInside = new QVBoxLayout(ip);
    ipInside->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    m_enableDhcp = new QCheckBox(tr("Enable DHCP"), ip);
    connect(m_enableDhcp, &QCheckBox::stateChanged, this, &NetworkTab::onEnableDHCP);
    Indented(*ipInside, 0, m_enableDhcp);
    m_address = new TextBox(ip, MODE_IP_ADDRESS, 0);
    m_adapterLabels[ADAPTER_ADDRESS] = Indented(*ipInside, 1, new QLabel(tr("IP Address"), ip), m_address);
    m_mask = new TextBox(ip, MODE_IP_ADDRESS, 0);
    m_adapterLabels[ADAPTER_MASK] = Indented(*ipInside, 1, new QLabel(tr("Subnet mask"), ip), m_mask);
    m_gateway = new TextBox(ip, MODE_IP_ADDRESS, 0);
    m_adapterLabels[ADAPTER_GATEWAY] = Indented(*ipInside, 1, new QLabel(tr("Gateway"), ip), m_gateway);
    Indented(*column, 0, ip);
    column->addStretch(STRETCH);
}

// Load calls this before each read. It skips the settings of a service that is not installed, so
// these values are what the controls of that service then show.
void NetworkTab::SetDefaults()
{
    m_vekSettings[VEK_ACN_PRIORITY] = SettingValue(REG_DWORD, DEFAULT_ACN_PRIORITY);
    m_vekSettings[VEK_WYRE2_PRIORITY] = SettingValue(REG_DWORD, DEFAULT_WYRE2_PRIORITY);
    m_dhcpSettings[DHCP_POOL] = SettingValue(REG_DWORD, DEFAULT_POOL);
    m_dhcpSettings[DHCP_POOL_SIZE] = SettingValue(REG_DWORD, DEFAULT_POOL_SIZE);
    m_dhcpSettings[DHCP_MASK] = SettingValue(REG_DWORD, DEFAULT_MASK);
    m_dhcpSettings[DHCP_GATEWAY] = SettingValue(REG_DWORD, FLAT_GATEWAY);
    m_sntpServer = SettingValue(REG_DWORD, 1U);
    m_tftpRoot = SettingValue(REG_SZ, DEFAULT_TFTP_ROOT);
}

// A null system path becomes an empty prefix, since building a std::string from null is undefined.
std::string NetworkTab::IniPath(const char* name) const
{
    const char* system = VEKAppHelper::GetSystemPath();
    return std::string(system != nullptr ? system : "") + name;
}

const Platform::ServiceStatusC& NetworkTab::ServiceState(int index) const
{
    return m_services[static_cast<std::size_t>(index)];
}

// Judges the text in the box and not the loaded setting, so it also answers for an edit not yet
// saved. Text that is no address counts as not flat.
bool NetworkTab::IsFlatNetwork() const
{
    uint32_t gateway = 0;
    return ParseIPAddress(m_poolGateway->text(), gateway) && gateway == FLAT_GATEWAY;
}

// Collects the states in a local array and takes them over only when every query succeeded. A
// failure part of the way leaves m_services as it was, so old and new states are never mixed.
void NetworkTab::QueryServices()
{
    if (m_platform.services == nullptr) {
        ReportError("Could not open service manager, error %d!", ENOSYS);
        return;
    }
    std::array<Platform::ServiceStatusC, SERVICE_COUNT> states{};
    for (int index = 0; index < SERVICE_COUNT; ++index) {
        const int error = m_platform.services->Query(SERVICE_NAMES[static_cast<std::size_t>(index)],
                                                     states[static_cast<std::size_t>(index)]);
        if (error != 0) {
            ReportError("Could not open service manager, error %d!", error);
            return;
        }
    }
    m_services = states;
}

// Defaults come first, and the service query comes before the settings of the services, because
// Installed decides whether these are read or a leftover ini file is deleted. The parameter shown
// decides whether this load is the last one to read the adapter.
void NetworkTab::Load(bool shown)
{
    SetDefaults();
    ReadSettingList(VEK_SETTING_NAMES.data(), m_vekSettings.data(), VEK_SETTING_COUNT, nullptr, true);
    m_acnPriority->setCurrentIndex(static_cast<int>(m_vekSettings[VEK_ACN_PRIORITY].Dword()));
    m_wyre2Priority->setCurrentIndex(WYRE2_PRIORITY_MAX -
                                     static_cast<int>(m_vekSettings[VEK_WYRE2_PRIORITY].Dword()));

    QueryServices();
    if (Installed(SERVICE_SNTP))
        ReadRegistrySettings(&SNTP_SETTING_NAME, &m_sntpServer, 1, SNTP_REGISTRY_KEY);
    const std::string tftpIni = IniPath(TFTP_INI);
    if (Installed(SERVICE_TFTP))
        ReadSettingList(&TFTP_SETTING_NAME, &m_tftpRoot, 1, tftpIni.c_str(), false);
    else
        DeleteOnce(tftpIni, g_mayDeleteTftpIni);
    const std::string dhcpIni = IniPath(DHCP_INI);
    if (Installed(SERVICE_DHCP))
        ReadSettingList(DHCP_SETTING_NAMES.data(), m_dhcpSettings.data(), DHCP_SETTING_COUNT, dhcpIni.c_str(), false);
    else
        DeleteOnce(dhcpIni, g_mayDeleteDhcpIni);

    m_pool->setText(AddressText(m_dhcpSettings[DHCP_POOL].Dword()));
    // Must be set before IsFlatNetwork is asked, which reads this box.
    m_poolGateway->setText(AddressText(m_dhcpSettings[DHCP_GATEWAY].Dword()));
    const bool flat = IsFlatNetwork();
    m_flatNetwork->setChecked(flat);
    m_flatNetwork->setEnabled(!flat);
    m_poolSize->setText(QString::asprintf("%d", static_cast<int>(m_dhcpSettings[DHCP_POOL_SIZE].Dword())));
    m_poolMask->setText(AddressText(m_dhcpSettings[DHCP_MASK].Dword()));
    m_sntpMode->setCurrentIndex(m_sntpServer.Dword() != 0 ? SNTP_SERVER_ITEM : 0);
    m_rootPath->setText(QString::fromUtf8(m_tftpRoot.String() != nullptr ? m_tftpRoot.String() : ""));

    // The adapter's boxes are filled again by each Load until one with shown set has run. Later
    // loads leave them alone, so addresses typed but not yet saved survive.
    if (!m_adapterRead) {
        ReadAdapterInfo();
        // An online adapter shows the values in use; otherwise the boxes are filled from its
        // stored profile.
        if (m_adapter.online) {
            SetDhcpQuietly(m_adapter.dhcp);
            m_address->setText(QString::fromStdString(m_adapter.address));
            m_mask->setText(QString::fromStdString(m_adapter.mask));
            m_gateway->setText(QString::fromStdString(m_adapter.gateway));
        } else {
            ReadInterfaceSettings();
        }
        m_adapterRead = shown;
    }

    // Taken once and then kept: a later load may read values that were saved since, and comparing
    // with those would hide that a reboot is still due.
    if (!m_firstLoaded.has_value()) {
        FirstLoadedC first;
        first.services = m_services;
        first.pool = m_dhcpSettings[DHCP_POOL].Dword();
        first.poolSize = m_dhcpSettings[DHCP_POOL_SIZE].Dword();
        first.mask = m_dhcpSettings[DHCP_MASK].Dword();
        first.gateway = m_dhcpSettings[DHCP_GATEWAY].Dword();
        first.sntpServer = m_sntpServer.Dword() != 0;
        if (m_tftpRoot.String() != nullptr)
            first.rootPath = m_tftpRoot.String();
        m_firstLoaded = first;
    }

    QString status = m_adapter.online ? tr("Online") : tr("Offline");
    if (NeedsReboot())
        status += tr(" (*Reboot Required)");
    // Tests the adapter and the service as they were read, not the check boxes, which clear each
    // other when clicked.
    if (m_adapter.dhcp && m_services[SERVICE_DHCP].automaticStart)
        status += tr(" (*Error: DHCP & Wyre3 Address Server are both Enabled!)");
    m_status->setText(status);

    bool anyInstalled = false;
    bool anyAutomatic = false;
    for (int index = 0; index < SERVICE_COUNT; ++index) {
        const Platform::ServiceStatusC& state = m_services[static_cast<std::size_t>(index)];
        m_serviceBoxes[static_cast<std::size_t>(index)]->setChecked(state.automaticStart);
        anyInstalled = anyInstalled || state.installed;
        anyAutomatic = anyAutomatic || state.automaticStart;
    }
    const bool sntpOn = Installed(SERVICE_SNTP) && m_services[SERVICE_SNTP].automaticStart;
    m_sntpLabel->setEnabled(sntpOn);
    m_sntpMode->setEnabled(sntpOn);
    const bool tftpOn = Installed(SERVICE_TFTP) && m_services[SERVICE_TFTP].automaticStart;
    m_rootLabel->setEnabled(tftpOn);
    m_rootPath->setEnabled(tftpOn);
    m_enableWyre3->setEnabled(anyInstalled);
    m_enableWyre3->setChecked(anyAutomatic);
    // Called directly because setChecked sends no signal when the state stays the same, and the
    // dependent controls must be brought in line in that case too.
    onEnableQelWyre3(anyAutomatic ? Qt::Checked : Qt::Unchecked);
}

// With DHCP on, the boxes are not used and anything in them passes. The gateway may be empty, but
// text in it must parse like the others. The first box that fails raises one message and ends the
// check, so a second bad box is reported only at the next try.
bool NetworkTab::CheckAdapterBoxes()
{
    if (m_enableDhcp->isChecked())
        return true;
    struct BoxC {
        TextBox* box;
        QString name;
        bool mayBeEmpty;
    };
    const BoxC boxes[] = {{m_address, tr("IP Address"), false},
                          {m_mask, tr("Subnet mask"), false},
                          {m_gateway, tr("Gateway"), true}};
    for (const BoxC& entry : boxes) {
        uint32_t value = 0;
        if ((entry.mayBeEmpty && entry.box->text().isEmpty()) || ParseIPAddress(entry.box->text(), value))
            continue;
        m_platform.ask(this, tr("Invalid Address"),
                       tr("The %1 \"%2\" is not a valid address.\n\nPlease enter four numbers from 0 to 255 "
                          "separated by dots.")
                           .arg(entry.name, entry.box->text()),
                       DIALOG_OK, false);
        return false;
    }
    return true;
}

// Stores the controls' values. The address check comes before the first write, so false means that
// nothing was stored. True means only that the boxes passed: a failure to store the adapter's
// profile or a start type is reported and does not change the result.
bool NetworkTab::Save()
{
    // A stored address the adapter cannot take would cut the console off
    // the network at its next start.
    if (!CheckAdapterBoxes())
        return false;
    m_vekSettings[VEK_ACN_PRIORITY].SetDword(static_cast<uint32_t>(m_acnPriority->currentIndex()));
    // Undoes the mapping of Load: index 0 stores WYRE2_PRIORITY_MAX, the last item stores 1.
    m_vekSettings[VEK_WYRE2_PRIORITY].SetDword(static_cast<uint32_t>(WYRE2_PRIORITY_MAX - m_wyre2Priority->currentIndex()));
    WriteSettingList(VEK_SETTING_NAMES.data(), m_vekSettings.data(), VEK_SETTING_COUNT);
    if (Installed(SERVICE_SNTP)) {
        m_sntpServer.SetDword(m_sntpMode->currentIndex() == SNTP_SERVER_ITEM ? 1U : 0U);
        WriteRegistrySettings(&SNTP_SETTING_NAME, &m_sntpServer, 1, SNTP_REGISTRY_KEY);
    }
    // Writing without the service would bring back the ini file that Load deletes in that case.
    if (Installed(SERVICE_TFTP)) {
        const std::string root = m_rootPath->text().toStdString();
        m_tftpRoot.SetString(root.c_str());
        WriteSettingList(&TFTP_SETTING_NAME, &m_tftpRoot, 1, IniPath(TFTP_INI).c_str());
    }
    if (Installed(SERVICE_DHCP)) {
        // A box whose text is no address leaves its setting at the loaded value, which is then
        // written back.
        uint32_t value = 0;
        if (ParseIPAddress(m_pool->text(), value))
            m_dhcpSettings[DHCP_POOL].SetDword(value);
        if (ParseIPAddress(m_poolMask->text(), value))
            m_dhcpSettings[DHCP_MASK].SetDword(value);
        if (ParseIPAddress(m_poolGateway->text(), value))
            m_dhcpSettings[DHCP_GATEWAY].SetDword(value);
        m_dhcpSettings[DHCP_POOL_SIZE].SetDword(static_cast<uint32_t>(m_poolSize->text().toUInt()));
        WriteSettingList(DHCP_SETTING_NAMES.data(), m_dhcpSettings.data(), DHCP_SETTING_COUNT,
                         IniPath(DHCP_INI).c_str());
    }
    WriteInterfaceSettings();
    ApplyServiceStartTypes();
    return true;
}

// Tells whether a service's box differs from the given states. ApplyServiceStartTypes passes the
// last queried states to find what must be written, NeedsReboot the first loaded ones to find what
// differs since then. A service that is not installed never counts as changed, whatever its box
// shows.
bool NetworkTab::StartTypeChanged(int index, const std::array<Platform::ServiceStatusC, SERVICE_COUNT>& states) const
{
    const Platform::ServiceStatusC& state = states[static_cast<std::size_t>(index)];
    return state.installed && m_serviceBoxes[static_cast<std::size_t>(index)]->isChecked() != state.automaticStart;
}

// An error with one service is reported and the loop goes on with the next. m_services keeps the
// old states until the next successful QueryServices.
void NetworkTab::ApplyServiceStartTypes()
{
    if (m_platform.services == nullptr) {
        ReportError("Could not open service manager, error %d!", ENOSYS);
        return;
    }
    for (int index = 0; index < SERVICE_COUNT; ++index) {
        if (!StartTypeChanged(index, m_services))
            continue;
        const char* name = SERVICE_NAMES[static_cast<std::size_t>(index)];
        const bool automatic = m_serviceBoxes[static_cast<std::size_t>(index)]->isChecked();
        const int error = m_platform.services->SetAutomaticStart(name, automatic);
        if (error == 0)
            ReportError("Successfully reconfigured service %s startup flag to %d", name,
                        automatic ? START_AUTOMATIC : START_DISABLED);
        else
            ReportError("Could not change service config %s, error %d", name, error);
    }
}

// Compares the controls, saved or not, with the first loaded values and with the adapter as last
// read. One difference is enough, and setting a control back to its first value removes that
// reason again.
bool NetworkTab::NeedsReboot()
{
    if (m_firstLoaded.has_value()) {
        const FirstLoadedC& first = *m_firstLoaded;
        for (int index = 0; index < SERVICE_COUNT; ++index) {
            if (StartTypeChanged(index, first.services))
                return true;
        }
        uint32_t value = 0;
        // Each parse fills value just before it is compared, and text that is no address skips its
        // comparison, so a half-typed address is no reason for a reboot.
        if ((ParseIPAddress(m_pool->text(), value) && value != first.pool) ||
            (ParseIPAddress(m_poolMask->text(), value) && value != first.mask) ||
            (ParseIPAddress(m_poolGateway->text(), value) && value != first.gateway))
            return true;
        if (m_poolSize->text().toUInt() != first.poolSize)
            return true;
        if ((m_sntpMode->currentIndex() == SNTP_SERVER_ITEM) != first.sntpServer)
            return true;
        const std::string root = m_rootPath->text().toStdString();
        // Case does not count in the path: C:\Boot and c:\boot are the same root.
        if (!first.rootPath.has_value() || strcasecmp(root.c_str(), first.rootPath->c_str()) != 0)
            return true;
    }
    // The values below are those in use on an online adapter; offline there is nothing to compare
    // the boxes with.
    if (!m_adapter.online)
        return false;
    if (m_enableDhcp->isChecked() != m_adapter.dhcp)
        return true;
    // Box and adapter agree here. If both use DHCP, the address boxes are not manual settings and
    // are not compared; if both are manual, any difference in the text counts.
    if (m_adapter.dhcp)
        return false;
    return m_address->text().toStdString() != m_adapter.address || m_mask->text().toStdString() != m_adapter.mask ||
           m_gateway->text().toStdString() != m_adapter.gateway;
}

// Takes over the new state only after a successful read; an error leaves the last known state in
// m_adapter.
void NetworkTab::ReadAdapterInfo()
{
    if (m_platform.network == nullptr) {
        ReportError("Could not get adapter info!");
        return;
    }
    Platform::AdapterStateC adapter;
    if (const int error = m_platform.network->ReadAdapter(adapter); error != 0) {
        ReportError("Could not get adapter info!");
        return;
    }
    // Keeps the known name when the read reports none, because the stored profile is read and
    // written by that name.
    if (adapter.name.empty())
        adapter.name = m_adapter.name;
    m_adapter = adapter;
}

// Fills the boxes from the stored profile. Without an adapter name or network access the boxes
// keep what they show.
void NetworkTab::ReadInterfaceSettings()
{
    if (m_adapter.name.empty() || m_platform.network == nullptr)
        return;
    Platform::AdapterProfileC profile;
    if (const int error = m_platform.network->ReadProfile(m_adapter.name, profile); error != 0) {
        ReportError("Could not read the network profile of %s, error %d", m_adapter.name.c_str(), error);
        // Not blocked as in SetDhcpQuietly: if the box was checked, onEnableDHCP runs and opens
        // the boxes for manual entry.
        m_enableDhcp->setChecked(false);
        return;
    }
    SetDhcpQuietly(profile.dhcp);
    m_address->setText(QString::fromStdString(profile.address));
    m_mask->setText(QString::fromStdString(profile.mask));
    m_gateway->setText(QString::fromStdString(profile.gateway));
}

// With DHCP on, the address fields of the profile stay at their defaults, so an address left in
// the boxes is not stored. False covers both a failed write and an adapter whose name is not
// known.
bool NetworkTab::WriteInterfaceSettings()
{
    if (m_adapter.name.empty() || m_platform.network == nullptr)
        return false;
    Platform::AdapterProfileC profile;
    profile.dhcp = m_enableDhcp->isChecked();
    if (!profile.dhcp) {
        profile.address = m_address->text().toStdString();
        profile.mask = m_mask->text().toStdString();
        profile.gateway = m_gateway->text().toStdString();
    }
    const int error = m_platform.network->WriteProfile(m_adapter.name, profile);
    if (error != 0)
        ReportError("Could not store the network settings of %s (%s/%s gateway %s), error %d", m_adapter.name.c_str(),
                    profile.address.c_str(), profile.mask.c_str(), profile.gateway.c_str(), error);
    return error == 0;
}

// Switching on makes the boxes of installed services usable but checks none of them. Switching off
// clears them all, so a following Save turns automatic start off for each installed service that
// had it. Switching on again does not bring the cleared boxes back.
void NetworkTab::onEnableQelWyre3(int state)
{
    if (Checked(state)) {
        for (int index = 0; index < SERVICE_COUNT; ++index)
            m_serviceBoxes[static_cast<std::size_t>(index)]->setEnabled(Installed(index));
        // The server's box keeps its state here and sends no signal, so its slot is called by hand
        // to bring the pool controls in line.
        onEnableAddressServer(m_serviceBoxes[SERVICE_DHCP]->checkState());
        const bool sntpOn = Installed(SERVICE_SNTP) && m_serviceBoxes[SERVICE_SNTP]->isChecked();
        m_sntpLabel->setEnabled(sntpOn);
        m_sntpMode->setEnabled(sntpOn);
        const bool tftpOn = Installed(SERVICE_TFTP) && m_serviceBoxes[SERVICE_TFTP]->isChecked();
        m_rootLabel->setEnabled(tftpOn);
        m_rootPath->setEnabled(tftpOn);
        return;
    }
    for (QCheckBox* box : m_serviceBoxes) {
        box->setEnabled(false);
        box->setChecked(false);
    }
    onEnableAddressServer(Qt::Unchecked);
    m_sntpLabel->setEnabled(false);
    m_sntpMode->setEnabled(false);
    m_rootLabel->setEnabled(false);
    m_rootPath->setEnabled(false);
}

void NetworkTab::onEnableAddressServer(int state)
{
    const bool on = Installed(SERVICE_DHCP) && Checked(state);
    for (QLabel* label : m_poolLabels)
        label->setEnabled(on);
    for (TextBox* box : {m_pool, m_poolSize, m_poolMask, m_poolGateway})
        box->setEnabled(on);
    // Stays disabled while the gateway is flat, even with the server on, because the box is left
    // by editing the gateway and not by a click.
    m_flatNetwork->setEnabled(on && !IsFlatNetwork());
    m_learn->setEnabled(on);
    // Unchecking runs onEnableDHCP, which opens the manual address boxes. That slot clears the
    // server's box only when DHCP is checked, so the two slots exclude each other without calling
    // back and forth.
    if (on)
        m_enableDhcp->setChecked(false);
}

void NetworkTab::EnableAdapterBoxes(bool manual)
{
    for (QLabel* label : m_adapterLabels)
        label->setEnabled(manual);
    for (TextBox* box : {m_address, m_mask, m_gateway})
        box->setEnabled(manual);
}

void NetworkTab::SetDhcpQuietly(bool dhcp)
{
    // The address server's box is set by the same load; unchecking it here
    // would show a reboot for a change nobody made.
    const QSignalBlocker blocker(m_enableDhcp);
    m_enableDhcp->setChecked(dhcp);
    // The blocked signal would have run onEnableDHCP, so the boxes are switched here instead.
    EnableAdapterBoxes(!dhcp);
}

// Opens the address boxes for manual entry when DHCP is off. Checking it clears the address
// server's box, whose slot then disables the pool controls.
void NetworkTab::onEnableDHCP(int state)
{
    EnableAdapterBoxes(state == Qt::Unchecked);
    if (Checked(state))
        m_serviceBoxes[SERVICE_DHCP]->setChecked(false);
}

// The mode can be chosen only while the service is installed and its box checked. onEnableQelWyre3
// applies the same rule itself, since it can run without any service box changing.
void NetworkTab::onEnableSNTP(int state)
{
    const bool on = Installed(SERVICE_SNTP) && Checked(state);
    m_sntpLabel->setEnabled(on);
    m_sntpMode->setEnabled(on);
}

void NetworkTab::onEnableTFTP(int state)
{
    const bool on = Installed(SERVICE_TFTP) && Checked(state);
    m_rootLabel->setEnabled(on);
    m_rootPath->setEnabled(on);
}

// Works in one direction: checking fills in FLAT_GATEWAY and locks the box, clearing does nothing.
// Entering another gateway leaves the flat network, as onGateway then clears and unlocks the box.
void NetworkTab::onFlatNetwork(int state)
{
    if (!Checked(state))
        return;
    m_poolGateway->setText(AddressText(FLAT_GATEWAY));
    // Moves the focus before the box is disabled; otherwise Qt would choose the next widget
    // itself.
    if (m_flatNetwork->hasFocus())
        m_poolGateway->setFocus();
    m_flatNetwork->setEnabled(false);
}

// Ignores an entry that was not accepted or changed nothing. Otherwise the box follows the new
// address: FLAT_GATEWAY checks and locks it, any other text clears it and makes it available
// again.
void NetworkTab::onGateway(bool accepted, bool changed)
{
    if (!accepted || !changed)
        return;
    const bool flat = IsFlatNetwork();
    m_flatNetwork->setChecked(flat);
    m_flatNetwork->setEnabled(!flat);
}

void NetworkTab::onLearnNetwork()
{
    LearnNetworkDialog dialog(SERVICE_NAMES[SERVICE_DHCP], this, this,
                              {m_platform.ask, m_platform.services, m_platform.launcher});
    // The dialog lives on this function's stack, so a runLearn given by the caller must be
    // finished with it when it returns.
    if (m_platform.runLearn)
        m_platform.runLearn(dialog);
    else
        dialog.Run();
}
