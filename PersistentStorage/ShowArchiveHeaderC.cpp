/*
 * Reads, checks and writes the header that precedes the two packed blocks of a show file. Parse
 * validates the fixed fields, unpacks the information block into a scratch buffer and fills the
 * members only once every check has passed. Build goes the other way: it lays out the members
 * through UnpackedInformation, packs the result and recomputes both stored lengths. The password
 * is held reversed, as in the file, so setting and checking it both reverse the plain text.
 */
#include "PersistentStorage/ShowArchiveHeaderC.h"

#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"
#include "Archive/LzwFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

using LzwFormat::LoadLittle32;
using LzwFormat::StoreLittle32;

namespace {

// Byte positions in the fixed header; the identifier fills bytes 0 to 37, and the second CRC ends
// just before byte 54, where the packed information block begins.
constexpr std::size_t OFFSET_RESERVED = 38;
constexpr std::size_t OFFSET_HEADER_LENGTH = 42;
constexpr std::size_t OFFSET_INFORMATION_SIZE = 46;
constexpr std::size_t OFFSET_CRC1 = 50;
constexpr std::size_t OFFSET_CRC2 = 52;
constexpr std::size_t SIZES_LENGTH = 16; // the four block sizes

std::int32_t LoadInt32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(LoadLittle32(p));
}

std::uint16_t LoadUInt16(const std::uint8_t* p)
{
    // Both bytes are widened to int before they are combined, so 0x34 0x12 gives 0x1234 whatever
    // the host's byte order.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void StoreUInt16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void AppendInt32(std::string& out, std::int32_t value)
{
    std::uint8_t bytes[4];
    StoreLittle32(bytes, static_cast<std::uint32_t>(value));
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

} // namespace

bool ShowArchiveHeaderC::HasKnownIdentifier(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size < IDENTIFIER_LENGTH)
        return false;
    return std::memcmp(bytes, IDENTIFIER, IDENTIFIER_LENGTH) == 0
        || std::memcmp(bytes, OLDER_IDENTIFIER, IDENTIFIER_LENGTH) == 0;
}

bool ShowArchiveHeaderC::Parse(const std::uint8_t* bytes, std::size_t size)
{
    if (!HasKnownIdentifier(bytes, size) || size < static_cast<std::size_t>(FIXED_LENGTH))
        return false;

    const std::int32_t headerLength = LoadInt32(bytes + OFFSET_HEADER_LENGTH);
    const std::int32_t informationSize = LoadInt32(bytes + OFFSET_INFORMATION_SIZE);
    // A negative length fails the first test, so neither the cast to size_t nor the later
    // subtraction of FIXED_LENGTH can wrap.
    if (headerLength < FIXED_LENGTH || static_cast<std::size_t>(headerLength) > size)
        return false;
    // The base of 74 is the 54 fixed bytes plus 20 unpacked bytes: 4 for the password length and
    // 16 for the block sizes. A three-character password gives 77.
    if (informationSize < INFORMATION_BASE || informationSize > INFORMATION_BASE + MAX_PASSWORD_LENGTH)
        return false;

    // The unpacking buffer is sized from the stored information size, as the
    // writer computed it; a block that would unpack to more is refused.
    const std::size_t capacity = static_cast<std::size_t>(informationSize) + 3;
    std::unique_ptr<std::uint8_t[]> information(new (std::nothrow) std::uint8_t[capacity]);
    if (!information)
        return false;
    std::unique_ptr<LzwDecoderC> decoder(new (std::nothrow) LzwDecoderC);
    if (!decoder)
        return false;
    const std::int64_t unpacked = decoder->Decompress(information.get(), capacity, bytes + FIXED_LENGTH,
                                                      static_cast<std::size_t>(headerLength - FIXED_LENGTH));
    // The password length needs four bytes; a negative result also ends here, before the cast to
    // size_t.
    if (unpacked < 4)
        return false;
    const std::size_t length = static_cast<std::size_t>(unpacked);

    std::int32_t passwordLength = LoadInt32(information.get());
    std::size_t stored = 0;
    // Both -1 and 0 mean no password and leave stored at 0, but the value itself is kept so that a
    // rebuilt header repeats the same marker.
    if (passwordLength != NO_PASSWORD && passwordLength != 0) {
        if (passwordLength < 0 || passwordLength > MAX_PASSWORD_LENGTH)
            return false;
        stored = static_cast<std::size_t>(passwordLength);
    }
    // A three-character password needs 4 + 3 + 16 = 23 bytes; surplus bytes after the sizes are
    // ignored.
    if (4 + stored + SIZES_LENGTH > length)
        return false;

    // No check follows this point, so a refused header leaves the members as they were.
    m_reserved = LoadInt32(bytes + OFFSET_RESERVED);
    m_headerLength = headerLength;
    m_informationSize = informationSize;
    m_crc1 = LoadUInt16(bytes + OFFSET_CRC1);
    m_crc2 = LoadUInt16(bytes + OFFSET_CRC2);
    m_passwordLength = passwordLength;
    m_password.assign(reinterpret_cast<const char*>(information.get() + 4), stored);
    const std::uint8_t* sizes = information.get() + 4 + stored;
    m_packedSize1 = LoadInt32(sizes);
    m_unpackedSize1 = LoadInt32(sizes + 4);
    m_packedSize2 = LoadInt32(sizes + 8);
    m_unpackedSize2 = LoadInt32(sizes + 12);
    return true;
}

