/*
 * Maps journal records onto a TambFile archive and keeps track of where the whole records end.
 * Open must come first: it derives m_endOffset from the file's length and the record size of the
 * stored version, and WriteEntries then writes at that offset and moves it on. Reading instead
 * follows the archive's own position, which SeekToFirstEntry sets to the first record. Older
 * versions can be read but not extended.
 */
#include "PersistentStorage/ShowLogFileC.h"

#include "Archive/TambFile.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DurableFile.h"

#include <vector>

ShowLogFileC::ShowLogFileC(bool multiConsole)
    : ShowLogFileC(WorkingFileNames::InProgramFolder(multiConsole ? WorkingFileNames::MULTI_CONSOLE_JOURNAL
                                                                  : WorkingFileNames::JOURNAL))
{
}

ShowLogFileC::ShowLogFileC(const std::string& name)
    : m_name(name)
    , m_archive(std::make_unique<TambFile>())
{
}

ShowLogFileC::~ShowLogFileC()
{
    Close();
}

bool ShowLogFileC::Open(int mode)
{
    m_tornTail = 0;
    const std::int32_t version = CURRENT_VERSION;
    if (!m_archive->Open(m_name.c_str(), mode, false, &version))
        return false;
    // A version 2 journal of 104 bytes has a body of 100 after the version word: 100 % 40 leaves
    // 20 torn bytes, and m_endOffset becomes 4 + 80 = 84. With an unknown version it stays at 4.
    m_endOffset = TambFile::VERSION_WORD_SIZE;
    const std::uint32_t recordSize = RecordSize();
    const std::uint64_t size = m_archive->GetFileSize();
    if (recordSize > 0 && size > TambFile::VERSION_WORD_SIZE) {
        const std::uint64_t body = size - TambFile::VERSION_WORD_SIZE;
        m_endOffset += body - body % recordSize;
        m_tornTail = static_cast<std::uint32_t>(body % recordSize);
    }
    if (mode == TambFile::OPEN_APPEND)
        m_archive->Seek(static_cast<std::int64_t>(m_endOffset), TambFile::SEEK_FROM_BEGIN);
    return true;
}

void ShowLogFileC::Close()
{
    m_archive->Close();
}

bool ShowLogFileC::IsOpen() const
{
    return m_archive->IsFileOpen();
}

std::int32_t ShowLogFileC::GetVersion() const
{
    return m_archive->GetVersion();
}

std::uint32_t ShowLogFileC::RecordSize() const
{
    switch (m_archive->GetVersion()) {
    case 0:
        return ShowLogEntry::RECORD_SIZE_VERSION_0;
    case 1:
        return ShowLogEntry::RECORD_SIZE_VERSION_1;
    case CURRENT_VERSION:
        return ShowLogEntry::RECORD_SIZE;
    default:
        return 0;
    }
}

bool ShowLogFileC::ReadEntry(ShowLogEntry& entry)
{
    const std::uint32_t recordSize = RecordSize();
    if (!IsOpen() || recordSize == 0)
        return false;
    unsigned char bytes[ShowLogEntry::RECORD_SIZE];
    if (!m_archive->ReadBytes(bytes, recordSize))
        return false;
    entry.Decode(bytes, recordSize);
    return true;
}

bool ShowLogFileC::WriteEntry(const ShowLogEntry& entry)
{
    return WriteEntries(&entry, 1);
}

bool ShowLogFileC::WriteEntries(const ShowLogEntry* entries, std::size_t count)
{
    if (count == 0)
        return true;
    // Counted in 64 bits so that the sum cannot wrap before the limit test; WriteAt takes 32-bit
    // offsets and lengths.
    const std::uint64_t bytes = std::uint64_t{count} * ShowLogEntry::RECORD_SIZE;
    // Records of 40 bytes go only into a journal of the current version.
    if (entries == nullptr || !IsCurrentVersion() || m_endOffset + bytes > UINT32_MAX)
        return false;
    // The buffer only grows, so passes of similar size allocate nothing new.
    if (m_encoded.size() < bytes)
        m_encoded.resize(static_cast<std::size_t>(bytes));
    unsigned char* buffer = m_encoded.data();
    for (std::size_t i = 0; i < count; ++i)
        entries[i].Encode(buffer + i * ShowLogEntry::RECORD_SIZE);
    if (!m_archive->WriteAt(static_cast<std::uint32_t>(m_endOffset), buffer, static_cast<std::uint32_t>(bytes)))
        return false;
    // Moved on only after a complete write; after a failure the next call starts at the same
    // offset.
    m_endOffset += bytes;
    return true;
}

void ShowLogFileC::SeekToFirstEntry()
{
    if (IsOpen())
        m_archive->Seek(TambFile::VERSION_WORD_SIZE, TambFile::SEEK_FROM_BEGIN);
}

void ShowLogFileC::SeekToEnd()
{
    // This is the end of the file, which lies past m_endOffset while a torn tail is there.
    // Appending does not depend on it.
    if (IsOpen())
        m_archive->SeekToEnd();
}

bool ShowLogFileC::IsCurrentVersion() const
{
    return IsOpen() && GetVersion() == CURRENT_VERSION;
}

bool ShowLogFileC::IsEmpty()
{
    if (!IsOpen())
        return true;
    return m_archive->GetFileSize() <= TambFile::VERSION_WORD_SIZE;
}

bool ShowLogFileC::Sync()
{
    return m_archive->Sync();
}

int ShowLogFileC::LastError() const
{
    return m_archive->LastError();
}
