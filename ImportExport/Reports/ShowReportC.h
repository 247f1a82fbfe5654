#pragma once
// One run of the show report: what the report includes, the table of
// parameter names, the fixture personalities with their patched marks, the
// page metrics and the section flags, and the writing of the header, the
// contents (PDF run), the section headings and the two-pass sections with
// their object entries. Everything is written through a ReportBackendC;
// the PDF run also uses the PDF back end's links, destinations and
// bookmarks.
//
// Created by the run's entry, used once, destroyed. GUI thread; reads the
// show without a lock of its own (the caller holds what the show needs).

#include "ImportExport/Reports/ReportSelectionC.h"

#include <QString>

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChannelLevelC;
class CommandItemListC;
class CurveC;
class EffectC;
class EffectStepC;
class EventListC;
class ShowEventC;
class StepPointC;
class ChannelLevelListC;
class CUUID;
class CueListC;
class ParamLevelC;
class PartTimingC;
class TargetC;
class TargetRefListC;
class FixtureDescC;
class FixtureDescListC;
class PdfReportBackendC;
class ReportRangeListC;
class ReportBackendC;
class ShowData;
class ShowObjectC;
class SubMasterC;

struct ShowReportOptionsC {
    // The program's version text for the header.
    std::string versionText;
    // The local time printed as "Print Time" (null: now).
    std::function<std::tm()> localNow;
};

class ShowReportC {
public:
    // Section ids (destination names and headings: SectionName, HEADINGS).
    enum SectionId {
        SECTION_PERSONALITIES = 1,
        SECTION_PATCH = 2,
        SECTION_CUES = 3,
        SECTION_SUBMASTERS = 4,
        SECTION_PRESETS = 5,
        SECTION_INTENSITY_PALETTES = 6,
        SECTION_FOCUS_PALETTES = 7,
        SECTION_COLOR_PALETTES = 8,
        SECTION_BEAM_PALETTES = 9,
        SECTION_GROUPS = 10,
        SECTION_EFFECTS = 11,
        SECTION_SHOW_CONTROL = 12,
        SECTION_CURVES = 13,
        SECTION_MACROS = 14,
    };
    // The section flags, in their stored order.
    enum SectionFlag {
        FLAG_PERSONALITIES,
        FLAG_PATCH,
        FLAG_CUES,
        FLAG_SUBMASTERS,
        FLAG_PRESETS,
        FLAG_INTENSITY_PALETTES,
        FLAG_FOCUS_PALETTES,
        FLAG_COLOR_PALETTES,
        FLAG_BEAM_PALETTES,
        FLAG_ANY_PALETTE,
        FLAG_GROUPS,
        FLAG_EFFECTS,
        FLAG_CURVES,
        FLAG_MACROS,
        FLAG_SHOW_CONTROL,
        FLAG_COUNT,
    };
    static constexpr int PALETTE_KIND_COUNT = 4;
    static constexpr int PARAMETER_NAME_CAPACITY = 20; // 19 characters and a terminator
    static constexpr double PDF_MARGIN = 20;
    static constexpr double PDF_GRAPH_UNIT = 10;
    static constexpr double PRINTED_GRAPH_UNIT = 14;
    static constexpr double BODY_FONT_SIZE = 12;
    static constexpr double HEADING_FONT_SIZE = 14;
    static constexpr const char* UNIT_SAMPLE = "WQpoiuytreq)(&$@!";

    struct ParamEntryC {
        char name[PARAMETER_NAME_CAPACITY] = {};
        int category = 0;
        double nameWidth = 0;
        bool used = false;
    };
    struct PersonalityEntryC {
        const FixtureDescC* description = nullptr;
        bool patched = false;
    };

    // Which run writes: the PDF file (contents, links and destinations) or
    // the printer (the listings alone).
    enum RunKind {
        RUN_PDF,
        RUN_PRINTED,
    };

    explicit ShowReportC(ShowReportOptionsC options = {});
    virtual ~ShowReportC();
    ShowReportC(const ShowReportC&) = delete;
    ShowReportC& operator=(const ShowReportC&) = delete;

    ReportSelectionC& Selection() { return m_selection; }

    // The whole report.
    void BuildPdf(ShowData& show, PdfReportBackendC& pdf);
    void BuildPrintout(ShowData& show, ReportBackendC& out);

