#pragma once
// The console application with its workspace (the program vek): the entry's
// start-up steps and the whole run, in this order:
//
//   1 the GUI thread's identity   2 the crash dumper   3 the random seed
//   4 the application object      5 LoadKeyboardTranslation
//   6 LoadLanguageTranslation (the text catalogue exists after it)
//   7 the single-instance check: another copy running gives the message box
//     "VEK Application" with catalogue (1, 17) and exit code 5, without a
//     workspace
//   8 the splash screen with the release text    9 the workspace manager
//  10 LoadMonitorConfiguration (false: exit code 1)  11 LoadWorkspaceLayout
//  12 a pause of 500 ms           13 the motorised faders to the fader page
//  14 SendSurfaceStartupSettings  15 the pre-release warning (none yet: the
//     warning dialog comes with its own code)
//  16 the multi-console connection dialog, 2000 ms later
//  17 the last window closed ends the event loop  18 the splash closes
//     once the primary area shows       19 the event loop
//  20 tear-down: workspace, splash, application object, crash dumper.
//
// Besides these, the running console has the Hask remote's manager, the
// sound thread, the PC keyboard's modifiers and Scroll Lock for the input
// processor (QtKeyboardModifiersC) with the focus widget its console keys
// type into while a dialog is open, the four timing graphs, device
// changes from a libudev monitor on block devices, and SIGTERM, SIGINT and
// SIGHUP end the event loop in order (exit code 0); standard error gets
// RUNNING_LINE once the event loop runs.
//
// GUI thread only.

#include "Hardware/Hask/HidLinkOptionsC.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class EncoderManagerC;
class ISurfaceCommandsC;
class QSplashScreen;
class IConsoleDialogsC;
class WorkspaceManagerC;
struct WorkspaceServicesC;

namespace VekProgram {

constexpr const char* APPLICATION_NAME = "VEK";
constexpr int DEFAULT_LANGUAGE = 1033;
constexpr int EXIT_OTHER_INSTANCE = 5;
constexpr int EXIT_NO_SCREEN_CONFIGURATION = 1;
constexpr const char* SPLASH_IMAGE = ":/images/splash/splashlogo.png";
constexpr int START_PAUSE_MS = 500;
// Written to standard error on the event loop's first turn.
constexpr const char* RUNNING_LINE = "vek: running";
// The release text's colour on the splash screen.
constexpr int SPLASH_TEXT_RED = 199;
constexpr int SPLASH_TEXT_GREEN = 139;
constexpr int SPLASH_TEXT_BLUE = 7;

// The start-up's surface commands: EV_ENCODER_MODE_SET to the keyboard
// modules (location -1, code 1, 1280 + the level wheel's ticks), the
// motorised fader modules (-4, code 1, 1430) and the haptic encoders (-3,
// codes 1 to 6, 1535), in that order.
constexpr int LOCATION_KEYBOARD = -1;
constexpr int LOCATION_FADERS = -4;
constexpr int LOCATION_ENCODERS = -3;
constexpr int WHEEL_MODE_BASE = 0x500;
constexpr int FADER_MODE = WHEEL_MODE_BASE + 150;
constexpr int ENCODER_MODE = WHEEL_MODE_BASE + 255;
constexpr int ENCODER_CODES = 6;
void SendSurfaceStartupSettings(ISurfaceCommandsC& surface, int levelWheelTicks);

// What LoadKeyboardTranslation did.
struct KeyboardTranslationC {
    // vek.ini [VEK] "Keyboard" (KeyboardMap::ConfiguredLayout: 0 or less
    // stands for 1033).
    unsigned id = 0;
    // The layout id's low 16 bits as eight hexadecimal digits (1033 gives
    // "00000409"); the desktop's layout stays, the id is only logged.
    QString layout;
    // "<id>.Keyboard.qm" (the whole id, decimal), looked for in the working
    // directory while the on-screen keyboard map loads.
    QString translationFile;
    // The map of the id, else of 1033, was loaded (else the built-in US
    // map stands in).
    bool mapLoaded = false;
    // The files that could not be used, with their reasons and the map used
    // instead (KeyboardMap::LoadWithFallback); "" when the id's own loaded.
    std::string problem;
};
KeyboardTranslationC LoadKeyboardTranslation();
// "%.8x" of the id's low 16 bits.
QString KeyboardLayoutName(unsigned id);

// What LoadLanguageTranslation did.
struct LanguageTranslationC {
    // vek.ini [VEK] "Language" (0 stands for 1033).
    int id = DEFAULT_LANGUAGE;
    // "<id>.qm", looked for in the working directory.
    QString translationFile;
    // The file was found and installed while the catalogue was built (a
    // missing one leaves the English texts).
    bool translated = false;
};
// Hands the decimal id to the application object (when it exists), builds
// the text catalogue through the language's translation and removes the
// translation again.
LanguageTranslationC LoadLanguageTranslation();

// The splash screen on the image, shown, with the release text bottom left.
std::unique_ptr<QSplashScreen> ShowSplash();

// Installs the constructors of the display classes in the workspace's
// factory: the channel display (type 11), blind channel (kind 1, the live
// channel remembered) for every display but number 1 while the console is
// not live, and told whether it lies outside the primary area. The pages
// that ask for names use the dialogs (null: every name asked for is
// cancelled); they outlive the workspace. The encoder display reads the
// encoder manager that encoders answers (null or none: no encoders).
void RegisterDisplays(WorkspaceManagerC& workspace, IConsoleDialogsC* dialogs = nullptr,
                      std::function<EncoderManagerC*()> encoders = {});

// What a test or a tool changes of the run; every member has a default.
struct OptionsC {
    // Step 7's refusal (null: a critical message box with an OK button).
    std::function<void(const QString& title, const QString& text)> refuse;
    // Called with the workspace's services before the workspace is made.
    std::function<void(WorkspaceServicesC&)> adjustServices;
    // Step 19 (null: the application's event loop).
    std::function<int()> exec;
    // The Hask remote's HID link (default: hidapi over hidraw with the
    // receivers' own pauses); a test hands in simulated receivers.
    Hask::HidLinkOptionsC remoteLink;
};

// The whole program: the steps above; the process's exit code.
int Run(int& argc, char** argv, const OptionsC& options = {});

} // namespace VekProgram
