#pragma once
// The receiving end of DMP for the framework. The framework registers its
// components with the DMP library through the proxy, which is their
// IDMPCallback: the library hands it raw packets (OnDMPPackets, with the DMP
// lock held), the proxy only queues them, and its own thread parses each
// block and raises the framework's callback once per delivered message,
// with the address resolved and the values decoded into host form (data
// types from the framework's IDMPProtocolCallback). The framework's
// callbacks thus run without any DMP or SDT lock and may answer at once.
//
// Delivery of one received address:
//   - single (also each address of a range when whole ranges is false):
//     one call per address with its value (kinds 0 and 1: the one value
//     with every address);
//   - range (whole ranges, count 2 or more, not AllocateMapReply): one call
//     per run of addresses; a run ends where the data type changes and
//     after a type-12 value; a range without values is one call;
//   - MapProperty: one MapPropertyRequest per actual address with its
//     virtual address (1, 2 or 4 octets by magnitude);
//   - virtual addresses: translated by the DMP library's virtual maps, each
//     translated entry delivered as above; kind 3 is refused.
// After each packet, EndOfPackets once per distinct (component, session).
//
// Every read stays inside the received block; the values of one call must
// fit the 1440-octet value buffer (more ends the PDU like an unpack
// failure). Received commands are counted into the library's diagnostics.
//
// Threads and locks: OnDMPPackets posts only. Parsing and the callbacks run
// on the proxy's queue thread, one packet at a time. CreateComponent and
// DestroyComponent run on the framework's thread; the component table has
// a small lock of its own for them and the parsing thread.

#include "Acn/CACNLog.h"
#include "Acn/CWorkQueue.h"
#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/IDMPCallback.h"
#include "Acn/Dmp/IDMPLibrary.h"
#include "Acn/Dmp/IDMPProtocolCallback.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CDMPProxy : public IDMPCallback {
public:
    static constexpr uint32_t VALUE_BUFFER_SIZE = 1440;
    // The most MapPropertyRequest calls one range-type MapProperty gives.
    static constexpr uint32_t MAX_MAPPED_RANGE = 65536;
    // How the value buffer is allocated (tests replace it); null: failed.
    using BufferAllocator = std::function<std::unique_ptr<uint8_t[]>(size_t)>;

    // A started proxy, or null when its value buffer could not be allocated
    // ("CDMPProxy: Unable to allocate internal buffer of 1440 bytes") or its
    // thread not started. The framework passes priority 0 and whole ranges.
    static std::unique_ptr<CDMPProxy> Create(IDMPLibrary* library, IDMPCallback* callback,
                                             IDMPProtocolCallback* protocol, CACNLog* log, void* logContext,
                                             int32_t threadPriority, bool wholeRanges,
                                             const BufferAllocator& allocate = nullptr);
    // Stops the delivery thread (a packet being delivered finishes first);
    // packets still queued stay until the destructor hands them back. Call
    // before the DMP library shuts down, so that no delivery is inside the
    // library while it goes. Takes the queue's control lock.
    void StopDelivery() { m_queue.Stop(); }
    // Stops the thread and hands back every packet still queued. The DMP
    // library keeps the proxy as its components' callback: delete the proxy
    // only once they were destroyed or the library was shut down.
    ~CDMPProxy() override;
    CDMPProxy(const CDMPProxy&) = delete;
    CDMPProxy& operator=(const CDMPProxy&) = delete;

    // The DMP library's operations with the proxy as the callback; on 0
    // the component table follows. Take the table's lock.
    int32_t CreateComponent(const CID& cid, const DMPComponentInfo& info, int32_t& handle, const int32_t* interfaces,
                            int32_t interfaceCount);
    int32_t DestroyComponent(int32_t handle, const int32_t* interfaces, int32_t interfaceCount);
    bool IsRegistered(int32_t handle);

    // Queues the packet for the proxy's thread (a refused one goes back at once).
    void OnDMPPackets(CSDTPacket* packet) override;
    // What the thread does with one packet, on the caller's thread: parses
    // every entry of a registered component, raises EndOfPackets, counts
    // and gives the packet back. Not to be called beside the thread.
    void ProcessPacket(CSDTPacket* packet);

    size_t QueuedPackets() { return m_queue.QueuedCount(); }

private:
    class Queue : public CWorkQueue {
    public:
        explicit Queue(CDMPProxy& owner) : m_owner(owner) {}
        ~Queue() override { Shutdown(); }

    protected:
        void Process(void* record) override { m_owner.ProcessPacket(static_cast<CSDTPacket*>(record)); }
        void Discard(void* record) override { m_owner.m_library->ReleasePacket(static_cast<CSDTPacket*>(record)); }

    private:
        CDMPProxy& m_owner;
    };

    // The entry being parsed.
    struct Context {
        CSessionID session;
        int32_t sender;
        int32_t receiver;
        uint8_t flags;
    };
    // Values still to be read: the message data from the current position.
    struct Values {
        const uint8_t* data;
        uint32_t length;
        uint32_t position = 0;
        uint32_t Left() const { return length - position; }
    };

    CDMPProxy(IDMPLibrary* library, IDMPCallback* callback, IDMPProtocolCallback* protocol, CACNLog* log,
              void* logContext, bool wholeRanges);

    void ParseBlock(const Context& context, const uint8_t* block, uint32_t length);
    void HandlePdu(const Context& context, CDMPBlockReader& reader);
    // Each delivery: false when the PDU must end (the failure is logged).
    bool DeliverSingle(const Context& context, uint32_t vector, const CDMPAddress& address, Values& values);
    bool DeliverRange(const Context& context, uint32_t vector, const CDMPAddress& address, Values& values);
    bool DeliverMapped(const Context& context, const CDMPAddress& address, uint8_t mapType, Values& values);
    bool DeliverVirtual(const Context& context, uint32_t vector, const CDMPAddress& address, Values& values);
    void RefuseVirtualMixed(const Context& context, uint32_t vector, const CDMPAddress& address);

    // The type and size of one value at address; size 0: no value.
    uint32_t ValueType(const Context& context, uint32_t vector, uint32_t address, uint32_t& type) const;
    // Decodes one value into the value buffer at m_used; false when it is
    // malformed, runs past the data or would not fit the buffer.
    bool DecodeValue(Values& values, uint32_t type, uint32_t size, uint32_t& written);
    // Raises the callback slot of the vector; counts the command.
    void Raise(const Context& context, uint32_t vector, const CDMPAddress& address, uint32_t length,
               const uint8_t* values);
    void LogFailure(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    Queue m_queue;
    IDMPLibrary* m_library;
    IDMPCallback* m_callback;
    bool m_wholeRanges;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_used = 0;  // octets of the buffer holding the values of the call being built
    IDMPProtocolCallback* m_protocol;
    CACNLog* m_log;
    void* m_logContext;

    // Indexed by handle without bit 31: the handle while registered, else -1.
    std::mutex m_tableGuard;
    std::vector<int32_t> m_components;

    std::vector<CDMPAddress> m_translations;
    std::vector<uint16_t> m_offsets;

    // Per packet (the proxy's thread only).
    std::vector<std::pair<int32_t, CSessionID>> m_endPairs;
    uint32_t m_singleReceived = 0;
    uint32_t m_multipleReceived = 0;
};