    // ---- preparation (the show must be set: SetShow or a Build) ----
    void SetShow(ShowData* show) { m_show = show; }
    // Where the section printers write when called one by one (a Build
    // sets both); pdf null for the printed run.
    void SetOutput(ReportBackendC* output, PdfReportBackendC* pdf);
    // A Build sets it; the printed run's tables differ in small ways (see
    // the rig sections and the group channels).
    void SetRunKind(RunKind run) { m_run = run; }
    void Prepare();
    void BuildParameterTable();
    void BuildPersonalityList();
    // The personality list of a library (null: none): its fixture types as
    // its index files them by manufacturer, then those the index does not
    // file, the library's before the show's own. The USITT ASCII export
    // numbers personalities by place in it, and its import finds them so.
    static std::vector<const FixtureDescC*> CollectPersonalities(const FixtureDescListC* library);
    void MarkPatchedPersonalities();
    void MarkUsedParameters();
    // 1-based index into the personality list, 0 when absent.
    int FindPersonality(const CUUID& fixtureType) const;
    void MeasureParameterNames();
    void FindSections();

    // ---- presence tests ----
    bool HasPersonalities() const;
    bool HasPatch() const;
    bool HasCues() const;
    bool HasSubmasters() const;
    bool HasPresets() const;
    bool HasPalettes(int kind) const;
    bool HasGroups() const;
    bool HasEffects() const;
    bool HasCurves() const;
    bool HasMacros() const;
    bool HasShowControlLists() const;

    // ---- header, contents, headings ----
    void WriteHeader();
    void WriteContents();
    void WriteContentsEntry(int sectionId, int textId);
    // In the printed run (no PDF back end) without destination.
    void BeginSection(int textId, int sectionId);
    static const char* SectionName(int sectionId);
    // The heading text id of a section (0 for an unknown id).
    static int SectionHeading(int sectionId);

    // ---- texts and numbers on the output ----
    void WriteReportText(int id);
    double ReportTextWidth(int id);
    void WriteReportTextAtTab(int id);
    void WriteReportTextRightAligned(int id);
    void WriteQTextAtTab(const QString& text);
    void WriteReportLink(const std::string& destination, int id);
    void WriteCatalogueText(int index);
    double CatalogueTextWidth(int index);
    double TextWidthOf(const QString& text);
    void WriteQText(const QString& text);
    // Writes the number (result 0) or measures it (result its width).
    double WriteNumber(int value, int list, bool padded, bool write);

    // ---- channels and parameters that carry levels ----
    // The list's channel ranges, each as wide as its text on the output
    // plus gap.
    void BuildRangeWidths(ReportRangeListC& ranges, const ChannelLevelListC& list, double gap);
    // Whether one of the record's levels belongs to the part (part <= 0:
    // any part) and is not intensity unless includeIntensity is set.
    static bool ChannelHasLevels(const ChannelLevelC& record, int part, bool includeIntensity);
    // The numbers of the list's channels that have such levels, ascending,
    // followed by a 0.
    static std::vector<int> CollectChannels(const ChannelLevelListC& list, int part, bool includeIntensity);
    // Marks the parameters of the channel's levels of the part (part < 0:
    // every level) as used; parameters outside the table are ignored.
    void MarkParametersOfChannel(const ChannelLevelListC& list, int channel, int part);
    // Clears the used marks, marks the parameters of at most maximum
    // channels of the zero-terminated list (intensity only with
    // includeIntensity) and writes the marked numbers, ascending and
    // followed by a 0, into the parameter scratch list.
    void CollectParameters(const ChannelLevelListC& list, const int* channels, int maximum, int part,
                           bool includeIntensity);
    const std::vector<int>& GetParameterScratch() const { return m_parameterScratch; }

