/*
 * Holds a console's role, its table of connections and its service name, and answers from them who
 * is in control. Callbacks and role changes mostly just set atomic flags; takeActions later turns
 * these into listener calls and one Touch on the main pass. Role and transfer state are guarded
 * states that report back through onStateChange. Records completed by the receiver go to
 * executeCommand, and show transfers are handed to ShowTransferC. Each lock is released before
 * another part of the object is called.
 */
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "Platform/PrivateProfile.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr const char* MC_INI_FILE = "vek.ini";
constexpr const char* MC_SECTION = "MultiConsole";
} // namespace

const char* MultiConsoleC::RoleName(int role)
{
    switch (role) {
    case MASTER: return "MASTER";
    case BACKUP: return "BACKUP";
    case CLIENT: return "CLIENT";
    case OFFLINE: return "OFFLINE";
    default: return "UNKNOWN";
    }
}

// Members are built in the order the header declares them. The framework pointer comes before the
// receiver and admission, so their log callbacks already work while they are built, and
// ShowTransferC comes last because it is given the whole object.
MultiConsoleC::MultiConsoleC(IBrenixACNFrameworkC* framework)
    : m_framework(framework),
      m_spooler(std::make_unique<DataSpoolerC>(framework)),
      m_receiver([this](int connection, std::uint32_t length,
                        const std::uint8_t* record) { executeCommand(connection, length, record); },
                 [this](const char* text) { log(text); }),
      m_admission(Platform::GetPrivateProfileString(MC_SECTION, "AdmitCIDs", "", MC_INI_FILE),
                  [this](const char* text) { log(text); }),
      m_showTransfer(std::make_unique<ShowTransferC>(*this))
{
}

MultiConsoleC::~MultiConsoleC()
{
    // The role steps run first, while the framework pointer and the spooler still exist. The role
    // is read again after the backup step, and a console that is not master by then, even an
    // offline one, takes the client step.
    log("MultiConsole Change Mode (Master=false, Backup=false, CID=no)");
    if (isBackup()) {
        stopBeingABackup(true);
    }
    if (isMaster()) {
        stopBeingAMaster();
    } else {
        stopBeingAClient();
    }
    m_talking = false;
    m_backupSeen = false;
    m_connectedToMaster = false;
    m_everConnected = false;
    m_syncedBefore = false;
    if (MultiConsoleNotifyC* listener = Listener()) {
        listener->RoleChanged();
    }
    // A take-over service still published goes with the object, and so
    // does its definition in the framework's list.
    if ((m_backupAsMasterHandle.load() != -1 || m_takeOverPending.load()) && m_framework != nullptr) {
        // The list may come back null; DestroyTakeOver accepts that, and only a list that was
        // obtained is unlocked. Unlocking is the same call with UNLOCK_SERVICE_LIST.
        ServiceDefListC* list =
            m_framework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "MultiConsoleC destructor");
        DestroyTakeOver(list);
        if (list != nullptr) {
            m_framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
        }
    }
    // From here on log does nothing, so members destroyed later cannot reach the framework through
    // their log callbacks.
    m_framework = nullptr;
    m_listener = nullptr;
    m_receiverLock.Lock("dtor");
    m_receiver.clear();
    m_receiverLock.Unlock();
    m_serviceNameLock.Lock("dtor");
    m_serviceName.clear();
    m_hasServiceName = false;
    m_serviceNameLock.Unlock();
    m_spooler.reset();
}

std::unique_ptr<IMultiConsoleServerC> MultiConsoleC::Make(IBrenixACNFrameworkC& framework)
{
    return std::make_unique<MultiConsoleC>(&framework);
}

void MultiConsoleC::log(const char* text) const
{
    if (m_framework != nullptr && text != nullptr) {
        m_framework->logMessage(0, 0, 3, 2, text);
    }
}

std::string MultiConsoleC::CidText(const CID& cid)
{
    char text[CID::TEXT_SIZE];
    cid.ToString(text);
    return text;
}

