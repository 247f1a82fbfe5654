#pragma once
// The show transfers of the multi-console object: a client or standby backup
// fetching the master's current show (a "sync"), the master pushing a new
// show to every console, and a client uploading a show to the master. The
// sender announces the size on a flag property, sends the leading command
// records and then the file's octets in packets of at most 1350 octets, and
// announces the end; the receiver writes the octets to a file and hands it to
// the console core.
//
// Transfer record 0 carries the current and new shows, record 1 the uploads.
// Each record has its own lock ("MultiConsole transferInfo"); the transfer
// state is the owner's guarded state. The steps run on the GUI thread (the
// owner's takeActions), the handlers on the framework's callback thread. No
// record lock is held while the framework or the listener is called, except
// the listener's path operations, which take no lock of ours.
//
// What a peer sends is checked: a file name from a peer never leaves the show
// archive, a received file whose size differs from the announced one fails,
// and an upload is taken only from the connection that announced it.

#include "BrenixFramework/MultiConsole/CommandRecordBufferC.h"
#include "BrenixFramework/MultiConsole/TransferPacerC.h"

#include "Common/TrackedMutexC.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class MultiConsoleC;
class MultiConsoleNotifyC;

class ShowTransferC {
public:
    enum StateC : int {
        TRANSFER_INACTIVE = 0,
        TRANSFER_SUCCESS = 1,
        CLIENT_CUR_PROMPTING = 2,
        CLIENT_CUR_PROMPTED = 3,
        CLIENT_CUR_WAITING = 4,
        CLIENT_CUR_SUBSCRIBING = 5,
        CLIENT_CUR_PENDING = 6,
        CLIENT_CUR_INPROGRESS = 7,
        CLIENT_NEW_INPROGRESS = 8,
        CLIENT_UPLOAD_PENDING = 9,
        CLIENT_UPLOAD_START = 10,
        CLIENT_UPLOAD_INPROGRESS = 11,
        MASTER_CUR_SAVE_START = 12,
        MASTER_CUR_SAVING = 13,
        MASTER_CUR_START = 14,
        MASTER_CUR_INPROGRESS = 15,
        MASTER_NEW_START = 16,
        MASTER_NEW_INPROGRESS = 17,
    };
    // Record status.
    enum StatusC : int {
        IDLE = 0,
        RECEIVING = 1,
        SENDING = 2,
        RECEIVED = 3,
        SENT = 4,
        FAILED = 5,
        ENDED_WITHOUT_FILE = 6,
    };
    static const char* StateName(int state);

    explicit ShowTransferC(MultiConsoleC& owner);
    ~ShowTransferC();
    ShowTransferC(const ShowTransferC&) = delete;
    ShowTransferC& operator=(const ShowTransferC&) = delete;

    // ---- client side of a sync ------------------------------------------------------------
    // True when refused (logged).
    bool requestCurrentShow();
    void checkSubscriptions();
    void initCurrentShowRequest();
    void cancelSyncPrompt();
    bool abortSync();

    // ---- master side ----------------------------------------------------------------------
    // False when the transfer was started (or is about to start).
    bool sendNewShow(const char* path, const unsigned char* filter, int filterSize, int importType);
    void onShowSaved(bool ok);
    void sendSavingNotice();
    // Forgets which clients have synced (the console became master).
    void clearSyncedClients();

    // ---- upload ---------------------------------------------------------------------------
    void clientLoadShow(const char* name, const unsigned char* filter, int filterSize, int importType);
    bool masterUploadBusy() const { return m_masterUploadBusy.load(); }
    int uploadConnection() const { return m_uploadConnection.load(); }

    // ---- the main pass (GUI thread) -------------------------------------------------------
    void takeActions(MultiConsoleNotifyC* listener);

    // ---- handlers (framework's callback thread) -------------------------------------------
    // A write of property 3, 8 or 9 on the master; true when refused.
    bool setProp(int connection, int address, std::uint32_t size, const std::uint8_t* data);
    // An event or answer of a transfer property.
    void propertyChanged(int connection, int address, std::uint32_t size, const std::uint8_t* data);
    void propertyFailed(int address);
    // The value of property 2, 5 or 9 (null when none).
    std::unique_ptr<std::uint8_t[]> getProp(int address, std::uint32_t& length) const;
    // Command 10 or 11 of a peer.
    void onCommand(int connection, int kind, const std::uint8_t* payload, std::uint32_t size);
    void onTransferStateChange(int oldState, const char* text);
    // A connection went away: a running upload from it fails and frees the
    // upload connection.
    void connectionRemoved(int handle);

    // ---- queries ---------------------------------------------------------------------------
    std::uint32_t packetCount() const { return m_packetCount.load(); }
    std::uint32_t checksum() const { return m_checksum.load(); }
    const TransferPacerC& pacer() const { return m_pacer; }
    // Transfer stress: a completed download is not loaded; the client asks
    // for the show again at once.
    void setTransferStress(bool on) { m_transferStress = on; }
    bool transferStress() const { return m_transferStress.load(); }
    int status(int index) const;
    bool syncSucceeded() const { return m_syncSucceeded.load(); }
    bool syncFailed() const { return m_syncFailed.load(); }

