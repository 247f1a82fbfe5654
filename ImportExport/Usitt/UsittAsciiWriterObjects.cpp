// The show-object records of the USITT ASCII export: cues by list with
// their parts, submasters, presets (as USITT groups), palettes, groups and
// time-code lists. Macros, effects, curves and snapshots have no record.
//
// What a standard reader takes of a cue is written: its times, rate, label,
// link, follow and look. Block and assert modes, hold, all-fade, mark-off,
// loop, curve, actions, a level's own time and delay, the cue behind a
// mark, the list's HTP and independent flags and a show-control list's
// kind and clock fields have no such record and stay out of the file.

#include "ImportExport/Usitt/UsittAsciiWriterC.h"

#include "ImportExport/Reports/CueListDisplayLabel.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowEventListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/ShowData.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

// Writes the show objects section by section: a rule and explaining comments, then for each object
// a keyword line, its secondary records and a blank line. Object numbers become integer keys
// through NumberKey, and HasAtMostOneDecimal decides whether a standard record can carry them.
// Levels go through the shared channel and parameter writers. All records are built in m_line, so
// each one has to be finished with WriteLine before the next begins. The methods need m_show set,
// and WriteCue also needs m_look.
constexpr int NUMBER_SCALE = 10000;
// A number with at most one decimal, in ten-thousandths.
constexpr std::int64_t ONE_DECIMAL_FACTOR = 10;
// The list number that a standard "Link" record implies, since that record names no list.
constexpr int FIRST_LIST = 1;
// Timing slots of a part, as written in this order.
constexpr int TIMING_SLOT_COUNT = PartTimingC::SLOT_COUNT;
// Written as the second number of every submaster record.
constexpr int SUBMASTER_PAGE = 1;
// The rates the "$$FramesPerSecond" record can name.
constexpr int FRAME_RATES[] = {24, 25, 30};
constexpr int FULL_PERCENT = 100;

// Rounds instead of cutting, so that a double just below its value keeps it: 14999.9999 becomes
// 15000, not 14999.
int NumberKey(double number)
{
    return static_cast<int>(std::lround(number));
}

bool HasAtMostOneDecimal(int key)
{
    return static_cast<std::int64_t>(key) * ONE_DECIMAL_FACTOR % NUMBER_SCALE == 0;
}

// An edge value outside the three known ones is written as "N", the letter for none.
char EdgeLetter(int edge)
{
    switch (edge) {
    case Usitt::EDGE_UP:
        return 'U';
    case Usitt::EDGE_DOWN:
        return 'D';
    case Usitt::EDGE_BOTH:
        return 'B';
    default:
        return 'N';
    }
}

} // namespace

void UsittAsciiWriterC::WriteCues()
{
    WriteRule();
    WriteComments({"Cues", "$CueList n      All subsequent cues are in cuelist n",
                   "                Cue lists can have a TEXT secondary",
                   "$Cue:           All cues not in the first cue list and those",
                   "                with more than one digit after the decimal point",
                   "$$Text          Part label", "$$TimePosition  Position fadetime",
                   "$$TimeColor     Color fadetime", "$$TimeGraphic   Graphic fadetime",
                   "$$Rate          Rate (100 = normal)",
                   "$$Link list/cue Link to or from a cue not in the first list or to",
                   "                one with more than one digit after the decimal point",
                   "                Note! CHAN commands have intensity LOOKS not moves."});
    WriteBlankLine();
    CueListsC* lists = m_show->GetCueLists();
    // The heading is already out at this point, so a show without cue lists still gets the section
    // with its explanation.
    if (lists == nullptr)
        return;
    // True for the list the walk meets first, whatever its number. Only that list may use the
    // standard "Cue" keyword.
    bool firstList = true;
    for (const auto& [number, list] : lists->Lists()) {
        // The cue records do not name their list, so this record has to come before the cues that
        // belong to it.
        BeginKeywordLine(KW_CUE_LIST, false);
        AppendRaw(std::to_string(static_cast<int>(number)));
        WriteLine();
        WriteTextRecord(CueListDisplayLabel(*list), true);
        WriteBlankLine();
        CueListC::CueIterator it;
        for (TargetC* cue = list->FirstCueIt(it); cue != nullptr; cue = list->NextCueIt(it))
            WriteCue(*list, *cue, firstList);
        firstList = false;
    }
}

