// Cue list 1 from the Dalvenmore and Korvanth cue records (full-state cues
// turned into tracked moves), a cue list per subroutine, the effects of
// effect cues and submasters, and the submasters.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Common/StringCopy.h"
#include "ImportExport/Usitt/UsittCueBuilding.h"
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

// BuildEffect hands the flag bits of a record on unconverted, so both sides must agree on the bit
// of each effect letter. A layout that differs stops the build here instead of giving effects the
// wrong flags.
static_assert(Usitt::KeepsEffectLetters<UsittDalEffectC>(), "the effect letters keep one layout");

// Used as the part number when the cue itself, or its base timing, is meant and not one of its
// parts.
constexpr double DAL_NO_PART = -1.0;
// The main cues fill the first list, so subroutine lists are numbered from 2 upward through
// m_nextCueList.
constexpr int DAL_FIRST_EXTRA_CUE_LIST = 2;
constexpr int DAL_EFFECT_LAST = 900; // 901 on are the show's own effect templates
constexpr int DAL_ALL_CATEGORIES = 0;
constexpr int DAL_TENTHS = 10;
constexpr int DAL_RATE_SHIFT = 16; // rates in 1/65536
constexpr int DAL_BLOCK = 1;
constexpr int DAL_ASSERT = 2;
// Time 3 of a run-cue step: follow when the longest fade ends, or no follow.
constexpr int DAL_FOLLOW_AT_FADE_END = -3;
constexpr int DAL_LABEL_SIZE = 2 * Usitt::LABEL_LENGTH;

// A rate in 1/65536 as a percentage; a positive rate never falls to 0.
int RatePercent(int rate)
{
    // The product is formed in 64 bits because a large rate times the full percentage could
    // overflow an int. A rate of 32768 gives 50, and a rate of 1 gives 0 after the shift and is
    // raised to 1. A rate of 0 stays 0.
    const int percent = static_cast<int>((static_cast<long long>(rate) * Usitt::PERCENT_FULL) >> DAL_RATE_SHIFT);
    return rate > 0 && percent == 0 ? 1 : percent;
}

int BaseMode(int blockMode)
{
    // Cue records hold 1 or 2 only when the file gave one of these modes, and subroutine steps set
    // 0 for a plain cue, so anything else becomes a normal part.
    switch (blockMode) {
    case DAL_BLOCK:
        return TargetPartC::MODE_BLOCKED;
    case DAL_ASSERT:
        return TargetPartC::MODE_ASSERTED;
    default:
        return TargetPartC::MODE_NORMAL;
    }
}

// "Run Cue 12.5", or "Run Cue 12" for a whole number.
void RunCueLabel(char* out, int size, int cueTenths)
{
    const char* text = Usitt::ImportText(Usitt::TEXT_RUN_CUE);
    // The remainder takes the sign of the dividend: -125 splits into -12 and -5, and abs keeps a
    // second minus sign from appearing after the point.
    if (cueTenths % DAL_TENTHS != 0)
        std::snprintf(out, static_cast<std::size_t>(size), "%s %d.%d", text, cueTenths / DAL_TENTHS,
                      std::abs(cueTenths % DAL_TENTHS));
    else
        std::snprintf(out, static_cast<std::size_t>(size), "%s %d", text, cueTenths / DAL_TENTHS);
}

} // namespace

// Copies what BuildCue needs besides levels and label, so that a caller can change number, list,
// link or times without touching the stored record. List, link list and source cue keep their
// defaults here.
UsittDalvenmoreImporterC::CueSummaryC UsittDalvenmoreImporterC::SummaryOf(const UsittDalCueC& record)
{
    CueSummaryC summary;
    summary.number = record.number;
    summary.link = record.link;
    summary.kind = record.kind;
    summary.blockMode = record.blockMode;
    summary.followMs = record.followMs;
    summary.rate = record.rate;
    // Part 0 carries the times of the whole cue. StoreCue adds one to a cue that has only numbered
    // parts; a record without parts leaves the default timing in place.
    for (const UsittDalPartC& part : record.parts)
        if (part.number == 0)
            summary.timing = part.timing;
    return summary;
}

