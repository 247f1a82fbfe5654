// Loads arbitrary bytes as one record of the live playback state into a
// fresh state, as the journal replay does: a playback (21), a playback's
// levels (22), a submaster pot (26), a grand-master pot (27) or the stage
// data (28, with the effect player's running effects). A load either fails
// or leaves a sound state: every pot made at start still there with its
// bounds and a level of 0..100, no more running effects than the player
// holds, and a state that stores, loads into a fresh state and stores again
// to the same bytes. A tick and a reset must hold up afterwards.
//
// Input: byte 0 picks the record (bits 0-2: 21, 22, 26, 27, 28) and the
// archive version (bits 3-4: 0, 1, 2, 5); the rest is the record.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Archive/TambFile.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "fuzz/support/FuzzEnvironment.h"

namespace {

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "live_records", what);
}

// Loads or stores the record of the type in the state.
bool Archive(RuntimeDataC& root, int type, TambFile& archive)
{
    FaderPotSetC& pots = root.Pots();
    switch (type) {
    case RuntimeDataC::RECORD_PLAYBACK:
    case RuntimeDataC::RECORD_PLAYBACK_LEVEL:
        return root.RunTimeObjectSerialize(type, *pots.Playbacks().Get(3), archive);
    case RuntimeDataC::RECORD_SUBMASTER:
        return root.RunTimeObjectSerialize(type, *pots.Subs().Get(7), archive);
    case RuntimeDataC::RECORD_GRAND_MASTER:
        return root.RunTimeObjectSerialize(type, *pots.Grands().Get(2), archive);
    default:
        return root.Serialize(archive);
    }
}

std::vector<unsigned char> Store(RuntimeDataC& root, int type, std::int32_t version)
{
    TambFile writer;
    writer.OpenMemoryForWrite(true, &version);
    Archive(root, type, writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return data == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(data, data + size);
}

bool Load(RuntimeDataC& root, int type, const unsigned char* data, std::size_t size, std::int32_t version)
{
    TambFile reader;
    if (!reader.OpenMemoryForRead(data, static_cast<std::uint32_t>(size), false, &version))
        return false;
    const bool loaded = Archive(root, type, reader);
    Check(reader.GetPosition() <= size, "position past the data");
    return loaded;
}

template <class List>
void CheckPots(List& list, double lowest, double highest, std::size_t count)
{
    Check(list.GetFirstNumberLimit() == lowest && list.GetHighestNumberLimit() == highest, "a bound moved");
    Check(list.Count() == count, "pots came or went");
    for (const auto& entry : list.Objects()) {
        const auto* pot = static_cast<const FaderPotC*>(entry.second);
        Check(pot->GetNumber() == entry.first, "a pot renumbered");
        Check(pot->GetLevel() >= 0 && pot->GetLevel() <= 100, "a level out of range");
    }
}

void CheckValid(RuntimeDataC& root)
{
    CheckPots(root.Pots().Subs(), 0.0, 300.0, 300);
    CheckPots(root.Pots().Playbacks(), 0.0, 31.0, 31);
    CheckPots(root.Pots().Grands(), 0.0, 3.0, 3);
    Check(root.GetEffectPlayer()->Count() <= static_cast<std::size_t>(EffectPlayerC::MAX_INSTANCES),
          "too many running effects");
    for (const auto& entry : root.Pots().Playbacks().Objects()) {
        const auto* playback = static_cast<const FaderStateC*>(entry.second);
        Check(playback->Items().size() <= static_cast<std::size_t>(FaderStateC::MAX_ITEMS), "too many items");
        Check(playback->LoopCounters().size() <= static_cast<std::size_t>(FaderStateC::MAX_LOOP_COUNTERS),
              "too many loop counters");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("live");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 1 << 18)
        return 0;
    static const int TYPES[] = {21, 22, 26, 27, 28, 28, 22, 26};
    static const std::int32_t VERSIONS[] = {0, 1, 2, 5};
    const int type = TYPES[data[0] & 7];
    const std::int32_t version = VERSIONS[(data[0] >> 3) & 3];
    ++data;
    --size;

    RuntimeDataC root;
    const bool loaded = Load(root, type, data, size, version);
    CheckValid(root);
    if (loaded) {
        const std::vector<unsigned char> first = Store(root, type, version);
        RuntimeDataC again;
        Check(first.empty() || Load(again, type, first.data(), first.size(), version), "a stored record does not load");
        Check(Store(again, type, version) == first, "store, load and store gave other bytes");
    }
    root.Tick(25);
    root.Reset();
    CheckValid(root);
    return 0;
}
