/*
 * Builds, checks and reads back small byte messages, each held in one heap buffer that the command
 * owns. A setter with usable input goes through Allocate, which drops the old buffer and writes
 * the five-byte header, and then fills the payload at fixed offsets. Bytes from outside enter
 * through SetFromBytes, which keeps a copy only if IsValid accepts them. The readers check type
 * and length again before touching the payload. Pointers they hand out lead into the buffer, so
 * they last only until the next setter call or the destructor.
 */
#include "Console/Core/ContextCommand.h"

#include "Common/AssertHandler.h"

#include <cstring>

namespace {

constexpr int HEADER = 5;

// The bytes are written one at a time, lowest first, so the layout does not depend on the host's
// byte order and needs no alignment: 300 becomes 44, 1, 0, 0.
void PutInt(std::uint8_t* at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

// The minimum length of a type, -1 for an unknown type.
int MinimumLength(std::int32_t type)
{
    switch (type) {
    case ContextCommand::TEXT: return 30;
    case ContextCommand::BLOB: return 21;
    case ContextCommand::TICK: return 13;
    case ContextCommand::SAVE_REQUEST: return 6;
    case ContextCommand::UNDO_FILE:
    case ContextCommand::HISTORY_NUMBER:
    case ContextCommand::HISTORY_RECORD: return 9;
    case ContextCommand::HISTORY_RESET:
    case ContextCommand::BACKUP_CONNECTED:
    case ContextCommand::CLIENT_CONNECTED:
    case ContextCommand::BACKUP_ACTIVATED:
    case ContextCommand::BACKUP_DEACTIVATED: return 5;
    // Type 8, the gap between 7 and 9, also lands here.
    default: return -1;
    }
}

std::int32_t GetInt(const std::uint8_t* at)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // Each byte is widened to unsigned before the shift; as a signed int, a byte of 128 or
        // more shifted by 24 would overflow.
        bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

} // namespace

ContextCommand::~ContextCommand() { Clear(); }

void ContextCommand::Clear()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_Length = 0;
}

bool ContextCommand::IsValid(const std::uint8_t* bytes, int length)
{
    if (bytes == nullptr || length < HEADER) {
        return false;
    }
    const int minimum = MinimumLength(GetInt(bytes + 1));
    if (minimum < 0) {
        VEK_ASSERT_TEXT(false, "0 && \"Invalid Command Type!\"");
        return false;
    }
    if (length < minimum) {
        return false;
    }
    // A declared size must fit in the message and a text must end inside
    // it: a peer's message is checked before anything reads it.
    switch (GetInt(bytes + 1)) {
    case BLOB: {
        const std::int32_t size = GetInt(bytes + 17);
        // length is at least 21 here, so the subtraction stays at 0 or above, whereas adding 21 to
        // a huge declared size could overflow. A message of 30 bytes may declare up to 9 data
        // bytes; spare bytes after the data are accepted.
        return size >= 0 && size <= length - 21;
    }
    case UNDO_FILE:
    case HISTORY_RECORD: {
        const std::int32_t size = GetInt(bytes + 5);
        return size >= 0 && size <= length - 9;
    }
    // The minimum of 30 leaves at least one byte to search; an empty text is that single NUL.
    case TEXT: return std::memchr(bytes + 29, 0, static_cast<std::size_t>(length - 29)) != nullptr;
    case SAVE_REQUEST: return std::memchr(bytes + 5, 0, static_cast<std::size_t>(length - 5)) != nullptr;
    default: return true;
    }
}

void ContextCommand::SetFromBytes(const std::uint8_t* bytes, int length)
{
    // The old content goes first, so a rejected message leaves the command empty instead of
    // keeping the previous one. For the same reason bytes must not point into this command's own
    // buffer.
    Clear();
    m_Length = length;
    if (IsValid(bytes, length)) {
        m_pData = new std::uint8_t[static_cast<std::size_t>(length)];
        std::memcpy(m_pData, bytes, static_cast<std::size_t>(length));
    }
}

bool ContextCommand::GetType(int& type) const
{
    if (m_pData == nullptr) {
        return false;
    }
    type = GetInt(m_pData + 1);
    return true;
}

std::uint8_t* ContextCommand::Allocate(int type, int length)
{
    Clear();
    // The trailing parentheses zero the buffer, so a field the setter skips, such as a null CID,
    // goes out as zeros and not as leftover memory.
    m_pData = new std::uint8_t[static_cast<std::size_t>(length)]();
    m_Length = length;
    m_pData[0] = 0;
    PutInt(m_pData + 1, type);
    return m_pData;
}

void ContextCommand::SetText(const char* text, int user, int kind, const std::uint8_t* cid)
{
    if (text == nullptr) {
        Clear();
        return;
    }
    const int textLength = static_cast<int>(std::strlen(text));
    // The 30 extra bytes are the 29 before the text plus its NUL: "Go" makes 32 bytes, with the
    // NUL at offset 31.
    std::uint8_t* at = Allocate(TEXT, textLength + 30);
    PutInt(at + 5, user);
    PutInt(at + 9, kind);
    if (cid != nullptr) {
        std::memcpy(at + 13, cid, CID_SIZE);
    }
    std::memcpy(at + 29, text, static_cast<std::size_t>(textLength) + 1);
}