    // ---- level lists ----
    // What a level list belongs to; only cues change the layout.
    enum LevelListKind {
        LEVELS_CUE = 1,
        LEVELS_SUBMASTER = 2,
        LEVELS_PALETTE = 3,
        LEVELS_PRESET = 4,
    };
    // The part filter that takes the levels of every part.
    static constexpr int ALL_PARTS = -1;
    // One channel's column of the parameter table.
    struct LevelColumnC {
        double labelWidth = 0;
        double columnWidth = 0;
        int channel = 0;
    };
    // The text of one level: a palette or preset reference ("FP5",
    // "PRm3.25"), a percent of output ("@FL", "@m50", "@ 5") or the raw value.
    QString FormatLevel(const ChannelLevelC& record, const ParamLevelC& level, bool asPercent);
    // The intensity levels of the zero-terminated channels (null: nothing)
    // as "channel level" pairs in columns of one width, wrapped at the page;
    // part < 0 takes every part.
    void WriteIntensityLevels(const ChannelLevelListC& list, int kind, const int* channels, int part);
    // Measures count columns for the first count channels of the list.
    void MeasureParameterColumns(LevelColumnC* columns, const ChannelLevelListC& list, const int* channels, int part,
                                 int count, bool isCue);
    // The table of the channels' parameter levels, in blocks of columns
    // that fit the usable width (a block takes at least one column); a cue's
    // table leaves intensity out and adds its delay, time and mark rows.
    void WriteParameterLevels(const ChannelLevelListC& list, int kind, const int* channels, int part);
    // The whole list: intensity list unless skipped, then the table.
    void WriteLevels(ChannelLevelListC& list, int kind, bool skipIntensity);

    // ---- the PDF sections ----
    void WritePersonalitiesSection();
    void WritePatchSection();
    void WriteCuesSection();
    void WriteSubmastersSection();
    void WritePresetsSection();
    void WritePalettesSection();
    void WriteGroupsSection();
    void WriteEffectsSection();
    void WriteCurvesSection();
    void WriteMacrosSection();
    void WriteShowControlSection();
    // The printed run's cue section: each cue list's header followed by its
    // cues, each cue's tracked state brought up to date first.
    void PrintCuesSection();

    // ---- what the object listings write under their headings ----
    // "Inhibitive" when it is, then its intensity levels.
    void WriteSubmasterContents(SubMasterC& submaster);
    // The channels as ranges ("1>3", "5") from one unit width in, wrapped
    // before a range that would not fit.
    void WriteGroupChannels(const ChannelLevelListC& channels);

    // ---- the cue listing ----
    // A cue's contents line (with one line per part) or its full listing:
    // number and label, timing, attributes and levels (per part for a
    // multi-part cue).
    void WriteCueEntry(TargetC& cue, int list, bool contents);
    // The "Times" and "Delays" lines of the five slots; a "Rate" line when
    // the rate is not 100.
    void WriteTiming(const PartTimingC& timing, int rate);
    // Duration, flags, link, follow or hang, loop, curve, actions, effects.
    void WriteCueAttributes(TargetC& cue);
    // The run and relay actions of the references, each with its own
    // follow or hang time.
    void WriteCueActions(const TargetRefListC& references);

    // ---- the effect listing ----
    // The columns of a step table: seven widths while measuring, eight x
    // positions (the last for the channels) while writing.
    static constexpr std::size_t STEP_COLUMN_CHANNELS = 7;
    using StepColumnsC = std::array<double, STEP_COLUMN_CHANNELS + 1>;
    // What an effect's listing writes after its label, by its type (1
    // linear, 2 focus, 3 colour: a drawing; 4 absolute; 5 step based; any
    // other type nothing).
    void WriteEffectContents(EffectC& effect, int type);
    void WriteStepEffect(EffectC& effect);
    void WriteAbsoluteEffect(EffectC& effect);
    // The title, the shape on a grid of ten by ten graph units and, beside
    // it, the timing, attributes, scale and parameters of the first step;
    // the cursor ends under the drawing. A drawing that would pass the
    // bottom of the page starts a new page.
    void WriteEffectGraph(EffectC& effect, int type);
    // Each line starts with NewLine at x.
    void WriteEffectDuration(const EffectC& effect, double x);
    void WriteEffectAttributes(const EffectC& effect, double x);
    // The step's parameter names from x, wrapped at the page (null:
    // nothing).
    void WriteStepParameters(const EffectStepC* step, double x);
    // A value's level ("IP3", "PR2.5", or the level as a whole number;
    // value null: the level). Writes it (result 0) or measures it.
    double WriteStepLevel(const StepPointC* value, double level, bool write);
    // One row of the step table; values the step lacks show 0 and are not
    // made. The channels stand in the eighth column, or from the second
    // column on a line under the row when the table leaves no room for
    // them beside it (WriteStepEffect decides).
    void WriteEffectStepRow(const EffectStepC& step, StepColumnsC& columns, bool write);

