// The cue section of the report: a contents list grouped by cue list, then
// every cue in full with its timing, attributes, actions, effects and
// levels (under its parts for a multi-part cue).

#include "ImportExport/Reports/CueListDisplayLabel.h"
#include "ImportExport/Reports/PdfReportBackendC.h"
#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/ShowReportC.h"

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/ShowData.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Report text ids of the cue section.
constexpr int CUE_TEXT_CUES = 15;
constexpr int CUE_TEXT_CUE_LIST = 16;
constexpr int CUE_TEXT_CUE = 17;
constexpr int CUE_TEXT_EFFECTS = 25;
constexpr int CUE_TEXT_CURVE = 28;
constexpr int CUE_TEXT_MACRO = 30;
constexpr int CUE_TEXT_HTP = 34;
constexpr int CUE_TEXT_INDEPENDENT = 35;
constexpr int CUE_TEXT_PART = 36;
constexpr int CUE_TEXT_TIMES = 38;
constexpr int CUE_TEXT_DELAYS = 39;
constexpr int CUE_TEXT_FIRST_SLOT = 40; // "Up"; "Down", "Focus", "Color", "Beam" follow
constexpr int CUE_TEXT_RATE = 45;
constexpr int CUE_TEXT_DURATION = 46;
constexpr int CUE_TEXT_FLAGS = 47;
constexpr int CUE_TEXT_BLOCK = 48;
constexpr int CUE_TEXT_ASSERT = 49;
constexpr int CUE_TEXT_HOLD = 50;
constexpr int CUE_TEXT_ALL_FADE = 51;
constexpr int CUE_TEXT_MARK_OFF = 52;
constexpr int CUE_TEXT_LINK = 53;
constexpr int CUE_TEXT_FOLLOW = 54;
constexpr int CUE_TEXT_HANG = 55;
constexpr int CUE_TEXT_LOOP = 56;
constexpr int CUE_TEXT_RUN = 57;
constexpr int CUE_TEXT_RELAY = 58;
constexpr int CUE_TEXT_ON = 59;
constexpr int CUE_TEXT_OFF = 60;

// Slots are numbered from 1, and slot n takes text id CUE_TEXT_FIRST_SLOT + n - 1. The five slots
// therefore use ids 40 to 44 and end just below CUE_TEXT_RATE, so a sixth slot would print the
// rate label.
constexpr int TIMING_SLOT_COUNT = 5;
// A rate equal to this gets no line in the report.
constexpr int NORMAL_RATE = TargetPartC::RATE_DEFAULT;
// Marker for a cue without a curve. It is compared exactly, so 0 counts as a curve and is printed.
constexpr double NO_CURVE = -1.0;
// Reference kinds that name an action, and the target types they run.
constexpr int REFERENCE_ON = 3;
constexpr int REFERENCE_OFF = TargetRefC::KIND_OFF;
constexpr int TARGET_CUE = 1;
constexpr int TARGET_MACRO = 13;
constexpr int TARGET_RELAY = 37;

// These samples are measured, not printed. They reserve room for a long cue number and part number
// so that the labels of the contents list line up.
constexpr const char* CUE_LABEL_SAMPLE = " 99/999.99x";
constexpr const char* CUE_PART_SAMPLE = " 99 ";

// The format may hold up to three int conversions; arguments it does not use are ignored. A result
// longer than 63 characters is cut off by snprintf rather than overrunning the buffer.
std::string CueFormatted(const char* format, int first, int second = 0, int third = 0)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, first, second, third);
    return buffer;
}

// The time between the two texts.
std::string TimeText(const char* before, int milliseconds, const char* after = "")
{
    std::string text(before);
    text += FormatReportTime(milliseconds);
    text += after;
    return text;
}

} // namespace

// The iterator is local and moves on only after visit returns, so the callback runs in the middle
// of the walk over the list.
void ShowReportC::ForEachCue(CueListC& list, const std::function<void(TargetC&)>& visit)
{
    CueListC::CueIterator it;
    for (TargetC* cue = list.FirstCueIt(it); cue != nullptr; cue = list.NextCueIt(it))
        visit(*cue);
}

// Writes the heading line of a cue list and, for an HTP or independent list, a second line naming
// those modes.
void ShowReportC::WriteCueListLine(CueListC& list, int number)
{
    m_output->SetFontStyle(ReportBackendC::STYLE_BOLD);
    m_output->NewLine();
    WriteReportText(CUE_TEXT_CUE_LIST);
    // In the PDF run only the words are bold. In the other runs the number is bold too, and
    // regular type starts at the label.
    if (m_run == RUN_PDF)
        m_output->SetFontStyle(ReportBackendC::STYLE_REGULAR);
    m_output->WriteText(CueFormatted(" %d ", number));
    m_output->SetFontStyle(ReportBackendC::STYLE_REGULAR);
    m_output->WriteText(CueListDisplayLabel(list));
    if (!list.IsHTP() && !list.IsIndependent())
        return;
    m_output->NewLine();
    if (list.IsHTP())
        WriteReportText(CUE_TEXT_HTP);
    // The space is a separator, needed only when both words share the line.
    if (list.IsHTP() && list.IsIndependent())
        m_output->WriteText(" ");
    if (list.IsIndependent())
        WriteReportText(CUE_TEXT_INDEPENDENT);
}