void ContextCommand::SetBlob(const void* data, int size, int blobType, int firstId, int secondId)
{
    if (data == nullptr || size < 0) {
        Clear();
        return;
    }
    std::uint8_t* at = Allocate(BLOB, size + 21);
    PutInt(at + 5, blobType);
    PutInt(at + 9, firstId);
    PutInt(at + 13, secondId);
    PutInt(at + 17, size);
    std::memcpy(at + 21, data, static_cast<std::size_t>(size));
}

void ContextCommand::SetTick(int elapsed, int timeStamp)
{
    std::uint8_t* at = Allocate(TICK, 13);
    PutInt(at + 5, elapsed);
    PutInt(at + 9, timeStamp);
}

void ContextCommand::SetSaveRequest(const char* name)
{
    if (name == nullptr) {
        Clear();
        return;
    }
    const int nameLength = static_cast<int>(std::strlen(name));
    std::uint8_t* at = Allocate(SAVE_REQUEST, nameLength + 6);
    std::memcpy(at + 5, name, static_cast<std::size_t>(nameLength) + 1);
}

void ContextCommand::SetSized(int type, const void* data, int size)
{
    // Size 0 is allowed and gives a nine-byte command, but data must not be null even then.
    if (data == nullptr || size < 0) {
        Clear();
        return;
    }
    std::uint8_t* at = Allocate(type, size + 9);
    PutInt(at + 5, size);
    std::memcpy(at + 9, data, static_cast<std::size_t>(size));
}

void ContextCommand::SetUndoFile(const void* data, int size) { SetSized(UNDO_FILE, data, size); }

void ContextCommand::SetHistoryNumber(int number) { PutInt(Allocate(HISTORY_NUMBER, 9) + 5, number); }

// Only the header is built, which suits types without a payload. With TICK, the five bytes fall
// short of the minimum of 13 and ReadTick refuses the command.
void ContextCommand::SetType(int type) { Allocate(type, HEADER); }

void ContextCommand::SetHistoryRecord(const void* data, int size) { SetSized(HISTORY_RECORD, data, size); }

// GetType fails first on an empty command, so the buffer is never read when it is null.
bool ContextCommand::IsOfType(int type) const
{
    int actual = -1;
    return GetType(actual) && actual == type && m_Length >= MinimumLength(type);
}

std::int32_t ContextCommand::ReadInt(int offset) const { return GetInt(m_pData + offset); }

// Call this only after IsOfType has succeeded, since a null buffer is not tested here. The offset
// test comes first to keep the memchr length positive.
bool ContextCommand::HasTerminator(int offset) const
{
    return offset < m_Length &&
           std::memchr(m_pData + offset, 0, static_cast<std::size_t>(m_Length - offset)) != nullptr;
}

bool ContextCommand::ReadSized(int type, const std::uint8_t*& data, int& size) const
{
    if (!IsOfType(type)) {
        return false;
    }
    const std::int32_t stored = ReadInt(5);
    if (stored < 0 || stored > m_Length - 9) {
        return false;
    }
    data = m_pData + 9;
    size = stored;
    return true;
}

bool ContextCommand::ReadText(int& user, int& kind, const std::uint8_t*& cid, const char*& text) const
{
    if (!IsOfType(TEXT) || !HasTerminator(29)) {
        return false;
    }
    user = ReadInt(5);
    kind = ReadInt(9);
    cid = m_pData + 13;
    text = reinterpret_cast<const char*>(m_pData + 29);
    return true;
}

bool ContextCommand::ReadBlob(const std::uint8_t*& data, int& size, int& blobType, int& firstId, int& secondId) const
{
    if (!IsOfType(BLOB)) {
        return false;
    }
    const std::int32_t stored = ReadInt(17);
    if (stored < 0 || stored > m_Length - 21) {
        return false;
    }
    data = m_pData + 21;
    size = stored;
    blobType = ReadInt(5);
    firstId = ReadInt(9);
    secondId = ReadInt(13);
    return true;
}

bool ContextCommand::ReadTick(int& elapsed, int& timeStamp) const
{
    if (!IsOfType(TICK)) {
        return false;
    }
    elapsed = ReadInt(5);
    timeStamp = ReadInt(9);
    return true;
}

bool ContextCommand::ReadSaveRequest(const char*& name) const
{
    if (!IsOfType(SAVE_REQUEST) || !HasTerminator(5)) {
        return false;
    }
    name = reinterpret_cast<const char*>(m_pData + 5);
    return true;
}

bool ContextCommand::ReadUndoFile(const std::uint8_t*& data, int& size) const { return ReadSized(UNDO_FILE, data, size); }

bool ContextCommand::ReadHistoryNumber(int& number) const
{
    if (!IsOfType(HISTORY_NUMBER)) {
        return false;
    }
    number = ReadInt(5);
    return true;
}

bool ContextCommand::ReadHistoryRecord(const std::uint8_t*& data, int& size) const
{
    return ReadSized(HISTORY_RECORD, data, size);
}
