/*
 * Builds the console's one central object, brings it onto the network and takes it down again, and
 * in between passes calls from the framework, the engine and the log writers to the parts it owns.
 * Instance or Create constructs it under the class lock; the constructor reads vek.ini and sets up
 * framework, message log, show document, live state and users in that order. Initialize, which
 * neither of them calls, must follow: it starts the framework, picks a network mode and starts the
 * timer that drives the passes. Shutdown deletes the object, and the destructor frees the parts in
 * an order set by which of them point to others.
 */
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/PackedInputProcessor.h"
#include "Console/Core/QueuedContextCommand.h"

#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "Common/AssertHandler.h"
#include "Common/FormatLogTime.h"
#include "Common/LockThreadTableC.h"
#include "Common/NamedLocks.h"
#include "Common/MessageLog.h"
#include "Common/ScopedTrackedLockC.h"
#include "Common/LogDirectory.h"
#include "Common/MutexLogC.h"
#include "Common/VersionRegistrations.h"
#include "CommandLine/CommandGrammarC.h"
#include "CommandLine/CommandLineFactoryC.h"
#include "Console/Core/IConsoleInputC.h"
#include "Console/Core/IMainPassStagesC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/ITimeLogC.h"
#include "Console/Core/ServiceListNotifierC.h"
#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/Clock.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "Text/TextCatalogueC.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <string>

namespace {

constexpr const char* INI_FILE = "vek.ini";
constexpr int CONSOLE_NAME_SIZE = 32;
constexpr int LOG_PATH_SIZE = 260;
constexpr std::uint32_t LOG_CATEGORY = 16;
constexpr std::uint32_t SEVERITY_INFO = 4;
constexpr std::uint32_t SEVERITY_ERROR = 1;
constexpr const char* LOG_SOURCE = "TambConsole";
constexpr int MESSAGE_TEXTS = 18;

// The patch manager of a console without one of its own: sends nothing.
class SilentPatchManagerC final : public IPatchManagerC {
public:
    void executeCommand(const PatchDefC&, const FixtureCommandC&) override {}
};

// m_stages is a reference and needs an object for the console's whole life, so the fallback is a
// function-local static, built on first use.
IMainPassStagesC& NoStages()
{
    static IMainPassStagesC stages;
    return stages;
}

std::string CatalogueText(int index) { return GetText(MESSAGE_TEXTS, index).toStdString(); }

// The value is cut to size - 1 characters and written back, so the file then shows what the
// console really uses. With a size of 32, a 40-character name is used and stored as its first 31
// characters; a missing key is stored with its default.
std::string ReadSettingText(const char* section, const char* key, const char* defaultValue, int size)
{
    std::string value = Platform::GetPrivateProfileString(section, key, defaultValue, INI_FILE);
    if (value.size() >= static_cast<std::size_t>(size)) {
        value.resize(static_cast<std::size_t>(size - 1));
    }
    Platform::WritePrivateProfileString(section, key, value.c_str(), INI_FILE);
    return value;
}

// vek.ini [MultiConsole] Mode names the offline role (its first letter,
// as the multi-console object reads it).
bool IsConfiguredOffline()
{
    const std::string mode = Platform::GetPrivateProfileString("MultiConsole", "Mode", "Master", INI_FILE);
    // The cast keeps std::toupper defined for characters above 127, which can be negative as plain
    // char. With no Mode entry the default "Master" gives M, so the console does not count as
    // offline.
    return !mode.empty() && std::toupper(static_cast<unsigned char>(mode[0])) == 'O';
}

TrackedMutexC& ClassLock()
{
    return GetNamedLock(NamedLock::ContextWrapper);
}

// Existing and Instance read this without the class lock, while writes happen under it. The
// release store pairs with their acquire load, so whoever sees the pointer also sees a fully
// constructed console.
std::atomic<ContextWrapperC*> s_instance{nullptr};
// Shutdown leaves this set, so an Instance call that would build a second console trips the
// assertion, while Create may build one again without it.
bool s_singleInstanceCreated = false; // under the class lock

} // namespace

