/*
 * Turns a packed show file into a pair of plain working files, data and journal, in the program
 * directory. Read goes in stages through the extension, the file contents, the header, the
 * password, the block bounds and each block's size and CRC, and writes nothing until both blocks
 * have passed. The m_madePair flag records that this reader has a pair on disk.
 * RemoveTemporaryPair acts on it at the next Read and in the destructor, so the pair must not be
 * needed after the reader is gone.
 */
#include "PersistentStorage/ShowArchiveReaderC.h"

#include "Archive/Crc16.h"
#include "Archive/LzwDecoderC.h"
#include "PersistentStorage/ShowFileIo.h"
#include "Platform/DrivePath.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// One block of the file, unpacked and checked.
struct BlockC {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

// Unpacks `packed` bytes at `source` into `block`; READ_OK when they give
// exactly `unpackedSize` bytes whose CRC is `crc`.
int UnpackBlock(LzwDecoderC& decoder, const std::uint8_t* source, std::int32_t packedSize, std::int32_t unpackedSize,
                std::uint16_t crc, BlockC& block)
{
    if (packedSize < 0 || unpackedSize < 0)
        return ShowArchiveReaderC::READ_CORRUPT;
    if (packedSize == 0) {
        // An empty working file is written as an empty block.
        return unpackedSize == 0 && crc == 0 ? ShowArchiveReaderC::READ_OK : ShowArchiveReaderC::READ_CORRUPT;
    }
    // Refuses an impossible size before it is used for an allocation; 9 packed bytes, for example,
    // can never give more than 36.
    if (static_cast<std::uint64_t>(unpackedSize) > ShowArchiveReaderC::MaxUnpackedSize(static_cast<std::uint64_t>(packedSize))
        || static_cast<std::uint64_t>(unpackedSize) > ShowArchiveReaderC::MAX_UNPACKED_BLOCK)
        return ShowArchiveReaderC::READ_CORRUPT;

    const std::size_t capacity = static_cast<std::size_t>(unpackedSize);
    block.data = ShowFileIo::NewLargeBuffer(capacity);
    if (!block.data)
        return ShowArchiveReaderC::READ_OUT_OF_MEMORY;
    const std::int64_t unpacked =
        decoder.Decompress(block.data.get(), capacity, source, static_cast<std::size_t>(packedSize));
    if (unpacked != static_cast<std::int64_t>(unpackedSize))
        return ShowArchiveReaderC::READ_CORRUPT;
    block.size = capacity;
    // The CRC starts from 0, which is why an empty block must carry a stored CRC of 0.
    if (Crc16Update(block.data.get(), block.size, 0) != crc)
        return ShowArchiveReaderC::READ_CORRUPT;
    return ShowArchiveReaderC::READ_OK;
}

} // namespace

// Gives an upper bound, not the real size. After a table reset the n-th code can stand for at most
// n bytes, so n codes give at most n(n+1)/2. A full cycle of 767 codes takes 255*9 + 512*10 + 10 =
// 7425 bits and gives at most 767*768/2 = 294528 bytes.
std::uint64_t ShowArchiveReaderC::MaxUnpackedSize(std::uint64_t packedSize)
{
    constexpr std::uint64_t NARROW_CODES = 255; // 9 bits each
    constexpr std::uint64_t CODES_PER_CYCLE = 767;
    constexpr std::uint64_t BITS_PER_CYCLE = NARROW_CODES * 9 + (CODES_PER_CYCLE - NARROW_CODES) * 10 + 10;
    constexpr std::uint64_t BYTES_PER_CYCLE = CODES_PER_CYCLE * (CODES_PER_CYCLE + 1) / 2;
    const std::uint64_t bits = packedSize * 8;
    const std::uint64_t cycles = bits / BITS_PER_CYCLE;
    const std::uint64_t rest = bits % BITS_PER_CYCLE;
    // Counts the codes of the last, unfinished cycle: 9 bits each for the first 2295 bits, 10 bits
    // each after that. 9 packed bytes are 72 bits, so 8 codes and at most 8*9/2 = 36 bytes.
    std::uint64_t codes = rest <= NARROW_CODES * 9 ? rest / 9 : NARROW_CODES + (rest - NARROW_CODES * 9) / 10;
    if (codes > CODES_PER_CYCLE)
        codes = CODES_PER_CYCLE;
    return cycles * BYTES_PER_CYCLE + codes * (codes + 1) / 2;
}

ShowArchiveReaderC::~ShowArchiveReaderC()
{
    RemoveTemporaryPair();
}

int ShowArchiveReaderC::ResultTextIndex(int code)
{
    // "Show File Error: ..." texts 50 to 56 of the Event Log category.
    if (code >= READ_BAD_EXTENSION && code <= READ_CORRUPT)
        return code + 48;
    return 0;
}

