// Arbitrary bytes as a USITT ASCII show through the import run, in every
// dialect the bytes reach, with an Apply that only records. The first byte
// sets how many bytes the source hands out per read, so that line ends,
// pairs and long lines meet the buffer's edges. Whatever the bytes: the run
// ends; Apply is reached only by a run that met "IDENT 3:0" and had no
// fatal error; every collected plain object holds channels within 1 to
// 10000 in ascending order, parts within 0 to 100 and one timing record per
// part up to its highest; and the value readers, run over every token of
// every line, stay within their ranges. A Solmaris run holds levels sorted
// by channel and attribute, channels within 1 to 10000, attributes within 0
// to 255, parts within 0 to 12 and pages within 1 to 6. A plain or Solmaris
// run is then built into a show root of its own over a small fixture
// library, and a plain run's first cues' levels go once more through
// fixture instances of every patch entry. A Quintaros run's records are
// checked against their ranges and its show built over the same library,
// and so is a Dalvenmore or Korvanth run's, and a run of this console's own
// export ("CONSOLE VEK").
#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittQuintarosImporterC.h"
#include "ImportExport/Usitt/UsittSolmarisImporterC.h"
#include "ImportExport/Usitt/UsittStandardImporterC.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"
#include "ImportExport/Usitt/UsittVekImporterC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"
#include "tests/Support/UsittFakeLibrary.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckLevels(const std::vector<UsittLevelEntryC>& levels, int highestPart)
{
    int previous = 0;
    for (const UsittLevelEntryC& entry : levels) {
        Check(entry.channel > previous && entry.channel <= Usitt::PLAIN_CHANNEL_MAX);
        Check(entry.part <= highestPart);
        previous = entry.channel;
    }
}

void CheckSolmarisLevels(const UsittSolmarisLevelsC& levels, int highestPart)
{
    const UsittSolmarisLevelC* previous = nullptr;
    for (const UsittSolmarisLevelC& entry : levels.Entries()) {
        Check(entry.channel >= 1 && entry.channel <= Usitt::PLAIN_CHANNEL_MAX);
        Check(entry.attribute >= 0 && entry.attribute < UsittSolmarisImporterC::ATTRIBUTE_LIMIT);
        Check(entry.part >= 0 && entry.part <= highestPart);
        Check(entry.reference || (entry.value >= 0 && entry.value <= Usitt::LEVEL_FULL));
        if (previous != nullptr)
            Check(previous->channel < entry.channel ||
                  (previous->channel == entry.channel && previous->attribute < entry.attribute));
        previous = &entry;
    }
}

class FuzzShowC : public ShowData {
public:
    FuzzShowC() : ShowData(nullptr, nullptr, nullptr)
    {
        UsittFakeLibrary::Fill(*GetFixtureLibrary(), *GetParameterTypeTable());
    }
    void Shutdown() override {}
};

// Cues whose levels go through the instances, and patch entries that get
// one: enough to meet every path.
constexpr int INSTANCE_CUES = 4;
constexpr int INSTANCE_ENTRIES = 64;

// The machinery over what the plain Apply built: an instance per patch
// entry (the scroller map for every third), the first cues' levels written
// through them into a list of their own.
void WriteThroughInstances(UsittStandardImporterC& plain, FuzzShowC& show)
{
    plain.CollectLibraryFixtureTypes(show);
    plain.BuildFixtureMaps(show);
    int n = 0;
    for (const auto& entry : show.GetPatch()->ByChannel()) {
        if (n == INSTANCE_ENTRIES)
            break;
        const int map = n++ % 3 == 2 ? plain.GetScrollerMapNumber() : 0;
        plain.AddFixtureInstance(map, static_cast<int>(entry.first), static_cast<int>(entry.second->GetAddress()),
                                 n % 5 == 0 ? static_cast<int>(entry.first) : 0);
    }
    plain.FreezeInstances();
    for (int i = 0; i < INSTANCE_CUES; ++i) {
        const auto* cue = static_cast<const UsittPlainCueC*>(plain.GetCues().At(i));
        if (cue == nullptr)
            break;
        plain.ResetLevelSources();
        for (const UsittLevelEntryC& level : cue->levels) {
            UsittLevelSourceC* source = plain.LevelSource(level.channel);
            Check(source != nullptr);
            *source = {0, level.part == 2 ? 150 : 0, level.part, level.level, true};
        }
        ChannelLevelListC levels(LEVEL_KIND_RECORDED);
        plain.WriteInstances(levels, UsittFixtureInstanceC::ALL_CATEGORIES);
        plain.MarkSetChannels(levels);
    }
}

