/*
 * Loads and stores typed archive fields over two backings, a file with a leading version word or a
 * MemoryFile. In a file, markers bracket each object and keep loading in step: BeginObjectOther
 * finds the next start, Get refuses a field that would run into a marker, and EndObjectOther drops
 * whatever was left unread. In memory there are no markers, so fields must be loaded in exactly
 * the order and number in which they were stored. Fail logs a problem and sets m_error, which
 * stays set until the next open.
 */
#include "Archive/TambFile.h"

#include "Common/AssertHandler.h"
#include "Platform/DrivePath.h"
#include "Platform/FileSystem.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// Numbers are copied between variables and the archive as raw bytes, without swapping, so the host
// order has to match the stored one.
static_assert(std::endian::native == std::endian::little, "the archive format is little-endian");

namespace {

bool IsStartMarker(const unsigned char* p)
{
    return std::memcmp(p, TambFile::OBJECT_START_MARKER, TambFile::MARKER_LENGTH) == 0;
}

bool IsEndMarker(const unsigned char* p)
{
    return std::memcmp(p, TambFile::OBJECT_END_MARKER, TambFile::MARKER_LENGTH) == 0;
}

// GetFromFile runs this at each offset of a field, so one byte comparison settles the usual case
// before the two memcmp calls.
bool IsMarker(const unsigned char* p)
{
    return p[0] == '<' && (IsStartMarker(p) || IsEndMarker(p));
}

} // namespace

TambFile::TambFile()
    : m_peekBuffer(INITIAL_PEEK_CAPACITY, 0)
{
}

TambFile::~TambFile()
{
    Close();
}

// ---- Opening and closing ---------------------------------------------------

void TambFile::ResetState()
{
    m_storeDepth = 0;
    m_error = false;
}

// A version word already in the file wins over the caller's, which is used just when a file opened
// for writing is too short to hold one.
bool TambFile::Open(const char* name, int mode, bool runState, const std::int32_t* version)
{
    // Close runs before ResetState because it may set m_error for the previous archive; in the
    // other order that old failure would mark the new one.
    Close();
    m_memory.Clear();
    m_FileMode = FILE_MODE_FILE;
    ResetState();
    if (name == nullptr || mode < OPEN_READ || mode > OPEN_APPEND)
        return false;

    const bool writes = mode != OPEN_READ;
    const std::string path = Platform::MapDrivePath(name);
    if (writes)
        Platform::EnsureParentDirectory(path);
    if (!m_file.Open(path, writes, mode == OPEN_CREATE))
        return false;
    m_storing = writes;
    m_runState = runState;

    std::int32_t word = 0;
    if (m_file.Read(&word, sizeof word) == sizeof word) {
        m_version = word;
    } else if (writes) {
        // A new or empty file: it gets the caller's version word.
        m_version = version != nullptr ? *version : 0;
        // The failed read may have taken one to three bytes; going back to 0 makes the word
        // overwrite them. The flush brings a write failure out here, while the open can still be
        // refused.
        m_file.SetPosition(0);
        if (!m_file.Write(&m_version, sizeof m_version) || !m_file.Flush()) {
            // Without its version word the file would later be read as one of
            // version 0: it is not opened.
            Fail("Archive version word could not be written", __LINE__);
            m_file.Close();
            return false;
        }
    }
    if (mode == OPEN_APPEND) {
        std::uint64_t size = 0;
        if (m_file.GetSize(size))
            m_file.SetPosition(size);
    }
    return true;
}

// Leaves m_memory alone, so bytes written in memory mode can still be fetched with GetMemoryData
// after closing. The next open drops them.
void TambFile::Close()
{
    if (m_file.IsOpen() && !m_file.Close())
        Fail("Archive data could not be written", __LINE__);
    m_storeDepth = 0;
}

