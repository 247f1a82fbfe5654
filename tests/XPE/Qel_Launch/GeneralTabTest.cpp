// The general tab over recorded platform layers: the location text and its
// lists (a list without a selection keeps its stored part), the Hask lists,
// the language and keyboard lists, the device name, the clock (frozen while
// edited, set only from a changed field, the time service's warning), the
// zones' order and their application only when picked, the printers and
// the default, and the update search over removable, fixed and optical
// drives with the installer's manifest check.

#include "ShellFixture.h"

#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/Desktop/RecordingPrinterProviderC.h"
#include "Platform/Desktop/RecordingTimeZoneProviderC.h"
#include "Platform/DriveProvider.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/RecordingDisplayConfigC.h"
#include "Platform/RecordingHostIdentityC.h"
#include "Platform/RecordingServiceManagerC.h"
#include "Platform/RecordingSystemClockC.h"
#include "XPE/Qel_Launch/GeneralTab.h"
#include "XPE/Qel_Launch/Settings.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace {

struct AskedC {
    std::string title;
    std::string text;
};

// Only a detached start succeeds here, and its command is kept for the test. Start returns ENOSYS,
// so a tool launched as a watched process would fail and leave the list empty.
class ToolLauncherC final : public Platform::IProcessLauncherC {
public:
    int Start(const Platform::ProgramCommandC& /*command*/, int64_t& /*processId*/) override { return ENOSYS; }
    Platform::ProcessStateC Poll(int64_t /*processId*/) override { return {}; }
    bool Terminate(int64_t /*processId*/) override { return false; }
    bool Kill(int64_t /*processId*/) override { return false; }
    int StartDetached(const Platform::ProgramCommandC& command) override
    {
        started.push_back(command);
        return 0;
    }
    std::vector<Platform::ProgramCommandC> started;
};

// Hands out a copy of the list on each call, so a test may fill the list after the services
// already point here.
class ListedDrivesC final : public DriveProvider {
public:
    std::vector<DriveC> Drives() const override { return list; }
    std::vector<DriveC> list;
};

// Gives the digest as lower-case hex, the form the update tests put in front of each file name in
// the manifest.
std::string Sha256(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace

TEST(GeneralTabLocation, ParsesDigitRunsIntoBytesAndFormatsThemBack)
{
    struct CaseC {
        const char* text;
        GeneralTab::LatLongC expected;
    };
    // Digit runs fill degrees and minutes in the order they come, first latitude and then
    // longitude, and a fifth number such as the 99 is ignored. A missing letter reads like S or W.
    // In the last row 300 - 256 = 44 and 1000 - 768 = 232.
    const CaseC cases[] = {
        {"12:34N 56:7E", {12, 34, true, 56, 7, true}},
        {"12:34S 56:7W", {12, 34, false, 56, 7, false}},
        {"12:34 56:7", {12, 34, false, 56, 7, false}},
        {"12", {12, 0, false, 0, 0, false}},
        {"", {}},
        {"no digits", {}},
        {"47:30N 8:33E trailing 99", {47, 30, true, 8, 33, true}},
        // Long runs keep their value's low byte: 10^20 - 1 is 255 modulo 256.
        {"300:1000N 99999999999999999999:7E", {44, 232, true, 255, 7, true}},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.text);
        const GeneralTab::LatLongC got = GeneralTab::ParseLatLong(c.text);
        EXPECT_EQ(got.latDegrees, c.expected.latDegrees);
        EXPECT_EQ(got.latMinutes, c.expected.latMinutes);
        EXPECT_EQ(got.north, c.expected.north);
        EXPECT_EQ(got.longDegrees, c.expected.longDegrees);
        EXPECT_EQ(got.longMinutes, c.expected.longMinutes);
        EXPECT_EQ(got.east, c.expected.east);
    }
    // Minutes are written without a leading zero, and values beyond the real ranges are neither
    // clamped nor refused, as 255:255 shows.
    EXPECT_EQ(GeneralTab::FormatLatLong({90, 59, false, 180, 59, false}), "90:59S 180:59W");
    EXPECT_EQ(GeneralTab::FormatLatLong({}), "0:0S 0:0W");
    EXPECT_EQ(GeneralTab::FormatLatLong({255, 255, true, 255, 255, true}), "255:255N 255:255E");
}

class GeneralTabTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        keys = root.Path() + "/keys";
        std::filesystem::create_directories(keys);
        // An empty script answers 0, which differs from QDialog::Accepted, so an unexpected
        // question is not agreed to and still turns up in the asked list.
        services.ask = [this](QWidget*, const QString& title, const QString& text, int, bool) {
            asked.push_back({title.toStdString(), text.toStdString()});
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
        // These are plain pointers to fixture members. Tabs must be gone before the fixture is,
        // and a test can change what a provider reports before it builds the next tab.
        services.host = &host;
        services.localClock = &clock;
        services.systemClock = &systemClock;
        services.timeZones = &zones;
        services.printers = &printers;
        services.displays = &displays;
        services.launcher = &launcher;
        services.keyboardLayout = &layout;
        services.drives = &drives;
        // The folder exists but is empty, so no keyboard is found until a test copies a key map
        // into it.
        services.keysFolder = QString::fromStdString(keys);
        services.installerFolder = root.Path() + "/installers";
    }

    void TearDown() override
    {
        // The keyboard callback is static and outlives a tab. One of the tests captures its own
        // locals by reference, so a callback left in place would refer to dead variables in the
        // next test.
        TextBox::SetKeyboard({});
        ShellFixture::TearDown();
    }

    // Building and loading already write defaults to vek.ini, so tests can look for them there
    // before the first Save.
    std::unique_ptr<GeneralTab> MakeTab()
    {
        auto tab = std::make_unique<GeneralTab>(false, services);
        tab->Load(false);
        return tab;
    }

    // Replaces the whole file, so entries stored by an earlier tab in the same test are gone.
    void WriteIni(const std::string& text) { TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), text); }
    // The line end is part of the search, so HaskFreq=3 does not match a stored HaskFreq=31. The
    // start is not anchored to a line.
    bool IniHas(const std::string& line) const { return Ini().find(line + "\r\n") != std::string::npos; }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const AskedC& question : asked)
            titles.push_back(question.title);
        return titles;
    }
    // Compares whole lines, so the text must include the recorded result, as in "-> 0".
    bool Recorded(const std::string& line) const
    {
        const std::vector<std::string> lines = recorder.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::string keys;
    // The recorder belongs to the base class and therefore exists before these members are built
    // on it. Sharing it puts their calls into one list.
    Platform::RecordingHostIdentityC host{recorder, "VEK"};
    Platform::RecordingSystemClockC systemClock{recorder};
    Platform::RecordingTimeZoneProviderC zones{recorder};
    Platform::RecordingPrinterProviderC printers{recorder};
    Platform::RecordingDisplayConfigC displays{recorder};
    Platform::RecordingKeyboardLayoutC layout;
    ToolLauncherC launcher;
    ListedDrivesC drives;
    GeneralTab::ServicesC services;
    std::vector<AskedC> asked;
    std::vector<int> answers;
};

