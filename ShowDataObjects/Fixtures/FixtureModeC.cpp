/*
 * Saves and loads one mode through a single routine, commands first, then a parameter count and
 * the parameters.
 */
#include "ShowDataObjects/Fixtures/FixtureModeC.h"

#include "ShowDataObjects/Core/ArchiveRecordList.h"

bool FixtureModeC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FixtureModeC");
    if (!scope.Began())
        return false;
    SerializeRecordList(archive, m_commands, "FixtureModeC commands", ARCHIVE_STRING_BYTES);
    std::int32_t count = archive.IsStoring() ? static_cast<std::int32_t>(m_parameters.size()) : 0;
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (FixtureParameterC& parameter : m_parameters)
            parameter.Serialize(archive);
        return true;
    }
    m_parameters.clear();
    // A zero or rejected count leaves the list empty, and the call still returns true.
    if (count == 0
        || !ArchiveCountFits(archive, count, ArchiveElementBytes(archive, ARCHIVE_NUMBER_BYTES), "FixtureModeC parameters"))
        return true;
    // A parameter that fails to load ends the loop; those before it are kept.
    for (std::int32_t i = 0; i < count; ++i) {
        FixtureParameterC parameter;
        if (!parameter.Serialize(archive))
            break;
        m_parameters.push_back(parameter);
    }
    return true;
}
