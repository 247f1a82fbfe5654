/*
 * Stands in for the patch manager's partners so a test can steer their answers and read back what
 * the manager did. Answers come from public fields a test sets beforehand, such as createResult or
 * handles, and calls land in public vectors in the order they arrive. lockServiceList keeps the
 * depth and owner thread that NoteOutputCall later checks on each level or patch call. LiveStateC
 * serves as runtime data and level store at once, while MakeDescription builds fixture types slot
 * by slot through MakeSlot.
 */
#pragma once
// The patch manager's surroundings in its tests: a framework that lists
// components, answers createService, records every request and every level
// and priority hand-off; the console core's listener that records the log
// lines; a multi-console object of a chosen role; the live state with
// parked addresses; and a show with fixture descriptions of our own.

#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "BrenixFramework/Output/DataBufferC.h"
#include "Common/TrackedMutexC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Engine/Live/ParkedAddressC.h"
#include "Engine/Live/ParkedAddressListC.h"
#include "Platform/ThreadId.h"
#include "ShowDataObjects/ChannelData/ILevelStoreC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"
#include "Support/Fakes/FakeRuntimeDataC.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Owns the components it lists and borrows the context lock, which must outlive it. Records pile
// up until a test clears them or takes them with TakeLevels.
class RecordingFrameworkC : public OfflineFrameworkC {
public:
    static constexpr const char* OWN_CID = "11111111-2222-3333-4444-555555555555";

    // One patch hand-off. A null patch gives present false and an empty marked list, which tells
    // it apart from a patch that marks no address.
    struct PatchCallC {
        bool wyre2;
        bool present;
        std::uint8_t priority;
        std::vector<std::uint32_t> marked; // addresses with a non-zero byte
    };
    struct LevelC {
        bool wyre2;
        int address;
        std::uint8_t level;
        // Lets a test compare a whole vector of levels, order included, with one EXPECT_EQ.
        bool operator==(const LevelC&) const = default;
    };

    // Without a context lock every lockLabels entry records false for the context lock.
    explicit RecordingFrameworkC(TrackedMutexC* contextLock = nullptr, IBrenixFrameworkNotifyC* listener = nullptr)
        : OfflineFrameworkC(listener, OWN_CID, false), m_contextLock(contextLock)
    {
    }

    // A network that starts (nothing runs but this recording).
    bool Startup(const VersionInfoC*, const char*, const StartupOptionsC&) override
    {
        // Both flags follow startResult, so a test can play a failed start by clearing it before
        // the call.
        m_Started = startResult;
        m_ACNEnabled = startResult;
        return startResult;
    }
    ~RecordingFrameworkC() override
    {
        // AddComponent allocates with new and the list holds plain pointers, so they are freed
        // here; clearing then leaves no dangling pointers for the base class destructor.
        for (ServiceDefC* component : components)
            delete component;
        components.clear();
    }

    // The returned reference stays valid while more components are added, since the list stores
    // pointers. A test can go on changing the component through it, but must not delete it.
    ServiceDefC& AddComponent(const char* cid, const CUUID& deviceClass, bool connected = false)
    {
        auto* component = new ServiceDefC;
        component->m_Kind = ServiceDefC::KIND_OTHER;
        component->m_CID = CID::CIDFromText(cid);
        component->m_ServiceClass = deviceClass;
        component->m_Remote = true;
        component->setOnline(true);
        component->setConnected(connected);
        components.push_back(component);
        return *component;
    }

