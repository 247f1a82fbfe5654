#pragma once
// The multi-console object as the console core uses it (the multi-console
// service implements it; null on a standalone console): the console's role
// and the link that carries context commands to the other consoles.
//
// The role predicates may be read from any thread and are read afresh for
// every decision (a role can change while the passes run).

class CID;
class MultiConsoleNotifyC;

class IMultiConsoleC {
public:
    virtual ~IMultiConsoleC() = default;
    virtual bool isMaster() const = 0;
    virtual bool isOffline() const = 0;
    virtual bool isInControl() const = 0;
    // Sends the bytes to the other consoles; false when sent, true when
    // there was nothing to send.
    virtual bool sendCommand(bool alwaysSent, int length, const unsigned char* bytes) = 0;
    // Whether at least one other console is connected.
    virtual bool hasConnections() const { return false; }
    // The periodic actions of the main pass.
    virtual void takeActions() {}
    // The change set that tells of changes of the object's state (its
    // displays observe it); null when it has none.
    virtual class ChangeSetC* changeSet() { return nullptr; }
    // The show's description and the sending user, shown to the other
    // consoles beside this console's service.
    virtual void sendServiceText(const char* text, int user)
    {
        (void)text;
        (void)user;
    }
    // The state of the show transfer (read under the object's own lock);
    // TRANSFER_SAVING while the master saves for a client, TRANSFER_PROMPTED
    // while a client's sync waits for its operator's confirmation.
    static constexpr int TRANSFER_PROMPTED = 3;
    static constexpr int TRANSFER_SAVING = 13;
    virtual int transferState() const { return 0; }
    // The test mode of the show transfer (the browser's beta menu toggles
    // it): while on, the transfers repeat. Off at start.
    virtual bool transferStress() const { return false; }
    virtual void setTransferStress(bool on) { (void)on; }
    // Aborts a synchronisation in progress; true when there was one to
    // abort (the object logs it).
    virtual bool abortSynchronization() { return false; }
    // A client asks the master to load the show file at the name with the
    // packed show filter (15 bytes) and the import option (GUI thread).
    virtual void clientLoadShow(const char* name, const unsigned char* filter, int filterSize, int importType)
    {
        (void)name;
        (void)filter;
        (void)filterSize;
        (void)importType;
    }

    // ---- roles and connections read by the command queue ----------------------
    virtual bool isBackup() const { return false; }
    virtual bool isClient() const { return false; }
    virtual bool isBackupActive() const { return false; }
    virtual void setBackupActive(bool active) { (void)active; }
    virtual bool isAutoSwitch() const { return false; }
    virtual bool hasConnectedToMaster() const { return false; }
    virtual bool isConnectedToMaster() const { return false; }
    virtual bool isBackupConnected() const { return false; }
    // The connection handle of the master (-1 when none).
    virtual int masterConnection() const { return -1; }
    // The master's component identifier (false when unknown).
    virtual bool masterCid(unsigned char (&cid)[16]) const
    {
        (void)cid;
        return false;
    }
    // Connection kinds: 0 backup, 1 client.
    virtual bool addConnection(int kind, int handle)
    {
        (void)kind;
        (void)handle;
        return false;
    }
    virtual bool removeConnection(int handle)
    {
        (void)handle;
        return false;
    }
    // False when the handle is not a connection of this object.
    virtual bool getConnectionInfo(int handle, int& kind, int& user) const
    {
        (void)handle;
        (void)kind;
        (void)user;
        return false;
    }
    virtual void setConnectionUserId(int handle, int user)
    {
        (void)handle;
        (void)user;
    }
    virtual int getNumUsersConnected(int user) const
    {
        (void)user;
        return 0;
    }
    // Set by the console when its queue's flags changed; the object
    // publishes them.
    virtual void setQueueStateChanged() {}

    // ---- save and load announcements -------------------------------------------
    // 0 save or load finished, 1 transfer save, 2 save, 3 load.
    virtual void sendIntCommand(int value) { (void)value; }
    // The result of a save.
    virtual void saveResult(bool ok) { (void)ok; }
    // Hands a loaded show to the other consoles; false when not sent.
    virtual bool sendNewShow(const char* path, const unsigned char* filter, int filterSize, int showType)
    {
        (void)path;
        (void)filter;
        (void)filterSize;
        (void)showType;
        return false;
    }

    // ---- the console's side and the dialogs of the link ------------------------
    // The listener the object calls (null: none); not owned.
    virtual void setListener(MultiConsoleNotifyC* listener) { (void)listener; }
    // The operator's answer to a show request: fetch the master's current
    // show, or decline the new synchronisation.
    virtual void initCurrentShowRequest() {}
    virtual void cancelSyncPrompt() {}

    // ---- what the multi-console dialogs show and change ------------------------
    // The master's active state as last received (0 none, 1 active, 2 a
    // backup standing by, 3 a backup in control).
    virtual int masterActiveState() const { return 0; }
    // What the master's file is busy with: 0 nothing, 1 syncing, 2 saving,
    // 3 loading.
    virtual int masterFileActivity() const { return 0; }
    // A master has seen a backup since it became master.
    virtual bool isBackupSeen() const { return false; }
    // The one entry for role changes (GUI thread); true only when becoming
    // master failed (also when the object cannot change its role).
    virtual bool changeMode(bool master, bool backup, const CID* masterCid, bool force)
    {
        (void)master;
        (void)backup;
        (void)masterCid;
        (void)force;
        return true;
    }
};
