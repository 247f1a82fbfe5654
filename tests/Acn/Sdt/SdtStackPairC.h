#pragma once
// Two SDT libraries, A and B, each on a fake socket library and a fake
// discovery that knows the other's component, linked in memory: Pump hands
// every datagram one side sent to the other (unicast to its address,
// multicast to it as well), synchronously and in order, until the link is
// quiet, and runs what the listeners decided meanwhile. Each listener
// answers as the connection manager does (a JOIN request: a reciprocal
// session of protocol 0 without a group, then AcceptJoin; a CONNECT
// request: AcceptConnect) after the library call returns; Run asks every
// led session for ACKs every 4 s, as the connection manager does.

#include "../RecordingLogC.h"
#include "Acn/CPDUBlockWalker.h"
#include "Acn/Ids/ByteOrder.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/CSDT.h"
#include "Acn/Sdt/SdtDatagram.h"
#include "Platform/FakeClockC.h"
#include "SdtFakes.h"

#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

class SdtTestLibraryC : public CSDT {
public:
    using CSDT::CSDT;
    using CSDT::FindComponent;
    using CSDT::ProcessNow;
};

// The SDT PDUs of a datagram by name, wrapped ones included: "JOIN",
// "JOIN_REFUSE 4", "LEAVING 6", "CONNECT", "CONNECT_ACCEPT 12" (with the
// association), "DISCONNECTING 12 6" (association, reason), "DATA 2"
// (client data of protocol identifier 2), ...
inline std::vector<std::string> SdtMessages(const std::vector<uint8_t>& datagram)
{
    static const char* const names[SDT_VECTOR_COUNT] = {
        "0",       "REL_WRAP", "UNREL_WRAP", "CHANNEL_PARAMS", "JOIN",           "JOIN_REFUSE",
        "JOIN_ACCEPT", "LEAVE",   "LEAVING",    "CONNECT",        "CONNECT_ACCEPT", "CONNECT_REFUSE",
        "DISCONNECT", "DISCONNECTING", "ACK", "NAK", "GET_SESSIONS", "SESSIONS"};
    std::vector<std::string> messages;
    if (datagram.size() < ROOT_DATA_OFFSET)
        return messages;
    CPDUBlockWalker base(datagram.data() + ROOT_DATA_OFFSET, datagram.size() - ROOT_DATA_OFFSET, 1, 0);
    while (base.Next() == CPDUBlockWalker::PDU_FOUND) {
        const uint32_t vector = base.Vector();
        if (vector >= SDT_VECTOR_COUNT)
            continue;
        if (vector == SDT_VECTOR_JOIN_REFUSE && base.DataLength() == 25) {
            messages.push_back("JOIN_REFUSE " + std::to_string(base.Data()[24]));
            continue;
        }
        if (vector == SDT_VECTOR_LEAVING && base.DataLength() >= 25) {
            messages.push_back("LEAVING " + std::to_string(base.Data()[24]));
            continue;
        }
        if (vector != SDT_VECTOR_REL_WRAP && vector != SDT_VECTOR_UNREL_WRAP) {
            messages.push_back(names[vector]);
            continue;
        }
        if (base.DataLength() < SDT_WRAPPER_HEADER_SIZE)
            continue;
        CPDUBlockWalker client(base.Data() + SDT_WRAPPER_HEADER_SIZE, base.DataLength() - SDT_WRAPPER_HEADER_SIZE, 2,
                               6);
        while (client.Next() == CPDUBlockWalker::PDU_FOUND) {
            if (client.Header() == nullptr)
                continue;
            const uint32_t protocol = UnpackUInt32(client.Header());
            const uint16_t association = UnpackUInt16(client.Header() + 4);
            if (protocol != SDT_CLIENT_PROTOCOL_SDT) {
                messages.push_back("DATA " + std::to_string(protocol));
                continue;
            }
            CPDUBlockWalker wrapped(client.Data(), client.DataLength(), 1, 0);
            while (wrapped.Next() == CPDUBlockWalker::PDU_FOUND) {
                const uint32_t inner = wrapped.Vector();
                std::string text = inner < SDT_VECTOR_COUNT ? names[inner] : "?";
                if (inner == SDT_VECTOR_CONNECT_ACCEPT || inner == SDT_VECTOR_CONNECT_REFUSE ||
                    inner == SDT_VECTOR_DISCONNECTING)
                    text += " " + std::to_string(association);
                if ((inner == SDT_VECTOR_CONNECT_REFUSE || inner == SDT_VECTOR_DISCONNECTING) &&
                    wrapped.DataLength() == 5)
                    text += " " + std::to_string(wrapped.Data()[4]);
                messages.push_back(text);
            }
        }
    }
    return messages;
}

