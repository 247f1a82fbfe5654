/*
 * Converts SDT PDUs between structs and big-endian bytes. The pack side sends each field through
 * an SdtPduWriter and leaves the capacity verdict to End(); PackClientPdu alone lays out its bytes
 * directly. The parse side reads in the same field order through an SdtFieldReader, mostly into a
 * local copy that reaches the caller's struct only once the whole PDU is accepted. A change to a
 * field's place, width or condition therefore has to be made in both functions of a pair. Wrapped
 * SDT PDUs are nested: PackWrappedSdtPdu makes the data for PackClientPdu, whose output forms the
 * client block given to PackWrapper.
 */
#include "Acn/Sdt/SdtWire.h"

#include "Acn/Ids/ByteOrder.h"
#include "Acn/PduEncoding.h"
#include "Acn/Sdt/SdtFieldReader.h"
#include "Acn/Sdt/SdtPduWriter.h"

#include <cstring>

namespace {

// The array position is the protocol index, so both tables must keep the same order. They differ
// at index 0 alone: 0 in client PDUs, 1 in SESSIONS.
constexpr uint32_t PROTOCOL_IDENTIFIERS[SDT_PROTOCOL_COUNT] = {0, 2, 42};
constexpr uint32_t SESSIONS_IDENTIFIERS[SDT_PROTOCOL_COUNT] = {1, 2, 42};

// Writes 16 + 2 + 2 + 4 = 24 bytes, so the tail of each PDU built on it starts at data offset 24.
void WriteChannelRef(SdtPduWriter& pdu, const SdtChannelRef& ref)
{
    pdu.Cid(ref.leader);
    pdu.U16(ref.channel);
    pdu.U16(ref.memberId);
    pdu.U32(ref.reliableSequence);
}

// Does not test the reader itself; the caller checks in.Ok() once the tail has been read too.
void ReadChannelRef(SdtFieldReader& in, SdtChannelRef& ref)
{
    ref.leader = in.Cid();
    ref.channel = in.U16();
    ref.memberId = in.U16();
    ref.reliableSequence = in.U32();
}

SDTChannelParams ReadChannelParams(SdtFieldReader& in)
{
    SDTChannelParams params;
    params.expiry = in.U8();
    // Only the top bit of the flags byte counts: 0x80 and 0xFF give true, 0x7F gives false. The
    // other bits are dropped.
    params.nakOutbound = (in.U8() & SDT_PARAMS_NAK_OUTBOUND) != 0;
    params.nakHoldoff = in.U16();
    params.nakModulus = in.U16();
    params.nakMaxWait = in.U16();
    return params;
}

} // namespace

bool SdtProtocolIdentifier(uint32_t index, uint32_t& identifier)
{
    // On false the output is left untouched, so callers must test the result before using it.
    if (index >= SDT_PROTOCOL_COUNT)
        return false;
    identifier = PROTOCOL_IDENTIFIERS[index];
    return true;
}

bool SdtSessionsProtocolIdentifier(uint32_t index, uint32_t& identifier)
{
    if (index >= SDT_PROTOCOL_COUNT)
        return false;
    identifier = SESSIONS_IDENTIFIERS[index];
    return true;
}

// Searches the client-PDU table only. 42 gives index 2, while 1, which stands for index 0 in
// SESSIONS, is not found here.
bool SdtProtocolIndex(uint32_t identifier, uint16_t& index)
{
    for (uint16_t i = 0; i < SDT_PROTOCOL_COUNT; ++i) {
        if (PROTOCOL_IDENTIFIERS[i] == identifier) {
            index = i;
            return true;
        }
    }
    return false;
}

