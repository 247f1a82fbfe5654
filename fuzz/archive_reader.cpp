// Loads arbitrary bytes as an archive, in memory mode and as a file, through
// a small nested schema (bools, ints, unsigned, doubles, strings and StrBufs
// of several capacities, nested objects of several versions). Whatever was
// loaded must then store and load again unchanged in both modes.

#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

FuzzSupport::FuzzMemoryFileC& InputFile()
{
    static FuzzSupport::FuzzMemoryFileC file("archive_input");
    return file;
}

FuzzSupport::FuzzMemoryFileC& RoundTripFile()
{
    static FuzzSupport::FuzzMemoryFileC file("archive_round_trip");
    return file;
}

struct Leaf {
    bool flag = false;
    std::int32_t count = 0;
    std::uint32_t mask = 0;
    double level = 0.0;
    char* label = nullptr;
    char name[12] = "";
    char tiny[1] = "";

    Leaf() = default;
    Leaf(const Leaf&) = delete;
    Leaf& operator=(const Leaf&) = delete;
    ~Leaf() { TambFile::FreeString(label); }

    void Serialize(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 1, "Leaf");
        if (!scope.Began())
            return;
        archive.SerializeBool(flag).SerializeInt(count).SerializeUInt(mask).SerializeDouble(level);
        archive.SerializeString(label).SerializeStrBuf(name, sizeof name).SerializeStrBuf(tiny, sizeof tiny);
    }
};

struct Parent {
    std::int32_t id = 0;
    char* title = nullptr;
    Leaf leaves[2];
    char code[4] = "";
    double tail = 0.0;

    Parent() = default;
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    ~Parent() { TambFile::FreeString(title); }

    void Serialize(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 2, "Parent");
        if (!scope.Began())
            return;
        archive.SerializeInt(id).SerializeString(title);
        for (Leaf& leaf : leaves)
            leaf.Serialize(archive);
        if (archive.GetVersion() >= 3)
            archive.SerializeStrBuf(code, sizeof code);
        archive.SerializeDouble(tail);
    }
};

// A reader that knows only the first field of a parent: the rest is skipped.
void ReadNarrow(TambFile& archive)
{
    std::int32_t id = 0;
    ArchiveObjectScope scope(archive, 0, "Narrow");
    if (scope.Began())
        archive.SerializeInt(id);
}

constexpr int OBJECTS = 3;

bool SameText(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

bool Same(const Leaf& a, const Leaf& b)
{
    return a.flag == b.flag && a.count == b.count && a.mask == b.mask &&
           std::memcmp(&a.level, &b.level, sizeof a.level) == 0 && SameText(a.label, b.label) &&
           std::strcmp(a.name, b.name) == 0 && a.tiny[0] == '\0' && b.tiny[0] == '\0';
}

bool Same(const Parent& a, const Parent& b)
{
    return a.id == b.id && SameText(a.title, b.title) && Same(a.leaves[0], b.leaves[0]) &&
           Same(a.leaves[1], b.leaves[1]) && std::strcmp(a.code, b.code) == 0 &&
           std::memcmp(&a.tail, &b.tail, sizeof a.tail) == 0;
}

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "archive_reader", what);
}

// A file cannot hold a double whose own bytes contain an object marker (the
// format has no field lengths): such values are left out of the file round
// trip. Integers stored as doubles never do.
void DropMarkerLikeDoubles(Parent (&objects)[OBJECTS])
{
    auto clean = [](double& value) {
        if (std::memchr(&value, '<', sizeof value) != nullptr)
            value = 0.0;
    };
    for (Parent& p : objects) {
        clean(p.tail);
        for (Leaf& leaf : p.leaves)
            clean(leaf.level);
    }
}

// Stores `objects` in the given mode and loads them back into `again`.
void RoundTrip(Parent (&objects)[OBJECTS], bool fileMode, std::int32_t version)
{
    Parent again[OBJECTS];
    TambFile writer;
    if (fileMode) {
        Check(writer.Open(RoundTripFile().Path().c_str(), TambFile::OPEN_CREATE, false, &version), "open for writing");
        for (Parent& p : objects)
            p.Serialize(writer);
        writer.Close();
        TambFile reader;
        Check(reader.Open(RoundTripFile().Path().c_str(), TambFile::OPEN_READ, false, nullptr), "open for reading");
        for (Parent& p : again)
            p.Serialize(reader);
        Check(!reader.HasError(), "file round trip reported bad data");
    } else {
        writer.OpenMemoryForWrite(false, &version);
        for (Parent& p : objects)
            p.Serialize(writer);
        std::uint32_t size = 0;
        const unsigned char* data = writer.GetMemoryData(size);
        TambFile reader;
        Check(reader.OpenMemoryForRead(data, size, false, &version), "open memory");
        for (Parent& p : again)
            p.Serialize(reader);
        Check(!reader.HasError(), "memory round trip reported bad data");
    }
    for (int i = 0; i < OBJECTS; ++i)
        Check(Same(objects[i], again[i]), fileMode ? "file round trip changed an object" : "memory round trip changed an object");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("archive");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;

    // Memory mode: the bytes are fields only.
    {
        const std::int32_t version = size > 0 ? data[0] % 6 : 0;
        Parent loaded[OBJECTS];
        TambFile archive;
        if (archive.OpenMemoryForRead(data, static_cast<std::uint32_t>(size), false, &version)) {
            for (Parent& p : loaded)
                p.Serialize(archive);
            Check(archive.GetPosition() <= size, "memory position past the data");
            RoundTrip(loaded, false, version);
        }
    }

    // File mode: the bytes are a whole file, version word included.
    if (!InputFile().Replace(data, size))
        std::abort();
    {
        Parent loaded[OBJECTS];
        TambFile archive;
        Check(archive.Open(InputFile().Path().c_str(), TambFile::OPEN_READ, false, nullptr), "open input");
        for (Parent& p : loaded)
            p.Serialize(archive);
        Check(archive.GetPosition() <= size, "file position past the data");
        const std::int32_t version = archive.GetVersion();
        RoundTrip(loaded, false, version);
        DropMarkerLikeDoubles(loaded);
        RoundTrip(loaded, true, version);

        // The same file again through a reader that knows less.
        archive.SeekToFirstObject();
        for (int i = 0; i < OBJECTS; ++i)
            ReadNarrow(archive);
        std::uint32_t whole = 0;
        auto region = archive.ReadRegion(0, whole);
        Check(size < 4 || (region != nullptr && whole == size && std::memcmp(region.get(), data, size) == 0),
              "region differs from the file");
        archive.SeekToFirstObject();
        const std::uint32_t at = archive.GetPosition();
        if (archive.Peek(static_cast<std::uint32_t>(size % 300)) != nullptr)
            Check(archive.GetPosition() == at && (size % 300 == 0 || at + size % 300 <= size), "peek past the data");
    }
    return 0;
}
