#pragma once
// One output offset of a fixture parameter within the fixture's footprint,
// counted from 0 at the patch entry's start address.

#include <cstdint>

class TambFile;

class OffsetEntryC {
public:
    OffsetEntryC() = default;
    explicit OffsetEntryC(std::int32_t offset) : m_offset(offset) {}
    virtual ~OffsetEntryC() = default;
    OffsetEntryC(const OffsetEntryC&) = default;
    OffsetEntryC& operator=(const OffsetEntryC&) = default;

    // One object holding one int.
    bool Serialize(TambFile& archive);

    std::int32_t m_offset = 0;
};