bool TambFile::OpenMemoryForRead(const void* buffer, std::uint32_t size, bool runState, const std::int32_t* version)
{
    Close();
    ResetState();
    m_FileMode = FILE_MODE_MEMORY;
    m_storing = false;
    m_runState = runState;
    m_version = version != nullptr ? *version : 0;
    // Attach releases what m_memory held before. If it refuses the buffer, the archive is already
    // in memory mode with nothing attached, so later loads fail.
    return m_memory.Attach(buffer, size);
}

bool TambFile::OpenMemoryForWrite(bool runState, const std::int32_t* version)
{
    Close();
    ResetState();
    m_memory.Clear();
    m_FileMode = FILE_MODE_MEMORY;
    m_storing = true;
    m_runState = runState;
    m_version = version != nullptr ? *version : 0;
    return true;
}

const unsigned char* TambFile::GetMemoryData(std::uint32_t& size) const
{
    size = m_memory.GetWrittenSize();
    return size > 0 ? m_memory.GetWrittenData() : nullptr;
}

bool TambFile::DeleteFile(const char* name)
{
    if (name == nullptr)
        return false;
    return Platform::FileSystem().Unlink(Platform::MapDrivePath(name)) == 0;
}

bool TambFile::MoveFile(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return false;
    return Platform::FileSystem().RenameNoReplace(Platform::MapDrivePath(from), Platform::MapDrivePath(to)) == 0;
}

// Switches direction on the same open file. Pending writes go out first; a failure there is
// recorded but does not stop the switch.
void TambFile::SetStoring(bool storing)
{
    if (m_file.IsOpen() && !m_file.Flush())
        Fail("Archive data could not be written", __LINE__);
    m_storing = storing;
    m_storeDepth = 0;
}

std::uint32_t TambFile::GetPosition() const
{
    if (m_FileMode == FILE_MODE_MEMORY)
        return m_memory.GetPosition();
    return static_cast<std::uint32_t>(m_file.GetPosition());
}

std::uint64_t TambFile::GetBytesLeft()
{
    if (m_FileMode == FILE_MODE_MEMORY)
        return m_memory.Remaining();
    std::uint64_t size = 0;
    // Seek accepts positions past the end, so the size can be smaller than the position; without
    // this test the subtraction would wrap to a huge count.
    if (!m_file.IsOpen() || !m_file.GetSize(size) || size < m_file.GetPosition())
        return 0;
    return size - m_file.GetPosition();
}

bool TambFile::HasBytesLeft(std::uint64_t n)
{
    if (m_FileMode == FILE_MODE_MEMORY)
        return m_memory.Remaining() >= n;
    return m_file.IsOpen() && m_file.HasAtLeast(n);
}

// ---- Raw access ------------------------------------------------------------

bool TambFile::RequireFileMode() const
{
    // Callers ignore the result: this logs misuse in memory mode, while their own IsOpen test ends
    // the call, since both memory opens close the file first.
    return VEK_ASSERT(m_FileMode != FILE_MODE_MEMORY);
}

std::uint64_t TambFile::GetFileSize()
{
    RequireFileMode();
    std::uint64_t size = 0;
    if (!m_file.IsOpen() || !m_file.GetSize(size))
        return 0;
    return size;
}

bool TambFile::ReadBytes(void* buffer, std::uint32_t n)
{
    RequireFileMode();
    if (!m_file.IsOpen() || (buffer == nullptr && n > 0))
        return false;
    return m_file.Read(buffer, n) == n;
}

bool TambFile::WriteBytes(const void* buffer, std::uint32_t n)
{
    RequireFileMode();
    if (!m_file.IsOpen() || (buffer == nullptr && n > 0))
        return false;
    return m_file.Write(buffer, n) && m_file.Flush();
}

bool TambFile::Seek(std::int64_t distance, SeekOrigin origin)
{
    RequireFileMode();
    if (!m_file.IsOpen())
        return false;
    std::int64_t base = 0;
    if (origin == SEEK_FROM_CURRENT) {
        base = static_cast<std::int64_t>(m_file.GetPosition());
    } else if (origin == SEEK_FROM_END) {
        std::uint64_t size = 0;
        if (!m_file.GetSize(size))
            return false;
        base = static_cast<std::int64_t>(size);
    }
    // A negative distance cannot overflow when added to a base of 0 or more; a positive one is
    // compared by subtraction before it is added. From base 10, a distance of -11 is refused and
    // -10 gives 0.
    if ((distance < 0 && base + distance < 0) || (distance > 0 && base > INT64_MAX - distance))
        return false;
    m_file.SetPosition(static_cast<std::uint64_t>(base + distance));
    return true;
}