// A clock or stages object passed in is held by reference and must outlive the console. Trouble
// with the message log or the fixture library is reported and the build goes on.
ContextWrapperC::ContextWrapperC(ContextWrapperServicesC services)
    : m_clock(services.clock != nullptr ? *services.clock : Platform::SystemClockC::Instance()),
      m_stages(services.stages != nullptr ? *services.stages : NoStages()),
      m_services(std::move(services)),
      m_ContextLock("ContextWrapper Data"),
      m_CommandLock("ContextWrapper Commands"),
      m_LoadStatus("ContextWrapper LoadStatus")
{
    m_pInput = m_services.input;
    m_pMagicSheets = std::move(m_services.magicSheets);
    if (m_pMagicSheets == nullptr) {
        m_pMagicSheets = std::make_unique<MagicSheetListC>();
    }
    // The message log is created further down and freed before the destructor ends. The lambda
    // tests the pointer at each call, so the sheets can report outside that span too, on stderr.
    m_pMagicSheets->SetLog([this](const std::string& text) {
        if (m_pMessageLog != nullptr)
            LogError(text.c_str());
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    });
    RegisterLockThread(LOCK_THREAD_GUI, true);
    MutexLogC::Instance().SetCheckedLock(&m_ContextLock);
    if (m_services.startMutexLog) {
        ReadLogDirectory();
        // The lock log paces itself on the system clock, not the passes' one.
        StartMutexLog(nullptr);
        // Remembers that this object started the lock log, so that the destructor stops it only in
        // that case.
        m_mutexLogStarted = true;
    }
    int user = Platform::GetPrivateProfileInt("MultiConsole", "UserID", 1, INI_FILE);
    // Keeps the user number within 1 to 10: 0 becomes 1 and 12 becomes 10. The corrected number is
    // then written back to vek.ini.
    user = user < 1 ? 1 : (user > 10 ? 10 : user);
    m_UserID = user;
    Platform::WritePrivateProfileString("MultiConsole", "UserID", std::to_string(user).c_str(), INI_FILE);
    m_pServiceListNotifier = std::make_unique<ServiceListNotifierC>();
    m_pPackedInput = std::make_unique<PackedInputProcessor>(*this);
    {
        // The queue stays switched off until Initialize finds the console online and in control.
        ScopedTrackedLockC guard(&m_CommandLock, "ctor");
        m_QueueEnabled = false;
        m_QueueRunning = false;
        m_QueuedBytes = 0;
    }

    if (m_services.makeTimeLog) {
        m_pTimeLogs[TIMELOG_HEARTBEATS] = m_services.makeTimeLog("Heartbeats", 2000.0, 100.0);
        m_pTimeLogs[TIMELOG_GUI] = m_services.makeTimeLog("GUI", 2000.0, 100.0);
        m_pTimeLogs[TIMELOG_PROCESS_COMMANDS] = m_services.makeTimeLog("Process Commands", 2000.0, 100.0);
        m_pTimeLogs[TIMELOG_COMMAND_Q] = m_services.makeTimeLog("Command Q", 2000.0, 200.0);
    }
    m_KeyLatches.fill(0);

    if (m_services.makeFramework) {
        m_pFramework = m_services.makeFramework(this);
    }
    // Covers both a missing factory and one that returned null, so the code below can use
    // m_pFramework unchecked.
    if (m_pFramework == nullptr) {
        m_pFramework = std::make_unique<OfflineFrameworkC>(this, nullptr, true);
    }
    // The context lock comes first of the lock order the framework checks.
    m_pFramework->setContextLock(&m_ContextLock);

    m_LogPath = ReadSettingText("VEK", "Log", "D:\\TambConsole.log", LOG_PATH_SIZE);
    m_pMessageLog = std::make_unique<MessageLog>();
    // errno is cleared so that a value left by an earlier call is not taken for the reason of this
    // one. It is saved right after Open, before another library call can change it.
    errno = 0;
    const bool logOpened = m_pMessageLog->Open(m_LogPath.c_str(), LOG_SIZE_LIMIT, LOG_ROTATIONS, true);
    const int logError = errno;
    // Open can also succeed on a path other than the configured one, so both cases are reported
    // and the text says where the messages go. If no error code was left, EACCES supplies the
    // wording.
    if (!logOpened || m_pMessageLog->Path() != m_LogPath) {
        // No one else can say it: the message log is what is missing.
        std::fprintf(stderr, "the message log %s cannot be written (%s); %s\n",
                     Platform::MapDrivePath(m_LogPath).c_str(), std::strerror(logError != 0 ? logError : EACCES),
                     logOpened ? ("it goes to " + Platform::MapDrivePath(m_pMessageLog->Path())).c_str()
                               : "the console's messages are not kept");
    }
    LogMessage(CatalogueText(8).c_str());
    // Done once the message log is open, so that anything the sheets report here goes there and
    // not to stderr.
    m_pMagicSheets->Serialise(true);

    m_pShowDocument = std::make_unique<ShowDocumentC>(m_pMessageLog.get());
    m_pShowDocument->SetEventLogSink(this);
    LogMessage(CatalogueText(9).c_str());
    HandMacroData();
    if (PatchCollectionC* patch = m_pShowDocument->GetPatch(); patch != nullptr) {
        patch->AddObserver(this);
    }
    LogMessage(CatalogueText(10).c_str());
    LoadFixtureLibrary();

    // The live state, the show-control engine and the users are built on
    // the show's lists under the context lock, as every later reader of them
    // is: no other thread exists yet, so the lock is free, and the context
    // lock check stays quiet without being switched off for the start.
    ScopedTrackedLockC buildGuard(&m_ContextLock, "ContextWrapperC ctor");
    LogMessage(CatalogueText(11).c_str());
    m_pRuntimeData = std::make_unique<RuntimeDataC>();
    m_pRuntimeData->SetInputCallback(this);

    LogMessage(CatalogueText(12).c_str());
    if (m_services.makeShowControl) {
        m_pShowControl = m_services.makeShowControl(*m_pFramework, *m_pShowDocument);
    }
    if (m_pShowControl != nullptr) {
        m_pShowControl->SetCallback(this);
        m_pFramework->m_pShowControlSink = m_pShowControl->InputInterface();
        // The engine's cue goes, bumps and list times reach it (the runtime
        // goes before the engine at shut-down).
        m_pRuntimeData->SetShowControl(m_pShowControl.get());
    }
    LogMessage(CatalogueText(13).c_str());

    // Factories the caller supplied are borrowed; otherwise the console makes its own and owns
    // them. The grammar is built before the command-line factory that refers to it, and the
    // executor factory needs the live state made above.
    ContextServicesC contextServices;
    contextServices.commandLines = m_services.commandLines;
    if (contextServices.commandLines == nullptr) {
        m_ownGrammar = std::make_unique<CommandGrammarC>();
        m_ownCommandLines = std::make_unique<CommandLineFactoryC>(*m_ownGrammar);
        contextServices.commandLines = m_ownCommandLines.get();
    }
    contextServices.executors = m_services.executors;
    if (contextServices.executors == nullptr) {
        m_ownExecutors = std::make_unique<CommandExecutorFactoryC>(m_pRuntimeData.get());
        contextServices.executors = m_ownExecutors.get();
    }
    // The user list is given plain pointers to the document and the live state, so the destructor
    // frees it before either of them.
    m_pContexts = std::make_unique<UserListC>(m_pShowDocument.get(), m_pRuntimeData.get(), contextServices);
    if (UserC* own = m_pContexts->GetUser(m_UserID, true); own != nullptr) {
        // Both pointers are borrowed from the user list, so the destructor clears them before it
        // frees the list.
        m_pContext = own->GetContext();
        m_pCommandLine = m_pContext != nullptr ? m_pContext->GetCommandLine() : nullptr;
    }
    m_PassCount = 0;
}

