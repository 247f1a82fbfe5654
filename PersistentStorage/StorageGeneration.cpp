/*
 * Writes and reads the number that ties a journal to its data file. One private routine both
 * stores and loads the data file's object, so the two directions cannot drift apart in field
 * order. Write appends that object first, because the journal record needs its offset and size.
 * The readers open their files by name and start from a MISSING mark, which they raise only as far
 * as the contents allow.
 */
#include "PersistentStorage/StorageGeneration.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "ShowDataObjects/Core/TObjectType.h"

#include <cstring>

namespace StorageGeneration {

namespace {

constexpr const char* TAG = "VEK STORAGE GENERATION";
constexpr std::uint32_t TAG_CAPACITY = 32;

// Stores or loads the generation object; on loading, true only when it is
// one.
bool SerializeObject(TambFile& archive, std::uint32_t& generation)
{
    ArchiveObjectScope scope(archive, 0, "StorageGeneration");
    if (!scope.Began())
        return false;
    char tag[TAG_CAPACITY] = {};
    // The buffer is zeroed and at most 31 characters are copied, so the stored tag keeps its
    // terminating zero.
    if (archive.IsStoring())
        std::strncpy(tag, TAG, TAG_CAPACITY - 1);
    archive.SerializeStrBuf(tag, TAG_CAPACITY);
    // Loading goes into a copy, so the caller's generation stays unchanged unless the tag matches.
    std::uint32_t value = generation;
    archive.SerializeUInt(value);
    if (archive.IsStoring())
        return !archive.HasError();
    if (archive.HasError() || std::strcmp(tag, TAG) != 0)
        return false;
    generation = value;
    return true;
}

} // namespace

bool Write(ShowLogFileC& journal, DataFileC& data, std::uint32_t generation, std::int32_t timeStamp)
{
    TambFile* archive = data.Archive();
    if (archive == nullptr || !data.SeekToEnd())
        return false;
    // Taken before the object is written: the record points here, and the position afterwards
    // minus this one is the object's size.
    const std::uint32_t offset = data.GetPosition();
    std::uint32_t value = generation;
    // The object reaches the file when its scope closes: its error shows
    // only afterwards.
    if (!SerializeObject(*archive, value) || archive->HasError())
        return false;
    ShowLogEntry record;
    // A double holds every 32-bit unsigned value exactly, so the generation survives the trip
    // through the record.
    record.number = static_cast<double>(generation);
    record.secondKey = -1;
    record.type = OBJECT_TYPE_UNKNOWN;
    record.origin = ShowLogEntry::ORIGIN_GENERATION;
    record.offset = static_cast<std::int32_t>(offset);
    record.size = static_cast<std::int32_t>(data.GetPosition() - offset);
    record.timeStamp = timeStamp;
    return journal.WriteEntry(record);
}

Mark ReadJournalMark(const std::string& journalName)
{
    Mark mark;
    ShowLogFileC journal(journalName);
    if (!journal.Open(TambFile::OPEN_READ))
        return mark;
    mark.state = State::UNMARKED;
    journal.SeekToFirstEntry();
    ShowLogEntry first;
    // The range test comes before the cast below, which is undefined for a double outside the
    // 32-bit range; a NaN fails it too.
    if (journal.ReadEntry(first) && first.type == OBJECT_TYPE_UNKNOWN && first.origin == ShowLogEntry::ORIGIN_GENERATION
        && first.number >= 0.0 && first.number <= 4294967295.0) {
        mark.state = State::MARKED;
        mark.generation = static_cast<std::uint32_t>(first.number);
    }
    return mark;
}

Mark ReadDataMark(const std::string& dataName)
{
    Mark mark;
    TambFile archive;
    if (!archive.Open(dataName.c_str(), TambFile::OPEN_READ, false, nullptr))
        return mark;
    mark.state = State::UNMARKED;
    std::uint32_t generation = 0;
    if (archive.SeekToFirstObject() && SerializeObject(archive, generation)) {
        mark.state = State::MARKED;
        mark.generation = generation;
    }
    return mark;
}

bool DataHoldsObjects(const std::string& dataName)
{
    TambFile archive;
    if (!archive.Open(dataName.c_str(), TambFile::OPEN_READ, false, nullptr) || !archive.SeekToFirstObject())
        return false;
    std::uint32_t generation = 0;
    if (!SerializeObject(archive, generation))
        archive.SeekToFirstObject(); // no marker: whatever follows the version word counts
    // With only the 4-byte version word in the file, size and position are both 4 and the answer
    // is false.
    return archive.GetFileSize() > archive.GetPosition();
}

} // namespace StorageGeneration
