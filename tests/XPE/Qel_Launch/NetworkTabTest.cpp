// The network tab over recorded services and adapter: the address parser,
// no services installed, the address server against DHCP, Flat Network,
// the dhcpd32.ini defaults and a pool that is not saved, the reboot check
// (services, pool, offline and online adapter), the priorities and the
// refused save of an adapter address that does not parse; the learn
// network dialog's steps over a fake learn program.

#include "ShellFixture.h"

#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/RecordingNetworkConfigC.h"
#include "Platform/RecordingServiceManagerC.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/LearnNetworkDialog.h"
#include "XPE/Qel_Launch/LearnNetworkHook.h"
#include "XPE/Qel_Launch/NetworkTab.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <cerrno>
#include <vector>

namespace {

constexpr const char* DHCP = "QEL DHCP Service";
constexpr const char* SNTP = "QEL Time Service (SNTP)";
constexpr const char* TFTP = "QEL TFTP Service";

// A learn program that runs for a number of polls, then exits.
class LearnLauncherC final : public Platform::IProcessLauncherC {
public:
    // The reference alone is kept, so the event list has to outlive the launcher. Sharing one list
    // with HookC is what makes the order of preparing and starting testable.
    explicit LearnLauncherC(std::vector<std::string>& events) : m_events(events) {}
    int Start(const Platform::ProgramCommandC& command, int64_t& processId) override
    {
        // The start is recorded before startResult is looked at, so a refused start leaves its
        // "program" entry too, while processId stays untouched.
        m_events.push_back("program " + command.Describe());
        if (startResult != 0)
            return startResult;
        processId = PROCESS_ID;
        return 0;
    }
    Platform::ProcessStateC Poll(int64_t /*processId*/) override
    {
        // Each call uses up one poll: with pollsLeft = 3 the first three calls return a default
        // state, and the fourth and later ones return end.
        if (pollsLeft > 0) {
            --pollsLeft;
            return {};
        }
        return end;
    }
    bool Terminate(int64_t /*processId*/) override { return false; }
    bool Kill(int64_t processId) override
    {
        m_events.push_back("kill " + std::to_string(processId));
        return true;
    }
    int StartDetached(const Platform::ProgramCommandC& /*command*/) override { return ENOSYS; }

    static constexpr int64_t PROCESS_ID = 777;
    int startResult = 0;
    int pollsLeft = 0;
    Platform::ProcessStateC end{Platform::ProcessEndE::Exited, 0};

private:
    std::vector<std::string>& m_events;
};

class HookC final : public LearnNetworkHook {
public:
    explicit HookC(std::vector<std::string>& events) : m_events(events) {}
    void PrepareLearn() override { m_events.emplace_back("prepare"); }

private:
    std::vector<std::string>& m_events;
};

struct AskedC {
    std::string title;
    std::string text;
};

} // namespace

TEST(NetworkTabAddress, ParsesFourOctetsStrictly)
{
    struct CaseC {
        const char* text;
        bool parses;
        uint32_t value;
    };
    const CaseC cases[] = {
        {"255.255.255.255", true, 0xFFFFFFFFU}, {"10.101.50.101", true, 1697801482U}, {"255.255.0.0", true, 65535U},
        {"0.0.0.0", true, 0U},                  {"10.1.2", false, 0},                {"256.1.1.1", false, 0},
        {"1.2.3.4.5", false, 0},                {"1..2.3.4", false, 0},              {" 1.2.3.4", false, 0},
        {"1.2.3.4x", false, 0},                 {"", false, 0},                      {"-1.2.3.4", false, 0},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t value = 0;
        EXPECT_EQ(NetworkTab::ParseIPAddress(c.text, value), c.parses);
        if (c.parses) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(NetworkTab::AddressText(value), c.text);
        }
    }
}