void UsittAsciiWriterC::WriteCue(CueListC& list, TargetC& cue, bool firstList)
{
    const int key = NumberKey(cue.GetNumber());
    // In the first list, cue 1.5 gets the standard keyword and cue 1.25 the extended one. In every
    // later list all cues get the extended one, so that a standard reader does not mix them with
    // cues of the same number in the first list.
    BeginKeywordLine(firstList && HasAtMostOneDecimal(key) ? KW_CUE : KW_EXT_CUE, false);
    AppendRaw(FormatNumber(key));
    WriteLine();
    m_show->UpdateChannelTimestamps(&cue.GetLevels());

    // One list object serves all cues. CollectCueLook clears it, so nothing carries over, but the
    // reference is valid for this cue only until the next call.
    ChannelLevelListC& look = *m_look;
    CollectCueLook(list, cue, look);
    const std::vector<int> all = CollectExportChannels(look, ChannelsE::ALL);
    if (cue.ArePartsEnabled()) {
        PartListC& parts = cue.GetParts();
        // Each pass filters the same look by the part's number. Tracked levels carry the first
        // part's number, so they appear once, under that part.
        for (TargetPartC* part = parts.First(); part != nullptr; part = parts.FindAfter(part->GetNumber())) {
            const int number = static_cast<int>(part->GetNumber());
            BeginSecondary(KW_PART);
            m_line += SEPARATOR;
            AppendRaw(std::to_string(number));
            WriteLine();
            WriteTextRecord(part->GetLabel(), false);
            WritePartTimes(part->GetTiming());
            WriteRateRecord(part->GetRate());
            WriteChannelLevels(look, all, number);
            // Takes all channels, so a channel with intensity alone also gets a "$$Param" line
            // here. The branch without parts leaves such channels to the "Chan" lines.
            WriteParamLevels(look, all, number);
        }
    } else {
        // The cue as a whole: its up and down times, rate and levels.
        const TargetPartC& base = *cue.GetBasePart();
        // Only the two intensity times are written for a cue without parts. A missing slot counts
        // as time 0 and delay 0, so both records are always present.
        for (const int slot : {PartTimingC::SLOT_INTENSITY_UP, PartTimingC::SLOT_INTENSITY_DOWN}) {
            const TimingSlotC* times = base.GetTiming().GetSlot(slot);
            WriteTimeRecord(slot == PartTimingC::SLOT_INTENSITY_UP ? KW_UP : KW_DOWN,
                            times != nullptr ? times->GetTime() : 0, times != nullptr ? times->GetDelay() : 0);
        }
        WriteRateRecord(base.GetRate());
        WriteChannelLevels(look, all, ANY_PART);
        // Filters by channel, not by parameter: a channel that has any other parameter gets its
        // intensity on the "$$Param" line as well.
        WriteParamLevels(look, CollectExportChannels(look, ChannelsE::WITH_PARAMETERS), ANY_PART);
    }
    // The cue's own label and links follow the part records, after the last part's levels.
    WriteTextRecord(cue.GetLabel(), true);
    WriteCueLinks(cue);
    WriteBlankLine();
}