std::string ShowArchiveHeaderC::UnpackedInformation() const
{
    std::string out;
    // The field order must match what Parse reads back.
    AppendInt32(out, m_passwordLength);
    out += m_password;
    AppendInt32(out, m_packedSize1);
    AppendInt32(out, m_unpackedSize1);
    AppendInt32(out, m_packedSize2);
    AppendInt32(out, m_unpackedSize2);
    return out;
}

std::int32_t ShowArchiveHeaderC::Build(std::uint8_t* destination, std::size_t& size)
{
    const std::string information = UnpackedInformation();
    std::vector<std::uint8_t> packed(LzwEncoderC::MaxCompressedSize(information.size()));
    std::unique_ptr<LzwEncoderC> encoder(new (std::nothrow) LzwEncoderC);
    std::size_t packedLength = 0;
    if (encoder)
        packedLength = encoder->Compress(packed.data(), reinterpret_cast<const std::uint8_t*>(information.data()),
                                         information.size());

    // Both lengths are updated even when the caller only asks for the needed size, because the
    // header length is known only after packing.
    m_headerLength = FIXED_LENGTH + static_cast<std::int32_t>(packedLength);
    m_informationSize = INFORMATION_BASE + static_cast<std::int32_t>(m_password.size());
    const std::size_t needed = static_cast<std::size_t>(m_headerLength) + 3;
    if (destination == nullptr || size < needed || packedLength == 0) {
        size = needed;
        return m_headerLength;
    }

    std::memcpy(destination, IDENTIFIER, IDENTIFIER_LENGTH);
    StoreLittle32(destination + OFFSET_RESERVED, static_cast<std::uint32_t>(m_reserved));
    StoreLittle32(destination + OFFSET_HEADER_LENGTH, static_cast<std::uint32_t>(m_headerLength));
    StoreLittle32(destination + OFFSET_INFORMATION_SIZE, static_cast<std::uint32_t>(m_informationSize));
    StoreUInt16(destination + OFFSET_CRC1, m_crc1);
    StoreUInt16(destination + OFFSET_CRC2, m_crc2);
    std::memcpy(destination + FIXED_LENGTH, packed.data(), packedLength);
    size = static_cast<std::size_t>(m_headerLength);
    return m_headerLength;
}

bool ShowArchiveHeaderC::CheckPassword(const char* text) const
{
    if (text == nullptr || text[0] == '\0')
        return !HasPassword();
    if (!HasPassword())
        return false;
    // The stored form is the reversed text, so "abc" matches a stored "cba".
    std::string reversed(text);
    std::reverse(reversed.begin(), reversed.end());
    return reversed == m_password;
}

bool ShowArchiveHeaderC::SetPassword(const char* oldText, const char* newText)
{
    if (!CheckPassword(oldText))
        return false;
    const std::size_t newLength = newText == nullptr ? 0 : std::strlen(newText);
    // Tested before any member changes, so a refused new password leaves the old one in place.
    if (newLength > static_cast<std::size_t>(MAX_PASSWORD_LENGTH))
        return false;
    // Removing a real password leaves the length at 0, while a header marked -1 keeps that marker
    // unless a new password is set below.
    if (m_passwordLength != NO_PASSWORD)
        m_passwordLength = 0;
    m_password.clear();
    if (newLength > 0) {
        m_password.assign(newText, newLength);
        std::reverse(m_password.begin(), m_password.end());
        m_passwordLength = static_cast<std::int32_t>(newLength);
    }
    return true;
}
