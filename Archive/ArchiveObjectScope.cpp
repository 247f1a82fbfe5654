/*
 * Pairs the begin and end of one archive object, so a refused begin gets no end.
 */
#include "Archive/ArchiveObjectScope.h"

#include "Archive/TambFile.h"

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