// The tabs are built on services, which points at manager and network of the same fixture. A test
// changes those two before MakeTab() to set the scene and reads them after Save() to see what was
// stored.
class NetworkTabTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The deletion of the ini files is remembered outside a single tab, so without this reset
        // an earlier test in the same process would have used it up.
        NetworkTab::ResetIniDeletions();
        network.adapter = {"eth0", true, false, "10.0.0.2", "255.0.0.0", "10.0.0.1"};
        services.ask = [this](QWidget*, const QString& title, const QString& text, int, bool) {
            asked.push_back({title.toStdString(), text.toStdString()});
            return QDialog::Accepted;
        };
        services.services = &manager;
        services.network = &network;
    }

    void Install(const char* name, bool automatic, bool running = false) { manager.states[name] = {true, automatic, running}; }

    // Built and loaded as the page does: at construction, then shown.
    std::unique_ptr<NetworkTab> MakeTab()
    {
        auto tab = std::make_unique<NetworkTab>(services, nullptr);
        tab->Load(false);
        tab->Load(true);
        return tab;
    }

    std::string SystemFile(const char* name) const { return root.Mapped(std::string("C:\\WINDOWS\\system32\\") + name); }

    Platform::RecordingServiceManagerC manager{recorder};
    Platform::RecordingNetworkConfigC network{recorder};
    NetworkTab::ServicesC services;
    std::vector<AskedC> asked;
};

TEST_F(NetworkTabTest, NoServiceInstalledDisablesTheServicesAndDeletesTheIniFilesOnce)
{
    TempVekRoot::WriteFile(SystemFile("dhcpd32.ini"), "[DHCP]\r\nPoolSize=9\r\n");
    TempVekRoot::WriteFile(SystemFile("qeltftp.ini"), "[QELTFTPSERVICE]\r\nTFTPDir=C:\\x\r\n");
    auto tab = MakeTab();
    EXPECT_FALSE(tab->EnableWyre3()->isEnabled());
    EXPECT_FALSE(tab->EnableWyre3()->isChecked());
    for (int index = 0; index < NetworkTab::SERVICE_COUNT; ++index)
        EXPECT_FALSE(tab->ServiceBox(index)->isEnabled()) << index;
    EXPECT_FALSE(tab->LearnButton()->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(SystemFile("dhcpd32.ini")));
    EXPECT_FALSE(std::filesystem::exists(SystemFile("qeltftp.ini")));
    EXPECT_EQ(tab->Status()->text(), "Online");

    // The file is put back to show that neither loading the same tab again nor building another
    // one deletes it a second time.
    TempVekRoot::WriteFile(SystemFile("dhcpd32.ini"), "[DHCP]\r\n");
    tab->Load(true);
    auto second = MakeTab();
    EXPECT_TRUE(std::filesystem::exists(SystemFile("dhcpd32.ini")));
}

TEST_F(NetworkTabTest, DhcpAndTheAddressServerExcludeEachOther)
{
    Install(DHCP, true);
    Install(SNTP, false);
    // An adapter on DHCP together with an address server that starts automatically is the
    // conflict. The status text reports it as found at load, while the boxes have already been
    // made to agree.
    network.adapter.dhcp = true;
    auto tab = MakeTab();
    EXPECT_EQ(tab->Status()->text(), "Online (*Error: DHCP & Wyre3 Address Server are both Enabled!)");
    // The address server's box, checked at load, unchecked DHCP.
    EXPECT_TRUE(tab->ServiceBox(NetworkTab::SERVICE_DHCP)->isChecked());
    EXPECT_FALSE(tab->EnableDhcp()->isChecked());
    EXPECT_TRUE(tab->Pool()->isEnabled());
    // TFTP is not installed, so its box is off. SNTP is installed but not automatic, so its mode
    // stays off until its box is checked at the end.
    EXPECT_FALSE(tab->ServiceBox(NetworkTab::SERVICE_TFTP)->isEnabled());
    EXPECT_FALSE(tab->SntpMode()->isEnabled());

    // Qt signals a check box when its state changes, and EnableDhcp was unchecked above, so this
    // call does reach the tab. It turns off the address server, and the pool, Learn and the
    // adapter's address box go with it.
    tab->EnableDhcp()->setChecked(true);
    EXPECT_FALSE(tab->ServiceBox(NetworkTab::SERVICE_DHCP)->isChecked());
    EXPECT_FALSE(tab->Pool()->isEnabled());
    EXPECT_FALSE(tab->LearnButton()->isEnabled());
    EXPECT_FALSE(tab->Address()->isEnabled());

    tab->ServiceBox(NetworkTab::SERVICE_DHCP)->setChecked(true);
    EXPECT_FALSE(tab->EnableDhcp()->isChecked());
    EXPECT_TRUE(tab->Address()->isEnabled());
    EXPECT_TRUE(tab->LearnButton()->isEnabled());

    tab->ServiceBox(NetworkTab::SERVICE_SNTP)->setChecked(true);
    EXPECT_TRUE(tab->SntpMode()->isEnabled());
}