// Loads the library from the program directory and turns the outcome into at most one start
// problem. The special code for a non-regular file is tested first, then a positive code, which is
// an errno value, then a negative one for data that cannot be unpacked. With code 0 the problem
// count tells whether parts of the file were bad. None of these stops the start.
void ContextWrapperC::LoadFixtureLibrary()
{
    FixtureDescListC* library = m_pShowDocument->GetFixtureLibrary();
    const std::string path = Platform::MapDrivePath(
        Platform::JoinWindowsPath(Platform::ProgramDirectory(), FixtureDescListC::LIBRARY_FILE_NAME));
    library->LoadLibraryFile(m_pShowDocument->GetParameterTypeTable(), path.c_str());
    // The library belongs to the document and is told of this object here, so the destructor takes
    // the notifier back before the document goes.
    library->SetNotifier(this);
    // Said once, where the operator reads: the console goes on without the
    // library's fixture types (the lookups of patched fixtures that miss
    // them stay quiet).
    if (library->GetLastOpenError() == FixtureDescListC::NOT_A_REGULAR_FILE) {
        AddStartProblem("Fixture library " + path + " is not a regular file; the console runs without it");
    } else if (library->GetLastOpenError() > 0) {
        AddStartProblem("Fixture library " + path + " cannot be read (" +
                        std::strerror(library->GetLastOpenError()) + "); the console runs without it");
    } else if (library->GetLastOpenError() < 0) {
        AddStartProblem("Fixture library " + path +
                        " is damaged (its packed data cannot be unpacked); the console runs without it");
    } else if (library->GetLoadProblemCount() > 0) {
        const int problems = library->GetLoadProblemCount();
        AddStartProblem("Fixture library " + path + " is damaged (" + std::to_string(problems) +
                        (problems == 1 ? " problem" : " problems") + "); the console runs on what could be read");
    }

    VersionInfoC version;
    RegisterFixtureLibraryVersion(version);
    std::string versionText;
    version.Format(6, versionText);
    char line[128];
    // Bounded by the 128-byte buffer: a longer line is cut at 127 characters.
    std::snprintf(line, sizeof line, FIXTURE_LIBRARY_VERSION_LOG, versionText.c_str());
    LogMessage(line);
    const char* contents = library->GetVersion();
    // The line before gives the version registered in the program, this one the version the loaded
    // library states. A null or empty one is shown as UNKNOWN.
    std::snprintf(line, sizeof line, "Fixture Library %s (contents)",
                  contents != nullptr && contents[0] != '\0' ? contents : "UNKNOWN");
    LogMessage(line);
}

