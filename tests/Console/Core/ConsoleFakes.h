/*
 * Replaces the console core's collaborators with objects that answer from public fields and note
 * the calls they get. Most fakes append text entries to a ConsoleJournalC that the test owns and
 * passes by reference, so the journal must outlive them. The multi-console fake keeps its own
 * vectors instead, and its dialogs fake writes into one of those. Tests set the answer fields and
 * hooks first, run the code under test, then compare the entries or counters. Values in journal
 * entries are often cut to whole numbers, so expected texts must be too.
 */
#pragma once
// Fakes of the console core's seams for the console's tests: a framework, a
// multi-console object, a patch manager, timing graphs and a recorder of the
// main pass's stages. Each records what it was asked in one shared journal
// so that tests can check the order of calls across them.
//
// Header only. The journal takes its own lock (the fade thread writes too).

#include "Acn/Ids/CID.h"
#include "BrenixFramework/Interface/ServiceDefC.h"
#include "Common/TrackedMutexC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "Console/Core/IConsoleInputC.h"
#include "Console/Core/IEventLogDialogC.h"
#include "Console/Core/IMainPassStagesC.h"
#include "Console/Core/IMultiConsoleDialogsC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "Console/Core/ITimeLogC.h"
#include "Platform/Clock.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Entries from different fakes land in one vector in the order in which their Add calls get the
// lock.
class ConsoleJournalC {
public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(entry);
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Returns a copy made under the lock, so the caller can walk it while another thread goes
        // on adding.
        return m_entries;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_entries;
};