TEST_F(GeneralTabTest, LocationAndHaskListsLoadAndSave)
{
    auto fresh = MakeTab();
    EXPECT_TRUE(IniHas("LatLong=0:0S 0:0W"));
    EXPECT_EQ(fresh->HaskFrequency()->currentText(), "1");
    EXPECT_EQ(fresh->LocationList(2)->currentText(), "South");
    EXPECT_EQ(fresh->LocationList(5)->currentText(), "West");

    WriteIni("[VEK]\r\nLatLong=12:34N 56:7E\r\nHaskFreq=0\r\n");
    auto tab = MakeTab();
    // Degrees and minutes sit at the index equal to their value. In the letter lists 0 is North or
    // East and 1 is South or West, so 12:34N 56:7E selects 12, 34, 0, 56, 7, 0.
    const std::vector<int> selected = {12, 34, 0, 56, 7, 0};
    for (int list = 0; list < 6; ++list)
        EXPECT_EQ(tab->LocationList(list)->currentIndex(), selected[static_cast<std::size_t>(list)]) << list;
    const std::vector<int> southWest = {90, 59, 1, 180, 59, 1};
    for (int list = 0; list < 6; ++list)
        tab->LocationList(list)->setCurrentIndex(southWest[static_cast<std::size_t>(list)]);
    // The file stores one less than the list shows: 32 is saved as 31, and a stored 0 appears as
    // 1.
    tab->HaskFrequency()->setCurrentIndex(tab->HaskFrequency()->findText("32"));
    tab->HaskGroup()->setCurrentIndex(-1);
    EXPECT_TRUE(tab->Save());
    EXPECT_TRUE(IniHas("LatLong=90:59S 180:59W"));
    EXPECT_TRUE(IniHas("HaskFreq=31"));
    EXPECT_TRUE(IniHas("HaskGroup=0")) << "a list without a selection keeps the stored value";

    // Degrees beyond the list leave it unselected, and the save keeps them.
    WriteIni("[VEK]\r\nLatLong=200:34N 56:7E\r\n");
    auto beyond = MakeTab();
    EXPECT_EQ(beyond->LocationList(0)->currentIndex(), -1);
    // Changing another part forces the whole text to be rebuilt: the minutes go from 34 to 5 while
    // the 200 comes from the stored value.
    beyond->LocationList(1)->setCurrentIndex(5);
    EXPECT_TRUE(beyond->Save());
    EXPECT_TRUE(IniHas("LatLong=200:5N 56:7E"));
}

TEST_F(GeneralTabTest, LanguagesFromTranslationFilesAndTheChangeOfLanguage)
{
    TempVekRoot::WriteFile(program + "1031.shell.qm", "qm");
    // This name has no language number, so the file must not add an entry. The count of 2 below is
    // the built-in language plus 1031.
    TempVekRoot::WriteFile(program + "german.shell.qm", "qm");
    WriteIni("[VEK]\r\nLanguage=1031\r\n");
    auto tab = MakeTab();
    ASSERT_EQ(tab->Languages()->count(), 2);
    // The built-in entry carries no number of its own; saving it stores 1033.
    EXPECT_FALSE(tab->Languages()->itemData(0).isValid());
    EXPECT_EQ(tab->Languages()->itemData(1).toUInt(), 1031U);
    EXPECT_EQ(tab->Languages()->itemText(1), "Deutsch - Deutschland");
    EXPECT_EQ(tab->Languages()->currentIndex(), 1);
    // Loading the stored language is no change. The flag turns true once another one has been
    // picked and saved.
    EXPECT_FALSE(tab->LanguageChanged());
    tab->Languages()->setCurrentIndex(0);
    EXPECT_TRUE(tab->Save());
    EXPECT_TRUE(IniHas("Language=1033"));
    EXPECT_TRUE(tab->LanguageChanged());
}

TEST_F(GeneralTabTest, KeyboardsAreActivatedOnlyWhenAnotherIsChosen)
{
    // With no key maps the list holds a placeholder. Saving it must keep a valid number in the
    // file and must not try to activate a layout.
    auto none = MakeTab();
    ASSERT_EQ(none->Keyboards()->count(), 1);
    EXPECT_EQ(none->Keyboards()->itemText(0), "None Found");
    EXPECT_TRUE(none->Save());
    EXPECT_TRUE(IniHas("Keyboard=1033"));
    EXPECT_TRUE(layout.names.empty());

    const std::string map = std::string(VEK_SOURCE_DIR) + "/Controls/data/1033.keys";
    // The same map is copied under two names, so the number that tells the entries apart can only
    // come from the file name.
    std::filesystem::copy_file(map, keys + "/1033.keys");
    std::filesystem::copy_file(map, keys + "/1031.keys");
    WriteIni("[VEK]\r\nKeyboard=1031\r\n");
    auto tab = MakeTab();
    EXPECT_EQ(tab->Keyboards()->currentData().toUInt(), 1031U);
    EXPECT_TRUE(tab->Save());
    EXPECT_TRUE(layout.names.empty()) << "the stored keyboard is not activated again";
    tab->Keyboards()->setCurrentIndex(tab->Keyboards()->findData(1033U));
    EXPECT_TRUE(tab->Save());
    // The layout is named by its number as eight hex digits: 1033 is 0x409, hence 00000409. The
    // list holds one name, so the saves before activated nothing.
    EXPECT_EQ(layout.names, std::vector<std::string>{"00000409"});
    EXPECT_TRUE(IniHas("Keyboard=1033"));
}