TEST_F(NetworkTabTest, FlatNetworkWritesTheBroadcastGatewayUntilAnotherIsTyped)
{
    Install(DHCP, true);
    // Low byte first: 10 + 1*256 + 1*65536 + 1*16777216 = 16843018.
    TempVekRoot::WriteFile(SystemFile("dhcpd32.ini"), "[DHCP]\r\nGateway=16843018\r\n"); // 10.1.1.1
    auto tab = MakeTab();
    EXPECT_EQ(tab->PoolGateway()->text(), "10.1.1.1");
    EXPECT_TRUE(tab->FlatNetwork()->isEnabled());
    EXPECT_FALSE(tab->FlatNetwork()->isChecked());

    tab->FlatNetwork()->setChecked(true);
    EXPECT_EQ(tab->PoolGateway()->text(), "255.255.255.255");
    // The box disables itself once the gateway is the broadcast address, so unchecking it is no
    // way back; entering another gateway is.
    EXPECT_FALSE(tab->FlatNetwork()->isEnabled());

    tab->PoolGateway()->setText("10.1.1.254");
    Q_EMIT tab->PoolGateway()->keyboardOff(true, true);
    EXPECT_TRUE(tab->FlatNetwork()->isEnabled());
    EXPECT_FALSE(tab->FlatNetwork()->isChecked());
}