    int createService(ServiceDefC definition) override
    {
        // Only the definition is kept; no component appears in the list, so a test that needs one
        // adds it with AddComponent.
        created.push_back(definition);
        return createResult;
    }
    int destroyService(ServiceDefC definition, bool* removed) override
    {
        destroyed.push_back(definition);
        if (removed != nullptr)
            *removed = false;
        return -1; // a close that fails: the component stays connected
    }
    ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) override
    {
        // Unlocking comes through the same method. The depth drops while the lock is still held,
        // so no other thread can change it at the same moment.
        if (kind == UNLOCK_SERVICE_LIST) {
            --m_lockDepth;
            lock.Unlock();
            return nullptr;
        }
        // The kind is tested before the lock is tried, so a null result here means nothing is held
        // and no unlock call is due.
        if (kind < 0 || kind > 2 || !lock.Lock(ownerLabel))
            return nullptr;
        ++m_lockDepth;
        m_lockOwner = Platform::GetCurrentThreadIdentifier();
        // The owner thread is compared only when the lock has an owner label. This notes whether
        // the calling thread already held the context lock when it took this one, which shows the
        // order of the two.
        const bool contextHeld = m_contextLock != nullptr && m_contextLock->OwnerLabelCount() > 0 &&
                                 m_contextLock->OwnerThreadId() == Platform::GetCurrentThreadIdentifier();
        lockLabels.emplace_back(ownerLabel, contextHeld);
        // The other accepted kinds get an empty list rather than null, and the lock is held then
        // too, so the caller must still unlock.
        return kind == ServiceDefC::KIND_OTHER ? &components : &m_empty;
    }
    int findComponent(const CID& cid) override
    {
        char text[40];
        // The lookup is by text, so keys in handles must be spelled exactly as CID::ToString
        // writes them.
        const auto it = handles.find(cid.ToString(text));
        return it != handles.end() ? it->second : -1;
    }
    // Only the presence of the key counts, not its bool: to disconnect a handle, erase it from the
    // map.
    bool isConnected(int component) override { return connectedHandles.count(component) != 0; }
    int GetPropertyValue(int component, const CDMPAddress& address) override
    {
        propertyRequests.emplace_back(component, address.address);
        return 0;
    }
    int Commit() override
    {
        ++commits;
        return 1;
    }

    bool setStreamingPatch(const DataBufferC* patch, std::uint8_t priority) override
    {
        NoteOutputCall();
        return RecordPatch(false, patch, priority);
    }
    // Tells the caller only whether a patch exists; the buffer is a blank one, not the patch last
    // handed over.
    const DataBufferC* getStreamingPatch() override { return hasOutputs ? &m_dummy : nullptr; }
    int setStreamingLevels(int firstSlot, int count, const std::uint8_t* levels) override
    {
        NoteOutputCall();
        // One call is split into a record per slot: firstSlot 2 with levels 0x12 and 0x34 gives
        // address 2 at 0x12 and address 3 at 0x34.
        for (int i = 0; i < count; ++i)
            levelCalls.push_back({false, firstSlot + i, levels[i]});
        return 0;
    }
    bool setWyre2Patch(const DataBufferC* patch, std::uint8_t priority) override
    {
        NoteOutputCall();
        return RecordPatch(true, patch, priority);
    }
    const DataBufferC* getWyre2Patch() override { return hasOutputs ? &m_dummy : nullptr; }
    int setWyre2Levels(int firstSlot, int count, const std::uint8_t* levels) override
    {
        NoteOutputCall();
        for (int i = 0; i < count; ++i)
            levelCalls.push_back({true, firstSlot + i, levels[i]});
        return 0;
    }

    void NoteOutputCall()
    {
        // The depth must be tested too, because the owner is not reset on unlock and would still
        // match the last thread that held the lock.
        if (m_lockDepth == 0 || m_lockOwner != Platform::GetCurrentThreadIdentifier())
            ++unlockedOutputCalls;
    }

    // The streaming or older-line levels sent since the last call.
    std::vector<LevelC> TakeLevels(bool wyre2)
    {
        // Splits the calls in one pass, keeping their order. Those of the other line go back into
        // levelCalls, so the two lines can be taken one after the other.
        std::vector<LevelC> taken;
        std::vector<LevelC> rest;
        for (const LevelC& call : levelCalls)
            (call.wyre2 == wyre2 ? taken : rest).push_back(call);
        levelCalls = std::move(rest);
        return taken;
    }

    TrackedMutexC lock{"BrenixFramework"};
    ServiceDefListC components;
    int createResult = 7;
    bool startResult = true;
    std::vector<ServiceDefC> created;
    std::vector<ServiceDefC> destroyed;
    std::vector<std::pair<std::string, bool>> lockLabels; // label, context lock held
    // Output calls (levels and patch maps) made without the framework's lock
    // held by the calling thread.
    int unlockedOutputCalls = 0;
    std::map<std::string, int> handles;
    std::map<int, bool> connectedHandles;
    std::vector<std::pair<int, std::uint32_t>> propertyRequests;
    int commits = 0;
    bool hasOutputs = true;
    std::vector<PatchCallC> patchCalls;
    std::vector<LevelC> levelCalls;

private:
    bool RecordPatch(bool wyre2, const DataBufferC* patch, std::uint8_t priority)
    {
        PatchCallC call{wyre2, patch != nullptr, priority, {}};
        if (patch != nullptr) {
            // Addresses count from 1 and index the data directly, so byte 0 is skipped and
            // Length() itself is included. Non-zero bytes at 1 and 600 give marked {1, 600}.
            for (int a = 1; a <= patch->Length(); ++a) {
                if (patch->Data()[a] != 0)
                    call.marked.push_back(static_cast<std::uint32_t>(a));
            }
        }
        patchCalls.push_back(std::move(call));
        return false;
    }

    TrackedMutexC* m_contextLock;
    // Taken through lockServiceList: how deep, by which thread.
    int m_lockDepth = 0;
    decltype(Platform::GetCurrentThreadIdentifier()) m_lockOwner{};
    ServiceDefListC m_empty;
    DataBufferC m_dummy;
};

