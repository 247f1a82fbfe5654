#pragma once
// The journal of the working data files (or of a save, undo or show-file
// pair): a TambFile archive of version 2 whose version word is followed by
// 40-byte journal records (ShowLogEntry). Journals of version 0 and 1 (24-
// and 32-byte records) are read as well.
//
// Records are always appended at the journal's record grid: after a crash a
// torn last record is ignored when reading, and the next record written
// replaces it, so that the records that follow stay readable.
//
// No lock of its own: the show storage uses it under its storage lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PersistentStorage/ShowLogEntry.h"

class TambFile;

class ShowLogFileC {
public:
    static constexpr std::int32_t CURRENT_VERSION = 2;

    // The working journal ("showlog.log", or "showlogmc.log" for the
    // multi-console copy) in the program's folder. The archive is made here
    // and kept until destruction.
    explicit ShowLogFileC(bool multiConsole);
    // A journal of the given name (Windows path).
    explicit ShowLogFileC(const std::string& name);
    explicit ShowLogFileC(const char* name)
        : ShowLogFileC(std::string(name != nullptr ? name : ""))
    {
    }
    virtual ~ShowLogFileC();
    ShowLogFileC(const ShowLogFileC&) = delete;
    ShowLogFileC& operator=(const ShowLogFileC&) = delete;

    // Opens with version 2 and run-state flag 0 (TambFile modes 1 read, 2
    // create, 3 append); an existing non-empty journal keeps its own version.
    // False when the file cannot be opened.
    bool Open(int mode);
    void Close();
    bool IsOpen() const;

    // Reads the next record: 40, 32 or 24 bytes by the journal's version.
    // False at the end, on a torn last record or for a version it cannot
    // read.
    bool ReadEntry(ShowLogEntry& entry);
    // Appends the record's 40 bytes at the end of the whole records. False
    // when they could not all be written (the next write replaces them), and
    // for a journal of an older version (its records are shorter).
    bool WriteEntry(const ShowLogEntry& entry);
    // Appends the records in one write (all of them or, on failure, none
    // counted: the next write replaces what was written).
    bool WriteEntries(const ShowLogEntry* entries, std::size_t count);

    // To the first record (offset 4) / to the end of the file.
    void SeekToFirstEntry();
    void SeekToEnd();

    // Open and of version 2.
    bool IsCurrentVersion() const;
    // Holds no more than its version word (also when closed or missing).
    bool IsEmpty();
    std::int32_t GetVersion() const;
    // The stored size of one record by the version; 0 for an unknown one.
    std::uint32_t RecordSize() const;
    // Bytes after the last whole record when the journal was opened (a torn
    // record left by a crash).
    std::uint32_t TornTailBytes() const { return m_tornTail; }
    // Writes the journal's data to the disk through the descriptor that
    // wrote it; false when closed or that failed.
    bool Sync();
    // errno of the file's last failed write or sync (0: none known).
    int LastError() const;

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    std::unique_ptr<TambFile> m_archive;
    std::uint64_t m_endOffset = 0; // where the next record goes
    std::uint32_t m_tornTail = 0;
    // WriteEntries' encoded records, kept from one call to the next.
    std::vector<unsigned char> m_encoded;
};
