#pragma once
// A named value range of a fixture function: the range of output values,
// the range shown to the user, the number of output offsets of its
// parameter, and an optional reference to a library description.

#include <cstdint>
#include <memory>

#include "Acn/Ids/CUUID.h"

class TambFile;

class FixtureSlotC {
public:
    // 64 characters and a terminator.
    static constexpr std::uint32_t NAME_CAPACITY = 65;

    FixtureSlotC();
    FixtureSlotC(const FixtureSlotC& other);
    FixtureSlotC& operator=(const FixtureSlotC& other);
    // Moving takes the reference over instead of copying it.
    FixtureSlotC(FixtureSlotC&& other) noexcept;
    FixtureSlotC& operator=(FixtureSlotC&& other) noexcept;
    virtual ~FixtureSlotC();

    const char* GetName() const { return m_name; }
    // Keeps at most 64 characters; null gives the empty name.
    void SetName(const char* name);

    const CUUID* GetUuidReference() const { return m_uuidReference.get(); }
    // Keeps a copy, or none for null.
    void SetUuidReference(const CUUID* reference);

    // Name (StrBuf of 65), output from, output to, user minimum, user
    // maximum, offset count, a bool for the reference, then its UUID text.
    // A loaded slot starts with further number 0 and only-slot flag 1.
    bool Serialize(TambFile& archive);

    std::uint32_t m_outputFrom = 0;
    std::uint32_t m_outputTo = 0;
    std::int32_t m_userMinimum = 0;
    std::int32_t m_userMaximum = 0;
    // At least 1: 1 is 8-bit output, 2 is 16-bit.
    std::uint32_t m_offsetCount = 1;
    // Not stored.
    std::int32_t m_furtherNumber = 0;
    // 1 when the slot is the only slot of its group; recomputed, not stored.
    std::int32_t m_onlySlot = 1;

private:
    // Every value but the UUID reference, which copy and move treat apart.
    void CopyValues(const FixtureSlotC& other);

    char m_name[NAME_CAPACITY];
    std::unique_ptr<CUUID> m_uuidReference;
};
