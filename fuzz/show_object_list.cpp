// Loads arbitrary bytes as a numbered show-object list (macros, each a list
// of command items) in both archive layouts, in memory mode and as a file,
// and as a parameter type table. Whatever loaded must keep every element
// under its own number, survive the list operations, and store and load
// again to the same list.

#include "fuzz/support/FuzzArchiveInput.h"
#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"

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
    static FuzzSupport::FuzzMemoryFileC file("show_object_list_input");
    return file;
}

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "show_object_list", what);
}

void CheckConsistent(const ShowObjectListC& list)
{
    for (const auto& entry : list.Objects())
        Check(entry.second->GetNumber() == entry.first, "element number differs from its key");
}

bool SameMacros(const MacroListC& a, const MacroListC& b)
{
    if (a.Count() != b.Count())
        return false;
    auto ia = a.Objects().begin();
    auto ib = b.Objects().begin();
    for (; ia != a.Objects().end(); ++ia, ++ib) {
        if (ia->first != ib->first)
            return false;
        const auto& ma = static_cast<const CommandItemListC&>(*ia->second);
        const auto& mb = static_cast<const CommandItemListC&>(*ib->second);
        if (ma.Count() != mb.Count() || std::strcmp(ma.GetLabel(), mb.GetLabel()) != 0)
            return false;
        for (size_t i = 0; i < ma.Count(); ++i) {
            const CommandItemC& x = ma.Items()[i];
            const CommandItemC& y = mb.Items()[i];
            if (x.GetKind() != y.GetKind() || x.GetNumber() != y.GetNumber() || x.GetValue() != y.GetValue() ||
                x.GetExtra() != y.GetExtra() || std::strcmp(x.GetText(), y.GetText()) != 0)
                return false;
        }
    }
    return true;
}

void Load(MacroListC& list, TambFile& archive, bool full)
{
    if (full)
        list.SerializeFull(archive);
    else
        list.SerializeSimple(archive);
}

// Stores the list in memory and loads it into a fresh list with the same
// bounds: the two must agree.
void RoundTrip(MacroListC& list, bool full, std::int32_t version)
{
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    Load(list, writer, full);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    MacroListC again;
    again.SetFirstNumber(list.GetFirstNumberLimit());
    again.SetHighestNumber(list.GetHighestNumberLimit());
    if (size > 0) {
        TambFile reader;
        Check(reader.OpenMemoryForRead(data, size, false, &version), "open memory");
        Load(again, reader, full);
    }
    Check(SameMacros(list, again), "memory round trip changed the list");
}

void Exercise(MacroListC& list, bool full, std::int32_t version)
{
    CheckConsistent(list);
    list.SetAutoFill(false); // a loaded header may ask for it; a fill of a hostile range is not the loader's
    RoundTrip(list, full, version);
    const double last = list.LastNumber();
    list.InsertAt(list.FirstNumber() < 1.0 ? 1.0 : list.FirstNumber());
    list.CopyOrMove(last, last + 0.5, false);
    list.Swap(list.FirstNumber(), list.LastNumber());
    list.Sort(list.FirstNumber(), list.LastNumber() + 1.0);
    list.DeleteRange(list.FirstNumber(), -1.0);
    if (list.Count() < 2000)
        list.Compact();
    CheckConsistent(list);
    list.DispatchChanges();
    list.Clear();
    Check(list.IsEmpty(), "clear left elements");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("list");
    return 0;
}

// The first byte chooses: bit 0 the full layout, bit 1 memory (else file),
// bits 2-3 the memory archive's version (0, 1, 2, 5), bit 4 the parameter
// type table instead of a list. The rest is the archive.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    const std::uint8_t selector = data[0];
    const bool full = (selector & 1) != 0;
    const bool memory = (selector & 2) != 0;
    static const std::int32_t VERSIONS[] = {0, 1, 2, 5};
    const std::int32_t memoryVersion = VERSIONS[(selector >> 2) & 3];
    const bool table = (selector & 16) != 0;
    ++data;
    --size;

    TambFile archive;
    if (!FuzzSupport::OpenInputArchive(archive, data, size, memory, memoryVersion, InputFile(), "show_object_list"))
        return 0;
    const std::int32_t version = archive.GetVersion();

    if (table) {
        ParameterTypeTableC types;
        types.Serialize(archive);
        for (const auto& entry : types.Records())
            Check(entry.first == entry.second.GetId() && entry.second.GetCategory() != 0, "bad parameter type");
        types.NotifyIfModified();
        return 0;
    }

    MacroListC list;
    Load(list, archive, full);
    Check(archive.GetPosition() <= size, "position past the data");
    Exercise(list, full, version);
    return 0;
}
