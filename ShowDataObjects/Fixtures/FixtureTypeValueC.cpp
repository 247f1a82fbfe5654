/*
 * Keeps a fixture type key and calls NotifyOwner after changing it. CopyFrom goes through
 * SetFixtureType and so shares its test for an unchanged key.
 */
#include "ShowDataObjects/Fixtures/FixtureTypeValueC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

void FixtureTypeValueC::SetFixtureType(const CUUID& type)
{
    if (m_fixtureType == type)
        return;
    m_fixtureType = type;
    NotifyOwner();
}

// Notifies even when the key was already reset, unlike SetFixtureType.
void FixtureTypeValueC::Reset()
{
    m_fixtureType = CUUID();
    NotifyOwner();
}

void FixtureTypeValueC::CopyFrom(const ForeignLevelValueC& other)
{
    if (const auto* value = dynamic_cast<const FixtureTypeValueC*>(&other))
        SetFixtureType(value->m_fixtureType);
}

void FixtureTypeValueC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FixtureTypeValueC");
    if (!scope.Began())
        return;
    if (archive.IsStoring()) {
        char text[CUUID::TEXT_SIZE] = {};
        archive.StoreString(m_fixtureType.ToString(text));
        return;
    }
    char* text = nullptr;
    archive.SerializeString(text);
    // Assigned directly, since SetFixtureType would notify the owner during loading.
    m_fixtureType = text != nullptr ? CUUID::CUUIDFromText(text) : CUUID();
    TambFile::FreeString(text);
}