// Writes one record per timing slot. A slot the part lacks is written with zeros, so each part
// carries the full set of times.
void UsittAsciiWriterC::WritePartTimes(const PartTimingC& timing)
{
    // Indexed by slot number less one, so the order has to follow the slot numbers of PartTimingC.
    // A changed order would put times under the wrong keyword.
    static constexpr int SLOT_KEYWORDS[TIMING_SLOT_COUNT] = {KW_UP, KW_DOWN, KW_TIME_POSITION, KW_TIME_COLOR,
                                                             KW_TIME_GRAPHIC};
    for (int slot = 1; slot <= TIMING_SLOT_COUNT; ++slot) {
        const TimingSlotC* times = timing.GetSlot(slot);
        WriteTimeRecord(SLOT_KEYWORDS[slot - 1], times != nullptr ? times->GetTime() : 0,
                        times != nullptr ? times->GetDelay() : 0);
    }
}

void UsittAsciiWriterC::WriteCueLinks(TargetC& cue)
{
    const TObjectId& link = cue.GetLink();
    const int target = NumberKey(link.number);
    // A key of 0 or less means that the cue has no link, and no record is written.
    if (target > 0) {
        const int targetList = static_cast<int>(link.list);
        // The standard record is used only when both ends are in list 1 and the target number
        // fits. From list 1, a link to 1/12.5 is written as the bare number, while one to 2/12.5
        // or to 1/12.25 uses the extended record with the list in front.
        const bool plain = HasAtMostOneDecimal(target) && targetList == FIRST_LIST &&
                           static_cast<int>(cue.GetListNumber()) == FIRST_LIST;
        BeginSecondary(plain ? KW_LINK : KW_EXT_LINK);
        if (!plain)
            AppendRaw(std::to_string(targetList) + "/");
        AppendRaw(FormatNumber(target));
        WriteLine();
    }
    // The const view selects the read-only access to the references.
    const TargetRefListC& references = std::as_const(cue).GetReferences();
    for (const TargetRefC* reference = references.First(); reference != nullptr;
         reference = references.Next(reference)) {
        // Other kinds of reference are skipped. Each follow or hang gives a record of its own,
        // with its value read as milliseconds: 1500 is written as "1.5".
        if (reference->GetKind() != TargetRefC::KIND_FOLLOW_HANG)
            continue;
        BeginSecondary(KW_FOLLOW_ON);
        AppendRaw(FormatTime(reference->GetValue()));
        WriteLine();
    }
}

// Walks the submasters by number: each next one is looked up from the number of the current one.
void UsittAsciiWriterC::WriteSubmasters()
{
    WriteRule();
    WriteComments({"Submasters", "$$InhibSubm     Submaster is inhibitive", "$$Dwell         Dwell time in milliseconds"});
    WriteBlankLine();
    SubMasterListC* submasters = m_show->GetSubMasterList();
    if (submasters == nullptr)
        return;
    for (SubMasterC* sub = submasters->First(); sub != nullptr; sub = submasters->FindAfter(sub->GetNumber())) {
        BeginKeywordLine(KW_SUB, false);
        // Submaster numbers are plain, not in ten-thousandths, so they are only cut to int.
        // Submaster 12 gives "12 1", the number and the page.
        AppendRaw(std::to_string(static_cast<int>(sub->GetNumber())) + SEPARATOR + std::to_string(SUBMASTER_PAGE));
        WriteLine();
        WriteTextRecord(sub->GetLabel(), true);
        // The record has no value; its presence alone says that the submaster is inhibitive.
        if (sub->IsInhibitive()) {
            BeginSecondary(KW_INHIBITIVE_SUB);
            WriteLine();
        }
        // The three submaster times are passed with a delay of 0.
        WriteTimeRecord(KW_UP, sub->GetUpTime(), 0);
        WriteTimeRecord(KW_DOWN, sub->GetDownTime(), 0);
        WriteTimeRecord(KW_DWELL, sub->GetDwellTime(), 0);
        ChannelLevelListC& levels = sub->GetLevels();
        m_show->UpdateChannelTimestamps(&levels);
        // Only intensities are written for a submaster. No "$$Param" lines follow, so levels of
        // other parameters do not reach the file.
        WriteChannelLevels(levels, CollectExportChannels(levels, ChannelsE::ALL), ANY_PART);
        WriteBlankLine();
    }
}

