#include "Console/App/ConsoleAssemblyC.h"

#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "BrenixFramework/ShowControl/ShowControlClientC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/App/ConsolePatchManager.h"
#include "Console/App/ConsoleSingletonsC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Surface/ConsoleSurfaceC.h"
#include "Platform/Desktop/InstanceLockC.h"
#include "Console/Workspace/MacroManager.h"
#include "Hardware/BrenixTessaryC.h"
#include "Hardware/KeyTables.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowFileIo.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/WorkingPairRecovery.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "Text/TextCatalogueC.h"
#include "Wyre2/Node/Wyre2LineC.h"
#include "Wyre2/Transport/UdpXPortServerC.h"

#include <QString>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Between two texts of the start on the message line.
constexpr const char* START_TEXT_SEPARATOR = " | ";

} // namespace

ConsoleCoreServicesC ConsoleAssemblyC::Services(MultiConsoleC** made, SurfaceOptionsC surface)
{
    ConsoleCoreServicesC services;
    Fill(services, made, surface);
    return services;
}

void ConsoleAssemblyC::Fill(ConsoleCoreServicesC& services, MultiConsoleC** made, SurfaceOptionsC surface)
{
    // A USITT ASCII show opened from the show document goes through this reader.
    InstallUsittAsciiImportReader();
    services.makeHardware = [surface]() -> std::unique_ptr<IBrenixTessaryC> {
        BrenixTessaryC::OptionsC options;
        options.borrowedBackend = surface.simulatedBus;
        if (!KeyTables::WriteMissingTables(Platform::MapDrivePath(Platform::ProgramDirectory())))
            std::fprintf(stderr, "cannot write the key tables into the program folder\n");
        return std::make_unique<BrenixTessaryC>(std::move(options));
    };
    ContextWrapperServicesC& wrapper = services.wrapper;
    // The release the other consoles of the show must run too (no
    // translation is installed: no language name).
    wrapper.versionText = VEK_RELEASE_TEXT;
    wrapper.makeFramework =
        [](IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener) -> std::unique_ptr<IBrenixACNFrameworkC> {
        // Identity from [ACN] CID; the show-control gateways get clients.
        auto framework = std::make_unique<BrenixFrameworkC>(listener, nullptr, true);
        framework->setMultiConsoleMaker(MultiConsoleC::Make);
        framework->setShowControlClientMaker(ShowControlClientC::Make);
        // The older line ([Wyre2] Enable): its node over UDP on the adapter
        // "qelwyre2.cfg" names, else the fastest Ethernet one.
        framework->SetWyre2Line(MakeWyre2Line());
        return framework;
    };
    wrapper.createMultiConsole = [made](IBrenixACNFrameworkC& framework, const char* text,
                                        int number) -> IMultiConsoleC* {
        MultiConsoleC* console = MultiConsoleC::createMultiConsole(&framework, text, number);
        if (made != nullptr)
            *made = console;
        return console;
    };
    wrapper.makePatchManager = []() -> std::unique_ptr<IPatchManagerC> {
        // Called by the wrapper's Initialize: the instance exists by then.
        return MakeConsolePatchManager(*ContextWrapperC::Instance());
    };
    wrapper.makeShowControl = [](IBrenixACNFrameworkC& framework,
                                 ShowDocumentC& show) -> std::unique_ptr<IShowControlC> {
        return CreateShowControl(framework, show);
    };
    // The macro player, made at its slot; its macros save and load with the show.
    static ConsoleSingletonsC singletons; // stateless: one serves every core
    services.singletons = &singletons;
    wrapper.macroData = []() -> MacroListC* {
        MacroManager* macros = MacroManager::Existing();
        return macros != nullptr ? &macros->GetMacroList() : nullptr;
    };
}

std::unique_ptr<ConsoleSurfaceC> ConsoleAssemblyC::MakeSurface(ConsoleCoreServicesC& services)
{
    ConsoleSurfaceC::OptionsC options;
    options.nextStages = services.stages;
    options.nextTargets = services.surfaceTargets;
    options.nextHooks = services.singletons;
    auto surface = std::make_unique<ConsoleSurfaceC>(options);
    services.stages = surface.get();
    services.surfaceTargets = surface.get();
    services.singletons = surface.get();
    services.input.surface = surface->SurfaceCommands();
    services.input.encoders = surface->EncoderCommands();
    return surface;
}

