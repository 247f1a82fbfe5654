#pragma once
// The 16-byte ACN component identifier. Byte 0 is the first pair of
// hexadecimal digits of the text form; the all-zero value is the null CID,
// which callers treat as "no identity". No operation takes a lock, allocates
// or fails: parsing falls back to zero bytes.

#include <cstddef>
#include <cstdint>

class CID {
public:
    static constexpr size_t BYTES = 16;
    // Characters of the text form plus the terminating zero.
    static constexpr size_t TEXT_SIZE = 37;

    CID();
    explicit CID(const uint8_t bytes[BYTES]);
    CID(const CID& other) = default;
    CID& operator=(const CID& other) = default;
    virtual ~CID();

    // Copies the 16 bytes out to / in from a caller's buffer.
    void GetBytes(uint8_t bytes[BYTES]) const;
    void SetBytes(const uint8_t bytes[BYTES]);
    // Read access to the 16 bytes in place.
    const uint8_t* Bytes() const { return m_bytes; }

    bool IsNull() const;

    bool operator==(const CID& other) const;
    bool operator!=(const CID& other) const { return !(*this == other); }
    // Unsigned bytes from byte 0 on; the first differing byte decides.
    bool operator<(const CID& other) const;

    // Writes "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (upper case) and a zero
    // into buffer, which must hold TEXT_SIZE characters; returns buffer.
    char* ToString(char* buffer) const;

    // Hexadecimal digits are read in pairs into bytes 0 to 15; every other
    // character is skipped; text after the 32nd digit is ignored; missing
    // bytes stay zero. A null text gives the null CID.
    static CID CIDFromText(const char* text);

    // A new identity from the system UUID generator (its text form parsed by
    // CIDFromText).
    static CID NewCID();

private:
    uint8_t m_bytes[BYTES];
};
