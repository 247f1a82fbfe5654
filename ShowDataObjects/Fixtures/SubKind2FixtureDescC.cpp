/*
 * Adds one number to a fixture description and carries it through user assignment and the archive.
 */
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

SubKind2FixtureDescC::SubKind2FixtureDescC() : FixtureDescC(2) {}

SubKind2FixtureDescC::SubKind2FixtureDescC(const FixtureDescC& other) : FixtureDescC(other)
{
    // Overrides the sub-kind that the base copy may have taken from the other description.
    m_subKind = 2;
}

SubKind2FixtureDescC::~SubKind2FixtureDescC() = default;

bool SubKind2FixtureDescC::AssignUser(const FixtureDescC& other)
{
    if (IsLibrary())
        return false;
    AssignFrom(other);
    // Another kind of description has no such number; m_number then keeps its value.
    if (const auto* kind2 = dynamic_cast<const SubKind2FixtureDescC*>(&other))
        m_number = kind2->m_number;
    // Comes after AssignFrom, so the result is a user description whatever was assigned.
    SetLibrary(false);
    return true;
}

bool SubKind2FixtureDescC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "SubKind2FixtureDescC");
    if (!scope.Began())
        return false;
    FixtureDescC::Serialize(archive);
    archive.SerializeUInt(m_number);
    return true;
}
