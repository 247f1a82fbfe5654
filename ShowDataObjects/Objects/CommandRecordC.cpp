/*
 * Builds command records from texts or from packed bytes, and packs them again. Pack and Unpack
 * mirror each other field by field, so a change to the order or width of one needs the same change
 * in the other. The undo steps and flags are not packed, so a record built from packed bytes
 * starts without them.
 */
#include "ShowDataObjects/Objects/CommandRecordC.h"

#include "Common/AssertHandler.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Writing byte by byte, lowest first, makes the result independent of the machine's byte order:
// 0x01020304 becomes 04 03 02 01.
void PutLittle32(unsigned char* p, std::uint32_t value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
    p[2] = static_cast<unsigned char>(value >> 16);
    p[3] = static_cast<unsigned char>(value >> 24);
}

std::uint32_t GetLittle32(const unsigned char* p)
{
    // Each byte is widened before the shift; otherwise a top byte of 0x80 or more would be shifted
    // into the sign bit of an int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

CommandRecordC::CommandRecordC(const char* sourceText, const char* commandText, std::int32_t value, std::int32_t kind)
    : m_commandText(commandText ? CopyText(commandText, std::strlen(commandText)) : nullptr)
    , m_sourceText(sourceText ? CopyText(sourceText, std::strlen(sourceText)) : nullptr)
    , m_value(value)
    , m_kind(kind)
{
}

CommandRecordC::CommandRecordC(const void* packedData, std::uint32_t packedSize)
{
    if (!Unpack(packedData, packedSize))
        AssertLog("Unpack(packedData, packedSize)", __FILE__, __LINE__);
}

// Adds the terminator itself, so the text need not have one, as is the case inside a packed
// record.
std::unique_ptr<char[]> CommandRecordC::CopyText(const char* text, std::size_t length)
{
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    return copy;
}

std::unique_ptr<unsigned char[]> CommandRecordC::Pack(std::uint32_t& size) const
{
    // Set first, so that each failing return leaves a size of 0.
    size = 0;
    const std::size_t sourceLength = m_sourceText ? std::strlen(m_sourceText.get()) : 0;
    const std::size_t commandLength = m_commandText ? std::strlen(m_commandText.get()) : 0;
    // The 16 covers four 4-byte fields. Source "Vek" and command "Go" make 21 bytes: the texts
    // start at 4 and 11, the value at 13 and the kind at 17.
    const std::size_t total = 16 + sourceLength + commandLength;
    // The total needs its own test, since two lengths of INT32_MAX plus 16 exceed 32 bits.
    if (sourceLength > INT32_MAX || commandLength > INT32_MAX || total > std::numeric_limits<std::uint32_t>::max()) {
        AssertLog("data", __FILE__, __LINE__);
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[total]);
    if (!VEK_ASSERT(data))
        return nullptr;
    unsigned char* p = data.get();
    PutLittle32(p, static_cast<std::uint32_t>(sourceLength));
    p += 4;
    if (sourceLength > 0)
        std::memcpy(p, m_sourceText.get(), sourceLength);
    p += sourceLength;
    PutLittle32(p, static_cast<std::uint32_t>(commandLength));
    p += 4;
    if (commandLength > 0)
        std::memcpy(p, m_commandText.get(), commandLength);
    p += commandLength;
    PutLittle32(p, static_cast<std::uint32_t>(m_value));
    PutLittle32(p + 4, static_cast<std::uint32_t>(m_kind));
    size = static_cast<std::uint32_t>(total);
    return data;
}

bool CommandRecordC::Unpack(const void* bytes, std::uint32_t size)
{
    if (bytes == nullptr || size == 0)
        return false;
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::uint32_t at = 0;
    // Each piece must lie wholly within the size; the arithmetic is 64-bit so
    // that a huge stored length cannot wrap past the check.
    auto has = [&](std::uint64_t n) { return std::uint64_t{at} + n <= size; };

    // Source before command, as Pack writes them; the members are declared the other way round.
    std::unique_ptr<char[]>* texts[2] = {&m_sourceText, &m_commandText};
    for (std::unique_ptr<char[]>* text : texts) {
        if (!has(4))
            return false;
        const std::uint32_t length = GetLittle32(data + at);
        at += 4;
        if (!has(length))
            return false;
        if (length > 0) {
            *text = CopyText(reinterpret_cast<const char*>(data + at), length);
            at += length;
        }
    }
    if (!has(4))
        return false;
    m_value = static_cast<std::int32_t>(GetLittle32(data + at));
    at += 4;
    if (!has(4))
        return false;
    m_kind = static_cast<std::int32_t>(GetLittle32(data + at));
    // Bytes after the kind are not examined, so a longer block still succeeds.
    return true;
}
