// The maintenance tab: the show-file stamp and scan (latest and
// everything, folders, extensions, bad names), Deep Clear (missing,
// undeletable, refused while vek runs), the log files Save Logs offers,
// the tools, Log Off through the page and the terminate question that vek's
// own end closes.

#include "ShellFixture.h"

#include "Platform/Desktop/ProcessLauncher.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/ExportFilesDialog.h"
#include "XPE/Qel_Launch/MaintenanceTab.h"
#include "XPE/Qel_Launch/ShowFileScan.h"
#include "XPE/Qel_Launch/TabOwner.h"

#include <QListWidget>
#include <QTimer>

#include <cerrno>
#include <vector>

namespace {

// Checks the maintenance tab and the show-file scan against a temporary folder tree, so no real
// file, process or drive is touched. ToolLauncherC notes the programs and process ids it is
// handed, RecordingOwnerC notes the requests sent to the page, and the fixture's ask callback
// stores each message box and returns the preset answer. A test writes files with Touch, builds a
// tab from the shared services, calls one of its actions and then reads those records and the
// folder tree. Tests that change a callback in the services do so before they build the tab that
// is to use it.
class ToolLauncherC final : public Platform::IProcessLauncherC {
public:
    // Always fails, so a tool started this way instead of through StartDetached would get ENOSYS
    // and be missing from started.
    int Start(const Platform::ProgramCommandC& /*command*/, int64_t& /*processId*/) override { return ENOSYS; }
    Platform::ProcessStateC Poll(int64_t /*processId*/) override { return {}; }
    bool Terminate(int64_t /*processId*/) override { return false; }
    bool Kill(int64_t processId) override
    {
        killed.push_back(processId);
        return true;
    }
    int StartDetached(const Platform::ProgramCommandC& command) override
    {
        // Recorded before the result is returned, so a start that is made to fail still counts in
        // started.
        started.push_back(command.program);
        return result;
    }
    std::vector<std::string> started;
    std::vector<int64_t> killed;
    int result = 0;
};

class RecordingOwnerC final : public TabOwner {
public:
    void onTabRequest(int request) override { requests.push_back(request); }
    std::vector<int> requests;
};

// Holds std::string copies because the callback receives only references to the texts.
struct AskedC {
    std::string title;
    std::string text;
};

} // namespace

TEST(ShowFileStamp, ReadsTheStampBeforeTheExtension)
{
    struct CaseC {
        const char* path;
        bool parses;
        const char* key;
        int year, month, day, hour, minute, second;
    };
    // The stamp is 19 characters and the extension 4. The key is whatever stands before the stamp,
    // folder included, without the space or underscore that joins them: a\Show_2007-03-21
    // 14-35-12.zod gives a\Show. The separators inside the stamp are checked but its digits are
    // not, so 0a is read as month 0 and 1b as hour 1.
    const CaseC cases[] = {
        {"Rehearsal 2007-08-16 17-06-45.zod", true, "Rehearsal", 2007, 8, 16, 17, 6, 45},
        {"a\\Show_2007-03-21 14-35-12.zod", true, "a\\Show", 2007, 3, 21, 14, 35, 12},
        {"ab 2007-0a-21 1b-35-12.zod", true, "ab", 2007, 0, 21, 1, 35, 12},  // atoi stops at the letter
        {"2007-03-21 14-35-12.zod", false, nullptr, 0, 0, 0, 0, 0, 0},    // 23 characters: too short
        {"Show 2007_03-21 14-35-12.zod", false, nullptr, 0, 0, 0, 0, 0, 0},
        {"Show 2007-03-21_14-35-12.zod", false, nullptr, 0, 0, 0, 0, 0, 0},
        {"Show without any stamp at all.zod", false, nullptr, 0, 0, 0, 0, 0, 0},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh info for each row, so that fields filled by the previous row cannot make this
        // one pass.
        ShowFileInfo info;
        const std::optional<std::string> key = ParseShowFileStamp(c.path, info);
        ASSERT_EQ(key.has_value(), c.parses);
        // Rejected rows carry a null key, and comparing a std::string with a null pointer is
        // undefined, so the row has to end here.
        if (!c.parses)
            continue;
        EXPECT_EQ(*key, c.key);
        EXPECT_EQ(info.year, c.year);
        EXPECT_EQ(info.month, c.month);
        EXPECT_EQ(info.day, c.day);
        EXPECT_EQ(info.hour, c.hour);
        EXPECT_EQ(info.minute, c.minute);
        EXPECT_EQ(info.second, c.second);
    }
}