// Walks the cues in list order with the state left by the previous level cue and keeps only the
// channels that change. If channel 5 is at 200 in two cues and absent from the third, the first
// keeps it, the second drops it and the third gets a move to 0. It may run only once per import: a
// second pass would take the moves for full states and write zeros for the channels left out.
void UsittDalvenmoreImporterC::ConvertToTrackedMoves()
{
    struct LookC {
        std::uint8_t level = 0;
        std::uint8_t focusLevel = 0;
        bool operator==(const LookC&) const = default;
    };
    // A limit of 0 or less gives vectors of one entry and loops that do nothing. Index 0 is
    // unused, so that a channel number is its own index.
    const int last = std::min(m_channelLimit, UsittLevelSourcesC::SOURCE_MAX);
    const std::size_t size = static_cast<std::size_t>(std::max(last, 0)) + 1;
    std::vector<LookC> working(size);
    // These pointers refer into the levels of the cue at hand and are valid only until its vector
    // is replaced at the end of the pass.
    std::vector<const UsittDalLevelC*> entries(size);
    for (int i = 0; UsittObjectC* object = m_cues.At(i); ++i) {
        auto& cue = *static_cast<UsittDalCueC*>(object);
        // Other kinds leave the working state alone, so a level cue after an effect cue is
        // compared with the last level cue before it.
        if (cue.kind != UsittDalCueC::KIND_LEVELS)
            continue;
        // Without this reset, a channel missing from this cue would still point into the replaced
        // levels of an earlier one.
        std::fill(entries.begin(), entries.end(), nullptr);
        // When a channel occurs twice in a cue, the later entry wins. Channels outside the table
        // are dropped.
        for (const UsittDalLevelC& level : cue.levels)
            if (level.channel >= 1 && level.channel <= last)
                entries[level.channel] = &level;
        std::vector<UsittDalLevelC> moves;
        for (int channel = 1; channel <= last; ++channel) {
            const UsittDalLevelC* entry = entries[static_cast<std::size_t>(channel)];
            LookC& before = working[static_cast<std::size_t>(channel)];
            // A channel without an entry counts as level 0 and focus level 0, because the record
            // describes the full state.
            const LookC look = entry != nullptr ? LookC{entry->level, entry->focusLevel} : LookC{};
            // A blocked channel stays in the cue even when its level does not change, or the block
            // would be lost.
            const bool blocked = entry != nullptr && entry->blocked;
            if (look == before && !blocked)
                continue;
            if (entry != nullptr) {
                moves.push_back(*entry);
            } else {
                // Present before, absent now: an explicit move to 0.
                UsittDalLevelC zero;
                zero.channel = static_cast<std::uint16_t>(channel);
                moves.push_back(zero);
            }
            before = look;
        }
        cue.levels = std::move(moves);
    }
}

// Number, list, link, mode, rate and times come from the summary; label, levels, numbered parts
// and the effect number come from the record. This split lets a subroutine step build a copy of a
// cue under another number in another list.
void UsittDalvenmoreImporterC::BuildCue(IShowDataC& show, const UsittDalCueC& record, const CueSummaryC& summary)
{
    TargetC* cue = show.FindCue(TObjectId(Usitt::ShowNumberFromTenths(summary.number), summary.list, DAL_NO_PART), true);
    if (cue == nullptr)
        return;
    // The effect runs with the cue, when it was imported.
    const int effect = record.effect.number;
    // The effect has to be built before its cue, as the lookup here only accepts one that exists.
    // Numbers above 900 were refused by BuildEffect and get no entry.
    if (summary.kind == UsittDalCueC::KIND_EFFECT && effect >= 1 && effect <= DAL_EFFECT_LAST &&
        show.FindEffect(Usitt::ShowNumberFromUnits(effect), false) != nullptr)
        cue->GetEffectEntries().FindOrCreate(Usitt::ShowNumberFromUnits(effect), true);
    cue->SetPartRate(RatePercent(summary.rate), DAL_NO_PART);
    cue->SetBasePartMode(BaseMode(summary.blockMode));
    char label[DAL_LABEL_SIZE];
    // A source cue is set only for copies made by a subroutine step; their label then shows which
    // cue they came from.
    if (summary.sourceCue != 0)
        Usitt::MakeCueLabel(label, DAL_LABEL_SIZE, summary.sourceCue, record.label.data(), Usitt::LabelOrigin::OBJECT);
    else
        CopyStringBounded(label, record.label.data(), sizeof label);
    cue->SetLabel(label);
    // A negative follow time stands for no follow.
    Usitt::SetLinkAndFollow(*cue, summary.link, summary.followMs, summary.linkList);
    // The base part (the first one) first: a part record of its number then
    // gives it that part's own times.
    const UsittPartTimingC& base = summary.timing;
    Usitt::SetPartTiming(cue->GetPartTiming(DAL_NO_PART), base.upTime, base.upDelay, base.downTime, base.downDelay);
    // StoreCue puts a part 0 beside numbered parts, so even a cue with just part 3 has two records
    // here. One record, or none in the cues made up for subroutines, means a cue without parts.
    const bool withParts = record.parts.size() > 1;
    if (withParts) {
        cue->SetPartsEnabled(true);
        for (const UsittDalPartC& partRecord : record.parts) {
            // Part 0 has already gone in as the base timing through the summary.
            if (partRecord.number == 0)
                continue;
            if (TargetPartC* part = cue->GetParts().FindOrCreate(partRecord.number, true)) {
                const UsittPartTimingC& t = partRecord.timing;
                Usitt::SetPartTiming(part->GetTiming(), t.upTime, t.upDelay, t.downTime, t.downDelay);
            }
        }
    }
    // WriteInstances receives only its target, so the levels it writes are those loaded by the
    // call just before it. The two calls must stay together and in this order.
    FillLevelSources(record.levels, ReferenceE::PALETTE, withParts ? PartsE::WITH : PartsE::WITHOUT);
    WriteInstances(cue->GetLevels(), DAL_ALL_CATEGORIES);
}

