#pragma once
// Stores or loads an ordered list of records as one archive object: an int
// count, then each record's own object. Loading empties the list, checks the
// count against the bytes left, loads each element into a fresh default
// record and hands it to `append` (which decides how it joins the list); it
// stops at the first element whose object cannot be begun.
//
// Record needs a default constructor and bool Serialize(TambFile&).

#include <cstdint>
#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"

// The least number of archive bytes one element object takes: its smallest
// field plus, in a file, its two markers.
inline std::uint32_t ArchiveElementBytes(const TambFile& archive, std::uint32_t fieldBytes)
{
    return archive.GetFileMode() == FILE_MODE_MEMORY ? fieldBytes
                                                     : fieldBytes + 2 * static_cast<std::uint32_t>(TambFile::MARKER_LENGTH);
}

template <typename Record, typename Append>
bool SerializeRecordList(TambFile& archive, std::vector<Record>& records, const char* label,
                         std::uint32_t smallestFieldBytes, Append append)
{
    ArchiveObjectScope scope(archive, 0, label);
    if (!scope.Began())
        return false;
    std::int32_t count = archive.IsStoring() ? static_cast<std::int32_t>(records.size()) : 0;
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (Record& record : records)
            record.Serialize(archive);
        return true;
    }
    records.clear();
    if (count == 0 || !ArchiveCountFits(archive, count, ArchiveElementBytes(archive, smallestFieldBytes), label))
        return true;
    for (std::int32_t i = 0; i < count; ++i) {
        Record record;
        if (!record.Serialize(archive))
            break;
        append(records, record);
    }
    return true;
}

template <typename Record>
bool SerializeRecordList(TambFile& archive, std::vector<Record>& records, const char* label,
                         std::uint32_t smallestFieldBytes)
{
    return SerializeRecordList(archive, records, label, smallestFieldBytes,
                               [](std::vector<Record>& list, const Record& record) { list.push_back(record); });
}

// Bytes of one stored number (int, unsigned and double fields) and of a bool.
constexpr std::uint32_t ARCHIVE_NUMBER_BYTES = 8;
constexpr std::uint32_t ARCHIVE_BOOL_BYTES = 1;
// A string or StrBuf field: its int32 count at least.
constexpr std::uint32_t ARCHIVE_STRING_BYTES = 4;
