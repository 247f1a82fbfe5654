/*
 * Starts the desktop console, runs its event loop and takes it down again. Run is the path through
 * it: language and keyboard texts, the check for another instance, folders, splash, services,
 * workspace, working show, displays and then the loop. Many callbacks are made before there is a
 * workspace, so they share the address of one pointer in Run and test it at each call. The display
 * makers are registered on the finished workspace and refer to it directly. Teardown follows a
 * fixed order at the end of Run, also when the loop was not reached.
 */
#include "Console/App/VekProgram.h"

#include "Console/App/ConsoleAboutDataC.h"
#include "Console/App/ConsoleBrowserHost.h"
#include "Console/App/ConsoleAssemblyC.h"
#include "Console/App/ConsoleDiagnosticsSources.h"
#include "Console/App/EditorDisplayRegistration.h"
#include "Console/App/EffectPageRegistration.h"
#include "Console/App/LineDisplayRegistration.h"
#include "Console/App/FaderDisplayRegistration.h"
#include "Console/App/EditorPageRegistration.h"
#include "Console/App/MiniDumper.h"
#include "Platform/Desktop/QuitSignalsC.h"
#include "Console/App/PatchPageRegistration.h"
#include "Console/App/SetupPageRegistration.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/GuiThread.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Displays/Cia/DisplayCIAAboutC.h"
#include "Console/Displays/Cia/DisplayCIAClearC.h"
#include "Console/Displays/Cia/DisplayCIACmdHistory.h"
#include "Console/Displays/Cia/DisplayCIAKeyHelpC.h"
#include "Console/Displays/Cia/DisplayCIAPrintC.h"
#include "Console/Displays/Cia/DisplayCIASoftKeyListC.h"
#include "Console/Displays/Dialogs/ConsoleDialogsC.h"
#include "Console/Displays/Dialogs/DialogEventLog.h"
#include "Console/Displays/Dialogs/DialogSystemSettingsC.h"
#include "Console/Displays/Dialogs/DisplayDiagnosticsC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/DisplayExpandC.h"
#include "Console/Displays/Grids/DisplayParkC.h"
#include "Console/Displays/Lists/ListDisplays.h"
#include "Console/Displays/Dialogs/DisplayKeyboardC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/ISurfaceCommandsC.h"
#include "Console/Input/ISurfaceEventTargetsC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Surface/ConsoleSurfaceC.h"
#include "Console/Surface/Hask/HaskConsoleC.h"
#include "Console/Surface/Hask/HumanInterfaceManager.h"
#include "Console/App/ConsoleButtonModuleC.h"
#include "Console/Displays/Cia/DisplayCIAButtonArrayC.h"
#include "Console/Displays/Cia/DisplayCIAOptionLabelsC.h"
#include "Console/Displays/Modules/Display5by10ButtonModuleC.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "Console/Input/ParameterKeyManager.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/FocusWidgetKeySinkC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Controls/KeyboardMap.h"
#include "Console/Workspace/QtKeyboardModifiersC.h"
#include "Console/Workspace/ShowReportsC.h"
#include "Console/Workspace/SoundRequestsC.h"
#include "Console/Workspace/SoundThreadC.h"
#include "Console/Workspace/StandInDisplayC.h"
#include "Console/Workspace/TimeLog.h"
#include "Console/Workspace/VekApp.h"
#include "Console/Workspace/VekVersion.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "Platform/Desktop/InstanceLockC.h"
#include "Platform/Desktop/MonitorList.h"
#include "Platform/Devices/UdevBlockMonitorC.h"
#include "Platform/PrivateProfile.h"
#include "Text/TextCatalogueC.h"

#include <QColor>
#include <QMessageBox>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <ctime>
#include <string>

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void InitVekImages()
{
    // Has to run before the splash loads its picture: when resources sit in a static library, the
    // linker may drop their automatic registration.
    Q_INIT_RESOURCE(vek_images);
}

