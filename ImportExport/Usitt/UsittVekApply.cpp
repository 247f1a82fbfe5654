// Building the show from a file of this console's own export: the patch,
// the cue lists and cues, submasters, presets, palettes and groups, each
// under its own number.

#include "ImportExport/Usitt/UsittVekImporterC.h"

#include <algorithm>
#include <string>

#include "ImportExport/Reports/ReportLevels.h"
#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Usitt/UsittCueBuilding.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

constexpr double NO_PART = -1.0;
constexpr double NO_LIST = -1.0;
// A "Chan" level (0 to 255 read) in percent.
constexpr double LEVEL_TO_PERCENT = 100.0 / Usitt::LEVEL_FULL;

// A text as the export writes it: control characters as blanks, ending at
// a "!" (which starts a comment for every reader), trailing blanks off.
std::string AsWritten(const char* text)
{
    std::string written;
    // A null text reads as empty, and the scan stops before the first "!": "Key ! left" comes out
    // as "Key" once the trailing blank is cut.
    for (const char* at = text != nullptr ? text : ""; *at != '\0' && *at != '!'; ++at) {
        const unsigned char character = static_cast<unsigned char>(*at);
        written += (character < ' ' || character == 0x7F) ? ' ' : static_cast<char>(character);
    }
    // For a text of blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    written.erase(written.find_last_not_of(' ') + 1);
    return written;
}

// Whether the library type is the personality: manufacturer and model as
// written (a text the line cut off matches the start of the type's).
bool IsPersonality(const FixtureDescC& type, const UsittVek::PersonalityC& personality)
{
    // A shorter read text matches as a prefix only when it is long enough to have been cut. The
    // keyword counts 11 characters, so with lines of 80 the read text needs at least 67: "Spot"
    // does not match "Spot 500". An empty read text matches only an empty library text.
    const auto same = [](const char* library, const std::string& read) {
        const std::string written = AsWritten(library);
        const std::string given = AsWritten(read.c_str());
        return written == given || (!given.empty() && written.rfind(given, 0) == 0 &&
                                    given.size() + std::string("   $$Manuf ").size() >= Usitt::LINE_LENGTH - 2);
    };
    return same(type.getManufacturer(), personality.manufacturer) && same(type.getModel(), personality.model);
}

} // namespace

bool UsittVekImporterC::Apply(IShowDataC& show)
{
    // The show is a new root of its own: nothing of it needs clearing. The
    // channel count is the show's own.
    if (IsChannelLimitSet() && show.GetSystemSettings() != nullptr)
        show.GetSystemSettings()->SetNumberOfChannels(GetChannelLimit());
    BuildPatch(show);
    BuildObjects(show);
    BuildCues(show);
    BuildTimeCodeLists(show);
    return true;
}

// Adds one entry per record without looking for an earlier one on the same channel. A show with no
// patch object gets none, and the later steps still run.
void UsittVekImporterC::BuildPatch(IShowDataC& show) const
{
    PatchCollectionC* patch = show.GetPatch();
    if (patch == nullptr)
        return;
    // The export numbers personalities by place in the library's list; a
    // library changed since finds them by name.
    const std::vector<const FixtureDescC*> library = ShowReportC::CollectPersonalities(show.GetFixtureLibrary());
    for (const UsittVek::PatchEntryC& record : m_patch) {
        CUUID type = DimmerFixtureType();
        const auto personality = m_personalities.find(record.personality);
        if (personality != m_personalities.end()) {
            const FixtureDescC* found = nullptr;
            // Personality 1 is index 0. A 0 would wrap to a huge index, which the size test below
            // turns away before the library is read.
            const std::size_t place = static_cast<std::size_t>(record.personality) - 1;
            if (place < library.size() && IsPersonality(*library[place], personality->second))
                found = library[place];
            // Runs only when the numbered place did not match. The first type with the same names
            // wins, so of two alike only the number can pick the later one; with no match the
            // record stays a dimmer.
            for (std::size_t i = 0; found == nullptr && i < library.size(); ++i)
                if (IsPersonality(*library[i], personality->second))
                    found = library[i];
            if (found != nullptr)
                type = found->GetKey();
        }
        PatchDefC entry;
        entry.SetChannel(static_cast<std::uint32_t>(record.channel));
        entry.SetFixtureType(type);
        entry.SetLabel(record.label.c_str());
        entry.SetAddress(record.start);
        entry.SetEndAddress(record.end);
        entry.SetUniverseForm(record.universeForm);
        entry.SetProportion(record.proportion);
        entry.SetCurve(record.curve);
        entry.SetPanTiltOptions(record.options);
        patch->AddEntry(entry);
    }
}

