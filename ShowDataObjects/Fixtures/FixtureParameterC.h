#pragma once
// One parameter of a fixture mode: its functions, the output offsets it
// occupies (none: a virtual parameter that drives no output) and the type of
// another function of the mode that it follows (master type, 0 = none).

#include <cstdint>
#include <vector>

#include "ShowDataObjects/Fixtures/FunctionListC.h"
#include "ShowDataObjects/Fixtures/OffsetEntryC.h"

class FixtureParameterC {
public:
    FixtureParameterC() = default;
    FixtureParameterC(const FixtureParameterC& other) = default;
    FixtureParameterC& operator=(const FixtureParameterC& other) = default;
    FixtureParameterC(FixtureParameterC&& other) noexcept = default;
    FixtureParameterC& operator=(FixtureParameterC&& other) noexcept = default;
    virtual ~FixtureParameterC();

    // True when one of the functions has the parameter type.
    bool FindEntry(std::uint32_t type) const;
    // True when one of the offsets equals the value.
    bool HasOffset(std::int32_t value) const;
    void AddOffset(std::int32_t value);
    // Replaces the offsets by a copy of the list, then gives every slot of
    // every group of every function the offset count (1 when there is none).
    void SetOffsets(const std::vector<OffsetEntryC>& offsets);
    void SetOffsets(std::vector<OffsetEntryC>&& offsets);
    // The functions (as FunctionListC::Assign), the offsets (as SetOffsets)
    // and the master type of the other.
    void CopyFrom(const FixtureParameterC& other);

    const std::vector<OffsetEntryC>& Offsets() const { return m_offsets; }

    // Unsigned master type; the function list object; the offsets list.
    bool Serialize(TambFile& archive);

    FunctionListC m_functions;
    std::uint32_t m_masterType = 0;

private:
    std::vector<OffsetEntryC> m_offsets;
};