bool TambFile::SeekToFirstObject()
{
    return Seek(VERSION_WORD_SIZE, SEEK_FROM_BEGIN);
}

bool TambFile::SeekToEnd()
{
    return Seek(0, SEEK_FROM_END);
}

bool TambFile::ReadAt(std::uint32_t offset, void* buffer, std::uint32_t n)
{
    return Seek(offset, SEEK_FROM_BEGIN) && ReadBytes(buffer, n);
}

bool TambFile::WriteAt(std::uint32_t offset, const void* buffer, std::uint32_t n)
{
    return Seek(offset, SEEK_FROM_BEGIN) && WriteBytes(buffer, n);
}

// A size of 0 asks for the whole file and is replaced by the real length; together with a non-zero
// offset it then fails the range check. The caller owns the returned block, and the position is
// put back even after a short read.
std::unique_ptr<unsigned char[]> TambFile::ReadRegion(std::uint32_t offset, std::uint32_t& size)
{
    RequireFileMode();
    std::uint64_t fileSize = 0;
    if (!m_file.IsOpen() || !m_file.GetSize(fileSize))
        return nullptr;
    if (size == 0) {
        if (fileSize > UINT32_MAX)
            return nullptr;
        size = static_cast<std::uint32_t>(fileSize);
    }
    // Checked before allocating: a region past the end would read short.
    if (std::uint64_t{offset} + size > fileSize)
        return nullptr;
    std::unique_ptr<unsigned char[]> region(new (std::nothrow) unsigned char[std::max<std::uint32_t>(size, 1)]);
    if (!region)
        return nullptr;
    const std::uint64_t kept = m_file.GetPosition();
    m_file.SetPosition(offset);
    const std::size_t got = m_file.Read(region.get(), size);
    m_file.SetPosition(kept);
    if (got != size)
        return nullptr;
    return region;
}

bool TambFile::PeekBytes(void* buffer, std::uint32_t n)
{
    RequireFileMode();
    if (!m_file.IsOpen() || (buffer == nullptr && n > 0))
        return false;
    const std::uint64_t kept = m_file.GetPosition();
    if (m_file.Read(buffer, n) != n)
        return false;
    m_file.SetPosition(kept);
    return true;
}

// The bytes live in m_peekBuffer, which the next Peek overwrites and may reallocate, so the
// pointer is good only until then. When n exceeds the buffer and the file has fewer bytes left,
// the position moves to the end of the data.
const unsigned char* TambFile::Peek(std::uint32_t n)
{
    RequireFileMode();
    if (!m_file.IsOpen())
        return nullptr;
    if (n > m_peekBuffer.size()) {
        // Grow only for bytes that are really there.
        if (!m_file.HasAtLeast(n)) {
            SkipToEndOfData();
            return nullptr;
        }
        m_peekBuffer.assign(std::size_t{n} + INITIAL_PEEK_CAPACITY, 0);
    }
    return PeekBytes(m_peekBuffer.data(), n) ? m_peekBuffer.data() : nullptr;
}

// ---- Objects -----------------------------------------------------------------