// Shared by cues, submasters, presets and palettes. The key is channel and attribute; mark is the
// number of the object being filled, used for levels flagged "m".
void UsittVekImporterC::WriteLevels(IShowDataC& show, ChannelLevelListC& list, const UsittVek::Levels& levels,
                                    double mark)
{
    for (const auto& [key, level] : levels) {
        ParamLevelC* entry = list.FindEntry(key.first, key.second, true);
        if (entry == nullptr)
            continue;
        // One source of value is taken, in this order: a reference, a "Chan" level, an output
        // value. A reference whose entry has no level data falls through to the other two.
        if (level.refKind != LevelDataC::REF_PLAIN && entry->GetLevelData() != nullptr) {
            const double kind = level.refKind == LevelDataC::REF_PALETTE ? level.paletteKind : NO_LIST;
            entry->GetLevelData()->SetSource(level.refKind, TObjectId(level.refNumber, kind, NO_PART));
        } else if (level.fromChan) {
            // A read level of 51 becomes 20 percent, and 255 becomes 100.
            entry->SetLevel(level.value * LEVEL_TO_PERCENT);
        } else if (const ChannelLevelC* record = list.FindChannel(key.first)) {
            // The conversion needs the channel's record as well as the entry. Without one the
            // value is not set here, but the flag and part below are still written.
            SetLevelFromOutput(show, *record, *entry, level.value);
        }
        switch (level.flag) {
        case 'b':
            entry->SetState(LEVEL_FLAG_BLOCK);
            break;
        case 'a':
            entry->SetState(LEVEL_FLAG_ASSERT);
            break;
        case 'm':
            // The file does not say where the mark fades in: at the
            // object itself.
            entry->SetMark(mark);
            break;
        default:
            break;
        }
        if (level.part > 0)
            entry->SetPart(level.part);
    }
}

void UsittVekImporterC::BuildCue(IShowDataC& show, const UsittVek::CueRecordC& record,
                                 const UsittVek::Levels& moves) const
{
    TargetC* cue = show.FindCue(TObjectId(record.number, record.list, NO_PART), true);
    if (cue == nullptr)
        return;
    cue->SetBasePartMode(TargetPartC::MODE_NORMAL);
    cue->SetLabel(record.label.c_str());
    if (record.linkNumber > 0)
        cue->SetLink(TObjectId(record.linkNumber, record.linkList, NO_PART));
    for (const int follow : record.follows)
        Usitt::SetLinkAndFollow(*cue, 0, follow);
    if (record.parts.empty()) {
        // Without a down time the up pair serves both ways: up 5 with delay 2 gives down 5 with
        // delay 2. A given down time of 0 is kept, because the test is on the given mark and not
        // on the value.
        const UsittVek::SlotTimeC& down = record.down.given ? record.down : record.up;
        Usitt::SetPartTiming(cue->GetPartTiming(NO_PART), record.up.time, record.up.delay, down.time, down.delay);
        cue->SetPartRate(record.rate, NO_PART);
    } else {
        // With parts, timing and rate come from the parts; record.up, record.down and record.rate
        // are not applied.
        cue->SetPartsEnabled(true);
        for (const auto& [number, part] : record.parts) {
            TargetPartC* made = cue->GetParts().FindOrCreate(number, true);
            if (made == nullptr)
                continue;
            cue->SetPartLabel(part.label.c_str(), number);
            // Slots count from 1 in the show but from 0 in the record, hence the - 1. A slot that
            // was not given is skipped, so the part keeps the time it was made with.
            for (int slot = 1; slot <= UsittVek::TIMING_SLOTS; ++slot) {
                const UsittVek::SlotTimeC& times = part.slots[static_cast<std::size_t>(slot - 1)];
                if (times.given)
                    made->GetTiming().SetSlot(times.time, times.delay, slot, false);
            }
            cue->SetPartRate(part.rate, number);
        }
    }
    WriteLevels(show, cue->GetLevels(), moves, record.number);
}

