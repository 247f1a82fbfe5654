// Loads arbitrary bytes as a channel level list, in memory mode and as a
// file, for every value kind and index mode. Whatever loaded is then walked,
// copied across kinds, reordered, faded and stored; a list that is stored,
// loaded and stored again must give the same bytes both times.
//
// Input: byte 0 picks the kind (byte % 10) and the index mode (byte / 10 % 3,
// 2 keeping no index); byte 1 picks the archive version (low bits, % 6) and
// file mode (bit 7). The rest is the archive: fields only in memory mode, a
// whole file (version word first) in file mode.

#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

FuzzSupport::FuzzMemoryFileC& InputFile()
{
    static FuzzSupport::FuzzMemoryFileC file("level_list_input");
    return file;
}

IntMapC* g_types = nullptr;

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "channel_level_list", what);
}

std::vector<unsigned char> Store(ChannelLevelListC& list)
{
    const std::int32_t version = 5;
    TambFile writer;
    writer.OpenMemoryForWrite(true, &version);
    list.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return std::vector<unsigned char>(data, data + size);
}

// Stored, loaded and stored again: the same bytes.
void CheckRoundTrip(ChannelLevelListC& list)
{
    const std::vector<unsigned char> first = Store(list);
    ChannelLevelListC again(list.GetKind(), LEVEL_INDEX_MAP);
    if (!first.empty()) {
        const std::int32_t version = 5;
        TambFile reader;
        Check(reader.OpenMemoryForRead(first.data(), static_cast<std::uint32_t>(first.size()), true, &version),
              "open memory");
        again.Serialize(reader);
        Check(!reader.HasError(), "round trip reported bad data");
    }
    Check(again.Count() == list.Count(), "round trip lost records");
    Check(Store(again) == first, "round trip changed the list");
}

// Everything a user of the list does with it, on whatever loaded.
void Exercise(ChannelLevelListC& list)
{
    int entries = 0;
    for (ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        Check(++entries <= 10000000, "entry walk does not end");
        Check(list.FindEntry(entry->GetChannel(), entry->GetParamNumber(), false) != nullptr, "entry not found");
        (void)entry->GetCurrentLevel();
        (void)entry->TotalTime();
        if (ParamValueC* value = entry->GetValue()) {
            (void)value->CurrentRaw();
            (void)value->ScaleFromRaw(200);
            (void)value->Progress();
            (void)value->IsSettled();
            for (int i = 0; i < 3; ++i)
                value->Tick(22);
        }
    }
    int lowest = 0, highest = 0;
    list.ChannelRange(lowest, highest);

    CheckRoundTrip(list);

    for (int kind : {LEVEL_KIND_RECORDED, LEVEL_KIND_FADING}) {
        ChannelLevelListC other(kind, LEVEL_INDEX_MAP);
        other.AddFrom(list);
        for (ParamLevelC* entry = other.FirstEntry(); entry != nullptr; entry = other.NextEntry(entry)) {
            const ParamLevelC* source = list.FindEntry(entry->GetChannel(), entry->GetParamNumber(), false);
            if (source != nullptr)
                entry->CopyValue(*source, g_types);
        }
        (void)other.Equals(list);
    }
    list.Reorder(nullptr);
    list.Reverse();
    ChannelLevelListC copy(list.GetKind(), LEVEL_INDEX_MAP);
    copy.Assign(list);
    list.KeepEntriesOf(copy);
    Check(list.Count() == copy.Count(), "keeping its own entries removed records");
    list.Clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("levels");


    g_types = new IntMapC();
    for (int id = 1; id <= 20; ++id)
        g_types->Insert(ParameterTypeC(id, "Type", "T", id % 8, 0, nullptr));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > (1 << 20))
        return 0;
    const int kind = data[0] % 10;
    const int mode = data[0] / 10 % 3;
    const std::int32_t version = data[1] & 0x7F;
    const bool fileMode = (data[1] & 0x80) != 0;
    const std::uint8_t* payload = data + 2;
    const std::size_t payloadSize = size - 2;

    ChannelLevelListC list(kind, mode);
    if (fileMode) {
        Check(InputFile().Replace(payload, payloadSize), "write input");
        TambFile reader;
        if (!reader.Open(InputFile().Path().c_str(), TambFile::OPEN_READ, false, nullptr))
            return 0;
        list.Serialize(reader);
    } else {
        if (payloadSize == 0)
            return 0;
        const std::int32_t memoryVersion = version % 6;
        TambFile reader;
        Check(reader.OpenMemoryForRead(payload, static_cast<std::uint32_t>(payloadSize), true, &memoryVersion),
              "open memory");
        list.Serialize(reader);
    }
    Exercise(list);
    return 0;
}
