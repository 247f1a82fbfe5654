// The settings page's protocol over fake tabs: a refusing save, the reboot
// offer per tab, the shell restart after a language change, the log-off
// questions and Cancel; the start-up tab over a real vek.ini.

#include "ShellFixture.h"

#include "Platform/Desktop/ProcessLauncher.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Bye.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/GeneralTab.h"
#include "XPE/Qel_Launch/Settings.h"
#include "XPE/Qel_Launch/StartupTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

#include <cerrno>
#include <vector>

namespace {

// Drives the settings page with scripted tabs, answers and program launches, then checks its
// saves, questions, page changes and exit requests. FakeTab notes each save in a list shared by
// the fixture, so the order across tabs can be compared. The fixture hands the fakes to Settings
// through its ServicesC, and the queued answers decide which way SaveAndExit or a tab request
// goes. A second fixture runs the real StartupTab against a vek.ini in the temporary tree, where
// the file's text is the result.
class FakeTab final : public Tab {
public:
    FakeTab(const char* name, std::vector<std::string>& saved) : m_name(name), m_saved(saved) {}
    void Load(bool shown) override { loads.push_back(shown); }
    // The name is noted before the result is returned, so a tab that refuses still appears in the
    // list.
    bool Save() override
    {
        m_saved.emplace_back(m_name);
        return saveResult;
    }
    const char* Name() const override { return m_name; }
    bool NeedsReboot() override { return reboot; }

    bool saveResult = true;
    bool reboot = false;
    // Holds the argument of each Load in order, so both the number of loads and their kind can be
    // checked.
    std::vector<bool> loads;

private:
    const char* m_name;
    std::vector<std::string>& m_saved;
};

// LanguageChanged belongs to GeneralTab, so this fake derives from it and not from Tab. Its Save
// is the inherited one and adds nothing to the shared list, which is why "General" is missing from
// the expected saves.
class FakeGeneralTab final : public GeneralTab {
public:
    FakeGeneralTab() : GeneralTab(false) {}
    bool LanguageChanged() const override { return languageChanged; }
    bool languageChanged = false;
};

// Only StartDetached does anything useful here. Start reports ENOSYS, so code that took that way
// by mistake would get an error and leave nothing in the list.
class FakeLauncherC final : public Platform::IProcessLauncherC {
public:
    int Start(const Platform::ProgramCommandC& /*command*/, int64_t& /*processId*/) override { return ENOSYS; }
    Platform::ProcessStateC Poll(int64_t /*processId*/) override { return {}; }
    bool Terminate(int64_t /*processId*/) override { return false; }
    bool Kill(int64_t /*processId*/) override { return false; }
    // The command is recorded even when the result is an error, so a failed launch can still be
    // counted. A result of 0 means success, anything else is an errno value.
    int StartDetached(const Platform::ProgramCommandC& command) override
    {
        started.push_back(command.Describe());
        return result;
    }
    std::vector<std::string> started;
    int result = 0;
};

// Keeps the title and the default button of a question, enough to check which one was asked and
// whether No had the focus.
struct QuestionC {
    std::string title;
    bool focusNo;
};

} // namespace

