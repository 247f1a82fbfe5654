// The write filter's set-up across simulated boots: the request value, the
// state file the boot advances, the page's reboot countdown.

#include "tests/XPE/Qel_Launch/ShellLaunchFixture.h"

#include "XPE/Qel_Launch/Button.h"

#include <QStackedWidget>

namespace {

using StateE = Platform::OverlayWriteFilterC::StateE;

// Simulates boots around the shell to check how a write filter request is carried out. A test puts
// the request in the registry, starts the shell, then calls Boot before Restart, so that the next
// start sees the state the boot has advanced. The request value and the state file carry progress
// from one start to the next. Logged text, power calls and the page shown serve as evidence.
class WriteFilterPage : public ShellLaunchFixture {
protected:
    // ASSERT_EQ returns from Boot alone, so a failed advance marks the test as failed but the
    // calling test still runs on.
    void Boot() { ASSERT_EQ(Platform::OverlayWriteFilterC::AdvanceAtBoot(StateFolder()), 0); }
    StateE State() const { return Platform::OverlayWriteFilterC::ReadState(StateFolder()); }
    // Both conditions matter: the welcome page is showing and the shell's own countdown is
    // running, which is not so while the filter page is up.
    bool NormalStart() const
    {
        return window->Pages()->currentIndex() == VekShellWindow::PAGE_WELCOME && window->CountDownTimer().isActive();
    }
    EWFConfig& Page() { return *shellLaunch->WriteFilterPage(); }
};

TEST_F(WriteFilterPage, ARequestTakesTwoRebootsAndThePageRebootsAfterSixtySeconds)
{
    SetShellValue(EWFConfig::REQUEST_VALUE, EWFConfig::REQUEST_CONFIGURE);
    VekShellWindow& shell = MakeShell(true);
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_EWF_CONFIG);
    EXPECT_EQ(State(), StateE::Configure);
    // The request has moved on to 2, which makes the start after the reboot go on to enabling.
    EXPECT_EQ(ShellValue(EWFConfig::REQUEST_VALUE), 2U);
    EXPECT_TRUE(Page().Message().contains("will be CONFIGURED during the next boot"));
    EXPECT_EQ(Count("Ready.Notify -> 1"), 1);
    EXPECT_FALSE(shell.CountDownTimer().isActive());
    EXPECT_TRUE(processes.starts.empty());
    EXPECT_TRUE(Logged("EWF successfully configured, reboot required"));

    EXPECT_EQ(Page().RebootButton()->text(), " Reboot Now (...60) ");
    EXPECT_TRUE(Page().RebootTimer().isActive());
    EXPECT_EQ(Page().RebootTimer().interval(), 1000);
    // Calling the slot directly stands in for the one-second ticks. The label starts at 60, so
    // these 59 calls take it from 59 down to 1 without a reboot.
    for (int second = 59; second >= 1; --second) {
        Page().rebootTimer();
        EXPECT_EQ(Page().RebootButton()->text(), QString(" Reboot Now (...%1) ").arg(second));
        EXPECT_TRUE(PowerLines().empty()) << second;
    }
    // The 60th call reaches 0 and reboots. Comparing the whole list also proves there was just one
    // power call.
    Page().rebootTimer();
    EXPECT_EQ(Page().RebootButton()->text(), " Reboot Now (...0) ");
    EXPECT_EQ(PowerLines(), std::vector<std::string>{"Power.Reboot force=1 -> 0"}) << "60 s after the page came up";
    EXPECT_FALSE(Page().RebootTimer().isActive());
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_EWF_CONFIG) << "no Bye page";

    Boot();
    VekShellWindow& second = Restart(true);
    EXPECT_EQ(second.Pages()->currentIndex(), VekShellWindow::PAGE_EWF_CONFIG);
    EXPECT_EQ(State(), StateE::Enable);
    // With the request cleared, the start after the next boot has nothing left to do and goes to
    // the welcome page.
    EXPECT_EQ(ShellValue(EWFConfig::REQUEST_VALUE), 0U);
    EXPECT_TRUE(Page().Message().contains("will be ENABLED during the next boot"));

    Boot();
    Restart(true);
    EXPECT_TRUE(NormalStart());
    EXPECT_EQ(State(), StateE::Enabled);
}

TEST_F(WriteFilterPage, AConfiguredFilterIsEnabledAtOnceAndAnEnabledOneOnlyClearsTheRequest)
{
    // Configure followed by a boot leaves the filter configured before the shell first starts, so
    // a single reboot is enough here.
    ASSERT_EQ(stateFileFilter.Configure(), 0);
    Boot();
    SetShellValue(EWFConfig::REQUEST_VALUE, EWFConfig::REQUEST_CONFIGURE);
    VekShellWindow& shell = MakeShell(true);
    EXPECT_TRUE(Logged("EWF is already configured..."));
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_EWF_CONFIG);
    EXPECT_EQ(State(), StateE::Enable);
    EXPECT_EQ(ShellValue(EWFConfig::REQUEST_VALUE), 0U);
    Page().RebootButton()->click();
    EXPECT_EQ(PowerLines(), std::vector<std::string>{"Power.Reboot force=1 -> 0"}) << "at once";

    Boot();
    SetShellValue(EWFConfig::REQUEST_VALUE, EWFConfig::REQUEST_ENABLE);
    Restart(true);
    EXPECT_TRUE(Logged("EWF is already enabled, done"));
    EXPECT_EQ(ShellValue(EWFConfig::REQUEST_VALUE), 0U);
    EXPECT_TRUE(NormalStart());
}

TEST_F(WriteFilterPage, FailuresAndOtherRequestsEndInANormalStartWithTheRequestCleared)
{
    class FailingFilterC final : public Platform::IWriteFilterC {
    public:
        bool IsConfigured() override { return false; }
        bool IsEnabled() override { return false; }
        // EACCES is 13, the error number expected in the log below.
        int Configure() override { return EACCES; }
        int Enable() override { return ENODEV; }
    } failing;
    writeFilter = &failing;
    SetShellValue(EWFConfig::REQUEST_VALUE, EWFConfig::REQUEST_CONFIGURE);
    MakeShell(true);
    EXPECT_TRUE(Logged("Could not create process [rundll32 ewfdll.dll ConfigureEwf], error [13]"));
    EXPECT_TRUE(Logged("Could not configure EWF!"));
    EXPECT_TRUE(Logged("EWF is not configured, cannot enable"));
    EXPECT_EQ(ShellValue(EWFConfig::REQUEST_VALUE), 0U);
    EXPECT_TRUE(NormalStart());

    // Neither 0 nor 3 starts any set-up, and the value stays as it was written.
    for (const uint32_t request : {0U, 3U}) {
        SetShellValue(EWFConfig::REQUEST_VALUE, request);
        Restart(true);
        EXPECT_TRUE(NormalStart());
        EXPECT_EQ(ShellValue(EWFConfig::REQUEST_VALUE), request) << "left alone";
    }
    // The value is stored as the string "1" rather than as a number, so its type alone rules it
    // out.
    registry.SetValue(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY, EWFConfig::REQUEST_VALUE,
                      {REG_SZ, {'1', 0}});
    Restart(true);
    EXPECT_TRUE(NormalStart()) << "a request of another type counts as 0";
}

} // namespace