// Presets are written under the standard "Group" keyword, which they share with the records of
// WriteGroupForOtherConsoles. WriteGroups checks for a preset of the same number to keep the two
// apart.
void UsittAsciiWriterC::WritePresets()
{
    WriteRule();
    WriteComment("Presets (USITT ASCII groups)");
    WriteBlankLine();
    PresetListC* presets = m_show->GetPresetList();
    if (presets == nullptr)
        return;
    for (PresetC* preset = presets->First(); preset != nullptr; preset = presets->FindAfter(preset->GetNumber())) {
        const int key = NumberKey(preset->GetNumber());
        // Preset 1.5 passes, while preset 1.25 is replaced by a comment line in the file, so that
        // a person reading it sees what is absent.
        if (!HasAtMostOneDecimal(key)) {
            // A group number has at most one decimal: readers refuse more.
            const std::string note = "Preset " + FormatNumber(key) + " has no USITT group number and is left out";
            WriteComment(note.c_str());
            WriteBlankLine();
            continue;
        }
        // "Chan" lines for the readers of the standard record, "$$Param"
        // lines with every parameter exact.
        WriteParamObject(KW_GROUP, key, preset->GetLabel(), preset->GetLevels(), true);
    }
}

// Shared by presets and palettes. The key is in ten-thousandths and is written with up to four
// decimals, so a caller whose keyword allows only one decimal has to check that first, as
// WritePresets does.
void UsittAsciiWriterC::WriteParamObject(int keyword, int key, const char* label, ChannelLevelListC& levels,
                                         bool withChan)
{
    BeginKeywordLine(keyword, false);
    AppendRaw(FormatNumber(key));
    WriteLine();
    WriteTextRecord(label, true);
    m_show->UpdateChannelTimestamps(&levels);
    // All channels are taken for both kinds of line. Palettes get no "Chan" lines, so a channel
    // with intensity alone would be lost if it were filtered out here.
    const std::vector<int> channels = CollectExportChannels(levels, ChannelsE::ALL);
    if (withChan)
        WriteChannelLevels(levels, channels, ANY_PART);
    WriteParamLevels(levels, channels, ANY_PART);
    WriteBlankLine();
}

void UsittAsciiWriterC::WritePalettes()
{
    WriteRule();
    WriteComments({"Palettes", "Palettes can have CHAN, PARAM and TEXT secondaries", "$IntensPalette palette_number",
                   "$FocusPalette  palette_number", "$ColorPalette  palette_number", "$BeamPalette   palette_number"});
    WriteBlankLine();
    PaletteListC* palettes = m_show->GetPaletteList();
    if (palettes == nullptr)
        return;
    // Indexed by palette kind less one, in the order intensity, focus, color, beam.
    static constexpr int KEYWORDS[Usitt::PALETTE_KIND_COUNT] = {KW_INTENSITY_PALETTE, KW_FOCUS_PALETTE,
                                                                KW_COLOR_PALETTE, KW_BEAM_PALETTE};
    for (int kind = 1; kind <= Usitt::PALETTE_KIND_COUNT; ++kind) {
        // Asks without creating: a kind that has no list yields null and is skipped, and the
        // export leaves the show as it was.
        PaletteKindListC* list = palettes->FindOrCreate(kind, false);
        if (list == nullptr)
            continue;
        for (PaletteC* palette = list->First(); palette != nullptr; palette = list->FindAfter(palette->GetNumber())) {
            WriteParamObject(KEYWORDS[kind - 1], NumberKey(palette->GetNumber()), palette->GetLabel(),
                             palette->GetLevels(), false);
        }
    }
}

