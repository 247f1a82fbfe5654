#pragma once
// One open SLP handle: its sockets, its service agent's thread and the
// user-agent side of its requests. Slp.h's functions are thin calls into
// this class; see there for the behaviour seen by callers.
//
// Sockets: per associated interface one socket bound to port 427 that has
// joined 239.255.255.253 (the service agent hears requests and answers from
// it) and one on a port of the system's choice (the user agent sends its
// requests from it and receives the unicast replies).
//
// Threads and locks: the agent thread receives and answers requests; the
// registrations are guarded by m_agentMutex (taken by the agent thread and
// by Register/Deregister). Requests run on the caller's thread. m_busy
// turns away a second concurrent call. The interface set changes only
// while the agent thread is stopped (Associate stops and restarts it).

#include "Platform/Clock.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpMessage.h"
#include "Platform/Slp/SlpServiceAgentC.h"
#include "Platform/UdpSocketC.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

class SlpHandleC {
public:
    // lifetimeClock ages the registrations; waits for replies use the real clock.
    explicit SlpHandleC(IClockC& lifetimeClock = SystemClockC::Instance());
    ~SlpHandleC();
    SlpHandleC(const SlpHandleC&) = delete;
    SlpHandleC& operator=(const SlpHandleC&) = delete;

    // Opens the sockets on the interfaces of "net.slp.interfaces" (all when
    // empty) and starts the agent thread. why is set on failure.
    SLPError Open(const char* language, std::string& why);
    SLPError AssociateInterfaces(const char* list, std::string& why);
    SLPError AssociateUnicast(const char* address);

    SLPError Register(const char* url, uint16_t lifetime, const char* attributes, bool fresh);
    SLPError Deregister(const char* url);

    // The request is sent as Slp.h says; onReply gets each reply of the
    // right function and XID and returns false to end the call at once
    // (the result is then SLP_OK and *stopped is set).
    SLPError RunRequest(SlpMessage request, const std::function<bool(const SlpMessage&)>& onReply,
                        bool& stopped);

    const std::string& Scopes() const { return m_scopes; }
    bool TryBegin() { return !m_busy.exchange(true); }
    void End() { m_busy.store(false); }

private:
    struct InterfaceC {
        std::string name;
        int systemIndex = 0;
        uint32_t address = 0;
        std::string addressText;
        UdpSocketC agent;
        UdpSocketC user;
    };

    // Opens both sockets of each adapter in addresses (all when empty).
    SLPError OpenInterfaces(const std::vector<uint32_t>& addresses, std::string& why,
                            std::vector<std::unique_ptr<InterfaceC>>& opened);
    void StartAgent();
    void StopAgent();
    void AgentMain();
    // Sends bytes by multicast on every interface or to the unicast agent.
    void Send(const std::vector<uint8_t>& bytes);

    std::string m_language;
    std::string m_scopes;
    size_t m_mtu = 1400;
    int m_ttl = 255;
    uint16_t m_nextXid = 0;
    uint32_t m_unicastAgent = 0;
    UdpSocketC m_unicastSocket;

    std::mutex m_agentMutex;
    SlpServiceAgentC m_agent;

    std::vector<std::unique_ptr<InterfaceC>> m_interfaces;
    std::thread m_agentThread;
    int m_wakeFd = -1;
    std::atomic<bool> m_stopAgent{false};
    std::atomic<bool> m_busy{false};
};

} // namespace Platform
