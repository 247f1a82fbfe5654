/*
 * Keeps a command's name as a bounded, terminated byte buffer and streams it together with the
 * steps.
 */
#include "ShowDataObjects/Fixtures/FixtureCommandC.h"

#include <cstring>

#include "ShowDataObjects/Core/ArchiveRecordList.h"

FixtureCommandC::FixtureCommandC()
{
    // A new command has to start as a valid empty string.
    m_name[0] = '\0';
}

void FixtureCommandC::SetName(const char* name)
{
    SetName(name, name != nullptr ? std::strlen(name) : 0);
}

void FixtureCommandC::SetName(const char* name, std::size_t length)
{
    if (name == nullptr)
        length = 0;
    // One byte stays reserved for the terminator: a 70-character name copies 63 bytes and ends at
    // index 63.
    if (length > NAME_CAPACITY - 1)
        length = NAME_CAPACITY - 1;
    if (length > 0)
        std::memcpy(m_name, name, length);
    m_name[length] = '\0';
}

bool FixtureCommandC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FixtureCommandC");
    if (!scope.Began())
        return false;
    archive.SerializeStrBuf(m_name, NAME_CAPACITY);
    SerializeRecordList(archive, m_steps, "FixtureCommandC steps", ARCHIVE_NUMBER_BYTES);
    return true;
}