void MultiConsoleC::SetCid(CID& field, const CID& value)
{
    std::lock_guard<std::mutex> hold(m_cidLock);
    field = value;
}

// The argument is a reference to one of this object's own CIDs; it is read only under the lock,
// and the caller gets a copy.
CID MultiConsoleC::GetCid(const CID& field) const
{
    std::lock_guard<std::mutex> hold(m_cidLock);
    return field;
}

CID MultiConsoleC::ownCid() const { return GetCid(m_ownCid); }
CID MultiConsoleC::masterCidValue() const { return GetCid(m_masterCid); }
CID MultiConsoleC::backupControllerCid() const { return GetCid(m_backupControllerCid); }
CID MultiConsoleC::backupMultiConsoleCid() const { return GetCid(m_backupMultiConsoleCid); }

bool MultiConsoleC::masterCid(unsigned char (&cid)[16]) const
{
    // One copy serves both the bytes and the null test, so they agree even if the master changes
    // meanwhile. The bytes are written before the test, so the result must be checked before they
    // are used.
    const CID master = masterCidValue();
    master.GetBytes(cid);
    return !master.IsNull();
}

bool MultiConsoleC::isInControl() const
{
    // The role is read once so that both halves judge the same one. A backup with m_backupActive
    // set but its take-over still pending is not in control, and neither is the master that stood
    // down for it.
    const int current = m_role.get();
    return (current == MASTER && !m_backupActive) || (current == BACKUP && m_backupActive && !m_takeOverPending);
}

int MultiConsoleC::activeState() const
{
    // A master gives 0 once it has stood down, otherwise 1, or 3 while a take-over handle exists.
    // A backup gives 2 while it waits or its take-over is pending, and 3 in control. Clients and
    // offline consoles give 1.
    switch (m_role.get()) {
    case MASTER:
        if (m_backupActive) {
            return 0;
        }
        return m_backupAsMasterHandle.load() == -1 ? 1 : 3;
    case BACKUP:
        return m_backupActive && !m_takeOverPending ? 3 : 2;
    default: return 1;
    }
}

bool MultiConsoleC::isMasterActive() const
{
    // The stored state starts at 0, so the master counts as inactive until a state of 1 or 3 is
    // stored.
    const int state = m_masterActiveState.load();
    return state == 1 || state == 3;
}

bool MultiConsoleC::FollowsMaster() const
{
    const int current = m_role.get();
    return current == CLIENT || (current == BACKUP && !m_backupActive);
}

void MultiConsoleC::onStateChange(int identifier, int oldValue, const char* text)
{
    // Identifiers are those given in the header: 0 for m_transferState, 1 for m_role. The role's
    // lock is already free here, so m_role.get() below cannot deadlock.
    if (identifier == 0) {
        m_showTransfer->onTransferStateChange(oldValue, text);
        return;
    }
    if (identifier != 1) {
        return;
    }
    char line[256];
    std::snprintf(line, sizeof line, "MultiConsole Mode: %s -> %s (%s)", RoleName(oldValue), RoleName(m_role.get()),
                  text != nullptr && text[0] != '\0' ? text : "unspecified");
    log(line);
    m_changed = true;
}

void MultiConsoleC::TellRoleChanged()
{
    if (MultiConsoleNotifyC* listener = Listener()) {
        listener->RoleChanged();
    }
}

// ---- connections --------------------------------------------------------------------------

bool MultiConsoleC::isBackupConnected() const
{
    m_connectionsLock.Lock("isBackupConnected");
    const bool connected = m_backupsConnected > 0;
    m_connectionsLock.Unlock();
    return connected;
}

int MultiConsoleC::getNumConnections() const
{
    m_connectionsLock.Lock("getNumConnections");
    const int count = static_cast<int>(m_connections.size());
    m_connectionsLock.Unlock();
    return count;
}

