#pragma once
// The archive stream through which every show object stores and loads
// itself. One serialize routine per class calls the same field operations in
// the same order for both directions; the archive writes the variable when
// storing and reads into it when loading.
//
// File mode (a disk file):
//   offset 0: archive version, int32 little-endian
//   then objects: "<@OBJ?>", [object version byte when the archive version
//   is 2 or more], fields, nested objects, "<*OBJ?>"
// Memory mode (FILE_MODE_MEMORY): only the fields, one after another.
//
// Field encodings (both modes): bool 1 byte (1/0); int and unsigned as an
// 8-byte double; double 8 bytes; string and StrBuf as an int32 count and the
// characters without terminator (a null or empty string is the count 0).
//
// Loading a file is tolerant: a field whose place holds an object marker is
// not read (the stored object ended earlier, the field keeps its value);
// EndObject skips stored fields and nested objects that the reader did not
// ask for; BeginObject skips an object of a newer object version whole and
// returns false. A string whose count was read is taken whole when its
// characters are there, whatever they contain.
//
// Bad data (a negative count, a count larger than the bytes left, data that
// ends inside an object or a field, an out-of-range number) is never read
// past: the field keeps its value, an assertion line is logged and HasError()
// turns true. Once the data has run out inside a field or a string, or a count
// claims more bytes than are left, the rest of the data is passed over, so
// no later field takes bytes that were meant for another. The loaders of
// lists hold their stored counts to the same rule (StopAtBadData; in a file
// only the rest of the object being loaded is passed over).
//
// Storing to a file gathers the bytes and writes each top-level object to the
// file when it ends (unless SetGatherObjects: then when 64 KiB have gathered,
// and on Flush, Sync, any read or Close); raw writes (WriteBytes, WriteAt) go
// out at once.
//
// Heap strings that SerializeString loads are allocated with new char[] and
// must be freed with delete[] (FreeString and CopyString do both).
//
// No lock: one thread uses an archive at a time.

#include "Archive/BufferedFileC.h"
#include "Archive/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// m_FileMode values.
constexpr std::uint32_t FILE_MODE_FILE = 0;
constexpr std::uint32_t FILE_MODE_MEMORY = 1;

class TambFile {
public:
    // Open modes.
    static constexpr int OPEN_READ = 1;   // existing file, loading
    static constexpr int OPEN_CREATE = 2; // new or emptied file, storing
    static constexpr int OPEN_APPEND = 3; // opened or created, storing at the end

    // Seek origins.
    enum SeekOrigin { SEEK_FROM_BEGIN = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

    static constexpr char OBJECT_START_MARKER[] = "<@OBJ?>";
    static constexpr char OBJECT_END_MARKER[] = "<*OBJ?>";
    static constexpr std::size_t MARKER_LENGTH = 7;
    static constexpr std::uint32_t VERSION_WORD_SIZE = 4;
    // Archive versions from which objects carry a version byte, and from
    // which objects with run-time state store the run-state bool.
    static constexpr std::int32_t FIRST_VERSION_WITH_OBJECT_VERSIONS = 2;
    static constexpr std::int32_t FIRST_VERSION_WITH_RUN_STATE = 5;
    static constexpr std::uint32_t INITIAL_PEEK_CAPACITY = 100;

    TambFile();
    virtual ~TambFile();
    TambFile(const TambFile&) = delete;
    TambFile& operator=(const TambFile&) = delete;

    // ---- Opening and closing -------------------------------------------

    // name: a Windows path ("C:\\...") or a relative one, mapped to this
    // machine. mode 1 reads an existing file; 2 creates or empties; 3 opens
    // or creates and moves to the end. Reads the version word at offset 0;
    // when there is none and the mode writes, the caller's version (0 when
    // version is null) is written there. An existing non-empty file keeps its
    // own version word. False only when the file cannot be opened.
    bool Open(const char* name, int mode, bool runState, const std::int32_t* version);
    // Flushes and closes the file; position 0.
    void Close();

    // Memory mode over a caller's buffer (borrowed; must outlive the use).
    // False when buffer is null or size is 0.
    bool OpenMemoryForRead(const void* buffer, std::uint32_t size, bool runState, const std::int32_t* version);
    // Memory mode into a buffer of the archive's own; always true.
    bool OpenMemoryForWrite(bool runState, const std::int32_t* version);
    // The bytes written in memory mode (owned by the archive; null and 0 when
    // nothing was written).
    const unsigned char* GetMemoryData(std::uint32_t& size) const;

    // True on success. MoveFile never overwrites an existing file.
    static bool DeleteFile(const char* name);
    static bool MoveFile(const char* from, const char* to);