bool ShowArchiveReaderC::HasShowFileExtension(const char* path)
{
    if (path == nullptr)
        return false;
    // Finds the last path component first, so that a dot in a directory name does not count:
    // "C:\a.zod\show" has no extension.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr)
        return false;
    const char* extension = dot + 1;
    if (std::strlen(extension) != 3)
        return false;
    const char expected[] = "zod";
    for (int i = 0; i < 3; ++i) {
        char c = extension[i];
        // Folds only ASCII capitals, so "ZOD" matches independently of the locale.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != expected[i])
            return false;
    }
    return true;
}

void ShowArchiveReaderC::RemoveTemporaryPair()
{
    // Files with these names that this reader did not write are left alone.
    if (!m_madePair)
        return;
    ShowFileIo::RemoveFile(Platform::MapDrivePath(m_dataFileName));
    ShowFileIo::RemoveFile(Platform::MapDrivePath(m_journalFileName));
    m_madePair = false;
    m_dataFileName.clear();
    m_journalFileName.clear();
}

int ShowArchiveReaderC::Read(const char* password, const char* path)
{
    // Drops the pair of an earlier Read first, so a Read that fails does not leave the previous
    // show's files behind.
    RemoveTemporaryPair();

    if (!HasShowFileExtension(path))
        return READ_BAD_EXTENSION;

    std::unique_ptr<std::uint8_t[]> file;
    std::size_t fileSize = 0;
    switch (ShowFileIo::ReadWholeFile(Platform::MapDrivePath(path), MAX_FILE_SIZE, file, fileSize)) {
    case ShowFileIo::ReadStatus::OK:
        break;
    case ShowFileIo::ReadStatus::OPEN_FAILED:
        return READ_CANNOT_OPEN;
    case ShowFileIo::ReadStatus::TOO_LARGE:
        return READ_OUT_OF_MEMORY;
    case ShowFileIo::ReadStatus::READ_FAILED:
        return READ_CANNOT_READ;
    }

    if (!ShowArchiveHeaderC::HasKnownIdentifier(file.get(), fileSize))
        return READ_INCOMPATIBLE;
    // Parsed into a local object, so m_header is replaced only by a header that passed.
    ShowArchiveHeaderC header;
    if (!header.Parse(file.get(), fileSize))
        return READ_CORRUPT;
    m_header = header;
    if (!m_header.CheckPassword(password))
        return READ_AUTHENTICATION;

    const std::string dataName = Platform::JoinWindowsPath(Platform::ProgramDirectory(), DATA_FILE_NAME);
    const std::string journalName = Platform::JoinWindowsPath(Platform::ProgramDirectory(), JOURNAL_FILE_NAME);
    const std::string mappedData = Platform::MapDrivePath(dataName);
    const std::string mappedJournal = Platform::MapDrivePath(journalName);
    // The journal lies in the same directory, so one call serves both files.
    if (!Platform::EnsureParentDirectory(mappedData))
        return READ_NO_TEMPORARY_NAMES;

    // Both blocks must lie inside the file (sizes added in 64 bits).
    const std::int64_t headerLength = m_header.GetHeaderLength();
    const std::int64_t packed1 = m_header.GetPackedSize1();
    const std::int64_t packed2 = m_header.GetPackedSize2();
    // With a header of 80 bytes and packed sizes 1000 and 500, block 2 starts at 1080 and the file
    // needs at least 1580 bytes; longer files are accepted.
    if (packed1 < 0 || packed2 < 0 || headerLength + packed1 + packed2 > static_cast<std::int64_t>(fileSize))
        return READ_CORRUPT;

    std::unique_ptr<LzwDecoderC> decoder(new (std::nothrow) LzwDecoderC);
    if (!decoder)
        return READ_OUT_OF_MEMORY;
    BlockC block1;
    BlockC block2;
    int result = UnpackBlock(*decoder, file.get() + headerLength, m_header.GetPackedSize1(),
                             m_header.GetUnpackedSize1(), m_header.GetCrc1(), block1);
    if (result != READ_OK)
        return result;
    result = UnpackBlock(*decoder, file.get() + headerLength + packed1, m_header.GetPackedSize2(),
                         m_header.GetUnpackedSize2(), m_header.GetCrc2(), block2);
    if (result != READ_OK)
        return result;
    // Both blocks are unpacked, so the packed bytes can be released before the writing starts.
    file.reset();

    m_dataFileName = dataName;
    m_journalFileName = journalName;
    // Set before the first write, because RemoveTemporaryPair does nothing without it and a
    // half-written pair would stay on disk.
    m_madePair = true;
    const ShowFileIo::ByteRange data[] = {{block1.data.get(), block1.size}};
    const ShowFileIo::ByteRange journal[] = {{block2.data.get(), block2.size}};
    if (!ShowFileIo::WriteWholeFile(mappedData, data) || !ShowFileIo::WriteWholeFile(mappedJournal, journal)) {
        RemoveTemporaryPair();
        return READ_CORRUPT;
    }
    return READ_OK;
}