// Each group is written in the extended form, with its label and channel list. The standard form
// follows directly after it when the group qualifies.
void UsittAsciiWriterC::WriteGroups()
{
    WriteRule();
    WriteComments({"Vek Groups", "Vek Groups can have $CHANLIST, and TEXT secondaries",
                   "A group whose number no preset takes follows as a USITT group too:",
                   "its channels at full on CHAN lines, and its $$ChanList"});
    WriteBlankLine();
    GroupListC* groups = m_show->GetGroupList();
    if (groups == nullptr)
        return;
    for (GroupC* group = groups->First(); group != nullptr; group = groups->FindAfter(group->GetNumber())) {
        const int key = NumberKey(group->GetNumber());
        BeginKeywordLine(KW_EXT_GROUP, false);
        AppendRaw(FormatNumber(key));
        WriteLine();
        WriteTextRecord(group->GetLabel(), true);
        WriteChanList(*group);
        WriteBlankLine();
        // Three conditions have to hold. The number has at most one decimal, as a standard group
        // number requires. No preset has the same number, because with preset 5 in the show a
        // group 5 would put a second "Group 5" into the file. And the group has at least one
        // channel, since the record would otherwise hold no levels.
        if (HasAtMostOneDecimal(key) && m_show->FindPreset(group->GetNumber(), false) == nullptr &&
            group->GetChannels().FirstRecord() != nullptr)
            WriteGroupForOtherConsoles(*group, key);
    }
}

// Writes the channels in the order the group holds them, without sorting. It starts a keyword line
// only when the buffer is empty, so the caller has to finish its own line first.
void UsittAsciiWriterC::WriteChanList(GroupC& group)
{
    for (const ChannelLevelC* record = group.GetChannels().FirstRecord(); record != nullptr; record = record->Next()) {
        if (m_line.empty())
            BeginSecondary(KW_CHAN_LIST);
        char channel[16];
        // Pads the number to four columns, so channel 7 becomes four blanks and a 7. The
        // separator, the longest int and the closing zero need 13 characters and fit the buffer.
        std::snprintf(channel, sizeof channel, "%c%4d", SEPARATOR, record->GetChannel());
        AppendRaw(channel);
        if (m_line.size() > CHAN_LIST_LINE_BREAK)
            WriteLine();
    }
    if (!m_line.empty())
        WriteLine();
}

// Writes the levels itself instead of calling WriteChannelLevels, because the percentage is fixed
// and does not depend on what the group's records hold.
void UsittAsciiWriterC::WriteGroupForOtherConsoles(GroupC& group, int key)
{
    // The standard record of a group is a set of levels: the channels at
    // full. Its "$$ChanList" (skipped by other consoles) tells this
    // console's import that the record is the group, not a preset.
    BeginKeywordLine(KW_GROUP, false);
    AppendRaw(FormatNumber(key));
    WriteLine();
    WriteTextRecord(group.GetLabel(), true);
    for (const ChannelLevelC* record = group.GetChannels().FirstRecord(); record != nullptr; record = record->Next()) {
        if (m_line.empty())
            BeginSecondary(KW_CHAN);
        m_line += SEPARATOR;
        // Channel 12 gives "12@100".
        AppendRaw(std::to_string(record->GetChannel()) + LEVEL_CHARACTER + std::to_string(FULL_PERCENT));
        if (m_line.size() > CHAN_LINE_BREAK)
            WriteLine();
    }
    // The "Chan" line has to be out before WriteChanList runs; otherwise the channel numbers would
    // be appended to it without their own keyword.
    if (!m_line.empty())
        WriteLine();
    WriteChanList(group);
    WriteBlankLine();
}