TEST(ShowFileStamp, NewerOrSameDecidesByTheFirstDifferentField)
{
    ShowFileInfo early;
    early.year = 2007;
    early.month = 3;
    early.day = 21;
    early.hour = 14;
    early.minute = 35;
    early.second = 12;
    ShowFileInfo late = early;
    // The later day gets an earlier time of day: 22 against 21 must settle the order before hour 9
    // is compared with hour 14.
    late.day = 22;
    late.hour = 9;
    late.minute = 0;
    late.second = 0;
    EXPECT_TRUE(late.IsNewerOrSame(early));
    EXPECT_FALSE(early.IsNewerOrSame(late));
    // Equal stamps count as newer or same, so the comparison is not a strict ordering and must not
    // be used as one in a sort.
    EXPECT_TRUE(early.IsNewerOrSame(early));
}

class MaintenanceTabTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first; the overrides after it put the recorders into the services
        // before a test can build a tab.
        ShellFixture::SetUp();
        // Reads answer at the time of each question, so a test can change its reply between two
        // calls on the same tab.
        services.ask = [this](QWidget*, const QString& title, const QString& text, int, bool) {
            asked.push_back({title.toStdString(), text.toStdString()});
            return answer;
        };
        // Launcher and drives are passed as pointers to fixture members, so a test can alter
        // launcher.result or empty drives after the tab is built. The tabs are locals of the tests
        // and are gone before these members are destroyed.
        services.launcher = &launcher;
        services.drives = &drives;
    }

    std::unique_ptr<MaintenanceTab> MakeTab() { return std::make_unique<MaintenanceTab>(services, nullptr); }

    // The default content is one character rather than none, because the log export leaves out
    // empty files.
    void Touch(const std::string& windowsPath, const std::string& contents = "x")
    {
        TempVekRoot::WriteFile(root.Mapped(windowsPath), contents);
    }

    MaintenanceTab::ServicesC services;
    ToolLauncherC launcher;
    std::vector<ShellDriveC> drives = {{"E:\\", 1U << 30}};
    std::vector<AskedC> asked;
    // Accepted stands for yes, and in the backup question for the latest versions only; Rejected
    // stands for no, or for everything.
    int answer = QDialog::Accepted;
};

