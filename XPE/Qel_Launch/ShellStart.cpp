/*
 * Runs the shell program from command line to exit code. QelLaunchMain sets the look, creates the
 * platform services, hands them as raw pointers to the settings pages, the launch part and the
 * window, and then either runs the event loop or, in terminate mode, only closes the shell that is
 * already running. The order of its locals matters: each object is declared after those it points
 * to, so it is destroyed before them. The stored language and keyboard can be read only after the
 * helper has been given the registry.
 */
#include "XPE/Qel_Launch/ShellStart.h"

#include "Common/VekAppHelper.h"
#include "Controls/ControlFonts.h"
#include "Platform/Desktop/QuitSignalsC.h"
#include "Platform/Desktop/ShellPlatform.h"
#include "Platform/Clock.h"
#include "Platform/ExecutableDirectory.h"
#include "Platform/Sound/AlsaToneSinkC.h"
#include "Platform/Sound/NullToneSinkC.h"
#include "XPE/Qel_Launch/ConsoleSession.h"
#include "XPE/Qel_Launch/IShellSettingsPageC.h"
#include "XPE/Qel_Launch/KeyCodes.h"
#include "XPE/Qel_Launch/Keyboard.h"
#include "XPE/Qel_Launch/SettingsPageC.h"
#include "XPE/Qel_Launch/TextBox.h"
#include "XPE/Qel_Launch/ShellLaunchC.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <memory>
#include <strings.h>

namespace {

constexpr int SHELL_FONT_POINTS = 12;
constexpr uint32_t LAYOUT_ID_MASK = 0xFFFF;

struct PaletteRowC {
    QPalette::ColorRole role;
    QRgb active;
    QRgb disabled; // inactive is the same as active
};

// A role that is not listed keeps the colour of the default QPalette.
constexpr PaletteRowC SHELL_PALETTE[] = {
    {QPalette::Window, qRgb(40, 40, 40), qRgb(40, 40, 40)},
    {QPalette::WindowText, qRgb(181, 183, 186), qRgb(117, 118, 120)},
    {QPalette::Base, qRgb(28, 44, 64), qRgb(28, 44, 64)},
    {QPalette::Text, qRgb(181, 183, 186), qRgb(90, 90, 90)},
    {QPalette::Button, qRgb(28, 44, 64), qRgb(28, 44, 64)},
    {QPalette::ButtonText, qRgb(181, 183, 186), qRgb(90, 90, 90)},
    {QPalette::Highlight, qRgb(181, 183, 186), qRgb(90, 90, 90)},
    {QPalette::HighlightedText, qRgb(28, 44, 64), qRgb(90, 90, 90)},
};

// Reads one setting as a list of one. The record goes in holding DEFAULT_LANGUAGE, which serves as
// the default for the keyboard layout as well as for the language.
uint32_t ReadVekDword(const char* name)
{
    const char* names[] = {name};
    SettingValue records[] = {{REG_DWORD, DEFAULT_LANGUAGE}};
    ReadSettingList(names, records, 1, nullptr, true);
    return records[0].Dword();
}

// The line is passed as an argument and not as the format, so a percent sign in it is printed as
// it is.
void LogShellLine(const std::string& line) { ReportError("%s", line.c_str()); }

} // namespace

ShellArgumentsC ParseShellArguments(int argc, const char* const* argv)
{
    ShellArgumentsC arguments;
    // argv[0] is the program, so without a second entry both flags stay false.
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        return arguments;
    arguments.terminate = ::strcasecmp(argv[1], "-terminate") == 0;
    arguments.noTouch = ::strcasecmp(argv[1], "-notouch") == 0;
    return arguments;
}

QPalette BuildShellPalette()
{
    QPalette palette;
    for (const PaletteRowC& row : SHELL_PALETTE) {
        palette.setColor(QPalette::Active, row.role, QColor(row.active));
        palette.setColor(QPalette::Inactive, row.role, QColor(row.active));
        palette.setColor(QPalette::Disabled, row.role, QColor(row.disabled));
    }
    return palette;
}

QFont ShellFont() { return ControlFont(QStringLiteral("Arial"), SHELL_FONT_POINTS); }

bool LoadShellTranslation(QCoreApplication& application, QTranslator& translator, const std::string& programDirectory)
{
    const uint32_t language = ReadVekDword("VEK\\Language");
    // Both values leave the texts as they are in the program, and no file is looked for.
    if (language == 0 || language == DEFAULT_LANGUAGE)
        return false;
    const std::string folder = programDirectory.empty() ? Platform::ExecutableDirectory() : programDirectory;
    // No separator is put between the two, so the folder has to end with one: "/opt/shell/" and
    // 1031 give "/opt/shell/1031.shell".
    const std::string path = folder + std::to_string(language) + ".shell";
    if (!translator.load(QString::fromStdString(path))) {
        ReportError("Could not load translation file [%s]", path.c_str());
        return false;
    }
    // Qt keeps only the pointer, so the translator must live as long as its texts are wanted;
    // QelLaunchMain holds it as a local until it returns.
    application.installTranslator(&translator);
    return true;
}

