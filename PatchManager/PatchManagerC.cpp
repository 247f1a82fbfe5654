/*
 * Binds the patch manager to a show, the runtime data and the framework, and takes it off them
 * again. A bound show is observed, so that a change of its patch or universes ends in Notify,
 * which rebuilds the output tables. A bound framework reports to this object, and the components
 * it already knows are put through componentFound as if just discovered. The show should be bound
 * before the framework, since FindDescription finds nothing without a library. Each setter undoes
 * the former binding first, and the destructor reuses that path by binding a null show.
 */
#include "PatchManager/PatchManagerC.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Platform/Clock.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "PatchManager/UniversesScopeC.h"

#include <cstdio>

namespace {

constexpr const char* INI_FILE = "vek.ini";

} // namespace

PatchManagerC::PatchManagerC(IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener, Platform::IClockC* clock)
    : m_listener(listener), m_clock(clock != nullptr ? *clock : Platform::SystemClockC::Instance())
{
    m_wyre2Priorities.Resize(static_cast<int>(OutputFrameC::HIGHEST_ADDRESS));
    m_acnPriorities.Resize(static_cast<int>(OutputFrameC::HIGHEST_ADDRESS));
    // A missing key reads as 0 and is then written out, so the setting stands in the file after
    // the first run.
    m_makeConnections = Platform::GetPrivateProfileInt("PatchManager", "MakeConnections", 0, INI_FILE) != 0;
    Platform::WritePrivateProfileString("PatchManager", "MakeConnections", m_makeConnections ? "1" : "0",
                                        INI_FILE);
    m_tableInputs.reserve(16);
}

PatchManagerC::~PatchManagerC()
{
    // The framework's threads tell the listener of events: the console core
    // takes the listener's place back, and a call still running here ends
    // before anything of this goes.
    if (m_framework != nullptr)
        m_framework->ReplaceListener(this, m_listener);
    {
        // Taken only after the listener has been replaced: a listener call still running may need
        // these same locks to finish.
        LocksC locks(*this, "dtor", false);
        m_walk.Clear();
        m_outputGroups.reset();
        m_colorMixes.reset();
        m_commands.clear();
    }
    m_wyre2Priorities.Resize(0);
    m_acnPriorities.Resize(0);
    setShowData(nullptr);
    // Cleared only while the runtime still names this object, so another patch manager registered
    // since then keeps its place.
    if (m_runtime != nullptr && m_runtime->GetPatchManager() == this)
        m_runtime->SetPatchManager(nullptr);
    if (m_framework != nullptr)
        m_framework->setListener(m_listener);
}

// ---- locks and roles -----------------------------------------------------------------------

PatchManagerC::LocksC::LocksC(PatchManagerC& owner, const char* label, bool withContext, bool withFramework)
    : m_owner(owner), m_label(label)
{
    if (withContext && owner.m_contextLock != nullptr) {
        // A lock that fails ends the constructor with Held false. The flags record what was taken
        // so far, and the destructor releases just that, so a caller has to test Held before
        // touching guarded data.
        if (!owner.m_contextLock->Lock(label))
            return;
        m_context = true;
    }
    if (withFramework && owner.m_framework != nullptr) {
        if (owner.m_framework->lockServiceList(ServiceDefC::KIND_OTHER, label) == nullptr)
            return;
        m_framework = true;
    }
    if (!owner.m_lock.Lock(label))
        return;
    m_own = true;
    m_held = true;
}

PatchManagerC::LocksC::~LocksC()
{
    if (m_own)
        m_owner.m_lock.Unlock();
    if (m_framework)
        m_owner.m_framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, m_label);
    if (m_context)
        m_owner.m_contextLock->Unlock();
}

// Without a multi-console object each of these role questions answers false, so such a console is
// not in control and getOutputLevel gives -1.
bool PatchManagerC::IsMasterOrBackup() const
{
    return m_multiConsole != nullptr && (m_multiConsole->isMaster() || m_multiConsole->isBackup());
}

bool PatchManagerC::IsInControl() const { return m_multiConsole != nullptr && m_multiConsole->isInControl(); }

bool PatchManagerC::IsBackup() const { return m_multiConsole != nullptr && m_multiConsole->isBackup(); }

bool PatchManagerC::IsStandingBy() const
{
    if (m_multiConsole == nullptr)
        return false;
    // A console that is neither master nor backup does not stand by, whatever the backup's state.
    const bool active = m_multiConsole->isBackupActive();
    return (m_multiConsole->isMaster() && active) || (m_multiConsole->isBackup() && !active);
}

// ---- binding --------------------------------------------------------------------------------