TEST_F(NetworkTabTest, SaveWritesTheAddressServerDefaultsAndKeepsAPoolThatDoesNotParse)
{
    Install(DHCP, true);
    auto tab = MakeTab();
    ASSERT_TRUE(tab->Save());
    const std::string ini = TempVekRoot::ReadFile(SystemFile("dhcpd32.ini"));
    for (const char* line : {"IP_Pool=1697801482", "PoolSize=500", "Mask=65535", "Gateway=-1"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;

    // The pool's boxes are judged one by one: the three-octet address keeps the number already in
    // the file while the new size goes in, and Save() still succeeds. An adapter address that does
    // not parse refuses the whole save instead.
    tab->Pool()->setText("10.1.2");
    tab->PoolSize()->setText("250");
    ASSERT_TRUE(tab->Save());
    const std::string saved = TempVekRoot::ReadFile(SystemFile("dhcpd32.ini"));
    EXPECT_NE(saved.find("IP_Pool=1697801482"), std::string::npos) << saved;
    EXPECT_NE(saved.find("PoolSize=250"), std::string::npos) << saved;
}

TEST_F(NetworkTabTest, SavedServiceAndPoolChangesNeedARebootAndTheStartTypeIsRecorded)
{
    Install(DHCP, true);
    Install(TFTP, false);
    auto tab = MakeTab();
    EXPECT_FALSE(tab->NeedsReboot());

    tab->ServiceBox(NetworkTab::SERVICE_DHCP)->setChecked(false);
    tab->ServiceBox(NetworkTab::SERVICE_TFTP)->setChecked(true);
    EXPECT_TRUE(tab->NeedsReboot());
    ASSERT_TRUE(tab->Save());
    // Unchecking leaves automaticStart false and is logged as flag 4; checking leaves it true and
    // is logged as flag 2.
    EXPECT_FALSE(manager.states[DHCP].automaticStart);
    EXPECT_TRUE(manager.states[TFTP].automaticStart);
    EXPECT_FALSE(manager.states[TFTP].running); // enabled, never started
    EXPECT_NE(ShellLog().find("Successfully reconfigured service QEL DHCP Service startup flag to 4"), std::string::npos);
    EXPECT_NE(ShellLog().find("Successfully reconfigured service QEL TFTP Service startup flag to 2"), std::string::npos);
    // Saving does not settle the matter: the reminder survives both the save and the reload of
    // this tab, whereas a newly built tab starts from the saved state and needs no reboot.
    tab->Load(true);
    EXPECT_EQ(tab->Status()->text(), "Online (*Reboot Required)");

    // A pool change alone, on a fresh run.
    auto fresh = MakeTab();
    EXPECT_FALSE(fresh->NeedsReboot());
    fresh->RootPath()->setText("C:\\QEL\\NODESBIN"); // case does not count
    EXPECT_FALSE(fresh->NeedsReboot());
    fresh->PoolMask()->setText("255.255.255.0");
    EXPECT_TRUE(fresh->NeedsReboot());

    manager.changeResult = EACCES;
    fresh->ServiceBox(NetworkTab::SERVICE_TFTP)->setChecked(false);
    fresh->Save();
    EXPECT_NE(ShellLog().find("Could not change service config QEL TFTP Service, error " + std::to_string(EACCES)),
              std::string::npos);
}

TEST_F(NetworkTabTest, AdapterChangesNeedARebootOnlyOnAnOnlineAdapter)
{
    auto online = MakeTab();
    EXPECT_EQ(online->Address()->text(), "10.0.0.2");
    online->Address()->setText("10.0.0.3");
    EXPECT_TRUE(online->NeedsReboot());
    ASSERT_TRUE(online->Save());
    EXPECT_EQ(network.profile.address, "10.0.0.3");
    EXPECT_FALSE(network.profile.dhcp);

    network.adapter.online = false;
    // Offline, the boxes are filled from the stored profile rather than from the adapter; the two
    // addresses differ so that the test can tell them apart.
    network.profile = {false, "192.168.1.5", "255.255.255.0", ""};
    auto offline = MakeTab();
    EXPECT_EQ(offline->Status()->text(), "Offline");
    EXPECT_EQ(offline->Address()->text(), "192.168.1.5");
    offline->Address()->setText("192.168.1.6");
    offline->EnableDhcp()->setChecked(true);
    EXPECT_FALSE(offline->NeedsReboot());
}

TEST_F(NetworkTabTest, AnAdapterAddressThatDoesNotParseRefusesTheSave)
{
    auto tab = MakeTab();
    // Three octets do not parse. The refusal comes before the profile is stored: there is one
    // message naming the box and its text, and the profile's address is still empty.
    tab->Mask()->setText("255.255.0");
    EXPECT_FALSE(tab->Save());
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_NE(asked[0].text.find("Subnet mask \"255.255.0\""), std::string::npos) << asked[0].text;
    EXPECT_EQ(network.profile.address, "");
    // With DHCP the boxes are not stored, so they do not count.
    tab->EnableDhcp()->setChecked(true);
    EXPECT_TRUE(tab->Save());
    EXPECT_TRUE(network.profile.dhcp);
}

TEST_F(NetworkTabTest, PrioritiesSelectTheirItems)
{
    auto tab = MakeTab();
    // The two lists run differently. For ACN the index is the priority itself, 0 to 200. For Wyre2
    // it is 20 minus the priority: priority 20 is index 0, 10 is index 10 and 1 is index 19.
    EXPECT_EQ(tab->AcnPriority()->currentIndex(), 100);
    EXPECT_EQ(tab->AcnPriority()->itemText(0), "0 (Lowest)");
    EXPECT_EQ(tab->AcnPriority()->itemText(200), "200 (Highest)");
    EXPECT_EQ(tab->Wyre2Priority()->currentIndex(), 10);
    EXPECT_EQ(tab->Wyre2Priority()->itemText(0), "20 (Lowest)");
    EXPECT_EQ(tab->Wyre2Priority()->itemText(19), "1 (Highest)");
    // No Save() has run yet, so loading alone writes the default into the ini.
    EXPECT_NE(Ini().find("Priority=100"), std::string::npos) << Ini();

    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[ACN]\r\nPriority=7\r\n[Wyre2]\r\nPriority=20\r\n");
    tab->Load(true);
    EXPECT_EQ(tab->AcnPriority()->currentIndex(), 7);
    EXPECT_EQ(tab->Wyre2Priority()->currentIndex(), 0);
    tab->Wyre2Priority()->setCurrentIndex(19);
    tab->Save();
    EXPECT_NE(Ini().find("[Wyre2]\r\nPriority=1"), std::string::npos) << Ini();
}

class LearnNetworkTest : public NetworkTabTest {
protected:
    std::unique_ptr<LearnNetworkDialog> MakeDialog()
    {
        // startResult is copied here on each call, so a test sets it before MakeDialog(); a value
        // written straight to manager.startResult would be overwritten.
        manager.startResult = startResult;
        return std::make_unique<LearnNetworkDialog>(DHCP, &hook, nullptr,
                                                    LearnNetworkDialog::ServicesC{services.ask, &manager, &launcher});
    }

    // Steps until the dialog finished (at most limit steps).
    static int Steps(LearnNetworkDialog& dialog, int limit)
    {
        // An Outcome() below zero means not finished. The limit keeps a dialog that does not
        // finish from hanging the test, and one already finished gives 0 steps.
        int steps = 0;
        while (dialog.Outcome() < 0 && steps < limit) {
            dialog.onUpdate();
            ++steps;
        }
        return steps;
    }

    // Members are built in the order declared, so events must stay above hook and launcher, which
    // take a reference to it.
    std::vector<std::string> events;
    HookC hook{events};
    LearnLauncherC launcher{events};
    int startResult = 0;
};

TEST_F(LearnNetworkTest, ARunningServiceIsStoppedForTheLearnAndStartedAfter)
{
    Install(DHCP, true, true);
    launcher.pollsLeft = 3;
    auto dialog = MakeDialog();
    // Poll() needs four calls here, three while running and one with the exit; the whole learn
    // with stop and restart fits in five steps. The limit of 10 leaves room, so 5 means the dialog
    // finished by itself.
    EXPECT_EQ(Steps(*dialog, 10), 5);
    EXPECT_EQ(dialog->Outcome(), LearnNetworkDialog::RESULT_DONE);
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0], "prepare");
    EXPECT_EQ(events[1], "program " + root.Mapped("C:\\WINDOWS\\system32\\dhcpd32") + " scanonly in " +
                             root.Mapped("C:\\WINDOWS\\system32\\"));
    EXPECT_TRUE(manager.states[DHCP].running);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].title, "Learn Network Devices Complete");
    EXPECT_EQ(asked[0].text, "Learn Network completed successfully");
}

