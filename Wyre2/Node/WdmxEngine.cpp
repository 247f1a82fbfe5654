/*
 * Exchanges levels with other nodes over protocol 16, using adverts, queries and level packets.
 * ServiceAdverts sends the claim in m_inUse and turns received adverts into entries of m_sources
 * and nodes of m_merge; ReceiveLevels then writes levels of subscribed sources through those nodes
 * and tells the listeners. In the other direction QueueSend gathers ranges and SendLevels packs
 * them. Open must come first for traffic to flow, and SendLevels also needs the self source, which
 * is set only when the node's own advert comes back to HandleAdvertPacket.
 */
#include "Wyre2/Node/WdmxEngine.h"

#include "Wyre2/Node/NodeRegistry.h"
#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Node/WdmxLevelCodec.h"
#include "Wyre2/Ranges/MergeRange.h"
#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortDatagramEndpoint.h"
#include "Wyre2/Transport/XPortDatagramProtocol.h"
#include "Wyre2/Transport/XPortHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Wyre2 {

namespace {

constexpr uint32_t LEVEL_GROUP_BYTES = 4;
// After the 12-byte transport header a level packet has its session at 12, its sequence number at
// 16 and its lists from 20 on.
constexpr uint32_t LEVEL_SESSION_OFFSET = XPORT_HEADER_SIZE;
constexpr uint32_t LEVEL_SEQUENCE_OFFSET = XPORT_HEADER_SIZE + 4;
constexpr uint32_t LEVEL_LISTS_OFFSET = XPORT_HEADER_SIZE + 8;
// One kind byte and a 16-bit length, which counts these three bytes too.
constexpr uint32_t LIST_HEADER_SIZE = 3;

uint16_t ReadU16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void WriteU16(uint8_t* p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

void WriteU32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

// A packet of the protocol that this engine reads: whole, protocol 16, major 3.
bool Acceptable(const uint8_t* packet, uint32_t size)
{
    // The size test stands first, since the header fields can be read only when the whole header
    // is there.
    return size >= XPORT_HEADER_SIZE && XPortGetLength(packet) == size &&
           XPortGetProtocolId(packet) == PROTOCOL_WDMX && XPortGetMajor(packet) == XPORT_MAJOR_VERSION;
}

} // namespace

WdmxEngine::WdmxEngine(WdmxEngineHost& host, XPort& transport, NodeRegistry* registry, uint32_t queueCapacity)
    : m_transport(transport), m_host(host), m_sources(this, nullptr), m_queueCapacity(queueCapacity),
      m_random(host.Seconds())
{
    // The registry may be null; the protocol is then not entered anywhere, but the engine works
    // the same.
    if (registry != nullptr)
        registry->PutProtocol(PROTOCOL_WDMX, WDMX_DESCRIPTOR);
}

WdmxEngine::~WdmxEngine()
{
    // Close still calls the host and the transport, so both must outlive the engine.
    Close();
    m_sources.RemoveAll();
}

bool WdmxEngine::Open()
{
    if (m_advertEndpoint != nullptr)
        return true;
    m_advertBuffer.assign(BUFFER_SIZE, 0);
    m_levelReceiveBuffer.assign(BUFFER_SIZE, 0);
    m_levelPacket.assign(BUFFER_SIZE, 0);
    m_protocol = m_transport.GetDatagramProtocol(PROTOCOL_WDMX, XPortNotify::NO_NOTIFY);
    if (m_protocol == nullptr)
        return false;
    m_advertEndpoint = m_protocol->CreateEndpoint(m_queueCapacity);
    m_levelEndpoint = m_protocol->CreateEndpoint(m_queueCapacity);
    if (m_advertEndpoint == nullptr || m_levelEndpoint == nullptr) {
        // Close copes with one endpoint being null and releases the other together with the
        // protocol. It also removes the local sources and listeners that were added before Open.
        Close();
        return false;
    }
    m_ownAddress = m_transport.GetLocalAddress();
    m_ownApplicationId = m_transport.ApplicationId();
    const RangeAttributes own{m_ownAddress, m_ownApplicationId, 0};
    // Both lists start empty with the own address and application id, which are known only once
    // the transport is asked. A claim made before Open is therefore not carried over.
    m_heardClaim = AddressRangeList(RangeListFormat{own, false, false});
    m_inUse = AddressRangeList(RangeListFormat{own, false, false});
    uint32_t group = 0;
    uint16_t port = 0;
    m_host.GetAdvertGroup(group, port);
    m_advertEndpoint->JoinGroup(group, port);
    // A local source added before Open could not join the level group for want of an endpoint; the
    // join is made up for here.
    if (m_levelGroupPending) {
        m_host.GetLevelGroup(group, port);
        m_levelEndpoint->JoinGroup(group, port);
        m_levelGroupPending = false;
    }
    return true;
}

void WdmxEngine::Close()
{
    if (m_advertEndpoint != nullptr) {
        // Emptying the claim first turns this last advert into one without ranges, on which a
        // receiving engine drops this node at once instead of waiting for it to expire. It must go
        // out while the endpoint still exists.
        RemoveInUse(AllAddresses());
        SendAdvert();
    }
    uint32_t group = 0;
    uint16_t port = 0;
    if (m_advertEndpoint != nullptr) {
        m_host.GetAdvertGroup(group, port);
        m_advertEndpoint->LeaveGroup(group, port);
    }
    if (m_levelEndpoint != nullptr && !m_localSources.empty()) {
        m_host.GetLevelGroup(group, port);
        m_levelEndpoint->LeaveGroup(group, port);
    }
    // The groups are left before RemoveAll, because each entry holds the group that has to be
    // left.
    for (size_t i = 0; i < LevelSourceTable::SOURCE_COUNT; ++i) {
        LevelSource& source = m_sources.Entry(i);
        if (!source.IsFree())
            LeaveSourceGroup(source);
    }
    m_sources.RemoveAll();
    // Each call erases the entry it is given, so the loop ends. Buffers are unique in the list, as
    // adding one first removes its older entry.
    while (!m_localSources.empty())
        RemoveLocalSource(m_localSources.back()->Buffer());
    // Goes through RemoveListener so that each listener is still told that its levels are lost.
    while (!m_listeners.empty())
        RemoveListener(m_listeners.back()->Buffer());
    if (m_protocol != nullptr) {
        if (m_advertEndpoint != nullptr)
            m_protocol->CloseEndpoint(m_advertEndpoint);
        if (m_levelEndpoint != nullptr)
            m_protocol->CloseEndpoint(m_levelEndpoint);
        // The protocol is released only after its endpoints are closed.
        m_transport.ReleaseProtocol(m_protocol);
    }
    m_protocol = nullptr;
    m_advertEndpoint = nullptr;
    m_levelEndpoint = nullptr;
    m_advertBuffer.clear();
    m_levelReceiveBuffer.clear();
    m_levelPacket.clear();
}

AddressRangeList WdmxEngine::AllAddresses()
{
    AddressRangeList all;
    all.Add(FIRST_ADDRESS, ADDRESS_COUNT);
    return all;
}

bool WdmxEngine::IsLevelGroupMember(uint32_t group)
{
    if (m_levelEndpoint == nullptr)
        return false;
    uint32_t levelGroup = 0;
    uint16_t port = 0;
    m_host.GetLevelGroup(levelGroup, port);
    return m_levelEndpoint->IsMember(group, port);
}

void WdmxEngine::MakeAdvertDueIn(uint32_t delayMs)
{
    // Moves the last advert's time back by the interval less the delay, so a delay of 0 puts it
    // one whole interval in the past. A later call replaces an earlier one, even when its delay is
    // longer.
    m_lastAdvert = m_host.Now() - ADVERT_INTERVAL_MS + delayMs;
}

void WdmxEngine::AddInUse(const AddressRangeList& ranges, uint8_t priority)
{
    if (ranges.IsEmpty())
        return;
    const uint32_t value = WdmxPriorityValue(priority);
    AddressRangeList added = ranges;
    added.SetSecondAttribute(value, AttributeSwitch::KEEP);
    // The priority value is set on the present claim as well as on the copy to be added, so both
    // carry the same value when they are united.
    m_inUse.SetSecondAttribute(value, AttributeSwitch::SWITCH_ON);
    m_inUse.Unite(added);
    MakeAdvertDueIn(0);
}

void WdmxEngine::RemoveInUse(const AddressRangeList& ranges)
{
    m_heardClaim.Subtract(ranges);
    m_inUse.Subtract(ranges);
    // Other nodes learn of the smaller claim with the advert that the next ServiceAdverts sends.
    MakeAdvertDueIn(0);
}

void WdmxEngine::Announce(uint32_t jitterBits)
{
    // Without jitter the advert goes out now and a repeat is scheduled, which covers a lost
    // datagram. With jitter nothing is sent here; only the due time moves.
    if (jitterBits == 0) {
        SendAdvert();
        MakeAdvertDueIn(ADVERT_REPEAT_MS);
        return;
    }
    MakeAdvertDueIn(RandomDelay(jitterBits));
}

uint32_t WdmxEngine::RandomDelay(uint32_t bits)
{
    // With 10 bits the delay lies between 0 and 1023 ms, and with 0 bits it is always 0. From 31
    // bits on the span is fixed, because a shift by 32 or more is undefined.
    const uint32_t span = bits >= 31 ? 0x7FFFFFFFU : (1U << bits);
    return uint32_t(m_random()) % span;
}

void WdmxEngine::QueueSend(const AddressRangeList& ranges)
{
    // Ranges queued twice before the next SendLevels are united, so their levels go out once, with
    // the values they have at that time.
    m_sendQueue.Unite(ranges);
}

void WdmxEngine::WriteHeader(uint8_t* packet, WdmxPacketKind kind, uint32_t length) const
{
    XPortSetProtocolId(packet, PROTOCOL_WDMX);
    XPortSetKind(packet, kind);
    XPortSetMajor(packet, WDMX_DESCRIPTOR.major);
    XPortSetMinor(packet, WDMX_DESCRIPTOR.minor);
    XPortSetSenderId(packet, m_ownApplicationId);
    XPortSetReceiverId(packet, 0);
    XPortSetReserved(packet, 0);
    XPortSetLength(packet, length);
}

void WdmxEngine::SendAdvert()
{
    if (m_advertEndpoint == nullptr)
        return;
    if (m_inUse.IsEmpty()) {
        // The counter is raised with each empty advert, so one more than EMPTY_ADVERT_REPEATS go
        // out before silence. A claim with ranges resets it, and the next empty claim is announced
        // again.
        if (m_emptyAdverts > EMPTY_ADVERT_REPEATS)
            return;
        ++m_emptyAdverts;
    } else {
        m_emptyAdverts = 0;
    }
    AddressRangeList claim = m_inUse;
    // The sender's identity is not repeated in the ranges: HandleAdvertPacket takes the address
    // from the datagram and the application id from the header.
    claim.StripFirstAttribute();
    // A claim without a priority is sent with the value 0, so that adverts have one wire form.
    if (!claim.SecondOn())
        claim.SetSecondAttribute(0, AttributeSwitch::SWITCH_ON);
    std::vector<uint8_t> packet(XPORT_HEADER_SIZE + LEVEL_GROUP_BYTES + claim.Size());
    uint32_t levelGroup = 0;
    uint16_t levelPort = 0;
    m_host.GetLevelGroup(levelGroup, levelPort);
    WriteHeader(packet.data(), WDMX_KIND_ADVERT, uint32_t(packet.size()));
    WriteU32(packet.data() + XPORT_HEADER_SIZE, levelGroup);
    // An empty claim has nothing to copy and its data may be null, which memcpy does not allow
    // even for a length of 0.
    if (claim.Size() > 0)
        std::memcpy(packet.data() + XPORT_HEADER_SIZE + LEVEL_GROUP_BYTES, claim.Data(), claim.Size());
    uint32_t group = 0;
    uint16_t port = 0;
    m_host.GetAdvertGroup(group, port);
    m_advertEndpoint->Send(group, port, packet.data(), uint32_t(packet.size()));
}

void WdmxEngine::SendQuery(const AddressRangeList& ranges)
{
    if (m_advertEndpoint == nullptr)
        return;
    AddressRangeList bare = ranges;
    // The question is about addresses alone, and the receiving side reads a query with the default
    // format, so both attributes are taken off a copy and the caller's list stays as it is.
    bare.StripFirstAttribute();
    bare.StripSecondAttribute();
    std::vector<uint8_t> packet(XPORT_HEADER_SIZE + bare.Size());
    WriteHeader(packet.data(), WDMX_KIND_QUERY, uint32_t(packet.size()));
    if (bare.Size() > 0)
        std::memcpy(packet.data() + XPORT_HEADER_SIZE, bare.Data(), bare.Size());
    uint32_t group = 0;
    uint16_t port = 0;
    m_host.GetAdvertGroup(group, port);
    m_advertEndpoint->Send(group, port, packet.data(), uint32_t(packet.size()));
}

bool WdmxEngine::ServiceAdverts()
{
    const uint32_t now = m_host.Now();
    const bool due = AdvertDue(now);
    if (due)
        m_host.OnActivity(false);
    // Expiry runs on each call, whether or not an advert is due, and before the advert and the
    // received packets.
    m_sources.ExpireSources(now);
    if (due) {
        // Set before packets are read: a packet handled below may call MakeAdvertDueIn, and its
        // earlier due time must not be overwritten.
        m_lastAdvert = now;
        SendAdvert();
    }
    bool heard = false;
    ReceiveFor(m_advertEndpoint, m_advertBuffer, [&](uint32_t source, uint32_t length) {
        if (HandleAdvertPacket(source, m_advertBuffer.data(), length))
            heard = true;
    });
    if (heard)
        m_host.OnActivity(true);
    return heard;
}

// True only when an advert gives up ranges that this node has in use. If a source claimed 1 to 100
// and now claims 1 to 60, it drops 61 to 100; with 90 to 110 in use here, 90 to 100 is left over,
// so an advert becomes due at once.
bool WdmxEngine::HandleAdvertPacket(uint32_t sourceAddress, const uint8_t* packet, uint32_t size)
{
    if (!Acceptable(packet, size))
        return false;
    const uint8_t* body = packet + XPORT_HEADER_SIZE;
    const uint32_t bodySize = size - XPORT_HEADER_SIZE;
    const uint8_t sender = XPortGetSenderId(packet);
    const uint8_t kind = XPortGetKind(packet);
    if (kind == WDMX_KIND_ADVERT) {
        if (bodySize < LEVEL_GROUP_BYTES)
            return false;
        AddressRangeList claim;
        const RangeListFormat format{RangeAttributes{sourceAddress, sender, 0}, false, true};
        // The list is parsed before the source table is touched, so a malformed advert neither
        // adds a source nor refreshes one.
        if (!claim.AssignWire(body + LEVEL_GROUP_BYTES, bodySize - LEVEL_GROUP_BYTES, format))
            return false;
        LevelSource* source = m_sources.FindSource(sourceAddress, sender);
        if (source == nullptr)
            source = m_sources.AddSource(sourceAddress, sender);
        if (source == nullptr)
            return false; // a full table ignores further senders
        // The node hears its own advert too. Marking that entry as self is what lets SendLevels
        // and OwnSourceList find the node's own patches.
        if (sourceAddress == m_ownAddress && sender == m_ownApplicationId)
            m_sources.SetSelf(source);
        if (!ApplyAdvert(*source, m_host.Now(), ReadU32(body), claim))
            return false;
        // ApplyAdvert has replaced the claim by the ranges the source dropped, so this no longer
        // works on what was received.
        claim.Intersect(m_inUse);
        if (claim.IsEmpty())
            return false;
        MakeAdvertDueIn(0);
        return true;
    }
    if (kind == WDMX_KIND_QUERY) {
        AddressRangeList asked;
        if (!asked.AssignWire(body, bodySize, RangeListFormat{}))
            return false;
        // The answer depends on the patched ranges of the self source, not on m_inUse, so a node
        // that has not yet heard its own advert does not answer.
        OwnSourceList(m_heardClaim);
        AddressRangeList overlap = m_heardClaim;
        overlap.Intersect(asked);
        if (!overlap.IsEmpty())
            MakeAdvertDueIn(RandomDelay(QUERY_ANSWER_JITTER_BITS));
    }
    return false;
}

// Replaces a source's old claim by a new one. The ranges parameter works both ways: it brings in
// the new claim and returns the ranges that were dropped, and the result says whether there were
// any.
bool WdmxEngine::ApplyAdvert(LevelSource& source, uint32_t now, uint32_t levelGroup, AddressRangeList& ranges)
{
    source.SetLastHeard(now);
    // Worked out before the claim is stored below: an old claim of 1 to 100 and a new one of 50 to
    // 150 give a drop of 1 to 49.
    AddressRangeList dropped = source.ClaimedRanges();
    dropped.Subtract(ranges);
    if (!dropped.IsEmpty())
        m_merge.RemoveSourceRanges(dropped, source);
    // Kept in a flag, because ranges holds the dropped ranges by the time the source is to be
    // removed.
    const bool claimsNothing = ranges.IsEmpty();
    if (claimsNothing) {
        source.RemoveAllPatches();
        LeaveSourceGroup(source);
    } else if (!m_merge.ApplySourceRanges(ranges, source)) {
        LeaveSourceGroup(source);
    } else if (source.LevelGroup() != levelGroup) {
        // Without a level endpoint (not open) the bookkeeping is kept alike.
        uint32_t group = 0;
        uint16_t port = 0;
        m_host.GetLevelGroup(group, port);
        // Level group 0 means not subscribed. A source that only changes its group is in the
        // subscribed table already, so it is marked only the first time.
        const bool wasSubscribed = source.LevelGroup() != 0;
        if (wasSubscribed && m_levelEndpoint != nullptr)
            m_levelEndpoint->LeaveGroup(source.LevelGroup(), port);
        source.SetLevelGroup(levelGroup);
        if (m_levelEndpoint != nullptr)
            m_levelEndpoint->JoinGroup(levelGroup, port);
        if (!wasSubscribed)
            m_sources.MarkSubscribed(source);
    }
    // Asked after the merge has taken the new ranges, so a listener that another source still
    // covers is not told of a loss.
    if (!dropped.IsEmpty())
        NotifyUnsourcedListeners();
    source.ClaimedRanges().Assign(ranges);
    ranges.Assign(dropped);
    // Removed last, since the steps above still use the source's claim and group.
    if (claimsNothing)
        m_sources.RemoveSource(source);
    return !ranges.IsEmpty();
}

void WdmxEngine::LeaveSourceGroup(LevelSource& source)
{
    if (source.LevelGroup() == 0)
        return;
    // Only the port is used from this call; the group to leave is the one the source announced.
    uint32_t group = 0;
    uint16_t port = 0;
    m_host.GetLevelGroup(group, port);
    if (m_levelEndpoint != nullptr)
        m_levelEndpoint->LeaveGroup(source.LevelGroup(), port);
    source.SetLevelGroup(0);
    m_sources.MarkUnsubscribed(source);
}

void WdmxEngine::NotifyUnsourcedListeners()
{
    // A listener without any source is told on each call, even if it had none before.
    for (const auto& listener : m_listeners) {
        if (listener->Sourced().IsEmpty())
            m_host.OnLevelsChanged(listener->Identifier(), WDMX_LEVELS_LOST, 0, 0);
    }
}

void WdmxEngine::SourceLost(LevelSource& source)
{
    // Must be read first, because LeaveSourceGroup takes the source out of the subscribed table.
    const bool subscribed = m_sources.FindSubscribed(source.Address(), source.ApplicationId()) == &source;
    LeaveSourceGroup(source);
    m_merge.RemoveSourceRanges(source.ClaimedRanges(), source);
    m_sources.RemoveSource(source);
    if (subscribed)
        NotifyUnsourcedListeners();
}

// Splits nodes at the edges of the range so that the action touches no address outside it. With
// one node of 1 to 512, start 10 and count 5, the splits at 10 and 15 leave 10 to 14 for the
// action. The action must not delete the node, whose end is read afterwards.
void WdmxEngine::ForEachIsolatedNode(uint32_t start, uint32_t count,
                                     const std::function<void(MergeRange&)>& action)
{
    if (count == 0)
        return;
    const uint32_t last = start + count - 1;
    uint32_t address = start;
    while (address <= last) {
        MergeRange* node = m_merge.NodeAt(address);
        if (node == nullptr)
            return;
        // The walk goes on with the part that begins at address; the part before it stays outside
        // the range.
        if (node->Start() < address)
            node = m_merge.SplitNode(*node, address);
        if (node->Last() > last)
            m_merge.SplitNode(*node, last + 1);
        action(*node);
        address = node->Last() + 1;
    }
}

void WdmxEngine::JoinOver(const AddressRangeList& ranges)
{
    for (const RangeEntry& entry : ranges.Entries()) {
        uint32_t address = entry.start;
        const uint32_t last = entry.Last();
        while (address <= last) {
            MergeRange* node = m_merge.NodeAt(address);
            if (node == nullptr)
                break;
            // Read before the join, which may merge this node into a neighbour and leave the
            // reference dead.
            const uint32_t next = node->Last() + 1;
            m_merge.JoinNode(*node);
            address = next;
        }
    }
}

bool WdmxEngine::AddLocalSource(uint8_t* buffer, const AddressRangeList& ranges)
{
    if (buffer == nullptr || ranges.IsEmpty())
        return false;
    // The old entry goes before the count is checked, so a buffer can get new ranges even when the
    // list is full.
    RemoveLocalSource(buffer);
    if (m_localSources.size() >= MAX_CONSUMERS)
        return false;
    // Only the first local source joins the level group, and RemoveLocalSource leaves it with the
    // last one.
    if (m_localSources.empty()) {
        if (m_levelEndpoint != nullptr) {
            uint32_t group = 0;
            uint16_t port = 0;
            m_host.GetLevelGroup(group, port);
            m_levelEndpoint->JoinGroup(group, port);
        } else {
            m_levelGroupPending = true;
        }
    }
    const std::vector<RangeEntry> entries = ranges.Entries();
    // The start of the first range goes with the buffer to each node, also for later ranges, so
    // one buffer spans all of them including the gaps between.
    const uint32_t base = entries.front().start;
    m_localSources.push_back(std::make_unique<LevelConsumer>(buffer, ranges, 0, uint16_t(base)));
    for (const RangeEntry& entry : entries)
        ForEachIsolatedNode(entry.start, entry.count, [&](MergeRange& node) { node.SetOutput(buffer, base); });
    return true;
}

bool WdmxEngine::RemoveLocalSource(uint8_t* buffer)
{
    const auto found = std::find_if(m_localSources.begin(), m_localSources.end(),
                                    [&](const auto& local) { return local->Buffer() == buffer; });
    if (found == m_localSources.end())
        return false;
    const AddressRangeList wanted = (*found)->Wanted();
    for (const RangeEntry& entry : wanted.Entries())
        ForEachIsolatedNode(entry.start, entry.count, [](MergeRange& node) { node.ClearOutput(); });
    // Joining waits until the outputs are cleared, so that pieces split for this source can become
    // one node again.
    JoinOver(wanted);
    m_localSources.erase(found);
    if (!m_localSources.empty()) {
        AddressRangeList claim(m_inUse.Format());
        for (const auto& local : m_localSources)
            claim.Unite(local->Wanted());
        // The claim shrinks to what the remaining sources want. With sources for 1 to 100 and 101
        // to 200 and a claim of 50 to 150, removing the second leaves 50 to 100.
        m_inUse.Intersect(claim);
    } else {
        uint32_t group = 0;
        uint16_t port = 0;
        m_host.GetLevelGroup(group, port);
        if (m_levelEndpoint != nullptr)
            m_levelEndpoint->LeaveGroup(group, port);
        m_levelGroupPending = false;
        m_inUse.Clear();
    }
    return true;
}

bool WdmxEngine::AddListener(uint8_t* buffer, const AddressRangeList& ranges, MergedLevels merged,
                             uint32_t listenerId)
{
    if (buffer == nullptr || ranges.IsEmpty())
        return false;
    RemoveListener(buffer);
    if (m_listeners.size() >= MAX_CONSUMERS)
        return false;
    const std::vector<RangeEntry> entries = ranges.Entries();
    const uint32_t first = entries.front().start;
    m_listeners.push_back(std::make_unique<LevelConsumer>(buffer, ranges, listenerId, uint16_t(first)));
    LevelConsumer& consumer = *m_listeners.back();
    // Such a listener is kept in the list and can be removed, but it is attached to no node and no
    // query is sent for it.
    if (merged == MergedLevels::IGNORE)
        return true;
    for (const RangeEntry& entry : entries) {
        const uint32_t last = entry.Last();
        ForEachIsolatedNode(entry.start, entry.count, [&](MergeRange& node) {
            // The last argument counts the slots from the node's start to the end of the entry:
            // for an entry of 1 to 100 and a node starting at 41 it is 60.
            node.AddConsumer(consumer, first, last - node.Start() + 1);
        });
    }
    // Asks for owners of these ranges to announce themselves soon; their answers arrive as
    // ordinary adverts. Before Open this sends nothing.
    SendQuery(ranges);
    return true;
}

bool WdmxEngine::RemoveListener(uint8_t* buffer)
{
    const auto found = std::find_if(m_listeners.begin(), m_listeners.end(),
                                    [&](const auto& listener) { return listener->Buffer() == buffer; });
    if (found == m_listeners.end())
        return false;
    const LevelConsumer& consumer = **found;
    const AddressRangeList wanted = consumer.Wanted();
    for (const RangeEntry& entry : wanted.Entries())
        ForEachIsolatedNode(entry.start, entry.count, [&](MergeRange& node) { node.RemoveConsumer(consumer); });
    JoinOver(wanted);
    // The consumer is a reference into the list, so its identifier is read and the host told
    // before the entry is erased.
    m_host.OnLevelsChanged(consumer.Identifier(), WDMX_LEVELS_LOST, 0, 0);
    m_listeners.erase(found);
    return true;
}

bool WdmxEngine::OwnSourceList(AddressRangeList& ranges) const
{
    // The list is emptied first, so without a self source the caller gets an empty list and false,
    // not its old content.
    ranges = AddressRangeList(RangeListFormat{RangeAttributes{}, true, true});
    if (m_sources.Self() != nullptr)
        m_sources.Self()->BuildPatchedList(ranges);
    return !ranges.IsEmpty();
}

void WdmxEngine::WriteLevelHeader(uint8_t* packet)
{
    WriteU32(packet + LEVEL_SESSION_OFFSET, m_host.GetSession());
    // The number advances once for each packet begun, not for each call of SendLevels.
    WriteU32(packet + LEVEL_SEQUENCE_OFFSET, m_sequence++);
    packet[LEVEL_LISTS_OFFSET] = WDMX_LIST_ENCODED;
}

void WdmxEngine::FinishLevelPacket(uint8_t* packet, uint32_t size)
{
    WriteHeader(packet, WDMX_KIND_LEVELS, size);
    // The list length is known only when the packet is full: a packet of 520 bytes has a list of
    // 500, its three header bytes included.
    WriteU16(packet + LEVEL_LISTS_OFFSET + 1, uint16_t(size - LEVEL_LISTS_OFFSET));
    uint32_t group = 0;
    uint16_t port = 0;
    m_host.GetLevelGroup(group, port);
    const XPortResult result = m_levelEndpoint->Send(group, port, packet, size);
    // A failed send is only printed; the levels are not queued again.
    if (XPortFailed(result))
        std::printf("ServiceOutputLevels Send failed 0x%x\n", static_cast<unsigned>(result));
}

// Works in two passes: the queued ranges are first turned into runs of levels from the self
// source's patches, then the runs are cut into blocks and packed into as few packets as the size
// estimate allows.
void WdmxEngine::SendLevels()
{
    LevelSource* self = m_sources.Self();
    if (m_levelEndpoint == nullptr || m_levelPacket.empty() || self == nullptr) {
        // The queue is dropped and not kept for later, so ranges queued before the node is ready
        // must be queued again.
        m_sendQueue.Clear();
        return;
    }
    // The pieces with output levels, joined where they continue each other.
    std::vector<RunS> runs;
    for (const RangeEntry& entry : m_sendQueue.Entries()) {
        const LevelSource::PatchRun overlap = self->FindOverlap(entry.start, entry.count);
        for (auto patch = overlap.first; patch != overlap.after; ++patch) {
            uint32_t first = 0;
            uint32_t count = 0;
            const uint8_t* levels = LevelSource::OutputFor(*patch, entry.start, entry.count, first, count);
            if (levels == nullptr || count == 0)
                continue;
            // A piece that starts where the last run ends extends it. After a run of 10 levels
            // from address 1, a piece at 11 joins it, while one at 12 opens a new run.
            if (runs.empty() || runs.back().first + runs.back().levels.size() != first)
                runs.push_back(RunS{first, {}});
            runs.back().levels.insert(runs.back().levels.end(), levels, levels + count);
        }
    }
    m_sendQueue.Clear();

    uint8_t* packet = m_levelPacket.data();
    uint32_t size = 0;
    for (const RunS& run : runs) {
        uint32_t offset = 0;
        const uint32_t total = uint32_t(run.levels.size());
        while (offset < total) {
            const uint32_t slots = std::min(total - offset, WDMX_MAX_BLOCK_SLOTS);
            // Size 0 means that no packet is begun. The worst case is used because the encoded
            // size is known only after writing. A fresh packet is not checked, so the fixed part
            // and one largest block must fit in BUFFER_SIZE.
            if (size != 0 && size + WdmxBlockWorstSize(slots) > BUFFER_SIZE) {
                FinishLevelPacket(packet, size);
                size = 0;
            }
            if (size == 0) {
                WriteLevelHeader(packet);
                size = LEVEL_PACKET_FIXED;
            }
            size += WdmxWriteBlocks(run.first + offset, slots, run.levels.data() + offset, packet + size);
            offset += slots;
        }
    }
    // Sends the last, partly filled packet; with no runs nothing is sent and no sequence number is
    // used.
    if (size != 0)
        FinishLevelPacket(packet, size);
}

bool WdmxEngine::ReceiveLevels()
{
    // The buffer has a size only between Open and Close.
    if (m_levelReceiveBuffer.empty())
        return false;
    bool result = false;
    ReceiveFor(m_levelEndpoint, m_levelReceiveBuffer, [&](uint32_t source, uint32_t length) {
        const uint8_t* packet = m_levelReceiveBuffer.data();
        if (Acceptable(packet, length) && XPortGetKind(packet) == WDMX_KIND_LEVELS)
            result = HandleLevelPacket(source, packet, length);
    });
    return result;
}

void WdmxEngine::ReceiveFor(XPortDatagramEndpoint* endpoint, std::vector<uint8_t>& buffer,
                            const std::function<void(uint32_t, uint32_t)>& handle)
{
    if (endpoint == nullptr || buffer.size() < BUFFER_SIZE)
        return;
    const uint32_t started = m_host.Now();
    uint32_t source = 0;
    uint16_t port = 0;
    for (;;) {
        uint32_t length = 0;
        if (!endpoint->ReceiveInto(source, port, buffer.data(), BUFFER_SIZE, length)) {
            if (length == 0)
                return; // nothing waiting
            continue;   // an oversized packet was dropped: take the next
        }
        handle(source, length);
        // Checked after the packet is handled, so a waiting packet is handled even on a slow call,
        // while steady traffic cannot hold the caller for long. The unsigned difference stays
        // right when the clock wraps.
        if (m_host.Now() - started > RECEIVE_LIMIT_MS)
            return;
    }
}

bool WdmxEngine::HandleLevelPacket(uint32_t sourceAddress, const uint8_t* packet, uint32_t size)
{
    if (!Acceptable(packet, size) || XPortGetKind(packet) != WDMX_KIND_LEVELS || size < LEVEL_LISTS_OFFSET)
        return false;
    // Levels count only from a sender whose advert has led to a subscription; others are ignored.
    LevelSource* source = m_sources.FindSubscribed(sourceAddress, XPortGetSenderId(packet));
    if (source == nullptr)
        return false;
    return ApplyLevels(packet + LEVEL_LISTS_OFFSET, size - LEVEL_LISTS_OFFSET, *source);
}

// Walks the lists of a packet and the blocks of each list. The result tells whether a block met a
// patch with consumers, even if no level changed; moved records that WriteLevels reported a
// change.
bool WdmxEngine::ApplyLevels(const uint8_t* lists, uint32_t size, LevelSource& source)
{
    bool reached = false;
    bool moved = false;
    // A block's count is a single byte, so up to 255 levels are decoded here, and
    // WDMX_MAX_BLOCK_SLOTS must not be less than that.
    if (m_decoded.size() < WDMX_MAX_BLOCK_SLOTS)
        m_decoded.assign(WDMX_MAX_BLOCK_SLOTS, 0);
    uint32_t position = 0;
    while (position + LIST_HEADER_SIZE <= size) {
        const uint8_t kind = lists[position];
        const uint32_t length = ReadU16(lists + position + 1);
        // A length under 3 could not cover the list's own header, and a length of 0 would keep the
        // walk at the same place forever.
        if (length < LIST_HEADER_SIZE || position + length > size)
            break; // a list that cannot be walked ends the packet
        const uint32_t end = position + length;
        if (kind != WDMX_LIST_RAW && kind != WDMX_LIST_ENCODED) {
            // A list of another kind is passed over by its length, and the lists after it are
            // still read.
            position = end;
            continue;
        }
        uint32_t p = position + LIST_HEADER_SIZE;
        bool fault = false;
        while (p < end) {
            if (p + 2 > end) {
                fault = true;
                break;
            }
            const uint16_t word = ReadU16(lists + p);
            p += 2;
            uint32_t count = 1;
            // Without the flag the block holds one slot, with it a count byte of at least 2
            // follows. In a raw list, address 10 with the flag, count 3 and three levels take 6
            // bytes and cover 10 to 12.
            if ((word & WDMX_BLOCK_COUNT_FLAG) != 0) {
                if (p + 1 > end) {
                    fault = true;
                    break;
                }
                count = lists[p++];
                if (count < 2) {
                    fault = true;
                    break;
                }
            }
            const uint32_t first = word & WDMX_ADDRESS_MASK;
            // The count is at least 1 here, so the last address cannot fall below the first.
            if (first < FIRST_ADDRESS || first + count - 1 > LAST_ADDRESS) {
                fault = true;
                break;
            }
            size_t consumed = 0;
            if (kind == WDMX_LIST_RAW) {
                if (p + count > end) {
                    fault = true;
                    break;
                }
                std::memcpy(m_decoded.data(), lists + p, count);
                // An encoded block does not state its length in bytes; only the decoder can tell
                // where the next block starts.
                consumed = count;
            } else if (!WdmxDecodeLevels(lists + p, end - p, count, m_decoded.data(), consumed)) {
                fault = true;
                break;
            }
            p += uint32_t(consumed);

            const LevelSource::PatchRun overlap = source.FindOverlap(first, count);
            bool any = false;
            for (auto patch = overlap.first; patch != overlap.after && !any; ++patch)
                any = LevelSource::HasConsumers(*patch);
            // The position has already moved past the block, so levels nobody listens to are
            // skipped without losing the place.
            if (!any)
                continue;
            reached = true;
            for (auto patch = overlap.first; patch != overlap.after; ++patch) {
                if (!LevelSource::HasConsumers(*patch))
                    continue;
                if (source.WriteLevels(*patch, m_sources.Self(), m_decoded.data(), first, count))
                    moved = true;
                const MergeRange& range = *patch->range;
                // The host gets an offset into the listener's buffer: for a block from 110, a node
                // from 105 and a listener whose first address is 101, it is 110 - 101 = 9.
                const uint32_t from = std::max(range.Start(), first);
                for (const MergeRange::ConsumerEntry& entry : range.Consumers())
                    m_host.OnLevelsChanged(entry.consumer->Identifier(), WDMX_LEVELS_WRITTEN,
                                           from - entry.consumer->FirstAddress(), std::min(count, range.Count()));
            }
        }
        // Blocks applied before the fault stay in force; only the rest of the packet is given up.
        if (fault)
            break;
        position = end;
    }
    // Reported once for the packet, however many blocks changed something.
    if (moved)
        m_host.OnActivity(true);
    return reached;
}

} // namespace Wyre2