void UsittDalvenmoreImporterC::BuildCues(IShowDataC& show)
{
    // BuildSubmasters goes on counting from the value left here, so it has to run after this
    // method; otherwise its subroutine lists would share numbers with those of the cues.
    m_nextCueList = DAL_FIRST_EXTRA_CUE_LIST;
    m_cues.BuildIndex();
    // Has to come before the first BuildCue, which writes the levels of a record as they stand,
    // and so expects moves.
    ConvertToTrackedMoves();
    char label[DAL_LABEL_SIZE];
    for (int i = 0; UsittObjectC* object = m_cues.At(i); ++i) {
        const auto& record = *static_cast<const UsittDalCueC*>(object);
        switch (record.kind) {
        case UsittDalCueC::KIND_LEVELS:
            BuildCue(show, record, SummaryOf(record));
            break;
        case UsittDalCueC::KIND_EFFECT:
            Usitt::MakeCueLabel(label, DAL_LABEL_SIZE, record.number, record.label.data(), Usitt::LabelOrigin::OBJECT);
            // Built first, so that BuildCue finds the effect and can attach it.
            BuildEffect(show, record.effect, label);
            BuildCue(show, record, SummaryOf(record));
            break;
        case UsittDalCueC::KIND_SUBROUTINE: {
            // The cue starts the subroutine list at once; the list returns
            // to the cue after it.
            UsittDalCueC start;
            start.label = record.label;
            CueSummaryC summary = SummaryOf(record);
            // Ten tenths are cue 1, the first step of the new list. The list number is read before
            // BuildSubroutineList uses it and then advances it, so both mean the same list.
            summary.link = DAL_TENTHS;
            summary.linkList = m_nextCueList;
            // As a plain level cue it gets no effect entry, and a follow time of 0 lets the link
            // run without a wait.
            summary.kind = UsittDalCueC::KIND_LEVELS;
            summary.blockMode = 0;
            summary.followMs = 0;
            summary.timing = UsittPartTimingC{};
            BuildCue(show, start, summary);
            Usitt::MakeCueLabel(label, DAL_LABEL_SIZE, record.number, record.label.data(),
                                Usitt::LabelOrigin::SUBROUTINE);
            // The next record in the list is where the subroutine returns. After the last cue
            // there is none, and the list then gets no return cue.
            BuildSubroutineList(show, record.subroutine, label, static_cast<const UsittDalCueC*>(m_cues.At(i + 1)));
            break;
        }
        default: // dynamic effects are not built
            break;
        }
    }
    Usitt::FinishMainCueList(show, m_korvanth ? "Korvanth" : "Dalvenmore");
}

// ---- subroutine lists -------------------------------------------------------------

UsittDalvenmoreImporterC::CueSummaryC UsittDalvenmoreImporterC::StepSummary(int cue, double list)
{
    // Steps take whole cue numbers, so step 3 is stored as 30 tenths. The preset is an immediate
    // follow with default times and links inside the same list; the callers override what differs.
    CueSummaryC summary;
    summary.number = cue * DAL_TENTHS;
    summary.list = list;
    summary.linkList = list;
    summary.followMs = 0;
    summary.timing = UsittPartTimingC{};
    return summary;
}