    bool IsStoring() const { return m_storing; }
    // Switches the direction of an open archive (a file written to can then
    // be read from). Gathered writes are flushed first.
    void SetStoring(bool storing);
    std::int32_t GetVersion() const { return m_version; }
    bool GetRunStateFlag() const { return m_runState; }
    std::uint32_t GetFileMode() const { return m_FileMode; }
    bool IsFileOpen() const { return m_file.IsOpen(); }
    // Writes the open file's data to the disk through the descriptor that
    // wrote it; false when closed or that failed.
    bool Sync() { return m_file.IsOpen() && m_file.Sync(); }
    // Top-level objects stored from now on stay gathered with the objects
    // after them (true) instead of going to the file each as it ends: one
    // write per 64 KiB. Whoever turns it on must Flush (or Sync) before
    // anything that points at the objects is written elsewhere. Turning it
    // off does not flush.
    void SetGatherObjects(bool gather) { m_gatherObjects = gather; }
    // See BufferedFileC::SetWriteBehind (file mode; off when opened).
    void SetWriteBehind(bool on) { m_file.SetWriteBehind(on); }
    // Sends the gathered bytes to the file; false (and HasError) when that
    // failed: the gathered bytes are then lost.
    bool Flush();
    // errno of the file's last failed write or sync (0: none yet).
    int LastError() const { return m_file.LastError(); }
    // The file offset (file mode) or bytes moved so far (memory mode).
    std::uint32_t GetPosition() const;

    // Bytes between the position and the end of the data, in either mode (0
    // when nothing is open): a loader checks a stored count against it before
    // allocating for it.
    std::uint64_t GetBytesLeft();
    // True when at least n bytes lie between the position and the end of the
    // data; unlike GetBytesLeft it asks the file only when the read window
    // cannot tell (a loader checks a count per record).
    bool HasBytesLeft(std::uint64_t n);

    // True once a load met bad data or a store could not be written; stays
    // set until ClearError or the next open.
    bool HasError() const { return m_error; }
    void ClearError() { m_error = false; }

    // While loading: the loader met bad data it cannot read on from (a stored
    // count that does not fit the bytes left, a count the object has no room
    // for, ...) and stops with what it has read. Logs what and turns
    // HasError() true. In memory mode the rest of the data is passed over; in
    // a file the rest of the object being loaded (its later fields read
    // nothing and keep their values, the objects after it load). Either way
    // no later field takes bytes that were meant for another. Nothing while
    // storing.
    void StopAtBadData(const char* what);

    // ---- Raw access (file mode only) -------------------------------------
    // In memory mode each logs "m_FileMode != FILE_MODE_MEMORY" and fails.

    std::uint64_t GetFileSize();
    bool ReadBytes(void* buffer, std::uint32_t n);
    // Written through to the file at once.
    bool WriteBytes(const void* buffer, std::uint32_t n);
    // False when the target lies before the start of the file.
    bool Seek(std::int64_t distance, SeekOrigin origin);
    bool SeekToFirstObject();
    bool SeekToEnd();
    bool ReadAt(std::uint32_t offset, void* buffer, std::uint32_t n);
    bool WriteAt(std::uint32_t offset, const void* buffer, std::uint32_t n);
    // size bytes from offset in a new buffer; size 0 means the whole file
    // and is replaced by the file's size. Position unchanged. Null when the
    // size cannot be had, the bytes are not all there or memory runs out.
    std::unique_ptr<unsigned char[]> ReadRegion(std::uint32_t offset, std::uint32_t& size);
    // Reads n bytes and restores the position. A failed peek leaves the
    // position at the end of the data.
    bool PeekBytes(void* buffer, std::uint32_t n);
    // The same into the archive's peek buffer (grown to n + 100 bytes when
    // needed); the peeked bytes, or null when fewer than n remain.
    const unsigned char* Peek(std::uint32_t n);

    // ---- Objects and fields ------------------------------------------------

