#pragma once
// This console's part in a multi-console group: master, backup, client or
// offline. One object per console, made by the framework with the console's
// multi-console service (IMultiConsoleServerC is the framework's side of it)
// and reached by the console core through IMultiConsoleC. Everything that
// passes between consoles is one of twelve DMP properties of the master's
// service: commands (6 to the master, 7 from it), the backup's registration
// (10, 11) and the master's active state (12); the show transfers (1 to 5,
// 8, 9) belong to ShowTransferC, which this object hands them to.
//
// The link trusts the network it runs on (ACN has no authentication): it is
// meant for a closed lighting network. Within it, only peers known as
// consoles (and listed in [MultiConsole] "AdmitCIDs" when that is set) may
// write the master's properties, and a console that follows a master takes
// events and answers only from its master's component.
//
// Threads: the GUI thread (takeActions, the console core's calls, role
// changes), the fade thread (sendCommand, isInControl) and the framework's
// callback threads (properties, link reports). Flags, handles and the role
// are atomics or guarded states; the CIDs have a small lock of their own
// ("MultiConsole CIDs"); the connections "MultiConsole Connections"; the
// service name "MultiConsole ServiceName"; the splitting of one command
// "MultiConsole SendCommand" (the spooler's own lock is taken inside it);
// the command receiver "MultiConsole Receiver"; the commands the master has
// not taken yet "MultiConsole UntakenCommands". No two of these are held at
// once except SendCommand then the spooler's. The framework's service list
// is taken (lockServiceList) with none of them held, except the service-name
// lock for the moment of reading the name.

#include "BrenixFramework/Interface/IMultiConsoleServerC.h"
#include "BrenixFramework/MultiConsole/CommandReceiverC.h"
#include "BrenixFramework/MultiConsole/CommandRecordBufferC.h"
#include "BrenixFramework/MultiConsole/DataSpoolerC.h"
#include "BrenixFramework/MultiConsole/GuardedStateC.h"
#include "BrenixFramework/MultiConsole/PeerAdmissionC.h"
#include "BrenixFramework/MultiConsole/UntakenCommandsC.h"

#include "Acn/Ids/CID.h"
#include "Common/TrackedMutexC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class IBrenixACNFrameworkC;
class MultiConsoleNotifyC;
class ServiceDefC;
class ServiceDefListC;
class ShowTransferC;

