/*
 * Gives tests two ways to watch node statuses. GroupCaptureC takes the statuses sent through an
 * in-process hub from its own queue, decodes them and keeps them with the fake time of the drain.
 * StatusFields, SetName and Status build encoded bytes, which JournalMachineC takes in through
 * Feed with no transport at all. What a service or machine concludes comes out as text entries
 * that tests compare as whole journals. Both journals sit behind a mutex, so a test can read one
 * while another thread reports.
 */
#pragma once
// Test rig of the node status protocol: statuses built from fields, and a
// machine that journals what it finds and loses.

#include "BrenixFramework/Output/INodeStatusCallbackC.h"
#include "Wyre2/Node/NodeStatus2.h"
#include "Wyre2/Node/NodeStatusCodec.h"
#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Transport/InProcessXPortHubC.h"
#include "Wyre2/Transport/XPortEventC.h"
#include "Wyre2/Transport/XPortKinds.h"
#include "Wyre2/Transport/XPortPacketRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Wyre2Test {

constexpr uint32_t STATUS_GROUP = 0xEC010002;  // 236.1.0.2

using Journal = std::vector<std::string>;

// The framework's side: journals "found NAME" and "lost NAME".
class RecordingCallbackC : public INodeStatusCallbackC {
public:
    // A changed node arrives here as well as a new one, so the same node can be journaled as found
    // twice before it is lost.
    void NodeStatusChanged(const NodeStatusReportC& node) override { Add("found ", node); }
    void NodeStatusRemoved(const NodeStatusReportC& node) override { Add("lost ", node); }
    Journal Entries()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    NodeStatusReportC Last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }

private:
    void Add(const char* what, const NodeStatusReportC& node)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The name is bounded by nameLength, so it needs no terminating zero.
        m_entries.push_back(what + std::string(reinterpret_cast<const char*>(node.name), node.nameLength));
        m_last = node;
        // The kept copy drops the name pointer, since the buffer behind it may be gone after the
        // call; the entry above already holds the text.
        m_last.name = nullptr;
    }
    std::mutex m_mutex;
    Journal m_entries;
    NodeStatusReportC m_last;
};


// A status as the group carried it, with the fake time it was sent at.
struct HeardS {
    // The time given to Drain, which equals the send time as long as the queue is drained before
    // the clock moves on.
    uint32_t time = 0;
    uint8_t sender = 0;
    uint32_t length = 0;
    Wyre2::NodeStatusPacket packet;
};

// A listener of the node status group registered on the hub itself: every
// status sent is in its queue when the send returns.
class GroupCaptureC {
public:
    explicit GroupCaptureC(Wyre2::InProcessXPortHubC& hub) : m_hub(hub)
    {
        Wyre2::XPortRegistrationC registration;
        // The capture never waits on these events; it polls its queue in Drain.
        registration.events.datagramArrived = std::make_shared<Wyre2::XPortEventC>();
        registration.events.streamArrived = std::make_shared<Wyre2::XPortEventC>();
        registration.events.datagramProcessed = std::make_shared<Wyre2::XPortEventC>();
        registration.events.streamProcessed = std::make_shared<Wyre2::XPortEventC>();
        EXPECT_EQ(Wyre2::XPORT_OK, hub.Register(m_application, registration));
        bool first = false;
        hub.Applications().Join(m_application, STATUS_GROUP, Wyre2::XPORT_DEFAULT_PORT, first);
    }
    // Uses the hub, so the hub has to be declared before the capture and outlive it.
    ~GroupCaptureC() { m_hub.Unregister(m_application); }
    void Drain(uint32_t now)
    {
        Wyre2::XPortPacketRecord record;
        while (m_hub.Applications().TakeDatagram(m_application, record) == Wyre2::XPORT_OK) {
            HeardS heard;
            heard.time = now;
            heard.length = record.payloadLength;
            EXPECT_TRUE(Wyre2::DecodeNodeStatus(record.payload, record.payloadLength, heard.packet));
            heard.sender = heard.packet.header.sender;
            // The payload of a taken record is the taker's to free, and only after the decoder has
            // read it.
            Wyre2::XPortFreePayload(record.payload);
            m_heard.push_back(heard);
        }
    }
    size_t Count() const { return m_heard.size(); }
    // Keeps the order of arrival. The bound is inclusive: a status drained at exactly since is
    // returned.
    std::vector<HeardS> From(uint8_t sender, uint32_t since = 0) const
    {
        std::vector<HeardS> from;
        for (const HeardS& heard : m_heard)
            if (heard.sender == sender && heard.time >= since)
                from.push_back(heard);
        return from;
    }

private:
    Wyre2::InProcessXPortHubC& m_hub;
    uint8_t m_application = 0;
    std::vector<HeardS> m_heard;
};


