// The twelve DMP properties of the multi-console service: descriptions,
// subscriptions, the connect sequence, reads, writes, events and the backup
// registration.
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Keeps a console and its master in step through DMP properties. setTalking starts ConnectSequence
// on a new link, which subscribes, reads current values and, on a backup, registers it; answers
// return through subscriptionResult, PropertyChanged and PropertyFailed, which store the values
// and can change the console's role. Peers' reads and writes go through getProp and setProp.
// ActiveAnswerStep and ResubscribeStep count down passes in shared atomic counters and repeat what
// got no answer or was refused. Framework calls are batched: helpers such as subscribe, WriteCid
// and PublishCid leave the Commit to their caller.
struct PropertyRowC {
    int type;
    int propertyClass;
    int size;
};

// Indexed by address; row 0 unused.
constexpr PropertyRowC PROPERTY_TABLE[MultiConsoleC::DMPADDR_COUNT] = {
    {0, 0, 0},   {12, 1, -1}, {7, 1, 4},   {5, 1, 1},  {12, 1, -1}, {7, 1, 4},  {12, 4, -1},
    {12, 3, -1}, {12, 2, -1}, {12, 1, -1}, {11, 2, 16}, {11, 1, 16}, {5, 1, 1},
};

// These repeat the type column of PROPERTY_TABLE: its 16-octet rows have type 11 and its one-octet
// rows type 5. A change in the table must be made here too, or values go out under another type
// than the one described.
constexpr int FIXED_OCTETS = 11;
constexpr int ONE_OCTET = 5;

// Guards the indexing of PROPERTY_TABLE and m_subscriptionStatus; DMPADDR_COUNT itself is already
// outside.
bool IsAddress(int address)
{
    return address >= MultiConsoleC::DMPADDR_BEGIN && address < MultiConsoleC::DMPADDR_COUNT;
}

// Takes no length, so the caller must first check that data is not null and holds at least
// CID::BYTES octets.
CID CidFrom(const std::uint8_t* data)
{
    return CID(data);
}

} // namespace

// Returns the size from the table. For an unknown address it returns 0 and leaves both output
// arguments as they were, so callers must look at the result first.
int MultiConsoleC::propertyDescription(int address, int& dataType, int& propertyClass) const
{
    if (!IsAddress(address)) {
        return 0;
    }
    dataType = PROPERTY_TABLE[address].type;
    propertyClass = PROPERTY_TABLE[address].propertyClass;
    return PROPERTY_TABLE[address].size;
}

// The states are 1 for requested, 2 for succeeded and 3 for failed; an address out of range reads
// as 0.
int MultiConsoleC::subscriptionStatus(int address) const
{
    return IsAddress(address) ? m_subscriptionStatus[static_cast<std::size_t>(address)].load() : 0;
}

bool MultiConsoleC::admitsPeer(int connection)
{
    return m_framework != nullptr && m_admission.admits(*m_framework, connection, "a subscription");
}

