/*
 * Two fakes let the DMP library run without a network. The SDT fake records blocks, component
 * calls and released packets, and its public fields let a test choose the next handle, the message
 * size and what is refused. The discovery fake looks up CIDs and handles in a table that the test
 * fills. The remaining interface methods return fixed results. Only the list of sent blocks is
 * guarded by a mutex and only the release count is atomic, so the other fields need care when
 * threads are running.
 */
#pragma once
// Fakes around the DMP library: an SDT library that keeps every block sent
// and every component call, and a discovery that knows a few CIDs.

#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Sdt/ISDT.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

class FakeDmpSdtC : public ISDT {
public:
    struct SentBlock {
        int32_t source;
        CSessionID session;
        int32_t destination;
        std::vector<uint8_t> bytes;
        SdtDelivery delivery;
        bool flush;
    };
    struct ComponentCall {
        bool create;
        int32_t handle;
        int32_t interfaceIndex;
        uint16_t protocol;
    };

    bool SetProtocolHandler(uint16_t protocol, ISDTProtocolHandler* handler) override
    {
        // A later call replaces the entry, so setting a null handler leaves a null entry behind,
        // which is what a test sees after shut-down.
        handlers[protocol] = handler;
        return true;
    }
    bool CreateComponent(const CID&, int32_t interfaceIndex, uint16_t protocol, const void*,
                         int32_t& handle) override
    {
        // The refusal comes before the handle is set and before anything is recorded, so a refused
        // creation does not show up in componentCalls.
        if (interfaceIndex == refuseInterface)
            return false;
        // The handle stays the same until the test changes nextHandle, so one component created on
        // several interfaces gets one handle for all of them.
        handle = nextHandle;
        componentCalls.push_back({true, handle, interfaceIndex, protocol});
        return true;
    }
    void DestroyComponent(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool) override
    {
        // The index is kept as passed, so a test can tell one call for every interface, -1, from a
        // call for each interface.
        componentCalls.push_back({false, handle, interfaceIndex, protocol});
    }
    uint32_t GetMaxMessageSize(int32_t, const CSessionID&) override { return maxMessageSize; }
    bool Send(int32_t handle, const CSessionID& session, int32_t destination, const uint8_t* data, uint32_t length,
              const SdtSendOptions& options) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The octets are copied, so the record does not depend on the caller's buffer. A block is
        // recorded even when acceptSends is false, so a test can inspect a block that was refused.
        sent.push_back({handle, session, destination, std::vector<uint8_t>(data, data + length), options.delivery,
                        options.flushAfter});
        return acceptSends;
    }
    // Counts the packet and does not free it, so tests can use packets that live on their own
    // stack.
    void ReleaseData(CSDTPacket*) override { ++releasedPackets; }

    std::vector<SentBlock> Sent()
    {
        // Gives a copy made under the lock, so a test can go through it while another thread
        // sends. Call it again to see newer blocks.
        std::lock_guard<std::mutex> lock(m_mutex);
        return sent;
    }

    // Everything else does nothing.
    bool SetSessionListener(ISDTSessionListener*, uint32_t) override { return true; }
    void Tick() override {}
    int32_t GetInterfaceCount(bool) override { return 1; }
    int32_t GetSockets(bool, int32_t*, int32_t) override { return 0; }
    int32_t GetConnectedCount(const CSessionID&) override { return 0; }
    int32_t GetMemberCount(const CSessionID&) override { return 0; }
    // The queries and session calls that return false leave their output arguments untouched, so a
    // caller must not read them.
    bool GetChannelParams(const CSessionID&, int32_t, SDTChannelParams&) override { return false; }
    bool IsConnected(int32_t, const CSessionID&) override { return false; }
    bool IsChannelMember(int32_t, const CSessionID&) override { return false; }
    int32_t GetLeaderBacklog(const CSessionID&) override { return 0; }
    int32_t GetMemberBacklog(int32_t, const CSessionID&) override { return 0; }
    int32_t GetLeaderBacklogTo(const CSessionID&, int32_t) override { return 0; }
    bool Flush(int32_t, const CSessionID&) override { return true; }
    void RequestSessions(int32_t, int32_t) override {}
    bool CreateSession(int32_t, int32_t, uint16_t, CSessionID&, const SdtSessionOptions&) override { return false; }
    void DestroySession(const CSessionID&) override {}
    void SetChannelParams(const CSessionID&, const SDTChannelParams&, int32_t) override {}
    bool AddMember(int32_t, const CSessionID&) override { return false; }
    void RemoveMember(int32_t, const CSessionID&) override {}
    void RequestAcks(const int32_t*, int32_t, const CSessionID&) override {}
    bool AcceptJoin(int32_t, CSDTJoinRequest*, uint32_t, uint32_t, CSessionID&) override { return false; }
    void RefuseJoin(int32_t, CSDTJoinRequest*, uint8_t) override {}
    bool AcceptConnect(int32_t, const CSessionID&) override { return false; }
    void RefuseConnect(int32_t, const CSessionID&, uint8_t) override {}
    void LeaveSession(int32_t, const CSessionID&, uint8_t) override {}
    bool FlushAndSend(int32_t, const CSessionID&, int32_t, const uint8_t*, uint32_t, SdtDelivery) override
    {
        return false;
    }
    void PurgeRetransmissions(const CSessionID&) override {}
    void StopAcks(int32_t, const CSessionID&) override {}
    void HandleSocketFailure(int32_t) override {}
    void SetReciprocalJoinRefusal(bool, uint32_t) override {}
    void SetIgnoreReciprocalJoins(bool) override {}
    void SetAlwaysReciprocalJoin(bool) override {}
    bool Start(const SdtStartOptions&) override { return true; }
    void Stop() override {}

    std::map<uint16_t, ISDTProtocolHandler*> handlers;
    int32_t nextHandle = static_cast<int32_t>(0x80000002u);
    // -2 matches no interface that the tests use. -1 would not do as the neutral value, since it
    // stands for every interface.
    int32_t refuseInterface = -2;
    uint32_t maxMessageSize = 1400;
    bool acceptSends = true;
    std::vector<ComponentCall> componentCalls;
    std::vector<SentBlock> sent;
    // Atomic because packets may be handed back on the library's queue thread while the test reads
    // the count.
    std::atomic<int> releasedPackets{0};

