/*
 * Keeps one double, reports it to the owner on change, and archives it by direct field access
 * without a report.
 */
#include "ShowDataObjects/Core/SingleValueC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

void SingleValueC::Set(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    NotifyOwner();
}

void SingleValueC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "SingleValueC");
    if (!scope.Began())
        return;
    archive.SerializeDouble(m_value);
}