int MultiConsoleC::getNumUsersConnected(int user) const
{
    m_connectionsLock.Lock("getNumUsersConnected");
    int count = 0;
    // A new connection has user -1 until one is set, so asking for -1 counts the connections
    // without a user.
    for (const auto& [handle, record] : m_connections) {
        if (record.second == user) {
            ++count;
        }
    }
    m_connectionsLock.Unlock();
    return count;
}

bool MultiConsoleC::getConnectionInfo(int handle, int& kind, int& user) const
{
    m_connectionsLock.Lock("getConnectionInfo");
    auto found = m_connections.find(handle);
    const bool known = found != m_connections.end();
    // For an unknown handle kind and user keep what the caller put in them.
    if (known) {
        kind = found->second.first;
        user = found->second.second;
    }
    m_connectionsLock.Unlock();
    return known;
}

bool MultiConsoleC::addConnection(int kind, int handle)
{
    // Kind 0 counts as a backup and 1 as a client. Other kinds are refused because the two
    // counters must together equal the size of the map.
    if (kind != 0 && kind != 1) {
        return false;
    }
    m_connectionsLock.Lock("addConnection");
    if (kind == 0) {
        m_backupSeen = true;
    }
    // Call this only with the connections lock held, as it hands out a reference to the counter
    // itself.
    auto counter = [this](int k) -> int& { return k == 0 ? m_backupsConnected : m_clientsConnected; };
    bool changed = false;
    auto found = m_connections.find(handle);
    if (found == m_connections.end()) {
        m_connections.emplace(handle, std::make_pair(kind, -1));
        ++counter(kind);
        changed = true;
    } else if (found->second.first != kind) {
        // A known handle that changes kind moves between the counters and keeps its user: 0
        // backups and 2 clients become 1 and 1. The same kind again changes nothing and returns
        // false.
        --counter(found->second.first);
        ++counter(kind);
        found->second.first = kind;
        changed = true;
    }
    m_connectionsLock.Unlock();
    if (changed) {
        m_changed = true;
    }
    return changed;
}

bool MultiConsoleC::setConnectionUserIdResult(int handle, int user)
{
    m_connectionsLock.Lock("setConnectionUserId");
    auto found = m_connections.find(handle);
    const bool known = found != m_connections.end();
    if (known) {
        found->second.second = user;
    }
    m_connectionsLock.Unlock();
    return known;
}

bool MultiConsoleC::removeConnection(int handle)
{
    m_connectionsLock.Lock("removeConnection");
    auto found = m_connections.find(handle);
    if (found == m_connections.end()) {
        m_connectionsLock.Unlock();
        return false;
    }
    // The kind must be read before the erase, which invalidates the iterator. m_backupSeen stays
    // set although the backup is gone.
    --(found->second.first == 0 ? m_backupsConnected : m_clientsConnected);
    m_connections.erase(found);
    m_connectionsLock.Unlock();
    // Called after the unlock, so ShowTransferC may query the connections without deadlock.
    m_showTransfer->connectionRemoved(handle);
    m_changed = true;
    return true;
}

void MultiConsoleC::connectionLost(int connection)
{
    // Only the receiver and the admission are told here; the entry in m_connections goes through
    // removeConnection.
    m_receiverLock.Lock("connectionLost");
    m_receiver.connectionLost(connection);
    m_receiverLock.Unlock();
    m_admission.forget(connection);
}

std::size_t MultiConsoleC::partialCommandSize(int connection)
{
    m_receiverLock.Lock("partialCommandSize");
    const std::size_t size = m_receiver.partialSize(connection);
    m_receiverLock.Unlock();
    return size;
}

// ---- service name ---------------------------------------------------------------------------

void MultiConsoleC::setServiceName(const char* name)
{
    m_serviceNameLock.Lock("setServiceName");
    m_hasServiceName = name != nullptr;
    m_serviceName = name != nullptr ? name : "";
    m_serviceNameLock.Unlock();
}