void PatchManagerC::setShowData(IShowDataC* showData)
{
    // m_showData and m_patch still name the old show here, so the observers must come off before
    // either is overwritten.
    if (m_showData != nullptr) {
        if (m_patch != nullptr)
            m_patch->RemoveObserver(this);
        UniversesScopeC universes(m_showData, "PatchManagerC setShowData");
        if (universes.Get() != nullptr)
            universes.Get()->RemoveListener(this);
    }
    m_showData = showData;
    m_colorModel.SetShowData(showData);
    // The unbinding path: the pointers into the old show are dropped so that nothing reaches it
    // later. Neither path rebuilds the tables; that waits for Notify.
    if (showData == nullptr) {
        m_library = nullptr;
        m_patch = nullptr;
        return;
    }
    m_library = showData->GetFixtureLibrary();
    m_patch = showData->GetPatch();
    if (m_patch != nullptr)
        m_patch->AddObserver(this);
    UniversesScopeC universes(showData, "PatchManagerC setShowData");
    if (universes.Get() != nullptr)
        universes.Get()->AddListener(this);
}

void PatchManagerC::setRuntimeData(IRuntimeDataC* runtime)
{
    if (m_runtime != nullptr && m_runtime->GetPatchManager() == this)
        m_runtime->SetPatchManager(nullptr);
    m_runtime = runtime;
    // Another runtime's list may take the old one's place in memory.
    m_walk.Forget();
    // Moved compares just the list's address and its stamp. A new list at the old address with an
    // equal stamp would pass as unchanged, and the mix records would keep pointers to values that
    // are gone.
    m_mixLayout.Forget();
    if (runtime != nullptr)
        runtime->SetPatchManager(this);
}

void PatchManagerC::setFramework(IBrenixACNFrameworkC* framework)
{
    if (m_framework != nullptr)
        m_framework->ReplaceListener(this, m_listener);
    m_framework = framework;
    if (framework == nullptr)
        return;
    // Registered before the known components are copied; the other way round, one that turned up
    // in between could be missed.
    framework->setListener(this);
    // The replay works on copies: componentFound takes the context lock,
    // which comes before the framework's.
    for (const ServiceDefC& component : KnownComponents("PatchManagerC setFramework")) {
        Log("Generating startup online ...");
        componentFound(component);
    }
}

void PatchManagerC::refreshConnections()
{
    // The role is read at the time of the call: a console that is neither master nor backup passes
    // false and closes its connections.
    updateRigConnections(IsMasterOrBackup());
    Notify();
}

std::vector<ServiceDefC> PatchManagerC::KnownComponents(const char* label)
{
    std::vector<ServiceDefC> components;
    if (m_framework == nullptr)
        return components;
    // The call both takes the lock and hands out the list. Null means there is nothing to release,
    // so the matching unlock call is made only inside this branch.
    if (ServiceDefListC* list = m_framework->lockServiceList(ServiceDefC::KIND_OTHER, label); list != nullptr) {
        for (const ServiceDefC* component : *list) {
            if (component != nullptr)
                components.push_back(*component);
        }
        m_framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, label);
    }
    return components;
}

// ---- forwarding and messages ------------------------------------------------------------------

int PatchManagerC::SetServiceListDirty(int kind)
{
    return m_listener != nullptr ? m_listener->SetServiceListDirty(kind) : kind;
}

void PatchManagerC::LogRecord(std::uint32_t category, std::uint32_t severity, const char* source,
                              const char* cidText, const char* text)
{
    if (m_listener != nullptr)
        m_listener->LogRecord(category, severity, source, cidText, text);
}

void PatchManagerC::Log(const char* text)
{
    if (m_listener == nullptr)
        return;
    // The line carries the framework's own CID text, or an empty text, not null, when there is
    // none.
    const char* own = m_framework != nullptr ? m_framework->getCIDText() : nullptr;
    m_listener->LogRecord(LOG_CATEGORY, LOG_SEVERITY, LOG_LABEL, own != nullptr ? own : "", text);
}

void PatchManagerC::LogComponent(const char* format, const FixtureDescC& description, const ServiceDefC& component)
{
    char cid[40];
    char line[512];
    const char* first = description.getManufacturer();
    const char* second = description.getModel();
    // The format must take three strings at most, in this order: manufacturer, model, CID. A line
    // longer than 511 characters is cut off.
    std::snprintf(line, sizeof line, format, first != nullptr ? first : "", second != nullptr ? second : "",
                  component.m_CID.ToString(cid));
    Log(line);
}

const FixtureDescC* PatchManagerC::FindDescription(const CUUID& deviceClass) const
{
    if (m_library == nullptr)
        return nullptr;
    // A library entry of another class gives null, just like an unknown device class.
    return dynamic_cast<const FixtureDescC*>(m_library->FindByUuid(&deviceClass));
}

// ---- queries -----------------------------------------------------------------------------------

int PatchManagerC::getOutputLevel(unsigned address) const
{
    // The -1 keeps "no answer" apart from a real level of 0. Address 0 passes the test and reads
    // the unused entry, while 32769 gives -1.
    if (m_framework == nullptr || !IsInControl() || address >= OutputFrameC::Size())
        return -1;
    return m_current.Level(address);
}

// Both arguments are ignored: whichever fixture was added or changed, all the tables are rebuilt.
void PatchManagerC::fixtureChanged(GenericDescC*, bool) { Notify(); }