// Turns one step into one cue. Steps that run a cue copy its record with changed times, while the
// others become an empty cue whose label names the action and whose link or follow carries it out
// where there is one.
void UsittDalvenmoreImporterC::BuildSubroutineStep(IShowDataC& show, const UsittDalSubroutineStepC& step, int cue,
                                                   double list)
{
    using S = UsittDalSubroutineStepC;
    const int letter = step.values[S::LETTER];
    const int target = step.values[S::TARGET];
    CueSummaryC summary = StepSummary(cue, list);
    UsittDalCueC empty;
    // The label is written straight into the empty record, from which BuildCue takes it.
    char* label = empty.label.data();
    const int size = static_cast<int>(empty.label.size());
    const auto text = [&](int index) { CopyStringBounded(label, Usitt::ImportText(index), empty.label.size()); };
    switch (letter) {
    case 'A':
    case 'K':
    case 'U':
    case 'X': {
        const auto* record = static_cast<const UsittDalCueC*>(m_cues.FindByNumber(target));
        // A target cue that does not exist leaves an empty cue labelled with its number, so the
        // step remains visible and keeps its place.
        if (record == nullptr) {
            RunCueLabel(label, size, target);
            break;
        }
        // Starts from the target's own values and then replaces its place, link and rate, so that
        // the copy stays within the subroutine list.
        CueSummaryC run = SummaryOf(*record);
        run.number = summary.number;
        run.list = list;
        run.link = 0;
        run.linkList = list;
        run.rate = UsittDal::RATE_FULL;
        run.sourceCue = target;
        // Letter U keeps the kind and block mode of the source cue, including its effect. A
        // asserts, K blocks and X leaves a normal cue, all three as plain levels.
        if (letter != 'U') {
            run.kind = UsittDalCueC::KIND_LEVELS;
            run.blockMode = letter == 'A' ? DAL_ASSERT : letter == 'K' ? DAL_BLOCK : 0;
        }
        UsittPartTimingC& timing = run.timing;
        // A negative time keeps the cue's own time and delay. A given time replaces both: with
        // 2000, an up time of 5000 after a delay of 1000 becomes 2000 without delay.
        if (step.values[S::TIME1] >= 0) {
            timing.upTime = step.values[S::TIME1];
            timing.upDelay = 0;
        }
        if (step.values[S::TIME2] >= 0) {
            timing.downTime = step.values[S::TIME2];
            timing.downDelay = 0;
        }
        // Must follow the two overrides, since the fade end is computed from the final times. Up
        // 3000 with delay 1000 against down 2500 without delay gives a follow at 4000.
        const int time3 = step.values[S::TIME3];
        if (time3 == DAL_FOLLOW_AT_FADE_END)
            run.followMs = std::max(timing.upTime + timing.upDelay, timing.downTime + timing.downDelay);
        else
            run.followMs = time3 < 0 ? -1 : time3;
        BuildCue(show, *record, run);
        return;
    }
    case 'B':
        text(Usitt::TEXT_BOUNCE);
        break;
    case 'F':
        text(Usitt::TEXT_FILTER);
        break;
    case 'O':
        text(Usitt::TEXT_FADEOUT_SUBMASTER);
        break;
    case 'D':
        text(Usitt::TEXT_DELAY);
        summary.followMs = step.values[S::TIME3];
        break;
    case 'H':
        text(Usitt::TEXT_HOLD);
        summary.followMs = -1;
        break;
    case 'M':
        std::snprintf(label, empty.label.size(), "%s %d", Usitt::ImportText(Usitt::TEXT_MACRO), target);
        break;
    case 'J':
    case 'L':
        text(letter == 'J' ? Usitt::TEXT_JUMP : Usitt::TEXT_LOOP);
        // The reader stored the target less 1, so a jump to step 4 arrives as 3 and becomes 40
        // tenths, which is cue 4 of this list.
        summary.link = (target + 1) * DAL_TENTHS;
        break;
    case 'G':
        text(Usitt::TEXT_GO);
        // This target was read in tenths already and names a cue of the main list, so it is not
        // scaled.
        summary.link = target;
        summary.linkList = Usitt::MAIN_CUE_LIST;
        break;
    default: // no cue; the step keeps its number
        return;
    }
    BuildCue(show, empty, summary);
}

void UsittDalvenmoreImporterC::BuildSubroutineList(IShowDataC& show, const std::vector<UsittDalSubroutineStepC>& steps,
                                                   const char* label, const UsittDalCueC* returnTarget)
{
    const double list = m_nextCueList;
    int cue = 1;
    // The number advances even for a step that builds no cue, which keeps jump and loop targets
    // equal to step positions.
    for (const UsittDalSubroutineStepC& step : steps)
        BuildSubroutineStep(show, step, cue++, list);
    // The return cue takes the number after the last step, links back into the main list and has
    // no follow.
    if (returnTarget != nullptr) {
        UsittDalCueC back;
        CopyStringBounded(back.label.data(), Usitt::ImportText(Usitt::TEXT_RETURN), back.label.size());
        CueSummaryC summary = StepSummary(cue, list);
        summary.link = returnTarget->number;
        summary.linkList = Usitt::MAIN_CUE_LIST;
        summary.followMs = -1;
        BuildCue(show, back, summary);
    }
    Usitt::FinishCueList(show, list, label, Usitt::CueListE::CREATE);
    // Advanced only now, because the steps, the return cue and the list label all use the same
    // number.
    ++m_nextCueList;
}

