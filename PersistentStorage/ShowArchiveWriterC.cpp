/*
 * Packs the journal and the data file and puts them behind a header as one show file. Write
 * fetches both files by name and passes their bytes to WritePair, which picks the target name,
 * packs, builds the header and replaces the target. The header comes after the packing because it
 * holds both blocks' sizes and CRCs. WritePair leaves the name in m_targetName, from which Write
 * takes the path to remember.
 */
#include "PersistentStorage/ShowArchiveWriterC.h"

#include "Archive/Crc16.h"
#include "PersistentStorage/ShowInformationC.h"
#include "Archive/LzwEncoderC.h"
#include "PersistentStorage/ShowArchiveHeaderC.h"
#include "PersistentStorage/ShowFileIo.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DrivePath.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr std::uint64_t MAX_BLOCK_SIZE = 0x7FFFFFFF; // sizes are stored as int32

// One working file, packed. The buffer has the room the packer may need
// (a quarter more than the source) and is left uninitialised: the packer
// writes a sixth of that, and only the pages it writes are ever touched.
struct PackedSourceC {
    std::unique_ptr<std::uint8_t[]> packed;
    std::int32_t packedSize = 0;
    std::int32_t unpackedSize = 0;
    std::uint16_t crc = 0;
};

// False when the source is too large, has a size but no data, or cannot be packed. The CRC covers
// the unpacked bytes. An empty source leaves the buffer null, which the later write accepts
// because that part's size is 0.
bool PackBytes(LzwEncoderC& encoder, const ShowFileIo::ByteRange& source, PackedSourceC& out)
{
    if (source.size > MAX_BLOCK_SIZE || (source.size > 0 && source.data == nullptr))
        return false;
    out.unpackedSize = static_cast<std::int32_t>(source.size);
    if (source.size == 0) {
        // An empty file becomes an empty block: packed size 0, CRC 0.
        out.packedSize = 0;
        out.crc = 0;
        return true;
    }
    out.crc = Crc16Update(source.data, source.size, 0);
    out.packed = ShowFileIo::NewLargeBuffer(LzwEncoderC::MaxCompressedSize(source.size));
    if (!out.packed)
        return false;
    const std::size_t packed = encoder.Compress(out.packed.get(), source.data, source.size);
    // Checked again because packed bytes can outnumber their source and must still fit an int32; 0
    // for a non-empty source counts as failure.
    if (packed == 0 || packed > MAX_BLOCK_SIZE)
        return false;
    out.packedSize = static_cast<std::int32_t>(packed);
    return true;
}

bool ReadSource(const char* name, std::unique_ptr<std::uint8_t[]>& data, std::size_t& size)
{
    const std::string mapped = Platform::MapDrivePath(WorkingFileNames::InProgramFolder(name));
    return ShowFileIo::ReadWholeFile(mapped, MAX_BLOCK_SIZE, data, size) == ShowFileIo::ReadStatus::OK;
}

} // namespace

ShowArchiveWriterC::ShowArchiveWriterC(Platform::ILocalClockC& clock)
    : m_clock(clock)
{
}

std::string ShowArchiveWriterC::TargetName(const char* path, bool timeStamp, const std::tm& now)
{
    const std::string target = path == nullptr ? std::string() : std::string(path);
    if (!timeStamp)
        return target;
    char stamp[32];
    // When strftime returns 0 the buffer's contents are undefined, hence the reset.
    if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &now) == 0)
        stamp[0] = '\0';
    // The last 4 characters count as the extension whatever they are: a name of 17 characters
    // splits at 13. A name shorter than 4 splits at 0, so the stamp goes in front of it.
    const std::size_t split = target.size() >= 4 ? target.size() - 4 : 0;
    return target.substr(0, split) + " " + stamp + target.substr(split);
}

bool ShowArchiveWriterC::Write(ShowInformationC* information, const char* password, const char* path,
                               bool timeStamp, bool multiConsole, bool rememberPath)
{
    std::unique_ptr<std::uint8_t[]> journal;
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t journalSize = 0;
    std::size_t dataSize = 0;
    if (!ReadSource(multiConsole ? WorkingFileNames::MULTI_CONSOLE_JOURNAL : WorkingFileNames::JOURNAL, journal,
                    journalSize)
        || !ReadSource(multiConsole ? WorkingFileNames::MULTI_CONSOLE_DATA_FILE : WorkingFileNames::DATA_FILE, data,
                       dataSize)) {
        m_failedStep = "the working files could not be read";
        m_error = errno;
        return false;
    }
    // The ranges only point into the two local buffers, which live until WritePair has returned.
    if (!WritePair(password, path, timeStamp, {journal.get(), journalSize}, {data.get(), dataSize}))
        return false;
    if (rememberPath && !multiConsole && information != nullptr)
        information->SetShowFilePath(m_targetName.c_str());
    return true;
}

bool ShowArchiveWriterC::WritePair(const char* password, const char* path, bool timeStamp,
                                   const ShowFileIo::ByteRange& journalBytes, const ShowFileIo::ByteRange& dataBytes)
{
    // Set in advance so that the early returns below report it; a failed file write replaces it
    // and success clears it.
    m_failedStep = "the show file could not be packed";
    m_error = 0;
    m_targetName = TargetName(path, timeStamp, m_clock.LocalNow());
    if (m_targetName.empty())
        return false;

    ShowArchiveHeaderC header;
    if (!header.SetPassword(nullptr, password))
        return false;

    std::unique_ptr<LzwEncoderC> encoder(new (std::nothrow) LzwEncoderC);
    if (!encoder)
        return false;
    PackedSourceC journal;
    PackedSourceC data;
    if (!PackBytes(*encoder, journalBytes, journal) || !PackBytes(*encoder, dataBytes, data))
        return false;

    header.SetPackedSize1(data.packedSize);
    header.SetUnpackedSize1(data.unpackedSize);
    header.SetCrc1(data.crc);
    header.SetPackedSize2(journal.packedSize);
    header.SetUnpackedSize2(journal.unpackedSize);
    header.SetCrc2(journal.crc);

    std::size_t headerSize = 0;
    // The first call passes no buffer and serves to get the size, the second fills the bytes. The
    // returned length must match that size, or the blocks would not start where the header ends.
    header.Build(nullptr, headerSize);
    std::vector<std::uint8_t> headerBytes(headerSize);
    const std::int32_t headerLength = header.Build(headerBytes.data(), headerSize);
    if (headerLength < ShowArchiveHeaderC::FIXED_LENGTH || headerSize != static_cast<std::size_t>(headerLength))
        return false;

    // The order must match the header fields set above: block 1 is the data file, block 2 the
    // journal, although the journal is packed first.
    const ShowFileIo::ByteRange parts[] = {
        {headerBytes.data(), headerSize},
        {data.packed.get(), static_cast<std::size_t>(data.packedSize)},
        {journal.packed.get(), static_cast<std::size_t>(journal.packedSize)},
    };
    const ShowFileIo::WriteStatus status = ShowFileIo::ReplaceFileAtomically(Platform::MapDrivePath(m_targetName), parts);
    if (status != ShowFileIo::WriteStatus::OK) {
        // errno is taken first, before another call can change it.
        m_error = errno;
        m_failedStep = ShowFileIo::WriteStatusText(status);
        return false;
    }
    m_failedStep = nullptr;
    return true;
}