TEST_F(GeneralTabTest, DeviceNameIsWrittenAtBuildAndSetOnlyWhenChanged)
{
    auto tab = MakeTab();
    EXPECT_TRUE(IniHas("Name=VEK"));
    EXPECT_EQ(tab->DeviceName()->text(), "VEK");
    // The field still equals the host's name, so the save must not set it or ask for a restart.
    EXPECT_TRUE(tab->Save());
    EXPECT_EQ(host.sets, 0);
    EXPECT_FALSE(tab->NeedsReboot());

    // Only the case differs from VEK, and that already counts as a new name.
    tab->DeviceName()->setText("vek");
    EXPECT_TRUE(tab->Save());
    EXPECT_TRUE(Recorded("Host.SetName vek -> 0"));
    EXPECT_TRUE(tab->NeedsReboot());
    EXPECT_TRUE(asked.empty());
}

TEST_F(GeneralTabTest, ARefusedNameAnsweredYesFailsTheSaveOnThisTab)
{
    VekShellWindow& shell = MakeWindow();
    Settings::ServicesC pageServices;
    pageServices.ask = services.ask;
    pageServices.general = services;
    Settings page(shell, false, pageServices);
    auto* tab = dynamic_cast<GeneralTab*>(page.TabAt(Settings::TAB_GENERAL));
    ASSERT_NE(tab, nullptr);
    tab->DeviceName()->setText("my console");
    tab->HaskGroup()->setCurrentIndex(4);
    // Answering yes here means that the save stops, so SaveTabs returns false and the page stays
    // on this tab.
    answers = {QDialog::Accepted};
    EXPECT_FALSE(page.SaveTabs());
    EXPECT_EQ(Titles(), std::vector<std::string>{"Invalid Device Name"});
    EXPECT_NE(asked[0].text.find("\"my console\" is an invalid system name"), std::string::npos);
    EXPECT_EQ(page.CurrentTab(), Settings::TAB_GENERAL);
    // The refusal does not undo the file: both the name and the Hask group edited with it are
    // stored. A restart is not requested, since the host kept its old name.
    EXPECT_TRUE(IniHas("Name=my console"));
    EXPECT_TRUE(IniHas("HaskGroup=4"));
    EXPECT_FALSE(tab->NeedsReboot());
    EXPECT_NE(ShellLog().find("Could not set dns hostname to \"my console\", error 123"), std::string::npos);
}