bool TambFile::BeginObjectOther(unsigned char objectVersion, const char* label)
{
    (void)label;
    if (m_FileMode == FILE_MODE_MEMORY)
        return true;

    // Looks for the next start marker inside the enclosing object. False means that no object was
    // entered, and the caller must not call EndObjectOther then: it would take the end marker of
    // the enclosing object.
    bool skipped = false;
    for (;;) {
        const Marker marker = PeekMarker();
        if (marker == Marker::Short) {
            // Running out exactly between objects is the normal end of a file and is not logged.
            // Leftover bytes too few for a marker, or bytes already skipped, mean that the data
            // broke off.
            if (skipped || m_file.Buffered() > 0)
                Fail("Archive data ends before an object", __LINE__);
            SkipToEndOfData();
            return false;
        }
        if (marker == Marker::End)
            return false; // the enclosing object has ended
        if (marker == Marker::Start)
            break;
        StepPastByte(); // data no reader consumed
        skipped = true;
    }
    m_file.Advance(MARKER_LENGTH);
    if (m_version < FIRST_VERSION_WITH_OBJECT_VERSIONS)
        return true;
    unsigned char stored = 0;
    if (m_file.Read(&stored, 1) != 1) {
        Fail("Archive data ends inside an object", __LINE__);
        return false;
    }
    // With objectVersion 3, a stored 3 or lower is entered and a stored 4 is not. SkipObjectRest
    // also takes the end marker, so the position is then at whatever follows the object.
    if (stored > objectVersion) {
        SkipObjectRest(); // written by a newer build: skipped whole
        return false;
    }
    return true;
}

bool TambFile::EndObjectOther()
{
    if (m_FileMode == FILE_MODE_MEMORY)
        return true;

    // Passes over what the loader left unread, so a stored object with extra trailing fields or
    // nested objects still ends at the right place.
    if (!SkipToObjectEnd())
        return false;
    m_file.Advance(MARKER_LENGTH);
    return true;
}

bool TambFile::Flush()
{
    if (!m_file.IsOpen() || m_file.Flush())
        return true;
    Fail("Archive data could not be written", __LINE__);
    return false;
}

// Leaves the position on the current object's end marker, not behind it. EndObjectOther and
// StopAtBadData rely on that: after bad data the loader can still close its object normally, and
// GetFromFile reports its remaining fields as absent.
bool TambFile::SkipToObjectEnd()
{
    for (;;) {
        switch (PeekMarker()) {
        case Marker::Short:
            Fail("Archive data ends inside an object", __LINE__);
            SkipToEndOfData();
            return false;
        case Marker::End:
            return true;
        case Marker::Start: {
            // A nested object the reader did not ask for: skipped whole.
            m_file.Advance(MARKER_LENGTH);
            // The version byte is taken before markers are looked for again, since its value may
            // itself be '<'.
            unsigned char stored = 0;
            if (m_version >= FIRST_VERSION_WITH_OBJECT_VERSIONS && m_file.Read(&stored, 1) != 1) {
                Fail("Archive data ends inside an object", __LINE__);
                return false;
            }
            if (!SkipObjectRest())
                return false;
            break;
        }
        case Marker::None:
            StepPastByte(); // a field the reader did not ask for
            break;
        }
    }
}

// Looks without moving, so the caller decides whether to advance over the marker. Short means that
// fewer bytes than a marker's length could be buffered, whatever they contain.
TambFile::Marker TambFile::PeekMarker()
{
    if (m_file.Fill(MARKER_LENGTH) < MARKER_LENGTH)
        return Marker::Short;
    const unsigned char* p = m_file.Data();
    if (IsStartMarker(p))
        return Marker::Start;
    if (IsEndMarker(p))
        return Marker::End;
    return Marker::None;
}

void TambFile::StepPastByte()
{
    // Called after PeekMarker found at least a marker's length buffered:
    // moves on to the next '<' in the buffered bytes, or past them all.
    const std::size_t buffered = m_file.Buffered();
    // Searching from p + 1 guarantees progress when p[0] is a '<' that begins no marker. Markers
    // start with '<', so none is missed: for buffered bytes "ab<c" the step is 2, and a marker cut
    // by the end of the buffer is kept because its '<' is found.
    const unsigned char* p = m_file.Data();
    const void* next = buffered > 1 ? std::memchr(p + 1, '<', buffered - 1) : nullptr;
    m_file.Advance(next != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(next) - p)
                                   : std::max<std::size_t>(buffered, 1));
}