// Call this after construction, since it starts the framework and hooks up the document and live
// state made there. A failed network start is not fatal: the console goes on in mode 0 with a
// patch manager, and the steps after the branches run either way.
void ContextWrapperC::Initialize()
{
    m_ConsoleName = ReadSettingText("MultiConsole", "Name", "Console", CONSOLE_NAME_SIZE);
    if (!m_pFramework->Startup(nullptr, m_ConsoleName.c_str(), IBrenixACNFrameworkC::StartupOptionsC{})) {
        LogMessage(CatalogueText(14).c_str());
        m_NetworkMode = 0;
        LogMessage(CatalogueText(15).c_str());
        m_pPatchManager = m_services.makePatchManager ? m_services.makePatchManager()
                                                      : std::make_unique<SilentPatchManagerC>();
        m_pRuntimeData->SetPatchManager(m_pPatchManager.get());
        LogMessage(CatalogueText(16).c_str());
        LogMessage(CatalogueText(17).c_str());
    } else {
        LogMessage(CatalogueText(18).c_str());
        // Bit 0 stands for ACN and bit 1 for Wyre2: ACN alone gives 1, both give 3. A started
        // framework with neither gives 0, the same value as a failed start.
        m_NetworkMode = (m_pFramework->isACNEnabled() ? 1 : 0) | (m_pFramework->isWyre2Enabled() ? 2 : 0);
        // This pointer is never deleted directly; the destructor ends the object through the
        // framework's destroyService and then clears it.
        m_pMultiConsole = m_services.createMultiConsole
                              ? m_services.createMultiConsole(*m_pFramework, "MultiConsole", m_UserID)
                              : nullptr;
        if (m_pMultiConsole == nullptr) {
            // A console set up offline has no multi-console object by
            // design: say the mode it runs in, not a failure.
            LogMessage(IsConfiguredOffline() ? OFFLINE_MODE_LINE : "Error: Multiconsole failed to initialize properly");
        } else if (IsOnline() && m_pMultiConsole->isInControl()) {
            // Both flags change under one hold of the command lock, so no other holder of the lock
            // sees the queue half switched on.
            ScopedTrackedLockC guard(&m_CommandLock, "Master Init");
            m_QueueEnabled = true;
            m_QueueRunning = true;
        }
        LogMessage(CatalogueText(19).c_str());
        m_pPatchManager = m_services.makePatchManager ? m_services.makePatchManager()
                                                      : std::make_unique<SilentPatchManagerC>();
        // Null only when a supplied factory returned null, because the fallback always makes an
        // object.
        if (m_pPatchManager == nullptr) {
            LogMessage(CatalogueText(21).c_str());
        } else {
            LogMessage(CatalogueText(19).c_str());
            m_pRuntimeData->SetPatchManager(m_pPatchManager.get());
            LogMessage(CatalogueText(20).c_str());
        }
    }
    AttachLink();
    m_pShowDocument->GetShowInformationRecord().AddListener(this);
    m_pShowDocument->SetContext(this, false);
    m_ShowArchiveDir.InitArchivePath();
    connect(&m_UpdateTimer, &QTimer::timeout, this, &ContextWrapperC::UpdataData);
    // Timeouts are delivered by the Qt event loop, so the first pass waits until control has
    // returned to it.
    m_UpdateTimer.start(PASS_PERIOD_MS);
    // The spare timer keeps its period, but nothing listens to it: running it
    // would only wake the desk 45 times a second at rest. It is started by
    // whatever comes to need it.
    m_SpareTimer.setInterval(SPARE_PERIOD_MS);
    if (CommandHistory* history = CommandHistory::InstanceIfAny(); history != nullptr) {
        history->SetListener(this);
    }
}