// A datagram from cid holding the one SDT PDU that pack (out, room) -> size
// writes.
template <typename Pack>
std::vector<uint8_t> SdtDatagramFrom(const CID& cid, Pack pack)
{
    class OneCidC : public IComponentRegistry {
    public:
        explicit OneCidC(const CID& cid) : m_cid(cid) {}
        bool GetComponentCID(int32_t, CID& out) const override
        {
            out = m_cid;
            return true;
        }

    private:
        CID m_cid;
    } registry(cid);
    std::vector<uint8_t> datagram(ROOT_DATA_OFFSET + SDT_SESSIONS_BUFFER);
    datagram.resize(PackSdtDatagram(datagram.data(), datagram.size(), registry, 0, pack));
    return datagram;
}

// Records every callback as a line; answers JOIN and CONNECT requests (when
// answering), and with leaveOnDisconnect a DISCONNECT or LEAVE by leaving
// the session, with actions run after the library call (RunActions, on any
// thread: the calls and actions are guarded).
class AnsweringListenerC : public ISDTSessionListener {
public:
    void OnInterfaceDown(uint32_t, int32_t interfaceIndex) override { Add("down " + std::to_string(interfaceIndex)); }
    void OnSessionsOwnerInfo(uint32_t, const CID&, uint16_t channel, uint32_t protocol, const CIPAddr&,
                             const CIPAddr&) override
    {
        Add("owner " + std::to_string(channel) + " " + std::to_string(protocol));
    }
    void OnSessionsMemberInfo(uint32_t, const CID&, const CID&, uint16_t channel, uint16_t memberId,
                              uint16_t reciprocal, uint32_t protocol, const CIPAddr&, const CIPAddr&) override
    {
        Add("member " + std::to_string(channel) + " mid " + std::to_string(memberId) + " reciprocal " +
            std::to_string(reciprocal) + " " + std::to_string(protocol));
    }
    void OnLeaderSocketFailure(uint32_t, const CSessionID& session) override { Add("socket failure", session); }
    void OnMemberConnected(uint32_t, int32_t, const CSessionID& session) override { Add("connected", session); }
    void OnMemberDisconnected(uint32_t, int32_t, const CSessionID& session, uint32_t reason, uint32_t flag) override
    {
        Add("disconnected", session, " " + std::to_string(reason) + " " + std::to_string(flag));
    }
    void OnMemberLeft(uint32_t, int32_t, const CSessionID& session, uint32_t reason) override
    {
        Add("left", session, " " + std::to_string(reason));
    }
    void OnMemberLost(uint32_t, int32_t, const CSessionID& session) override { Add("lost", session); }
    void OnLostSequence(uint32_t, int32_t, const CSessionID& session) override { Add("lost sequence", session); }
    void OnSessionExpired(uint32_t, int32_t, const CSessionID& session) override { Add("expired", session); }
    void OnJoinRequest(uint32_t, int32_t member, CSDTJoinRequest* request) override
    {
        Add("join request");
        lastRequest = request;
        if (!answer)
            return;
        Act([this, member, request] {
            SdtSessionOptions options;
            options.params = request->params;
            CSessionID response;
            if (sdt->CreateSession(member, request->remoteChannel.Interface(), SDT_PROTOCOL_INTERNAL, response,
                                   options)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                led.push_back(response);
            }
            sdt->AcceptJoin(member, request, 64, 64, response);
        });
    }
    void OnConnectRequest(uint32_t, int32_t member, const CSessionID& session) override
    {
        Add("connect request", session);
        if (answer)
            Act([this, member, session] { sdt->AcceptConnect(member, session); });
    }
    void OnDisconnectRequest(uint32_t, int32_t member, const CSessionID& session) override
    {
        Add("disconnect request", session);
        if (leaveOnDisconnect)
            Act([this, member, session] { sdt->LeaveSession(member, session, 1); });
    }

