/*
 * Keeps IPv4 and IPv6 addresses in one 16-byte form with port and interface, and converts them to
 * and from text. The family is not stored: it is worked out from the first twelve bytes each time,
 * and formatting and the multicast test branch on it. Parsing tries the IPv4 pattern, then the
 * bracketed IPv6 one, and uses the number of fields read to decide which parts of the result to
 * set.
 */
#include "Acn/Ids/CIPAddr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// A reader with the matching rules of the C library's formatted input for
// the two address formats: a number skips leading white space and takes an
// optional sign; a literal character must be the next input character. Each
// read returns false at the first mismatch, so the caller counts the fields
// read before it, as the formatted-input function would report them.
class FieldReaderC {
public:
    explicit FieldReaderC(const char* text) : m_p(text) {}

    // Consumes the character only on a match and, unlike the number reads, skips no white space
    // before it.
    bool Literal(char c)
    {
        if (*m_p != c)
            return false;
        ++m_p;
        return true;
    }

    bool Decimal(int64_t& value) { return Number(10, value); }
    bool Hexadecimal(int64_t& value) { return Number(16, value); }

private:
    static int DigitValue(char c, int base)
    {
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        return v < base ? v : -1;
    }

    bool Number(int base, int64_t& value)
    {
        while (std::isspace(static_cast<unsigned char>(*m_p)))
            ++m_p;
        const char* p = m_p;
        bool negative = false;
        if (*p == '+' || *p == '-') {
            negative = *p == '-';
            ++p;
        }
        // The prefix is skipped only when a hexadecimal digit follows it: "0x1F" reads as 31,
        // while "0x:" reads as 0 and leaves the x as the next character.
        if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2], 16) >= 0)
            p += 2;
        if (DigitValue(*p, base) < 0)
            return false;
        // Saturate instead of overflowing; only the low bits are used.
        constexpr int64_t limit = INT64_MAX / 16;
        int64_t magnitude = 0;
        for (int d; (d = DigitValue(*p, base)) >= 0; ++p) {
            // Further digits are still consumed once the limit is reached, so the next literal is
            // looked for after the whole number. The largest value below the limit, 2^59 - 2,
            // times 16 plus 15 still fits in 63 bits.
            if (magnitude < limit)
                magnitude = magnitude * base + d;
        }
        value = negative ? -magnitude : magnitude;
        m_p = p;
        return true;
    }

    const char* m_p;
};

// Fields of "%d.%d.%d.%d:%d,%d" read before the first mismatch.
int ReadIPv4Fields(const char* text, int64_t fields[6])
{
    FieldReaderC reader(text);
    // The first entry is a placeholder, as no separator is read before field 0.
    static const char separators[6] = {'\0', '.', '.', '.', ':', ','};
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0 && !reader.Literal(separators[i]))
            break;
        if (!reader.Decimal(fields[i]))
            break;
        ++count;
    }
    return count;
}

// Fields of "[%x:%x:%x:%x:%x:%x:%x:%x]:%d,%d" read before the first mismatch.
int ReadIPv6Fields(const char* text, int64_t fields[10])
{
    FieldReaderC reader(text);
    if (!reader.Literal('['))
        return 0;
    int count = 0;
    for (int i = 0; i < 8; ++i) {
        if (i > 0 && !reader.Literal(':'))
            return count;
        if (!reader.Hexadecimal(fields[i]))
            return count;
        ++count;
    }
    // The port counts only if the bracket, the colon and a number all match; an address ending at
    // the bracket returns 8.
    if (!reader.Literal(']') || !reader.Literal(':') || !reader.Decimal(fields[8]))
        return count;
    ++count;
    if (!reader.Literal(',') || !reader.Decimal(fields[9]))
        return count;
    return ++count;
}

} // namespace

CIPAddr::CIPAddr() : m_interface(NO_INTERFACE), m_port(0)
{
    std::memset(m_address, 0, ADDRESS_BYTES);
}

CIPAddr::CIPAddr(int32_t interfaceIndex, uint16_t port, uint32_t ipv4)
    : m_interface(interfaceIndex), m_port(port)
{
    SetIPv4(ipv4);
}

CIPAddr::~CIPAddr() = default;

bool CIPAddr::IsIPv4() const
{
    // Ten zero bytes are not enough: bytes 10 and 11 must also agree, so a mix of 0x00 and 0xFF
    // there reads as IPv6.
    for (size_t i = 0; i < 10; ++i) {
        if (m_address[i] != 0)
            return false;
    }
    return (m_address[10] == 0x00 && m_address[11] == 0x00) || (m_address[10] == 0xFF && m_address[11] == 0xFF);
}

void CIPAddr::SetIPv4(uint32_t ipv4)
{
    // Clearing the first twelve bytes removes what an earlier IPv6 address left there, which would
    // otherwise make IsIPv4 fail.
    std::memset(m_address, 0, 12);
    m_address[12] = static_cast<uint8_t>(ipv4 >> 24);
    m_address[13] = static_cast<uint8_t>(ipv4 >> 16);
    m_address[14] = static_cast<uint8_t>(ipv4 >> 8);
    m_address[15] = static_cast<uint8_t>(ipv4);
}