// Counts nesting instead of recursing, so deeply nested data costs no stack. For an object holding
// one nested object, depth goes from 1 to 2 at the inner start, to 1 at the inner end and to 0 at
// its own end, which is consumed before returning true.
bool TambFile::SkipObjectRest()
{
    // The object's start marker and version byte are behind the position.
    std::uint64_t depth = 1;
    for (;;) {
        switch (PeekMarker()) {
        case Marker::Short:
            Fail("Archive data ends inside an object", __LINE__);
            SkipToEndOfData();
            return false;
        case Marker::Start:
            m_file.Advance(MARKER_LENGTH);
            if (m_version >= FIRST_VERSION_WITH_OBJECT_VERSIONS) {
                unsigned char stored = 0;
                if (m_file.Read(&stored, 1) != 1) {
                    Fail("Archive data ends inside an object", __LINE__);
                    return false;
                }
            }
            ++depth;
            break;
        case Marker::End:
            m_file.Advance(MARKER_LENGTH);
            if (--depth == 0)
                return true;
            break;
        case Marker::None:
            StepPastByte();
            break;
        }
    }
}

// ---- Field level -------------------------------------------------------------

void TambFile::Fail(const char* text, int line)
{
    // The line number is that of the call to Fail, so the log points at the check that failed.
    AssertLog(text, __FILE__, line);
    m_error = true;
}

void TambFile::StopAtBadData(const char* what)
{
    if (m_storing)
        return;
    Fail(what != nullptr ? what : "Bad archive data", __LINE__);
    // In memory nothing marks where the loader's fields would have ended; in
    // a file the object's end marker does.
    if (m_FileMode == FILE_MODE_MEMORY)
        SkipToEndOfData();
    else
        SkipToObjectEnd();
}

void TambFile::FailWrite()
{
    Fail("Archive data could not be written", __LINE__);
}

void TambFile::PutMemory(const void* data, std::uint32_t n)
{
    // MemoryFile::Write logs its own failure, so just the flag is set here.
    if (!m_memory.Write(data, n))
        m_error = true;
}

bool TambFile::Get(void* data, std::uint32_t n)
{
    if (m_FileMode == FILE_MODE_MEMORY) {
        if (m_memory.Read(data, n))
            return true;
        // The data ended inside this field: what follows it is gone too, so
        // no later field takes its bytes.
        m_memory.SkipToEnd();
        m_error = true;
        return false;
    }
    return GetFromFile(data, n);
}

// False has two meanings. A marker inside the field means the field is absent: no error, and the
// position stays. Too little data is an error and moves to the end of the file. Either way data is
// left untouched, so callers keep their present value.
bool TambFile::GetFromFile(void* data, std::uint32_t n)
{
    // A field is taken only when no object marker begins inside it: the
    // stored object may hold fewer fields than the reader asks for.
    const std::size_t wanted = std::size_t{n} + MARKER_LENGTH;
    // The extra marker length is there because an end marker still has to follow the last field,
    // and because a marker may begin at the field's last byte. The marker search precedes the
    // length test: with just an end marker left in the file, an 8-byte field counts as absent, not
    // as cut short.
    const std::size_t ready = m_file.Fill(wanted);
    const unsigned char* p = m_file.Data();
    for (std::size_t offset = 0; offset < n && offset + MARKER_LENGTH <= ready; ++offset) {
        if (IsMarker(p + offset))
            return false;
    }
    if (ready < wanted) {
        Fail("Archive data ends inside a field", __LINE__);
        SkipToEndOfData();
        return false;
    }
    std::memcpy(data, p, n);
    m_file.Advance(n);
    return true;
}

bool TambFile::ReadCount(std::int32_t& count)
{
    return Get(&count, sizeof count);
}

// Reads without the marker search of Get, since text may contain marker bytes. The callers check
// the count against the remaining data first.
bool TambFile::ReadChars(char* destination, std::uint32_t n)
{
    if (m_FileMode == FILE_MODE_MEMORY)
        return m_memory.Read(destination, n);
    return m_file.Read(destination, n) == n;
}

