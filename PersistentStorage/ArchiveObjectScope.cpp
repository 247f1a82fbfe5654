/*
 * Pairs BeginObject with EndObject over a scope; the end is written only when the beginning
 * reported success.
 */
#include "PersistentStorage/ArchiveObjectScope.h"

#include "PersistentStorage/TambFile.h"

ArchiveObjectScope::ArchiveObjectScope(TambFile& archive, unsigned char objectVersion, const char* label)
    : m_archive(archive)
    , m_began(archive.BeginObject(objectVersion, label))
{
}

ArchiveObjectScope::~ArchiveObjectScope()
{
    if (m_began)
        m_archive.EndObject();
}