// Runs the level computation of the list at this cue's number. The levels land in a local list
// that is dropped on return, so no caller reads them. It is called just before a cue is written in
// full, and the contents pass goes without it.
void ShowReportC::ComputeTrackedState(CueListC& list, TargetC& cue)
{
    ChannelLevelListC tracked(LEVEL_KIND_DISPLAY);
    list.ComputeLevelsAt(cue.GetNumber(), tracked, true, false, false, CueListC::NONE);
}

// Walks the cue lists twice: first one line per cue and part with links, then the full entries
// those links lead to. The cue list headings appear in the first pass only.
void ShowReportC::WriteCuesSection()
{
    // The section is begun before the null test, so a show without cue lists still opens it.
    BeginSection(CUE_TEXT_CUES, SECTION_CUES);
    const CueListsC* lists = m_show->GetCueLists();
    if (lists == nullptr)
        return;
    for (const auto& [number, owned] : lists->Lists()) {
        const int n = static_cast<int>(number);
        WriteCueListLine(*owned, n);
        ForEachCue(*owned, [&](TargetC& cue) { WriteCueEntry(cue, n, true); });
    }
    m_output->NewLineIfRoom();
    for (const auto& [number, owned] : lists->Lists()) {
        const int n = static_cast<int>(number);
        CueListC& list = *owned;
        ForEachCue(list, [&](TargetC& cue) {
            ComputeTrackedState(list, cue);
            WriteCueEntry(cue, n, false);
        });
    }
}

// The single-pass form: no contents list, and each cue list heading is followed directly by its
// cues in full.
void ShowReportC::PrintCuesSection()
{
    BeginSection(CUE_TEXT_CUES, 0);
    const CueListsC* lists = m_show->GetCueLists();
    if (lists == nullptr)
        return;
    for (const auto& [number, owned] : lists->Lists()) {
        const int n = static_cast<int>(number);
        CueListC& list = *owned;
        WriteCueListLine(list, n);
        m_output->NewLineIfRoom();
        ForEachCue(list, [&](TargetC& cue) {
            ComputeTrackedState(list, cue);
            WriteCueEntry(cue, n, false);
        });
    }
}