namespace VekProgram {

namespace {

constexpr const char* INI_FILE = "vek.ini";
constexpr const char* INI_SECTION = "VEK";
constexpr const char* KEY_LANGUAGE = "Language";
constexpr const char* LANGUAGE_SUFFIX = ".qm";
constexpr unsigned LAYOUT_MASK = 0xFFFF;
constexpr int LAYOUT_DIGITS = 8;
constexpr int HEX_BASE = 16;
constexpr int REFUSAL_CATEGORY = InstanceLockC::REFUSAL_TEXT_CATEGORY;
constexpr int REFUSAL_INDEX = InstanceLockC::REFUSAL_TEXT_INDEX;

// vek.ini [VEK] key as a language id; 0 stands for 1033.
int ConfiguredId(const char* key)
{
    // The default passed here covers a missing key; an entry written as 0 still arrives as 0,
    // hence the second test.
    const int id = Platform::GetPrivateProfileInt(INI_SECTION, key, DEFAULT_LANGUAGE, INI_FILE);
    return id == 0 ? DEFAULT_LANGUAGE : id;
}

void ShowRefusal(const QString& title, const QString& text)
{
    // Blocks until the operator closes the box. It has no parent, so it can also appear before
    // there is a workspace.
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

// What every on-screen keyboard reaches: the program's map and click, the
// input processor's Scroll Lock suppression, Caps Lock as the PC reports it
// (null modifiers: off).
DisplayKeyboardServicesC KeyboardServices(const IKeyboardModifiersC* modifiers)
{
    DisplayKeyboardServicesC keys;
    keys.sounds = &SoundRequestsC::Program();
    // Asks for the processor at each call, so a keyboard works with whichever one exists then and
    // does nothing without one.
    keys.suppressScrollLock = [](bool on) {
        if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
            processor->SetScrollLockSuppressed(on);
    };
    // The callback keeps the raw pointer, so modifiers has to outlive every keyboard made with
    // these services. With null the callback stays unset.
    if (modifiers != nullptr)
        keys.capsLock = [modifiers] { return modifiers->IsCapsLockOn(); };
    return keys;
}

// The PC keyboard's pieces the input processor reads; they outlive the
// workspace.
struct KeyboardPiecesC {
    // Serves two readers: the input processor through MakeServices, and the dialogs' on-screen
    // keyboards through ProgramPiecesC. Both keep its address.
    QtKeyboardModifiersC modifiers;
    FocusWidgetKeySinkC focusKeys;
};

// The hardware's module notifications for the workspace once it exists:
// a wing coming online opens the button module of its slot, going offline
// closes it, and the wings' overlay buttons go to the module of their slot.
class WorkspaceModuleTargetsC : public ISurfaceEventTargetsC {
public:
    // Takes the address of the workspace pointer because this object is made while that pointer is
    // still null; it sees the workspace as soon as Run stores it.
    explicit WorkspaceModuleTargetsC(WorkspaceManagerC** workspace) : m_workspace(workspace) {}
    void ModuleAppeared(int location, int view, int flag) override
    {
        // A notice that comes before the workspace is published, or after it is withdrawn, is
        // dropped and not kept for later. The other two handlers do the same.
        if (*m_workspace != nullptr)
            (*m_workspace)->OpenFaderModule(location, view, flag != 0);
    }
    void ModuleRemoved(int location, int flag) override
    {
        if (*m_workspace != nullptr)
            (*m_workspace)->CloseFaderModule(location, flag != 0);
    }
    void OverlayButton(int monitor, int code, int value) override
    {
        if (*m_workspace != nullptr)
            (*m_workspace)->ForwardModuleButton(monitor, code, value);
    }

private:
    WorkspaceManagerC** m_workspace;
};

// What the program's hardware chain holds; outlives the workspace.
struct ProgramPiecesC {
    // Both members are built from the same pointer address, which has to stay valid as long as
    // this object; Run declares the pointer first for that reason.
    ProgramPiecesC(WorkspaceManagerC** workspace, const IKeyboardModifiersC* modifiers)
        : modules(workspace), dialogs(DialogServices(workspace, modifiers))
    {
    }
    WorkspaceModuleTargetsC modules;
    ConsoleDialogsC dialogs;

    // The dialogs go over the primary area's CIA, inside the workspace's
    // modal mode.
    static ConsoleDialogsServicesC DialogServices(WorkspaceManagerC** workspace, const IKeyboardModifiersC* modifiers)
    {
        ConsoleDialogsServicesC services;
        services.keyboard = [modifiers] { return KeyboardServices(modifiers); };
        services.parent = [workspace]() -> QWidget* {
            // Area 0 is the primary area. Without a workspace the dialog gets a null parent.
            WorkspaceAreaC* area = *workspace != nullptr ? (*workspace)->GetOwnArea(0) : nullptr;
            return area;
        };
        // mapToGlobal turns the CIA's own corner into screen coordinates, so the rectangle holds
        // wherever the widget sits among its parents. A missing or hidden CIA gives an empty
        // rectangle, which callers have to expect.
        services.ciaRect = [workspace]() -> QRect {
            CIAManagerC* cia = *workspace != nullptr ? (*workspace)->GetCIAManager() : nullptr;
            if (cia == nullptr || !cia->isVisible())
                return {};
            return QRect(cia->mapToGlobal(QPoint(0, 0)), cia->size());
        };
        services.modal = [workspace](bool on) {
            if (*workspace != nullptr)
                (*workspace)->SetModalMode(on, true, static_cast<QWidget*>(nullptr));
        };
        return services;
    }
};

// The workspace's services: the console put together (ConsoleAssemblyC),
// the machine's screens, the sound thread, the timing graphs, the report
// writers and the language name for the other consoles' check.
WorkspaceServicesC MakeServices(WorkspaceManagerC** published, ShowReportsC& reports,
                                std::unique_ptr<ConsoleSurfaceC>& controls, KeyboardPiecesC& keyboard,
                                ProgramPiecesC& pieces)
{
    WorkspaceServicesC services;
    services.core = ConsoleAssemblyC::Services();
    // Targets already set by the assembly stay; the program's own are used only when the slot is
    // empty.
    if (services.core.surfaceTargets == nullptr)
        services.core.surfaceTargets = &pieces.modules;
    // The PC keyboard: Shift, Ctrl, Alt and Scroll Lock as the desktop has
    // them (Scroll Lock on makes mapped PC keys console keys), and the focus
    // widget that console keys type into while a dialog is open.
    services.core.input.modifiers = &keyboard.modifiers;
    services.core.input.focusKeys = &keyboard.focusKeys;
    // The encoder manager, key LEDs and fader wings, in the core's singleton
    // order, as vek-headless has them; the caller keeps them past the
    // workspace.
    controls = ConsoleAssemblyC::MakeSurface(services.core);
    // The program's singletons above the core go in at the workspace's slots.
    services.singletonsAbove = services.core.singletons;
    // The slot is copied after MakeSurface, so anything that call stored there moves along.
    // Clearing it keeps the core from using the same entry a second time.
    services.core.singletons = nullptr;
    ContextWrapperServicesC& wrapper = services.core.wrapper;
    wrapper.makeTimeLog = [](const char* title, double span, double range) {
        return TimeLog::MakeConsoleGraph(title, span, range);
    };
    // LoadLanguageTranslation has already set this name to the language id in decimal, such as
    // "1033". It has to run before this point, or the other consoles' check would not get the
    // configured language.
    if (VekApp* app = VekApp::Existing(); app != nullptr && app->GetName() != nullptr)
        wrapper.languageName = app->GetName();
    // The event log panel covers the primary area; its lines also go to
    // the message log.
    wrapper.makeEventLog = [published](IEventLogDialogC::ClosingCallbackC& cancel) {
        // The main window and the log are asked for at the time of use, since this maker is set up
        // before the workspace exists.
        EventLogServicesC log;
        log.mainWindow = [published]() -> QWidget* {
            return *published != nullptr ? (*published)->GetOwnArea(0) : nullptr;
        };
        log.log = [published](const QString& text) {
            // The wrapper belongs to the core, so a line that arrives while no workspace is
            // published does not reach the message log.
            ContextWrapperC* context = *published != nullptr ? (*published)->GetCore().GetWrapper() : nullptr;
            if (context != nullptr)
                context->LogMessage(text.toUtf8().constData());
        };
        // Built as the concrete type so that the cancel handler can be set, then handed to the
        // caller as the interface together with its ownership. The handler goes in by address, so
        // cancel has to stay valid while the dialog can call it.
        auto dialog = std::make_unique<DialogEventLog>(std::move(log));
        dialog->SetCancelHandler(&cancel);
        return std::unique_ptr<IEventLogDialogC>(std::move(dialog));
    };
    services.core.input.dialogs = &pieces.dialogs;
    services.runSliderDialog = SliderDialogRunner();
    services.runSystemSettings = [published](QWidget* parent) {
        // Without a wrapper the dialog still opens, with source left at its defaults.
        ContextWrapperC* context = *published != nullptr ? (*published)->GetCore().GetWrapper() : nullptr;
        SystemSettingsSourceC source;
        if (context != nullptr) {
            // Fetches the document at each call and not once, so the settings come from the show
            // that is current then. No document gives null.
            source.settings = [context]() -> SystemSettingsC* {
                ShowDocumentC* show = context->GetShowDocument();
                return show != nullptr ? show->GetSystemSettings() : nullptr;
            };
            source.user = context->GetUserID();
            source.lock = context->GetLock();
        }
        // Lives on the stack: exec returns only when the dialog is closed, so the parent has to
        // survive until then.
        DialogSystemSettingsC dialog(parent, std::move(source));
        dialog.exec();
    };
    // A request that comes before the workspace is published is ignored; Run loads the layout
    // itself after the monitor configuration.
    wrapper.restoreLayout = [published] {
        if (*published != nullptr)
            (*published)->LoadWorkspaceLayout();
    };
    services.monitors = MonitorList(MonitorList::ApplicationScreens()).Monitors();
    services.makeSoundThread = [](const DeskSettingsC& settings) { return SoundThreadC::MakeProgramThread(settings); };
    services.reports = &reports;
    return services;
}

// The Hask remote's manager over the running console (its notifier and
// playback cache are the console core's, complete once the workspace is).
std::unique_ptr<HaskConsoleC> StartRemote(WorkspaceManagerC& workspace, const Hask::HidLinkOptionsC& link)
{
    // Collects pointers into the core and the input side without owning them, so the workspace has
    // to outlive the console made here. It can be called only on a finished workspace.
    HaskConsoleServicesC services;
    services.wrapper = workspace.GetCore().GetWrapper();
    services.input = ConsoleInputProcessorC::Existing();
    services.messages = InputProcessorMessageManager::Existing();
    services.log = MessageLogWrapper::Existing();
    services.notifier = &workspace.GetCore().GetNotifier();
    services.blink = BlinkPhaseC::Instance();
    services.playbacks = &workspace.GetCore().GetStages().GetPlaybacks();
    auto console = std::make_unique<HaskConsoleC>(services);
    // The manager works on the console object it is given, which is why Run shuts the manager down
    // before it resets the returned pointer.
    HumanInterfaceManager::Create(*console, link);
    return console;
}

// The CIA's button strip, option labels, clear, print, soft-key list, key
// help and command history pages, and the button module.
void RegisterCiaToolPages(WorkspaceManagerC& workspace)
{
    DisplayFactoryC& factory = workspace.GetDisplayFactory();
    // One command object serves several pages. Each maker holds a share and keeps it alive, but
    // the pages get only the raw pointer, so they must not use it once the factory has dropped
    // these makers.
    auto commands = std::make_shared<ProcessorControlCommandsC>();
    factory.RegisterMaker(DisplayCIAClearC::TYPE, [commands](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayCIAClearC(args.parent, commands.get());
    });
    factory.RegisterMaker(DisplayCIAButtonArrayC::TYPE, [commands](const DisplayMakeArgsC& args) -> IDisplayC* {
        // The key manager is looked up when the page is made and not at registration, so it may be
        // created in between.
        return new DisplayCIAButtonArrayC(args.parent, ParameterKeyManager::Existing(), commands.get());
    });
    // The reference is kept in the maker and in each label page's filter question, which asks the
    // stages anew each time. The core therefore has to outlive those pages.
    ConsoleStateStagesC& stages = workspace.GetCore().GetStages();
    factory.RegisterMaker(DisplayCIAOptionLabelsC::TYPE, [commands, &stages](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayCIAOptionLabelsC(args.parent, commands.get(), [&stages](int category) {
            return stages.GetParameterCategories().IsCategoryFiltered(category);
        });
    });
    // The button module; the combined one of a pair starts as the
    // 100-button module.
    auto moduleConsole = std::make_shared<ConsoleButtonModuleC>();
    // As with the commands, the maker's share keeps one console object alive for all button
    // modules, which hold only the raw pointer.
    factory.RegisterMaker(Display5by10ButtonModuleC::TYPE, [moduleConsole](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new Display5by10ButtonModuleC(args.parent, args.combined ? 1 : 0, moduleConsole.get());
    });
    factory.RegisterMaker(DisplayCIAPrintC::CIA_PAGE,
                          [](const DisplayMakeArgsC& args) -> IDisplayC* { return new DisplayCIAPrintC(args.parent); });
    factory.RegisterMaker(DisplayCIASoftKeyListC::TYPE, [](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayCIASoftKeyListC(args.parent, DisplayCIASoftKeyListC::SourcesC::Console());
    });
    factory.RegisterMaker(DT_KEY_HELP, [&workspace](const DisplayMakeArgsC& args) -> IDisplayC* {
        // The page reaches the console through these three callbacks alone; each looks up its
        // target when called and does nothing if it is gone.
        DisplayCIAKeyHelpC::HostC host;
        host.helpModeOff = [] {
            if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
                processor->SetHelpKeyHeld(false);
        };
        host.showHome = [&workspace] {
            if (CIAManagerC* cia = workspace.GetCIAManager())
                cia->ShowDefaultPage();
        };
        host.show = [&workspace](const CIARequestC& request) {
            // Spreads the request over ShowDisplay's positional arguments. The order matters:
            // flag1 stands before the two lists and flag2 after them, and the number in remember
            // becomes a yes or no.
            if (CIAManagerC* cia = workspace.GetCIAManager())
                cia->ShowDisplay(request.type, request.remember != 0, request.argument, request.force,
                                 request.keepFocus, request.text, request.flag1, request.list1, request.list2,
                                 request.flag2);
        };
        return new DisplayCIAKeyHelpC(args.parent, std::move(host));
    });
    factory.RegisterMaker(DT_COMMAND_HISTORY, [commands](const DisplayMakeArgsC& args) -> IDisplayC* {
        DisplayCIACmdHistory::SourcesC sources;
        // The history may not exist yet, so it is asked for at each call and may be null. The cast
        // adds const, which gives the page a read-only view.
        sources.history = [] { return static_cast<const CommandHistory*>(CommandHistory::InstanceIfAny()); };
        sources.multiConsole = []() -> const IMultiConsoleC* {
            const ContextWrapperC* wrapper = ContextWrapperC::Existing();
            return wrapper != nullptr ? wrapper->GetMultiConsole() : nullptr;
        };
        sources.userNumber = [] {
            const ContextWrapperC* wrapper = ContextWrapperC::Existing();
            // -1 tells the page that there is no wrapper and so no user number.
            return wrapper != nullptr ? wrapper->GetUserID() : -1;
        };
        return new DisplayCIACmdHistory(args.parent, std::move(sources), commands.get());
    });
}

} // namespace

namespace {

// The About System page's texts from the version record.
SystemAboutInfoC SystemAboutInfo()
{
    SystemAboutInfoC info;
    // Without a version record the page gets the default values.
    if (const VekVersion* version = VekVersion::Instance()) {
        info.productName = version->GetProductName();
        // The start-up warning in Run asks for the same count of numbers, so both show the version
        // in the same form.
        info.versionText = version->GetVersionText(VekVersion::RELEASE_NUMBER_COUNT);
        info.releaseText = version->GetReleaseText();
        info.notice = version->GetNotice();
        info.buildDate = version->GetBuildDate();
    }
    return info;
}

} // namespace

void RegisterDisplays(WorkspaceManagerC& workspace, IConsoleDialogsC* dialogs,
                      std::function<EncoderManagerC*()> encoders)
{
    IWorkspaceManagerC& modes = workspace;
    workspace.GetDisplayFactory().RegisterMaker(DT_CHANNELS, [&modes](const DisplayMakeArgsC& args) -> IDisplayC* {
        auto* display = new DisplayChannelC(args.parent, args.highContrast);
        display->SetOutsidePrimaryArea(!args.primaryArea);
        // Display number 1 keeps the kind its constructor gave it. Number 2, for example, becomes
        // a blind display that toggles to live, but only if the mode differs from MODE_LIVE when
        // the display is made.
        if (args.number != 1 && modes.GetChannelDisplayMode() != MODE_LIVE) {
            display->SetKind(DisplayChannelC::KIND_BLIND_CHANNEL);
            display->SetToggleKind(DisplayChannelC::KIND_LIVE_CHANNEL);
        }
        return display;
    });
    // The area group's linked display.
    workspace.GetDisplayFactory().RegisterMaker(
        DisplayExpandC::DISPLAY_TYPE,
        [](const DisplayMakeArgsC& args) -> IDisplayC* { return new DisplayExpandC(args.parent, args.highContrast); });
    workspace.GetDisplayFactory().RegisterMaker(
        DisplayParkC::DISPLAY_TYPE, [](const DisplayMakeArgsC& args) -> IDisplayC* { return new DisplayParkC(args.parent); });
    // The About container reads the console through its own data object,
    // which it owns.
    workspace.GetDisplayFactory().RegisterMaker(DT_ABOUT, [&workspace](const DisplayMakeArgsC& args) -> IDisplayC* {
        auto* data = new ConsoleAboutDataC(workspace);
        auto* about = new DisplayCIAAboutC(args.parent, data);
        // The container needs data in its constructor, so the parent can be set only now; from
        // here Qt deletes data together with the container.
        data->setParent(about);
        about->SystemPage().SetInfo(SystemAboutInfo());
        return about;
    });
    RegisterCiaToolPages(workspace);
    // The type is captured by value because the loop variable is gone by the time a maker runs.
    for (int type : ListDisplays::TYPES) {
        workspace.GetDisplayFactory().RegisterMaker(
            type, [type](const DisplayMakeArgsC& args) -> IDisplayC* { return ListDisplays::Make(type, args.parent); });
    }
    for (int type : ListDisplays::SPLIT_TYPES) {
        workspace.GetDisplayFactory().RegisterMaker(
            type, [type](const DisplayMakeArgsC& args) -> IDisplayC* { return ListDisplays::Make(type, args.parent); });
    }
    RegisterSetupPage(workspace);
    RegisterPatchPages(workspace, dialogs);
    RegisterEffectPages(workspace);
    // The CIA's "PC Keyboard" page types into the input processor.
    workspace.GetDisplayFactory().RegisterMaker(DisplayKeyboardC::TYPE, [&workspace](const DisplayMakeArgsC& args) -> IDisplayC* {
        // No modifiers are passed, so this page has no Caps Lock callback, unlike the keyboards
        // that the dialogs open.
        DisplayKeyboardServicesC keys = KeyboardServices(nullptr);
        keys.textKey = [](char code) {
            if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
                processor->HandleTextKey(code);
        };
        keys.closeDisplay = [&workspace] { workspace.CloseActiveDisplay(); };
        return new DisplayKeyboardC(args.parent, false, std::move(keys));
    });
    RegisterEditorPages(workspace);
    workspace.GetDisplayFactory().RegisterMaker(DisplayDiagnosticsC::TYPE, [](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayDiagnosticsC(args.parent, ConsoleDiagnosticsSources());
    });
    RegisterEditorDisplays(workspace, std::move(encoders));
    RegisterLineDisplays(workspace);
    RegisterFaderDisplays(workspace);
    // Every type without its class yet opens as a stand-in page.
    StandInDisplayC::RegisterMissing(workspace.GetDisplayFactory());
}

void SendSurfaceStartupSettings(ISurfaceCommandsC& surface, int levelWheelTicks)
{
    const int event = ISurfaceCommandsC::EV_ENCODER_MODE_SET;
    // The tick count is folded into the mode value: 3 ticks send WHEEL_MODE_BASE + 3.
    surface.SendHardwareCommand(LOCATION_KEYBOARD, event, 1, WHEEL_MODE_BASE + levelWheelTicks);
    surface.SendHardwareCommand(LOCATION_FADERS, event, 1, FADER_MODE);
    // Encoder codes count from 1, so the last one is ENCODER_CODES itself.
    for (int code = 1; code <= ENCODER_CODES; ++code)
        surface.SendHardwareCommand(LOCATION_ENCODERS, event, code, ENCODER_MODE);
}

QString KeyboardLayoutName(unsigned id)
{
    // Keeps the low 16 bits and pads them to eight hexadecimal digits: 0x04090409 becomes 0x0409
    // and then "00000409".
    return QStringLiteral("%1").arg(id & LAYOUT_MASK, LAYOUT_DIGITS, HEX_BASE, QLatin1Char('0'));
}

// Runs before the message log is open, so a failed load is returned in problem and not logged
// here. Run passes it to the wrapper once the workspace exists.
KeyboardTranslationC LoadKeyboardTranslation()
{
    KeyboardTranslationC result;
    result.id = KeyboardMap::ConfiguredLayout();
    result.layout = KeyboardLayoutName(result.id);
    result.translationFile = QString::fromStdString(KeyboardMap::TranslationFileName(result.id));
    // The desktop's keyboard layout stays; the configured one is only named.
    std::fprintf(stderr, "vek: keyboard layout %s (the desktop's layout stays in use)\n",
                 result.layout.toLatin1().constData());
    result.mapLoaded = KeyboardMap::Program().LoadTranslatedLayout(result.id, &result.problem);
    return result;
}

LanguageTranslationC LoadLanguageTranslation()
{
    LanguageTranslationC result;
    result.id = ConfiguredId(KEY_LANGUAGE);
    const std::string name = std::to_string(result.id);
    if (VekApp* app = VekApp::Existing())
        app->SetName(name.c_str());
    // The file is named after the id alone, "1033.qm" for 1033, and is looked up relative to the
    // working directory.
    result.translationFile = QString::fromStdString(name + LANGUAGE_SUFFIX);
    QTranslator translator;
    // The tests stop at the first failure: without an application object nothing is loaded, and
    // without a readable file nothing is installed. The catalogue is made in either case, then
    // without this translation.
    result.translated = QCoreApplication::instance() != nullptr && translator.load(result.translationFile) &&
                        QCoreApplication::installTranslator(&translator);
    TextCatalogueC::Create();
    // The translator is a local and is needed only while the catalogue is created. It is taken out
    // before it goes out of scope; translations that Qt looks up later do not pass through it.
    if (result.translated)
        QCoreApplication::removeTranslator(&translator);
    return result;
}

std::unique_ptr<QSplashScreen> ShowSplash()
{
    // The picture can be found only after its resource is registered, so this has to precede the
    // QPixmap.
    InitVekImages();
    auto splash = std::make_unique<QSplashScreen>(QPixmap(QString::fromLatin1(SPLASH_IMAGE)));
    splash->show();
    splash->showMessage(VekVersion::Instance()->GetReleaseText(), Qt::AlignBottom | Qt::AlignLeft,
                        QColor(SPLASH_TEXT_RED, SPLASH_TEXT_GREEN, SPLASH_TEXT_BLUE, 255));
    return splash;
}

// Returns the exit status. Another running instance ends it at once, before folders, splash or
// workspace are made; unusable working files or a missing screen configuration skip the event loop
// but still pass through the teardown. options can replace the refusal boxes and the event loop
// and adjust the services. argc is a reference because Qt's application object goes on referring
// to it.
int Run(int& argc, char** argv, const OptionsC& options)
{
    CaptureGuiThread();
    MiniDumper dumper(APPLICATION_NAME);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Both loads below follow this: the language step stores its name in the application object
    // and cannot install a translator without it.
    VekApp::Create(argc, argv);
    const KeyboardTranslationC keyboardMap = LoadKeyboardTranslation();
    LoadLanguageTranslation();

    // Declared ahead of the workspace and so destroyed after it: the lock object lasts until the
    // teardown is over.
    InstanceLockC instance;
    // Stands before PrepareDisk, so a refused start does not get as far as the folders or the
    // show. It stands after the language step because the refusal's text comes from the catalogue.
    if (instance.IsAnotherInstanceRunning()) {
        const QString title = QString::fromLatin1(InstanceLockC::REFUSAL_TITLE);
        const QString text = TextCatalogueC::Instance()->GetText(REFUSAL_CATEGORY, REFUSAL_INDEX);
        if (options.refuse)
            options.refuse(title, text);
        else
            ShowRefusal(title, text);
        return EXIT_OTHER_INSTANCE;
    }

    // A failure here is only reported; whether the run can go on is decided by OpenWorkingShow
    // below.
    if (!ConsoleAssemblyC::PrepareDisk())
        std::fprintf(stderr, "vek: cannot make the console's folders below VEK_ROOT\n");
    std::unique_ptr<QSplashScreen> splash = ShowSplash();

    WorkspaceManagerC* published = nullptr;
    // Looks up the document each time a report needs it, so the object can be made before the
    // workspace and follows a change of show.
    ShowReportsC reports([&published]() -> ShowData* {
        ContextWrapperC* wrapper = published != nullptr ? published->GetCore().GetWrapper() : nullptr;
        return wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
    });
    // This and the next two objects are declared before the workspace because its services point
    // to them; locals are destroyed in reverse order, so they are still there while it goes.
    std::unique_ptr<ConsoleSurfaceC> controls;
    KeyboardPiecesC keyboard;
    ProgramPiecesC pieces(&published, &keyboard.modifiers);
    WorkspaceServicesC services = MakeServices(&published, reports, controls, keyboard, pieces);
    // The last point at which the services can be changed, since the next step moves them into the
    // workspace.
    if (options.adjustServices)
        options.adjustServices(services);
    auto workspace = std::make_unique<WorkspaceManagerC>(std::move(services));
    // Callbacks that ran during construction found null and left the unfinished object alone; from
    // here they reach it.
    published = workspace.get();
    // The keyboard map was read before the message log was open.
    if (ContextWrapperC* wrapper = workspace->GetCore().GetWrapper(); wrapper != nullptr && !keyboardMap.problem.empty())
        wrapper->AddStartProblem(keyboardMap.problem);
    // The text and the result are separate: a show that opened may still come with a message, so
    // the text is printed in both cases.
    std::string said;
    const bool opened = ConsoleAssemblyC::OpenWorkingShow(workspace->GetCore(), &said);
    if (!said.empty())
        std::fprintf(stderr, "vek: %s\n", said.c_str());
    if (!opened) {
        // The working files cannot be used: the operator is told before
        // anything else runs on them.
        const QString title = QString::fromLatin1(InstanceLockC::REFUSAL_TITLE);
        if (options.refuse)
            options.refuse(title, QString::fromStdString(said));
        else
            ShowRefusal(title, QString::fromStdString(said));
    }
    // The remote needs an open show. Without one the pointer stays null, which the reset at the
    // end accepts.
    std::unique_ptr<HaskConsoleC> remote = opened ? StartRemote(*workspace, options.remoteLink) : nullptr;

    // Set in advance for a run that does not reach the event loop. Once the show is open, a failed
    // monitor configuration is the one way left to miss it, and the loop's own result replaces
    // this value.
    int status = opened ? EXIT_NO_SCREEN_CONFIGURATION : ConsoleAssemblyC::EXIT_WORKING_FILES_UNUSABLE;
    // The encoder display reads the surface's encoder manager, the one the
    // notifier refreshes every pass (it lives with the console core).
    RegisterDisplays(*workspace, &pieces.dialogs, [&controls]() -> EncoderManagerC* {
        return controls != nullptr ? controls->Encoders() : nullptr;
    });
    RegisterBrowser(*workspace, pieces.dialogs);
    // Without an open show the monitor configuration is not even read.
    const bool ran = opened && workspace->LoadMonitorConfiguration();
    if (ran) {
        workspace->LoadWorkspaceLayout();
        // Holds the GUI thread between the layout and the first commands to the surface; no event
        // is handled meanwhile.
        QThread::msleep(START_PAUSE_MS);
        // Both steps go through the processor, so they are left out when there is none.
        if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing()) {
            processor->SetMotorizedSliderPositions();
            SendSurfaceStartupSettings(processor->GetSurfaceCommands(), processor->LevelWheelTicks());
        }
        // A general-availability build shows no warning.
        const VekVersion* version = VekVersion::Instance();
        WarningFactsC facts;
        facts.releaseType = version->Stage();
        facts.versionText = version->GetVersionText(VekVersion::RELEASE_NUMBER_COUNT);
        ContextWrapperC* context = workspace->GetCore().GetWrapper();
        // Without a wrapper the warning is told that there is no networking.
        facts.networking = context != nullptr && context->IsNetworking();
        pieces.dialogs.RunStartupWarning(facts);
        workspace->ScheduleMultiConsoleDialog();
        VekApp* app = VekApp::Instance();
        QObject::connect(app, &QGuiApplication::lastWindowClosed, app, &QCoreApplication::quit);
        // finish waits until the area is on screen before it closes the splash; with no area there
        // is nothing to wait for.
        if (WorkspaceAreaC* primary = workspace->GetOwnArea(0))
            splash->finish(primary);
        else
            splash->close();
        app->SetDeviceSource(UdevBlockMonitorC::Open());
        QuitSignalsC signals;
        // Not QApplication::quit, which first asks every window to close (the
        // areas answer a close with the quit question): the workspace writes
        // its two files and ends the event loop with 0, as a confirmed quit.
        WorkspaceManagerC* shell = workspace.get();
        // Queued, so that the quit runs from the event loop and not inside the signal's emission;
        // a request raised just before the loop starts waits for it.
        QObject::connect(
            &signals, &QuitSignalsC::quitRequested, app, [shell] { shell->Quit(false); }, Qt::QueuedConnection);
        // Tools that start the console wait for this line.
        QTimer::singleShot(0, app, [] {
            // The timer fires only once events are being handled, so the line shows that the loop
            // runs and not merely that the set-up is done.
            std::fprintf(stderr, "%s\n", RUNNING_LINE);
        });
        status = options.exec ? options.exec() : QApplication::exec();
        // Needs the core, so it comes before the teardown; its answer replaces the loop's status
        // as the exit status.
        status = ConsoleAssemblyC::FinishRun(workspace->GetCore(), "vek", status);
        app->SetDeviceSource(nullptr);
    }

    // Users go before what they use: the manager works on the remote, and the remote points into
    // the workspace's core.
    HumanInterfaceManager::Shutdown();
    remote.reset();
    // Cleared before the workspace is destroyed, so a callback raised by its destructor finds null
    // and not a half-destroyed object.
    published = nullptr;
    workspace.reset();
    // The splash is a widget and has to go before the application object does. After a start that
    // failed it may still be on screen here.
    splash.reset();
    // Only a run that reached the event loop ends with the application
    // object (as on the other instance's way out, it stays otherwise).
    if (ran)
        VekApp::Destroy();
    return status;
}

} // namespace VekProgram
