#pragma once
// The header of a show file (".zod"), little-endian:
//
//   0   38  identifier text, no terminator (the current one, or the older
//           one that readers still accept)
//   38   4  int32 reserved: written 0, read and kept
//   42   4  int32 header length = 54 + n = offset of block 1
//   46   4  int32 information size = 74 + password length
//   50   2  CRC-16 of block 1 unpacked
//   52   2  CRC-16 of block 2 unpacked
//   54   n  information block, LZW-packed:
//             int32 password length (-1 or 0: none), the password's
//             characters reversed, then int32 packed and unpacked size of
//             block 1 and of block 2
//
// Every number read from a file is checked against the bytes that are really
// there before it is used; Parse refuses a header whose fields cannot be
// right. No lock: one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>

class ShowArchiveHeaderC {
public:
    static constexpr char IDENTIFIER[] = "{89A3EE2C-735C-41a8-BD16-DE6E1ED5308D}";
    static constexpr char OLDER_IDENTIFIER[] = "{2EFC2717-1CCD-4584-AD3C-6DDAF240A074}";
    static constexpr std::size_t IDENTIFIER_LENGTH = 38;
    static constexpr std::int32_t FIXED_LENGTH = 54;       // the header before the information block
    static constexpr std::int32_t INFORMATION_BASE = 74;   // information size without a password
    static constexpr std::int32_t NO_PASSWORD = -1;
    // The longest password a header carries; a longer stored length marks a
    // damaged header.
    static constexpr std::int32_t MAX_PASSWORD_LENGTH = 65536;

    ShowArchiveHeaderC() = default;
    virtual ~ShowArchiveHeaderC() = default;
    ShowArchiveHeaderC(const ShowArchiveHeaderC&) = default;
    ShowArchiveHeaderC& operator=(const ShowArchiveHeaderC&) = default;

    // True when the file starts with one of the two identifier texts.
    static bool HasKnownIdentifier(const std::uint8_t* bytes, std::size_t size);

    // Takes the header from the first size bytes of a file: the fields,
    // the information block unpacked, the password and the four block sizes.
    // False (fields undefined) when the identifier is unknown, the header
    // length or information size is out of range, the information block does
    // not unpack, or its fields do not fit in it. Block sizes are taken as
    // stored; the reader checks them against the file.
    bool Parse(const std::uint8_t* bytes, std::size_t size);

    // Builds the header with the current identifier, reserved 0, the
    // information block packed. With a null destination or a size below the
    // needed one it stores the needed size (header length + 3) in size and
    // builds nothing; otherwise it writes the header, stores its length in
    // size. Returns the header length either way.
    std::int32_t Build(std::uint8_t* destination, std::size_t& size);

    // An empty or null text matches only a header without a password;
    // another text matches only when its reverse equals the stored one.
    bool CheckPassword(const char* text) const;
    // Fails when old does not pass CheckPassword. Otherwise drops a stored
    // password (length 0; a header that had none keeps -1) and, when new is
    // not empty, stores its reverse.
    bool SetPassword(const char* oldText, const char* newText);

    bool HasPassword() const { return m_passwordLength > 0; }
    std::int32_t GetPasswordLength() const { return m_passwordLength; }
    std::int32_t GetReserved() const { return m_reserved; }
    std::int32_t GetHeaderLength() const { return m_headerLength; }
    std::int32_t GetInformationSize() const { return m_informationSize; }

    std::int32_t GetPackedSize1() const { return m_packedSize1; }
    std::int32_t GetUnpackedSize1() const { return m_unpackedSize1; }
    std::int32_t GetPackedSize2() const { return m_packedSize2; }
    std::int32_t GetUnpackedSize2() const { return m_unpackedSize2; }
    void SetPackedSize1(std::int32_t size) { m_packedSize1 = size; }
    void SetUnpackedSize1(std::int32_t size) { m_unpackedSize1 = size; }
    void SetPackedSize2(std::int32_t size) { m_packedSize2 = size; }
    void SetUnpackedSize2(std::int32_t size) { m_unpackedSize2 = size; }

    std::uint16_t GetCrc1() const { return m_crc1; }
    std::uint16_t GetCrc2() const { return m_crc2; }
    void SetCrc1(std::uint16_t crc) { m_crc1 = crc; }
    void SetCrc2(std::uint16_t crc) { m_crc2 = crc; }

private:
    // The information block unpacked: password length, password, sizes.
    std::string UnpackedInformation() const;

    std::int32_t m_reserved = 0;
    std::int32_t m_headerLength = 0;
    std::int32_t m_informationSize = 0;
    std::int32_t m_passwordLength = NO_PASSWORD;
    std::string m_password; // reversed; empty when there is none
    std::int32_t m_packedSize1 = -1;
    std::int32_t m_unpackedSize1 = -1;
    std::int32_t m_packedSize2 = -1;
    std::int32_t m_unpackedSize2 = -1;
    std::uint16_t m_crc1 = 0;
    std::uint16_t m_crc2 = 0;
};
