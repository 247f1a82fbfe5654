#pragma once
// A fixture description with range rows (the library file's 'N' fixtures):
// the patch entry's sub-device number selects the mode. It keeps the
// smallest first value and the largest second value of its rows.

#include <cstdint>
#include <vector>

#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/RangeRowC.h"

class SubKind1FixtureDescC : public FixtureDescC {
public:
    SubKind1FixtureDescC();
    // Copies the values, then adds the rows again by the row rule.
    SubKind1FixtureDescC(const SubKind1FixtureDescC& other);
    // The fixture part of another description (no rows, values 0).
    explicit SubKind1FixtureDescC(const FixtureDescC& other);
    ~SubKind1FixtureDescC() override;

    // Appends the row: while the smallest value is 0, the row's first and
    // second value become the smallest and largest; otherwise each is taken
    // when it is smaller (first) or larger (second).
    void AddRow(const RangeRowC& row);

    const std::vector<RangeRowC>& GetRows() const { return m_rows; }
    std::uint32_t GetSmallest() const { return m_smallest; }
    std::uint32_t GetLargest() const { return m_largest; }

    // The fixture object, then unsigned smallest and largest; no rows.
    bool Serialize(TambFile& archive) override;

private:
    std::vector<RangeRowC> m_rows;
    std::uint32_t m_smallest = 0;
    std::uint32_t m_largest = 0;
};
