#pragma once
// The node status protocol machine (protocol 8): announces the node's own
// status record on the group 236.1.0.2, port 6107, hears the statuses of the
// other nodes, keeps a record per (MAC, application id), notices new nodes,
// session changes and silent nodes (NodeFound, NodeLost), and, on a node
// that may spoof, sends the statuses of the others by unicast to the nodes
// that cannot hear the group (the spoofing node is elected: the lowest IP
// address wins).
//
// Timing: the announce timer sends bursts of six full statuses 1500 ms
// apart (after creation, SetInterval, Rename and every newly found node),
// then one status per announce interval, a full one every 20th (every one
// for intervals of 30 s and more). The expiry step runs once a second and
// takes every record whose expiry time (last status + 3 intervals) has
// passed offline. The timers belong to the machine, so that one process can
// run several nodes (the console runs one).
//
// Threads and locks: the work thread (made by Start unless the options say
// NONE; tests then call WorkRound) does all receiving, announcing, expiring
// and spoofing. Every public operation takes the machine's mutex, except
// Start and Stop, which take it around their own steps and never hold it
// while the work thread is joined. NodeFound and NodeLost are called after
// the mutex is released, on the thread that ran the step (the work thread
// in the console): they may call the machine's public operations.
// Lock order: machine mutex, then the registry's, then the transport's.

#include "Wyre2/Node/INodeStatusTraceC.h"
#include "Wyre2/Node/NodeStatusCodec.h"
#include "Wyre2/Node/NodeStatusRecord.h"
#include "Wyre2/Node/NodeTypeFilter.h"

#include "Platform/Clock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace Wyre2 {

class NodeRegistry;
class XPort;
class XPortDatagramEndpoint;
class XPortDatagramProtocol;
class XPortEventC;

// Result codes of the machine (facility 500).
enum NodeStatusCode : uint32_t {
    NODE_STATUS_OK = 0x01F40000,
    NODE_STATUS_NO_TRANSPORT = 0x81F40003,
    NODE_STATUS_NO_ENDPOINT = 0x81F40006,
    NODE_STATUS_NO_THREAD = 0x81F40018,
    NODE_STATUS_WRONG_STATE = 0x81F40021,  // Start while running, a work round while stopped
};

enum class NodeStatusWorkThread { RUN, NONE };

// How the node takes part in spoofing: the console takes no part.
enum class NodeStatusSpoofMode {
    NONE = 0,
    UNICAST_ONLY = 1,  // cannot hear the group: served by a spoofing node
    MAY_SPOOF = 2,     // may spoof, and spoofs until one with a lower address is heard
};

struct NodeStatusOptionsC {
    NodeStatusWorkThread workThread = NodeStatusWorkThread::RUN;
    NodeStatusSpoofMode spoofMode = NodeStatusSpoofMode::NONE;
    INodeStatusTraceC* trace = nullptr;  // not owned; none: no trace
    // The node's hardware address when GetMac gives none: the bytes written
    // (6 to be used). None: the line's adapter ("qelwyre2.cfg", else the
    // fastest Ethernet interface).
    std::function<size_t(uint8_t* buffer, size_t size)> localMac;
    uint32_t group = 0xEC010002;  // 236.1.0.2
    uint16_t port = 6107;
};

class NodeStatus2 {
public:
    static constexpr uint32_t QUEUE_CAPACITY = 50;
    static constexpr uint32_t RECEIVE_BUFFER_SIZE = 32768;
    static constexpr uint32_t RECEIVE_LIMIT_MS = 20;  // receiving per work round
    static constexpr uint32_t WAIT_MS = 10;           // the work thread's wait for a packet
    static constexpr uint32_t EXPIRY_PERIOD_MS = 1000;
    static constexpr uint32_t MIN_INTERVAL_MS = 500;
    static constexpr uint32_t BURST_GAP_MS = 1500;
    static constexpr uint8_t BURST_LENGTH = 6;
    static constexpr uint32_t FULL_EVERY = 20;        // out of a burst: every 20th status is full
    static constexpr uint32_t ALWAYS_FULL_MS = 30000; // intervals from here on: every status full
    static constexpr uint32_t SPOOF_INTERVAL_MS = 600000;
    static constexpr uint32_t SPOOF_GAP_MS = 500;
    static constexpr uint8_t SPOOF_FULL_AFTER = 5;
    static constexpr int LEAVING_STATUSES = 5;
    static constexpr uint32_t LEAVING_GAP_MS = 20;
    static constexpr uint32_t SPOOF_LEAVING_GAP_MS = 100;
    static constexpr size_t NAME_LIMIT = 63;
    // Remote records kept at most; a new node beyond it replaces the record
    // offline longest (online records are never replaced).
    static constexpr size_t MAX_REMOTE_RECORDS = 1024;

    using RecordKey = std::pair<NodeMac, uint8_t>;  // (MAC, application id)

    // registry: the node's (may be null); gets protocol 8 entered and feeds
    // the own record's tables. clock: not owned, outlives the machine.
    NodeStatus2(const char* name, uint8_t flagsByte, uint16_t nodeType, Platform::IClockC& clock,
                NodeRegistry* registry, NodeStatusOptionsC options = {});
    // Stops the machine; deletes every record.
    virtual ~NodeStatus2();
    NodeStatus2(const NodeStatus2&) = delete;
    NodeStatus2& operator=(const NodeStatus2&) = delete;