uint32_t CIPAddr::GetIPv4() const
{
    return (static_cast<uint32_t>(m_address[12]) << 24) | (static_cast<uint32_t>(m_address[13]) << 16) |
           (static_cast<uint32_t>(m_address[14]) << 8) | m_address[15];
}

void CIPAddr::SetIPv6(const uint8_t address[ADDRESS_BYTES])
{
    std::memmove(m_address, address, ADDRESS_BYTES);
}

bool CIPAddr::IsMulticast() const
{
    // The family has to be settled first, because byte 0 is zero in both IPv4 forms and the first
    // octet sits in byte 12.
    if (IsIPv4())
        return m_address[12] >= 224 && m_address[12] <= 239;
    return m_address[0] == 0xFF;
}

bool CIPAddr::operator==(const CIPAddr& other) const
{
    // Raw bytes are compared, so the zero-prefixed and the 0xFF-mapped form of one IPv4 address
    // are unequal although both print alike.
    return m_interface == other.m_interface && m_port == other.m_port &&
           std::memcmp(m_address, other.m_address, ADDRESS_BYTES) == 0;
}

bool CIPAddr::operator<(const CIPAddr& other) const
{
    const int order = std::memcmp(m_address, other.m_address, ADDRESS_BYTES);
    if (order != 0)
        return order < 0;
    if (m_port != other.m_port)
        return m_port < other.m_port;
    return m_interface < other.m_interface;
}

char* CIPAddr::ToString(char* buffer, bool withPort, bool withInterface) const
{
    const unsigned port = m_port;
    const int iface = m_interface;
    if (IsIPv4()) {
        const uint8_t* a = m_address + 12;
        if (withInterface)
            std::snprintf(buffer, TEXT_SIZE, "%d.%d.%d.%d:%u,%d", a[0], a[1], a[2], a[3], port, iface);
        else if (withPort)
            std::snprintf(buffer, TEXT_SIZE, "%d.%d.%d.%d:%u", a[0], a[1], a[2], a[3], port);
        else
            std::snprintf(buffer, TEXT_SIZE, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
        return buffer;
    }
    unsigned g[8];
    // Each group joins two bytes, the first one high: 0x20 and 0x01 give 2001. The longest result,
    // 41 characters of address, 6 of port and 12 of interface, needs 60 with its zero and fits
    // TEXT_SIZE.
    for (int i = 0; i < 8; ++i)
        g[i] = (static_cast<unsigned>(m_address[2 * i]) << 8) | m_address[2 * i + 1];
    if (withInterface)
        std::snprintf(buffer, TEXT_SIZE, "[%04X:%04X:%04X:%04X:%04X:%04X:%04X:%04X]:%u,%d",
                      g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], port, iface);
    else if (withPort)
        std::snprintf(buffer, TEXT_SIZE, "[%04X:%04X:%04X:%04X:%04X:%04X:%04X:%04X]:%u",
                      g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], port);
    else
        std::snprintf(buffer, TEXT_SIZE, "[%04X:%04X:%04X:%04X:%04X:%04X:%04X:%04X]",
                      g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
    return buffer;
}

CIPAddr CIPAddr::CIPAddrFromText(const char* text)
{
    CIPAddr result;
    if (text == nullptr)
        return result;

    int64_t v4[6] = {};
    // Bracketed text fails at the first decimal field and returns 0, so trying IPv4 first cannot
    // claim it.
    const int v4Count = ReadIPv4Fields(text, v4);
    if (v4Count >= 4) {
        // Octets are masked, not range-checked: 300 becomes 44.
        result.SetIPv4(((static_cast<uint32_t>(v4[0]) & 0xFF) << 24) | ((static_cast<uint32_t>(v4[1]) & 0xFF) << 16) |
                       ((static_cast<uint32_t>(v4[2]) & 0xFF) << 8) | (static_cast<uint32_t>(v4[3]) & 0xFF));
        if (v4Count >= 5)
            result.m_port = static_cast<uint16_t>(v4[4]);
        // Going through uint32_t keeps the low 32 bits, so "-1" comes back as NO_INTERFACE and the
        // text from ToString restores the same index.
        if (v4Count >= 6)
            result.m_interface = static_cast<int32_t>(static_cast<uint32_t>(v4[5]));
        return result;
    }

    int64_t v6[10] = {};
    const int v6Count = ReadIPv6Fields(text, v6);
    // With fewer than eight groups nothing has been written to result yet, so the default value is
    // returned whole.
    if (v6Count >= 8) {
        for (int i = 0; i < 8; ++i) {
            // The two casts keep the low 16 bits of a group: 12345 in hexadecimal is stored as
            // 0x23, 0x45.
            result.m_address[2 * i] = static_cast<uint8_t>(v6[i] >> 8);
            result.m_address[2 * i + 1] = static_cast<uint8_t>(v6[i]);
        }
        if (v6Count >= 9)
            result.m_port = static_cast<uint16_t>(v6[8]);
        if (v6Count >= 10)
            result.m_interface = static_cast<int32_t>(static_cast<uint32_t>(v6[9]));
    }
    return result;
}