// The timers and the fade thread stop before any owned part is freed, and borrowed pointers are
// cleared ahead of their owners. The message log goes near the end, so that the steps before it
// can still write to it.
ContextWrapperC::~ContextWrapperC()
{
    // A running save finishes before anything it reads goes.
    WaitForSave();
    // The sheets changed during the run survive any clean end.
    m_pMagicSheets->Serialise(false);
    DetachLink();
    if (CommandHistory* history = CommandHistory::InstanceIfAny(); history != nullptr) {
        history->SetListener(nullptr);
    }
    StopFadeThread();
    m_UpdateTimer.stop();
    m_SpareTimer.stop();
    m_stages.ShutdownNotifier();
    // MutexLogC is a shared instance that was given the address of this object's lock, so it must
    // forget the lock before the lock is destroyed.
    MutexLogC::Instance().ClearCheckedLock(&m_ContextLock);
    m_pServiceListNotifier.reset();
    if (m_pShowDocument != nullptr) {
        m_pShowDocument->GetShowInformationRecord().RemoveListener(this);
        m_pShowDocument->SetEventLogSink(nullptr);
        if (PatchCollectionC* patch = m_pShowDocument->GetPatch(); patch != nullptr) {
            patch->RemoveObserver(this);
        }
        m_pShowDocument->GetFixtureLibrary()->SetNotifier(nullptr);
        // The engine was built on this document, so it lets go of the show before the document
        // shuts down.
        if (m_pShowControl != nullptr) {
            m_pShowControl->ReleaseShow();
        }
        // What is pending reaches the working files before the show goes.
        m_pShowDocument->Shutdown();
    }
    if (m_pRuntimeData != nullptr) {
        // The live state was handed a plain pointer to the patch manager, which is freed a few
        // lines below while the live state still exists.
        m_pRuntimeData->SetPatchManager(nullptr);
    }
    m_pCommandLine = nullptr;
    m_pContext = nullptr;
    m_pContexts.reset();
    m_pPatchManager.reset();
    if (m_pMultiConsole != nullptr) {
        // No framework call may reach the console (a peer's leave tells of
        // a lost service) while its multi-console object goes: the
        // listener's place is emptied first, once the calls in it ended.
        m_pFramework->ReplaceListener(this, nullptr);
        DestroyMultiConsoleServices();
        m_pMultiConsole = nullptr;
    }
    m_pShowDocument.reset();
    m_pRuntimeData.reset();
    // Logged before the framework goes, because the line carries the framework's CID text when
    // there is one.
    LogMessage(CatalogueText(22).c_str());
    m_pFramework->Shutdown(this);
    m_pFramework.reset();
    // Freed after the framework, whose m_pShowControlSink was set to the engine's input interface.
    // The live state, which was given the engine too, is already gone.
    if (m_pShowControl != nullptr) {
        m_pShowControl->SetCallback(nullptr);
        m_pShowControl.reset();
    }
    // From here on LogLine and LogRecord return at once without writing.
    m_pMessageLog.reset();
    for (auto& log : m_pTimeLogs) {
        log.reset();
    }
    {
        ScopedTrackedLockC guard(&m_CommandLock, "dtor");
        m_Commands.clear();
        m_QueuedBytes = 0;
    }
    m_pEventLog.reset();
    if (m_mutexLogStarted) {
        StopMutexLog();
    }
}

