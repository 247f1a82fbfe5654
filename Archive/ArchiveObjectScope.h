#pragma once
// Frames one object of a serialize routine in the archive:
//
//     ArchiveObjectScope scope(archive, 2, "CueC");
//     if (!scope.Began())
//         return;
//     archive.SerializeDouble(m_number).SerializeString(m_label);
//
// The constructor begins the object (TambFile::BeginObject) and keeps the
// result; leaving the scope ends it (TambFile::EndObject), but only when it
// began. When it did not (the stored object is newer, or the enclosing
// object has ended), the routine reads or writes nothing for it.

#include "Archive/TambFile.h"

class ArchiveObjectScope {
public:
    ArchiveObjectScope(TambFile& archive, unsigned char objectVersion, const char* label)
        : m_archive(archive)
        , m_began(archive.BeginObject(objectVersion, label))
    {
    }
    ~ArchiveObjectScope()
    {
        if (m_began)
            m_archive.EndObject();
    }
    ArchiveObjectScope(const ArchiveObjectScope&) = delete;
    ArchiveObjectScope& operator=(const ArchiveObjectScope&) = delete;

    bool Began() const { return m_began; }

private:
    TambFile& m_archive;
    bool m_began;
};
