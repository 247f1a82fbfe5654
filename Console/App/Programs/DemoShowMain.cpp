// vek-demo-show: puts the demo show (Console/App/DemoShowC.h) into the show
// archive of VEK_ROOT and into its working files, so that the console
// started next there holds it. With --new-root it first makes the console's
// folders, the key tables of the program folder and a vek.ini for a first
// start: [MultiConsole] Mode=Offline (no multi-console group until it is
// switched to Master; the top README says what an offline start still sends).
//
//     VEK_ROOT=<folder> vek-demo-show [--new-root] [<show file, Windows form>]
//
// Exit status 0 when done, 1 when a step failed, 2 for bad arguments, 5
// (and vek's refusal) while a console program runs on the root.

#include "BrenixFramework/Output/StreamLayoutSetting.h"
#include "Common/LogDirectory.h"
#include "Console/App/ConsoleAssemblyC.h"
#include "Console/App/DemoShowC.h"
#include "Hardware/KeyTables.h"
#include "Platform/Desktop/InstanceLockC.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "Text/TextCatalogueC.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

} // namespace

int main(int argc, char** argv)
{
    bool newRoot = false;
    std::string archive = DemoShowC::ARCHIVE_FILE;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--new-root") == 0) {
            newRoot = true;
        } else if (argv[i][0] != '-' && i == argc - 1) {
            archive = argv[i];
        } else {
            std::fprintf(stderr, "usage: VEK_ROOT=<folder> %s [--new-root] [<show file>]\n", argv[0]);
            return EXIT_USAGE;
        }
    }
    // The working files are a console's: never beside a running one.
    TextCatalogueC::Create();
    InstanceLockC instance;
    const bool refused = ConsoleAssemblyC::RefuseWhileAnotherRuns(instance);
    TextCatalogueC::Shutdown();
    if (refused)
        return InstanceLockC::REFUSAL_EXIT_CODE;
    if (newRoot) {
        // The key tables too, as the console writes them at its first start:
        // the shell started on the new root names the hard keys at once.
        if (!ConsoleAssemblyC::PrepareDisk() ||
            !KeyTables::WriteMissingTables(Platform::MapDrivePath(Platform::ProgramDirectory())) ||
            !Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini") ||
            !Platform::WritePrivateProfileString(StreamLayoutSetting::SECTION, StreamLayoutSetting::KEY,
                                                 StreamLayoutSetting::Name(StreamLayoutSetting::NEW_ROOT), "vek.ini")) {
            std::fprintf(stderr, "vek-demo-show: cannot prepare %s\n", Platform::VekRoot().c_str());
            return EXIT_FAILED;
        }
    }
    ReadLogDirectory();
    std::string why;
    if (!DemoShowC::Install(archive, why)) {
        std::fprintf(stderr, "vek-demo-show: %s\n", why.c_str());
        return EXIT_FAILED;
    }
    std::printf("vek-demo-show: show \"%s\" (%d channels on universe 1, %d groups, %d cues, %d submasters) in %s "
                "and the working files of %s\n",
                DemoShowC::SHOW_NAME, DemoShowC::CHANNELS, DemoShowC::GROUPS, DemoShowC::CUES,
                DemoShowC::SUBMASTERS, archive.c_str(), Platform::VekRoot().c_str());
    return EXIT_DONE;
}
