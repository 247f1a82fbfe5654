#include "Console/Core/ContextWrapperC.h"

#include "Common/AssertHandler.h"
#include "Common/FormatLogTime.h"
#include "Common/LockThreadTableC.h"
#include "Common/MessageLog.h"
#include "Common/ScopedTrackedLockC.h"
#include "Common/VersionRegistrations.h"
#include "Console/Core/IMainPassStagesC.h"
#include "Console/Core/IMultiConsoleC.h"
#include "Console/Core/ITimeLogC.h"
#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/Clock.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "Text/TextCatalogueC.h"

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

IMainPassStagesC& NoStages()
{
    static IMainPassStagesC stages;
    return stages;
}

std::string CatalogueText(int index) { return GetText(MESSAGE_TEXTS, index).toStdString(); }

std::string ReadSettingText(const char* section, const char* key, const char* defaultValue, int size)
{
    std::string value = Platform::GetPrivateProfileString(section, key, defaultValue, INI_FILE);
    if (value.size() >= static_cast<std::size_t>(size)) {
        value.resize(static_cast<std::size_t>(size - 1));
    }
    Platform::WritePrivateProfileString(section, key, value.c_str(), INI_FILE);
    return value;
}

TrackedMutexC& ClassLock()
{
    static TrackedMutexC lock("ContextWrapper");
    return lock;
}

std::atomic<ContextWrapperC*> s_instance{nullptr};
bool s_singleInstanceCreated = false; // under the class lock

} // namespace

ContextWrapperC::ContextWrapperC(ContextWrapperServicesC services)
    : m_clock(services.clock != nullptr ? *services.clock : Platform::SystemClockC::Instance()),
      m_stages(services.stages != nullptr ? *services.stages : NoStages()),
      m_services(std::move(services)),
      m_ContextLock("ContextWrapper Data")
{
    RegisterLockThread(LOCK_THREAD_GUI, true);
    int user = Platform::GetPrivateProfileInt("MultiConsole", "UserID", 1, INI_FILE);
    user = user < 1 ? 1 : (user > 10 ? 10 : user);
    m_UserID = user;
    Platform::WritePrivateProfileString("MultiConsole", "UserID", std::to_string(user).c_str(), INI_FILE);

    if (m_services.makeTimeLog) {
        m_pTimeLogs[TIMELOG_HEARTBEATS] = m_services.makeTimeLog("Heartbeats", 2000.0, 100.0);
        m_pTimeLogs[TIMELOG_GUI] = m_services.makeTimeLog("GUI", 2000.0, 100.0);
        m_pTimeLogs[TIMELOG_PROCESS_COMMANDS] = m_services.makeTimeLog("Process Commands", 2000.0, 100.0);
        m_pTimeLogs[TIMELOG_COMMAND_Q] = m_services.makeTimeLog("Command Q", 2000.0, 200.0);
    }

    m_pFramework = std::move(m_services.framework);
    if (m_pFramework == nullptr) {
        m_pFramework = std::make_unique<IBrenixFrameworkC>();
    }
    m_pFramework->SetNotify(this);

    m_LogPath = ReadSettingText("VEK", "Log", "D:\\TambConsole.log", LOG_PATH_SIZE);
    m_pMessageLog = std::make_unique<MessageLog>();
    m_pMessageLog->Open(m_LogPath.c_str(), LOG_SIZE_LIMIT, LOG_ROTATIONS, true);
    LogMessage(CatalogueText(8).c_str());

    m_pShowDocument = std::make_unique<ShowDocumentC>(m_pMessageLog.get());
    LogMessage(CatalogueText(9).c_str());
    LogMessage(CatalogueText(10).c_str());

    VersionInfoC version;
    RegisterFixtureLibraryVersion(version);
    std::string versionText;
    version.Format(6, versionText);
    char line[128];
    std::snprintf(line, sizeof line, FIXTURE_LIBRARY_VERSION_LOG, versionText.c_str());
    LogMessage(line);

    LogMessage(CatalogueText(11).c_str());
    m_pRuntimeData = std::make_unique<RuntimeDataC>();
    m_pRuntimeData->SetInputCallback(this);

    LogMessage(CatalogueText(12).c_str());
    ContextServicesC contextServices;
    contextServices.commandLines = m_services.commandLines;
    contextServices.executors = m_services.executors;
    if (contextServices.executors == nullptr) {
        m_ownExecutors = std::make_unique<CommandExecutorFactoryC>();
        contextServices.executors = m_ownExecutors.get();
    }
    m_pContexts = std::make_unique<UserListC>(m_pShowDocument.get(), m_pRuntimeData.get(), contextServices);
    if (UserC* own = m_pContexts->GetUser(m_UserID, true); own != nullptr) {
        m_pContext = own->GetContext();
        m_pCommandLine = m_pContext != nullptr ? m_pContext->GetCommandLine() : nullptr;
    }
    m_PassCount = 0;
}

