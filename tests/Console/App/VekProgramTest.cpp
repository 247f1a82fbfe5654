// The start-up steps of the console application with its workspace: the
// translation steps, the single-instance refusal, the splash screen, the
// surface's start-up commands and the application object's device changes.

#include "Console/App/VekProgram.h"
#include "Console/Input/ISurfaceCommandsC.h"
#include "Controls/KeyboardMap.h"
#include "Console/Workspace/VekApp.h"
#include "Console/Workspace/VekVersion.h"
#include "HeadlessConsoleC.h"
#include "Platform/Desktop/InstanceLockC.h"
#include "Platform/Devices/IDeviceChangeListenerC.h"
#include "Platform/Devices/IDeviceChangeSourceC.h"
#include "Platform/PrivateProfile.h"
#include "Support/Network/NetNamespaceC.h"
#include "Text/TextCatalogueC.h"
#include "tests/Support/TempVekRoot.h"

#include <QImage>
#include <QSplashScreen>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The program's application object for the whole process (a test process
// that already runs another application object skips these tests).
bool EnsureVekApp()
{
    // Qt allows one application object per process, so it is made once and shared by the tests
    // that follow.
    if (QCoreApplication::instance() == nullptr) {
        // Qt picks its platform plugin while the application object is constructed, so the
        // variable has to be set before Create. A platform chosen from outside is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because Qt keeps references to argc and argv for as long as the application
        // object lives, which is past the end of this function.
        static int argc = 1;
        static char name[] = "vek";
        static char* argv[] = {name, nullptr};
        VekApp::Create(argc, argv);
    }
    // False when some other test has already made a plain Qt application: an instance exists then,
    // but it is not the VekApp.
    return VekApp::Existing() != nullptr && QCoreApplication::instance() == VekApp::Existing();
}

// Gives each test a fresh root folder, while the application object is shared by the whole
// process. The root member is built before SetUp and destroyed after TearDown, so the files a test
// writes are there for its whole run. A skip in SetUp leaves out the test body, but TearDown still
// runs.
class VekProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureVekApp())
            GTEST_SKIP() << "another application object runs in this process";
    }
    // The catalogue is a process-wide object and would otherwise carry one test's language into
    // the next.
    void TearDown() override { TextCatalogueC::Shutdown(); }

    // Writes the smallest map FirstLabel can read: one row, one key, one state. The label goes
    // into the XML unescaped, so it must hold no apostrophe or markup characters.
    static void WriteLayout(unsigned id, const char* label)
    {
        const std::string path = KeyboardMap::LayoutPath(id).toStdString();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TempVekRoot::WriteFile(path, std::string("<k><r><key><s Name='") + label + "'/></key></r></k>");
    }
    static std::string FirstLabel()
    {
        // Nothing is checked for null on the way, so a map with at least one row, key and state
        // must be loaded first.
        return KeyboardMap::Program().GetRow(0)->GetKey(0)->GetState(0)->GetLabel().toStdString();
    }

    TempVekRoot root;
};

TEST_F(VekProgramTest, SecondStartIsRefusedWithExitFiveBeforeAnyWorkspace)
{
    // Has to stay alive until Run returns, since the lock it holds is what Run must run into.
    InstanceLockC running;
    ASSERT_FALSE(running.IsAnotherInstanceRunning()) << "this copy now holds the lock";

    std::vector<std::pair<std::string, std::string>> refusals;
    bool workspaceMade = false;
    VekProgram::OptionsC options;
    options.refuse = [&](const QString& title, const QString& text) {
        refusals.emplace_back(title.toStdString(), text.toStdString());
    };
    options.adjustServices = [&](WorkspaceServicesC&) { workspaceMade = true; };
    // A value unlike the expected 5: if Run got as far as the event loop, the result would tell.
    options.exec = [] { return 99; };
    int argc = 1;
    char name[] = "vek";
    char* argv[] = {name, nullptr};

    EXPECT_EQ(VekProgram::Run(argc, argv, options), 5);
    ASSERT_EQ(refusals.size(), 1U);
    EXPECT_EQ(refusals[0].first, "VEK Application");
    EXPECT_EQ(refusals[0].second, "You can only run 1 instance of Vek!");
    EXPECT_FALSE(workspaceMade);
    EXPECT_NE(VekApp::Existing(), nullptr) << "the application object stays on this way out";
}