// The console core's framework listener: keeps the log lines.
class RecordingListenerC : public IBrenixFrameworkC::IBrenixFrameworkNotifyC {
public:
    struct LineC {
        std::uint32_t category;
        std::uint32_t severity;
        std::string source;
        std::string object;
        std::string text;
    };

    int SetServiceListDirty(int kind) override
    {
        dirty.push_back(kind);
        return kind;
    }
    void LogRecord(std::uint32_t category, std::uint32_t severity, const char* source, const char* cidText,
                   const char* text) override
    {
        // A null text becomes an empty string, since std::string cannot be built from a null
        // pointer.
        lines.push_back({category, severity, source != nullptr ? source : "", cidText != nullptr ? cidText : "",
                         text != nullptr ? text : ""});
    }
    void OnServiceOnline(ServiceDefC) override {}
    void OnServiceOffline(ServiceDefC) override {}
    void OnServiceConnected(ServiceDefC) override { ++connected; }
    void OnServiceDisconnected(ServiceDefC) override { ++disconnected; }
    void OnRemoteProperty(ServiceDefC, const CSessionID&, std::int32_t, const CDMPAddress&, std::uint32_t,
                          const std::uint8_t*, int) override
    {
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const LineC& line : lines)
            texts.push_back(line.text);
        return texts;
    }

    std::vector<LineC> lines;
    std::vector<int> dirty;
    int connected = 0;
    int disconnected = 0;
};

// A multi-console object of a fixed role.
class RoleC : public IMultiConsoleC {
public:
    enum class Role { Master, Backup, Client };

    bool isMaster() const override { return role == Role::Master; }
    bool isBackup() const override { return role == Role::Backup; }
    bool isClient() const override { return role == Role::Client; }
    bool isOffline() const override { return false; }
    bool isBackupActive() const override { return backupActive; }
    bool isInControl() const override
    {
        // Master and backup swap control on backupActive: false gives it to the master, true to
        // the backup. A client has it in neither case.
        return (role == Role::Master && !backupActive) || (role == Role::Backup && backupActive);
    }
    bool sendCommand(bool, int, const unsigned char*) override { return true; }

    Role role = Role::Master;
    bool backupActive = false;
};

// The live state with parked addresses.
class LiveStateC : public FakeRuntimeDataC, public ILevelStoreC {
public:
    // The object is its own level store, so both interfaces work on the same state.
    ILevelStoreC* GetLevelStore() override { return this; }
    ShowObjectListC* GetParkedAddresses() override { return &parked; }
    IPatchManagerC* GetPatchManager() override { return patchManager; }
    void SetPatchManager(IPatchManagerC* manager) override { patchManager = manager; }

    // The result is used without a null check, which relies on the true argument having the entry
    // made when missing. Park(600, 77.9) keeps the fraction here; the output test then reads level
    // 77.
    void Park(double address, double level) { parked.FindOrCreate(address, true)->SetLevel(level); }

    ParkedAddressListC parked;
    IPatchManagerC* patchManager = nullptr;
};

// One slot of a description of our own: the parameter types of its inputs
// (the first drives) and its offsets from the start address.
struct SlotSpecC {
    std::vector<std::uint32_t> inputs;
    std::vector<std::int32_t> offsets;
};

// Each input type becomes one function, in the given order. Offsets count from 0 at the start
// address: {1, 2} on an entry starting at address 1 means addresses 2 and 3.
inline FixtureParameterC MakeSlot(const SlotSpecC& spec)
{
    FixtureParameterC parameter;
    for (std::uint32_t type : spec.inputs) {
        FixtureFunctionC function;
        function.m_parameterType = type;
        parameter.m_functions.AddFunction(function);
    }
    std::vector<OffsetEntryC> offsets;
    for (std::int32_t offset : spec.offsets)
        offsets.emplace_back(offset);
    parameter.SetOffsets(offsets);
    return parameter;
}

// The outer list gives the modes and the inner one the slots of each. Groups of two slots and one
// slot make two modes, with two parameters and one. The key must be the same text that the patch
// entry's fixture type is made from, or the two will not match.
inline FixtureDescC MakeDescription(const char* key, const std::vector<std::vector<SlotSpecC>>& groups,
                                    const char* model = "Model")
{
    FixtureDescC description;
    const CUUID uuid = CUUID::CUUIDFromText(key);
    description.SetKey(&uuid);
    description.SetManufacturer("Maker");
    description.SetModel(model);
    std::vector<FixtureModeC> modes;
    for (const auto& group : groups) {
        FixtureModeC mode;
        for (const SlotSpecC& slot : group)
            mode.m_parameters.push_back(MakeSlot(slot));
        modes.push_back(std::move(mode));
    }
    description.SetModes(modes);
    return description;
}
