/*
 * Converts node statuses between their field structures and the byte layout on the wire: a
 * transport header, then a little-endian body. Encoding and decoding walk the body in the same
 * order, so a change to one side's order or widths must be mirrored in the other. A short status
 * ends after the first flags word; a full one adds the other flags words, both tables and the
 * name. Neither direction tests space at each field: the writer and the reader remember an
 * overrun, and the result is checked at the end.
 */
#include "Wyre2/Node/NodeStatusCodec.h"

#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Ranges/LittleEndianReaderC.h"
#include "Wyre2/Transport/XPortHeader.h"

#include <algorithm>
#include <vector>

namespace Wyre2 {

namespace {

// Appends bytes to a caller-owned buffer and never writes past its size. Every wider write goes
// through U8, so the bounds test there covers them all. Once the buffer is full, later writes are
// dropped and Ok stays false, which lets a caller write a whole status and test once.
class WriterC {
public:
    WriterC(uint8_t* buffer, uint32_t size) : m_buffer(buffer), m_size(size) {}
    void U8(uint8_t value)
    {
        if (m_position + 1 > m_size) {
            m_ok = false;
            return;
        }
        m_buffer[m_position++] = value;
    }
    void U16(uint16_t value)
    {
        // Low byte first: 0x1234 goes out as 34 12. U32 builds on this by sending its low half
        // first.
        U8(uint8_t(value));
        U8(uint8_t(value >> 8));
    }
    void U32(uint32_t value)
    {
        U16(uint16_t(value));
        U16(uint16_t(value >> 16));
    }
    bool Ok() const { return m_ok; }
    uint32_t Position() const { return m_position; }

private:
    uint8_t* m_buffer;
    uint32_t m_size;
    uint32_t m_position = 0;
    bool m_ok = true;
};

// Reads the part that short and full statuses share. The order must match the writes at the start
// of the body in EncodeNodeStatus.
void ReadShortFields(LittleEndianReaderC& reader, NodeStatusFields& fields)
{
    fields.nodeType = reader.U16();
    for (uint8_t& byte : fields.mac)
        byte = reader.U8();
    fields.ipAddress = reader.U32();
    fields.session = reader.U32();
    fields.intervalMs = reader.U32();
    fields.flags[0] = reader.U32();
}

} // namespace

// Returns the whole packet length, header included, or 0 when the buffer is null or too small.
// After a 0 the buffer may already hold part of a status and must not be sent.
uint32_t EncodeNodeStatus(const NodeStatusHeader& header, const NodeStatusFields& fields, uint8_t* buffer,
                          uint32_t size)
{
    // The size test also keeps the subtraction for the body size below from wrapping around.
    if (buffer == nullptr || size < XPORT_HEADER_SIZE)
        return 0;
    std::fill(buffer, buffer + XPORT_HEADER_SIZE, uint8_t(0));
    XPortSetProtocolId(buffer, PROTOCOL_NODE_STATUS);
    XPortSetKind(buffer, header.kind);
    XPortSetMajor(buffer, header.major);
    XPortSetMinor(buffer, header.minor);
    XPortSetSenderId(buffer, header.sender);
    XPortSetReceiverId(buffer, 0);

    WriterC writer(buffer + XPORT_HEADER_SIZE, size - XPORT_HEADER_SIZE);
    writer.U16(fields.nodeType);
    for (uint8_t byte : fields.mac)
        writer.U8(byte);
    writer.U32(fields.ipAddress);
    writer.U32(fields.session);
    writer.U32(fields.intervalMs);
    writer.U32(fields.flags[0]);
    if (header.kind == NODE_STATUS_FULL) {
        for (size_t word = 1; word < NODE_FLAGS_WORDS; ++word)
            writer.U32(fields.flags[word]);
        // The counts are bytes: a table beyond 255 entries is cut.
        const size_t applications = std::min<size_t>(fields.applications.size(), UINT8_MAX);
        const size_t protocols = std::min<size_t>(fields.protocols.size(), UINT8_MAX);
        writer.U8(uint8_t(applications));
        writer.U8(uint8_t(protocols));
        size_t written = 0;
        for (const auto& [key, application] : fields.applications) {
            // With 300 entries the count byte says 255, and the loop breaks on the 256th, when
            // written is 255. Count and entries must agree, or the receiver would read the rest at
            // the wrong offset.
            if (written++ == applications)
                break;
            writer.U16(application.key);
            writer.U8(application.major);
            writer.U8(application.minor);
            writer.U8(application.patch);
            writer.U8(application.stage);
            writer.U8(application.patchMinor);
            writer.U16(application.build);
        }
        written = 0;
        for (const auto& [id, protocol] : fields.protocols) {
            if (written++ == protocols)
                break;
            writer.U8(protocol.id);
            writer.U8(protocol.major);
            writer.U8(protocol.minor);
            writer.U16(protocol.revision);
        }
        const uint8_t nameLength = std::min<uint8_t>(fields.nameLength, uint8_t(NODE_NAME_CAPACITY));
        writer.U8(nameLength);
        for (uint8_t i = 0; i < nameLength; ++i)
            writer.U8(fields.name[i]);
    }
    if (!writer.Ok())
        return 0;
    const uint32_t length = XPORT_HEADER_SIZE + writer.Position();
    // The length is known only once the body is written, and DecodeNodeStatus rejects a packet
    // whose length field differs from the bytes received.
    XPortSetLength(buffer, length);
    return length;
}

// When the first test fails, packet is left as it was; when the body turns out too short, it holds
// partly read fields. Use it only after true.
bool DecodeNodeStatus(const uint8_t* data, size_t received, NodeStatusPacket& packet)
{
    if (data == nullptr || received < NODE_STATUS_SHORT_SIZE || XPortGetLength(data) != received)
        return false;
    packet = NodeStatusPacket{};
    packet.header.kind = XPortGetKind(data);
    packet.header.major = XPortGetMajor(data);
    packet.header.minor = XPortGetMinor(data);
    packet.header.sender = XPortGetSenderId(data);
    packet.full = packet.header.kind == NODE_STATUS_FULL;

    LittleEndianReaderC reader(data + XPORT_HEADER_SIZE, received - XPORT_HEADER_SIZE);
    NodeStatusFields& fields = packet.fields;
    ReadShortFields(reader, fields);
    if (!packet.full)
        return reader.Ok();

    for (size_t word = 1; word < NODE_FLAGS_WORDS; ++word)
        fields.flags[word] = reader.U32();
    const uint8_t applications = reader.U8();
    const uint8_t protocols = reader.U8();
    // The count comes from the packet, so the loop also stops once the reader has run out of data.
    // A repeated key overwrites the earlier entry.
    for (uint8_t i = 0; i < applications && reader.Ok(); ++i) {
        NodeStatusApplication application;
        application.key = reader.U16();
        application.major = reader.U8();
        application.minor = reader.U8();
        application.patch = reader.U8();
        application.stage = reader.U8();
        application.patchMinor = reader.U8();
        application.build = reader.U16();
        fields.applications[application.key] = application;
    }
    for (uint8_t i = 0; i < protocols && reader.Ok(); ++i) {
        NodeStatusProtocol protocol;
        protocol.id = reader.U8();
        protocol.major = reader.U8();
        protocol.minor = reader.U8();
        protocol.revision = reader.U16();
        fields.protocols[protocol.id] = protocol;
    }
    const uint8_t nameLength = reader.U8();
    for (uint8_t i = 0; i < nameLength && reader.Ok(); ++i) {
        const uint8_t byte = reader.U8();
        // Name bytes beyond the capacity are still read but not stored, and the length is capped
        // to match below.
        if (i < NODE_NAME_CAPACITY)
            fields.name[i] = byte;
    }
    fields.nameLength = std::min<uint8_t>(nameLength, uint8_t(NODE_NAME_CAPACITY));
    return reader.Ok();
}

} // namespace Wyre2