// Roles and states are plain answers from the fields below. Requests are recorded but do not
// change the roles, except for setBackupActive; connections are really kept in a map.
class FakeMultiConsoleC : public IMultiConsoleC {
public:
    bool isMaster() const override { return master; }
    bool isOffline() const override { return offline; }
    bool isInControl() const override { return inControl; }
    bool sendCommand(bool, int length, const unsigned char* bytes) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The bytes are copied, so the caller may reuse its buffer. The result is false for each
        // send, whatever was recorded.
        sent.emplace_back(bytes, bytes + length);
        return false;
    }
    void sendServiceText(const char* text, int user) override
    {
        serviceTexts.push_back(std::string(text) + " / " + std::to_string(user));
    }
    int transferState() const override { return transfer; }
    bool abortSynchronization() override
    {
        // Counts each request, also when nothing is synchronizing. The synchronizing flag is
        // reported but not cleared, so a second call gives the same answer.
        ++aborts;
        return synchronizing;
    }
    std::vector<std::vector<unsigned char>> Sent()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sent;
    }

    bool isBackup() const override { return backup; }
    bool isClient() const override { return client; }
    bool isBackupActive() const override { return backupActive; }
    void setBackupActive(bool active) override
    {
        backupActive = active;
        // Records repeated calls with the same value too, so a test can tell one activation from
        // two.
        backupActivations.push_back(active);
    }
    bool isAutoSwitch() const override { return autoSwitch; }
    // The object's state changes (data kind 37 of the notifier).
    ChangeSetC* changeSet() override { return &changes; }
    ChangeSetC changes;
    // This and isConnectedToMaster share one field, so the fake cannot show a connection that was
    // made and then lost.
    bool hasConnectedToMaster() const override { return connectedToMaster; }
    bool isConnectedToMaster() const override { return connectedToMaster; }
    int masterConnection() const override { return masterHandle; }
    bool masterCid(unsigned char (&cid)[16]) const override
    {
        // Fills in the id and reports success even while connectedToMaster is false.
        std::memcpy(cid, masterId, sizeof masterId);
        return true;
    }
    bool addConnection(int kind, int handle) override
    {
        // A new connection starts with user -1. Adding a handle that is already present replaces
        // its entry and resets its user.
        connections[handle] = {kind, -1};
        return true;
    }
    bool removeConnection(int handle) override { return connections.erase(handle) > 0; }
    bool getConnectionInfo(int handle, int& kind, int& user) const override
    {
        auto it = connections.find(handle);
        if (it == connections.end()) {
            // For an unknown handle, kind and user keep what the caller had in them.
            return false;
        }
        kind = it->second.first;
        user = it->second.second;
        return true;
    }
    void setConnectionUserId(int handle, int user) override
    {
        auto it = connections.find(handle);
        // An unknown handle is ignored rather than added, so the user can only be set after
        // addConnection.
        if (it != connections.end()) {
            it->second.second = user;
        }
    }
    int getNumUsersConnected(int user) const override
    {
        int count = 0;
        for (const auto& [handle, connection] : connections) {
            // With handles 4 and 5 set to user 2 and handle 6 just added, user 2 gives 2 and user
            // -1 gives 1.
            count += connection.second == user ? 1 : 0;
        }
        return count;
    }
    void setQueueStateChanged() override { ++queueStateChanges; }
    void sendIntCommand(int value) override { intCommands.push_back(value); }
    void saveResult(bool ok) override { saveResults.push_back(ok); }
    bool sendNewShow(const char* path, const unsigned char*, int filterSize, int) override
    {
        // Keeps the path and the filter size, but not the filter bytes or the last argument.
        newShows.push_back(std::string(path) + " / " + std::to_string(filterSize));
        return true;
    }
    void setListener(MultiConsoleNotifyC* to) override { listener = to; }
    void initCurrentShowRequest() override { dialogs.push_back("current show"); }
    void cancelSyncPrompt() override { dialogs.push_back("cancel sync"); }
    int masterActiveState() const override { return masterActive; }
    int masterFileActivity() const override { return fileActivity; }
    bool isBackupSeen() const override { return backupSeen; }
    bool isBackupConnected() const override { return backupConnected; }
    // Only writes down the request and returns false; the fields master and backup stay as they
    // are. Asking for master without a CID but with force gives "changeMode 1 0 none force".
    bool changeMode(bool toMaster, bool toBackup, const CID* cid, bool force) override
    {
        std::string entry = std::string("changeMode ") + (toMaster ? "1 " : "0 ") + (toBackup ? "1 " : "0 ");
        // Stays "none" when no CID is passed; otherwise ToString overwrites it.
        char text[CID::TEXT_SIZE] = "none";
        if (cid != nullptr) {
            cid->ToString(text);
        }
        entry += text;
        entry += force ? " force" : "";
        // Goes to changes_ with the underscore, the list of texts, and not to changes, the change
        // set that observers use.
        changes_.push_back(entry);
        return false;
    }
    // The types of the context commands sent so far.
    std::vector<int> SentTypes()
    {
        // Must not take the lock here: Sent takes it, and a std::mutex cannot be locked twice by
        // one thread. The loop runs over the copy that Sent returns.
        std::vector<int> types;
        for (const auto& bytes : Sent()) {
            // The type is the second byte. A message shorter than five bytes gives -1, so the
            // result still has one element per message sent.
            types.push_back(bytes.size() >= 5 ? bytes[1] : -1);
        }
        return types;
    }

    // These three are atomic so that a test can switch them while another thread reads them. The
    // plain fields further down have no such guard.
    std::atomic<bool> master{false};
    std::atomic<bool> offline{false};
    std::atomic<bool> inControl{false};
    bool backup = false;
    bool client = false;
    bool backupActive = false;
    bool autoSwitch = false;
    bool connectedToMaster = false;
    int masterHandle = -1;
    // Differs from the cid of FakeFrameworkC in its first and last byte, so the two identities
    // cannot be mixed up unnoticed.
    unsigned char masterId[16] = {0xB0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xBF};
    // handle -> (kind, user)
    std::map<int, std::pair<int, int>> connections;
    std::vector<bool> backupActivations;
    int queueStateChanges = 0;
    std::vector<int> intCommands;
    std::vector<bool> saveResults;
    std::vector<std::string> newShows;
    std::vector<std::string> serviceTexts;
    int transfer = 0;
    bool synchronizing = false;
    int aborts = 0;
    int masterActive = 1;
    int fileActivity = 0;
    bool backupSeen = false;
    bool backupConnected = false;
    // The role changes asked for ("changeMode <master> <backup> <CID|none>[ force]").
    std::vector<std::string> changes_;
    MultiConsoleNotifyC* listener = nullptr;
    // The dialogs run, in order.
    std::vector<std::string> dialogs;
    // Guards sent alone; the other vectors and the connections map are accessed without it.
    std::mutex lock;
    std::vector<std::vector<unsigned char>> sent;
};

