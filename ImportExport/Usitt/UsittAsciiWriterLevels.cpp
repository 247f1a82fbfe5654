// The level lines of the USITT ASCII export: intensities as percentages on
// "Chan" lines, every parameter in output units or as a reference on
// "$$Param" lines, and the look of a cue that both are written from.

#include "ImportExport/Usitt/UsittAsciiWriterC.h"

#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/ReportLevels.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/ShowData.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Feeds the level lines from a ChannelLevelListC. CollectCueLook builds that list for a cue,
// CollectExportChannels picks and sorts the channels, and WriteChannelLevels and WriteParamLevels
// turn them into records. Both writers build their text in m_line: an empty buffer means that no
// record is open, so they expect it empty on entry and flush it before they return. Scaling goes
// through m_show, which therefore has to be set first.
constexpr int INTENSITY = 1;
constexpr double NO_MARK = -1.0;

// Cuts the part to a whole number, as WriteCue does with the part numbers it passes in, so the two
// compare as integers.
int PartOf(const ParamLevelC& level)
{
    return static_cast<int>(level.GetPart());
}

// The mark letter of a level: marked, else asserted or blocked.
const char* MarkLetter(const ParamLevelC& level)
{
    // A mark wins over the state: a level that is both marked and asserted gets "m" only.
    if (level.GetMark() != NO_MARK)
        return "m";
    switch (level.GetState()) {
    case LEVEL_FLAG_ASSERT:
        return "a";
    case LEVEL_FLAG_BLOCK:
        return "b";
    default:
        return "";
    }
}

const char* ReferencePrefix(const LevelDataC& data)
{
    if (data.GetRefKind() == LevelDataC::REF_PRESET)
        return Usitt::PRESET_PREFIX;
    if (data.GetRefKind() != LevelDataC::REF_PALETTE)
        return "";
    // For a palette the source's list field holds the kind, counted from 1, so kind 1 reads prefix
    // 0. The range check keeps the index inside the table.
    const int kind = static_cast<int>(data.GetSource().list);
    return kind >= 1 && kind <= Usitt::PALETTE_KIND_COUNT ? Usitt::PALETTE_PREFIXES[kind - 1] : "";
}

} // namespace

void UsittAsciiWriterC::CollectCueLook(CueListC& list, TargetC& cue, ChannelLevelListC& out)
{
    // What the cue plays: values and references at that cue, computed in
    // place; the flags are the cue's own.
    out.Clear();
    list.ComputeLevelsAt(cue.GetNumber(), out, true, false, false, CueListC::NONE);
    const ShowObjectC* firstPart = cue.ArePartsEnabled() ? cue.GetParts().First() : nullptr;
    // Without parts the tracked levels get NONE, which does no harm because such a cue is written
    // with ANY_PART.
    const double trackedPart = firstPart != nullptr ? firstPart->GetNumber() : CueListC::NONE;
    ChannelLevelListC& own = cue.GetLevels();
    for (ParamLevelC* entry = out.FirstEntry(); entry != nullptr; entry = out.NextEntry(entry)) {
        const ParamLevelC* stored = own.FindEntry(entry->GetChannel(), entry->GetParamNumber(), false);
        // The cue stores nothing for this parameter, so the value is tracked. Mark and state are
        // reset so that no letter of an earlier cue shows up on it.
        if (stored == nullptr) {
            entry->SetMark(NO_MARK);
            entry->SetState(CueListC::STATE_RECORDED);
            entry->SetPart(trackedPart);
            continue;
        }
        entry->SetMark(stored->GetMark());
        entry->SetState(stored->GetState());
        // A level of a cue with parts belongs to one of them.
        const bool inPart = firstPart == nullptr || cue.GetParts().FindOrCreate(stored->GetPart(), false) != nullptr;
        // A stored part that the cue does not have falls back to the first part. WriteCue writes
        // only the parts it finds, so the level would otherwise be missing from the file.
        entry->SetPart(inPart ? stored->GetPart() : trackedPart);
    }
}

std::vector<int> UsittAsciiWriterC::CollectExportChannels(const ChannelLevelListC& list, ChannelsE which)
{
    std::vector<int> channels;
    channels.reserve(static_cast<std::size_t>(list.Count()));
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next()) {
        bool wanted = which == ChannelsE::ALL;
        // Stops at the first parameter other than intensity. With WITH_PARAMETERS, a channel that
        // holds only parameter 1 is left out.
        for (const ParamLevelC* level = record->FirstEntry(); !wanted && level != nullptr; level = level->Next())
            wanted = level->GetParamNumber() != INTENSITY;
        if (wanted)
            channels.push_back(record->GetChannel());
    }
    std::sort(channels.begin(), channels.end());
    return channels;
}

std::vector<int> UsittAsciiWriterC::SortedParamsOfChannel(const ChannelLevelC& record)
{
    std::vector<int> parameters;
    for (const ParamLevelC* level = record.FirstEntry(); level != nullptr; level = level->Next())
        parameters.push_back(level->GetParamNumber());
    std::sort(parameters.begin(), parameters.end());
    return parameters;
}

