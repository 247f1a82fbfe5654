// Loads arbitrary bytes in memory mode as a cue list record followed by cue
// records, the way the working data files replay them: the list's own
// object, then per cue its number (a double; -4.0 is the base target) and
// its target object, after which the list indexes that cue again. Whatever loaded must hold together:
// every cue under its own number, the move index holding exactly the own
// moves of each cue and the effect index every assignment; the tracking
// computations, the editing operations and a renumbering must run over it
// and keep that so; the list record must store, load and store again to the
// same bytes.
//
// Input: byte 0 picks the memory archive's version (low two bits: 0, 2, 4,
// 5), whether the cues are loaded (bit 2) and memory or file mode (bit 3).
// The rest is the archive: fields only in memory mode, a whole file
// (version word first) in file mode.

#include "fuzz/support/FuzzArchiveInput.h"
#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int MAX_CUES = 48;

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "cue_list_archive", what);
}

std::vector<unsigned char> StoreList(CueListC& list, std::int32_t version)
{
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    list.Archive(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return data == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(data, data + size);
}

void CheckStable(CueListC& list, std::int32_t version)
{
    const std::vector<unsigned char> first = StoreList(list, version);
    CueListC again;
    again.SetCueListNumber(list.GetListNumber());
    if (!first.empty()) {
        TambFile reader;
        Check(reader.OpenMemoryForRead(first.data(), static_cast<std::uint32_t>(first.size()), false, &version),
              "open memory");
        again.Archive(reader);
    }
    Check(StoreList(again, version) == first, "store, load and store gave other bytes");
}

// Every own move indexed under its cue, every assignment too, and no key
// more.
void CheckIndexes(CueListC& list)
{
    std::size_t moves = 0;
    std::size_t assignments = 0;
    auto check = [&](TargetC* target, double own) {
        Check(target->GetNumber() == own, "a cue off its own number");
        ChannelLevelListC& levels = target->GetLevels();
        for (ParamLevelC* e = levels.FirstEntry(); e != nullptr; e = levels.NextEntry(e)) {
            if (e->GetState() == 1 || e->GetState() == 4)
                continue;
            ++moves;
            const ParamLevelC* index = list.GetMoveIndex().FindEntry(e->GetChannel(), e->GetParamNumber(), false);
            Check(index != nullptr && index->GetEntryMap()->Find(-own) == e, "an own move not indexed");
        }
        const ChannelLevelListC& effects = std::as_const(*target).GetEffectAssignments();
        for (ParamLevelC* e = effects.FirstEntry(); e != nullptr; e = effects.NextEntry(e)) {
            ++assignments;
            const ParamLevelC* index = list.GetEffectIndex().FindEntry(e->GetChannel(), e->GetParamNumber(), false);
            Check(index != nullptr && index->GetEntryMap()->Find(-own) == e, "an assignment not indexed");
        }
    };
    check(&list.GetBaseTarget(), -1.0); // a record of cue -4.0 loads into it
    for (const auto& item : list.Objects())
        check(static_cast<TargetC*>(item.second), item.first);
    std::size_t keys = 0;
    for (const ParamLevelC* e = list.GetMoveIndex().FirstEntry(); e != nullptr; e = list.GetMoveIndex().NextEntry(e))
        keys += e->GetEntryMap()->Count();
    Check(keys == moves, "the move index holds keys of no move");
    keys = 0;
    for (const ParamLevelC* e = list.GetEffectIndex().FirstEntry(); e != nullptr;
         e = list.GetEffectIndex().NextEntry(e))
        keys += e->GetEntryMap()->Count();
    Check(keys == assignments, "the effect index holds keys of no assignment");
}

void Exercise(CueListC& list)
{
    ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_MAP);
    TargetEffectListC running;
    std::vector<double> numbers;
    for (const auto& item : list.Objects())
        numbers.push_back(item.first);
    for (double cue : numbers) {
        list.ComputeLevelsAt(cue, out, true, true, true, -1.0);
        list.ComputeLevelsAt(cue, out, false, false, false, 1.0);
        list.RunningEffects(cue, running, true);
        list.RefreshCueTimingSummary(cue);
        list.PartHasPendingMarks(cue, 1.0);
    }
    if (numbers.empty())
        return;

    // Edits over whatever loaded, with the channels the list knows.
    const double first = numbers.front();
    const double last = numbers.back();
    ChannelLevelListC channels(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY);
    int taken = 0;
    for (const ParamLevelC* e = list.GetChannelIndex().FirstEntry(); e != nullptr && taken < 6;
         e = list.GetChannelIndex().NextEntry(e), ++taken)
        channels.FindEntry(e->GetChannel(), e->GetParamNumber(), true);
    list.BlockRange(first, channels, true, last, -1.0);
    list.AssertRange(first, channels, true, last, -1.0);
    list.MarkRange(last, channels, first, -1.0, -1.0);
    list.FollowPreviousRange(first, channels, true, true, false, last);
    list.SetEffectRange(first, 2.0, &channels, true, last, true);
    for (const ParamLevelC* e = channels.FirstEntry(); e != nullptr; e = channels.NextEntry(e)) {
        LevelDataC level;
        level.SetLevel(42.0, 0);
        list.RecordLevel(last, *e, level, true, true, true, -1.0, -1.0);
        list.RemoveMove(first, *e, false, false, last);
    }
    CheckIndexes(list);
    list.Move(first, last + 1.0, true);
    list.DeleteCue(last, -1.0, true, -1.0);
    list.InsertAt(first);
    CheckIndexes(list);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("cue_list_archive");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::FuzzMemoryFileC file("cue_list_archive_input");
    if (size < 1 || size > 1 << 17)
        return 0;
    static const std::int32_t VERSIONS[] = {0, 2, 4, 5};
    const std::int32_t memoryVersion = VERSIONS[data[0] & 3];
    const bool withCues = (data[0] & 4) != 0;
    const bool fileMode = (data[0] & 8) != 0;
    ++data;
    --size;

    TambFile archive;
    if (!FuzzSupport::OpenInputArchive(archive, data, size, !fileMode, memoryVersion, file, "cue_list_archive"))
        return 0;
    // Stored again in memory with the version the loader saw.
    const std::int32_t version = archive.GetVersion();
    CueListC list;
    list.SetCueListNumber(3.0);
    list.Archive(archive);
    Check(archive.GetPosition() <= size, "position past the data");
    CheckStable(list, version);

    if (withCues) {
        for (int i = 0; i < MAX_CUES; ++i) {
            const std::uint32_t before = archive.GetPosition();
            double number = -1.0;
            archive.SerializeDouble(number);
            if (archive.GetPosition() == before)
                break; // the data ended
            TargetC* cue = list.FindTarget(number, true, -1.0);
            if (cue == nullptr) {
                TargetC scratch; // a cue the list cannot hold: read and drop
                scratch.Serialize(archive);
                continue;
            }
            cue->Serialize(archive);
            list.RebuildTrackIndex(nullptr, number);
            Check(archive.GetPosition() <= size, "position past the data");
        }
    }
    CheckIndexes(list);
    Exercise(list);
    return 0;
}