// The other order of the two console programs: vek on the root of a running
// vek-headless is refused as it is beside another vek (the headless side:
// HeadlessConsoleTest and VekRunTest).
TEST_F(VekProgramTest, StartBesideARunningHeadlessConsoleIsRefused)
{
    // Asked first so that a machine without namespaces skips the test, while a failure to make one
    // after that counts as an error.
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty())
        GTEST_SKIP() << why;
    NetNamespaceC space;
    ASSERT_TRUE(space.IsValid()) << space.Why();
    HeadlessConsoleC headless;
    // Started on this test's own root, the same one Run uses below; sharing it is what makes the
    // two programs collide.
    ASSERT_TRUE(headless.StartReady(&space, root.Path())) << headless.Transcript();

    std::vector<std::string> refusals;
    VekProgram::OptionsC options;
    options.refuse = [&](const QString& title, const QString& text) {
        refusals.push_back(title.toStdString() + ": " + text.toStdString());
    };
    options.exec = [] { return 99; };
    int argc = 1;
    char name[] = "vek";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(VekProgram::Run(argc, argv, options), 5);
    EXPECT_EQ(refusals, std::vector<std::string>{"VEK Application: You can only run 1 instance of Vek!"});
    EXPECT_EQ(headless.Ask("levels 1 1", "levels:"), "levels: 1=0") << "the headless console runs on";
    EXPECT_EQ(WEXITSTATUS(headless.Quit()), 0) << headless.Transcript();
}

TEST_F(VekProgramTest, KeyboardLayoutTakesTheLowBitsAndTheFilesTheWholeId)
{
    // Only these two ids get a map file, so the label read back tells which file was loaded.
    WriteLayout(1033, "us");
    WriteLayout(66569, "wide");
    struct Case {
        const char* stored; // nullptr: no key
        unsigned id;
        const char* layout;
        const char* file;
        const char* label;
    };
    // The layout name comes from the low 16 bits, the file name from the whole id: 66569 is
    // 0x10409, which gives layout 00000409 but file 66569.Keyboard.qm. The order matters too: 1031
    // follows the "wide" row, so its "us" shows that 1033's map was loaded again and not that the
    // previous map stayed.
    const Case cases[] = {
        {nullptr, 1033, "00000409", "1033.Keyboard.qm", "us"},
        {"0", 1033, "00000409", "1033.Keyboard.qm", "us"},
        {"66569", 66569, "00000409", "66569.Keyboard.qm", "wide"}, // 0x10409
        {"1031", 1031, "00000407", "1031.Keyboard.qm", "us"},      // no map: 1033's
    };
    for (const Case& c : cases) {
        Platform::WritePrivateProfileString("VEK", "Keyboard", c.stored, "vek.ini");
        const VekProgram::KeyboardTranslationC result = VekProgram::LoadKeyboardTranslation();
        EXPECT_EQ(result.id, c.id) << (c.stored ? c.stored : "none");
        EXPECT_EQ(result.layout.toStdString(), c.layout) << c.id;
        EXPECT_EQ(result.translationFile.toStdString(), c.file) << c.id;
        EXPECT_TRUE(result.mapLoaded) << c.id;
        EXPECT_EQ(FirstLabel(), c.label) << c.id;
    }
    // The bits above the low 16 are dropped, and the rest is padded to eight lower-case hex
    // digits.
    EXPECT_EQ(VekProgram::KeyboardLayoutName(0x0001FFFF).toStdString(), "0000ffff");
}

TEST_F(VekProgramTest, LanguageNamesTheApplicationAndBuildsTheCatalogueInEnglishWithoutItsFile)
{
    // Drops any catalogue left in the process, so that the text checked below comes from this
    // load.
    TextCatalogueC::Shutdown();
    const VekProgram::LanguageTranslationC standard = VekProgram::LoadLanguageTranslation();
    EXPECT_EQ(standard.id, 1033);
    EXPECT_EQ(standard.translationFile.toStdString(), "1033.qm");
    EXPECT_STREQ(VekApp::Instance()->GetName(), "1033");
    EXPECT_EQ(TextCatalogueC::Instance()->GetText(1, 17).toStdString(), "You can only run 1 instance of Vek!");

    Platform::WritePrivateProfileString("VEK", "Language", "1031", "vek.ini");
    // Dropped again, so the last text check reads a catalogue built with the language set to 1031
    // and not the one from the first load.
    TextCatalogueC::Shutdown();
    const VekProgram::LanguageTranslationC german = VekProgram::LoadLanguageTranslation();
    EXPECT_EQ(german.translationFile.toStdString(), "1031.qm");
    EXPECT_FALSE(german.translated) << "no 1031.qm in the working directory";
    EXPECT_STREQ(VekApp::Instance()->GetName(), "1031");
    EXPECT_EQ(TextCatalogueC::Instance()->GetText(1, 17).toStdString(), "You can only run 1 instance of Vek!");
    EXPECT_EQ(Platform::GetPrivateProfileString("VEK", "Language", "", "vek.ini"), "1031") << "nothing written back";
}