// The lists come first so that their labels are in the show when the last loop reads them back;
// finishing waits until the cues are in.
void UsittVekImporterC::BuildCues(IShowDataC& show) const
{
    for (const UsittVek::CueListRecordC& list : m_cueLists)
        if (CueListC* made = show.FindCueList(list.number, true))
            made->SetLabel(list.label.c_str());
    // Each cue holds its look: it keeps what differs from the look of the
    // cue before in its list, and every level it flags.
    std::map<double, UsittVek::Levels> before;
    for (const UsittVek::CueRecordC& record : m_cues) {
        // Keyed by list, so cues of different lists may be mixed in m_cues without disturbing each
        // other; within a list the order of m_cues decides which cue comes before. A list's first
        // cue meets an empty look and stores all its levels.
        UsittVek::Levels& previous = before[record.list];
        UsittVek::Levels moves;
        for (const auto& [key, level] : record.levels) {
            const auto was = previous.find(key);
            // Channel 5 at 128 in cues 1 and 2 and at 200 in cue 3 is stored in cues 1 and 3; with
            // a flag in cue 2 it is stored there too.
            if (level.flag != 0 || was == previous.end() || !was->second.SameValue(level))
                moves[key] = level;
        }
        // Takes the full look, not moves: otherwise a level held through cue 2 would be missing
        // when cue 3 is compared, and be stored again.
        previous = record.levels;
        BuildCue(show, record, moves);
    }
    for (const auto& [list, levels] : before) {
        const CueListC* made = show.FindCueList(list, false);
        const std::string label = made != nullptr && made->GetLabel() != nullptr ? made->GetLabel() : "";
        Usitt::FinishCueList(show, list, label.c_str(), Usitt::CueListE::FIND);
    }
}

void UsittVekImporterC::BuildObjects(IShowDataC& show) const
{
    for (const UsittVek::SubRecordC& record : m_subs) {
        SubMasterC* sub = show.FindSubMaster(record.number, true);
        if (sub == nullptr)
            continue;
        sub->SetLabel(record.label.c_str());
        sub->SetInhibitive(record.inhibitive);
        sub->SetUpTime(record.upTime);
        sub->SetDownTime(record.downTime);
        sub->SetDwellTime(record.dwellTime);
        WriteLevels(show, sub->GetLevels(), record.levels, record.number);
    }
    for (const UsittVek::LevelObjectC& record : m_levelObjects) {
        // Presets (palette kind 0) and palettes are brought to one pair of pointers, so the same
        // lines write label and levels. A lookup that gives null leaves both null, and the record
        // is skipped.
        ShowObjectC* object = nullptr;
        ChannelLevelListC* levels = nullptr;
        if (record.paletteKind == 0) {
            PresetC* preset = show.FindPreset(record.number, true);
            object = preset;
            levels = preset != nullptr ? &preset->GetLevels() : nullptr;
        } else {
            PaletteC* palette = show.FindPalette(TObjectId(record.number, record.paletteKind, NO_PART), true);
            object = palette;
            levels = palette != nullptr ? &palette->GetLevels() : nullptr;
        }
        if (object == nullptr || levels == nullptr)
            continue;
        object->SetLabel(record.label.c_str());
        WriteLevels(show, *levels, record.levels, record.number);
    }
    for (const UsittVek::GroupRecordC& record : m_groups) {
        GroupC* group = show.FindGroup(record.number, true);
        if (group == nullptr)
            continue;
        group->SetLabel(record.label.c_str());
        for (const int channel : record.channels)
            group->GetChannels().FindChannel(channel, true);
    }
}

void UsittVekImporterC::BuildTimeCodeLists(IShowDataC& show) const
{
    for (const UsittVek::TimeCodeListC& record : m_timeCodeLists) {
        const double number = record.number;
        // The list number goes in the second field of the id with 0 in the first; the events below
        // use the same second field with their own number in the first.
        EventListC* list = show.FindShowControlList(TObjectId(0, number, NO_PART), true);
        if (list == nullptr)
            continue;
        list->SetLabel(record.label.c_str());
        list->SetFirstTime(record.firstFrame);
        list->SetLastTime(record.lastFrame);
        if (record.framesPerSecond > 0)
            list->SetFrameRate(record.framesPerSecond);
        // Events are numbered 1, 2, 3 in record order. The count goes up before the null test, so
        // an event that could not be made leaves a gap and the later ones keep their numbers.
        int eventNumber = 0;
        for (const UsittVek::TimeCodeEventC& event : record.events) {
            ShowEventC* made = show.FindShowControlEvent(TObjectId(++eventNumber, number, NO_PART), true);
            if (made == nullptr)
                continue;
            made->SetTime(event.frames);
            made->SetLabel(event.label.c_str());
            made->SetTargetType(event.targetType);
            made->SetTarget(TObjectId(event.targetNumber, event.targetList, NO_PART));
            made->SetAction(event.action);
        }
    }
}
