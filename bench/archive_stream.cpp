// Storing and loading many small show-like objects through the archive, in a
// file and in memory. The file case shows what the read window and gathered
// writes save over a system call per field.

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Stores and loads a small object of mixed fields through TambFile, timing three cases: writing a
// file, reading one back, and a round trip in memory. StoreRecords writes the same 2000 records
// for each case, and the loading loops must ask for exactly that many. Serialize serves both
// directions, so the archive's mode decides whether fields are written or filled.
struct Record {
    double number = 0.0;
    char* label = nullptr;
    std::int32_t index = 0;
    bool flag = false;
    double levels[8] = {};

    ~Record() { TambFile::FreeString(label); }

    // The order of these calls is the record's layout, so storing and loading stay in step through
    // this one body. When the scope does not begin, the fields keep their values.
    void Serialize(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 1, "Record");
        if (!scope.Began())
            return;
        archive.SerializeDouble(number).SerializeString(label).SerializeInt(index).SerializeBool(flag);
        for (double& level : levels)
            archive.SerializeDouble(level);
    }
};

constexpr int RECORDS = 2000;

// The lambda runs on the first call only, so later iterations pay nothing for building the path or
// creating the directory.
std::string BenchFile()
{
    static const std::string path = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "vek_bench_archive").string();
        std::filesystem::create_directories(dir);
        return dir + "/records.dat";
    }();
    return path;
}

void StoreRecords(TambFile& archive)
{
    Record record;
    record.label = TambFile::CopyString("Cue label text");
    for (int i = 0; i < RECORDS; ++i) {
        // Number and index differ per record: i = 1999 gives 19990000.0.
        record.number = i * 10000.0;
        record.index = i;
        record.Serialize(archive);
    }
}

void BM_FileStore(benchmark::State& state)
{
    const std::int32_t version = 5;
    for (auto _ : state) {
        TambFile archive;
        archive.Open(BenchFile().c_str(), TambFile::OPEN_CREATE, false, &version);
        StoreRecords(archive);
        archive.Close();
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_FileStore);

void BM_FileLoad(benchmark::State& state)
{
    const std::int32_t version = 5;
    {
        // The inner block destroys the writing archive before the timed loop opens the same file.
        TambFile archive;
        archive.Open(BenchFile().c_str(), TambFile::OPEN_CREATE, false, &version);
        StoreRecords(archive);
    }
    for (auto _ : state) {
        TambFile archive;
        archive.Open(BenchFile().c_str(), TambFile::OPEN_READ, false, nullptr);
        Record record;
        for (int i = 0; i < RECORDS; ++i)
            record.Serialize(archive);
        benchmark::DoNotOptimize(record.number);
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_FileLoad);

void BM_MemoryRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared before the reader, the writer outlives it, and so does the buffer behind data.
        TambFile writer;
        writer.OpenMemoryForWrite(false, nullptr);
        StoreRecords(writer);
        std::uint32_t size = 0;
        const unsigned char* data = writer.GetMemoryData(size);
        TambFile reader;
        reader.OpenMemoryForRead(data, size, false, nullptr);
        Record record;
        for (int i = 0; i < RECORDS; ++i)
            record.Serialize(reader);
        benchmark::DoNotOptimize(record.number);
    }
    // One item here is a record both stored and loaded.
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_MemoryRoundTrip);

} // namespace

BENCHMARK_MAIN();