TEST_F(VekProgramTest, SplashShowsOurImageAndTheReleaseTextBottomLeftInGold)
{
    std::unique_ptr<QSplashScreen> splash = VekProgram::ShowSplash();
    ASSERT_FALSE(splash->pixmap().isNull()) << "the resource image";
    EXPECT_EQ(splash->message(), VekVersion::Instance()->GetReleaseText());
    const QImage shown = splash->grab().toImage();
    // The text's gold pixels lie in the bottom left quarter only.
    const QColor gold(199, 139, 7);
    int bottomLeft = 0;
    int elsewhere = 0;
    // Reads the bottom quarter of the rows, for a height of 400 rows 300 to 399, and counts the
    // left and right halves apart.
    for (int y = shown.height() * 3 / 4; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // The match is exact, so smoothed glyph edges blended with the image do not count; the
            // check below asks for just over 20 full gold pixels.
            if (QColor(shown.pixel(x, y)) == gold)
                ++(x < shown.width() / 2 ? bottomLeft : elsewhere);
        }
    }
    EXPECT_GT(bottomLeft, 20);
    EXPECT_EQ(elsewhere, 0);
    // For a look at it: the gallery's folder of the build.
    std::filesystem::create_directories(VEK_GALLERY_DIR);
    shown.save(QStringLiteral(VEK_GALLERY_DIR "/vek-splash.png"));
    // The release text above created this process-wide object; it is dropped here so that it does
    // not outlast the test.
    VekVersion::Shutdown();
}

// Keeps the commands in the order sent, as tuples, so that one comparison checks values, order and
// count together.
class RecordingSurfaceC : public ISurfaceCommandsC {
public:
    void SendHardwareCommand(int location, int event, int code, int value) override
    {
        sent.emplace_back(location, event, code, value);
    }
    std::vector<std::tuple<int, int, int, int>> sent;
};

TEST(VekProgramSurface, StartUpSettingsReachKeyboardFaderAndEncoderModules)
{
    RecordingSurfaceC surface;
    // The setting arrives added to 1280: 150 gives 1430 here, and 40 gives 1320 in the second run
    // below.
    VekProgram::SendSurfaceStartupSettings(surface, 150);
    using C = std::tuple<int, int, int, int>;
    const std::vector<C> expected = {C{-1, 20, 1, 1430}, C{-4, 20, 1, 1430}, C{-3, 20, 1, 1535}, C{-3, 20, 2, 1535},
                                     C{-3, 20, 3, 1535}, C{-3, 20, 4, 1535}, C{-3, 20, 5, 1535}, C{-3, 20, 6, 1535}};
    EXPECT_EQ(surface.sent, expected);

    RecordingSurfaceC changed;
    VekProgram::SendSurfaceStartupSettings(changed, 40);
    EXPECT_EQ(changed.sent.front(), (C{-1, 20, 1, 1320}));
}

// Plays back a list of action words in place of the system's device events. The words go through
// DeviceChangeOfAction, so the test covers that translation as well as the delivery.
class ScriptedSourceC : public IDeviceChangeSourceC {
public:
    // There is no descriptor to wait on; the test calls PumpDeviceChanges itself.
    int Descriptor() const override { return -1; }
    bool ReadChange(DeviceChange& change) override
    {
        // False tells the reader that nothing is left, which ends a pump.
        if (pending.empty())
            return false;
        change = DeviceChangeOfAction(pending.front());
        pending.pop_front();
        return true;
    }
    std::deque<const char*> pending;
};

class RecordingListenerC : public IDeviceChangeListenerC {
public:
    void OnDeviceChange(bool arrived) override { calls.push_back(arrived); }
    std::vector<bool> calls;
};

TEST_F(VekProgramTest, OnlyArrivalsAndRemovalsReachTheDeviceListener)
{
    VekApp* app = VekApp::Instance();
    auto owned = std::make_unique<ScriptedSourceC>();
    // The application takes ownership below; this pointer is kept to refill the script and is
    // valid until the source is replaced.
    ScriptedSourceC* source = owned.get();
    app->SetDeviceSource(std::move(owned));
    RecordingListenerC listener;

    // The null entry is an event without an action word. It must not end the pump, so an "add"
    // follows it.
    source->pending = {"add", "change", "remove", "move", "bind", nullptr, "add"};
    app->PumpDeviceChanges();
    EXPECT_TRUE(source->pending.empty()) << "nobody listens: read all the same";
    EXPECT_FALSE(app->DeliverDeviceChange(DeviceChange::Arrived));

    app->SetDeviceListener(&listener);
    source->pending = {"add", "change", "remove", "move", "bind", nullptr, "add", "unbind"};
    app->PumpDeviceChanges();
    // From the eight entries, "add", "remove" and the second "add" get through as true, false,
    // true; "change", "move", "bind", "unbind" and the null entry are read and dropped.
    EXPECT_EQ(listener.calls, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(app->DeliverDeviceChange(DeviceChange::Other));
    // Delivered directly, without the source; this is the listener's fourth call.
    EXPECT_TRUE(app->DeliverDeviceChange(DeviceChange::Removed));

    // The listener is a local and the application object outlives the test, so it must be taken
    // out before it goes out of scope.
    app->SetDeviceListener(nullptr);
    app->SetDeviceSource(nullptr);
    app->PumpDeviceChanges();
    // Three calls from the pump and one direct delivery; pumping with neither source nor listener
    // adds none.
    EXPECT_EQ(listener.calls.size(), 4U);
}

} // namespace
