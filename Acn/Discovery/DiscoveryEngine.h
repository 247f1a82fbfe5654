#pragma once
// The working part of the discovery object: the component table, the
// protocol handlers, the SLP handle and the discovery cycle. Discovery
// forwards its table operations here and gives the engine its work queue
// and locks through DiscoveryServices.
//
// Locking: the engine takes the locks itself through the services: the
// table lock (shared for lookups, exclusive for changes and for the cycle's
// scan) and the SLP lock around the handle's requests (searches and
// attribute questions, which wait for the network). Registrations and
// deregistrations change only the handle's own agent: they take the
// engine's registration mutex instead, so that a caller registering or
// renaming a component never waits for a search in progress. Stop takes
// both before it closes the handle. When the table lock and another are
// held the table lock is taken first; nothing takes the table lock while
// holding the SLP lock or the registration mutex. The cycle timer has a
// mutex of its own; it also guards the tick thread's wake.

#include "Acn/Discovery/DiscoveryTable.h"
#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Discovery/IDiscoverySlpC.h"
#include "Platform/Clock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DiscoveryEngine {
public:
    static constexpr int32_t FIRST_CYCLE_MS = 20;
    static constexpr int32_t CYCLE_MS = 10000;
    static constexpr int32_t AFTER_REGISTRATION_MS = 200;
    static constexpr int32_t RENEWAL_MS = 90000;
    static constexpr unsigned short LIFETIME_SECONDS = 120;
    static constexpr size_t ATTRIBUTE_BUFFER = 1200;

    DiscoveryEngine(Platform::IClockC& clock, IDiscoverySlpC& slp, DiscoveryServices& services);
    ~DiscoveryEngine();
    DiscoveryEngine(const DiscoveryEngine&) = delete;
    DiscoveryEngine& operator=(const DiscoveryEngine&) = delete;

    bool Start(CACNLog* log, void* logContext, CSocketLib* sockets, const int32_t* interfaces,
               uint32_t interfaceCount, const char* scopes, DiscoverySearchMode mode, bool localAgent);
    // Clears the table (no events), closes the SLP handle; only when started.
    void Stop();
    bool IsStarted() const { return m_started.load(); }

    void Tick();
    // When Tick next runs a cycle: 0 when one is due, else the milliseconds
    // until the cycle deadline has passed; none while stopped. Takes the
    // cycle mutex.
    std::optional<uint32_t> TickDueInMs();
    // Called (cycle mutex held) whenever the cycle deadline is brought in
    // by something other than the cycle itself. Takes the cycle mutex.
    void SetTickWake(std::function<void()> wake);
    bool InternalRegister(int32_t handle, bool deregisterFirst);
    // Deregisters the URL of cid (takes the registration mutex).
    void Deregister(const CID& cid);
    // Asks the service at url for all its attributes (takes the SLP lock).
    void AskAttributes(const char* url);
    // Parses a received list (takes the exclusive table lock).
    void AttributesReceived(const std::string& text);

    bool RegisterLocal(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                       int32_t& handle);
    bool SetInactive(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify);
    bool AddPermanent(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                      int32_t& handle);
    bool AddManual(const CID& cid, const CIPAddr& address, int32_t& handle);
    // Takes the exclusive table lock.
    void ReserveLocal(const CID& cid);
    bool Remove(int32_t handle, uint16_t protocol, int32_t interfaceIndex, bool notify);
    bool Heard(const CID& cid, const CIPAddr& from, int32_t& handle);
    bool AddListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context);
    void RemoveListener(IDiscoveryListener* listener, uint16_t protocol);

    // The table under the shared lock for the read-only operations.
    template <typename F>
    auto Read(F&& read)
    {
        m_services.LockTableShared();
        struct Unlock {
            DiscoveryServices& services;
            ~Unlock() { services.UnlockTableShared(); }
        } unlock{m_services};
        return read(static_cast<const DiscoveryTable&>(m_table));
    }

    // Scope list and interface list of the running engine ("" when stopped).
    bool GetLists(std::string& scopes, std::string& interfaces);
    SLPHandle SlpHandle() const { return m_slpHandle; }
    CACNLog* LogSink() const { return m_log; }
    void* LogContext() const { return m_logContext; }

private:
    void SetCycle(int32_t intervalMs);
    static SLPBoolean OnUrl(SLPHandle handle, const char* url, unsigned short lifetime, SLPError error, void* cookie);
    static SLPBoolean OnAttributes(SLPHandle handle, const char* text, SLPError error, void* cookie);
    static void OnReport(SLPHandle, SLPError, void*) {}

    Platform::IClockC& m_clock;
    IDiscoverySlpC& m_slp;
    DiscoveryServices& m_services;
    std::atomic<bool> m_started{false};
    DiscoverySearchMode m_mode = DiscoverySearchMode::FULL;
    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;
    CSocketLib* m_sockets = nullptr;
    std::string m_scopes;
    std::string m_interfaces;
    std::mutex m_cycleMutex;
    // Guards the handle's registrations (see Locking above).
    std::mutex m_registrationMutex;
    int32_t m_interval = 0;
    uint32_t m_deadline = 0;
    std::function<void()> m_tickWake;
    DiscoveryTable m_table;
    std::unique_ptr<DiscoveryAttrC> m_handlers[DISCOVERY_PROTOCOL_COUNT];
    SLPHandle m_slpHandle = nullptr;
};
