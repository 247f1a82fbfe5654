// Loads arbitrary bytes as the stored form of fader pages, a snapshot, a
// curve or a show-control event list, in memory mode and as a file. Whatever
// loaded must keep its invariants and store and load again to the same
// stored bytes.
//
// Input: byte 0 picks the object (low two bits), memory or file (bit 2) and
// the memory archive's version (bits 3-4: 0, 2, 4, 5). The rest is the
// archive: fields only in memory mode, a whole file (version word first) in
// file mode.

#include "fuzz/support/FuzzArchiveInput.h"
#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

FuzzSupport::FuzzMemoryFileC& InputFile()
{
    static FuzzSupport::FuzzMemoryFileC file("pages_archive_input");
    return file;
}

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "pages_archive", what);
}

std::vector<unsigned char> Store(const std::function<void(TambFile&)>& serialize, std::int32_t version)
{
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return std::vector<unsigned char>(data, data + size);
}

// Stores the loaded object, loads that into a fresh one and stores it
// again: both stored forms must agree.
template <class T>
void CheckStable(T& loaded, std::int32_t version)
{
    const std::vector<unsigned char> first = Store([&](TambFile& a) { loaded.Serialize(a); }, version);
    T again;
    if (!first.empty()) {
        TambFile reader;
        Check(reader.OpenMemoryForRead(first.data(), static_cast<std::uint32_t>(first.size()), false, &version),
              "open memory");
        again.Serialize(reader);
    }
    const std::vector<unsigned char> second = Store([&](TambFile& a) { again.Serialize(a); }, version);
    Check(first == second, "store, load and store gave other bytes");
}

void CheckCurve(const CurveC& curve)
{
    for (const auto& entry : curve.Points().Objects()) {
        const double level = static_cast<const CurvePointC*>(entry.second)->GetLevel();
        Check(level >= 0.0 && level <= 100.0, "curve level out of range");
        Check(entry.second->GetNumber() == entry.first, "point number differs from its key");
    }
    for (double x : {-1.0, 0.0, 12.5, 50.0, 100.0, 150.0})
        curve.Evaluate(x);
    for (int level : {-1, 0, 3, 50, 100, 2147483647}) {
        curve.StepInput(level, true);
        curve.StepInput(level, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("pages_archive");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    const std::uint8_t selector = data[0];
    const int object = selector & 3;
    const bool memory = (selector & 4) != 0;
    static const std::int32_t VERSIONS[] = {0, 2, 4, 5};
    const std::int32_t memoryVersion = VERSIONS[(selector >> 3) & 3];
    ++data;
    --size;

    TambFile archive;
    if (!FuzzSupport::OpenInputArchive(archive, data, size, memory, memoryVersion, InputFile(), "pages_archive"))
        return 0;
    // Stored again in memory with the version the loader saw (a snapshot
    // stores its body from version 5 on).
    const std::int32_t version = archive.GetVersion();

    switch (object) {
    case 0: {
        FaderPagesC pages;
        pages.Serialize(archive);
        CheckStable(pages, version);
        break;
    }
    case 1: {
        SnapshotDataC snapshot;
        snapshot.Serialize(archive);
        for (const auto& display : snapshot.Displays())
            Check(display != nullptr, "null display");
        CheckStable(snapshot, version);
        break;
    }
    case 2: {
        CurveC curve;
        curve.Serialize(archive);
        CheckCurve(curve);
        CheckStable(curve, version);
        break;
    }
    default: {
        EventListC list;
        list.Serialize(archive);
        for (const auto& entry : list.Events().Objects())
            Check(entry.second->GetNumber() == entry.first, "event number differs from its key");
        const double listNumber = list.Events().GetListNumber();
        Check(listNumber == list.GetNumber() || (std::isnan(listNumber) && std::isnan(list.GetNumber())),
              "events list number differs from the list's");
        CueListC::SortEntries(list.Events());
        CheckStable(list, version);
        break;
    }
    }
    Check(archive.GetPosition() <= size, "position past the data");
    return 0;
}