    // Storing: writes the start marker and (archive version >= 2) the object
    // version; true. Loading: finds the next start marker (false at the end
    // of the enclosing object or of the data); false as well, with the object
    // skipped whole, when its stored version is newer than objectVersion.
    // label names the object for the reader of the code only.
    // (Storing to a file, the common case, is inline below.)
    bool BeginObject(unsigned char objectVersion, const char* label)
    {
        if (!m_storing || m_FileMode != FILE_MODE_FILE)
            return BeginObjectOther(objectVersion, label);
        if (m_version >= FIRST_VERSION_WITH_OBJECT_VERSIONS) {
            unsigned char start[MARKER_LENGTH + 1];
            std::memcpy(start, OBJECT_START_MARKER, MARKER_LENGTH);
            start[MARKER_LENGTH] = objectVersion;
            Put(start, sizeof start);
        } else {
            Put(OBJECT_START_MARKER, MARKER_LENGTH);
        }
        ++m_storeDepth;
        return true;
    }
    // Storing: writes the end marker. Loading: skips what the reader left of
    // the object and reads its end marker; false when the data ends first.
    bool EndObject()
    {
        if (!m_storing || m_FileMode != FILE_MODE_FILE)
            return EndObjectOther();
        Put(OBJECT_END_MARKER, MARKER_LENGTH);
        if (m_storeDepth > 0)
            --m_storeDepth;
        // A whole top-level object reaches the file at once, so a journal
        // never points at bytes still held here (unless the owner gathers).
        return m_storeDepth != 0 || m_gatherObjects || Flush();
    }

    TambFile& SerializeBool(bool& value)
    {
        if (!m_storing)
            return LoadBool(value);
        const unsigned char byte = value ? 1 : 0;
        Put(&byte, 1);
        return *this;
    }
    // Stored as a double.
    TambFile& SerializeInt(std::int32_t& value) { return m_storing ? PutDouble(value) : LoadInt(value); }
    TambFile& SerializeUInt(std::uint32_t& value) { return m_storing ? PutDouble(value) : LoadUInt(value); }
    TambFile& SerializeDouble(double& value)
    {
        if (m_storing)
            Put(&value, sizeof value);
        else
            Get(&value, sizeof value);
        return *this;
    }
    // text: a heap string (new char[]) or null. Loading replaces it with a
    // new string of max(count + 1, 4) bytes; an empty stored string gives "".
    TambFile& SerializeString(char*& text);
    // buffer: capacity bytes, terminated. Loading keeps at most capacity - 1
    // characters and skips the rest of the stored ones.
    TambFile& SerializeStrBuf(char* buffer, std::uint32_t capacity);

    // Store-only: on a loading archive they log "Trying to read into a const
    // var -- IGNORED!" and do nothing.
    TambFile& StoreBool(bool value);
    TambFile& StoreInt(std::int32_t value);
    TambFile& StoreUInt(std::uint32_t value);
    TambFile& StoreDouble(double value);
    TambFile& StoreString(const char* text);

    // Heap strings as SerializeString allocates them.
    static char* CopyString(const char* text);
    static void FreeString(char*& text);

private:
    enum class Marker { None, Start, End, Short };

    bool RequireFileMode() const;
    void ResetState();

    // BeginObject and EndObject in memory mode and while loading.
    bool BeginObjectOther(unsigned char objectVersion, const char* label);
    bool EndObjectOther();
    // The loading halves of the fields.
    TambFile& LoadBool(bool& value);
    TambFile& LoadInt(std::int32_t& value);
    TambFile& LoadUInt(std::uint32_t& value);

    // Field level, both modes; the file case inline (a field of a constant
    // size is then copied without a call).
    void Put(const void* data, std::uint32_t n)
    {
        if (m_FileMode != FILE_MODE_FILE)
            PutMemory(data, n);
        else if (!m_file.Write(data, n))
            FailWrite();
    }
    void PutMemory(const void* data, std::uint32_t n);
    TambFile& PutDouble(double value)
    {
        Put(&value, sizeof value);
        return *this;
    }
    // Logs the failed write; HasError() turns true.
    void FailWrite();
    bool Get(void* data, std::uint32_t n);
    bool ReadCount(std::int32_t& count);
    bool ReadChars(char* destination, std::uint32_t n);
    void SkipBytes(std::uint32_t n);
    void SkipToEndOfData();
    void StoreText(const char* text, std::size_t length);
    void Fail(const char* text, int line);

    // File-mode reading.
    bool GetFromFile(void* data, std::uint32_t n);
    Marker PeekMarker();
    void StepPastByte();
    bool SkipObjectRest();
    // Passes over the fields and nested objects left in the current object
    // and stops before its end marker; false when the data ends first.
    bool SkipToObjectEnd();

    bool m_storing = false;
    bool m_runState = false;
    std::vector<unsigned char> m_peekBuffer;
    BufferedFileC m_file;
    std::int32_t m_version = 0;
    std::uint32_t m_FileMode = FILE_MODE_FILE;
    MemoryFile m_memory;

    int m_storeDepth = 0; // objects begun and not yet ended while storing
    bool m_gatherObjects = false;
    bool m_error = false;
};