bool IsNullTransportAddress(const CIPAddr& address)
{
    if (address.GetPort() != 0)
        return false;
    // 0.0.0.0 in its mapped form (::ffff:0.0.0.0) is the empty address too.
    if (address.IsIPv4())
        return address.GetIPv4() == 0;
    // Reached only for a pure IPv6 address, which must be zero in every byte. The mapped IPv4 form
    // has 0xFF bytes that would fail this loop, hence the separate branch before it.
    const uint8_t* bytes = address.GetIPv6();
    for (size_t i = 0; i < CIPAddr::ADDRESS_BYTES; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// With an IPv4 destination the data is 30 bytes of fixed fields, 7 of address, 8 of parameters and
// 1 of expiry, 46 in all; End() then gives 49 with the 3 bytes of overhead.
size_t PackJoin(uint8_t* out, size_t capacity, const SdtJoin& join)
{
    SdtPduWriter pdu(out, capacity, SDT_VECTOR_JOIN);
    pdu.Cid(join.member);
    pdu.U16(join.memberId);
    pdu.U16(join.channel);
    pdu.U16(join.reciprocalChannel);
    pdu.U32(join.totalSequence);
    pdu.U32(join.reliableSequence);
    pdu.TransportAddress(join.destination);
    pdu.ChannelParams(join.params);
    pdu.U8(join.adhocExpiry);
    return pdu.End();
}

// The interface is not carried on the wire, so the caller supplies the index to be used for the
// destination address.
bool ParseJoin(const uint8_t* data, size_t length, int32_t interfaceIndex, SdtJoin& join)
{
    SdtFieldReader in(data, length);
    SdtJoin read;
    read.member = in.Cid();
    read.memberId = in.U16();
    read.channel = in.U16();
    read.reciprocalChannel = in.U16();
    read.totalSequence = in.U32();
    read.reliableSequence = in.U32();
    read.destination = in.TransportAddress(interfaceIndex);
    read.params = ReadChannelParams(in);
    read.adhocExpiry = in.U8();
    // One check covers all the reads above. Bytes left after the ad-hoc expiry do not fail the
    // PDU, and on failure join keeps its old value.
    if (!in.Ok())
        return false;
    join = read;
    return true;
}

namespace {

// The PDUs that begin with the four channel fields: the tail writes and
// reads what follows them; exact PDUs take no byte more.
template <typename T, typename WriteTail>
size_t PackChannelRefPdu(uint8_t* out, size_t capacity, uint8_t vector, const T& pdu, WriteTail writeTail)
{
    // T has to derive from SdtChannelRef, because the shared fields are written through that base
    // before the tail adds the rest.
    SdtPduWriter writer(out, capacity, vector);
    WriteChannelRef(writer, pdu);
    writeTail(writer, pdu);
    return writer.End();
}

template <typename T, typename ReadTail>
bool ParseChannelRefPdu(const uint8_t* data, size_t length, bool exact, T& pdu, ReadTail readTail)
{
    SdtFieldReader in(data, length);
    T read;
    ReadChannelRef(in, read);
    readTail(in, read);
    // For JOIN_REFUSE the fields take 24 + 1 = 25 bytes, so 26 bytes leave one over and fail when
    // exact is set. LEAVING has the same layout without exact, and accepts those 26 bytes.
    if (!in.Ok() || (exact && in.Remaining() != 0))
        return false;
    pdu = read;
    return true;
}

} // namespace

size_t PackJoinRefuse(uint8_t* out, size_t capacity, const SdtJoinRefuse& refuse)
{
    return PackChannelRefPdu(out, capacity, SDT_VECTOR_JOIN_REFUSE, refuse,
                             [](SdtPduWriter& w, const SdtJoinRefuse& v) { w.U8(v.code); });
}

bool ParseJoinRefuse(const uint8_t* data, size_t length, SdtJoinRefuse& refuse)
{
    return ParseChannelRefPdu(data, length, true, refuse, [](SdtFieldReader& in, SdtJoinRefuse& v) { v.code = in.U8(); });
}

size_t PackJoinAccept(uint8_t* out, size_t capacity, const SdtJoinAccept& accept)
{
    return PackChannelRefPdu(out, capacity, SDT_VECTOR_JOIN_ACCEPT, accept,
                             [](SdtPduWriter& w, const SdtJoinAccept& v) { w.U16(v.reciprocalChannel); });
}

bool ParseJoinAccept(const uint8_t* data, size_t length, SdtJoinAccept& accept)
{
    return ParseChannelRefPdu(data, length, true, accept,
                              [](SdtFieldReader& in, SdtJoinAccept& v) { v.reciprocalChannel = in.U16(); });
}

size_t PackLeaving(uint8_t* out, size_t capacity, const SdtLeaving& leaving)
{
    return PackChannelRefPdu(out, capacity, SDT_VECTOR_LEAVING, leaving,
                             [](SdtPduWriter& w, const SdtLeaving& v) { w.U8(v.reason); });
}

bool ParseLeaving(const uint8_t* data, size_t length, SdtLeaving& leaving)
{
    return ParseChannelRefPdu(data, length, false, leaving, [](SdtFieldReader& in, SdtLeaving& v) { v.reason = in.U8(); });
}

size_t PackNak(uint8_t* out, size_t capacity, const SdtNak& nak)
{
    // The two sequence numbers add 8 bytes to the shared 24, giving 32 bytes of data and a PDU of
    // 35.
    return PackChannelRefPdu(out, capacity, SDT_VECTOR_NAK, nak, [](SdtPduWriter& w, const SdtNak& v) {
        w.U32(v.firstMissed);
        w.U32(v.lastMissed);
    });
}

bool ParseNak(const uint8_t* data, size_t length, SdtNak& nak)
{
    return ParseChannelRefPdu(data, length, false, nak, [](SdtFieldReader& in, SdtNak& v) {
        v.firstMissed = in.U32();
        v.lastMissed = in.U32();
    });
}

size_t PackGetSessions(uint8_t* out, size_t capacity, const CID& component)
{
    SdtPduWriter pdu(out, capacity, SDT_VECTOR_GET_SESSIONS);
    pdu.Cid(component);
    return pdu.End();
}

bool ParseGetSessions(const uint8_t* data, size_t length, CID& component)
{
    SdtFieldReader in(data, length);
    const CID read = in.Cid();
    // Needs the 16 bytes of the CID; anything after them is ignored.
    if (!in.Ok())
        return false;
    component = read;
    return true;
}

size_t PackSessions(uint8_t* out, size_t capacity, const SdtChannelInfo* blocks, size_t count)
{
    // A null blocks pointer is allowed with a count of 0, which gives a SESSIONS PDU without
    // blocks.
    if (count > SDT_SESSIONS_MAX_BLOCKS || (count > 0 && blocks == nullptr))
        return 0;
    SdtPduWriter pdu(out, capacity, SDT_VECTOR_SESSIONS);
    for (size_t i = 0; i < count; ++i) {
        const SdtChannelInfo& block = blocks[i];
        pdu.U16(block.memberId);
        // The member id, written first, tells the reader whether the owner CID and the reciprocal
        // channel follow. An owner block with an IPv4 destination, a null source and one protocol
        // takes 2 + 2 + 7 + 1 + 2 + 4 = 18 bytes.
        if (block.memberId != 0)
            pdu.Cid(block.owner);
        pdu.U16(block.channel);
        pdu.TransportAddress(block.destination);
        pdu.TransportAddress(block.source);
        if (block.memberId != 0)
            pdu.U16(block.reciprocalChannel);
        pdu.U16(static_cast<uint16_t>(block.protocols.size()));
        for (uint32_t protocol : block.protocols)
            pdu.U32(protocol);
    }
    return pdu.End();
}

bool ParseSessions(const uint8_t* data, size_t length, int32_t interfaceIndex, std::vector<SdtChannelInfo>& blocks)
{
    SdtFieldReader in(data, length);
    // Blocks carry no length of their own, so each one starts where the last ended. Empty data is
    // accepted and adds nothing; blocks already in the vector are kept, since this function only
    // appends.
    while (in.Remaining() > 0) {
        SdtChannelInfo block;
        block.memberId = in.U16();
        // Must use the same condition as PackSessions, or every later field of the block would be
        // read from the wrong offset.
        if (block.memberId != 0)
            block.owner = in.Cid();
        block.channel = in.U16();
        block.destination = in.TransportAddress(interfaceIndex);
        block.source = in.TransportAddress(interfaceIndex);
        if (block.memberId != 0)
            block.reciprocalChannel = in.U16();
        const uint16_t sessions = in.U16();
        // Each identifier needs 4 bytes: a count beyond what remains is a
        // truncated block, found before anything is reserved for it.
        if (!in.Ok() || sessions > in.Remaining() / 4)
            return false;
        block.protocols.reserve(sessions);
        for (uint16_t i = 0; i < sessions; ++i)
            block.protocols.push_back(in.U32());
        blocks.push_back(std::move(block));
    }
    return in.Ok();
}

size_t PackWrapper(uint8_t* out, size_t capacity, uint8_t vector, const SdtWrapperHeader& header,
                   const uint8_t* clientBlock, size_t clientLength)
{
    // Refuses other vectors before anything is written, since this header layout belongs to the
    // two wrapper PDUs.
    if (vector != SDT_VECTOR_REL_WRAP && vector != SDT_VECTOR_UNREL_WRAP)
        return 0;
    SdtPduWriter pdu(out, capacity, vector);
    pdu.U16(header.channel);
    pdu.U32(header.totalSequence);
    pdu.U32(header.reliableSequence);
    pdu.U32(header.oldestAvailable);
    pdu.U16(header.firstMemberToAck);
    pdu.U16(header.lastMemberToAck);
    pdu.U16(header.makThreshold);
    pdu.Bytes(clientBlock, clientLength);
    return pdu.End();
}

bool ParseWrapper(const uint8_t* data, size_t length, SdtWrapperHeader& header, const uint8_t*& clientBlock,
                  size_t& clientLength)
{
    SdtFieldReader in(data, length);
    SdtWrapperHeader read;
    read.channel = in.U16();
    read.totalSequence = in.U32();
    read.reliableSequence = in.U32();
    read.oldestAvailable = in.U32();
    read.firstMemberToAck = in.U16();
    read.lastMemberToAck = in.U16();
    read.makThreshold = in.U16();
    if (!in.Ok())
        return false;
    header = read;
    // The client block is not copied: the pointer leads into data and is valid only as long as
    // that buffer. The subtraction cannot go below zero, because the reads that succeeded took
    // exactly 20 bytes; a length of 32 leaves 12 for the client block.
    clientBlock = data + SDT_WRAPPER_HEADER_SIZE;
    clientLength = length - SDT_WRAPPER_HEADER_SIZE;
    return true;
}

size_t PackClientPdu(uint8_t* out, size_t capacity, uint16_t memberId, uint32_t protocol, uint16_t association,
                     const uint8_t* data, size_t length)
{
    // Flags and length take 2 bytes, then come the 2-byte member id and the 6-byte header. A
    // wrapped ACK of 7 bytes thus becomes a client PDU of 17. SdtPduWriter does not suit this
    // layout, as it starts a PDU with a 1-byte vector.
    const size_t size = 2 + SDT_CLIENT_VECTOR_SIZE + SDT_CLIENT_HEADER_SIZE + length;
    // All limits are tested before the first write, so a result of 0 leaves out unchanged. The
    // size must also fit the short form of the length field.
    if (out == nullptr || size > capacity || size > PDU_SHORT_LENGTH_MAX || (length > 0 && data == nullptr))
        return 0;
    out[0] = 0;
    PackPDUFlags(out, false, false, false);
    uint8_t* p = PackPDULength(out, static_cast<uint32_t>(size));
    p = PackUInt16(p, memberId);
    p = PackUInt32(p, protocol);
    p = PackUInt16(p, association);
    if (length > 0)
        std::memcpy(p, data, length);
    return size;
}

size_t PackWrappedSdtPdu(uint8_t* out, size_t capacity, const SdtWrappedPdu& wrapped)
{
    SdtPduWriter pdu(out, capacity, wrapped.vector);
    uint32_t identifier = 0;
    switch (wrapped.vector) {
    case SDT_VECTOR_CHANNEL_PARAMS:
        pdu.ChannelParams(wrapped.params);
        // The tail makes the PDU 3 + 8 + 3 = 14 bytes; ParseWrappedSdtPdu reads the 8 parameter
        // bytes and ignores the rest.
        pdu.Bytes(SDT_CHANNEL_PARAMS_TAIL, sizeof SDT_CHANNEL_PARAMS_TAIL);
        break;
    case SDT_VECTOR_LEAVE:
        break;
    case SDT_VECTOR_CONNECT:
    case SDT_VECTOR_CONNECT_ACCEPT:
    case SDT_VECTOR_DISCONNECT:
    case SDT_VECTOR_CONNECT_REFUSE:
    case SDT_VECTOR_DISCONNECTING:
        // The struct holds a protocol index, but the wire carries its identifier: index 1 goes out
        // as 2.
        if (!SdtProtocolIdentifier(wrapped.protocol, identifier))
            return 0;
        pdu.U32(identifier);
        if (wrapped.vector == SDT_VECTOR_CONNECT_REFUSE || wrapped.vector == SDT_VECTOR_DISCONNECTING)
            pdu.U8(wrapped.code);
        break;
    case SDT_VECTOR_ACK:
        pdu.U32(wrapped.reliableSequence);
        break;
    default:
        return 0;
    }
    return pdu.End();
}

bool ParseWrappedSdtPdu(uint8_t vector, const uint8_t* data, size_t length, uint16_t association,
                        SdtWrappedPdu& pdu)
{
    SdtFieldReader in(data, length);
    SdtWrappedPdu read;
    read.vector = vector;
    switch (vector) {
    case SDT_VECTOR_CHANNEL_PARAMS:
        read.params = ReadChannelParams(in);
        if (!in.Ok())
            return false;
        break;
    // Accepted whatever its length or association.
    case SDT_VECTOR_LEAVE:
        break;
    case SDT_VECTOR_CONNECT:
    case SDT_VECTOR_DISCONNECT:
    case SDT_VECTOR_CONNECT_ACCEPT:
    case SDT_VECTOR_CONNECT_REFUSE:
    case SDT_VECTOR_DISCONNECTING: {
        const bool withCode = vector == SDT_VECTOR_CONNECT_REFUSE || vector == SDT_VECTOR_DISCONNECTING;
        const bool associated = vector != SDT_VECTOR_CONNECT && vector != SDT_VECTOR_DISCONNECT;
        // The replies must carry an association, while CONNECT and DISCONNECT must not: a
        // CONNECT_ACCEPT with association 0 compares false with true and is refused. Checking the
        // exact length here means the reads below cannot run short.
        if (length != (withCode ? 5u : 4u) || (association != 0) != associated)
            return false;
        if (!SdtProtocolIndex(in.U32(), read.protocol))
            return false;
        if (withCode)
            read.code = in.U8();
        break;
    }
    case SDT_VECTOR_ACK:
        if (length != 4 || association == 0)
            return false;
        read.reliableSequence = in.U32();
        break;
    default:
        return false;
    }
    // Fields the vector does not use reach the caller with their default values, not with what pdu
    // held before.
    pdu = read;
    return true;
}
