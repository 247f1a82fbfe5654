#pragma once
// Keeps the working data files in step with the in-memory show.
//
// The storage observes the change reports of every show object list, of the
// patch, of the show information and of the engine's run-time lists, and
// collects the changed objects in a pending map. Once per main-loop pass it
// journals them in small slices: the current state of each changed object is
// appended to the data file and a 40-byte record to the journal, tagged with
// an undo step from the command history. Every state ever journalled stays
// in the data file until the next compaction, so the journal is also the
// undo history. At start-up the journal is replayed into the empty show; the
// files are compacted when they grow, copied for saving and for the
// multi-console show transfer, and shows are loaded from temporary pairs.
//
// Crash safety: the journal is the show. A record is appended only after the
// object's state it points at is in the data file, and each pass that wrote
// ends by writing both files to the disk. A pair is replaced (compaction,
// clear) by writing the new pair under the save names, writing it to the
// disk, and renaming it over the working pair, data file first; a generation
// marker ties each journal to its data file, so that start-up finishes or
// discards a replacement that a crash cut short (see WorkingPairRecovery).
// At replay every journal record is checked against the data file (known
// type, offset and size within the file, an archive object there); a record
// that fails is skipped with a log line, and so is one that points at bytes
// that are not a whole object: the object keeps its previous state.
//
// Each pass that wrote writes the data file to the disk before its records
// go to the journal, then writes the journal to the disk; when a write or
// sync fails, the pass's changes stay pending and the storage state says so
// (GetStatus, and one line in the message log per change of state).
//
// Locks: the storage lock "ShowStorage" (recursive) guards the files and the
// index (a journalling slice holds it from its first stored state until its
// records are in the journal, at most 5 ms unless forced); the pending map has a lock of its own ("ShowStorage Pending"),
// since change reports arrive under the context lock from the GUI thread and
// from the fade thread while the GUI thread drains the map; the storage
// state has its own lock ("ShowStorage Status", taken last and only to copy
// or set it). Order: storage lock, then context lock, then pending lock. All operations run on the GUI
// thread except Save, CopyPair and ReportSaveFailure (the save thread,
// storage lock only) and the change reports (whichever thread changes the
// show, under the context lock); GetStatus answers any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common/TrackedMutexC.h"
#include "PersistentStorage/IPatchStorageC.h"
#include "PersistentStorage/ShowLogEntry.h"
#include "PersistentStorage/ShowStorageIndexC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/IShowInformationC.h"

class ScopedTrackedLockC;

class CommandHistory;
class DataFileC;
class IContextAccessorC;
class IShowLoadFilterC;
class IShowStorageRootC;
class ShowLogFileC;
class UndoFilesBlockC;

namespace Platform {
class IClockC;
}