inline Wyre2::NodeStatusFields StatusFields(uint8_t macLast, uint32_t ip, uint32_t session = 100,
                                            uint32_t interval = 1500)
{
    Wyre2::NodeStatusFields fields;
    fields.nodeType = 0x1302;
    fields.mac = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, macLast};
    fields.ipAddress = ip;
    fields.session = session;
    fields.intervalMs = interval;
    return fields;
}

// The caller keeps the name within fields.name and within 255 bytes, as its length is stored in
// one byte.
inline void SetName(Wyre2::NodeStatusFields& fields, const std::string& name)
{
    fields.nameLength = uint8_t(name.size());
    std::memcpy(fields.name.data(), name.data(), name.size());
}

inline std::vector<uint8_t> Status(const Wyre2::NodeStatusFields& fields,
                                   uint8_t kind = Wyre2::NODE_STATUS_FULL, uint8_t sender = 1)
{
    std::vector<uint8_t> bytes(Wyre2::NODE_STATUS_BUFFER_SIZE);
    const Wyre2::NodeStatusHeader header{kind, 3, 1, sender};
    // Encodes into the full-size buffer, then cuts it to the length the encoder returns.
    bytes.resize(Wyre2::EncodeNodeStatus(header, fields, bytes.data(), uint32_t(bytes.size())));
    return bytes;
}

// A machine without a transport (steps driven by the test) that journals
// "found NAME", "lost NAME", "update NAME" (a found report of a changed node).
class JournalMachineC : public Wyre2::NodeStatus2 {
public:
    JournalMachineC(Platform::IClockC& clock, Wyre2::NodeStatusOptionsC options = {},
                    const char* name = "Console")
        : NodeStatus2(name, 0, 0x1302, clock, nullptr, Options(std::move(options)))
    {
    }
    // Stops here and not just in the base class, because NodeFound and NodeLost use the mutex and
    // journal, which are destroyed right after this body.
    ~JournalMachineC() override { Stop(); }

    void Feed(const std::vector<uint8_t>& status) { ProcessStatus(status.data(), status.size()); }
    // Inside the class this method hides the Journal alias, so the type is written out.
    std::vector<std::string> Journal()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_journal;
    }
    std::vector<std::string> TakeJournal()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> journal;
        // Reading and emptying happen under one lock, so an entry lands in this result or in the
        // next, never in both.
        journal.swap(m_journal);
        return journal;
    }

protected:
    void NodeFound(const Wyre2::NodeStatusRecord& record) override
    {
        Add(record.update ? "update " : "found ", record);
    }
    void NodeLost(const Wyre2::NodeStatusRecord& record) override { Add("lost ", record); }

private:
    // Static because it runs before the base class is constructed, when no member exists yet. It
    // overrides the caller's choice of work thread but keeps a localMac the caller supplied.
    static Wyre2::NodeStatusOptionsC Options(Wyre2::NodeStatusOptionsC options)
    {
        options.workThread = Wyre2::NodeStatusWorkThread::NONE;
        if (!options.localMac)
            options.localMac = [](uint8_t* buffer, size_t) {
                // The first byte 0x02 marks a locally administered address, so it differs from the
                // StatusFields addresses, which begin with 0x00.
                const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x01};
                std::memcpy(buffer, mac, sizeof mac);
                return sizeof mac;
            };
        return options;
    }
    void Add(const char* what, const Wyre2::NodeStatusRecord& record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_journal.push_back(what + std::string(reinterpret_cast<const char*>(record.fields.name.data()),
                                               record.fields.nameLength));
    }

    std::mutex m_mutex;
    std::vector<std::string> m_journal;
};

} // namespace Wyre2Test