// Sends one subscribe or unsubscribe request to the master handle. The outcome arrives later in
// subscriptionResult, and the caller has to commit.
void MultiConsoleC::subscribe(int address, bool on)
{
    if (m_framework == nullptr) {
        return;
    }
    if (!IsAddress(address)) {
        log("EXP(addr>=DMPADDR_BEGIN && addr<DMPADDR_COUNT)");
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s: %d", on ? "SUBSCRIBE" : "UNSUBSCRIBE", address);
    log(text);
    // Set before the request goes out, so that a result arriving during the call is not
    // overwritten with 1.
    m_subscriptionStatus[static_cast<std::size_t>(address)] = 1;
    if (!m_framework->Notification(m_masterHandle.load(), 0, CDMPAddress(static_cast<std::uint32_t>(address)), on)) {
        std::snprintf(text, sizeof text, "%s ERROR: %d", on ? "SUBSCRIBE" : "UNSUBSCRIBE", address);
        log(text);
    }
}

// Records the outcome of one subscription. A failure on a console connected to a master also arms
// the countdown that ResubscribeStep runs; a success puts the retry delay back to its first value.
void MultiConsoleC::subscriptionResult(bool succeeded, int address)
{
    if (address <= 0 || address >= DMPADDR_COUNT) {
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "SUBSCRIBE %s: %d", succeeded ? "SUCCEEDED" : "FAILED", address);
    log(text);
    m_subscriptionStatus[static_cast<std::size_t>(address)] = succeeded ? 2 : 3;
    if (succeeded) {
        m_resubscribeDelay = FIRST_RESUBSCRIBE_DELAY;
    } else if (!isMaster() && m_connectedToMaster.load()) {
        // A master refuses a console that its discovery did not find in
        // time (it holds the requests of one not found yet, up to a bound):
        // the whole connect sequence is tried again after a while.
        int none = -1;
        // Arms the countdown only when it is idle at -1. One refused connect sequence can bring
        // several failures, and the later ones must not restart a wait that is already running.
        m_resubscribePasses.compare_exchange_strong(none, m_resubscribeDelay.load());
    }
    // Runs after success and failure alike, once the new status is stored.
    m_showTransfer->checkSubscriptions();
}

// The framework pointer is not checked here; ConnectSequence, the caller, runs only after its own
// callers have checked it.
void MultiConsoleC::WriteCid(int component, int address, const CID& cid)
{
    m_framework->SetPropertyValue(component, CDMPAddress(static_cast<std::uint32_t>(address)), FIXED_OCTETS,
                                  CID::BYTES, cid.Bytes(), 0);
}

// Handles a change of the link to the master; a master itself ignores it. Going up resets the
// retry state and runs the connect sequence, going down drops what was queued for the master and
// reports it. A repeated call with the same state only logs, and that once.
void MultiConsoleC::setTalking(bool connected)
{
    if (m_framework == nullptr || isMaster()) {
        return;
    }
    if (m_talking.load() == connected) {
        // Logged once until the state changes.
        if (!m_talkingRepeatLogged.exchange(true)) {
            char text[80];
            std::snprintf(text, sizeof text, "MultiConsole Talking, but Talking already set to %s",
                          connected ? "TRUE" : "FALSE");
            log(text);
        }
        return;
    }
    m_talking = connected;
    m_talkingRepeatLogged = false;
    const int master = m_masterHandle.load();
    // Countdowns armed on the previous link must not fire on the new state; -1 means idle.
    // ConnectSequence arms the answer countdown again when the link comes up.
    m_resubscribePasses = -1;
    m_activeAnswerPasses = -1;
    m_resubscribeDelay = FIRST_RESUBSCRIBE_DELAY;
    if (connected) {
        m_everConnected = true;
        // The exchange raises the change flags only when the console did not already count as
        // connected.
        if (!m_connectedToMaster.exchange(true)) {
            m_talkingChanged = true;
            m_changed = true;
        }
        ConnectSequence(master);
        log("USER: connected to master");
        return;
    }
    // A backup in control sends the show to its own clients: the loss of
    // the master it took over from does not end those transfers.
    if (!isInControl()) {
        m_transferState.set(0, "setTalking");
    }
    // Cleared before the losses are reported below, since sendCommand keeps commands as untaken
    // only while this flag is set.
    if (m_connectedToMaster.exchange(false)) {
        m_changed = true;
    }
    // The writes still waiting for the master have nowhere to go: the
    // operator hears of the commands they carried.
    const std::uint32_t dropped = m_spooler->linkLost(master);
    connectionLost(master);
    log("USER: lost connection to master");
    if (dropped > 0) {
        char text[96];
        std::snprintf(text, sizeof text, "USER: %u command packets for the master not sent, the link is lost",
                      static_cast<unsigned>(dropped));
        log(text);
    }
    // The packets counted above may be pieces of commands; this reports whole commands and hands
    // each one back to the listener.
    ReportUntakenCommands();
}

// Subscribes first and then reads where the present value matters, so a change between the two is
// not missed. Needs a framework; setTalking and ResubscribeStep both check for it.
void MultiConsoleC::ConnectSequence(int master)
{
    subscribe(COMMAND_FROM_MASTER, true);
    subscribe(CURRENT_CHUNK, true);
    subscribe(CURRENT_UPDATING, true);
    subscribe(NEW_UPDATING, true);
    m_framework->GetPropertyValue(master, CDMPAddress(NEW_UPDATING));
    subscribe(NEW_CHUNK, true);
    subscribe(UPLOAD_FILENAME, true);
    m_framework->GetPropertyValue(master, CDMPAddress(UPLOAD_FILENAME));
    // The controller CID must go first: the master's setProp takes the multi-console CID only from
    // a connection whose component is already the registered backup controller. Both writes
    // precede the reads below, whose answers tell this console whether it is still the backup.
    if (isBackup()) {
        WriteCid(master, BACKUP_CONTROLLER, m_framework->getCID());
        WriteCid(master, BACKUP_MULTICONSOLE, ownCid());
    }
    subscribe(BACKUP_CONTROLLER, true);
    m_framework->GetPropertyValue(master, CDMPAddress(BACKUP_CONTROLLER));
    subscribe(BACKUP_MULTICONSOLE, true);
    m_framework->GetPropertyValue(master, CDMPAddress(BACKUP_MULTICONSOLE));
    subscribe(MASTER_ACTIVE, true);
    // Armed before the read, so that an answer arriving at once can disarm it in PropertyChanged.
    m_activeAnswerPasses = READ_ANSWER_PASSES;
    m_framework->GetPropertyValue(master, CDMPAddress(MASTER_ACTIVE));
    m_framework->Commit();
}

// Repeats the read of MASTER_ACTIVE when no answer came within the allowed passes. Armed with 3,
// for example, successive calls find 3, 2 and 1, and the third one reads again. At 0 or -1 nothing
// happens.
void MultiConsoleC::ActiveAnswerStep()
{
    int left = m_activeAnswerPasses.load();
    // The loop takes one pass off without undoing a concurrent change: if PropertyChanged stores
    // -1 meanwhile, the exchange fails, left becomes -1 and the step ends.
    while (left > 0 && !m_activeAnswerPasses.compare_exchange_weak(left, left - 1)) {
    }
    if (left != 1) {
        return;
    }
    if (m_framework == nullptr || isMaster() || !m_talking.load()) {
        m_activeAnswerPasses = -1;
        return;
    }
    // Without the answer a console whose queue is off would never sync:
    // only the master's active state starts that.
    log("USER: no answer to the read of the master's state, reading again");
    // Armed again before the read, so the reads go on until an answer comes or the link goes down.
    m_activeAnswerPasses = READ_ANSWER_PASSES;
    m_framework->GetPropertyValue(m_masterHandle.load(), CDMPAddress(MASTER_ACTIVE));
    m_framework->Commit();
}

// Judges by the first subscription of ConnectSequence. The role checks use it so that a backup
// refused as a whole does not take the failed registration as a loss of its role.
bool MultiConsoleC::ConsoleRefused() const
{
    return m_subscriptionStatus[COMMAND_FROM_MASTER].load() == 3;
}

// Runs the connect sequence again once the wait armed by subscriptionResult is over.
void MultiConsoleC::ResubscribeStep()
{
    int left = m_resubscribePasses.load();
    // The last pass goes from 1 straight to -1, not to 0, because subscriptionResult arms the
    // countdown only from -1. Armed with 2, the first call leaves 1 and the second leaves -1 and
    // goes on.
    while (left > 0 && !m_resubscribePasses.compare_exchange_weak(left, left == 1 ? -1 : left - 1)) {
    }
    if (left != 1) {
        return;
    }
    if (m_framework == nullptr || isMaster() || !m_connectedToMaster.load()) {
        return;
    }
    // The next refusal waits twice as long, up to the limit.
    m_resubscribeDelay = std::min(m_resubscribeDelay.load() * 2, LAST_RESUBSCRIBE_DELAY);
    log("USER: master refused this console, connecting again");
    ConnectSequence(m_masterHandle.load());
    // The console core announces itself to the master again (its first
    // announcement was refused with the rest).
    m_talkingChanged = true;
    m_changed = true;
}

void MultiConsoleC::resubscribe()
{
    log("Resubscribing...");
    setTalking(true);
}

// Builds the value a peer reads. The caller owns the returned buffer and gets its size in length;
// an address not served here gives null and length 0.
std::unique_ptr<std::uint8_t[]> MultiConsoleC::getProp(int connection, int address, std::uint32_t& length)
{
    (void)connection;
    auto value = [&length](std::uint32_t size) {
        length = size;
        return std::make_unique<std::uint8_t[]>(size);
    };
    switch (address) {
    case CURRENT_UPDATING:
    case NEW_UPDATING:
    case UPLOAD_FILENAME: return m_showTransfer->getProp(address, length);
    case BACKUP_CONTROLLER: {
        auto out = value(CID::BYTES);
        // On a backup the stored CID is the one its master announced, not a backup of its own, so
        // it answers with an empty CID.
        const CID cid = isBackup() ? CID() : backupControllerCid();
        std::memcpy(out.get(), cid.Bytes(), CID::BYTES);
        return out;
    }
    case BACKUP_MULTICONSOLE: {
        auto out = value(CID::BYTES);
        // A backup gives its master's CID here instead of the stored one.
        const CID cid = isBackup() ? masterCidValue() : backupMultiConsoleCid();
        std::memcpy(out.get(), cid.Bytes(), CID::BYTES);
        return out;
    }
    case MASTER_ACTIVE: {
        auto out = value(1);
        out[0] = static_cast<std::uint8_t>(activeState());
        return out;
    }
    default: length = 0; return nullptr;
    }
}

void MultiConsoleC::PublishCid(int address, const CID& cid)
{
    m_framework->Trigger(m_masterHandle.load(), -1, CDMPAddress(static_cast<std::uint32_t>(address)), FIXED_OCTETS,
                         CID::BYTES, cid.Bytes(), 0);
}

// The first non-null CID written takes the free place. While it is held, other non-null writes are
// not taken, even one with the same CID. taken tells setProp whether the write had an effect.
void MultiConsoleC::HandleBackupControllerWrite(int connection, std::uint32_t size, const std::uint8_t* data,
                                                bool& taken)
{
    taken = false;
    if (size < CID::BYTES || data == nullptr) {
        return;
    }
    const CID written = CidFrom(data);
    const CID registered = backupControllerCid();
    if (registered.IsNull()) {
        if (written.IsNull()) {
            return;
        }
        SetCid(m_backupControllerCid, written);
        PublishCid(BACKUP_CONTROLLER, written);
        m_framework->Commit();
        log(("Backup console set to " + CidText(written)).c_str());
        taken = true;
        return;
    }
    // The registered backup leaves by writing zeros.
    if (written.IsNull() && m_framework->getComponentCID(connection) == registered) {
        onBackupLost(registered);
        taken = true;
    }
}

// Handles a peer's write. The result is inverted: true means the write was not taken, false that
// it was.
bool MultiConsoleC::setProp(int connection, int address, std::uint32_t size, const std::uint8_t* data)
{
    if (m_framework == nullptr) {
        return true;
    }
    switch (address) {
    case COMMAND_TO_MASTER:
        // A backup in control takes commands too, so this tests control and not the master role.
        if (!isInControl() || !m_admission.admits(*m_framework, connection, "a command")) {
            return true;
        }
        receiveCommandPacket(connection, size, data);
        return false;
    case BACKUP_CONTROLLER: {
        if (isBackup() || !m_admission.admits(*m_framework, connection, "a backup registration")) {
            return true;
        }
        bool taken = false;
        HandleBackupControllerWrite(connection, size, data, taken);
        return !taken;
    }
    case BACKUP_MULTICONSOLE: {
        if (isBackup() || !m_admission.admits(*m_framework, connection, "a backup registration")) {
            return true;
        }
        // Only the registered backup controller may name the multi-console CID, so its
        // BACKUP_CONTROLLER write has to come first.
        const CID registered = backupControllerCid();
        if (size < CID::BYTES || data == nullptr || registered.IsNull() ||
            m_framework->getComponentCID(connection) != registered) {
            return true;
        }
        const CID written = CidFrom(data);
        SetCid(m_backupMultiConsoleCid, written);
        PublishCid(BACKUP_MULTICONSOLE, written);
        m_framework->Commit();
        log(("Backup server set to " + CidText(written)).c_str());
        return false;
    }
    case CURRENT_REQUEST:
    case UPLOAD_DATA:
    case UPLOAD_FILENAME:
        if (!m_admission.admits(*m_framework, connection, "a show transfer")) {
            return true;
        }
        return m_showTransfer->setProp(connection, address, size, data);
    default: return true;
    }
}

// Handles a value that arrived from another component. A console in control takes only show
// requests and commands; one that follows a master stores the master's state and adjusts its own
// role to it.
void MultiConsoleC::PropertyChanged(int connection, int address, std::uint32_t size, const std::uint8_t* data)
{
    if (m_framework == nullptr) {
        return;
    }
    if (isInControl()) {
        if (address == CURRENT_REQUEST) {
            // A request for the show is a peer's write, whichever way it came.
            if (!m_admission.admits(*m_framework, connection, "a show request")) {
                return;
            }
            m_showTransfer->propertyChanged(connection, address, size, data);
        } else if (address == COMMAND_TO_MASTER) {
            if (!m_admission.admits(*m_framework, connection, "a command")) {
                return;
            }
            log("MASTER: received a command");
            receiveCommandPacket(connection, size, data);
        } else if (address == COMMAND_FROM_MASTER && isBackup() && connection == m_masterHandle.load()) {
            receiveCommandPacket(connection, size, data);
        }
        return;
    }
    // A console that follows a master hears only its master.
    if (connection != m_masterHandle.load() || connection == -1) {
        return;
    }
    switch (address) {
    case COMMAND_FROM_MASTER: receiveCommandPacket(connection, size, data); break;
    case CURRENT_CHUNK:
    case CURRENT_UPDATING:
    case NEW_CHUNK:
    case NEW_UPDATING:
    case UPLOAD_FILENAME: m_showTransfer->propertyChanged(connection, address, size, data); break;
    case BACKUP_CONTROLLER:
        if (size >= CID::BYTES && data != nullptr) {
            const CID cid = CidFrom(data);
            SetCid(m_backupControllerCid, cid);
            // Another CID here means the master does not hold this console as its backup, so the
            // role falls back to client.
            if (isBackup() && cid != m_framework->getCID() && !ConsoleRefused()) {
                m_role.set(CLIENT, "Prop Changed, BACKUP_CONTROLLER - I'm not actually a backup");
            }
        }
        break;
    case BACKUP_MULTICONSOLE:
        if (size >= CID::BYTES && data != nullptr) {
            const CID cid = CidFrom(data);
            SetCid(m_backupMultiConsoleCid, cid);
            if (isBackup()) {
                if (ownCid() != cid && !ConsoleRefused()) {
                    m_role.set(CLIENT, "Prop Changed, BACKUP_MULTICONSOLE - I'm not actually a backup");
                }
            } else if (!isMaster() && ownCid() == cid && m_framework->getCID() == backupControllerCid()) {
                m_role.set(BACKUP, "Prop Changed, BACKUP_MULTICONSOLE - I'm actually a backup");
            }
        }
        break;
    case MASTER_ACTIVE:
        if (size >= 1 && data != nullptr) {
            // This is the answer ActiveAnswerStep waits for, so its countdown stops.
            m_activeAnswerPasses = -1;
            m_masterActiveState = data[0];
            MultiConsoleNotifyC* listener = Listener();
            if (listener != nullptr && FollowsMaster()) {
                if (isMasterActive()) {
                    bool enabled = false;
                    bool running = false;
                    listener->getCommandQState(enabled, running);
                    // With the queue already on, a repeated report of the active state does not
                    // fetch the show again.
                    if (!enabled) {
                        log("CLIENT: my master just became ACTIVE, time to sync");
                        m_showTransfer->requestCurrentShow();
                    }
                } else {
                    log("CLIENT: my master just became INACTIVE, stop queueing commands");
                    listener->enableCommandQ(false, true);
                }
            }
            m_masterStateChanged = true;
            m_changed = true;
        }
        break;
    default: break;
    }
}

// A failed read or subscription of either backup property ends the backup role, unless the master
// refused the whole console.
void MultiConsoleC::PropertyFailed(int address)
{
    if (m_framework == nullptr || isInControl()) {
        return;
    }
    m_showTransfer->propertyFailed(address);
    if ((address == BACKUP_CONTROLLER || address == BACKUP_MULTICONSOLE) && isBackup() && !ConsoleRefused()) {
        m_role.set(CLIENT, "Prop Failed, I'm not actually a backup");
    }
}

// Frees the backup's place and announces both empty CIDs under one commit. Reached when the backup
// deregisters, among others.
void MultiConsoleC::onBackupLost(const CID& cid)
{
    // The test for null matters because an unoccupied place is itself a null CID and would compare
    // equal.
    if (m_framework == nullptr || cid.IsNull() || cid != backupControllerCid()) {
        return;
    }
    SetCid(m_backupControllerCid, CID());
    SetCid(m_backupMultiConsoleCid, CID());
    PublishCid(BACKUP_CONTROLLER, CID());
    PublishCid(BACKUP_MULTICONSOLE, CID());
    m_framework->Commit();
    log("Master lost its backup");
}

// Brings the command queue, the cached master state and the subscribers in line with the present
// role.
void MultiConsoleC::refreshActiveState()
{
    if (m_framework == nullptr) {
        return;
    }
    const int state = activeState();
    // A master and a backup publish under different handles. It stays -1 for a plain client, which
    // then only reads its master's state.
    int publisher = -1;
    if (isMaster()) {
        publisher = m_masterHandle.load();
    } else if (isBackup()) {
        publisher = m_backupAsMasterHandle.load();
    }
    if (MultiConsoleNotifyC* listener = Listener()) {
        const bool inControl = isInControl();
        listener->enableCommandQ(inControl, !inControl);
    }
    bool read = false;
    if (FollowsMaster()) {
        m_framework->GetPropertyValue(m_masterHandle.load(), CDMPAddress(MASTER_ACTIVE));
        read = true;
    }
    if (publisher != -1) {
        const auto octet = static_cast<std::uint8_t>(state);
        m_framework->Trigger(publisher, -1, CDMPAddress(MASTER_ACTIVE), ONE_OCTET, 1, &octet, 0);
        // Also sends the read queued above, so either branch commits just once.
        m_framework->Commit();
    } else if (read) {
        m_framework->Commit();
    }
}