class SettingsPage : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        MakeWindow();
        general = new FakeGeneralTab();
        for (int index = 0; index < Settings::TAB_COUNT; ++index) {
            // The general tab has its own fake, so its slot in the array stays null and TabNo must
            // not be called with TAB_GENERAL.
            if (index == Settings::TAB_GENERAL)
                continue;
            tabs[static_cast<std::size_t>(index)] = new FakeTab(NAMES[static_cast<std::size_t>(index)], saved);
        }
        Settings::ServicesC services;
        // Takes the place of the modal dialog. Each question is recorded and uses up the first
        // queued answer, 1 for Yes and 0 for No. Once the queue is empty the answer is No, so an
        // unexpected question shows up in the list instead of blocking the test.
        services.ask = [this](QWidget* /*parent*/, const QString& title, const QString& /*text*/, int /*set*/,
                              bool focusNo) {
            questions.push_back({title.toStdString(), focusNo});
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
        services.launcher = &launcher;
        for (int index = 0; index < Settings::TAB_COUNT; ++index)
            services.tabs[static_cast<std::size_t>(index)] =
                index == Settings::TAB_GENERAL ? static_cast<Tab*>(general) : tabs[static_cast<std::size_t>(index)];
        page = std::make_unique<Settings>(*window, false, services);
        window->ShowPage(VekShellWindow::PAGE_SETTINGS);
    }

    void TearDown() override
    {
        // The page refers to the window, so it has to go before the base class tears the window
        // down.
        page.reset();
        ShellFixture::TearDown();
    }

    FakeTab& TabNo(int index) { return *tabs[static_cast<std::size_t>(index)]; }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const QuestionC& question : questions)
            titles.push_back(question.title);
        return titles;
    }
    int Page() const { return window->Pages()->currentIndex(); }

    // The order must match the tab indexes of Settings, because SetUp picks each name by index.
    static constexpr std::array<const char*, Settings::TAB_COUNT> NAMES = {"Start Up", "General", "Network",
                                                                            "Maintenance", "DRAVO"};
    std::array<FakeTab*, Settings::TAB_COUNT> tabs{};
    FakeGeneralTab* general = nullptr;
    FakeLauncherC launcher;
    std::vector<std::string> saved;
    std::vector<QuestionC> questions;
    std::vector<int> answers;
    std::unique_ptr<Settings> page;
};

TEST_F(SettingsPage, BuildsFiveTabsLoadsThemAndShowsTheFirst)
{
    // Exactly one load with false shows that building the page loads the tab once, before it has
    // been shown.
    EXPECT_EQ(TabNo(Settings::TAB_NETWORK).loads, std::vector<bool>{false});
    EXPECT_EQ(page->CurrentTab(), Settings::TAB_STARTUP);
    EXPECT_TRUE(page->TabButton(Settings::TAB_STARTUP)->m_Highlighted);
    page->onDravoTab();
    EXPECT_EQ(page->CurrentTab(), Settings::TAB_DRAVO);
    EXPECT_FALSE(page->TabButton(Settings::TAB_STARTUP)->m_Highlighted);
    EXPECT_TRUE(page->TabButton(Settings::TAB_DRAVO)->m_Highlighted);
    EXPECT_EQ(page->TabButton(Settings::TAB_MAINTENANCE)->text(), "Maintenance");
}

TEST_F(SettingsPage, ARefusingSaveStopsAccept)
{
    TabNo(Settings::TAB_NETWORK).saveResult = false;
    TabNo(Settings::TAB_DRAVO).reboot = true;
    page->SaveAndExit();
    // Saving runs in tab order and ends at the refusal: Maintenance and DRAVO are not saved, and
    // the reboot that DRAVO wants is not offered.
    EXPECT_EQ(saved, (std::vector<std::string>{"Start Up", "Network"}));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Page(), VekShellWindow::PAGE_SETTINGS);
}

TEST_F(SettingsPage, RebootIsOfferedOncePerTabThenHome)
{
    TabNo(Settings::TAB_STARTUP).reboot = true;
    TabNo(Settings::TAB_DRAVO).reboot = true;
    // Two tabs want a reboot and both questions get No, so the page asks twice, goes home and
    // requests no exit.
    answers = {0, 0};
    page->SaveAndExit();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Reboot Console?", "Reboot Console?"}));
    EXPECT_EQ(Page(), VekShellWindow::PAGE_HOME);
    EXPECT_TRUE(launch.plain.ExitRequests().empty());

    questions.clear();
    answers = {1};
    window->ShowPage(VekShellWindow::PAGE_SETTINGS);
    page->SaveAndExit();
    // Yes to the first question settles it. The second tab is not asked about, the farewell page
    // appears and the reboot is requested once.
    EXPECT_EQ(Titles(), std::vector<std::string>{"Reboot Console?"});
    EXPECT_EQ(window->ByePage()->Text(), "Rebooting...");
    EXPECT_EQ(launch.plain.ExitRequests(), std::vector<int>{Settings::REBOOT});
}