TEST_F(GeneralTabTest, ClockFreezesWhileEditedAndIsSetOnlyFromAChangedField)
{
    auto tab = MakeTab();
    // Hours are shown without a leading zero, minutes with one.
    EXPECT_EQ(tab->ClockField(GeneralTab::FIELD_HOUR)->text(), "9");
    EXPECT_EQ(tab->ClockField(GeneralTab::FIELD_MINUTE)->text(), "05");
    EXPECT_EQ(tab->ClockField(GeneralTab::FIELD_YEAR)->text(), "2008");

    // Cancel: the fields stood still and follow the clock again.
    tab->onStartTimeEdit();
    clock.Set(2008, 3, 7, 10, 6, 2);
    // Called by hand because the timer does not run while the tab is hidden. During an edit it
    // must leave the fields alone, or it would overwrite what the user is typing.
    tab->UpdateTime();
    EXPECT_EQ(tab->ClockField(GeneralTab::FIELD_HOUR)->text(), "9");
    tab->onFinishTimeEdit(false, false);
    tab->UpdateTime();
    EXPECT_EQ(tab->ClockField(GeneralTab::FIELD_HOUR)->text(), "10");

    // Accepted unchanged: the clock is left alone.
    TextBox::SetKeyboard([](QWidget*, int, int, QString&) { return true; });
    tab->ClockField(GeneralTab::FIELD_MINUTE)->onEdit();
    EXPECT_EQ(systemClock.sets, 0);
    EXPECT_FALSE(tab->Editing());

    TextBox::SetKeyboard([](QWidget*, int, int, QString& text) {
        text = "11";
        return true;
    });
    // Only the hour is replaced; the rest comes from the local clock, which was moved to 10:06:02
    // above, so the result is 11:06:02.
    tab->ClockField(GeneralTab::FIELD_HOUR)->onEdit();
    ASSERT_TRUE(systemClock.lastSet.has_value());
    EXPECT_EQ(Platform::LocalTimeText(*systemClock.lastSet), "2008-03-07 11:06:02");

    TextBox::SetKeyboard([](QWidget*, int, int, QString& text) {
        text = "25";
        return true;
    });
    tab->ClockField(GeneralTab::FIELD_HOUR)->onEdit();
    // The counter includes failed attempts. The hour 25 reaches the system clock and is refused
    // with error 22, so the last accepted time stays as it was.
    EXPECT_EQ(systemClock.sets, 2);
    EXPECT_EQ(Platform::LocalTimeText(*systemClock.lastSet), "2008-03-07 11:06:02");
    EXPECT_NE(ShellLog().find("Could not set local time, error 22"), std::string::npos);

    tab->show();
    // The timer is tied to the tab's visibility, starting on show and stopping on hide.
    EXPECT_TRUE(tab->ClockTimer()->isActive());
    EXPECT_EQ(tab->ClockTimer()->interval(), GeneralTab::CLOCK_PERIOD_MS);
    tab->hide();
    EXPECT_FALSE(tab->ClockTimer()->isActive());
}

TEST_F(GeneralTabTest, TheRunningTimeServiceIsNamedBeforeTheClockIsSet)
{
    Platform::RecordingServiceManagerC manager(recorder);
    manager.states["QEL Time Service (SNTP)"] = {true, false, true};
    VekShellWindow& shell = MakeWindow();
    Settings::ServicesC pageServices;
    pageServices.ask = services.ask;
    pageServices.serviceManager = &manager;
    pageServices.general = services;
    Settings page(shell, false, pageServices);
    auto* tab = dynamic_cast<GeneralTab*>(page.TabAt(Settings::TAB_GENERAL));
    ASSERT_NE(tab, nullptr);
    // Loads the network tab on the service manager's states before the clock is edited. Questions
    // asked until then are dropped, so the comparison below sees just those from the edit.
    page.TabAt(Settings::TAB_NETWORK)->Load(true);
    asked.clear();
    TextBox::SetKeyboard([&](QWidget*, int, int, QString& text) {
        text = "12";
        // Runs while the keyboard is still open, so it proves that the clock is not set before the
        // entry is accepted.
        EXPECT_EQ(systemClock.sets, 0);
        return true;
    });
    tab->ClockField(GeneralTab::FIELD_HOUR)->onEdit();
    EXPECT_EQ(Titles(), std::vector<std::string>{"Time & Date Settings"});
    // The script is empty and the question got 0, yet the clock is set: the message informs and
    // does not let the user stop the change.
    EXPECT_EQ(systemClock.sets, 1);
}