    // ---- the show-control listing ----
    // The widths of an event table's columns, measured over one list.
    struct EventColumnsC {
        double trigger = 0;
        double submaster = 0;
        double action = 0;
    };
    // The list's source lines, then its events in ascending number; kind is
    // the list's type (1 MTC, 2 SMPTE, 3 analog, 4 real-time clock).
    void WriteShowControlList(const EventListC& list, int kind);
    void WriteShowControlEvent(const ShowEventC& event, int kind, EventColumnsC& columns, bool write);
    // Each writes its text (result 0) or measures it (result its width).
    // Frames count at 30 per second: "hh:mm:ss:ff".
    double WriteTimeCode(int frames, bool write);
    double WriteAnalogTrigger(int address, bool write);
    // "Sunrise+00:30 Mon Fri", "12:00 25 Dec 2007", "12:00 All Dates All Months".
    double WriteClockTrigger(const ShowEventC& event, bool write);

    // ---- the macro and curve listings ----
    // The keys side by side from one unit width in, wrapped before a key
    // that would pass the page, a new line after each Enter ("[Enter]").
    void WriteMacroKeys(const CommandItemListC& macro);
    // The grid of 20 by 10 graph units, the curve as a red line, and its
    // inputs over its outputs beside it; a curve without points draws the
    // grid only.
    void WriteCurveGraph(const CurveC& curve);

    // ---- what a test reads back ----
    int GetParameterCount() const { return static_cast<int>(m_parameters.size()); }
    const ParamEntryC& GetParameter(int number) const { return m_parameters[static_cast<std::size_t>(number)]; }
    int GetPersonalityCount() const { return static_cast<int>(m_personalities.size()); }
    const PersonalityEntryC& GetPersonality(int index) const
    {
        return m_personalities[static_cast<std::size_t>(index)];
    }
    bool GetSectionFlag(SectionFlag flag) const { return m_sectionFlags[flag]; }
    double GetUnitWidth() const { return m_unitWidth; }
    double GetUsableWidth() const { return m_usableWidth; }
    // A run sets the usable width from its page; a section printer called
    // on its own (SetOutput) needs it set.
    void SetUsableWidth(double width) { m_usableWidth = width; }
    double GetGraphUnit() const { return m_graphUnit; }
    // For a section printer called on its own.
    void SetGraphUnit(double unit) { m_graphUnit = unit; }
    void SetUsableHeight(double height) { m_usableHeight = height; }
    void SetUnitWidth(double width) { m_unitWidth = width; }

private:
    // One kind of the two-pass sections.
    struct EntryKindC;
    EntryKindC KindOf(SectionFlag flag) const;
    void WriteTwoPassSection(const EntryKindC& kind);
    void WriteObjectEntry(const EntryKindC& kind, ShowObjectC& object, bool contents);
    void WriteShowControlEntry(const EventListC& list, int listType, bool contents);
    void WritePrintedSections();
    // The header line of a cue list: number (bold in the printed run),
    // label (its first cue's when empty) and its HTP and independent flags.
    void WriteCueListLine(CueListC& list, int number);
    // The cue's tracked state in its list, brought up to date before its
    // levels are listed.
    static void ComputeTrackedState(CueListC& list, TargetC& cue);
    // The list's cues in ascending number.
    static void ForEachCue(CueListC& list, const std::function<void(TargetC&)>& visit);

    ShowReportOptionsC m_options;
    ReportSelectionC m_selection;
    ShowData* m_show = nullptr;
    std::vector<ParamEntryC> m_parameters;
    std::vector<int> m_parameterScratch;
    std::vector<PersonalityEntryC> m_personalities;
    double m_usableWidth = 0;
    double m_usableHeight = 0;
    double m_unitWidth = 0;
    double m_graphUnit = 0;
    std::array<bool, FLAG_COUNT> m_sectionFlags{};
    RunKind m_run = RUN_PDF;
    // How a flow of channel ranges steps along its line.
    enum RangeSteps {
        STEPS_EXACT,
        STEPS_WHOLE, // each range's width cut to whole units
    };
    // Writes the ranges from indent along the line, each on a new line at
    // indent when it would reach the usable width.
    void FlowRanges(const ReportRangeListC& ranges, double indent, RangeSteps steps);
    // The grid of a drawing (columns by rows of graph units, black) at the
    // left margin from the cursor's line down, on a new page when it would
    // pass the bottom; returns its top.
    double DrawGraphGrid(int columns, int rows);
    // The step table being written puts each step's channels on a line of
    // their own.
    bool m_stepChannelsOwnLine = false;
    ReportBackendC* m_output = nullptr;
    PdfReportBackendC* m_pdf = nullptr;
};
