#pragma once
// The node service through which the console's output levels leave on the
// older network line ("WDMX", service type 16): a table of the addresses 1
// to 32767 (indexes 0 to 32766), the send flags that say which go out at the
// next pass, the claim of the addresses the console drives, the refresh that
// sends every written address again about every 5 s, and the WDMX engine
// that encodes, sends and hears.
//
// Send flags: bit 0 send at the next pass; a change sets 0x401 (now, and
// again ten passes later), each pass shifts the flags right by one.
// Address flags: 0x10 marked in use, 0x100 and 0x01 announced at the last
// commit, 0x02 the claim is heard in force, 0x04 shared with equal sources.
//
// Every public operation takes the service's mutex: Poll, SendSlots and the
// claim operations run on the fade tick thread, Tick on the periodic thread.

#include "Wyre2/Node/NodeService.h"
#include "Wyre2/Node/WdmxEngine.h"
#include "Wyre2/Node/WdmxEngineHost.h"
#include "Wyre2/Ranges/AddressRangeList.h"
#include "Wyre2/Transport/PeriodicCallbackThread.h"

#include "Platform/Clock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Wyre2 {

class XPort;

// Whether the service runs its 50 ms periodic thread (tests call Tick).
enum class WdmxTickThread { RUN, NONE };

struct WdmxOutputOptionsC {
    WdmxTickThread tickThread = WdmxTickThread::RUN;
    uint32_t levelGroup = 0xEC010027;  // 236.1.0.39
    uint32_t advertGroup = 0xEC010003; // 236.1.0.3
    uint16_t port = 6107;
};

class WdmxOutputService final : public NodeService {
public:
    static constexpr int32_t INDEX_COUNT = 32767;
    static constexpr uint32_t TICK_PERIOD_MS = 50;
    static constexpr uint32_t QUEUE_CAPACITY = 50;
    static constexpr uint32_t REFRESH_BLOCK = 500;
    static constexpr uint32_t REFRESH_CYCLE_MS = 5000;
    static constexpr uint32_t FIRST_REFRESH_MS = 22;
    static constexpr uint32_t SOURCE_STATE_MS = 1000;
    static constexpr uint32_t REREGISTER_MS = 1000;
    static constexpr uint32_t POLL_IDLE_MS = 500;
    static constexpr uint32_t BRIDGE_GAP = 3;

    enum SendFlagE : uint16_t {
        SEND_NOW = 0x0001,
        SEND_REPEAT = 0x0400,
        SEND_CHANGED = SEND_REPEAT | SEND_NOW,
    };
    enum AddressFlagE : uint16_t {
        ADDRESS_COMMITTED = 0x0001,
        ADDRESS_IN_FORCE = 0x0002,
        ADDRESS_SHARED = 0x0004,
        ADDRESS_IN_USE = 0x0010,
        ADDRESS_ANNOUNCED = 0x0100,
    };

    explicit WdmxOutputService(uint8_t priority, WdmxOutputOptionsC options = {});
    ~WdmxOutputService() override;

    bool Start(uint8_t flags, const char* name, Wyre2Node& node) override;
    void Stop() override;
    void Poll() override;

    void SetPriority(uint8_t priority);
    // Stores the bytes that differ and flags them; returns the end index.
    int32_t SendSlots(int32_t start, int32_t count, const uint8_t* bytes);
    void MarkInUse(int32_t start, int32_t count);
    void UnmarkInUse(int32_t start, int32_t count);
    void Commit();
    bool IsOnlyInUse(int32_t index) const;
    // The merged levels other sources send (indexes 0 to 32766). Written by
    // the engine under the service's lock; read them with CopyReceivedLevels.
    const uint8_t* ReceivedLevels() const { return m_received.data(); }
    void CopyReceivedLevels(std::vector<uint8_t>& levels) const;

    // One round of the periodic thread.
    void Tick();

    // Inspection for tests (take the lock).
    uint16_t SendFlags(int32_t index) const;
    uint16_t AddressFlags(int32_t index) const;
    uint8_t Priority() const;
    AddressRangeList AnnouncedSet() const;
    // The addresses the last Poll handed to the engine.
    AddressRangeList LastChangedSet() const;
    // The engine (null when not started); callers hold no lock across use.
    WdmxEngine* Engine() { return m_engine.get(); }
    std::mutex& Lock() { return m_mutex; }

private:
    class HostC;
    struct TimerS {
        bool enabled = true;
        uint32_t deadline = 0;
        uint32_t interval = 0;
    };

    static void TickCallback(void* service);
    uint32_t Now() const;
    bool Expired(const TimerS& timer, uint32_t now) const { return timer.deadline - now > timer.interval; }
    static void Restart(TimerS& timer, uint32_t now) { timer.deadline = now + timer.interval; }
    // Cuts [start, start + count) to 0..32766; false when nothing is left.
    static bool Cut(int32_t& start, int32_t& count);
    // Needs m_mutex held.
    void StopLocked();
    void RunRefresh(uint32_t now);
    void BuildChangedSet();
    void UpdateSourceState();
    void Reregister();

    mutable std::mutex m_mutex;
    WdmxOutputOptionsC m_options;
    PeriodicCallbackThread m_thread;
    Platform::IClockC* m_clock = nullptr;
    uint32_t m_lastRefresh = 0;
    uint32_t m_pollCounter = 0;
    uint32_t m_pollCopy = 0;
    uint8_t m_priority;
    uint32_t m_refreshCount = INDEX_COUNT;
    uint32_t m_highestWritten = 0;
    bool m_inUseChanged = false;
    std::vector<uint8_t> m_received;
    std::vector<uint8_t> m_output;
    std::vector<uint16_t> m_sendFlags;
    std::vector<uint16_t> m_addressFlags;
    AddressRangeList m_announced;
    AddressRangeList m_changed;
    std::unique_ptr<HostC> m_host;
    std::unique_ptr<WdmxEngine> m_engine;
    TimerS m_refreshTimer;
    TimerS m_callbackTimer;
    TimerS m_sourceStateTimer;
    TimerS m_reregisterTimer;
    // The next index each refresh path starts at (per service: the console has one).
    uint32_t m_pollRefreshIndex = 0;
    uint32_t m_tickRefreshIndex = 0;
    XPort* m_transport = nullptr;
};

} // namespace Wyre2