// Never creates the console: the result is null before the first Instance or Create and again
// after Shutdown.
ContextWrapperC* ContextWrapperC::Existing()
{
    return s_instance.load(std::memory_order_acquire);
}

// Once the console exists, the call returns without taking the lock. Otherwise the pointer is read
// again under the lock, since another thread may have created the console while this one waited;
// the lock already orders that second read, so a relaxed load is enough.
ContextWrapperC* ContextWrapperC::Instance()
{
    ContextWrapperC* current = s_instance.load(std::memory_order_acquire);
    if (current != nullptr) {
        return current;
    }
    ScopedTrackedLockC guard(&ClassLock(), "Instance");
    current = s_instance.load(std::memory_order_relaxed);
    if (current == nullptr) {
        VEK_ASSERT_TEXT(!s_singleInstanceCreated,
                        "sm_SingleInstanceCreated && \"One instance was already instatiated, do not create more!\"");
        current = new ContextWrapperC();
        s_instance.store(current, std::memory_order_release);
        s_singleInstanceCreated = true;
    }
    return current;
}

// An existing console is returned as it is and the passed services are dropped, so call this
// before anything calls Instance if the services are to count.
ContextWrapperC* ContextWrapperC::Create(ContextWrapperServicesC services)
{
    ScopedTrackedLockC guard(&ClassLock(), "Instance");
    ContextWrapperC* current = s_instance.load(std::memory_order_relaxed);
    if (current == nullptr) {
        current = new ContextWrapperC(std::move(services));
        s_instance.store(current, std::memory_order_release);
        s_singleInstanceCreated = true;
    }
    return current;
}

void ContextWrapperC::Shutdown()
{
    ScopedTrackedLockC guard(&ClassLock(), "Shutdown");
    // The pointer is emptied before the destructor runs, so Existing already gives null during it.
    // A second call deletes null, which does nothing.
    delete s_instance.exchange(nullptr);
}

// ---- notification interfaces -------------------------------------------------------------