double UsittAsciiWriterC::ScaleLevelToOutput(const ChannelLevelC& record, int parameter, double level) const
{
    return ::ScaleLevelToOutput(*m_show, record, parameter, level);
}

void UsittAsciiWriterC::WriteChannelLevels(const ChannelLevelListC& list, const std::vector<int>& channels, int part)
{
    for (const int channel : channels) {
        const ChannelLevelC* record = list.FindChannel(channel);
        const ParamLevelC* level = record != nullptr ? record->FindEntry(INTENSITY) : nullptr;
        // A negative part such as ANY_PART switches the part test off, while 0 would still filter.
        if (level == nullptr || (part >= 0 && PartOf(*level) != part))
            continue;
        const int percent =
            OutputUnitsToPercent(CutToOutputUnits(ScaleLevelToOutput(*record, INTENSITY, level->GetStoredLevel())));
        // The keyword is written only once there is a level for it, so a part without intensities
        // leaves no empty record.
        if (m_line.empty())
            BeginSecondary(KW_CHAN);
        m_line += SEPARATOR;
        AppendRaw(std::to_string(channel) + LEVEL_CHARACTER + std::to_string(percent));
        // The length is tested after the append. A line of exactly 68 characters still takes one
        // more entry: " 1234@100" adds 9 and gives 77, within LINE_LIMIT.
        if (m_line.size() > CHAN_LINE_BREAK)
            WriteLine();
    }
    if (!m_line.empty())
        WriteLine();
}

std::string UsittAsciiWriterC::FormatParamValue(const ChannelLevelC& record, const ParamLevelC& level) const
{
    std::string text;
    const LevelDataC* data = level.GetLevelData();
    // Level data, when present, supplies the value in place of the stored level. A plain value of
    // 128 with a mark reads "@m128".
    if (data == nullptr || data->GetRefKind() == LevelDataC::REF_PLAIN) {
        const double stored = data != nullptr ? data->GetLevel() : level.GetStoredLevel();
        text += LEVEL_CHARACTER;
        text += MarkLetter(level);
        text += std::to_string(CutToOutputUnits(ScaleLevelToOutput(record, level.GetParamNumber(), stored)));
    } else {
        // A reference is written as prefix, mark letter and number, without a scaled level. Source
        // number 120500 ends as "12.05".
        text += ReferencePrefix(*data);
        text += MarkLetter(level);
        text += FormatNumber2(static_cast<int>(data->GetSource().number));
    }
    // The trailing blank separates this entry from the next one on the same line.
    text += ' ';
    return text;
}

void UsittAsciiWriterC::WriteParamLevels(const ChannelLevelListC& list, const std::vector<int>& channels, int part)
{
    // A channel on several lines is set off by a blank line before and
    // after them; two such channels in a row share one.
    bool previousOnSeveralLines = false;
    for (const int channel : channels) {
        bool setOff = false;
        // The last line of the previous channel is still in the buffer. It is held back until here
        // so that the blank line can follow it when that channel took several lines.
        if (!m_line.empty()) {
            WriteLine();
            if (previousOnSeveralLines) {
                WriteBlankLine();
                // Remembers that a blank line already stands before this channel, so that a wrap
                // below does not add a second one.
                setOff = true;
            }
        }
        previousOnSeveralLines = false;
        const ChannelLevelC* record = list.FindChannel(channel);
        if (record == nullptr)
            continue;
        int linesWritten = 0;
        for (const int parameter : SortedParamsOfChannel(*record)) {
            const ParamLevelC* level = record->FindEntry(parameter);
            // Parameter numbers start at 1 and must lie inside the parameter table; others are
            // skipped.
            if (level == nullptr || (part >= 0 && PartOf(*level) != part) || parameter <= 0 ||
                static_cast<std::size_t>(parameter) >= m_parameters.size())
                continue;
            // Tested before the append, so a line breaks only when another entry follows. A
            // channel whose last entry passes the limit stays on one line.
            if (m_line.size() > PARAM_LINE_BREAK) {
                if (linesWritten == 0 && !setOff) {
                    // The blank line goes through the line buffer too.
                    std::string pending = std::move(m_line);
                    WriteBlankLine();
                    m_line = std::move(pending);
                }
                WriteLine();
                ++linesWritten;
            }
            // Runs for the first entry and after each wrap, so every continuation line repeats the
            // keyword and the channel number.
            if (m_line.empty()) {
                BeginSecondary(KW_PARAM);
                AppendRaw(" " + std::to_string(channel) + " ");
            }
            AppendRaw(std::to_string(parameter) + FormatParamValue(*record, *level));
        }
        // One line written inside the loop means at least two in all, because the entry that
        // caused the wrap is still in the buffer.
        previousOnSeveralLines = linesWritten > 0;
    }
    if (!m_line.empty())
        WriteLine();
}
