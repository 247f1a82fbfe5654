#pragma once
// Hands discovery's listener calls to a target listener on a thread of its
// own: discovery calls its listeners with the table lock held, so each call
// is copied (with the DMP or test protocol's record) into an event and
// passed on later, in order, on the queue's worker thread. Made by
// CDefaultACN::CreateDiscoveryListener; a call that cannot be queued (the
// queue did not start, or stopped) is dropped.

#include "Acn/CWorkQueue.h"
#include "Acn/Discovery/DiscoveryRecords.h"
#include "Acn/Discovery/IDiscoveryListener.h"

#include <optional>

class CQueuedDiscoveryListener final : public IDiscoveryListener {
public:
    // target must outlive this object.
    explicit CQueuedDiscoveryListener(IDiscoveryListener& target);
    ~CQueuedDiscoveryListener() override;

    bool Start(int32_t threadPriority);

    void OnManuallyAdded(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                         const void* record) override;
    void OnDiscovered(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                      const void* record) override;
    void OnInactive(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                    const void* record, bool wasDiscovered) override;
    void OnExpired(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                   const void* record, bool wasDiscovered) override;
    void OnRemoved(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                   const void* record, bool wasDiscovered) override;

private:
    enum class Kind { MANUALLY_ADDED, DISCOVERED, INACTIVE, EXPIRED, REMOVED };
    struct Event {
        Kind kind;
        uint32_t context;
        uint16_t protocol;
        int32_t handle;
        CID cid;
        CIPAddr address;
        bool wasDiscovered;
        std::optional<DmpDiscoveryRecord> dmp;
        std::optional<TestDiscoveryRecord> test;
        const void* Record() const;
    };
    class Queue : public CWorkQueue {
    public:
        explicit Queue(CQueuedDiscoveryListener& owner) : m_owner(owner) {}
        ~Queue() override { Shutdown(); }

    protected:
        void Process(void* record) override;
        void Discard(void* record) override { delete static_cast<Event*>(record); }

    private:
        CQueuedDiscoveryListener& m_owner;
    };

    void Post(Kind kind, uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
              const void* record, bool wasDiscovered);

    IDiscoveryListener& m_target;
    Queue m_queue;
};
