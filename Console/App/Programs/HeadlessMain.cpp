// vek-headless: the console without screens. The real framework, the
// multi-console object from vek.ini, the patch manager, show control and the
// surface's encoders, key LEDs and fader wings on a QCoreApplication; commands on standard input, events on standard
// output (Console/App/README.md).
//
//     VEK_ROOT=<dir> vek-headless [--user N] [--simulated-surface]
//
// Exit status 5 (and vek's refusal on standard error) when vek or another
// vek-headless runs on the same root; 4 (and the reason on standard error)
// when the working files cannot be read and written.

#include "Console/App/ConsoleAssemblyC.h"
#include "Console/App/HeadlessShellC.h"
#include "Console/App/MiniDumper.h"
#include "Platform/Desktop/QuitSignalsC.h"
#include "Console/App/SimulatedSurfaceC.h"
#include "Console/Core/GuiThread.h"
#include "Console/Surface/ConsoleSurfaceC.h"
#include "Platform/Desktop/InstanceLockC.h"
#include "Platform/PrivateProfile.h"
#include "Text/TextCatalogueC.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// --user N (1 to 10) gives vek.ini's [MultiConsole] UserID (user);
// --simulated-surface sets simulated; false on anything else.
bool ReadArguments(int argc, char** argv, std::string& user, bool& simulated)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--simulated-surface") == 0) {
            simulated = true;
            continue;
        }
        if (std::strcmp(argv[i], "--user") != 0 || i + 1 >= argc)
            return false;
        user = argv[++i];
        if (user.empty() || user.size() > 2 || user.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(user) < 1 || std::stoi(user) > 10)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    CaptureGuiThread();
    // From here a crash leaves dumps beside the message log (MiniDumper.h).
    MiniDumper dumper("VEK");
    QCoreApplication application(argc, argv);
    bool simulated = false;
    std::string user;
    if (!ReadArguments(argc, argv, user, simulated)) {
        std::fprintf(stderr, "usage: VEK_ROOT=<folder> %s [--user N] [--simulated-surface]   (N from 1 to 10)\n",
                     argv[0]);
        return 2;
    }
    TextCatalogueC::Create();
    // One console program per root: vek's lock, vek's refusal (before
    // anything of the root is written).
    InstanceLockC instance;
    if (ConsoleAssemblyC::RefuseWhileAnotherRuns(instance)) {
        TextCatalogueC::Shutdown();
        return InstanceLockC::REFUSAL_EXIT_CODE;
    }
    if (!user.empty())
        Platform::WritePrivateProfileString("MultiConsole", "UserID", user.c_str(), "vek.ini");
    if (!ConsoleAssemblyC::PrepareDisk())
        std::fprintf(stderr, "cannot make the console's folders below VEK_ROOT\n");
    int status = 0;
    {
        SimulatedSurfaceC surface;
        HeadlessShellC shell(STDIN_FILENO, stdout);
        if (simulated)
            shell.SetSimulatedSurface(&surface);
        QuitSignalsC signals;
        QObject::connect(&shell, &HeadlessShellC::quitRequested, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        QObject::connect(&signals, &QuitSignalsC::quitRequested, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        ConsoleAssemblyC::SurfaceOptionsC surfaceOptions;
        if (simulated)
            surfaceOptions.simulatedBus = &surface.Bus();
        ConsoleCoreServicesC services = ConsoleAssemblyC::Services(shell.MultiConsoleSlot(), surfaceOptions);
        services.stages = &shell;
        // The encoder manager, key LEDs and fader wings, in the core's
        // singleton order; made before the core, gone after it.
        std::unique_ptr<ConsoleSurfaceC> controls = ConsoleAssemblyC::MakeSurface(services);
        ConsoleCoreC core(std::move(services));
        std::string said;
        const bool opened = ConsoleAssemblyC::OpenWorkingShow(core, &said);
        if (!said.empty())
            std::fprintf(stderr, "vek-headless: %s\n", said.c_str());
        if (opened) {
            shell.Attach(core);
            status = application.exec();
            status = ConsoleAssemblyC::FinishRun(core, "vek-headless", status);
            shell.Detach();
        } else {
            status = ConsoleAssemblyC::EXIT_WORKING_FILES_UNUSABLE;
        }
    }
    TextCatalogueC::Shutdown();
    return status;
}