// ---- effects ----------------------------------------------------------------------

void UsittDalvenmoreImporterC::BuildEffect(IShowDataC& show, const UsittDalEffectC& record, const char* label)
{
    if (record.number > DAL_EFFECT_LAST)
        return;
    EffectC* effect = Usitt::MakeStepEffect(show, record.number,
                                            {label, record.upTime, record.downTime, record.dwell, record.flags,
                                             record.value1, record.value2});
    if (effect == nullptr)
        return;
    char stepLabel[DAL_LABEL_SIZE];
    for (const UsittDalEffectStepC& step : record.steps) {
        // A step that cannot be created is left out and the remaining steps are still built.
        if (Usitt::MakeEffectStep(*effect, step.number,
                                  {step.stepTime, step.inTime, step.dwell, step.outTime, step.high, step.low}) ==
            nullptr)
            continue;
        // A step between off and full takes plain levels, not references.
        const auto plainPercent = [](int level) {
            const double percent = Usitt::LevelPercent(level);
            return percent == 0.0 || percent == Usitt::PERCENT_FULL;
        };
        // Both ends have to be off or full: high at full with low at 0 allows references, while a
        // high of half level makes the whole step use plain levels.
        const bool references = plainPercent(step.high) && plainPercent(step.low);
        FillLevelSources(step.levels, references ? ReferenceE::PALETTE : ReferenceE::NONE, PartsE::WITHOUT);
        Usitt::MakeEffectStepLabel(stepLabel, DAL_LABEL_SIZE, record.number, step.number);
        // Passed as fractions from 0 to 1. The cast to double matters, as integer division would
        // turn every level below full into 0.
        BuildEffectStepLevels(show, *effect, step.number, step.high / static_cast<double>(Usitt::LEVEL_FULL),
                              step.low / static_cast<double>(Usitt::LEVEL_FULL), stepLabel, 0);
    }
}

// ---- submasters -------------------------------------------------------------------

void UsittDalvenmoreImporterC::BuildSubmasters(IShowDataC& show)
{
    char label[DAL_LABEL_SIZE];
    // New submasters are numbered in sequence, since the same number can occur on several pages;
    // the old number and page go into the label. Only level and inhibitive submasters take a
    // number from this count.
    int running = 1;
    for (int i = 0; UsittObjectC* object = m_subs.At(i); ++i) {
        const auto& sub = *static_cast<const UsittDalSubC*>(object);
        switch (sub.kind) {
        case UsittDalSubC::KIND_LEVELS:
        case UsittDalSubC::KIND_INHIBITIVE: {
            Usitt::MakeSubLabel(label, DAL_LABEL_SIZE, sub.number, sub.page, sub.label.data(),
                                Usitt::LabelOrigin::OBJECT);
            SubMasterC* submaster =
                Usitt::MakeSubmaster(show, running++, label, sub.timing.upTime, sub.timing.downTime, sub.dwell);
            if (submaster == nullptr)
                break;
            FillLevelSources(sub.levels, ReferenceE::PALETTE, PartsE::WITHOUT);
            WriteInstances(submaster->GetLevels(), DAL_ALL_CATEGORIES);
            if (sub.kind == UsittDalSubC::KIND_INHIBITIVE)
                submaster->SetInhibitive(true);
            break;
        }
        // Such a submaster yields just an effect, without a submaster of its own.
        case UsittDalSubC::KIND_EFFECT:
            Usitt::MakeSubLabel(label, DAL_LABEL_SIZE, sub.number, sub.page, sub.label.data(),
                                Usitt::LabelOrigin::OBJECT);
            BuildEffect(show, sub.effect, label);
            break;
        case UsittDalSubC::KIND_SUBROUTINE:
            Usitt::MakeSubLabel(label, DAL_LABEL_SIZE, sub.number, sub.page, sub.label.data(),
                                Usitt::LabelOrigin::SUBROUTINE);
            // A submaster has no following cue to go back to, so its list ends without a return
            // cue.
            BuildSubroutineList(show, sub.subroutine, label, nullptr);
            break;
        default: // supermasters and dynamic effects are not built
            break;
        }
    }
}