private:
    std::mutex m_mutex;
};

class FakeDmpDiscoveryC : public IDiscovery {
public:
    // Adding a CID again replaces its handle. Nothing locks the table, so add entries while no
    // other thread is looking one up.
    void Add(const CID& cid, int32_t handle) { m_handles[cid] = handle; }

    bool FindHandle(const CID& cid, int32_t& handle) override
    {
        // The handle is written only when the CID is found; otherwise the caller's value stays.
        const auto found = m_handles.find(cid);
        if (found == m_handles.end())
            return false;
        handle = found->second;
        return true;
    }
    bool GetCID(int32_t handle, CID& cid) override
    {
        // The table is keyed by CID, so finding a handle means going through it. If two CIDs
        // shared a handle, the lower CID would be returned.
        for (const auto& entry : m_handles) {
            if (entry.second == handle) {
                cid = entry.first;
                return true;
            }
        }
        return false;
    }

    // The false result leaves the array pointer and the count unset. Nothing is allocated, which
    // is why FreeComponents has nothing to do.
    bool GetComponentsOnInterface(DiscoveryKind, uint16_t, int32_t, DiscoveryComponentCopy*&, uint32_t&) override
    {
        return false;
    }
    bool GetComponents(DiscoveryKind, uint16_t, DiscoveryComponentCopy*&, uint32_t&) override { return false; }
    void FreeComponents(DiscoveryComponentCopy*, uint32_t) override {}
    bool CountComponentsOnInterface(DiscoveryKind, uint16_t, int32_t, uint32_t&) override { return false; }
    bool CountComponents(DiscoveryKind, uint16_t, uint32_t&) override { return false; }
    void Tick() override {}
    bool HasProtocol(int32_t, uint16_t) override { return false; }
    bool HasAddress(int32_t, uint16_t, int32_t) override { return false; }
    bool GetAddressState(int32_t, uint16_t, int32_t, int32_t&) override { return false; }
    bool GetProtocolData(int32_t, uint16_t, void*&) override { return false; }
    void FreeProtocolData(uint16_t, void*) override {}
    bool GetAddress(int32_t, int32_t, uint16_t, CIPAddr&) override { return false; }
    bool RegisterLocal(const CID&, const CIPAddr&, uint16_t, const void*, int32_t&) override { return false; }
    bool SetInactive(int32_t, int32_t, uint16_t, bool) override { return false; }
    bool AddPermanent(const CID&, const CIPAddr&, uint16_t, const void*, int32_t&) override { return false; }
    bool AddListener(IDiscoveryListener*, uint16_t, uint32_t) override { return false; }
    void ReplayToListener(IDiscoveryListener*, uint16_t, uint32_t) override {}
    void RemoveListener(IDiscoveryListener*, uint16_t) override {}
    bool Remove(int32_t, uint16_t, int32_t, bool) override { return false; }
    bool Heard(const CID&, const CIPAddr&, int32_t&) override { return false; }
    bool FindAddress(int32_t, int32_t, const uint16_t*, uint32_t, CIPAddr&) override { return false; }
    bool AddManual(const CID&, const CIPAddr&, int32_t&) override { return false; }
    bool Start(CACNLog*, void*, CSocketLib*, const int32_t*, uint32_t, const char*, DiscoverySearchMode, bool,
               int32_t, int32_t) override
    {
        return true;
    }
    void Stop() override {}
    bool WriteSlpConf(bool, bool) override { return false; }

private:
    std::map<CID, int32_t> m_handles;
};