class MultiConsoleC : public ChangeSetC,
                      public IMultiConsoleC,
                      public IMultiConsoleServerC,
                      private GuardedStateC::ObserverC {
public:
    // Roles.
    static constexpr int MASTER = 0;
    static constexpr int BACKUP = 1;
    static constexpr int CLIENT = 2;
    static constexpr int OFFLINE = 3;
    static const char* RoleName(int role);

    // Property addresses.
    enum PropertyC : int {
        CURRENT_CHUNK = 1,
        CURRENT_UPDATING = 2,
        CURRENT_REQUEST = 3,
        NEW_CHUNK = 4,
        NEW_UPDATING = 5,
        COMMAND_TO_MASTER = 6,
        COMMAND_FROM_MASTER = 7,
        UPLOAD_DATA = 8,
        UPLOAD_FILENAME = 9,
        BACKUP_CONTROLLER = 10,
        BACKUP_MULTICONSOLE = 11,
        MASTER_ACTIVE = 12,
    };
    static constexpr int DMPADDR_BEGIN = 1;
    static constexpr int DMPADDR_COUNT = 13;

    // Multi-console command kinds (first octet of a record).
    static constexpr int CMD_MASTER_FILENAME = 1;
    static constexpr int CMD_UPLOAD_FILENAME = 2;
    static constexpr int CMD_MASTER_FILTER = 3;
    static constexpr int CMD_UPLOAD_FILTER = 4;
    static constexpr int CMD_UPLOAD_SIZE = 5;
    static constexpr int CMD_VERSION = 6;
    static constexpr int CMD_ACN_PRIORITY = 7;
    static constexpr int CMD_WYRE2_PRIORITY = 8;
    static constexpr int CMD_FILE_ACTIVITY = 9;
    static constexpr int CMD_TRANSFER_SAVED = 10;
    static constexpr int CMD_SYNC_CONFIRM = 11;
    static constexpr int CMD_MASTER_IMPORT_TYPE = 12;
    static constexpr int CMD_UPLOAD_IMPORT_TYPE = 13;

    // The data kind of the change set.
    static constexpr int CHANGE_CODE = 39;
    static constexpr std::uint32_t PACKET_SIZE = CommandReceiverC::PACKET_SIZE;
    static constexpr std::uint32_t SPOOL_PER_PASS = 10;
    // Passes before a console refused by its master connects again (about
    // 2 s), doubled after every try up to about a minute.
    static constexpr int FIRST_RESUBSCRIBE_DELAY = 32;
    static constexpr int LAST_RESUBSCRIBE_DELAY = 1024;
    // Passes between two looks for the console in control (about 2 s), and
    // the looks a client waits without a link to its master before it
    // follows a backup that took control (a link that only blinked comes
    // back first).
    static constexpr int FOLLOW_CHECK_PASSES = 32;
    static constexpr int LOST_CHECKS_BEFORE_FOLLOW = 3;
    // Looks between two joins of a lost master (about 10 s, within the
    // connection manager's own retry delays).
    static constexpr int LOST_CHECKS_PER_JOIN = 5;
    // Passes a client waits for the answer to a read of its master's state
    // (about 4 s) before it reads again: an answer can be lost while the
    // master's side of the link is still being set up.
    static constexpr int READ_ANSWER_PASSES = 64;

    // What a transfer record holds of the leading commands of a show.
    struct TransferInfoC {
        std::string fileName;
        std::string filter;
        bool hasFilter = false;
        std::uint32_t size = 0;
        std::int32_t importType = 0;
    };

    // framework: not owned (may be null: nothing is sent or logged).
    explicit MultiConsoleC(IBrenixACNFrameworkC* framework);
    ~MultiConsoleC() override;
    MultiConsoleC(const MultiConsoleC&) = delete;
    MultiConsoleC& operator=(const MultiConsoleC&) = delete;

    // Makes a console's own class of the object; give the framework a maker
    // of the same class, which makes the objects of later role changes.
    using ConsoleMakerT = std::function<std::unique_ptr<MultiConsoleC>(IBrenixACNFrameworkC&)>;
    // Start-up from vek.ini [MultiConsole] (see the folder's README): the
    // object of the service, made with make (none: a MultiConsoleC) and
    // handed to the framework, or null (offline, or no service was made).
    static MultiConsoleC* createMultiConsole(IBrenixACNFrameworkC* framework, const char* text, int number,
                                             const ConsoleMakerT& make = {});
    // The maker the framework is given.
    static std::unique_ptr<IMultiConsoleServerC> Make(IBrenixACNFrameworkC& framework);

    // ---- ChangeSetC -------------------------------------------------------------------
    int GetChangeCode() const override { return CHANGE_CODE; }

    // ---- IMultiConsoleC ---------------------------------------------------------------
    bool isMaster() const override { return m_role.get() == MASTER; }
    bool isBackup() const override { return m_role.get() == BACKUP; }
    bool isClient() const override { return m_role.get() == CLIENT; }
    bool isOffline() const override { return m_role.get() == OFFLINE; }
    // Master without an active backup, or an active backup.
    bool isInControl() const override;
    bool sendCommand(bool toMaster, int length, const unsigned char* bytes) override;
    bool hasConnections() const override { return getNumConnections() > 0; }
    void takeActions() override;
    ChangeSetC* changeSet() override { return this; }
    void sendServiceText(const char* text, int user) override { sendServiceTextResult(text, user); }
    bool isBackupActive() const override { return m_backupActive.load(); }
    void setBackupActive(bool active) override;
    bool isAutoSwitch() const override { return m_autoSwitch.load(); }
    bool hasConnectedToMaster() const override { return m_everConnected.load(); }
    bool isConnectedToMaster() const override { return m_connectedToMaster.load(); }
    bool isBackupConnected() const override;
    int masterConnection() const override { return m_masterHandle.load(); }
    bool masterCid(unsigned char (&cid)[16]) const override;
    bool addConnection(int kind, int handle) override;
    bool removeConnection(int handle) override;
    bool getConnectionInfo(int handle, int& kind, int& user) const override;
    void setConnectionUserId(int handle, int user) override { setConnectionUserIdResult(handle, user); }
    int getNumUsersConnected(int user) const override;
    void setQueueStateChanged() override { m_changed = true; }
    void sendIntCommand(int value) override;
    void setListener(MultiConsoleNotifyC* listener) override { m_listener.store(listener); }
    // The show transfers (ShowTransferC).
    int transferState() const override { return m_transferState.get(); }
    bool transferStress() const override;
    void setTransferStress(bool on) override;
    bool abortSynchronization() override;
    void saveResult(bool ok) override;
    bool sendNewShow(const char* path, const unsigned char* filter, int filterSize, int showType) override;
    void initCurrentShowRequest() override;
    void cancelSyncPrompt() override;

    // ---- IMultiConsoleServerC ---------------------------------------------------------
    IMultiConsoleC* consoleSide() override { return this; }
    void setDefinition(ServiceDefC* definition) override { m_definition.store(definition); }
    bool changeMode(bool master, bool backup, const CID* masterCid, bool force) override;
    int getMasterHandle() const override { return m_masterHandle.load(); }
    void setMasterHandle(int handle) override;
    int getBackupAsMasterHandle() const override { return m_backupAsMasterHandle.load(); }
    void onMasterPresence(bool appeared) override;
    void setTalking(bool connected) override;
    void resubscribe() override;
    void onBackupLost(const CID& cid) override;
    void connectionLost(int connection) override;
    int propertyDescription(int address, int& dataType, int& propertyClass) const override;
    bool admitsPeer(int connection) override;
    std::unique_ptr<std::uint8_t[]> getProp(int connection, int address, std::uint32_t& length) override;
    bool setProp(int connection, int address, std::uint32_t size, const std::uint8_t* data) override;
    void PropertyChanged(int connection, int address, std::uint32_t size, const std::uint8_t* data) override;
    void PropertyFailed(int address) override;
    void subscriptionResult(bool succeeded, int address) override;

    // ---- show transfers -----------------------------------------------------------------
    ShowTransferC& showTransfer() { return *m_showTransfer; }
    // A client asks for the master's current show; true when refused.
    bool requestCurrentShow();
    // A client uploads the show file at the name to the master.
    void clientLoadShow(const char* name, const unsigned char* filter, int filterSize, int importType) override;

    // ---- queries ---------------------------------------------------------------------
    int role() const { return m_role.get(); }
    // The byte this console publishes in property 12.
    int activeState() const;
    // The last active state received from the master is 1 or 3.
    bool isMasterActive() const;
    int masterActiveState() const override { return m_masterActiveState.load(); }
    int getNumConnections() const;
    bool setConnectionUserIdResult(int handle, int user);
    // The commands written to the master that it has not taken yet.
    std::uint32_t untakenCommands() { return m_untaken.count(); }
    // 0 and 0 without a spooler.
    std::uint32_t spoolerQueued() const;
    std::uint32_t spoolerTotal() const;
    int subscriptionStatus(int address) const;
    CID ownCid() const;
    CID masterCidValue() const;
    CID backupControllerCid() const;
    CID backupMultiConsoleCid() const;
    int masterFileActivity() const override { return m_masterFileActivity.load(); }
    bool isBackupSeen() const override { return m_backupSeen.load(); }
    bool versionMatch() const { return m_versionMatch.load(); }
    TransferInfoC transferInfo(int index) const;
    std::string serviceName() const;
    int autoSwitchTimeout() const { return m_autoSwitchTimeout.load(); }
    const PeerAdmissionC& admission() const { return m_admission; }
    // Octets held of the connection's partly received command.
    std::size_t partialCommandSize(int connection);

    // ---- role steps -------------------------------------------------------------------
    bool becomeAMaster();
    bool becomeAClient(const CID& cid);
    void becomeABackup();
    void stopBeingAMaster();
    void stopBeingAClient();
    void stopBeingABackup(bool quiet);

    // ---- commands ---------------------------------------------------------------------
    // The command receiver: one packet of property 6 or 7.
    void receiveCommandPacket(int connection, std::uint32_t length, const std::uint8_t* data);
    // Runs one complete record.
    void executeCommand(int connection, std::uint32_t length, const std::uint8_t* record);
    // A record of the kind with the payload.
    static std::vector<std::uint8_t> makeCommand(int kind, std::uint32_t length, const std::uint8_t* payload);

    // ---- service name ------------------------------------------------------------------
    void setServiceName(const char* name);
    // The framework's setServiceName result (false on a client or offline,
    // true without a framework).
    bool sendServiceTextResult(const char* text, int number);

    // ---- properties --------------------------------------------------------------------
    void subscribe(int address, bool on);
    void refreshActiveState();
    // Passes left until a refused console's next connect sequence (-1: none
    // due).
    int resubscribePasses() const { return m_resubscribePasses.load(); }

    // Logs through the framework (category 3, severity 2).
    void log(const char* text) const;

private:
    friend class ShowTransferC;
    void onStateChange(int identifier, int oldValue, const char* text) override;
    // The CID's text form.
    static std::string CidText(const CID& cid);
    // "<component name> <<number> : <text>>" ("Console", "untitled" for
    // empty parts; "unknown" when it cannot be made).
    static std::string ServiceNameFor(IBrenixACNFrameworkC* framework, const char* text, int number);
    void SetCid(CID& field, const CID& value);
    CID GetCid(const CID& field) const;
    void ResetLinkFlags(bool keepBackupSeen);
    void TellRoleChanged();
    // Sends the 16 octets as property 10 or 11 (event or write).
    void PublishCid(int address, const CID& cid);
    void WriteCid(int component, int address, const CID& cid);
    // The packet sender of sendCommand; send lock held.
    void SendPacket(bool toMaster, std::uint32_t length, const std::uint8_t* piece);
    // A command goes to the master as a write (not as an event of this
    // console's own).
    bool WritesToMaster(bool toMaster) const;
    // Main pass: the commands the master acknowledged are taken.
    void UntakenCommandsStep();
    // The link to the master is lost: the operator hears of the commands
    // the master did not take. Takes no lock of this object.
    void ReportUntakenCommands();
    bool FollowsMaster() const;
    // The subscriptions, reads and (on a backup) registration of a console
    // whose link to the master came up.
    void ConnectSequence(int master);
    // One pass of the wait of a console its master refused; connects again
    // when it ends.
    void ResubscribeStep();
    // One pass of the wait for the master's active state read by the
    // connect sequence; reads it again when no answer came.
    void ActiveAnswerStep();
    // Every FOLLOW_CHECK_PASSES passes: a client whose master stood down
    // (or is lost) and a master that stood down follow the backup that
    // took control, once its service in the master's place is known.
    // GUI thread (changes the role).
    void FollowConsoleInControl();
    // A console that follows a master and lost it looks it up again in
    // discovery (it may be known under a new handle) and joins it again
    // every LOST_CHECKS_PER_JOIN looks, for as long as it is lost: nothing
    // that happened to its discovery entry stops the joins. GUI thread.
    void JoinLostMaster();
    // A remote multi-console service with the CID is online (discovery
    // finds it now). Takes the framework's service list.
    bool ServiceOnline(const CID& cid) const;
    // The master refused this console's subscription of its commands: it
    // refused the console (not yet found by its discovery, or not admitted),
    // so its answers about the backup's registration say nothing about this
    // console, which stays a backup and registers again when it connects
    // again.
    bool ConsoleRefused() const;
    // Destroys the take-over service's component, forgets its handle and
    // removes its definition from the framework's list (held by the caller;
    // may be null: the definition stays).
    void DestroyTakeOver(ServiceDefListC* list);
    // Creates the take-over service's component and definition (list held
    // by the caller; may be null). False when the component could not be
    // made: the take-over stays pending (m_takeOverPending) and the pass
    // tries again (RetryTakeOver); until then the backup is not in control.
    bool CreateTakeOver(ServiceDefListC* list);
    // Every FOLLOW_CHECK_PASSES passes while a take-over is pending. GUI
    // thread; takes the framework's service list.
    void RetryTakeOver();
    void HandleBackupControllerWrite(int connection, std::uint32_t size, const std::uint8_t* data, bool& taken);
    ServiceDefC* Definition() const { return m_definition.load(); }
    MultiConsoleNotifyC* Listener() const { return m_listener.load(); }
    void SetTransfer(int index, const std::function<void(TransferInfoC&)>& change);

    std::atomic<bool> m_backupActive{false};
    // A backup told to take control whose service does not exist yet, and
    // whether making it failed (logged once until it succeeds).
    std::atomic<bool> m_takeOverPending{false};
    std::atomic<bool> m_takeOverFailed{false};
    std::atomic<bool> m_autoSwitch{true};
    std::atomic<int> m_autoSwitchTimeout{5000};
    std::atomic<bool> m_everConnected{false};
    std::atomic<bool> m_syncedBefore{false};
    std::atomic<bool> m_backupSeen{false};
    std::atomic<bool> m_connectedToMaster{false};
    mutable std::mutex m_cidLock;
    CID m_masterCid;
    CID m_ownCid;
    CID m_backupControllerCid;
    CID m_backupMultiConsoleCid;
    std::atomic<int> m_masterHandle{-1};
    std::atomic<bool> m_talkingChanged{false};
    std::atomic<bool> m_masterStateChanged{false};
    std::atomic<bool> m_changed{false};
    IBrenixACNFrameworkC* m_framework;
    std::atomic<MultiConsoleNotifyC*> m_listener{nullptr};
    mutable TrackedMutexC m_serviceNameLock{"MultiConsole ServiceName"};
    std::string m_serviceName;
    bool m_hasServiceName = false;
    std::atomic<int> m_backupAsMasterHandle{-1};
    std::atomic<ServiceDefC*> m_definition{nullptr};
    std::atomic<int> m_masterFileActivity{0};
    std::unique_ptr<DataSpoolerC> m_spooler;
    std::array<std::atomic<int>, DMPADDR_COUNT> m_subscriptionStatus{};
    GuardedStateC m_transferState{0, 0, this};
    GuardedStateC m_role{1, OFFLINE, this};
    std::map<int, std::pair<int, int>> m_connections; // handle -> {kind, user}
    int m_backupsConnected = 0;
    int m_clientsConnected = 0;
    mutable TrackedMutexC m_connectionsLock{"MultiConsole Connections"};
    std::atomic<int> m_masterActiveState{0};
    mutable std::mutex m_transferLock;
    std::array<TransferInfoC, 2> m_transfers;
    TrackedMutexC m_sendLock{"MultiConsole SendCommand"};
    TrackedMutexC m_receiverLock{"MultiConsole Receiver"};
    CommandReceiverC m_receiver;
    UntakenCommandsC m_untaken;
    PeerAdmissionC m_admission;
    std::atomic<bool> m_versionMatch{false};
    std::atomic<bool> m_talking{false};
    // The repeated report of the link's state was logged (once a change).
    std::atomic<bool> m_talkingRepeatLogged{false};
    std::atomic<int> m_resubscribePasses{-1};
    std::atomic<int> m_resubscribeDelay{FIRST_RESUBSCRIBE_DELAY};
    // Passes left until the master's active state is read again; -1 when
    // its answer came (or the link is down).
    std::atomic<int> m_activeAnswerPasses{-1};
    // The looks for the console in control; GUI thread only.
    int m_followPasses = 0;
    int m_lostChecks = 0;
    // Last, so that it goes first.
    std::unique_ptr<ShowTransferC> m_showTransfer;
};