void TambFile::SkipBytes(std::uint32_t n)
{
    if (m_FileMode == FILE_MODE_MEMORY)
        m_memory.Read(nullptr, n);
    else
        m_file.Advance(n);
}

// Used once the start of the next field is no longer known: later loads then fail instead of
// taking bytes from the wrong place.
void TambFile::SkipToEndOfData()
{
    if (m_FileMode == FILE_MODE_MEMORY) {
        m_memory.SkipToEnd();
        return;
    }
    std::uint64_t size = 0;
    if (m_file.IsOpen() && m_file.GetSize(size))
        m_file.SetPosition(size);
}

// Writes a 32-bit count and then the characters without a terminator: "hi" is a count of 2 and 2
// bytes. Null text arrives with length 0, so it loads back through SerializeString as an empty
// string, not as null.
void TambFile::StoreText(const char* text, std::size_t length)
{
    if (length > static_cast<std::size_t>(INT32_MAX)) {
        Fail("String too long to store -- stored empty", __LINE__);
        length = 0;
    }
    const std::int32_t count = static_cast<std::int32_t>(length);
    Put(&count, sizeof count);
    if (length > 0)
        Put(text, static_cast<std::uint32_t>(length));
}

// ---- Fields --------------------------------------------------------------------

TambFile& TambFile::LoadBool(bool& value)
{
    unsigned char byte = 0;
    // A stored byte other than 1 loads as false.
    if (Get(&byte, 1))
        value = byte == 1;
    return *this;
}

TambFile& TambFile::LoadInt(std::int32_t& value)
{
    double stored = 0.0;
    if (!Get(&stored, sizeof stored))
        return *this;
    // Ints are stored as doubles. The bounds accept what truncates into range: 2147483647.9 gives
    // 2147483647, while 2147483648.0 is refused. The negated form also refuses NaN, for which the
    // comparisons are false; casting a refused value would be undefined.
    if (!(stored > -2147483649.0 && stored < 2147483648.0)) {
        Fail("Stored int out of range -- IGNORED!", __LINE__);
        return *this;
    }
    value = static_cast<std::int32_t>(stored);
    return *this;
}

TambFile& TambFile::LoadUInt(std::uint32_t& value)
{
    double stored = 0.0;
    if (!Get(&stored, sizeof stored))
        return *this;
    if (!(stored >= -9223372036854775808.0 && stored < 9223372036854775808.0)) {
        Fail("Stored unsigned out of range -- IGNORED!", __LINE__);
        return *this;
    }
    // Going through a signed 64-bit value gives a defined wrap: -1.0 becomes 4294967295 and
    // 4294967296.0 becomes 0.
    value = static_cast<std::uint32_t>(static_cast<std::int64_t>(stored)); // low 32 bits
    return *this;
}

// When loading, text must be null or come from new char[], because the old string is released with
// delete[]; the caller owns the new one. The release waits until the new buffer is ready, so an
// absent field, a bad count or lack of memory leaves the old string in place.
TambFile& TambFile::SerializeString(char*& text)
{
    if (m_storing) {
        StoreText(text, text != nullptr ? std::strlen(text) : 0);
        return *this;
    }
    std::int32_t count = 0;
    if (!ReadCount(count))
        return *this; // absent from the stored object: keeps its value
    if (count < 0) {
        Fail("String count is negative -- IGNORED!", __LINE__);
        return *this;
    }
    const auto length = static_cast<std::uint32_t>(count);
    // Checked before allocating, so a damaged count cannot ask for up to 2 GB.
    if (length > 0 && !HasBytesLeft(length)) {
        Fail("String count beyond the data -- IGNORED!", __LINE__);
        SkipToEndOfData();
        return *this;
    }
    char* fresh = new (std::nothrow) char[std::max<std::size_t>(std::size_t{length} + 1, 4)];
    if (fresh == nullptr) {
        Fail("No memory for a stored string -- IGNORED!", __LINE__);
        SkipBytes(length);
        return *this;
    }
    fresh[0] = '\0';
    if (length > 0) {
        // The count was sound, so the characters are taken whole, whatever
        // they contain (object markers included).
        if (ReadChars(fresh, length)) {
            fresh[length] = '\0';
        } else {
            fresh[0] = '\0';
            Fail("Archive data ends inside a string", __LINE__);
        }
    }
    delete[] text;
    text = fresh;
    return *this;
}