void CheckMoves(const std::vector<UsittQelMoveC>& moves)
{
    int previous = 0;
    for (const UsittQelMoveC& move : moves) {
        Check(move.channel > previous && move.channel <= Usitt::QUINTAROS_CHANNEL_MAX);
        Check(move.part <= UsittQel::PART_LAST);
        previous = move.channel;
    }
}

// The Quintaros records stay within their ranges, and the show builds from
// them: renumbered effects within 1 to 900 or left where they were.
void CheckQuintaros(UsittQuintarosImporterC& importer)
{
    importer.GetCues().Freeze();
    for (int i = 0; auto* object = importer.GetCues().At(i); ++i) {
        const auto& cue = *static_cast<UsittQelCueC*>(object);
        Check(!cue.parts.empty());
        for (const UsittQelPartC& part : cue.parts)
            Check(part.number >= 0 && part.number <= UsittQel::PART_LAST && part.timing.upTime >= 0 &&
                  part.timing.downTime >= 0);
        CheckMoves(cue.moves);
    }
    importer.GetGroups().Freeze();
    for (int i = 0; auto* object = importer.GetGroups().At(i); ++i)
        CheckMoves(static_cast<UsittQelGroupC*>(object)->moves);
    for (int page = 1; page <= 2; ++page) {
        importer.GetSubs(page).Freeze();
        for (int i = 0; auto* object = importer.GetSubs(page).At(i); ++i) {
            const auto& sub = *static_cast<UsittQelSubC*>(object);
            Check(sub.page == page);
            CheckMoves(sub.moves);
        }
    }
    importer.GetPersonalities().Freeze();
    for (int i = 0; auto* object = importer.GetPersonalities().At(i); ++i)
        Check(static_cast<UsittQelPersonalityC*>(object)->channels.size() <= UsittQel::PERSONALITY_SLOTS);
    importer.GetDimmerProfiles().Freeze();
    for (int i = 0; auto* object = importer.GetDimmerProfiles().At(i); ++i)
        Check(static_cast<UsittQelDimmerProfileC*>(object)->written <= UsittQel::PROFILE_SIZE);

    FuzzShowC show;
    Check(importer.Apply(show));
    for (int i = 0; auto* object = importer.GetEffects().At(i); ++i) {
        const auto& effect = *static_cast<UsittQelEffectC*>(object);
        Check(effect.newNumber == effect.number || (effect.newNumber >= 1 && effect.newNumber <= 900));
    }
}

// The records of this console's own export stay within their ranges, and
// the show builds from them.
void CheckVek(UsittVekImporterC& importer)
{
    for (const UsittVek::CueRecordC& cue : importer.GetCues()) {
        Check(cue.number > 0);
        for (const auto& [key, level] : cue.levels)
            Check(key.first >= 1 && key.first <= Usitt::PLAIN_CHANNEL_MAX && level.part >= 0);
    }
    for (const UsittVek::PatchEntryC& entry : importer.GetPatchEntries())
        Check(entry.channel >= 0 && entry.start <= entry.end && entry.end <= DMX_HIGHEST_ADDRESS);
    FuzzShowC show;
    Check(importer.Apply(show));
}