TEST_F(MaintenanceTabTest, ScanKeepsTheNewestVersionPerFolderOrEveryFile)
{
    for (const char* file : {"D:\\Archive\\Show 2007-03-21 14-35-12.zod", "D:\\Archive\\Show 2007-03-22 09-00-00.zod",
                             "D:\\Archive\\Tour\\Show 2007-03-21 14-35-12.zod", "D:\\Archive\\Plain.ZOD",
                             "D:\\Archive\\notes.txt", "D:\\Archive\\Tour\\report.pdf", "D:\\Archive\\image.png",
                             "D:\\Archive\\old.alq", "D:\\Archive\\x.asc", "D:\\Archive\\.zod"})
        Touch(file);
    // A name of this machine that holds a backslash would read as a path.
    TempVekRoot::WriteFile(root.Mapped("D:\\Archive") + "/bad\\name.zod", "x");

    ExportFileMap latest;
    // The folder is given with a trailing separator here and without one in the second scan; the
    // keys come out relative to the folder both times.
    ScanShowFiles(true, std::string("D:\\Archive\\"), std::nullopt, latest);
    ExportFileMap expected;
    ShowFileInfo newest;
    ParseShowFileStamp("Show 2007-03-22 09-00-00.zod", newest);
    newest.path = "Show 2007-03-22 09-00-00.zod";
    ShowFileInfo tour;
    ParseShowFileStamp("Tour\\Show 2007-03-21 14-35-12.zod", tour);
    tour.path = "Tour\\Show 2007-03-21 14-35-12.zod";
    // Ten files were touched. The .png is not a wanted extension and the two Show versions in the
    // top folder share one key, which leaves 8; the name with the backslash is skipped as well.
    ASSERT_EQ(latest.size(), 8U);
    ASSERT_TRUE(latest.at("Show").has_value());
    // The key has lost the stamp, so path is what still names the actual file. The version of the
    // 22nd wins over that of the 21st, while the copy in Tour has its own key and does not
    // compete.
    EXPECT_EQ(latest.at("Show")->path, newest.path);
    ASSERT_TRUE(latest.at("Tour\\Show").has_value());
    EXPECT_EQ(latest.at("Tour\\Show")->path, tour.path);
    for (const char* plain : {"Plain.ZOD", "notes.txt", "Tour\\report.pdf", "old.alq", "x.asc", ".zod"}) {
        ASSERT_EQ(latest.count(plain), 1U) << plain;
        // A file without a stamp is kept under its full name with no info, since there is no
        // version to compare.
        EXPECT_FALSE(latest.at(plain).has_value()) << plain;
    }

    ExportFileMap everything;
    // With latest off the full name is the key, so both Show versions stay, and no entry carries
    // stamp info.
    ScanShowFiles(false, std::string("D:\\Archive"), std::nullopt, everything);
    std::vector<std::string> keys;
    for (const auto& [key, info] : everything) {
        keys.push_back(key);
        EXPECT_FALSE(info.has_value()) << key;
    }
    // Nine entries, the ten touched files less the .png, in the byte order of the keys: the dot
    // first, capitals before small letters, hence Tour\Show ahead of Tour\report.
    const std::vector<std::string> all = {".zod",     "Plain.ZOD",
                                          "Show 2007-03-21 14-35-12.zod", "Show 2007-03-22 09-00-00.zod",
                                          "Tour\\Show 2007-03-21 14-35-12.zod", "Tour\\report.pdf",
                                          "notes.txt", "old.alq",
                                          "x.asc"};
    EXPECT_EQ(keys, all);

    ExportFileMap none;
    // A missing folder setting gives an empty result rather than a scan of some default place.
    ScanShowFiles(false, std::nullopt, std::nullopt, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(MaintenanceTabTest, DeepClearDeletesWhatIsThereAndReportsFailures)
{
    // Only two of the working files exist; the others are missing, and the success message below
    // shows that a missing file is no failure.
    Touch(MaintenanceTab::WORKING_FILES[0]);
    Touch(MaintenanceTab::WORKING_FILES[8]);
    auto tab = MakeTab();
    tab->DeepClear();
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0].text, "Are you sure you want to purge your persistent storage?");
    EXPECT_EQ(asked[1].text, "Deep clear completed successfully.");
    EXPECT_FALSE(std::filesystem::exists(root.Mapped(MaintenanceTab::WORKING_FILES[0])));
    EXPECT_FALSE(std::filesystem::exists(root.Mapped(MaintenanceTab::WORKING_FILES[8])));

    // A folder with something in it in place of a file cannot be removed.
    Touch(std::string(MaintenanceTab::WORKING_FILES[2]) + "\\inside");
    // This file can be deleted, and its removal below shows that one failure does not keep the
    // other files in place.
    Touch(MaintenanceTab::WORKING_FILES[3]);
    asked.clear();
    tab->DeepClear();
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[1].text, "Could not remove all persistent storage files!\nPlease reboot the console and try again");
    EXPECT_FALSE(std::filesystem::exists(root.Mapped(MaintenanceTab::WORKING_FILES[3])));
    // The log names the file by its Windows path, not by its place in the temporary tree, and
    // gives the system's error for a folder that is not empty.
    EXPECT_NE(ShellLog().find("Could not delete persistent storage file C:\\Program Files\\QEL\\VEK\\showlog.log, "
                              "error " +
                              std::to_string(ENOTEMPTY)),
              std::string::npos)
        << ShellLog();

    // No: nothing is touched.
    Touch(MaintenanceTab::WORKING_FILES[4]);
    answer = QDialog::Rejected;
    asked.clear();
    tab->DeepClear();
    // Only the question was shown: after a no there is no result message.
    EXPECT_EQ(asked.size(), 1U);
    EXPECT_TRUE(std::filesystem::exists(root.Mapped(MaintenanceTab::WORKING_FILES[4])));
}