void ContextWrapperC::Initialize()
{
    m_ConsoleName = ReadSettingText("MultiConsole", "Name", "Console", CONSOLE_NAME_SIZE);
    if (!m_pFramework->Startup(nullptr, m_ConsoleName.c_str())) {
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
        m_NetworkMode = (m_pFramework->IsAcnEnabled() ? 1 : 0) | (m_pFramework->IsWyre2Enabled() ? 2 : 0);
        m_pMultiConsole = m_pFramework->createService("MultiConsole", m_UserID);
        if (m_pMultiConsole == nullptr) {
            LogMessage("Error: Multiconsole failed to initialize properly");
        }
        LogMessage(CatalogueText(19).c_str());
        m_pPatchManager = m_services.makePatchManager ? m_services.makePatchManager()
                                                      : std::make_unique<SilentPatchManagerC>();
        if (m_pPatchManager == nullptr) {
            LogMessage(CatalogueText(21).c_str());
        } else {
            LogMessage(CatalogueText(19).c_str());
            m_pRuntimeData->SetPatchManager(m_pPatchManager.get());
            LogMessage(CatalogueText(20).c_str());
        }
    }
    connect(&m_UpdateTimer, &QTimer::timeout, this, &ContextWrapperC::UpdataData);
    m_UpdateTimer.start(PASS_PERIOD_MS);
    m_SpareTimer.start(SPARE_PERIOD_MS);
}

ContextWrapperC::~ContextWrapperC()
{
    StopFadeThread();
    m_UpdateTimer.stop();
    m_SpareTimer.stop();
    if (m_pRuntimeData != nullptr) {
        m_pRuntimeData->SetPatchManager(nullptr);
    }
    m_pCommandLine = nullptr;
    m_pContext = nullptr;
    m_pContexts.reset();
    m_pPatchManager.reset();
    if (m_pMultiConsole != nullptr) {
        m_pFramework->destroyServices();
        m_pMultiConsole = nullptr;
    }
    m_pShowDocument.reset();
    m_pRuntimeData.reset();
    LogMessage(CatalogueText(22).c_str());
    m_pFramework->Shutdown();
    m_pFramework.reset();
    m_pMessageLog.reset();
    for (auto& log : m_pTimeLogs) {
        log.reset();
    }
}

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

void ContextWrapperC::Shutdown()
{
    ScopedTrackedLockC guard(&ClassLock(), "Shutdown");
    delete s_instance.exchange(nullptr);
}

// ---- notification interfaces -------------------------------------------------------------

int ContextWrapperC::SetServiceListDirty(int code)
{
    if (code == 0) {
        m_serviceListDirty.store(true);
    }
    return code;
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
    m_pMessageLog->LogMsg(category, severity, time, source != nullptr ? source : m_LogPath.c_str(),
                          object != nullptr ? object : ObjectText(buffer, true), text);
}

IRuntimeDataC* ContextWrapperC::GetRuntimeData(const ScopedTrackedLockC* guard)
{
    return guard != nullptr ? m_pRuntimeData.get() : nullptr;
}

// The input processor, the workspace and the motorised faders take these
// requests; until they exist the console has nowhere to send them, and
// queued items are freed.
void ContextWrapperC::Undo(int) {}

void ContextWrapperC::SetFaderLevel(int, double, int) {}

void ContextWrapperC::QueueCommandItems(CommandItemListC* items) { delete items; }

void ContextWrapperC::RecordSnapshot(double) {}

void ContextWrapperC::RecallSnapshot(double) {}

// ---- message log -----------------------------------------------------------------------------

const char* ContextWrapperC::ObjectText(char (&buffer)[64], bool frameworkWhenPresent) const
{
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
    LogLine(SEVERITY_ERROR, ObjectText(buffer, true), LOG_SOURCE, text);
}

ITimeLogC* ContextWrapperC::GetTimeLog(int index)
{
    if (!VEK_ASSERT_TEXT(index >= 0 && index < TIMELOG_COUNT, "index>=0 && index<TIMELOG_COUNT")) {
        return nullptr;
    }
    return m_pTimeLogs[static_cast<std::size_t>(index)].get();
}

void ContextWrapperC::AddTimeSample(int index, std::uint32_t time, double value)
{
    if (ITimeLogC* log = m_pTimeLogs[static_cast<std::size_t>(index)].get(); log != nullptr) {
        log->AddSample(time, value);
    }
}
