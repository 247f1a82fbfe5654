#pragma once
// The shell's widgets and window under test: one QApplication on the
// offscreen platform (unless the caller chose one) with the shell's palette
// and font, a VEK_ROOT of the test's own, the helpers' registry, clock and
// program folder faked, and a window built with recording seams.

#include "Common/VekAppHelper.h"
#include "Platform/Desktop/RecordingTaskKeyBlockerC.h"
#include "Platform/FakeLocalClockC.h"
#include "Platform/PlatformRecorderC.h"
#include "Platform/RecordingRegistryStoreC.h"
#include "Support/TempVekRoot.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/PlainSettingsPageC.h"
#include "XPE/Qel_Launch/PlainShellLaunchC.h"
#include "XPE/Qel_Launch/ShellStart.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

inline void EnsureShellApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_XPE";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        QApplication::setPalette(BuildShellPalette());
        QApplication::setFont(ShellFont());
    }
}

// A launch part that records what the window asks of it.
class RecordingLaunchC final : public IShellLaunchC {
public:
    bool ProcessRunOnce() override { return runOnceResult; }
    bool CheckAndEnableWriteFilter(VekShellWindow& /*window*/) override { return writeFilter; }
    void InitializeConsole(VekShellWindow& /*window*/) override { ++consoleStarts; }
    void LaunchCountDown(VekShellWindow& /*window*/) override {}
    void CheckEmergencyKeys(VekShellWindow& /*window*/) override {}
    void CheckVekApp(VekShellWindow& /*window*/) override {}
    void LaunchVek(VekShellWindow& /*window*/) override {}
    void StartInMode(VekShellWindow& window, int mode) override { plain.StartInMode(window, mode); }
    bool ExitWindows(int kind) override { return plain.ExitWindows(kind); }
    void SignalShellReady() override { plain.SignalShellReady(); }

    PlainShellLaunchC plain;
    bool runOnceResult = true;
    bool writeFilter = false;
    int consoleStarts = 0;
};

class ShellFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureShellApplication(); }

    void SetUp() override
    {
        program = root.Path() + "/program/";
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(root.Mapped("D:\\"));
        SetVekAppHelperSeams({&registry, &clock, program});
        ReleaseShellLogDirectory();
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->ReleaseResources();
        window.reset();
        Graphics::Destroy();
        Graphics::ContentArea = QRect();
        SetVekAppHelperSeams({});
        ReleaseShellLogDirectory();
    }

    // The window built and set up (no touch screens unless asked).
    VekShellWindow& MakeWindow(bool noTouch = true)
    {
        ShellServicesC services;
        services.launch = &launch;
        services.settings = &settings;
        services.taskKeys = &taskKeys;
        window = std::make_unique<VekShellWindow>(false, nullptr, services);
        window->Initialize(noTouch);
        return *window;
    }

    // The window shown and active, so that focus and keys work.
    VekShellWindow& ShowWindow()
    {
        VekShellWindow& shown = window != nullptr ? *window : MakeWindow();
        shown.show();
        shown.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
        return shown;
    }

    std::string ShellLog() const { return TempVekRoot::ReadFile(root.Mapped("D:\\VekShellLog.txt")); }
    std::string Ini() const { return TempVekRoot::ReadFile(root.Mapped("C:\\WINDOWS\\vek.ini")); }

    static void SaveGalleryShot(const QImage& shot, const QString& name)
    {
        QDir().mkpath(VEK_GALLERY_DIR);
        ASSERT_TRUE(shot.save(QString(VEK_GALLERY_DIR) + "/" + name));
    }

    TempVekRoot root;
    std::string program;
    Platform::PlatformRecorderC recorder;
    Platform::RecordingRegistryStoreC registry{recorder};
    Platform::RecordingTaskKeyBlockerC taskKeys{recorder};
    Platform::FakeLocalClockC clock{2008, 3, 7, 9, 5, 1};
    RecordingLaunchC launch;
    PlainSettingsPageC settings;
    std::unique_ptr<VekShellWindow> window;
};
