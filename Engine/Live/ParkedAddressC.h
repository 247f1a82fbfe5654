#pragma once
// One parked output address: its number is the address; a level (-1.0 when
// unset) and a reference.
//
// Under the context lock (folder rule).

#include <cstdint>

#include "ShowDataObjects/Core/ShowObjectC.h"

class TambFile;

class ParkedAddressC : public ShowObjectC {
public:
    double GetLevel() const { return m_level; }
    void SetLevel(double level);
    std::int32_t GetReference() const { return m_reference; }
    void SetReference(std::int32_t reference);
    void CopyFrom(const ParkedAddressC& other);
    // The level (double) and the reference (int).
    void Serialize(TambFile& archive);

private:
    double m_level = -1.0;
    std::int32_t m_reference = 0;
};
