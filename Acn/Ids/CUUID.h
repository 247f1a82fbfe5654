#pragma once
// A 16-byte UUID for service classes, device classes and fixture types. It
// behaves exactly like CID (same bytes, text form, parse rule, comparisons)
// but is a type of its own so that class identifiers are not mixed up with
// component identifiers.

#include "Acn/Ids/CID.h"

class CUUID {
public:
    static constexpr size_t BYTES = CID::BYTES;
    static constexpr size_t TEXT_SIZE = CID::TEXT_SIZE;

    CUUID() = default;
    explicit CUUID(const uint8_t bytes[BYTES]) : m_id(bytes) {}
    CUUID(const CUUID& other) = default;
    CUUID& operator=(const CUUID& other) = default;
    virtual ~CUUID();

    void GetBytes(uint8_t bytes[BYTES]) const { m_id.GetBytes(bytes); }
    void SetBytes(const uint8_t bytes[BYTES]) { m_id.SetBytes(bytes); }
    const uint8_t* Bytes() const { return m_id.Bytes(); }

    bool IsNull() const { return m_id.IsNull(); }

    bool operator==(const CUUID& other) const { return m_id == other.m_id; }
    bool operator!=(const CUUID& other) const { return m_id != other.m_id; }
    bool operator<(const CUUID& other) const { return m_id < other.m_id; }

    // True when a comes before b in unsigned byte order (false when equal).
    static bool Compare(const CUUID& a, const CUUID& b) { return a < b; }

    // Copies source into destination.
    static void CUUIDCopy(CUUID& destination, const CUUID& source) { destination = source; }

    // The 36-character upper-case text form and a zero; buffer must hold
    // TEXT_SIZE characters. Returns buffer.
    char* ToString(char* buffer) const { return m_id.ToString(buffer); }
    static char* ToString(const CUUID& uuid, char* buffer) { return uuid.ToString(buffer); }

    // Same rule as CID::CIDFromText.
    static CUUID CUUIDFromText(const char* text);

    // A new UUID from the system generator.
    static CUUID NewCUUID();

private:
    CID m_id;
};