// The multi-console dialogs: records each opening in the multi-console
// fake's list of dialogs.
class FakeMultiConsoleDialogsC : public IMultiConsoleDialogsC {
public:
    // Keeps a reference to the caller's vector, so the multi-console fake that owns it must
    // outlive this object.
    explicit FakeMultiConsoleDialogsC(std::vector<std::string>& journal) : m_journal(journal) {}
    void OpenConnectionDialog() override { m_journal.push_back("connection"); }
    bool ConfirmShowRequest() override
    {
        m_journal.push_back("confirmation");
        // The hook runs while the dialog counts as open, which lets a test change state under the
        // waiting caller. Since confirm is read afterwards, the hook can also decide the answer.
        if (duringConfirmation) {
            duringConfirmation();
        }
        return confirm;
    }
    void OpenNetworkMode() override { m_journal.push_back("master selection"); }
    bool confirm = false;
    std::function<void()> duringConfirmation;

private:
    std::vector<std::string>& m_journal;
};

// Overrides the calls that tests want to watch or steer, and leaves the rest to OfflineFrameworkC.
class FakeFrameworkC : public OfflineFrameworkC {
public:
    // The identity of cid below.
    static constexpr const char* CID_TEXT = "A0010203-0405-0607-0809-0A0B0C0D0EAF";

    FakeFrameworkC(ConsoleJournalC& journal, IBrenixFrameworkNotifyC* listener)
        : OfflineFrameworkC(listener, CID_TEXT, true), m_journal(journal)
    {
    }
    bool Startup(const VersionInfoC*, const char* name, const StartupOptionsC&) override
    {
        startedWithName = name;
        // False by default, so a test that needs a started framework has to set startResult first.
        // The name must not be null, as it is assigned to a std::string.
        return startResult;
    }
    bool isACNEnabled() const override { return acn; }
    bool isWyre2Enabled() const override { return wyre2; }
    int Commit() override
    {
        m_journal.Add("Commit");
        return 1;
    }
    void sendChangedUniverses() override
    {
        // Journaled before the hook runs, so entries that the hook adds come after this one.
        m_journal.Add("sendChangedUniverses");
        if (onSend) {
            onSend();
        }
    }
    bool Shutdown(IBrenixFrameworkNotifyC* progress) override
    {
        // Written before the base class shuts down, so whatever is journaled during that shutdown
        // follows it.
        m_journal.Add("framework Shutdown");
        return OfflineFrameworkC::Shutdown(progress);
    }
    // The multi-console list: taking and releasing it and destroying a
    // service are journaled ("lock 0 <label>", "unlock", "destroy <name>").
    ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) override
    {
        // Releasing the list arrives through this same function with a special kind. No lock is
        // really taken, so tests check the pairing from the journal entries alone.
        if (kind == UNLOCK_SERVICE_LIST) {
            m_journal.Add("unlock");
            return nullptr;
        }
        m_journal.Add("lock " + std::to_string(kind) + " " + ownerLabel);
        // A request for another kind of list is journaled too, but gets null.
        return kind == ServiceDefC::KIND_MULTI_CONSOLE ? &multiConsoleServices : nullptr;
    }
    int destroyService(ServiceDefC definition, bool* removed) override
    {
        // A listener still set could hear of the object as it goes.
        m_journal.Add(std::string("destroy ") + (definition.getName() != nullptr ? definition.getName() : "") +
                      (m_pNotify.load() != nullptr ? " (listener set)" : ""));
        return OfflineFrameworkC::destroyService(definition, removed);
    }
    // The wrapper as the framework's listener.
    IBrenixFrameworkNotifyC* Listener() const { return m_pNotify; }
    void setContextLock(TrackedMutexC* lock) override { contextLock = lock; }
    TrackedMutexC* contextLock = nullptr;

    // A copy of the multi-console definition of the component.
    bool getDefinition1(int component, ServiceDefC& definition) override
    {
        for (const ServiceDefC* entry : multiConsoleServices) {
            // Null entries in the list are skipped. The first match is copied out; without a match
            // the caller's definition is left unchanged.
            if (entry != nullptr && entry->m_ComponentHandle == component) {
                definition = *entry;
                return true;
            }
        }
        return false;
    }
    ServiceDefListC multiConsoleServices;

    bool startResult = false;
    bool acn = false;
    bool wyre2 = false;
    // Must stay equal to CID_TEXT byte for byte: 0xA0, 1, 2, 3 is its first group, A0010203.
    std::uint8_t cid[CID::BYTES] = {0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xAF};
    std::string startedWithName;
    std::function<void()> onSend;