TEST_F(SettingsPage, YesToRestartTheShellKeepsThePageEvenWhenTheRestartFails)
{
    general->languageChanged = true;
    // One launch succeeds and one fails with ENOENT. The page stays up in both cases, so the
    // operator is not sent home by a restart that did not happen.
    for (int result : {0, ENOENT}) {
        launcher.result = result;
        questions.clear();
        answers = {1};
        page->SaveAndExit();
        EXPECT_EQ(Titles(), std::vector<std::string>{"Restart the Shell?"});
        EXPECT_EQ(Page(), VekShellWindow::PAGE_SETTINGS);
    }
    ASSERT_EQ(launcher.started.size(), 2U);
    EXPECT_NE(launcher.started[0].find("cd."), std::string::npos);
    // The number in the log is the launcher's result, ENOENT, which is 2.
    EXPECT_NE(ShellLog().find("ShellExecute on [ShellInstall.exe cd. in C:\\WINDOWS\\system32\\] failed, error 2"),
              std::string::npos);

    // Declining the restart is an ordinary accept, so the page goes home.
    answers = {0};
    page->SaveAndExit();
    EXPECT_EQ(Page(), VekShellWindow::PAGE_HOME);
}

TEST_F(SettingsPage, LogOffAskedTwiceWithoutSaving)
{
    // Yes to logging off and No to saving: the log-off goes ahead and no tab is saved.
    answers = {1, 0};
    page->onTabRequest(TabOwner::REQUEST_LOG_OFF);
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Logoff?", "Save Changes?"}));
    EXPECT_TRUE(questions[0].focusNo);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(window->ByePage()->Text(), "Logging Off...");
    EXPECT_EQ(launch.plain.ExitRequests(), std::vector<int>{Settings::EXIT_LOG_OFF});

    questions.clear();
    answers = {0};
    page->onTabRequest(TabOwner::REQUEST_LOG_OFF);
    // Neither call may request another exit: the log-off is declined, and request 1 does not even
    // ask a question.
    page->onTabRequest(1);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Logoff?"});
    EXPECT_EQ(launch.plain.ExitRequests().size(), 1U);
}

TEST_F(SettingsPage, CancelGoesHomeUnsavedAndTheNextShowReloads)
{
    page->Exit();
    EXPECT_EQ(Page(), VekShellWindow::PAGE_HOME);
    EXPECT_TRUE(saved.empty());
    // The page loads its tabs again when it is shown, so the window is made visible first. The
    // second load is passed true, unlike the one made while building.
    ShowWindow();
    page->show();
    EXPECT_EQ(TabNo(Settings::TAB_DRAVO).loads, (std::vector<bool>{false, true}));
    // Showing the page also moves the shared content area to the page's own frame.
    EXPECT_EQ(Graphics::ContentArea, page->frameGeometry());
    page->hide();
}

// The start-up slot holds a FakeTab, not a StartupTab, so there is nowhere to store a mode.
// Setting one returns false and reading gives Offline.
TEST_F(SettingsPage, StartModeWithoutAStartUpTabIsOffline)
{
    EXPECT_FALSE(page->SetStartMode(1));
    EXPECT_EQ(page->GetStartMode(), StartupTab::MODE_OFFLINE);
}

class StartupTabTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        tab = std::make_unique<StartupTab>();
    }
    // Replaces the whole file, so keys from an earlier case do not linger.
    void WriteIni(const std::string& text) { TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), text); }
    std::unique_ptr<StartupTab> tab;
};