TEST_F(LearnNetworkTest, WithoutTheServiceOrWithItStoppedOnlyTheProgramRuns)
{
    auto alone = MakeDialog();
    Steps(*alone, 5);
    EXPECT_EQ(alone->Outcome(), LearnNetworkDialog::RESULT_DONE);
    // count() is used because indexing a map with states[DHCP] would add the very entry it looks
    // for.
    EXPECT_FALSE(manager.states.count(DHCP));

    Install(DHCP, false, false);
    auto stopped = MakeDialog();
    Steps(*stopped, 5);
    EXPECT_EQ(stopped->Outcome(), LearnNetworkDialog::RESULT_DONE);
    EXPECT_FALSE(manager.states[DHCP].running);
    // The dialog remembers whether it stopped the service itself; one that was stopped before
    // stays stopped afterwards.
    EXPECT_FALSE(stopped->ServiceStopped());
}

TEST_F(LearnNetworkTest, TheLastCharacterSpinsEveryStep)
{
    launcher.pollsLeft = 100;
    auto dialog = MakeDialog();
    dialog->Reset();
    EXPECT_TRUE(dialog->text().endsWith("-"));
    EXPECT_TRUE(dialog->text().startsWith("Learning network devices in progress.\n\nThis may take a few minutes "));
    std::string seen;
    for (int step = 0; step < 8; ++step) {
        dialog->onUpdate();
        seen += dialog->text().back().toLatin1();
    }
    EXPECT_EQ(seen, "\\|/-\\|/-");
    EXPECT_EQ(dialog->Outcome(), -1);
}