// Writes one cue in either of two forms. With contents set it gives a link line for the cue and
// one for each part; otherwise it gives the full entry. Both forms share the number and label
// code, so a change there shows in both.
void ShowReportC::WriteCueEntry(TargetC& cue, int list, bool contents)
{
    const int key = static_cast<int>(cue.GetNumber());
    // The test is on cues as a kind, not on this cue, so it drops the contents lines and the full
    // entries alike.
    if (!m_selection.Includes(ReportSelectionC::KIND_CUES))
        return;
    // Listing headings are bold up to the label; each carries its
    // destination in the PDF run.
    const auto heading = [&](const std::string& name) {
        m_output->SetFontStyle(ReportBackendC::STYLE_BOLD);
        m_output->NewLine();
        WriteReportText(CUE_TEXT_CUE);
        // m_pdf is null when there is no PDF backend to take destinations.
        if (m_pdf != nullptr)
            m_pdf->AddDestination(name);
    };
    // The contents pass links to this name and the full pass registers it as a destination, so
    // both must build it the same way. List 1 with key 5 gives "Cue_1_5", and its part 2 gives
    // "Part_1_5_2".
    const std::string name = CueFormatted("Cue_%d_%d", list, key);
    double labelColumn = 0;
    if (contents) {
        m_output->NewLine();
        m_output->SetX(m_unitWidth);
        WriteReportLink(name, CUE_TEXT_CUE);
        // Measured from the end of the word "Cue" on the cue line. The added m_unitWidth makes up
        // for part lines starting one unit further right, so cue labels and part labels share one
        // column. It has to be taken here, before the number moves the position.
        labelColumn = m_output->GetX() + m_output->TextWidth(CUE_LABEL_SAMPLE) + m_unitWidth +
                      ReportTextWidth(CUE_TEXT_PART) + m_output->TextWidth(CUE_PART_SAMPLE);
    } else {
        heading(name);
    }
    WriteNumber(key, list, true, true);
    m_output->SetFontStyle(ReportBackendC::STYLE_REGULAR);
    if (contents)
        m_output->SetX(labelColumn);
    m_output->WriteText(cue.GetLabel());

    TargetPartC& base = *cue.GetBasePart();
    if (!contents) {
        WriteTiming(base.GetTiming(), base.GetRate());
        WriteCueAttributes(cue);
    }
    ChannelLevelListC& levels = cue.GetLevels();
    // Without parts the levels belong directly under the cue, and the entry ends here. With parts
    // they are split up by the loop below.
    if (!cue.ArePartsEnabled()) {
        if (!contents) {
            WriteLevels(levels, LEVELS_CUE, false);
            m_output->NewLineIfRoom();
        }
        return;
    }
    m_show->UpdateChannelTimestamps(&levels);
    const PartListC& parts = cue.GetParts();
    // Each step looks up the part after the current number, so gaps in the part numbers do no
    // harm.
    for (const ShowObjectC* part = parts.First(); part != nullptr; part = parts.FindAfter(part->GetNumber())) {
        const int p = static_cast<int>(part->GetNumber());
        const std::string partName = CueFormatted("Part_%d_%d_%d", list, key, p);
        if (contents) {
            m_output->NewLine();
            m_output->SetX(2 * m_unitWidth);
            WriteReportLink(partName, CUE_TEXT_CUE);
        } else {
            heading(partName);
        }
        WriteNumber(key, list, true, true);
        WriteReportText(CUE_TEXT_PART);
        m_output->WriteText(CueFormatted(" %d ", p));
        m_output->SetFontStyle(ReportBackendC::STYLE_REGULAR);
        if (contents)
            m_output->SetX(labelColumn);
        m_output->WriteText(part->GetLabel());
        if (contents)
            continue;
        // The times are the part's own, but the rate comes from the cue's base part, so a rate
        // that is not the default is repeated under every part. The cast relies on the part list
        // holding nothing but TargetPartC objects.
        WriteTiming(static_cast<const TargetPartC*>(part)->GetTiming(), base.GetRate());
        // A first entry of 0 means that no channels were collected, and the intensity block is
        // then left out. Calling front() needs at least one entry, so CollectChannels must hand
        // back that 0 rather than an empty vector.
        std::vector<int> channels = CollectChannels(levels, p, true);
        if (channels.front() != 0)
            WriteIntensityLevels(levels, LEVELS_CUE, channels.data(), p);
        channels = CollectChannels(levels, p, false);
        WriteParameterLevels(levels, LEVELS_CUE, channels.data(), p);
        m_output->NewLineIfRoom();
    }
}

// Writes a line of times and a line of delays, each with all five slots, then the rate if it is
// not the default.
void ShowReportC::WriteTiming(const PartTimingC& timing, int rate)
{
    const auto slots = [&](int labelId, bool delays) {
        m_output->NewLine();
        WriteReportText(labelId);
        m_output->WriteText(": ");
        for (int slot = 1; slot <= TIMING_SLOT_COUNT; ++slot) {
            const TimingSlotC* values = timing.GetSlot(slot);
            WriteReportText(CUE_TEXT_FIRST_SLOT + slot - 1);
            // A slot the timing does not have prints as zero, which keeps the five labels in place
            // on both lines.
            const int milliseconds = values == nullptr ? 0 : delays ? values->GetDelay() : values->GetTime();
            m_output->WriteText(TimeText(" ", milliseconds, " "));
        }
    };
    slots(CUE_TEXT_TIMES, false);
    slots(CUE_TEXT_DELAYS, true);
    if (rate != NORMAL_RATE) {
        m_output->NewLine();
        WriteReportText(CUE_TEXT_RATE);
        m_output->WriteText(CueFormatted(": %d", rate));
    }
}