    // Runs the queued answers; true when there were any.
    bool RunActions()
    {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            now.swap(actions);
        }
        for (const auto& action : now)
            action();
        return !now.empty();
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    // The calls so far, left in place.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return calls;
    }
    std::vector<CSessionID> Led()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return led;
    }

    ISDT* sdt = nullptr;
    bool answer = true;
    bool leaveOnDisconnect = false;
    std::vector<std::string> calls;
    std::vector<std::function<void()>> actions;
    // Sessions to ask for ACKs.
    std::vector<CSessionID> led;
    CSDTJoinRequest* lastRequest = nullptr;

private:
    void Act(std::function<void()> action)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        actions.push_back(std::move(action));
    }
    void Add(const std::string& call, const CSessionID& session = CSessionID(), const std::string& tail = "")
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        calls.push_back(session.Valid() ? call + " " + std::to_string(session.Number()) + tail : call + tail);
    }
    std::mutex m_mutex;
};

// Keeps the client data each local member was handed, one list per packet.
class CollectingHandlerC : public ISDTProtocolHandler {
public:
    struct Entry {
        int32_t receiver;
        CSessionID session;
        std::vector<uint8_t> data;
    };
    void OnPackets(uint32_t, CSDTPacket* packet) override
    {
        std::vector<Entry> entries;
        for (uint32_t i = 0; i < packet->EntryCount(); ++i) {
            const CSDTPacketEntry& entry = packet->Entries()[i];
            const uint8_t* data = packet->Storage() + entry.offset;
            entries.push_back({entry.receiver, entry.session, std::vector<uint8_t>(data, data + entry.length)});
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            packets.push_back(entries);
        }
        if (packet->Release() <= 0)
            sdt->ReleaseData(packet);
    }
    std::vector<std::vector<Entry>> Packets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return packets;
    }
    ISDT* sdt = nullptr;
    std::vector<std::vector<Entry>> packets;

private:
    std::mutex m_mutex;
};

struct SdtStackC {
    SdtStackC(Platform::FakeClockC& clock, uint32_t ipv4, const CID& cid)
        : address(0, 40000, ipv4), cid(cid), sockets({ipv4}), sdt(clock)
    {
    }

    bool Start(const CID& peerCid, const CIPAddr& peerAddress)
    {
        SdtStartOptions options;
        options.log = &log;
        options.multicast = &multicast;
        options.discovery = &discovery;
        options.sockets = &sockets;
        if (!sdt.Start(options))
            return false;
        listener.sdt = &sdt;
        handler.sdt = &sdt;
        sdt.SetSessionListener(&listener, 7);
        sdt.SetProtocolHandler(SDT_PROTOCOL_DMP, &handler);
        sdt.SetProtocolHandler(SDT_PROTOCOL_TEST, &handler);
        peer = discovery.AddRemote(peerCid, peerAddress);
        return sdt.CreateComponent(cid, 0, SDT_PROTOCOL_DMP, nullptr, component) &&
               sdt.CreateComponent(cid, 0, SDT_PROTOCOL_TEST, nullptr, component);
    }

    // A session of the protocol led by this stack's component, on a group.
    CSessionID Lead(uint16_t protocol = SDT_PROTOCOL_DMP, bool shareable = true)
    {
        SdtSessionOptions options;
        options.addressMode = 1;
        options.params = {5, false, 20, 0, 50};
        options.shareable = shareable;
        options.retransmissionLimit = 0xFFFFFFFF;
        CSessionID session;
        if (sdt.CreateSession(component, 0, protocol, session, options))
            listener.led.push_back(session);
        return session;
    }

    // Processes a datagram as if it came from the address.
    void Receive(const CIPAddr& from, const std::vector<uint8_t>& bytes)
    {
        uint8_t* buffer = new uint8_t[bytes.size() + 1];
        std::copy(bytes.begin(), bytes.end(), buffer);
        ++sockets.received;
        sdt.ProcessNow(from, buffer, static_cast<uint32_t>(bytes.size()));
    }

    bool Logged(const std::string& text)
    {
        for (const std::string& line : log.Texts())
            if (line == text)
                return true;
        return false;
    }