TEST_F(GeneralTabTest, ZonesAreOrderedByBiasAndAppliedOnlyWhenPicked)
{
    // The number is the bias in minutes added to local time to get UTC, so -60 reads UTC+01:00 and
    // 480 reads UTC-08:00. The list runs from the largest bias to the smallest, and A/Zero comes
    // before D/Zero at the same bias.
    zones.zones = {{"A/Zero", 0}, {"B/East", -60}, {"C/West", 480}, {"D/Zero", 0}};
    zones.current = "B/East";
    auto tab = MakeTab();
    std::vector<std::string> order;
    order.reserve(static_cast<std::size_t>(tab->TimeZones()->count()));
    for (int item = 0; item < tab->TimeZones()->count(); ++item)
        order.push_back(tab->TimeZones()->itemText(item).toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"(UTC-08:00) C/West", "(UTC+00:00) A/Zero", "(UTC+00:00) D/Zero",
                                               "(UTC+01:00) B/East"}));
    EXPECT_EQ(tab->TimeZones()->currentIndex(), 3);
    EXPECT_TRUE(tab->Save());
    EXPECT_FALSE(Recorded("TimeZone.Set B/East -> 0"));
    tab->TimeZones()->setCurrentIndex(0);
    EXPECT_TRUE(tab->Save());
    // The second save has nothing new to apply, so the count below must stay at one.
    EXPECT_TRUE(tab->Save());
    const std::vector<std::string> lines = recorder.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "TimeZone.Set C/West -> 0"), 1);

    // A current zone that is not in the list leaves nothing selected, and saving then must not
    // replace it with some listed zone.
    zones.current = "X/Unknown";
    auto unknown = MakeTab();
    EXPECT_EQ(unknown->TimeZones()->currentIndex(), -1);
    EXPECT_TRUE(unknown->Save());
    EXPECT_EQ(zones.current, "X/Unknown");
}

TEST_F(GeneralTabTest, PrintersShowTheirServerAndTheDefaultIsSetByNameOnlyWhenNew)
{
    printers.printers = {{"P", "srv"}, {"Q", ""}};
    printers.defaultPrinter = "Q";
    auto tab = MakeTab();
    ASSERT_EQ(tab->Printers()->count(), 2);
    EXPECT_EQ(tab->Printers()->itemText(0), "P @ srv");
    EXPECT_EQ(tab->Printers()->currentText(), "Q");
    EXPECT_TRUE(tab->Save());
    EXPECT_EQ(printers.sets, 0);
    tab->Printers()->setCurrentIndex(0);
    EXPECT_TRUE(tab->Save());
    // The entry reads "P @ srv", but the default is set with the bare name P.
    EXPECT_TRUE(Recorded("Printer.SetDefault P -> 0"));
    // After a reload the new default is the selected one, so another save must not set it again.
    tab->Load(true);
    EXPECT_TRUE(tab->Save());
    EXPECT_EQ(printers.sets, 1);

    // The placeholder text must not be handed on as a printer name, hence the unchanged count.
    printers.printers.clear();
    auto none = MakeTab();
    EXPECT_EQ(none->Printers()->currentText(), "None Found");
    EXPECT_TRUE(none->Save());
    EXPECT_EQ(printers.sets, 1);
}

// Sets up a USB drive without an installer and an optical drive with two. C holds an installer too
// but is missing from the drive table, so offering it would show up as an extra question. Each
// test writes its own manifest before it starts the search.
class UpdateSearchTest : public GeneralTabTest {
protected:
    void SetUp() override
    {
        GeneralTabTest::SetUp();
        for (const char* drive : {"A:\\", "C:\\", "D:\\"})
            std::filesystem::create_directories(root.Mapped(drive));
        drives.list = {{root.Mapped("A:\\"), DriveProvider::DriveKind::Usb, true, true},
                       {root.Mapped("D:\\"), DriveProvider::DriveKind::CdRom, true, false}};
        TempVekRoot::WriteFile(root.Mapped("A:\\readme.txt"), "no installer");
        TempVekRoot::WriteFile(root.Mapped("C:\\Vek_Console_9.exe"), "fixed");
        TempVekRoot::WriteFile(root.Mapped("D:\\Vek_Console_1.exe"), "one");
        TempVekRoot::WriteFile(root.Mapped("D:\\Vek_Console_2.exe"), "two");
    }