// The duration is written for every cue; each later line appears only when the cue has something
// to show for it.
void ShowReportC::WriteCueAttributes(TargetC& cue)
{
    const TargetPartC& base = *cue.GetBasePart();
    m_output->NewLine();
    WriteReportText(CUE_TEXT_DURATION);
    m_output->WriteText(TimeText(": ", base.GetTiming().GetLongest()));

    const bool blocked = base.GetMode() == TargetPartC::MODE_BLOCKED;
    const bool asserted = base.GetMode() == TargetPartC::MODE_ASSERTED;
    // This repeats the conditions of the table below so that the flags heading is not printed with
    // nothing after it. A new flag has to be added in both places.
    if (blocked || asserted || cue.IsHold() || cue.IsAllFade() || base.GetFlagA()) {
        m_output->NewLine();
        WriteReportText(CUE_TEXT_FLAGS);
        m_output->WriteText(":");
        const std::pair<bool, int> flags[] = {{blocked, CUE_TEXT_BLOCK},
                                              {asserted, CUE_TEXT_ASSERT},
                                              {cue.IsHold(), CUE_TEXT_HOLD},
                                              {cue.IsAllFade(), CUE_TEXT_ALL_FADE},
                                              {base.GetFlagA(), CUE_TEXT_MARK_OFF}};
        for (const auto& [set, textId] : flags) {
            if (!set)
                continue;
            m_output->WriteText(" ");
            WriteReportText(textId);
        }
    }

    const TObjectId& link = cue.GetLink();
    // A link number below 1 means that the cue has no link.
    if (static_cast<int>(link.number) >= 1) {
        m_output->NewLine();
        WriteReportText(CUE_TEXT_LINK);
        WriteNumber(static_cast<int>(link.number), static_cast<int>(link.list), true, true);
    }

    // Going through a const cue means that only a const accessor can be chosen, so the report asks
    // for read access.
    const TargetRefListC& references = std::as_const(cue).GetReferences();
    for (const TargetRefC* reference = references.First(); reference != nullptr;
         reference = references.Next(reference)) {
        if (reference->GetKind() != TargetRefC::KIND_FOLLOW_HANG)
            continue;
        m_output->NewLine();
        WriteReportText(reference->GetFlag() ? CUE_TEXT_HANG : CUE_TEXT_FOLLOW);
        m_output->WriteText(TimeText(": ", reference->GetValue()));
        // Only the first follow or hang reference is reported, even if the list holds more.
        break;
    }

    if (cue.GetLoopCount() > 0) {
        m_output->NewLine();
        WriteReportText(CUE_TEXT_LOOP);
        m_output->WriteText(CueFormatted(": %d", cue.GetLoopCount()));
    }

    if (base.GetValue() != NO_CURVE) {
        m_output->NewLine();
        WriteReportText(CUE_TEXT_CURVE);
        m_output->WriteText(": ");
        m_output->WriteText(FormatNumber2(static_cast<int>(base.GetValue())));
    }

    WriteCueActions(references);

    const TargetEffectListC& effects = std::as_const(cue).GetEffectEntries();
    if (effects.First() != nullptr) {
        m_output->NewLine();
        WriteReportText(CUE_TEXT_EFFECTS);
        // The stored number is scaled, and the integer division drops whatever is left below a
        // whole effect number.
        for (const ShowObjectC* effect = effects.First(); effect != nullptr;
             effect = effects.FindAfter(effect->GetNumber()))
            m_output->WriteText(CueFormatted(" %d", static_cast<int>(effect->GetNumber()) / REPORT_NUMBER_SCALE));
    }
}

// Goes through the same reference list as the follow search, but takes just the on and off kinds.
// Each one that names a usable target gets a line, with a time line under it if it has one.
void ShowReportC::WriteCueActions(const TargetRefListC& references)
{
    for (const TargetRefC* reference = references.First(); reference != nullptr;
         reference = references.Next(reference)) {
        const int kind = reference->GetKind();
        if (kind != REFERENCE_ON && kind != REFERENCE_OFF)
            continue;
        const int number = static_cast<int>(reference->GetIdentity().number);
        const int list = static_cast<int>(reference->GetIdentity().list);
        const int target = reference->GetSource();
        const auto run = [&](int textId) {
            m_output->NewLine();
            WriteReportText(CUE_TEXT_RUN);
            m_output->WriteText(" ");
            WriteReportText(textId);
        };
        // The order of the tests matters: a cue target with a number is a single cue, and one with
        // a list but no number is the whole list. With list 2, number 5 runs that cue, while
        // number 0 runs cue list 2.
        if (target == TARGET_CUE && number >= 1) {
            run(CUE_TEXT_CUE);
            WriteNumber(number, list, true, true);
        } else if (target == TARGET_CUE && list >= 1) {
            run(CUE_TEXT_CUE_LIST);
            m_output->WriteText(CueFormatted(" %d", list));
        } else if (target == TARGET_MACRO && number >= 1) {
            run(CUE_TEXT_MACRO);
            m_output->WriteText(CueFormatted(" %d", number));
        } else if (target == TARGET_RELAY && number >= 1) {
            // A relay is written as list/number and has no run text. It is the only target whose
            // line tells on from off.
            m_output->NewLine();
            WriteReportText(CUE_TEXT_RELAY);
            m_output->WriteText(CueFormatted(" %d/%d ", list, number));
            WriteReportText(kind == REFERENCE_OFF ? CUE_TEXT_OFF : CUE_TEXT_ON);
        } else {
            // A target that cannot be named also skips the time line below, which would otherwise
            // stand alone.
            continue;
        }
        if (reference->GetValue() > 0) {
            m_output->WriteText(" ");
            m_output->NewLine();
            WriteReportText(reference->GetFlag() ? CUE_TEXT_HANG : CUE_TEXT_FOLLOW);
            m_output->WriteText(TimeText(": ", reference->GetValue()));
        }
    }
}