private:
    ConsoleJournalC& m_journal;
};

// Reports the fixed number given at construction from each updateInputs call, so a test chooses
// whether the pass sees changed inputs.
class CountingPatchManagerC : public IPatchManagerC {
public:
    explicit CountingPatchManagerC(ConsoleJournalC& journal, int changes)
        : m_journal(journal), m_changes(changes)
    {
    }
    void executeCommand(const PatchDefC&, const FixtureCommandC&) override {}
    int updateInputs() override
    {
        m_journal.Add("updateInputs");
        return m_changes;
    }
    void fixtureChanged(GenericDescC*, bool added) override
    {
        m_journal.Add(added ? "fixture added" : "fixture removed");
    }
    void multiConsoleChanged() override { m_journal.Add("patch manager role"); }

private:
    ConsoleJournalC& m_journal;
    int m_changes;
};

// The name starts each entry, so several logs can share a journal and still be told apart.
class FakeTimeLogC : public ITimeLogC {
public:
    FakeTimeLogC(ConsoleJournalC& journal, std::string name)
        : m_journal(journal), m_name(std::move(name))
    {
    }
    void AddSample(std::uint32_t time, double value) override
    {
        // The cast drops the fraction: a log named A given 12.9 at time 1000 writes "A sample 12
        // at 1000".
        m_journal.Add(m_name + " sample " + std::to_string(static_cast<int>(value)) + " at " + std::to_string(time));
    }
    void SetBaseline(double value) override { m_journal.Add(m_name + " baseline " + std::to_string(static_cast<int>(value))); }
    // Leaves no entry, so a test cannot see this call in the journal.
    void Update(std::uint32_t) override {}

private:
    ConsoleJournalC& m_journal;
    std::string m_name;
};

// Records each stage with the pass count the wrapper had when it ran.
class RecordingStagesC : public IMainPassStagesC {
public:
    explicit RecordingStagesC(ConsoleJournalC& journal)
        : m_journal(journal)
    {
    }
    // Each entry is the bare stage name; its place among the other entries shows when the stage
    // ran.
    void InitializeNotifier() override { m_journal.Add("InitializeNotifier"); }
    void ShutdownNotifier() override { m_journal.Add("ShutdownNotifier"); }
    void PeriodicHardwareRefresh() override { m_journal.Add("PeriodicHardwareRefresh"); }
    void ClearInputQueue() override { m_journal.Add("ClearInputQueue"); }
    void DispatchNotifications() override { m_journal.Add("DispatchNotifications"); }

private:
    ConsoleJournalC& m_journal;
};

// A clock that moves only by Sleep and Advance and records every sleep.
class RecordingClockC : public Platform::IClockC {
public:
    std::uint32_t Milliseconds() override { return now.load(); }
    // Returns at once instead of waiting. Starting from 1000, Sleep(40) moves now to 1040 and adds
    // 40 to sleeps.
    void Sleep(std::uint32_t ms) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            sleeps.push_back(ms);
        }
        // Runs after the inner block has released the lock; now is atomic and does not need it.
        // The sum wraps around like any 32-bit unsigned value.
        now.fetch_add(ms);
    }
    std::vector<std::uint32_t> Sleeps()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sleeps;
    }

    std::atomic<std::uint32_t> now{1000};
    std::mutex lock;
    std::vector<std::uint32_t> sleeps;
};

// Counts its ticks and how many found the context lock held.
class FakeShowControlC : public IShowControlC {
public:
    void SetCallback(IShowCtrlCallback* to) override { callback = to; }
    void Tick() override
    {
        ++ticks;
        // An owner label on the lock means that someone holds it. Without a contextLock set, only
        // ticks goes up.
        if (contextLock != nullptr && contextLock->OwnerLabelCount() > 0) {
            ++ticksUnderLock;
        }
    }

