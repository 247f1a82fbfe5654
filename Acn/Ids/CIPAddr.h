#pragma once
// A network address of the ACN libraries: interface index (-1 none), UDP
// port (host order, 0 none) and a 16-byte IPv6 address in network order. An
// IPv4 address a.b.c.d is held as twelve zero bytes followed by a, b, c, d;
// an address whose first ten bytes are zero and whose bytes 10 and 11 are
// both 0x00 or both 0xFF reads as IPv4 (IPv4-mapped addresses included).
// No operation takes a lock, allocates or fails: a text that does not parse
// gives the default value (interface -1, port 0, zero address).

#include <cstddef>
#include <cstdint>

class CIPAddr {
public:
    static constexpr size_t ADDRESS_BYTES = 16;
    // Enough for the longest text form and its terminating zero.
    static constexpr size_t TEXT_SIZE = 64;
    static constexpr int32_t NO_INTERFACE = -1;

    CIPAddr();
    // ipv4 is a host-order number a*2^24 + b*2^16 + c*2^8 + d.
    CIPAddr(int32_t interfaceIndex, uint16_t port, uint32_t ipv4);
    CIPAddr(const CIPAddr& other) = default;
    CIPAddr& operator=(const CIPAddr& other) = default;
    virtual ~CIPAddr();

    int32_t GetInterface() const { return m_interface; }
    void SetInterface(int32_t interfaceIndex) { m_interface = interfaceIndex; }
    uint16_t GetPort() const { return m_port; }
    void SetPort(uint16_t port) { m_port = port; }

    bool IsIPv4() const;
    // Writes twelve zero bytes and the four octets.
    void SetIPv4(uint32_t ipv4);
    // The last four address bytes, the first most significant.
    uint32_t GetIPv4() const;
    void SetIPv6(const uint8_t address[ADDRESS_BYTES]);
    const uint8_t* GetIPv6() const { return m_address; }

    // IPv4: first octet 224 to 239; otherwise: first byte 0xFF.
    bool IsMulticast() const;

    bool operator==(const CIPAddr& other) const;
    bool operator!=(const CIPAddr& other) const { return !(*this == other); }
    // Address bytes (unsigned, from byte 0), then port, then interface.
    bool operator<(const CIPAddr& other) const;

    // "a.b.c.d", "a.b.c.d:port" or "a.b.c.d:port,interface"; other addresses
    // as eight bracketed groups "[%04X:...:%04X]" with the same suffixes. The
    // interface flag wins and always brings the port. buffer must hold
    // TEXT_SIZE characters; returns buffer.
    char* ToString(char* buffer, bool withPort, bool withInterface) const;

    // Reads "%d.%d.%d.%d:%d,%d" (at least the four octets, low 8 bits each)
    // or "[%x:%x:%x:%x:%x:%x:%x:%x]:%d,%d" (at least the eight groups, low 16
    // bits each); port and interface are optional. Anything else, a
    // shortened IPv6 form ("::") or a null text gives the default value.
    static CIPAddr CIPAddrFromText(const char* text);

private:
    int32_t m_interface;
    uint16_t m_port;
    uint8_t m_address[ADDRESS_BYTES];
};
