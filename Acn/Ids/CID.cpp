/*
 * Holds a component identifier as 16 raw bytes and converts it to and from text. Comparison and
 * the null test work on the bytes, so letter case and punctuation in the parsed text have no
 * influence. New identities take the same text parser as outside input, so both get the same byte
 * order.
 */
#include "Acn/Ids/CID.h"

#include "Platform/HexDigit.h"
#include "Platform/Uuid.h"

#include <cstdio>
#include <cstring>

CID::CID()
{
    std::memset(m_bytes, 0, BYTES);
}

CID::CID(const uint8_t bytes[BYTES])
{
    std::memcpy(m_bytes, bytes, BYTES);
}

CID::~CID() = default;

void CID::GetBytes(uint8_t bytes[BYTES]) const
{
    std::memcpy(bytes, m_bytes, BYTES);
}

void CID::SetBytes(const uint8_t bytes[BYTES])
{
    // memmove allows the source to overlap this object's own bytes, which Bytes() exposes.
    std::memmove(m_bytes, bytes, BYTES);
}

bool CID::IsNull() const
{
    for (uint8_t b : m_bytes) {
        if (b != 0)
            return false;
    }
    return true;
}

bool CID::operator==(const CID& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, BYTES) == 0;
}

bool CID::operator<(const CID& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, BYTES) < 0;
}

char* CID::ToString(char* buffer) const
{
    const uint8_t* b = m_bytes;
    // 32 digits, 4 hyphens and the zero fill exactly the 37 characters of TEXT_SIZE.
    std::snprintf(buffer, TEXT_SIZE,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7],
                  b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return buffer;
}

CID CID::CIDFromText(const char* text)
{
    CID result;
    if (text == nullptr)
        return result;
    size_t index = 0;
    bool highNibble = true;
    for (const char* p = text; *p != '\0' && index < BYTES; ++p) {
        const int digit = Platform::HexDigitValue(*p);
        // Skipping leaves highNibble alone, so a separator may even split a pair.
        if (digit < 0)
            continue;
        if (highNibble) {
            // An unpaired last digit stays in the high half: "A" gives 0xA0.
            result.m_bytes[index] = static_cast<uint8_t>(digit << 4);
            highNibble = false;
        } else {
            result.m_bytes[index] = static_cast<uint8_t>(result.m_bytes[index] | digit);
            ++index;
            highNibble = true;
        }
    }
    return result;
}

CID CID::NewCID()
{
    char text[Platform::UUID_TEXT_SIZE];
    Platform::GenerateUuidText(text);
    return CIDFromText(text);
}