    void ReportAction(std::int32_t, const TObjectId&, std::int32_t, bool) override {}
    void Fire(std::int32_t, double, double, double, std::int32_t, std::int32_t) override {}
    void SetListTime(double, std::int32_t) override {}
    IShowControlInputC* InputInterface() override { return input; }

    IShowCtrlCallback* callback = nullptr;
    // What InputInterface hands out (only compared, never called).
    IShowControlInputC* input = reinterpret_cast<IShowControlInputC*>(&ticks);
    TrackedMutexC* contextLock = nullptr;
    int ticks = 0;
    int ticksUnderLock = 0;
};

// Journals "event ..." entries; counts the calls that came from another
// thread than the one that made it (the dialog is the GUI thread's).
class FakeEventLogC : public IEventLogDialogC {
public:
    explicit FakeEventLogC(ConsoleJournalC& journal)
        : m_journal(journal)
    {
    }
    void AddMessage(const char* text) override
    {
        CheckThread();
        m_journal.Add(std::string("event message ") + text);
    }
    void AddText(const char* text, ColourC colour) override
    {
        CheckThread();
        // An unset colour adds nothing, 180/0/0 adds " red", and another set colour is spelled
        // out: 0/128/0 gives " rgb(0,128,0)".
        std::string shade;
        if (colour.set && colour.red == 180 && colour.green == 0 && colour.blue == 0) {
            shade = " red";
        } else if (colour.set) {
            shade = " rgb(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                    std::to_string(colour.blue) + ")";
        }
        m_journal.Add(std::string("event text ") + text + shade);
    }
    void CountDown(bool failure) override { m_journal.Add(failure ? "event countdown failed" : "event countdown"); }
    void Refresh() override { ++refreshes; }
    int AddProgress(const char* label, ColourC colour) override
    {
        // Going through AddText brings the thread check along and makes the entry start with
        // "event text bar".
        AddText((std::string("bar ") + label).c_str(), colour);
        // Handles count up from 7, so the first bar is 7 and the next is 8, matching the numbers
        // in SetProgress entries.
        return nextItem++;
    }
    void SetProgress(int item, double value) override
    {
        // The percentage is cut, not rounded: 0.5 gives 50%, but 0.29 gives 28% because the
        // product falls just below 29.
        m_journal.Add("event bar " + std::to_string(item) + " " + std::to_string(static_cast<int>(value * 100)) + "%");
    }
    void SetBusy(bool busy) override { m_journal.Add(busy ? "event busy" : "event idle"); }

    void CheckThread()
    {
        if (std::this_thread::get_id() != owner) {
            ++callsOffOwner;
        }
    }

    int refreshes = 0;
    int nextItem = 7;
    // Taken at construction, so the fake has to be created on the thread that plays the GUI
    // thread.
    const std::thread::id owner = std::this_thread::get_id();
    // Atomic because the calls it counts come from other threads.
    std::atomic<int> callsOffOwner{0};

private:
    ConsoleJournalC& m_journal;
};

// Journals "input ..." entries.
class RecordingInputC : public IConsoleInputC {
public:
    explicit RecordingInputC(ConsoleJournalC& journal)
        : m_journal(journal)
    {
    }
    void QueueCommands(const CommandItemListC& items, InputOrigin origin) override
    {
        // Only the number of items and the show-control origin are kept, not the commands
        // themselves.
        m_journal.Add(std::string(origin == InputOrigin::ShowControl ? "input show-control queue " : "input queue ") +
                      std::to_string(items.Count()));
    }
    void UndoToPosition(int position) override { m_journal.Add("input undo " + std::to_string(position)); }
    // The number loses its fraction, so 2 and 2.5 leave the same entry; recall and fader entries
    // do likewise.
    void SnapshotRecord(double number) override { m_journal.Add("input record " + std::to_string(int(number))); }
    void SnapshotRecall(double number) override { m_journal.Add("input recall " + std::to_string(int(number))); }
    void SetFaderLevelPosition(int kind, double number, int level) override
    {
        m_journal.Add("input fader " + std::to_string(kind) + " " + std::to_string(int(number)) + " " +
                      std::to_string(level));
    }
    void RefreshEncoderAssignments() override { m_journal.Add("input encoders"); }

private:
    ConsoleJournalC& m_journal;
};