    // Binds to the transport's protocol 8 with an endpoint and starts the
    // work thread: NODE_STATUS_OK, or NODE_STATUS_WRONG_STATE (running),
    // NODE_STATUS_NO_TRANSPORT, NODE_STATUS_NO_ENDPOINT, NODE_STATUS_NO_THREAD.
    uint32_t Start(XPort* transport);
    // Ends the work thread, sends the leaving statuses, leaves the group and
    // gives the endpoint and protocol back. NODE_STATUS_OK.
    uint32_t Stop();
    bool IsStopped() const { return m_stopped.load(); }

    // The own announce interval: at least MIN_INTERVAL_MS; a new burst follows.
    void SetInterval(uint32_t ms);
    // Bits 8 to 15 of flags word 0, the name (its first 64 bytes) and a new burst.
    void Rename(uint8_t flagsByte, const char* name);
    // Bits 24 to 31 of flags word 0.
    void SetTopByte(uint8_t value);
    void SetFlagsWord(size_t word, uint32_t value);
    // The own IP address until Start takes the transport's (a unicast-only
    // node refreshes it before each send).
    void SetOwnAddress(uint32_t address);
    void SetFilter(const NodeTypeFilter& filter);

    // One round of the work thread: join, receive, announce, expire, spoof.
    // NODE_STATUS_WRONG_STATE when stopped.
    uint32_t WorkRound();
    // The steps of a round, also for tests and fuzzing (no transport needed:
    // without one nothing is sent).
    void ProcessStatus(const uint8_t* data, size_t received);
    void AnnounceStep();
    void ExpiryStep();
    void SpoofStep();

    // Copies for inspection.
    NodeStatusRecord OwnRecord() const;
    std::optional<NodeStatusRecord> Remote(const NodeMac& mac, uint8_t applicationId) const;
    size_t RemoteCount() const;
    int32_t OnlineCount() const;
    // Packets waiting in the endpoint (0 when not bound), and packets taken
    // from it so far.
    size_t PendingPackets() const;
    uint64_t PacketsReceived() const;

protected:
    // Called after the step's mutex is released, with a copy of the record.
    virtual void NodeFound(const NodeStatusRecord& record);
    virtual void NodeLost(const NodeStatusRecord& record);
    // The node's own hardware address; false: ask the adapter.
    virtual bool GetMac(uint8_t* mac);

private:
    struct TimerS {
        bool enabled = false;
        uint32_t deadline = 0;
        uint32_t interval = 0;
    };
    enum class ReportE { FOUND, LOST };

    static bool Expired(const TimerS& timer, uint32_t now) { return timer.enabled && timer.deadline - now > timer.interval; }
    static void Restart(TimerS& timer, uint32_t interval, uint32_t now);
    void Trace(NodeStatusTraceLevel level, int line, const char* text);

    // Need m_mutex held.
    void ProcessLocked(const uint8_t* data, size_t received);
    void AnnounceLocked();
    void ExpiryLocked();
    void SpoofLocked();
    void SetIntervalLocked(uint32_t ms);
    void StartBurstLocked();
    void SetNameLocked(const char* name, size_t limit);
    void FindMacLocked();
    NodeStatusRecord* RecordFor(const RecordKey& key);
    bool MakeRoomLocked();
    void EraseRecordLocked(std::map<RecordKey, std::unique_ptr<NodeStatusRecord>>::iterator found);
    void PlaceInExpiryList(NodeStatusRecord* record);
    void TakeOutOfExpiryList(NodeStatusRecord* record);
    void SetOnline(NodeStatusRecord& record);
    void SetOffline(NodeStatusRecord& record);
    void Report(ReportE kind, const NodeStatusRecord& record);
    void CopyRegistryLocked();
    void SendStatus(NodeStatusRecord& record, NodeStatusKind kind, uint32_t address);
    void SpoofSend(NodeStatusRecord& record);
    void RefreshOwnAddress();
    // Stopped again: the endpoint closed, the protocol given back.
    void ReleaseBindingLocked();

    // Calls NodeFound and NodeLost for what the last step collected; takes
    // and releases m_mutex to take the list.
    void DeliverReports();
    void WorkThread();

    mutable std::mutex m_mutex;
    Platform::IClockC& m_clock;
    NodeRegistry* m_registry;
    NodeStatusOptionsC m_options;
    NodeTypeFilter m_filter;

    std::shared_ptr<XPortEventC> m_wake;
    bool m_joined = false;
    std::map<RecordKey, std::unique_ptr<NodeStatusRecord>> m_remotes;
    std::list<NodeStatusRecord*> m_expiryList;       // ordered by expiry time
    std::vector<NodeStatusRecord*> m_spoofList;      // newest first
    size_t m_spoofCursor = 0;
    bool m_spoofCursorStarted = false;
    int32_t m_onlineCount = 0;
    NodeStatusRecord m_own;

    XPort* m_transport = nullptr;
    XPortDatagramProtocol* m_protocol = nullptr;
    XPortDatagramEndpoint* m_endpoint = nullptr;

    bool m_burst = false;
    uint8_t m_burstCount = 0;
    bool m_announceFirstRun = true;
    TimerS m_announceTimer;
    TimerS m_expiryTimer;
    uint32_t m_roundCounter = 0;

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopped{true};
    std::thread m_thread;
    std::vector<uint8_t> m_receiveBuffer;
    uint64_t m_packetsReceived = 0;
    std::vector<std::pair<ReportE, NodeStatusRecord>> m_reports;
};

} // namespace Wyre2