    CIPAddr address;
    CID cid;
    SdtSocketLibC sockets;
    FakeSdtDiscoveryC discovery;
    FakeMulticastC multicast;
    RecordingLogC log;
    AnsweringListenerC listener;
    CollectingHandlerC handler;
    SdtTestLibraryC sdt;
    int32_t component = -1;
    // The other stack's component in this stack's discovery.
    int32_t peer = -1;
};

class SdtStackPairC {
public:
    static constexpr uint32_t ADDRESS_A = 0x0A000001;
    static constexpr uint32_t ADDRESS_B = 0x0A000002;

    SdtStackPairC()
        : a(clock, ADDRESS_A, CID::CIDFromText("AAAAAAAA-0000-0000-0000-00000000000A")),
          b(clock, ADDRESS_B, CID::CIDFromText("BBBBBBBB-0000-0000-0000-00000000000B"))
    {
    }
    ~SdtStackPairC()
    {
        a.sdt.Stop();
        b.sdt.Stop();
    }

    bool Start() { return a.Start(b.cid, b.address) && b.Start(a.cid, a.address); }

    struct Hop {
        bool fromA;
        std::vector<std::string> messages;
        std::vector<uint8_t> bytes;
    };

    // Carries what was sent until both sides are quiet.
    void Pump()
    {
        for (int round = 0; round < 200; ++round) {
            bool moved = false;
            for (SdtStackC* from : {&a, &b}) {
                SdtStackC& to = from == &a ? b : a;
                for (FakeSocketLibC::Sent& sent : from->sockets.TakeSent()) {
                    moved = true;
                    const bool fromA = from == &a;
                    hops.push_back({fromA, SdtMessages(sent.bytes), sent.bytes});
                    if (drop && drop(fromA, sent))
                        continue;
                    if (!sent.destination.IsMulticast() && sent.destination.GetIPv4() != to.address.GetIPv4())
                        continue;
                    CIPAddr source;
                    if (!from->sockets.GetSocketAddress(sent.socketId, source))
                        source = from->address;
                    to.Receive(source, sent.bytes);
                }
            }
            moved = a.listener.RunActions() || moved;
            moved = b.listener.RunActions() || moved;
            if (!moved)
                return;
        }
    }

    // Ticks both libraries every 100 ms for ms, asking every led session
    // for ACKs every 4 s.
    void Run(uint32_t ms)
    {
        Pump();
        for (uint32_t t = 0; t < ms; t += 100) {
            clock.Advance(100);
            if ((sinceAcks += 100) >= 4000) {
                sinceAcks = 0;
                for (SdtStackC* stack : {&a, &b})
                    for (const CSessionID& session : stack->listener.Led())
                        stack->sdt.RequestAcks(nullptr, 0, session);
            }
            a.sdt.Tick();
            b.sdt.Tick();
            Pump();
        }
    }

    // A session led by A with B connected to it; the listeners' calls and
    // the traffic so far are cleared.
    CSessionID Connected(uint16_t protocol = SDT_PROTOCOL_DMP)
    {
        const CSessionID session = a.Lead(protocol);
        a.sdt.AddMember(a.peer, session);
        Run(500);
        a.listener.Take();
        b.listener.Take();
        hops.clear();
        return session;
    }

    // The names of every message sent, in order, tagged "A:" or "B:".
    std::vector<std::string> Traffic() const
    {
        std::vector<std::string> all;
        for (const Hop& hop : hops)
            for (const std::string& message : hop.messages)
                all.push_back((hop.fromA ? "A:" : "B:") + message);
        return all;
    }
    // The first datagram sent that held the message ("A:JOIN"); empty when none.
    std::vector<uint8_t> FirstWith(const std::string& message) const
    {
        for (const Hop& hop : hops)
            for (const std::string& sent : hop.messages)
                if ((hop.fromA ? "A:" : "B:") + sent == message)
                    return hop.bytes;
        return {};
    }
    std::vector<std::string> TakeTraffic()
    {
        std::vector<std::string> all = Traffic();
        hops.clear();
        return all;
    }

    Platform::FakeClockC clock{10000};
    SdtStackC a;
    SdtStackC b;
    std::vector<Hop> hops;
    // True drops the datagram (fromA: A sent it).
    std::function<bool(bool fromA, const FakeSocketLibC::Sent&)> drop;
    uint32_t sinceAcks = 0;
};
