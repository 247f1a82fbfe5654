#pragma once
// The message consoles of one show exchange to stay in step, and the element
// of the multi-console command queue. Little-endian, packed:
//
//   offset 0  1 byte   link message kind, always 0 for a context command
//   offset 1  int32    command type
//   offset 5  ...      payload of the type
//
//   type                 payload (offset: field)                        built    minimum
//   0  command text      5 user, 9 text kind, 13 16-byte CID, 29 text\0  len+30   30
//   1  data blob         5 blob type, 9 id 1, 13 id 2, 17 size, 21 data  size+21  21
//   2  fade tick         5 elapsed ms, 9 sender's ms time stamp          13       13
//   3  save request      5 file name\0                                   len+6    6
//   4  undo file         5 size, 9 data                                  size+9   9
//   5  history number    5 number                                        9        9
//   6  history reset     -                                               5        5
//   7  history record    5 size, 9 packed record                         size+9   9
//   9..12 backup / client connected, backup (de)activated               5        5
//
// Checks, in this order: a null buffer or fewer than 5 bytes is invalid; an
// unknown type is invalid (assertion "Invalid Command Type!"); a length below
// the type's minimum is invalid; a declared size (types 1, 4, 7) below 0 or
// past the end, and a text (types 0, 3) without its NUL inside the message,
// are invalid. The readers never read past m_Length either.
//
// Not thread-safe: one owner at a time.

#include <cstdint>

class ContextCommand {
public:
    ContextCommand() = default;
    ~ContextCommand();
    ContextCommand(const ContextCommand&) = delete;
    ContextCommand& operator=(const ContextCommand&) = delete;

    static constexpr int TEXT = 0;
    static constexpr int BLOB = 1;
    static constexpr int TICK = 2;
    static constexpr int SAVE_REQUEST = 3;
    static constexpr int UNDO_FILE = 4;
    static constexpr int HISTORY_NUMBER = 5;
    static constexpr int HISTORY_RESET = 6;
    static constexpr int HISTORY_RECORD = 7;
    static constexpr int BACKUP_CONNECTED = 9;
    static constexpr int CLIENT_CONNECTED = 10;
    static constexpr int BACKUP_ACTIVATED = 11;
    static constexpr int BACKUP_DEACTIVATED = 12;
    static constexpr int CID_SIZE = 16;

    static bool IsValid(const std::uint8_t* bytes, int length);
    static bool IsAlwaysSentCommandType(int type) { return type >= 9 && type <= 12; }

    // Stores length; copies the bytes only when IsValid accepts them.
    void SetFromBytes(const std::uint8_t* bytes, int length);
    bool GetType(int& type) const;

    const std::uint8_t* Data() const { return m_pData; }
    int Length() const { return m_Length; }
    bool IsEmpty() const { return m_pData == nullptr; }

    // Builders; a null text or data leaves the command empty.
    void SetText(const char* text, int user, int kind, const std::uint8_t* cid);
    void SetBlob(const void* data, int size, int blobType, int firstId, int secondId);
    void SetTick(int elapsed, int timeStamp);
    void SetSaveRequest(const char* name);
    void SetUndoFile(const void* data, int size);
    void SetHistoryNumber(int number);
    // A five-byte command of the type (used for 6 and 9 to 12).
    void SetType(int type);
    void SetHistoryRecord(const void* data, int size);

    // Readers: false (outputs untouched) when empty, of another type or
    // malformed.
    bool ReadText(int& user, int& kind, const std::uint8_t*& cid, const char*& text) const;
    bool ReadBlob(const std::uint8_t*& data, int& size, int& blobType, int& firstId, int& secondId) const;
    bool ReadTick(int& elapsed, int& timeStamp) const;
    bool ReadSaveRequest(const char*& name) const;
    bool ReadUndoFile(const std::uint8_t*& data, int& size) const;
    bool ReadHistoryNumber(int& number) const;
    bool ReadHistoryRecord(const std::uint8_t*& data, int& size) const;

private:
    // Frees the buffer and allocates length bytes with kind 0 and the type.
    std::uint8_t* Allocate(int type, int length);
    void Clear();
    // A type whose payload is an int32 size and that many bytes.
    void SetSized(int type, const void* data, int size);
    bool IsOfType(int type) const;
    std::int32_t ReadInt(int offset) const;
    // True when a NUL stands between offset and the end.
    bool HasTerminator(int offset) const;
    bool ReadSized(int type, const std::uint8_t*& data, int& size) const;

    std::uint8_t* m_pData = nullptr;
    int m_Length = 0;
};
