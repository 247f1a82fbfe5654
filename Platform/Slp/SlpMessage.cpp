/*
 * Turns an SlpMessage into a datagram and back. PackSlpMessage builds header and body in a buffer
 * of its own and then writes the final length over a placeholder. ParseSlpMessage works in three
 * stages, header, body and extension chain, and gives the body a reader that ends where the first
 * extension starts. A bad field marks the writer or reader as failed, and that state is asked for
 * after the body, so PackBody and ParseBody are plain field lists; the two must keep the same
 * order.
 */
#include "Platform/Slp/SlpMessage.h"

#include "Platform/Slp/SlpReaderC.h"

#include <cstring>

namespace Platform {

namespace {

// As a string length this value means "all naming authorities" in a SrvTypeRqst, so no real string
// may have it.
constexpr uint16_t ALL_AUTHORITIES = 0xFFFF;
// Descriptor (2), block length (2), timestamp (4) and the length of an empty SPI (2).
constexpr size_t AUTH_BLOCK_MIN = 10;
constexpr size_t EXTENSION_HEADER = 5;

// Appends fields; fails (and stays failed) for a string that cannot travel.
class SlpWriterC {
public:
    explicit SlpWriterC(std::vector<uint8_t>& out) : m_out(out) {}

    void U8(uint8_t value) { m_out.push_back(value); }
    // High byte first: 0x01AB is written as 01 AB.
    void U16(uint16_t value)
    {
        U8(static_cast<uint8_t>(value >> 8));
        U8(static_cast<uint8_t>(value));
    }
    // Only the low 24 bits are written.
    void U24(uint32_t value)
    {
        U8(static_cast<uint8_t>(value >> 16));
        U16(static_cast<uint16_t>(value));
    }
    void U32(uint32_t value)
    {
        U16(static_cast<uint16_t>(value >> 16));
        U16(static_cast<uint16_t>(value));
    }
    void String(const std::string& text)
    {
        // The longest string accepted is 65534 bytes. After a failure the later fields are still
        // written, but PackSlpMessage throws the whole buffer away.
        if (text.size() >= ALL_AUTHORITIES || std::memchr(text.data(), 0, text.size()) != nullptr) {
            m_ok = false;
            return;
        }
        U16(static_cast<uint16_t>(text.size()));
        m_out.insert(m_out.end(), text.begin(), text.end());
    }
    // The first zero is the reserved byte, the last one the count of authentication blocks.
    void UrlEntry(const SlpUrlEntry& entry)
    {
        U8(0);
        U16(entry.lifetime);
        String(entry.url);
        U8(0);
    }
    bool Ok() const { return m_ok; }

private:
    std::vector<uint8_t>& m_out;
    bool m_ok = true;
};

void SkipAuthBlocks(SlpReaderC& in)
{
    const uint8_t count = in.U8();
    for (uint8_t i = 0; i < count && in.Ok(); ++i) {
        in.U16();
        const uint16_t length = in.U16();
        // The length counts the 4 bytes already read, so a block of 10 leaves 6 to skip. Without
        // this test a length of 3 would wrap in the unsigned subtraction to 4294967295.
        if (length < AUTH_BLOCK_MIN)
            in.Fail();
        else
            in.Skip(length - 4u);
    }
}

SlpUrlEntry ReadUrlEntry(SlpReaderC& in)
{
    SlpUrlEntry entry;
    // The reserved byte is read past without a check; a value other than zero is accepted.
    in.U8();
    entry.lifetime = in.U16();
    entry.url = in.String();
    SkipAuthBlocks(in);
    return entry;
}

void PackBody(const SlpMessage& m, SlpWriterC& out)
{
    switch (m.function) {
    case SlpFunction::SRV_RQST:
        out.String(m.previousResponders);
        out.String(m.serviceType);
        out.String(m.scopes);
        out.String(m.predicate);
        out.String(m.spi);
        break;
    case SlpFunction::SRV_RPLY:
        out.U16(m.error);
        // The cast loses nothing, because PackSlpMessage refuses more than 0xFFFF entries.
        out.U16(static_cast<uint16_t>(m.urls.size()));
        for (const SlpUrlEntry& entry : m.urls)
            out.UrlEntry(entry);
        break;
    case SlpFunction::SRV_REG:
        // front() needs an entry; PackSlpMessage has made sure there is exactly one.
        out.UrlEntry(m.urls.front());
        out.String(m.serviceType);
        out.String(m.scopes);
        out.String(m.attributes);
        out.U8(0);
        break;
    case SlpFunction::SRV_DEREG:
        out.String(m.scopes);
        out.UrlEntry(m.urls.front());
        out.String(m.tags);
        break;
    case SlpFunction::SRV_ACK:
        out.U16(m.error);
        break;
    case SlpFunction::ATTR_RQST:
        out.String(m.previousResponders);
        out.String(m.url);
        out.String(m.scopes);
        out.String(m.tags);
        out.String(m.spi);
        break;
    case SlpFunction::ATTR_RPLY:
        out.U16(m.error);
        out.String(m.attributes);
        out.U8(0);
        break;
    case SlpFunction::DA_ADVERT:
        out.U16(m.error);
        out.U32(m.bootTime);
        out.String(m.url);
        out.String(m.scopes);
        out.String(m.attributes);
        out.String(m.spi);
        out.U8(0);
        break;
    case SlpFunction::SRV_TYPE_RQST:
        out.String(m.previousResponders);
        // The marker stands alone with no bytes after it, whereas an empty namingAuthority is
        // written as length 0. The two are different requests.
        if (m.allAuthorities)
            out.U16(ALL_AUTHORITIES);
        else
            out.String(m.namingAuthority);
        out.String(m.scopes);
        break;
    case SlpFunction::SRV_TYPE_RPLY:
        out.U16(m.error);
        out.String(m.typeList);
        break;
    case SlpFunction::SA_ADVERT:
        out.String(m.url);
        out.String(m.scopes);
        out.String(m.attributes);
        out.U8(0);
        break;
    }
}

// Reads the fields in wire order without testing each one; the values count only if the reader is
// still Ok at the end, which ParseSlpMessage checks.
void ParseBody(SlpReaderC& in, SlpMessage& m)
{
    switch (m.function) {
    case SlpFunction::SRV_RQST:
        m.previousResponders = in.String();
        m.serviceType = in.String();
        m.scopes = in.String();
        m.predicate = in.String();
        m.spi = in.String();
        break;
    case SlpFunction::SRV_RPLY: {
        m.error = in.U16();
        const uint16_t count = in.U16();
        // The count comes from the datagram and may claim 65535 entries, so the loop also ends at
        // the first one that does not fit.
        for (uint16_t i = 0; i < count && in.Ok(); ++i) {
            SlpUrlEntry entry = ReadUrlEntry(in);
            // An entry cut off halfway is not kept.
            if (in.Ok())
                m.urls.push_back(std::move(entry));
        }
        break;
    }
    case SlpFunction::SRV_REG:
        m.urls.push_back(ReadUrlEntry(in));
        m.serviceType = in.String();
        m.scopes = in.String();
        m.attributes = in.String();
        SkipAuthBlocks(in);
        break;
    case SlpFunction::SRV_DEREG:
        m.scopes = in.String();
        m.urls.push_back(ReadUrlEntry(in));
        m.tags = in.String();
        break;
    case SlpFunction::SRV_ACK:
        m.error = in.U16();
        break;
    case SlpFunction::ATTR_RQST:
        m.previousResponders = in.String();
        m.url = in.String();
        m.scopes = in.String();
        m.tags = in.String();
        m.spi = in.String();
        break;
    case SlpFunction::ATTR_RPLY:
        m.error = in.U16();
        m.attributes = in.String();
        SkipAuthBlocks(in);
        break;
    case SlpFunction::DA_ADVERT:
        m.error = in.U16();
        m.bootTime = in.U32();
        m.url = in.String();
        m.scopes = in.String();
        m.attributes = in.String();
        m.spi = in.String();
        SkipAuthBlocks(in);
        break;
    case SlpFunction::SRV_TYPE_RQST: {
        m.previousResponders = in.String();
        // The length is read by hand, since 0xFFFF is a marker here and must not be taken as a
        // byte count.
        const uint16_t length = in.U16();
        m.allAuthorities = length == ALL_AUTHORITIES;
        if (!m.allAuthorities)
            m.namingAuthority = in.Bytes(length);
        m.scopes = in.String();
        break;
    }
    case SlpFunction::SRV_TYPE_RPLY:
        m.error = in.U16();
        m.typeList = in.String();
        break;
    case SlpFunction::SA_ADVERT:
        m.url = in.String();
        m.scopes = in.String();
        m.attributes = in.String();
        SkipAuthBlocks(in);
        break;
    }
}

bool KnownFunction(uint8_t id)
{
    // The ids run without a gap from 1 to 11. A function added after SA_ADVERT needs this upper
    // bound moved, or its messages are turned away as unknown.
    return id >= static_cast<uint8_t>(SlpFunction::SRV_RQST) && id <= static_cast<uint8_t>(SlpFunction::SA_ADVERT);
}

// Walks the extension chain from offset; none is understood here.
SlpParseResult CheckExtensions(const uint8_t* data, size_t size, size_t offset)
{
    while (offset != 0) {
        // The offset is compared first, so that size - offset cannot wrap below zero.
        if (offset > size || size - offset < EXTENSION_HEADER)
            return SlpParseResult::BAD_EXTENSION;
        SlpReaderC in(data + offset, size - offset);
        const uint16_t id = in.U16();
        const size_t next = in.U24();
        if (id >= 0x4000 && id <= 0x7FFF)
            return SlpParseResult::MANDATORY_EXTENSION;
        // The next extension must start behind this header: from offset 40 the smallest valid next
        // is 45. Offsets therefore grow on each turn and a chain cannot loop; one past the end is
        // caught on the next turn.
        if (next != 0 && next < offset + EXTENSION_HEADER)
            return SlpParseResult::BAD_EXTENSION;
        offset = next;
    }
    return SlpParseResult::OK;
}

} // namespace

bool PackSlpMessage(const SlpMessage& message, std::vector<uint8_t>& out)
{
    const bool oneUrl = message.function == SlpFunction::SRV_REG || message.function == SlpFunction::SRV_DEREG;
    if (oneUrl && message.urls.size() != 1)
        return false;
    if (message.function == SlpFunction::SRV_RPLY && message.urls.size() > 0xFFFF)
        return false;
    // A separate buffer keeps out unchanged on failure and lets the length be patched at fixed
    // positions even when out already holds data.
    std::vector<uint8_t> bytes;
    SlpWriterC writer(bytes);
    writer.U8(SLP_VERSION);
    writer.U8(static_cast<uint8_t>(message.function));
    // Placeholder for the length, known only once the body is written. The second U24(0) below
    // says that no extension follows.
    writer.U24(0);
    writer.U16(message.flags);
    writer.U24(0);
    writer.U16(message.xid);
    writer.String(message.language);
    PackBody(message, writer);
    if (!writer.Ok() || bytes.size() > SLP_MAX_LENGTH)
        return false;
    // 1400 bytes is 0x000578, stored as 00 05 78.
    bytes[2] = static_cast<uint8_t>(bytes.size() >> 16);
    bytes[3] = static_cast<uint8_t>(bytes.size() >> 8);
    bytes[4] = static_cast<uint8_t>(bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}

SlpParseResult ParseSlpMessage(const uint8_t* data, size_t size, SlpMessage& message)
{
    message = SlpMessage();
    // The default "en" is removed, so a datagram rejected before its language tag was read does
    // not seem to have carried one.
    message.language.clear();
    if (size < SLP_HEADER_SIZE)
        return SlpParseResult::TOO_SHORT;
    SlpReaderC header(data, size);
    if (header.U8() != SLP_VERSION)
        return SlpParseResult::BAD_VERSION;
    const uint8_t function = header.U8();
    if (!KnownFunction(function))
        return SlpParseResult::BAD_FUNCTION;
    message.function = static_cast<SlpFunction>(function);
    // Datagrams that were cut short or padded end here, before the other offsets are used.
    if (header.U24() != size)
        return SlpParseResult::BAD_LENGTH;
    message.flags = header.U16();
    const size_t extensionOffset = header.U24();
    message.xid = header.U16();
    message.language = header.String();
    if (!header.Ok())
        return header.TooShort() ? SlpParseResult::TOO_SHORT : SlpParseResult::BAD_FIELD;
    if ((message.flags & SLP_RESERVED_FLAGS) != 0)
        return SlpParseResult::BAD_FIELD;
    // Position() is now just behind the language tag. An extension starting before it would
    // overlap the header and make the body length below wrap.
    if (extensionOffset != 0 && (extensionOffset < header.Position() || extensionOffset > size))
        return SlpParseResult::BAD_EXTENSION;

    // With the tag "en" the body starts at 16; in a 100-byte datagram whose first extension is at
    // 80 it has 64 bytes.
    const size_t bodyEnd = extensionOffset != 0 ? extensionOffset : size;
    SlpReaderC body(data + header.Position(), bodyEnd - header.Position());
    ParseBody(body, message);
    if (!body.Ok())
        return body.TooShort() ? SlpParseResult::TOO_SHORT : SlpParseResult::BAD_FIELD;
    // The fields must use up the body exactly; leftover bytes mean that its layout is not the one
    // of this function.
    if (body.Remaining() != 0)
        return SlpParseResult::BAD_FIELD;
    return CheckExtensions(data, size, extensionOffset);
}

bool IsSlpRequest(SlpFunction function)
{
    return function == SlpFunction::SRV_RQST || function == SlpFunction::ATTR_RQST ||
           function == SlpFunction::SRV_TYPE_RQST;
}

SlpFunction SlpReplyFunction(SlpFunction request)
{
    switch (request) {
    case SlpFunction::SRV_RQST:
        return SlpFunction::SRV_RPLY;
    case SlpFunction::ATTR_RQST:
        return SlpFunction::ATTR_RPLY;
    case SlpFunction::SRV_TYPE_RQST:
        return SlpFunction::SRV_TYPE_RPLY;
    case SlpFunction::SRV_REG:
    case SlpFunction::SRV_DEREG:
        return SlpFunction::SRV_ACK;
    default:
        // Replies and adverts have no reply of their own and map to themselves.
        return request;
    }
}

} // namespace Platform