class CheckingApplyC : public IUsittApplyC {
public:
    bool Apply(UsittImporterC& importer, IShowDataC*) override
    {
        ++calls;
        if (auto* solmaris = dynamic_cast<UsittSolmarisImporterC*>(&importer))
            return CheckSolmaris(*solmaris);
        if (auto* quintaros = dynamic_cast<UsittQuintarosImporterC*>(&importer)) {
            CheckQuintaros(*quintaros);
            return true;
        }
        if (auto* vek = dynamic_cast<UsittVekImporterC*>(&importer)) {
            CheckVek(*vek);
            return true;
        }
        if (auto* dalvenmore = dynamic_cast<UsittDalvenmoreImporterC*>(&importer)) {
            FuzzShowC show;
            Check(dalvenmore->Apply(show));
            return true;
        }
        auto* plain = dynamic_cast<UsittStandardImporterC*>(&importer);
        if (plain == nullptr)
            return true;
        UsittObjectListC* lists[] = {&plain->GetCues(), &plain->GetGroups(), &plain->GetSubs()};
        for (UsittObjectListC* list : lists) {
            list->Freeze();
            list->BuildIndex();
            int previous = -2147483647;
            for (int i = 0; UsittObjectC* object = list->At(i); ++i) {
                Check(object->GetNumber() >= previous);
                Check(list->FindByNumber(object->GetNumber()) != nullptr);
                previous = object->GetNumber();
            }
        }
        for (int i = 0; auto* object = plain->GetCues().At(i); ++i) {
            const auto& cue = *static_cast<UsittPlainCueC*>(object);
            Check(cue.number > 0 && !cue.parts.empty() &&
                  cue.parts.size() <= UsittStandardImporterC::PART_MAX + 1u);
            CheckLevels(cue.levels, static_cast<int>(cue.parts.size()) - 1);
        }
        for (int i = 0; auto* object = plain->GetGroups().At(i); ++i)
            CheckLevels(static_cast<UsittPlainGroupC*>(object)->levels, 0);
        for (int i = 0; auto* object = plain->GetSubs().At(i); ++i) {
            const auto& sub = *static_cast<UsittPlainSubC*>(object);
            Check(sub.number > 0 && sub.page >= 1);
            CheckLevels(sub.levels, UsittStandardImporterC::PART_MAX);
        }
        FuzzShowC show;
        Check(plain->Apply(show));
        WriteThroughInstances(*plain, show);
        return true;
    }
    int calls = 0;

private:
    static bool CheckSolmaris(UsittSolmarisImporterC& solmaris)
    {
        solmaris.GetCues().Freeze();
        for (int i = 0; auto* object = solmaris.GetCues().At(i); ++i) {
            const auto& cue = *static_cast<UsittSolmarisCueC*>(object);
            Check(cue.number > 0 && !cue.parts.empty());
            for (const UsittSolmarisPartC& part : cue.parts)
                Check(part.number >= 0 && part.number <= UsittSolmarisCueC::PART_LAST && part.times.upTime >= 0 &&
                      part.times.downTime >= 0);
            CheckSolmarisLevels(cue.levels, UsittSolmarisCueC::PART_LAST);
        }
        solmaris.GetGroups().Freeze();
        for (int i = 0; auto* object = solmaris.GetGroups().At(i); ++i)
            CheckSolmarisLevels(static_cast<UsittSolmarisGroupC*>(object)->levels, 0);
        for (int page = 1; page <= UsittSolmarisImporterC::PAGE_COUNT; ++page) {
            solmaris.GetSubs(page).Freeze();
            for (int i = 0; auto* object = solmaris.GetSubs(page).At(i); ++i) {
                const auto& sub = *static_cast<UsittSolmarisSubC*>(object);
                Check(sub.page == page);
                CheckSolmarisLevels(sub.levels, 0);
            }
        }
        solmaris.GetEffects().Freeze();
        for (int i = 0; auto* object = solmaris.GetEffects().At(i); ++i)
            for (const auto& step : static_cast<UsittSolmarisEffectC*>(object)->steps)
                CheckSolmarisLevels(step->levels, 0);
        FuzzShowC show;
        Check(solmaris.Apply(show));
        return true;
    }
};

void WalkValues(const char* data, std::size_t size, int pieceSize)
{
    UsittMemorySourceC source(data, size);
    source.SetPieceSize(pieceSize);
    source.SetKeepReports(false);
    UsittTextReaderC reader;
    reader.Reset(&source);
    int reader_index = 0;
    while (!reader.ReadLine()) {
        Check(std::char_traits<char>::length(reader.GetLine()) <= Usitt::LINE_LENGTH);
        while (reader.HasToken()) {
            switch (reader_index++ % 8) {
            case 0: {
                const int level = reader.ReadLevel();
                Check(level >= -1 && level <= Usitt::LEVEL_FULL);
                break;
            }
            case 1:
                Check(reader.ReadInt() >= -1);
                break;
            case 2:
                Check(reader.ReadTime() >= -1);
                break;
            case 3: {
                const int frames = reader.ReadTimeCode();
                Check(frames >= -1 && frames < 24 * 108000);
                break;
            }
            case 4: {
                UsittTextReaderC::ParamLevelC param;
                Check(reader.ReadParamLevel(param) && param.value >= 0);
                break;
            }
            case 5: {
                UsittTextReaderC::RangeLevelC range;
                Check(reader.ReadRangeLevel(range) && range.level >= 0 && range.level <= Usitt::LEVEL_FULL);
                break;
            }
            case 6: {
                const int minutes = reader.ReadClockTime();
                Check(minutes >= 0 && minutes < 24 * 60);
                break;
            }
            default:
                Check(reader.ReadTenths() >= 0 && reader.ReadHundredths() >= 0);
                break;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int pieceSize = 1 + data[0] % 64 * 8;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    UsittMemorySourceC source(text, length);
    source.SetPieceSize(pieceSize);
    CheckingApplyC apply;
    UsittAsciiImportReaderC reader(&apply);
    const bool imported = reader.Import(source, nullptr);
    Check(imported == (apply.calls == 1));
    Check(apply.calls <= 1);
    if (imported)
        Check(reader.GetTextReader().SawIdent());

    // Without a show to build into, nothing is imported.
    UsittMemorySourceC again(text, length);
    Check(!UsittAsciiImportReaderC().Import(again, nullptr));

    WalkValues(text, length, pieceSize);
    return 0;
}
