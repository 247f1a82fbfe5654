#pragma once
// Opens a show file (".zod"): checks its extension, reads it whole, checks
// the identifier and the password, unpacks both blocks, verifies their sizes
// and CRCs, and only then writes them as the temporary pair "~osrdata.dat"
// (the data file) and "~osrdata.log" (the journal) in the program's folder,
// from which the show storage loads the show. The reader deletes the pair
// when it is destroyed; a failed read leaves no pair behind and never
// touches the working files.
//
// Every size a file states is checked before it is used: against the bytes
// the file really holds (in 64 bits), and an unpacked size against what its
// packed size can possibly give.
//
// No lock; one thread uses a reader at a time (the GUI thread).

#include "PersistentStorage/ShowArchiveHeaderC.h"

#include <cstdint>
#include <string>

class ShowArchiveReaderC {
public:
    // Result codes of Read.
    enum Result : int {
        READ_OK = 0,                // the temporary pair is ready
        READ_NO_TEMPORARY_NAMES = 1, // the temporary pair's folder is not usable
        READ_BAD_EXTENSION = 2,     // no extension, or not "zod" (any case)
        READ_CANNOT_OPEN = 3,
        READ_CANNOT_READ = 4,       // the file cannot be read whole
        READ_OUT_OF_MEMORY = 5,     // no memory for the file or a block
        READ_INCOMPATIBLE = 6,      // neither identifier text
        READ_AUTHENTICATION = 7,    // the password does not match
        READ_CORRUPT = 8,           // damaged header or block, or the pair cannot be written
    };

    // The text catalogue category ("Event Log") of the result texts.
    static constexpr int RESULT_TEXT_CATEGORY = 13;
    // The catalogue index of a code's text in RESULT_TEXT_CATEGORY (2 ->
    // "Show File Error: Unsupported file extension" ... 8 -> "Show File
    // Error: Show file is corrupt"); 0 for codes without a text (0, 1 and
    // unknown ones).
    static int ResultTextIndex(int code);

    // The most bytes a block of packedSize bytes can unpack to. Between two
    // clears the k-th code stands for at most k bytes, and the unpacker's
    // table allows 767 codes: 255 of 9 bits and 512 of 10, plus the 10-bit
    // clear, give at most 294,528 bytes per 7,425 bits (about 317 per
    // packed byte).
    static std::uint64_t MaxUnpackedSize(std::uint64_t packedSize);
    // No show's working file is larger than this: a header asking for more
    // is refused before anything is allocated.
    static constexpr std::uint64_t MAX_UNPACKED_BLOCK = 1ull << 30;
    // Files larger than the largest a header can describe are refused
    // (header, and two blocks of at most 2^31 - 1 bytes each).
    static constexpr std::uint64_t MAX_FILE_SIZE = 3ull * 0x7FFFFFFFull;

    static constexpr char DATA_FILE_NAME[] = "~osrdata.dat";
    static constexpr char JOURNAL_FILE_NAME[] = "~osrdata.log";

    ShowArchiveReaderC() = default;
    // Deletes the temporary pair this reader made.
    virtual ~ShowArchiveReaderC();
    ShowArchiveReaderC(const ShowArchiveReaderC&) = delete;
    ShowArchiveReaderC& operator=(const ShowArchiveReaderC&) = delete;

    // Reads the show file at path (Windows form); password null or empty for
    // a file without one. Returns a Result. A pair left by an earlier Read
    // of this reader is deleted first.
    int Read(const char* password, const char* path);

    // The Windows names of the temporary pair (valid after a successful Read).
    const std::string& GetDataFileName() const { return m_dataFileName; }
    const std::string& GetJournalFileName() const { return m_journalFileName; }

    // The header of the last file read far enough to parse it.
    const ShowArchiveHeaderC& GetHeader() const { return m_header; }

    // True when the path's extension (after the last "." of its file name)
    // is "zod" in any case.
    static bool HasShowFileExtension(const char* path);

private:
    void RemoveTemporaryPair();

    ShowArchiveHeaderC m_header;
    std::string m_dataFileName;
    std::string m_journalFileName;
    bool m_madePair = false;
};