class ShowStorageC : public IShowInformationC::ListenerC,
                     public IPatchStorageC::ObserverC,
                     public ChangeSetC::ChangeObserverC {
public:
    // Pending changes wait this long after the last report unless a command
    // step is open ...
    static constexpr std::uint32_t QUIET_TIME_MS = 1000;
    // ... but never longer than this after the oldest pending change (a
    // fader or a fade reports all the time) ...
    static constexpr std::uint32_t MAX_DELAY_MS = 5000;
    // ... and are then journalled for at most this long per call unless
    // forced.
    static constexpr std::uint32_t TIME_SLICE_MS = 5;

    // Whether the changes of the show reach the disk. Anything but OK is
    // shown to the operator (GetStatus; the message log).
    enum class State {
        OK,
        JOURNAL_FAILED,    // changes could not be journalled; they stay pending
        COMPACTION_FAILED, // the working files could not be rewritten; they are kept
        SAVE_FAILED,       // a save could not be made
        LOAD_FAILED,       // a show could not be loaded whole; the one before is kept
    };
    struct StatusC {
        State state = State::OK;
        int error = 0;    // errno of the failed call (0: none known)
        std::string text; // for the operator, e.g. "changes are not being saved: disk full"
    };
    // What a replay met.
    struct ReplayReportC {
        bool dataUnreadable = false;
        bool marksDiffer = false; // journal and data file of different generations
        unsigned skipped = 0;     // records that cannot be used (see ShowStorageIndexC::CheckRecord)
        unsigned unframed = 0;    // records past the data or whose bytes are no whole object
        unsigned failedLoads = 0; // objects that could not be loaded from their bytes
        // Nothing lost but what a power cut can leave (records past the end
        // of the data file or without their object).
        bool IsWhole() const { return !dataUnreadable && !marksDiffer && failedLoads == 0 && skipped == 0; }
    };
    // A data file above this size is compacted.
    static constexpr std::uint64_t DEFAULT_SIZE_LIMIT = 1073741824ull;

    // Seconds since 1970 for the journal's time stamps.
    using TimeSource = std::int32_t (*)();
    // Run by PreSave under the context lock after the stage data was stored.
    using PreSaveCallback = std::function<void()>;

    // Suspended, files closed, no context.
    ShowStorageC();
    // Leaves every list it observes, closes the files.
    virtual ~ShowStorageC();
    ShowStorageC(const ShowStorageC&) = delete;
    ShowStorageC& operator=(const ShowStorageC&) = delete;

    // ---- what a test or the console core injects --------------------------------
    // The millisecond clock of the quiet time and the time slices (default:
    // the system clock).
    void SetClock(Platform::IClockC* clock);
    // The time stamps of the journal records (default: the C library's time).
    void SetTimeSource(TimeSource source);
    // The data file size above which a size alert compacts the files.
    void SetSizeLimit(std::uint64_t bytes) { m_sizeLimit = bytes; }
    // The command history that tags the records (null: the singleton).
    void SetCommandHistory(CommandHistory* history) { m_history = history; }
    // Whether each pass that wrote ends by writing the files to the disk (on
    // by default; only a benchmark of the file work turns it off).
    void SetDurableWrites(bool on) { m_durable = on; }

    // ---- set-up and loading ----------------------------------------------------------
    // The show data root and the context accessor (also given to the data
    // file). The calling thread is taken as the GUI thread.
    void SetContext(IShowStorageRootC* root, IContextAccessorC* context);
    // Start-up: makes the working pair consistent, opens it, replays the
    // journal into the show, then compacts (PostLoadFlush) unless compact is
    // false (a show reloaded from a pair known to be good) or the replay was
    // not whole.
    void Load(bool compact = true);
    // Loads a show from a temporary pair (show file, multi-console transfer);
    // the pair is not deleted here. False, with nothing compacted or
    // journalled (the working pair still holds the show before), when the
    // pair could not be replayed whole: the caller restores the show with
    // Load. afterReplay (may be empty) runs between the replay and the
    // compaction that makes the loaded show the working pair.
    bool LoadFrom(const IShowLoadFilterC* filter, const std::string& journalName, const std::string& dataName,
                  bool stage, const std::function<void()>& afterReplay = {});
    // Replays a journal into the show: every usable record enters the index
    // (records of the run-time level kinds 20, 22, 26, 27 only with
    // runTimeLevels, stage data only with stage), then the index is loaded.
    // False when the data file cannot be opened. report (may be null) gets
    // what was skipped.
    bool ProcessFiles(const IShowLoadFilterC* filter, ShowLogFileC& journal, DataFileC& data, bool progress,
                      bool stage, bool runTimeLevels, ReplayReportC* report = nullptr);
    // After a load: compacts (unless compact is false: a partial load is
    // never compacted over the files it came from), journals what is
    // pending, subscribes, refreshes the level references and lets the
    // engine rebuild its references.
    void PostLoadFlush(bool postLoad, bool progress, bool skipRunTime, bool compact = true);
    // Observes every list of the show, the patch and the show information.
    void Subscribe();

    // ---- journalling --------------------------------------------------------------------
    // Journals pending changes (see the .cpp); true while changes remain.
    // At rest (nothing pending or forced, no undo step open, no failed
    // write or due size check to follow up) it returns at once without a
    // lock.
    bool ProcessNotifications(bool force, bool noUndo, bool closeStep);
    // Queues a size alert when the data file outgrew the size limit.
    void CheckFileSize();
    // Replays journals of version 0 to 2; one of any other version is moved
    // aside (with a time stamp) together with its data file and a new
    // journal is started. False when such a pair could not be moved aside:
    // it is left in place and closed, nothing is journalled into it, and
    // every later compaction, clear or save first tries again to move it
    // aside and fails (COMPACTION_FAILED, SAVE_FAILED) while it cannot.
    bool CheckVersion();
    // Replaces the working pair by a new one holding the whole show (the old
    // pair stays as the ".bak" pair); clears the command history's undo
    // list. False, with the working pair as it was, when the new pair could
    // not be written.
    bool CompressFiles(bool progress);
    // Queues a change of every object of the show (the pending map emptied
    // first).
    void CreateFromShowData(bool progress);

    // ---- saving -------------------------------------------------------------------------------
    // GUI thread: with flag, keeps the stage data (stored through a temporary
    // "save.dat") for a multi-console save; false when it could not be made.
    bool PreSave(const PreSaveCallback& callback, bool keepStageData);
    // Save thread: copies the newest state of every object into the save pair
    // ("save.log"/"save.dat") and makes it the working pair (compaction), or
    // with multiConsole into "showlogmc.log"/"showdatmc.dat". False when a
    // working file is missing or the copy could not be made.
    bool Save(bool multiConsole);
    // Any thread: copies the working pair (with multiConsole the
    // multi-console pair) whole under the storage lock, so that the two
    // halves of a show file come from one generation. False when either
    // cannot be read.
    struct PairBytesC {
        std::unique_ptr<std::uint8_t[]> journal;
        std::size_t journalSize = 0;
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t dataSize = 0;
    };
    bool CopyPair(bool multiConsole, PairBytesC& out);
    // Records a failed step of saving a show file (SAVE_FAILED) / a show
    // file saved (ends SAVE_FAILED); any thread.
    void ReportSaveFailure(const char* step, int error);
    void ReportSaved();
    // GUI thread: clears the command history's undo list; true.
    bool AfterSave();
    // Starts an empty working pair (the old one stays as the ".bak" pair);
    // clears the command history's undo list.
    void Clear();
    // Journals what is pending and closes the files.
    void Shutdown();
    void Suspend() { m_suspended = true; }
    void Resume() { m_suspended = false; }

    // ---- undo ---------------------------------------------------------------------------------------
    // Restores every object that changed at or after the undo step to its
    // newest state journalled before it. With makeFiles the restored states
    // are packed into a block for the other consoles (null when none was
    // made). force becomes the storage's force flag, so that the next
    // processing journals the restored objects at once.
    std::unique_ptr<UndoFilesBlockC> Undo(std::int32_t step, bool makeFiles, std::int32_t force);
    // Applies a received undo pair ("undo.log"/"undo.dat", unpacked by
    // UnpackUndoFiles) and deletes it.
    void ApplyUndoFiles();
    // Removes the object the record names (see the .cpp).
    void UndoClear(const ShowLogEntry& record);

    // ---- change reports (under the context lock) --------------------------------------
    void OnShowPropertyChanged() override;
    void OnPatchChanged() override;
    void OnDataChanged(double number, double listNumber, int changeKind) override;

    // ---- state --------------------------------------------------------------------------------------
    bool IsSuspended() const { return m_suspended; }
    // The storage state (takes the status lock); any thread.
    StatusC GetStatus();
    // Takes the pending lock.
    std::size_t PendingCount();
    // What the last start-up load had to do beyond replaying the pair (a
    // repair, a recovery from the backup pair, records left out, a pair it
    // could not use), for the operator; emptied by the call. "" when the
    // pair was used as it was. GUI thread.
    std::string TakeStartNotice();
    // The generation of the working pair.
    std::uint32_t GetGeneration() const { return m_generation; }
    // The working files (for the show file writer and for tests).
    ShowLogFileC& GetJournal() { return *m_journal; }
    DataFileC& GetDataFile() { return *m_dataFile; }

private:
    struct PendingValue {
        std::int32_t origin = 0;
        std::int32_t offset = 0;
    };
    using PendingMap = std::map<std::uint64_t, PendingValue>;
    using PendingEntry = std::pair<std::uint64_t, PendingValue>;

    // Change keys: PackObjectKey of {number, second key, type}.
    static std::uint64_t ChangeKey(double number, std::int32_t secondKey, std::int32_t type);
    static ShowLogEntry RecordFromKey(std::uint64_t key, const PendingValue& value);

    CommandHistory* History() const;
    Platform::IClockC& Clock() const;
    std::int32_t Now() const;

    // Pending map (each takes the pending lock).
    void Queue(double number, std::int32_t secondKey, std::int32_t type, std::int32_t origin, std::int32_t offset);
    // Moves up to max of the first pending changes to out; their count.
    std::size_t PopPending(PendingEntry* out, std::size_t max);
    // Puts changes pending since the given time back into the pending map;
    // a newer report of an object wins.
    void Requeue(const PendingEntry* first, std::size_t count, std::uint32_t since);
    void ClearPending();
    // A change of the kind as a pending change (the context lock held by
    // the caller when it subscribes a new list).
    void QueueChange(double number, double listNumber, int changeKind);
    // Stores the object's state and adds its record to the pass's batch;
    // false when the state could not be written. Storage lock held.
    bool JournalRecord(ShowLogEntry& record, std::uint64_t key, const PendingValue& value);
    // Sends the batch's objects (gathered during the pass) to the data file,
    // then appends its records to the journal in one write; on failure its
    // changes go back to the pending map. False when nothing could be
    // written. Storage lock held.
    bool FlushBatch();
    // Empties the batch; a batch that grew past BATCH_ROOM_KEPT records
    // (the load's first pass journals every object) gives its room back, so
    // that a console at rest does not hold it. Needs the storage lock.
    void ClearBatch();
    bool StoreInto(ShowLogFileC& journal, DataFileC& data, ShowLogEntry& record);
    // Puts the batch's changes back into the pending map and empties it.
    void DropBatch();
    // Sets the storage state; a change is written to the message log.
    // Takes the status lock (and the message log's).
    void SetStatus(State state, int error, const std::string& text);
    void ReportFailure(State state, const char* what, int error);
    std::string UndoDescription(std::int32_t type) const;

    // Index (storage lock held by the caller).
    void ReadIntoIndex(ShowLogFileC& journal, DataFileC& data, const IShowLoadFilterC* filter, bool runTimeLevels,
                       bool stage, ReplayReportC& report);
    bool WalkIndex(int mode, DataFileC& source, ShowLogFileC* destinationJournal, DataFileC* destinationData,
                   bool progress, ReplayReportC* report = nullptr);

    // File pairs (storage lock held by the caller).
    bool ReopenWorkingPair();
    void CloseWorkingPair();
    // Writes a new pair to the disk through its own descriptors and closes
    // it; false (errno set) when a write or sync failed.
    static bool SyncAndClose(ShowLogFileC& journal, DataFileC& data);
    // Makes the closed, synced save pair the working pair (the old one
    // becomes the ".bak" pair, linked or, without links, copied; a pair held
    // in place is first moved aside). False when the working pair was left
    // as it was; durable false when the new names may not have reached the
    // disk.
    bool CommitSavePair(bool& durable);
    void DeleteSavePair();
    // Keeps the closed working pair under aside names and removes the
    // working names; false (logged, errno of the failed step) when a file
    // could not be kept aside, and the pair is then left in place.
    bool MoveWorkingPairAside(const char* why);

    void Progress(int textIndex);
    void ProgressText(const char* text);
    void Unsubscribe();
    void ForEachObservedSet(ScopedTrackedLockC& guard, bool logMissingRuntime,
                            const std::function<void(ChangeSetC*)>& visit);
    void SubscribeCueList(double number);
    void SubscribePaletteKind(double kind);

    std::atomic<bool> m_suspended {true};
    IShowStorageRootC* m_root = nullptr;
    IContextAccessorC* m_ctxa = nullptr;
    TrackedMutexC m_lock;
    std::unique_ptr<ShowLogFileC> m_journal;
    std::unique_ptr<DataFileC> m_dataFile;
    bool m_force = false;
    char m_progressText[512] = {};
    std::unique_ptr<unsigned char[]> m_stageData;
    std::uint32_t m_stageSize = 0;

    TrackedMutexC m_pendingLock;
    PendingMap m_pending;
    // Written under m_pendingLock; read without it by a pass at rest.
    std::atomic<std::uint32_t> m_lastChange {0};
    std::uint32_t m_firstPending = 0; // when the oldest pending change came (pending map not empty)
    // The pending map's size, stored under m_pendingLock whenever it
    // changes: read without the lock, 0 tells a pass at rest.
    std::atomic<std::size_t> m_pendingSize {0};

    TrackedMutexC m_statusLock;
    StatusC m_status;

    // The records of the running pass: they reach the journal together,
    // after every state they name is in the data file.
    std::vector<ShowLogEntry> m_batch;
    std::vector<PendingEntry> m_batchKeys;
    // The records whose room a batch keeps for the next pass.
    static constexpr std::size_t BATCH_ROOM_KEPT = 256;

    ShowStorageIndexC m_index;
    std::set<std::uint64_t> m_touched;

    // Read without the storage lock by a pass at rest.
    std::atomic<bool> m_sizeCheckDue {false};
    std::atomic<bool> m_writeFailed {false};
    int m_commitError = 0; // errno of CommitSavePair's failed step
    // The working pair could not be moved aside (CheckVersion, or a torn
    // pair at start-up) and is left in place untouched: it is never opened,
    // and no new pair replaces it (which would make it the backup pair,
    // deleted by the next replacement) until it has been moved aside.
    bool m_pairHeldInPlace = false;
    // The backup pair beside a held pair has been kept aside.
    bool m_backupKeptAside = false;
    bool m_subscribed = false;
    std::string m_startNotice;
    std::uint32_t m_generation = 0;
    std::uint32_t m_guiThread = 0;
    std::uint64_t m_sizeLimit = DEFAULT_SIZE_LIMIT;
    bool m_durable = true;
    Platform::IClockC* m_clock = nullptr;
    TimeSource m_timeSource = nullptr;
    CommandHistory* m_history = nullptr;
};
