/*
 * Keeps the rows of a fixture description together with their smallest first and largest second
 * value. AddRow maintains both values, and the archive receives them after the base object.
 */
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

SubKind1FixtureDescC::SubKind1FixtureDescC() : FixtureDescC(1) {}

SubKind1FixtureDescC::SubKind1FixtureDescC(const SubKind1FixtureDescC& other)
    : FixtureDescC(other), m_smallest(other.m_smallest), m_largest(other.m_largest)
{
    for (const RangeRowC& row : other.m_rows)
        AddRow(row);
}

SubKind1FixtureDescC::SubKind1FixtureDescC(const FixtureDescC& other) : FixtureDescC(other)
{
    // Set after the base copy, which may bring another sub-kind with it.
    m_subKind = 1;
}

SubKind1FixtureDescC::~SubKind1FixtureDescC() = default;

void SubKind1FixtureDescC::AddRow(const RangeRowC& row)
{
    m_rows.push_back(row);
    const std::uint32_t first = row.m_values[0];
    const std::uint32_t second = row.m_values[1];
    // A smallest value of 0 means not yet set. Rows starting (5, 10) and (3, 8) give 5 and 10,
    // then 3 and 10.
    if (m_smallest == 0) {
        m_smallest = first;
        m_largest = second;
        return;
    }
    if (first < m_smallest)
        m_smallest = first;
    if (second > m_largest)
        m_largest = second;
}

bool SubKind1FixtureDescC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "SubKind1FixtureDescC");
    if (!scope.Began())
        return false;
    FixtureDescC::Serialize(archive);
    // The rows are not written, so a load sets the two values without touching m_rows.
    archive.SerializeUInt(m_smallest).SerializeUInt(m_largest);
    return true;
}