TEST_F(MaintenanceTabTest, DeepClearIsRefusedWhileVekRuns)
{
    Touch(MaintenanceTab::WORKING_FILES[0]);
    auto tab = MakeTab();
    // The process id is invented; no such process has to exist, because the launcher only records.
    VekProcessInfoC info{4242};
    tab->SetVekRunning(true, &info);
    tab->DeepClear();
    // Two boxes again: the refusal comes as the second one, and the file must still be there
    // afterwards.
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[1].text, "Vek is running.\nPlease close Vek and try again.");
    EXPECT_TRUE(std::filesystem::exists(root.Mapped(MaintenanceTab::WORKING_FILES[0])));
}

TEST_F(MaintenanceTabTest, SaveLogsOffersTheLogNamesAndDumpsOfEachFolder)
{
    // Dumps are offered by name pattern without regard to case: VEK.1234.dmp and vek.2.DMP are
    // taken, other.dmp is not.
    Touch("C:\\Program Files\\QEL\\VEK\\VEK.1234.dmp");
    Touch("C:\\Program Files\\QEL\\VEK\\other.dmp");
    Touch("E:\\logs\\vek.2.DMP");
    auto tab = MakeTab();
    const auto names = [](const ExportFileMap& files) {
        std::vector<std::string> keys;
        for (const auto& entry : files)
            keys.push_back(entry.first);
        return keys;
    };

    // No separator in the log setting: the program folder and the shell's.
    Touch("C:\\WINDOWS\\vek.ini", "[VEK]\r\nLog=nolog\r\n");
    ExportFileMap files = tab->CollectLogFiles();
    // The fixed log names are listed for each folder whether or not the files exist. Two folders
    // give twice LOG_NAME_COUNT, and the 2 added are VEK.1234.dmp and vek.ini.
    EXPECT_EQ(files.size(), 2 * MaintenanceTab::LOG_NAME_COUNT + 2) << ::testing::PrintToString(names(files));
    EXPECT_EQ(files.count("C:\\Program Files\\QEL\\VEK\\VEK.1234.dmp"), 1U);
    EXPECT_EQ(files.count("C:\\Program Files\\QEL\\VEK\\other.dmp"), 0U);
    EXPECT_EQ(files.count(program + "VekShellLog.txt"), 1U);
    EXPECT_EQ(files.count("C:\\WINDOWS\\vek.ini"), 1U);

    Touch("C:\\WINDOWS\\vek.ini", "[VEK]\r\nLog=E:\\logs\\log.txt\r\n");
    files = tab->CollectLogFiles();
    // The log setting now names a folder of its own, which adds a third set of log names and one
    // more dump, vek.2.DMP.
    EXPECT_EQ(files.size(), 3 * MaintenanceTab::LOG_NAME_COUNT + 3) << ::testing::PrintToString(names(files));
    EXPECT_EQ(files.count("E:\\logs\\vek.2.DMP"), 1U);
    EXPECT_EQ(files.count("E:\\logs\\TambConsole.log"), 1U);

    // Only the two dumps and vek.ini have contents, so the export offers them alone.
    int exported = 0;
    // Stands in for running the dialog, which would wait for a user; it only counts the rows on
    // offer.
    services.runExport = [&exported](ExportFilesDialog& dialog) {
        exported = dialog.FileList()->count();
        return 0;
    };
    tab = MakeTab();
    tab->SaveLogs();
    EXPECT_EQ(exported, 3);

    // The tab sees the emptied list through its pointer, so it need not be built again.
    drives.clear();
    tab->SaveLogs();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().title, "No Drives Found");
}

TEST_F(MaintenanceTabTest, BackupAndRestoreScanTheArchiveAndTheDrive)
{
    Touch("D:\\ShowArchive\\Show 2007-03-21 14-35-12.zod");
    Touch("D:\\ShowArchive\\Show 2007-03-22 09-00-00.zod");
    int offered = 0;
    services.runExport = [&offered](ExportFilesDialog& dialog) {
        offered = dialog.FileList()->count();
        return 0;
    };
    auto tab = MakeTab();
    // Without an archive path nothing is found.
    tab->BackupShowArchive();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, "No show files were found in the show archive.");

    // The same tab finds the archive now, so the path is read from the ini file at each call and
    // not kept from construction.
    Touch("C:\\WINDOWS\\vek.ini", "[Shell]\r\nShowArchivePath=D:\\ShowArchive\\\r\n");
    answer = QDialog::Accepted; // Latest
    tab->BackupShowArchive();
    // Two versions of one show: the latest alone gives 1, everything gives 2.
    EXPECT_EQ(offered, 1);
    answer = QDialog::Rejected; // Everything
    tab->BackupShowArchive();
    EXPECT_EQ(offered, 2);

    services.selectDrive = [](QWidget*) { return std::optional<std::string>("F:\\"); };
    tab = MakeTab();
    asked.clear();
    tab->RestoreShowArchive();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, "No show files were found on the F:\\ drive.");
    Touch("F:\\Tour\\Show 2008-01-01 00-00-00.zod");
    // Reset because the backup left 2 here, and a restore that never reached the export would
    // otherwise leave that old count.
    offered = 0;
    tab->RestoreShowArchive();
    EXPECT_EQ(offered, 1);

    // F: still holds a show file, so the message can only come from the missing archive path, the
    // place to restore to.
    Touch("C:\\WINDOWS\\vek.ini", "[Shell]\r\n");
    asked.clear();
    tab->RestoreShowArchive();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, "Could not restore show archive.\n\nInvalid show archive path.");
}