std::string MultiConsoleC::serviceName() const
{
    m_serviceNameLock.Lock("serviceName");
    std::string name = m_hasServiceName ? m_serviceName : std::string();
    m_serviceNameLock.Unlock();
    return name;
}

std::string MultiConsoleC::ServiceNameFor(IBrenixACNFrameworkC* framework, const char* text, int number)
{
    const char* component = framework->getComponentName();
    char name[512];
    // With no component name and no text, number 3 gives "Console <3 : untitled>". A longer result
    // is cut to 511 characters. The framework must not be null here; the caller checks it.
    const int made = std::snprintf(name, sizeof name, "%s <%d : %s>",
                                   component != nullptr && component[0] != '\0' ? component : "Console", number,
                                   text != nullptr && text[0] != '\0' ? text : "untitled");
    return made > 0 ? std::string(name) : std::string("unknown");
}

bool MultiConsoleC::sendServiceTextResult(const char* text, int number)
{
    if (m_framework == nullptr) {
        return true;
    }
    const std::string chosen = ServiceNameFor(m_framework, text, number);
    int handle = -1;
    if (isMaster()) {
        handle = m_masterHandle.load();
    } else if (isBackup()) {
        // This handle is -1 while the backup has no take-over service.
        handle = m_backupAsMasterHandle.load();
    } else {
        return false;
    }
    const bool result = m_framework->setServiceName(handle, chosen.c_str());
    // The name is kept whatever the framework answered, so serviceName can differ from what was
    // accepted.
    setServiceName(chosen.c_str());
    return result;
}

// ---- the main pass --------------------------------------------------------------------------

void MultiConsoleC::takeActions()
{
    // The flag is static and so shared by all objects of the class: a pass started during another
    // returns at once. Any new early return below must clear it, or no later pass would run.
    static std::atomic<bool> running{false};
    if (running.exchange(true)) {
        return;
    }
    if (m_spooler) {
        // Runs before the steps below so that older packets leave first. With 4 packets waiting
        // and all sent, the other 6 of the 10 become credits for sending at once.
        m_spooler->process(SPOOL_PER_PASS);
    }
    UntakenCommandsStep();
    ResubscribeStep();
    ActiveAnswerStep();
    FollowConsoleInControl();
    MultiConsoleNotifyC* listener = Listener();
    if (listener != nullptr) {
        // The flags are cleared only when a listener exists, so a change that comes before one is
        // set is reported later. On a master the state flag is cleared without a call.
        if (m_talkingChanged.exchange(false)) {
            listener->Connected();
        }
        if (m_masterStateChanged.exchange(false) && !isMaster()) {
            listener->MasterStateChanged(m_masterActiveState.load());
        }
    }
    m_showTransfer->takeActions(listener);
    // Cleared before Touch, so a change arriving during it is kept for the next pass. Several
    // changes in one pass give a single Touch.
    if (m_changed.exchange(false)) {
        Touch(0);
    }
    running = false;
}

MultiConsoleC::TransferInfoC MultiConsoleC::transferInfo(int index) const
{
    std::lock_guard<std::mutex> hold(m_transferLock);
    // The mask keeps the index inside the two records: 2 selects 0, and 3 selects 1.
    return m_transfers[static_cast<std::size_t>(index & 1)];
}

void MultiConsoleC::SetTransfer(int index, const std::function<void(TransferInfoC&)>& change)
{
    std::lock_guard<std::mutex> hold(m_transferLock);
    // The change runs with the lock held and must not call transferInfo or SetTransfer, since
    // std::mutex is not recursive.
    change(m_transfers[static_cast<std::size_t>(index & 1)]);
}

std::uint32_t MultiConsoleC::spoolerQueued() const
{
    // The constructor always makes a spooler, so the 0 applies only after the destructor has reset
    // it.
    return m_spooler ? m_spooler->queuedCount() : 0;
}

std::uint32_t MultiConsoleC::spoolerTotal() const
{
    return m_spooler ? m_spooler->totalCount() : 0;
}