TEST_F(LearnNetworkTest, AFailedRestartEndsAsFailed)
{
    Install(DHCP, true, true);
    // The learn itself succeeds, since the launcher's default end is an exit with 0. The failed
    // restart alone turns the outcome to failed, and it brings two messages: the service error
    // first, then the dialog's result.
    startResult = EIO;
    auto dialog = MakeDialog();
    Steps(*dialog, 5);
    EXPECT_EQ(dialog->Outcome(), LearnNetworkDialog::RESULT_FAILED);
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0].title, "DHCP Service Error");
    EXPECT_EQ(asked[1].title, "Learn Network Devices Failed");
    EXPECT_EQ(asked[1].text, "Could not restart the dhcp service (QEL DHCP Service)");
    EXPECT_NE(ShellLog().find("Network Learn Devices: Could not restart service QEL DHCP Service, error " +
                              std::to_string(EIO)),
              std::string::npos);
}

TEST_F(LearnNetworkTest, TheServiceIsStartedAgainOnEveryWayOut)
{
    // One service state runs through all the cases, so each dialog has to leave the service
    // running for the next one to have something to stop.
    Install(DHCP, true, true);
    launcher.startResult = ENOENT;
    auto unstartable = MakeDialog();
    Steps(*unstartable, 3);
    EXPECT_EQ(unstartable->Outcome(), LearnNetworkDialog::RESULT_FAILED);
    EXPECT_EQ(asked.back().text, "Could not start the network learn devices application");
    EXPECT_TRUE(manager.states[DHCP].running);

    launcher.startResult = 0;
    launcher.end = {Platform::ProcessEndE::Failed, ECHILD};
    auto lost = MakeDialog();
    Steps(*lost, 3);
    EXPECT_EQ(asked.back().text, "Error while waiting for network learn devices application to complete");
    EXPECT_TRUE(manager.states[DHCP].running);

    // Escape while it runs does nothing; destroying the dialog ends the
    // program and starts the service.
    launcher.pollsLeft = 100;
    auto escaped = MakeDialog();
    escaped->onUpdate();
    ASSERT_TRUE(escaped->Learning());
    EXPECT_FALSE(manager.states[DHCP].running);
    escaped->reject();
    EXPECT_TRUE(escaped->Learning());
    escaped.reset();
    EXPECT_EQ(events.back(), "kill 777");
    EXPECT_TRUE(manager.states[DHCP].running);

    manager.stopResult = EPERM;
    auto refused = MakeDialog();
    Steps(*refused, 2);
    EXPECT_EQ(asked.back().text, "Could not stop the dhcp service (QEL DHCP Service)");
}