    void WriteManifest(const std::string& text) { TempVekRoot::WriteFile(root.Mapped("D:\\SHA256SUMS"), text); }
    std::string GoodManifest() const
    {
        // Uses both separators that sha256sum writes, two spaces for text mode and a space with a
        // star for binary mode, so the check has to accept either.
        return Sha256("one") + "  Vek_Console_1.exe\n" + Sha256("two") + " *Vek_Console_2.exe\n";
    }
};

TEST_F(UpdateSearchTest, OffersEachListedInstallerOfTheOpticalDriveAndNeverTheFixedOne)
{
    WriteManifest(GoodManifest());
    auto tab = MakeTab();
    // With an empty script each offer is answered 0, which declines it and lets the search go on
    // to the next installer. The closing message appears once both have been declined.
    tab->SoftwareUpdate();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Found Installer", "Found Installer", "No Software Updates Found"}));
    ASSERT_EQ(asked.size(), 3U);
    EXPECT_EQ(asked[0].text, "Found an Installer:\nD:\\Vek_Console_1.exe\n\nDo you wish to run this installer?");
    EXPECT_NE(asked[1].text.find("D:\\Vek_Console_2.exe"), std::string::npos);
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(UpdateSearchTest, YesRunsTheCheckedCopyThroughTheInstallTool)
{
    WriteManifest(GoodManifest());
    // Accepting the first offer ends the search: the second installer is not offered and the
    // closing message does not come.
    answers = {QDialog::Accepted};
    auto tab = MakeTab();
    tab->SoftwareUpdate();
    EXPECT_EQ(Titles(), std::vector<std::string>{"Found Installer"});
    ASSERT_EQ(launcher.started.size(), 1U);
    const Platform::ProgramCommandC& command = launcher.started[0];
    EXPECT_NE(command.program.find("ShellInstall"), std::string::npos);
    const std::string copy = services.installerFolder + "/Vek_Console_1.exe";
    // The tool is given the copy in the installer folder, not the file on the drive, so changing
    // or removing the disc afterwards does not affect what is run.
    EXPECT_EQ(command.arguments, std::vector<std::string>{copy});
    EXPECT_EQ(TempVekRoot::ReadFile(copy), "one");
    const auto mode = std::filesystem::status(services.installerFolder).permissions();
    // The mask keeps the nine permission bits and drops special ones such as sticky. What remains
    // must be full access for the owner and none for group or others.
    EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST_F(UpdateSearchTest, AnInstallerTheManifestDoesNotVouchForIsNeverOffered)
{
    // The digest for the first installer belongs to other contents than its "one", and the second
    // has no line at all, so each fails for a different reason.
    WriteManifest(Sha256("tampered") + "  Vek_Console_1.exe\n");
    auto tab = MakeTab();
    tab->SoftwareUpdate();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Installer Not Verified", "Installer Not Verified",
                                                  "No Software Updates Found"}));
    EXPECT_NE(asked[0].text.find("does not match its SHA-256"), std::string::npos);
    EXPECT_NE(asked[1].text.find("not listed in SHA256SUMS"), std::string::npos);
    EXPECT_TRUE(launcher.started.empty());
    // A rejected installer must not be left behind in the folder from which installers are run.
    EXPECT_FALSE(std::filesystem::exists(services.installerFolder + "/Vek_Console_1.exe"));
    EXPECT_NE(ShellLog().find("Installer D:\\Vek_Console_1.exe not offered"), std::string::npos);
}

TEST_F(GeneralTabTest, CalibrationStartsTheTouchToolForItsScreen)
{
    auto tab = MakeTab();
    tab->Calibrate2();
    ASSERT_EQ(launcher.started.size(), 1U);
    // The screen number reaches the tool as its one argument, here -m2.
    EXPECT_EQ(launcher.started[0].arguments, std::vector<std::string>{"-m2"});
    EXPECT_NE(launcher.started[0].program.find("TACTOUCH"), std::string::npos);
}