void LoadShellKeyboard(IShellSettingsPageC& settings)
{
    const uint32_t layout = ReadVekDword("VEK\\Keyboard");
    const uint32_t error = settings.ActivateKeyboardLayout(layout);
    if (error == 0)
        return;
    char name[16];
    // Only the low 16 bits are shown: 0x00010409 becomes "00000409". Eight digits and the end mark
    // fit the 16 bytes.
    std::snprintf(name, sizeof name, "%.8x", layout & LAYOUT_ID_MASK);
    ReportError("Error: Could not LoadKeyboardLayout(%s), error %u", name, error);
    // When 1033 itself has failed, a second try would only repeat the same call. The result of the
    // fallback is not looked at, so the shell starts either way.
    if (layout != DEFAULT_LANGUAGE)
        settings.ActivateKeyboardLayout(DEFAULT_LANGUAGE);
}

int CloseRunningShell(Platform::IInstanceGuardC& guard) { return guard.CloseRunning(); }

int QelLaunchMain(int argc, char** argv)
{
    const ShellArgumentsC arguments = ParseShellArguments(argc, argv);
    QApplication application(argc, argv);
    QApplication::setPalette(BuildShellPalette());
    QApplication::setFont(ShellFont());

    Platform::ShellPlatformC platform = Platform::CreateShellPlatform(LogShellLine);
    // From here on the settings helper works on the platform's registry; LoadShellTranslation and
    // LoadShellKeyboard below depend on it.
    SetVekAppHelperSeams({platform.registry.get(), nullptr, {}});
    // A second shell ends here quietly with 0. Terminate mode does not try for the guard, since it
    // is meant to run beside the shell that holds it.
    if (!arguments.terminate && !platform.instanceGuard->Acquire())
        return 0;
    ClaimDisplayKeyboard(platform, arguments.terminate);

    Settings::ServicesC pageServices;
    pageServices.launcher = platform.processes.get();
    pageServices.serviceManager = platform.serviceManager.get();
    pageServices.network = platform.network.get();
    pageServices.general.host = platform.hostIdentity.get();
    pageServices.general.systemClock = platform.systemClock.get();
    pageServices.general.timeZones = platform.timeZones.get();
    pageServices.general.printers = platform.printers.get();
    pageServices.general.displays = platform.displays.get();
    pageServices.general.keyboardLayout = platform.keyboardLayout.get();
    SettingsPageC settings(*platform.keyboardLayout, VekShellWindow::TouchToolPresent(), pageServices);
    Platform::IKeyStateProbeC* keys = platform.keys.get();
    // The handler captures only the probe's pointer, by value, so the platform must outlive its
    // last call. Caps Lock is read anew each time a keyboard opens, and the handler assigns the
    // new text only after the dialog was accepted.
    TextBox::SetKeyboard([keys](QWidget* parent, int kind, int maxLength, QString& text) {
        Keyboard keyboard(text, parent, kind, maxLength, keys->CapsLockOn());
        if (keyboard.exec() != QDialog::Accepted)
            return false;
        text = keyboard.text();
        return true;
    });
    QTranslator translator;
    LoadShellTranslation(application, translator);
    LoadShellKeyboard(settings);

    std::unique_ptr<Platform::IToneSinkC> tones = Platform::AlsaToneSinkC::Open();
    // The launch part needs a sink that is not null, so the silent one steps in when ALSA gives
    // none. It also replaces a working sink whenever the platform has a recorder.
    if (tones == nullptr || platform.recorder != nullptr)
        tones = std::make_unique<Platform::NullToneSinkC>();
    ShellLaunchSeamsC seams;
    seams.processes = platform.processes.get();
    seams.power = platform.power.get();
    seams.ready = platform.ready.get();
    seams.keys = platform.keys.get();
    seams.tones = tones.get();
    seams.writeFilter = platform.writeFilter.get();
    seams.registry = platform.registry.get();
    seams.clock = &Platform::SystemClockC::Instance();
    seams.focus = platform.windowFocus.get();
    // The two questions and schedule are left unset in the seams, so the launch part uses its
    // defaults for them.
    ShellLaunchC launch(seams);

    ShellServicesC services;
    services.launch = &launch;
    services.settings = &settings;
    services.taskKeys = platform.taskKeys.get();
    KeyCodes keyCodes;
    services.keyCodes = &keyCodes;
    int exitCode = 0;
    {
        // The block ends the window's life before the keyboard settings are put back and the
        // helper loses its registry. In terminate mode the window is built too, but neither
        // initialized nor shown.
        VekShellWindow window(arguments.terminate, nullptr, services);
        if (arguments.terminate) {
            exitCode = CloseRunningShell(*platform.instanceGuard);
            window.ReleaseResources();
        } else {
            platform.instanceGuard->SetCloseRequestHandler([&window] { window.close(); });
            // SIGTERM, SIGINT and SIGHUP close the window as Exit does, so
            // that what the shell changed on the display is put back.
            QuitSignalsC signals;
            // Queued, so the close runs from the event loop and not inside the signal's emission;
            // a request that comes before exec() waits until the loop runs.
            QObject::connect(&signals, &QuitSignalsC::quitRequested, &window, &QWidget::close, Qt::QueuedConnection);
            window.Initialize(arguments.noTouch);
            window.show();
            exitCode = QApplication::exec();
            window.ReleaseResources();
            ReleaseShellLogDirectory();
        }
    }
    // Reached in both modes, once the window is gone. A failure is only logged and leaves the exit
    // code alone.
    if (platform.xkbKeeper != nullptr && !platform.xkbKeeper->Restore())
        ReportError("Could not put the display's keyboard settings back");
    // The helper was given a raw pointer into platform, which is destroyed when this function
    // returns.
    SetVekAppHelperSeams({});
    return exitCode;
}
