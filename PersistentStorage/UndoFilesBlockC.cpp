/*
 * Packs journal and data file bytes into one checksummed LZW block, and turns such a block back
 * into two files. Both directions work on one joined buffer with the journal first, so the journal
 * size in the header is also the split point. The constructor sets its members last, so each early
 * return leaves an object without a block. Unpacking checks sizes, stream length and CRC before it
 * touches the first file.
 */
#include "PersistentStorage/UndoFilesBlockC.h"

#include "Archive/Crc16.h"
#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"
#include "Archive/LzwFormat.h"
#include "Common/AssertHandler.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DrivePath.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

UndoFilesBlockC::UndoFilesBlockC(const unsigned char* journal, std::uint32_t journalSize, const unsigned char* data,
                                 std::uint32_t dataSize)
{
    if (journal == nullptr || data == nullptr || journalSize == 0 || dataSize == 0)
        return;
    const std::uint64_t total = std::uint64_t{journalSize} + dataSize;
    // The header's sizes are read back as signed 32-bit values, so a part above INT32_MAX would
    // come out negative and be refused.
    if (total > INT32_MAX || journalSize > INT32_MAX || dataSize > INT32_MAX)
        return;
    std::vector<std::uint8_t> contents(static_cast<std::size_t>(total));
    std::memcpy(contents.data(), journal, journalSize);
    std::memcpy(contents.data() + journalSize, data, dataSize);

    // Room for the encoder's worst case, as bytes that do not compress can grow.
    const std::size_t capacity = LzwEncoderC::MaxCompressedSize(contents.size());
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[HEADER_SIZE + capacity]);
    if (!VEK_ASSERT(block))
        return;
    auto encoder = std::make_unique<LzwEncoderC>();
    const std::size_t packed = encoder->Compress(block.get() + HEADER_SIZE, contents.data(), contents.size());
    if (packed == 0 || HEADER_SIZE + packed > UINT32_MAX)
        return;

    // Taken over the unpacked bytes, so the receiver's comparison covers the decoder's result as
    // well as the transfer.
    const std::uint16_t crc = Crc16Update(contents.data(), contents.size(), 0);
    // Low byte first: a CRC of 0x1234 is stored as 0x34, 0x12.
    block[0] = static_cast<unsigned char>(crc);
    block[1] = static_cast<unsigned char>(crc >> 8);
    // The array was allocated without initialisation, so these bytes would otherwise be
    // indeterminate.
    block[2] = 0;
    block[3] = 0;
    LzwFormat::StoreLittle32(block.get() + 4, journalSize);
    LzwFormat::StoreLittle32(block.get() + 8, dataSize);
    m_block = std::move(block);
    m_size = static_cast<std::uint32_t>(HEADER_SIZE + packed);
}

bool UnpackUndoFiles(const unsigned char* block, std::uint32_t size)
{
    if (block == nullptr || size < UndoFilesBlockC::HEADER_SIZE)
        return false;
    const std::uint16_t storedCrc = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
    const auto journalSize = static_cast<std::int32_t>(LzwFormat::LoadLittle32(block + 4));
    const auto dataSize = static_cast<std::int32_t>(LzwFormat::LoadLittle32(block + 8));
    // Both parts are needed (the packer makes no block without either), so a
    // block announcing an empty part writes nothing.
    if (journalSize <= 0 || dataSize <= 0)
        return false;
    const std::uint64_t total = std::uint64_t(std::uint32_t(journalSize)) + std::uint32_t(dataSize);
    // Checked before the allocation, since the sizes come from the block itself and could
    // otherwise request up to about 4 GB.
    if (total == 0 || total > UndoFilesBlockC::MAX_UNPACKED_SIZE)
        return false;

    std::unique_ptr<std::uint8_t[]> contents(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(total)]);
    if (!VEK_ASSERT(contents))
        return false;
    auto decoder = std::make_unique<LzwDecoderC>();
    const std::int64_t unpacked = decoder->Decompress(contents.get(), static_cast<std::size_t>(total),
                                                      block + UndoFilesBlockC::HEADER_SIZE,
                                                      size - UndoFilesBlockC::HEADER_SIZE);
    if (unpacked != static_cast<std::int64_t>(total))
        return false;
    if (Crc16Update(contents.get(), static_cast<std::size_t>(total), 0) != storedCrc)
        return false;

    // Both writes are tried even if the first fails, so a false result can leave one file replaced
    // and the other not.
    const bool journalWritten = WriteUndoFile(contents.get(), static_cast<std::uint32_t>(journalSize),
                                              WorkingFileNames::InProgramFolder(WorkingFileNames::UNDO_JOURNAL));
    const bool dataWritten = WriteUndoFile(contents.get() + journalSize, static_cast<std::uint32_t>(dataSize),
                                           WorkingFileNames::InProgramFolder(WorkingFileNames::UNDO_DATA_FILE));
    return journalWritten && dataWritten;
}

bool WriteUndoFile(const unsigned char* bytes, std::uint32_t length, const std::string& path)
{
    if (bytes == nullptr || length == 0 || path.empty())
        return false;
    const std::string mapped = Platform::MapDrivePath(path);
    // Opening with "wb" creates a missing file but not a missing folder.
    Platform::EnsureParentDirectory(mapped);
    std::FILE* file = std::fopen(mapped.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes, 1, length, file) == length;
    // Closing flushes buffered bytes, so a full disk may show only here. It runs after a short
    // write too, which keeps the handle from leaking.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