TEST_F(StartupTabTest, NoKeysShowsTheDefaultsAndWritesThemBack)
{
    tab->Load(false);
    EXPECT_EQ(tab->ModeList()->currentIndex(), StartupTab::MODE_MASTER);
    EXPECT_FALSE(tab->AutoSwitch()->isChecked());
    EXPECT_EQ(tab->UserIdList()->currentText(), "1");
    EXPECT_FALSE(tab->WelcomeScreen()->isChecked());
    // Save is not called in this test, so the defaults found in the file were written by Load
    // itself.
    const std::string ini = Ini();
    for (const char* line : {"Mode=Master", "AutoSwitch=0", "UserID=1", "WelcomeScreenEnabled=0"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
}

TEST_F(StartupTabTest, StoredModesAndUserIdsAreReadAndSavedBackClean)
{
    struct CaseC {
        const char* mode;
        const char* userId;
        int shownMode;
        const char* shownId;
        const char* savedMode;
    };
    // "client" is matched whatever its case, and "Standby" and an empty mode fall back to Offline.
    // User ids are held to 1 to 10, so 0 shows as 1 and 25 as 10. An empty mode differs from a
    // missing key, which gives Master.
    for (const CaseC& c : {CaseC{"client", "0", StartupTab::MODE_CLIENT, "1", "Mode=Client"},
                           CaseC{"Standby", "25", StartupTab::MODE_OFFLINE, "10", "Mode=Offline"},
                           CaseC{"", "4", StartupTab::MODE_OFFLINE, "4", "Mode=Offline"}}) {
        WriteIni(std::string("[MultiConsole]\r\nMode=") + c.mode + "\r\nUserID=" + c.userId + "\r\n");
        tab->Load(true);
        EXPECT_EQ(tab->ModeList()->currentIndex(), c.shownMode) << c.mode;
        EXPECT_EQ(tab->UserIdList()->currentText().toStdString(), c.shownId) << c.userId;
        // Saving writes the value shown and not the one read, so after the second case the file
        // holds Mode=Offline and UserID=10.
        EXPECT_TRUE(tab->Save());
        EXPECT_NE(Ini().find(c.savedMode), std::string::npos) << c.mode;
        EXPECT_NE(Ini().find(std::string("UserID=") + c.shownId), std::string::npos) << c.userId;
    }
    EXPECT_EQ(StartupTab::ModeIndex("Standby"), StartupTab::MODE_OFFLINE);
    // A single lower-case letter is enough to select Master, while a null pointer is accepted and
    // gives Offline.
    EXPECT_EQ(StartupTab::ModeIndex("m"), StartupTab::MODE_MASTER);
    EXPECT_EQ(StartupTab::ModeIndex(nullptr), StartupTab::MODE_OFFLINE);
}

TEST_F(StartupTabTest, VisibilityFollowsTheModeList)
{
    // A child widget only counts as visible while its parent is shown, so without this the checks
    // for true could not pass.
    tab->show();
    tab->Load(false);
    EXPECT_FALSE(tab->AutoSwitch()->isVisible());
    // Backup is the mode here that offers the automatic switch. Master hides it, and Offline hides
    // the user id and its label as well.
    tab->ModeList()->setCurrentIndex(StartupTab::MODE_BACKUP);
    EXPECT_TRUE(tab->AutoSwitch()->isVisible());
    EXPECT_TRUE(tab->UserIdList()->isVisible());
    tab->ModeList()->setCurrentIndex(StartupTab::MODE_OFFLINE);
    EXPECT_FALSE(tab->AutoSwitch()->isVisible());
    EXPECT_FALSE(tab->UserIdList()->isVisible());
    EXPECT_FALSE(tab->UserIdLabel()->isVisible());
}

TEST_F(StartupTabTest, SetModeWritesOnlyTheModeAndOnlyInRange)
{
    WriteIni("[MultiConsole]\r\nAutoSwitch=1\r\n");
    EXPECT_TRUE(tab->SetMode(StartupTab::MODE_OFFLINE));
    const std::string ini = Ini();
    EXPECT_NE(ini.find("Mode=Offline"), std::string::npos);
    EXPECT_NE(ini.find("AutoSwitch=1"), std::string::npos);
    // The tab was never loaded, so no defaults have been written, and SetMode leaves the other
    // settings out of the file.
    EXPECT_EQ(ini.find("UserID"), std::string::npos);
    EXPECT_EQ(ini.find("WelcomeScreenEnabled"), std::string::npos);
    // Just past either end of the range, 4 and -1 are ignored. The call still returns true, so the
    // result does not tell a caller that nothing was written.
    for (int bad : {4, -1}) {
        EXPECT_TRUE(tab->SetMode(bad));
        EXPECT_EQ(Ini(), ini);
    }
    EXPECT_EQ(StartupTab::ModeIndex(tab->StoredMode()), StartupTab::MODE_OFFLINE);
}