TEST_F(MaintenanceTabTest, ToolsStartFromTheSystemFolderAndTheModeSelectRowNeedsItsProgram)
{
    auto tab = MakeTab();
    // The row is missing while its program is not on disk; the tab is built anew below, once the
    // program file exists.
    EXPECT_EQ(tab->SwitchToDerveButton(), nullptr);
    tab->EWFShell();
    // Set after the first tool, so that one starts and the second fails; both are in started, and
    // the failure goes to the log.
    launcher.result = ENOENT;
    tab->FacePanelTest();
    ASSERT_EQ(launcher.started.size(), 2U);
    EXPECT_EQ(launcher.started[0], root.Mapped("C:\\WINDOWS\\system32\\ewfshell"));
    EXPECT_NE(ShellLog().find("ShellExecute on [Kestrin.exe in C:\\WINDOWS\\system32\\] failed, error " +
                              std::to_string(ENOENT)),
              std::string::npos)
        << ShellLog();

    Touch("C:\\WINDOWS\\system32\\Palvory\\Palvory.exe");
    tab = MakeTab();
    ASSERT_NE(tab->SwitchToDerveButton(), nullptr);
    launcher.result = 0;
    tab->SwitchToDerve();
    EXPECT_EQ(launcher.started.back(), root.Mapped("C:\\WINDOWS\\system32\\Palvory\\Palvory.exe"));
}

TEST_F(MaintenanceTabTest, LogOffAsksThePage)
{
    auto tab = MakeTab();
    tab->LogOff(); // no owner: nothing
    RecordingOwnerC owner;
    tab->SetOwner(&owner);
    tab->LogOff();
    // Exactly one request: the earlier call without an owner was dropped, not saved up for later.
    EXPECT_EQ(owner.requests, std::vector<int>{TabOwner::REQUEST_LOG_OFF});
}

TEST_F(MaintenanceTabTest, TerminateKillsVekOrClosesWhenVekEndsFirst)
{
    auto tab = MakeTab();
    // Checks isHidden and not isVisible, because the tab itself is never shown and a child of an
    // unshown widget is never visible.
    EXPECT_TRUE(tab->TerminateButton()->isHidden());
    VekProcessInfoC info{4242};
    tab->SetVekRunning(true, &info);
    EXPECT_FALSE(tab->TerminateButton()->isHidden());

    // vek ends while the question is open: closed as No, nothing killed.
    QTimer::singleShot(0, tab.get(), [&tab] {
        ASSERT_TRUE(tab->TerminateQuestion()->isVisible());
        tab->SetVekRunning(false, nullptr);
    });
    tab->TerminateVek();
    EXPECT_TRUE(launcher.killed.empty());
    // The terminate question does not go through the ask callback, so the one box recorded is the
    // notice that vek has closed.
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].title, "Vek Closed");
    EXPECT_EQ(asked[0].text, "Vek closed by itself.");
    EXPECT_TRUE(tab->TerminateButton()->isHidden());

    // The first half left the tab in the not running state, so vek has to be reported again before
    // it can be terminated.
    tab->SetVekRunning(true, &info);
    QTimer::singleShot(0, tab.get(), [&tab] { tab->TerminateQuestion()->accept(); });
    tab->TerminateVek();
    EXPECT_EQ(launcher.killed, std::vector<int64_t>{4242});
}