    // An archive-relative name that stays inside the archive, from a name a
    // peer sent: "" when it is absolute, names a drive or climbs out.
    static std::string SafeRelativeName(const std::string& name);
    // The last component of an upload name after "/" or "\"; "" when it is
    // empty, ".", "..", or holds a control character or ":".
    static std::string SafeUploadName(const std::string& name);
    // The upload request record of a name: 16-bit length of the whole
    // record, the name, its terminator.
    static std::vector<std::uint8_t> RequestRecord(const std::string& name);
    // A file name the console hands over, as the console itself reads it: a
    // bare name ("transfer_src.zod") lies in the program folder, any other
    // keeps its Windows form ("D:\ShowArchive\a.zod").
    static std::string ConsolePath(const std::string& name);
    // The same file on this machine (Platform/DrivePath), for the file
    // system calls.
    static std::string LocalPath(const std::string& name);

private:
    struct RecordC {
        mutable TrackedMutexC lock{"MultiConsole transferInfo"};
        std::uint32_t size = 0;
        std::uint64_t done = 0;
        std::uint64_t fileOctets = 0;
        int status = IDLE;
        // An upload that failed takes no more packets until its end.
        bool aborted = false;
        std::FILE* file = nullptr;
        int kind = 0;
        CommandRecordBufferC commands;
        std::vector<std::uint8_t> filter;
        std::int32_t importType = 0;
        // Uploads: the request record, the final and the temporary path.
        std::vector<std::uint8_t> request;
        std::string mappedPath;
        std::string partPath;
    };

    int State() const;
    void SetState(int state, const char* reason);
    void Log(const char* text) const;
    void Logf(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Closes the record's file; lock held.
    static void CloseFile(RecordC& record);
    static void AddChecksum(std::atomic<std::uint32_t>& sum, const std::uint8_t* data, std::uint32_t length);

    // Opens the file for sending (status 2, its size); false, with no file
    // open, when it does not open or is empty. Takes the record's lock.
    bool OpenForSending(RecordC& record, const std::string& path, const char* label);
    // Replaces the record's command buffer with the records; takes the lock.
    void SetCommands(RecordC& record, const std::vector<std::vector<std::uint8_t>>& records);
    // Starts the counters and the pacing of a transfer.
    void StartCounting();
    // Sends up to count packets, the command buffer's pieces first, then the
    // file; true when the file has ended. Takes the record's lock per packet.
    bool SendPackets(RecordC& record, std::uint32_t count, const char* label,
                     const std::function<void(const std::uint8_t*, std::uint32_t)>& send);
    static std::vector<std::uint8_t> WordCommand(int kind, std::uint32_t value);

    // The console core queues and runs its master's commands.
    bool FollowingCommands() const;
    void MasterStep();
    bool MasterInitiateTransfer(bool current);
    // True at the end.
    bool MasterTransferChunk(bool current);
    void MasterCompleteTransfer(bool current);
    void FlagEvent(int address, std::uint32_t value);
    int SendingHandle() const;

    void ReceiveFlag(int address, std::uint32_t value, bool hasValue);
    void ReceiveChunk(bool current, const std::uint8_t* data, std::uint32_t size);
    // Writes the request of the current show (state 6 set by the caller);
    // the saving notice that answers it is still to come.
    void RequestTransfer();
    // State 4: reads the master's transfer state (property 2), whose
    // value asks or waits; state 0 when the read cannot go out.
    void WaitForMaster(const char* reason);
    // The master refused the request of the current show (busy with
    // another console's): back to waiting for it to be idle.
    void RequestRefused();
    // Takes the records of a complete, unprocessed buffer and marks it
    // processed; lock held.
    static std::vector<std::vector<std::uint8_t>> TakeRecords(RecordC& record);
    void RunRecords(const std::vector<std::vector<std::uint8_t>>& records, int connection);
    void DownloadComplete(MultiConsoleNotifyC* listener);

    void ClientStep(MultiConsoleNotifyC* listener);
    bool ClientInitiateTransfer();
    bool ClientTransferChunk();
    void ClientCompleteTransfer();
    void ClientRefuse(const char* text);
    void UploadFilename(int connection, std::uint32_t size, const std::uint8_t* data, bool& taken);
    bool UploadData(int connection, std::uint32_t size, const std::uint8_t* data);
    void UploadAnnounced(std::uint32_t size, const std::uint8_t* data);
    void UploadComplete(MultiConsoleNotifyC* listener);
    void ReportProgress(MultiConsoleNotifyC* listener);

    MultiConsoleC& m_owner;
    RecordC m_records[2];
    std::string m_newShowPath;
    TransferPacerC m_pacer;
    std::atomic<std::uint32_t> m_packetCount{0};
    std::atomic<std::uint32_t> m_checksum{0};
    std::atomic<int> m_uploadConnection{-1};
    std::atomic<bool> m_masterUploadBusy{false};
    std::atomic<bool> m_syncSucceeded{false};
    std::atomic<bool> m_syncFailed{false};
    std::atomic<bool> m_syncStarted{false};
    std::atomic<bool> m_confirmationWanted{false};
    std::atomic<bool> m_versionMismatch{false};
    std::atomic<bool> m_transferStress{false};
    // The master's saving notice came after this console's request (state
    // 6): the transfer that follows is the one it asked for.
    std::atomic<bool> m_savingNoticed{false};
    // While pending without a notice: another console's transfer began.
    std::atomic<bool> m_othersTransfer{false};
    std::mutex m_syncedLock;
    std::set<int> m_syncedClients;
};