int ContextWrapperC::SetServiceListDirty(int code)
{
    // Only code 0 marks the list, and the code is handed back unchanged in either case. The
    // notifier is tested because the destructor frees it while the framework still exists.
    if (code == 0 && m_pServiceListNotifier != nullptr) {
        m_pServiceListNotifier->SetDirty();
    }
    return code;
}

bool ContextWrapperC::IsServiceListDirty() const
{
    return m_pServiceListNotifier != nullptr && m_pServiceListNotifier->IsDirty();
}

void ContextWrapperC::LogRecord(std::uint32_t category, std::uint32_t severity, const char* source,
                                const char* object, const char* text)
{
    if (m_pMessageLog == nullptr) {
        return;
    }
    char buffer[64];
    char time[64];
    FormatLogTime(time, sizeof time);
    // A null or empty object means the console itself, and a null source is replaced by the
    // configured log path.
    const bool ownObject = object == nullptr || object[0] == '\0';
    m_pMessageLog->LogMsg(category, severity, time, source != nullptr ? source : m_LogPath.c_str(),
                          ownObject ? ObjectText(buffer, true) : object, text);
}

// Of the service callbacks here, OnServiceDisconnected alone acts; the others are empty because
// the interface calls for them.
void ContextWrapperC::OnServiceOnline(ServiceDefC) {}

void ContextWrapperC::OnServiceOffline(ServiceDefC) {}

void ContextWrapperC::OnServiceConnected(ServiceDefC) {}

void ContextWrapperC::OnRemoteProperty(ServiceDefC, const CSessionID&, std::int32_t, const CDMPAddress&,
                                       std::uint32_t, const std::uint8_t*, int)
{
}

void ContextWrapperC::OnServiceDisconnected(ServiceDefC definition)
{
    ServiceDisconnected(definition.m_CID.Bytes(), definition.m_ComponentHandle);
}

// Without a framework the result is false and cid keeps its old content.
bool ContextWrapperC::CopyOwnCid(std::uint8_t (&cid)[CID::BYTES]) const
{
    if (m_pFramework == nullptr) {
        return false;
    }
    m_pFramework->getCID().GetBytes(cid);
    return true;
}

// Destroys every multi-console service that still has a definition (copied
// under the service list lock).
void ContextWrapperC::DestroyMultiConsoleServices()
{
    // One function both locks and unlocks: called with a service kind it returns the locked list,
    // called with UNLOCK_SERVICE_LIST it releases it. After a null result nothing is released.
    ServiceDefListC* list = m_pFramework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "ContextWrapperC dtor");
    if (list == nullptr) {
        return;
    }
    std::vector<ServiceDefC> definitions;
    for (const ServiceDefC* definition : *list) {
        if (definition != nullptr) {
            definitions.push_back(*definition);
        }
    }
    m_pFramework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "ContextWrapperC dtor");
    // Destroyed without the list lock: each waits for the framework's calls
    // running in its object, which may need that lock.
    for (const ServiceDefC& definition : definitions) {
        m_pFramework->destroyService(definition);
    }
}

IRuntimeDataC* ContextWrapperC::GetRuntimeData(const ScopedTrackedLockC* guard)
{
    // The guard serves as a token: the caller shows the lock it holds, and without one it gets
    // null instead of the live state.
    return guard != nullptr ? m_pRuntimeData.get() : nullptr;
}

// The engine's requests of the input side go to the input processor; a
// console without one drops them (queued items are freed either way: the
// input processor takes a copy).
void ContextWrapperC::Undo(int value)
{
    if (m_pInput != nullptr) {
        m_pInput->UndoToPosition(value);
    }
}

void ContextWrapperC::SetFaderLevel(int kind, double number, int level)
{
    if (m_pInput != nullptr) {
        m_pInput->SetFaderLevelPosition(kind, number, level);
    }
}

void ContextWrapperC::QueueCommandItems(CommandItemListC* items)
{
    std::unique_ptr<CommandItemListC> owned(items);
    if (owned != nullptr && m_pInput != nullptr) {
        m_pInput->QueueCommands(*owned, IConsoleInputC::InputOrigin::Engine);
    }
}

