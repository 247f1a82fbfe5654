#pragma once
// The undo file pair ("undo.log" and "undo.dat") packed into one block for
// the other consoles, and its unpacking on the receiving side.
//
// Block layout, little-endian:
//    0  uint16  CRC-16 (XMODEM, start 0) of the journal bytes followed by the
//               data file bytes
//    2  uint16  reserved (not set by the packer, ignored by readers)
//    4  int32   size of the journal part
//    8  int32   size of the data file part
//   12  ...     LZW stream of the journal bytes followed by the data bytes
//
// A plain value object; no lock.

#include <cstdint>
#include <memory>
#include <string>

class UndoFilesBlockC {
public:
    static constexpr std::uint32_t HEADER_SIZE = 12;
    // The most unpacked bytes a received block may announce (a bound for the
    // buffer it is unpacked into).
    static constexpr std::uint64_t MAX_UNPACKED_SIZE = 512u * 1024u * 1024u;

    // Packs the two parts; the object holds no block when any input is null
    // or empty.
    UndoFilesBlockC(const unsigned char* journal, std::uint32_t journalSize, const unsigned char* data,
                    std::uint32_t dataSize);
    UndoFilesBlockC(const UndoFilesBlockC&) = delete;
    UndoFilesBlockC& operator=(const UndoFilesBlockC&) = delete;

    const unsigned char* GetBlock() const { return m_block.get(); }
    std::uint32_t GetSize() const { return m_size; }
    bool HasBlock() const { return m_block != nullptr; }

private:
    std::unique_ptr<unsigned char[]> m_block;
    std::uint32_t m_size = 0;
};

// Checks a received block and writes its two parts to "undo.log" and
// "undo.dat" in the program's folder. False, and no file written, for a null
// block, a block shorter than its header, sizes that are not above 0 or
// exceed the bound, a stream that does not unpack to exactly their sum,
// or a CRC that does not match; false as well when a file could not be
// written whole.
bool UnpackUndoFiles(const unsigned char* block, std::uint32_t size);

// Creates or replaces the file (Windows path) with the bytes, written in one
// piece; true when all were written. Nothing is written for null bytes, a
// length of 0 or an empty path.
bool WriteUndoFile(const unsigned char* bytes, std::uint32_t length, const std::string& path);