std::unique_ptr<IWyre2LineFactoryC> ConsoleAssemblyC::MakeWyre2Line()
{
    Wyre2::Wyre2NodeSetupC setup;
    auto failure = std::make_shared<Wyre2::XPortStartFailureC>();
    setup.server = Wyre2::UdpXPortServerC::ConfiguredFactory(failure);
    setup.serverFailure = failure;
    return std::make_unique<Wyre2::Wyre2LineC>(std::move(setup));
}

bool ConsoleAssemblyC::PrepareDisk()
{
    bool made = true;
    for (const char* folder : {"C:\\", "D:\\", Platform::ProgramDirectory()})
        made = Platform::EnsureParentDirectory(Platform::MapDrivePath(Platform::JoinWindowsPath(folder, "x"))) && made;
    return made;
}

bool ConsoleAssemblyC::OpenWorkingShow(ConsoleCoreC& core, std::string* said)
{
    ContextWrapperC* wrapper = core.GetWrapper();
    if (wrapper == nullptr || wrapper->GetShowDocument() == nullptr)
        return true;
    ScopedTrackedLockC guard(wrapper->GetLock(), "OpenWorkingShow");
    ShowDocumentC* document = wrapper->GetShowDocument();
    ShowStorageC& storage = document->GetStorage();
    // Working files the console cannot both read and write would be
    // replaced by an empty show at the first compaction: the console does
    // not start on them and leaves them as they are.
    const std::string problem =
        WorkingPairRecovery::CheckUsable(storage.GetJournal().GetName(), storage.GetDataFile().GetName());
    if (!problem.empty()) {
        const std::string text = "The working files cannot be used: " + problem +
                                 ". The console does not start; the files are left as they are.";
        wrapper->LogError(text.c_str());
        if (said != nullptr)
            *said = text;
        return false;
    }
    // A save cut short leaves its hidden temporary in the show archive.
    ShowFileIo::RemoveTemporaryFilesBelow(
        Platform::MapDrivePath(wrapper->GetShowArchiveDir().GetArchivePath().toStdString()));
    document->SetContext(wrapper, true);
    // A repair or a recovery is said to the operator as one.
    const std::string notice = storage.TakeStartNotice();
    if (!notice.empty()) {
        wrapper->LogError(notice.c_str());
        if (said != nullptr)
            *said = notice;
    }
    // Which show the console starts with, for whoever reads the log.
    const ShowInformationC& information = document->GetShowInformationRecord();
    wrapper->LogMessage((std::string("Working show \"") + information.GetShowName() + "\" (" +
                         information.GetShowFilePath() + ")")
                            .c_str());
    // What the operator must know of the start waits on the message line.
    std::string told;
    for (const std::string& text : wrapper->GetStartProblems())
        told += (told.empty() ? "" : START_TEXT_SEPARATOR) + text;
    if (!notice.empty())
        told += (told.empty() ? "" : START_TEXT_SEPARATOR) + notice;
    if (!told.empty()) {
        if (InputProcessorMessageManager* lines = InputProcessorMessageManager::Existing())
            lines->SetMessage(QString::fromStdString(told));
    }
    return true;
}

int ConsoleAssemblyC::FinishRun(ConsoleCoreC& core, const char* program, int status)
{
    ContextWrapperC* wrapper = core.GetWrapper();
    std::string why;
    if (wrapper == nullptr || wrapper->FinishForEnd(&why))
        return status;
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    return EXIT_CHANGES_NOT_WRITTEN;
}

bool ConsoleAssemblyC::RefuseWhileAnotherRuns(InstanceLockC& lock)
{
    if (!lock.IsAnotherInstanceRunning())
        return false;
    const QString text =
        TextCatalogueC::Instance()->GetText(InstanceLockC::REFUSAL_TEXT_CATEGORY, InstanceLockC::REFUSAL_TEXT_INDEX);
    std::fprintf(stderr, "%s: %s (%s)\n", InstanceLockC::REFUSAL_TITLE, text.toLocal8Bit().constData(),
                 lock.LockFilePath().toLocal8Bit().constData());
    return true;
}