void ContextWrapperC::RecordSnapshot(double number)
{
    if (m_pInput != nullptr) {
        m_pInput->SnapshotRecord(number);
    }
}

void ContextWrapperC::RecallSnapshot(double number)
{
    if (m_pInput != nullptr) {
        m_pInput->SnapshotRecall(number);
    }
}

// ---- message log -----------------------------------------------------------------------------

const char* ContextWrapperC::ObjectText(char (&buffer)[64], bool frameworkWhenPresent) const
{
    // With frameworkWhenPresent set, an existing framework's text is returned even if it is null.
    // Without the flag, a null text falls back to catalogue text 23, as does a missing framework
    // in both cases. The result may point into buffer, so callers keep that alive until the line
    // is written.
    const char* text = m_pFramework != nullptr ? m_pFramework->getCIDText() : nullptr;
    if (text != nullptr || (frameworkWhenPresent && m_pFramework != nullptr)) {
        return text;
    }
    GetText8(MESSAGE_TEXTS, 23, buffer, sizeof buffer);
    return buffer;
}

void ContextWrapperC::LogLine(std::uint32_t severity, const char* object, const char* source, const char* text)
{
    if (m_pMessageLog == nullptr) {
        return;
    }
    char time[64];
    FormatLogTime(time, sizeof time);
    m_pMessageLog->LogMsg(LOG_CATEGORY, severity, time, source, object, text);
}

void ContextWrapperC::LogMessage(const char* text)
{
    char buffer[64];
    LogLine(SEVERITY_INFO, ObjectText(buffer, false), LOG_SOURCE, text);
}

void ContextWrapperC::LogError(const char* text)
{
    char buffer[64];
    // Unlike LogMessage this passes true, so a framework without CID text gives a null object
    // instead of the catalogue text.
    LogLine(SEVERITY_ERROR, ObjectText(buffer, true), LOG_SOURCE, text);
}

void ContextWrapperC::AddStartProblem(const std::string& text)
{
    // The problem is logged at once and also kept in m_startProblems, in the order found.
    LogError(text.c_str());
    m_startProblems.push_back(text);
}

bool ContextWrapperC::TryLogError(const char* text, const char* time)
{
    if (m_pMessageLog == nullptr)
        return false;
    // No catalogue lookup and no time formatting happen here: the caller brings the time, and
    // object may be null. A false result also covers a console without a message log.
    const char* object = m_pFramework != nullptr ? m_pFramework->getCIDText() : nullptr;
    return m_pMessageLog->TryLogMsg(LOG_CATEGORY, SEVERITY_ERROR, time, LOG_SOURCE, object, text);
}

ITimeLogC* ContextWrapperC::GetTimeLog(int index)
{
    // An index out of range is asserted and answered with null; a valid slot whose log was never
    // made gives null as well.
    if (!VEK_ASSERT_TEXT(index >= 0 && index < TIMELOG_COUNT, "index>=0 && index<TIMELOG_COUNT")) {
        return nullptr;
    }
    return m_pTimeLogs[static_cast<std::size_t>(index)].get();
}

void ContextWrapperC::AddTimeSample(int index, std::uint32_t time, double value)
{
    // index must lie within 0 to TIMELOG_COUNT - 1. A sample for a log that was never made is
    // dropped.
    if (ITimeLogC* log = m_pTimeLogs[static_cast<std::size_t>(index)].get(); log != nullptr) {
        log->AddSample(time, value);
    }
}

void ContextWrapperC::RefreshRunningEffect(const EffectC& effect, bool held)
{
    // Without a live state or an effect player there is nothing to refresh, and the call does
    // nothing.
    RuntimeDataC* runtime = GetRuntime();
    if (EffectPlayerC* player = runtime != nullptr ? runtime->GetEffectPlayer() : nullptr) {
        player->UpdateEffect(effect, true, held, false);
    }
}