// Storing stops at capacity, so the buffer needs no terminator then. Loading empties the buffer as
// soon as a count has been read, so a bad count leaves it empty, where SerializeString would keep
// the old text.
TambFile& TambFile::SerializeStrBuf(char* buffer, std::uint32_t capacity)
{
    if (m_storing) {
        StoreText(buffer, buffer != nullptr ? ::strnlen(buffer, capacity) : 0);
        return *this;
    }
    if (!VEK_ASSERT_TEXT(buffer != nullptr, "StrBuf's must be pre-allocated!"))
        return *this;
    std::int32_t count = 0;
    if (!ReadCount(count))
        return *this; // absent from the stored object: keeps its value
    if (capacity > 0)
        buffer[0] = '\0';
    if (count < 0) {
        Fail("String count is negative -- IGNORED!", __LINE__);
        return *this;
    }
    const auto length = static_cast<std::uint32_t>(count);
    if (length > 0 && !HasBytesLeft(length)) {
        Fail("String count beyond the data -- IGNORED!", __LINE__);
        SkipToEndOfData();
        return *this;
    }
    // Leaves room for the terminator: with capacity 8, a length of 10 keeps min(8, 11) - 1 = 7
    // characters and a length of 3 keeps all 3.
    const std::uint32_t kept =
        capacity == 0 ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(capacity, std::uint64_t{length} + 1) - 1);
    if (kept > 0) {
        if (!ReadChars(buffer, kept)) {
            buffer[0] = '\0';
            Fail("Archive data ends inside a string", __LINE__);
            return *this;
        }
        buffer[kept] = '\0';
    }
    // Characters that did not fit are passed over, 3 of them for length 10 and capacity 8, so the
    // next field is read from where it was stored.
    SkipBytes(length - kept);
    return *this;
}

// The Store methods take values that cannot receive loaded data. Called while loading, they log
// and return without reading, so the position does not move and the stored field is still next.
TambFile& TambFile::StoreBool(bool value)
{
    if (!VEK_ASSERT_TEXT(m_storing, "Trying to read into a const var -- IGNORED!"))
        return *this;
    return SerializeBool(value);
}

TambFile& TambFile::StoreInt(std::int32_t value)
{
    if (!VEK_ASSERT_TEXT(m_storing, "Trying to read into a const var -- IGNORED!"))
        return *this;
    return SerializeInt(value);
}

TambFile& TambFile::StoreUInt(std::uint32_t value)
{
    if (!VEK_ASSERT_TEXT(m_storing, "Trying to read into a const var -- IGNORED!"))
        return *this;
    return SerializeUInt(value);
}

TambFile& TambFile::StoreDouble(double value)
{
    if (!VEK_ASSERT_TEXT(m_storing, "Trying to read into a const var -- IGNORED!"))
        return *this;
    Put(&value, sizeof value);
    return *this;
}

TambFile& TambFile::StoreString(const char* text)
{
    if (!VEK_ASSERT_TEXT(m_storing, "Trying to read into a const var -- IGNORED!"))
        return *this;
    StoreText(text, text != nullptr ? std::strlen(text) : 0);
    return *this;
}

// Allocates with new char[] so that the copy can be handed to SerializeString or FreeString, which
// release with delete[]. Lack of memory throws here, whereas SerializeString logs it and keeps the
// old text.
char* TambFile::CopyString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(text);
    char* copy = new char[std::max<std::size_t>(length + 1, 4)];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Setting the pointer to null makes a second call do nothing and leaves a value that
// SerializeString accepts.
void TambFile::FreeString(char*& text)
{
    delete[] text;
    text = nullptr;
}