void UsittAsciiWriterC::WriteTimeCodeLists()
{
    // Tested before the heading, unlike in the other sections: a show without a show-control list
    // gets no time-code section at all.
    ShowControlListC* lists = m_show->GetShowControlList();
    if (lists == nullptr)
        return;
    WriteRule();
    WriteComments({"Time Code Event Lists", "Time stamp format is hh:mm:ss:ff (h=hour, m=minute, s=second, f=frame)"});
    WriteBlankLine();
    WriteComments({"  $TCList list number",
                   "                 All following time code messages are in this time code list"});
    WriteBlankLine();
    WriteComments({"  $$FirstFrame, $$LastFrame, $$FramesPerSecond(24, 25 or 30)",
                   "                 (first frame and last frame are used for running the events",
                   "                 on an internal clock or with an internal clock backup)"});
    WriteBlankLine();
    WriteComments({"Individual Time Code Events", "$TimeCode time stamp",
                   "  $$TimeCodeData: Type (E=Empty, C=Cue, M=Macro, S=Submaster),",
                   "                  if cue then cuelist/name",
                   "                  if sub then sub edge (D-down, U-up, B-both, N-none)",
                   "                  if macro then macro number", "                  cue 0.0 fires the next cue on that list"});
    WriteBlankLine();
    // Lists are visited by number, each followed by its own events.
    for (EventListC* list = lists->First(); list != nullptr; list = lists->FindAfter(list->GetNumber()))
        WriteTimeCodeList(*list);
}

// The list record and its frame fields come first, then the events. An event record does not name
// its list, so it belongs to the list record last written.
void UsittAsciiWriterC::WriteTimeCodeList(const EventListC& list)
{
    BeginKeywordLine(KW_TC_LIST, false);
    AppendRaw(std::to_string(static_cast<int>(list.GetNumber())));
    WriteLine();
    WriteTextRecord(list.GetLabel(), true);
    BeginSecondary(KW_FIRST_FRAME);
    // First and last time are handed on as frame counts; AppendTimeCode puts them into the line as
    // a time stamp.
    AppendTimeCode(list.GetFirstTime());
    WriteLine();
    BeginSecondary(KW_LAST_FRAME);
    AppendTimeCode(list.GetLastTime());
    WriteLine();
    BeginSecondary(KW_FRAMES_PER_SECOND);
    // Adds the number only when the list's rate is one of the three in the table. With another
    // rate the record consists of its keyword alone.
    for (const int rate : FRAME_RATES)
        if (list.GetFrameRate() == rate)
            AppendRaw(std::to_string(rate));
    WriteLine();
    WriteBlankLine();
    const ShowEventListC& events = list.Events();
    for (const ShowEventC* event = events.First(); event != nullptr; event = events.FindAfter(event->GetNumber()))
        WriteTimeCodeEvent(*event);
}

// Writes the time stamp as the primary record, then the label, then one data record whose first
// letter tells the target type.
void UsittAsciiWriterC::WriteTimeCodeEvent(const ShowEventC& event)
{
    BeginKeywordLine(KW_TIME_CODE, false);
    AppendTimeCode(event.GetTime());
    WriteLine();
    WriteTextRecord(event.GetLabel(), true);
    BeginSecondary(KW_TIME_CODE_DATA);
    const TObjectId& target = event.GetTarget();
    switch (event.GetTargetType()) {
    case ShowEventC::TARGET_CUE:
        // Cue 12.5 of list 1 gives "C 1/12.5". The list is plain, while the cue number is in
        // ten-thousandths and needs FormatNumber.
        AppendRaw("C " + std::to_string(static_cast<int>(target.list)) + "/" + FormatNumber(NumberKey(target.number)));
        break;
    case ShowEventC::TARGET_SUBMASTER:
        // Submaster 5 with the up edge gives "S 5 U".
        AppendRaw("S " + std::to_string(static_cast<int>(target.number)) + " " + EdgeLetter(event.GetAction()));
        break;
    case ShowEventC::TARGET_MACRO:
        AppendRaw("M " + std::to_string(static_cast<int>(target.number)));
        break;
    default:
        // Any other target type is written as empty, so the event keeps its time and label in the
        // file.
        AppendRaw("E");
        break;
    }
    WriteLine();
    WriteBlankLine();
}
