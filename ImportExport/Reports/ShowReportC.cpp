/*
 * Runs a show report from preparation to the last section, either into a PDF or onto a printer.
 * Both runs set the show and the output, build the parameter and personality tables, take the page
 * size, choose the body font, measure with it and test which sections have content; the header
 * follows. The PDF run goes on with a linked contents list and the sections whose flags are set,
 * while the printed run hands over to WritePrintedSections. The steps share member state, so
 * measuring needs an output and a font, and writing needs the measured widths and the flags.
 */
#include "ImportExport/Reports/ShowReportC.h"

#include "ImportExport/Reports/PdfReportBackendC.h"
#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ShowDataObjects/IShowInformationC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Report text ids of the header.
constexpr int TEXT_TITLE = 1;
constexpr int TEXT_SHOW_NAME = 2;
constexpr int TEXT_PRINT_TIME = 3;
constexpr int TEXT_LAST_SAVE = 4;
constexpr int TEXT_FILE_CREATED = 5;
constexpr int TEXT_VERSION = 6;
constexpr const char* VERSION_LABEL_PREFIX = "VEK ";
constexpr const char* PRINT_TIME_FORMAT = "%Y-%m-%d %H:%M:%S";
constexpr int PARAMETER_NAME_LENGTH = ShowReportC::PARAMETER_NAME_CAPACITY - 1;
constexpr char NAME_BREAK = '^';

// One row per section id: name is the PDF destination that the contents links and bookmarks point
// to, and heading is the report text id shown for it.
struct SectionC {
    int id;
    const char* name;
    int heading;
};

constexpr SectionC SECTIONS[] = {
    {ShowReportC::SECTION_PERSONALITIES, "Pers", 7},      {ShowReportC::SECTION_PATCH, "Patch", 10},
    {ShowReportC::SECTION_CUES, "CueLists", 15},          {ShowReportC::SECTION_SUBMASTERS, "Submasters", 18},
    {ShowReportC::SECTION_PRESETS, "Presets", 20},        {ShowReportC::SECTION_INTENSITY_PALETTES, "IntPals", 75},
    {ShowReportC::SECTION_FOCUS_PALETTES, "FocPals", 76}, {ShowReportC::SECTION_COLOR_PALETTES, "ColPals", 77},
    {ShowReportC::SECTION_BEAM_PALETTES, "BemPals", 78},  {ShowReportC::SECTION_GROUPS, "Groups", 23},
    {ShowReportC::SECTION_EFFECTS, "Effects", 25},        {ShowReportC::SECTION_SHOW_CONTROL, "TimeCodeLists", 128},
    {ShowReportC::SECTION_CURVES, "Curves", 27},          {ShowReportC::SECTION_MACROS, "Macros", 29},
};

// The contents order: section id and its flag.
struct ContentsLineC {
    int section;
    ShowReportC::SectionFlag flag;
};
// This order has to follow the section calls in BuildPdf, or the contents would list the sections
// in another order than the pages. The four palette kinds have a line each, so FLAG_ANY_PALETTE
// does not appear.
constexpr ContentsLineC CONTENTS_ORDER[] = {
    {ShowReportC::SECTION_PERSONALITIES, ShowReportC::FLAG_PERSONALITIES},
    {ShowReportC::SECTION_PATCH, ShowReportC::FLAG_PATCH},
    {ShowReportC::SECTION_CUES, ShowReportC::FLAG_CUES},
    {ShowReportC::SECTION_SUBMASTERS, ShowReportC::FLAG_SUBMASTERS},
    {ShowReportC::SECTION_PRESETS, ShowReportC::FLAG_PRESETS},
    {ShowReportC::SECTION_INTENSITY_PALETTES, ShowReportC::FLAG_INTENSITY_PALETTES},
    {ShowReportC::SECTION_FOCUS_PALETTES, ShowReportC::FLAG_FOCUS_PALETTES},
    {ShowReportC::SECTION_COLOR_PALETTES, ShowReportC::FLAG_COLOR_PALETTES},
    {ShowReportC::SECTION_BEAM_PALETTES, ShowReportC::FLAG_BEAM_PALETTES},
    {ShowReportC::SECTION_GROUPS, ShowReportC::FLAG_GROUPS},
    {ShowReportC::SECTION_EFFECTS, ShowReportC::FLAG_EFFECTS},
    {ShowReportC::SECTION_CURVES, ShowReportC::FLAG_CURVES},
    {ShowReportC::SECTION_MACROS, ShowReportC::FLAG_MACROS},
    {ShowReportC::SECTION_SHOW_CONTROL, ShowReportC::FLAG_SHOW_CONTROL},
};

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

} // namespace

ShowReportC::ShowReportC(ShowReportOptionsC options) : m_options(std::move(options)) {}

ShowReportC::~ShowReportC() = default;

// The back ends are borrowed and must outlive their use here. In the PDF run both pointers name
// the same object; a null pdf is what turns links, bookmarks and destinations off.
void ShowReportC::SetOutput(ReportBackendC* output, PdfReportBackendC* pdf)
{
    m_output = output;
    m_pdf = pdf;
}

// ---- runs --------------------------------------------------------------------------------------

void ShowReportC::BuildPdf(ShowData& show, PdfReportBackendC& pdf)
{
    m_show = &show;
    m_run = RUN_PDF;
    SetOutput(&pdf, &pdf);
    Prepare();
    pdf.SetMargins(PDF_MARGIN, PDF_MARGIN, PDF_MARGIN, PDF_MARGIN);
    m_usableWidth = pdf.GetPageWidth() - 2 * PDF_MARGIN;
    m_usableHeight = pdf.GetPageHeight() - 2 * PDF_MARGIN;
    pdf.NewPage();
    pdf.SetFont(ReportBackendC::STYLE_REGULAR, BODY_FONT_SIZE);
    // Measured in the body font, which therefore has to be set first; MeasureParameterNames relies
    // on the same font.
    m_unitWidth = pdf.TextWidth(UNIT_SAMPLE);
    m_graphUnit = PDF_GRAPH_UNIT;
    MeasureParameterNames();
    // Sets the flags that WriteContents and the section calls below test, so it has to come before
    // both.
    FindSections();
    WriteHeader();
    WriteContents();
    if (m_sectionFlags[FLAG_PERSONALITIES])
        WritePersonalitiesSection();
    if (m_sectionFlags[FLAG_PATCH])
        WritePatchSection();
    if (m_sectionFlags[FLAG_CUES])
        WriteCuesSection();
    if (m_sectionFlags[FLAG_SUBMASTERS])
        WriteSubmastersSection();
    if (m_sectionFlags[FLAG_PRESETS])
        WritePresetsSection();
    if (m_sectionFlags[FLAG_ANY_PALETTE])
        WritePalettesSection();
    if (m_sectionFlags[FLAG_GROUPS])
        WriteGroupsSection();
    if (m_sectionFlags[FLAG_EFFECTS])
        WriteEffectsSection();
    if (m_sectionFlags[FLAG_CURVES])
        WriteCurvesSection();
    if (m_sectionFlags[FLAG_MACROS])
        WriteMacrosSection();
    if (m_sectionFlags[FLAG_SHOW_CONTROL])
        WriteShowControlSection();
    pdf.EndPage();
}

void ShowReportC::BuildPrintout(ShowData& show, ReportBackendC& out)
{
    m_show = &show;
    m_run = RUN_PRINTED;
    // With no PDF back end, BeginSection adds no destination and WriteReportLink does nothing.
    SetOutput(&out, nullptr);
    Prepare();
    // The page size is taken whole here, with no margins subtracted.
    m_usableWidth = out.GetPageWidth();
    m_usableHeight = out.GetPageHeight();
    out.SetFont(ReportBackendC::STYLE_REGULAR, BODY_FONT_SIZE);
    m_unitWidth = out.TextWidth(UNIT_SAMPLE);
    m_graphUnit = PRINTED_GRAPH_UNIT;
    MeasureParameterNames();
    FindSections();
    WriteHeader();
    WritePrintedSections();
}

// ---- preparation -------------------------------------------------------------------------------

void ShowReportC::Prepare()
{
    // The order matters: marking patched personalities needs the list, and marking used parameters
    // needs both the table and the patched marks.
    BuildParameterTable();
    BuildPersonalityList();
    MarkPatchedPersonalities();
    MarkUsedParameters();
}

void ShowReportC::BuildParameterTable()
{
    m_parameters.clear();
    const ParameterTypeTableC* types = m_show != nullptr ? m_show->GetParameterTypeTable() : nullptr;
    if (types != nullptr && types->Count() != 0) {
        // The records are ordered by number, so the last key is the highest. The table is indexed
        // by the number itself: types 1, 2 and 5 give 6 entries, of which 0, 3 and 4 stay blank.
        const int highest = types->Records().rbegin()->first;
        if (highest > 0) {
            m_parameters.resize(static_cast<std::size_t>(highest) + 1);
            for (const auto& [number, type] : types->Records()) {
                // The cast below would turn a negative number into a huge index.
                if (number < 0)
                    continue;
                ParamEntryC& entry = m_parameters[static_cast<std::size_t>(number)];
                entry.category = type.GetCategory();
                // The display name ("^" marks where a two-line header
                // breaks it); a type without one shows its short name.
                const char* name = type.GetName() != nullptr ? type.GetName() : type.GetShortName();
                // Longer names are cut to 19 characters. strncpy writes no terminator when it
                // fills its count, so the next line sets one.
                std::strncpy(entry.name, TextOrEmpty(name), PARAMETER_NAME_LENGTH);
                entry.name[PARAMETER_NAME_LENGTH] = '\0';
                // Only the first break mark that survived the cut becomes a space: "Color^Mix"
                // turns into "Color Mix".
                if (char* mark = std::strchr(entry.name, NAME_BREAK))
                    *mark = ' ';
            }
        }
    }
    // One place more than the table has entries, so that a list of all numbers still has room for
    // its closing 0.
    m_parameterScratch.assign(m_parameters.size() + 1, 0);
}

void ShowReportC::BuildPersonalityList()
{
    // The entries point into the show's fixture library and own nothing, so the list is valid only
    // while the library keeps those descriptions. Every rebuilt entry starts with its patched mark
    // clear.
    m_personalities.clear();
    for (const FixtureDescC* description :
         CollectPersonalities(m_show != nullptr ? m_show->GetFixtureLibrary() : nullptr))
        m_personalities.push_back({description, false});
}

std::vector<const FixtureDescC*> ShowReportC::CollectPersonalities(const FixtureDescListC* library)
{
    std::vector<const FixtureDescC*> personalities;
    if (library == nullptr)
        return personalities;
    // The library's fixture types grouped by manufacturer as its index
    // files them, then those the index does not file (plain sub-kind), the
    // library's before the show's own.
    std::set<const GenericDescC*> listed;
    // The type test makes the cast below valid. The insert reports false for a description already
    // listed, so one that is both in the index and in the maps appears once, at its first place.
    const auto add = [&](const GenericDescC* description) {
        if (description != nullptr && description->getType() == GenericDescC::FIXTURE_TYPE &&
            listed.insert(description).second)
            personalities.push_back(static_cast<const FixtureDescC*>(description));
    };
    for (const FixtureManufacturerC& manufacturer : library->GetIndex(FixtureDescListC::FIXTURE_INDEX)) {
        for (const FixtureSeriesC& series : manufacturer.m_series) {
            for (const GenericDescC* description : series.m_descriptions)
                add(description);
        }
    }
    for (const auto* descriptions : {&library->LibraryDescs(), &library->UserDescs()}) {
        for (const auto& entry : *descriptions)
            add(entry.second.get());
    }
    return personalities;
}

int ShowReportC::FindPersonality(const CUUID& fixtureType) const
{
    // The result is shifted by one so that 0 can mean absent: the entry at index 0 gives 1. A
    // caller has to subtract 1 before indexing.
    for (std::size_t index = 0; index < m_personalities.size(); ++index) {
        if (m_personalities[index].description->GetKey() == fixtureType)
            return static_cast<int>(index) + 1;
    }
    return 0;
}

void ShowReportC::MarkPatchedPersonalities()
{
    const PatchCollectionC* patch = m_show != nullptr ? m_show->GetPatch() : nullptr;
    if (patch == nullptr || m_personalities.empty())
        return;
    // Channels that share a type just set the same mark again, and a patched type missing from the
    // list is ignored.
    for (const auto& [channel, entry] : patch->ByChannel()) {
        if (const int found = FindPersonality(entry->GetFixtureType()); found != 0)
            m_personalities[static_cast<std::size_t>(found) - 1].patched = true;
    }
}

void ShowReportC::MarkUsedParameters()
{
    if (m_parameters.empty())
        return;
    for (const PersonalityEntryC& personality : m_personalities) {
        // Only personalities that are patched make a parameter count as used; those that merely
        // sit in the library do not.
        if (!personality.patched)
            continue;
        for (std::size_t number = 0; number < m_parameters.size(); ++number) {
            if (personality.description->UsesParameterType(static_cast<std::uint32_t>(number)))
                m_parameters[number].used = true;
        }
    }
}

void ShowReportC::MeasureParameterNames()
{
    // The colon is measured once and added to each name, leaving room for a name followed by a
    // colon. Entry 0 is passed over and keeps width 0.
    const double colon = m_output->TextWidth(":");
    for (std::size_t number = 1; number < m_parameters.size(); ++number)
        m_parameters[number].nameWidth = m_output->TextWidth(m_parameters[number].name) + colon;
}

void ShowReportC::FindSections()
{
    m_sectionFlags[FLAG_PERSONALITIES] = HasPersonalities();
    m_sectionFlags[FLAG_PATCH] = HasPatch();
    m_sectionFlags[FLAG_CUES] = HasCues();
    m_sectionFlags[FLAG_SUBMASTERS] = HasSubmasters();
    m_sectionFlags[FLAG_PRESETS] = HasPresets();
    bool anyPalette = false;
    // Palette kinds count from 1 and their flags lie side by side in the enum, so kind 3 lands on
    // FLAG_INTENSITY_PALETTES + 2, which is FLAG_COLOR_PALETTES. Reordering those flags would
    // break this.
    for (int kind = 1; kind <= PALETTE_KIND_COUNT; ++kind) {
        const bool present = HasPalettes(kind);
        m_sectionFlags[FLAG_INTENSITY_PALETTES + kind - 1] = present;
        anyPalette = anyPalette || present;
    }
    m_sectionFlags[FLAG_ANY_PALETTE] = anyPalette;
    m_sectionFlags[FLAG_GROUPS] = HasGroups();
    m_sectionFlags[FLAG_EFFECTS] = HasEffects();
    m_sectionFlags[FLAG_CURVES] = HasCurves();
    m_sectionFlags[FLAG_MACROS] = HasMacros();
    m_sectionFlags[FLAG_SHOW_CONTROL] = HasShowControlLists();
}

// ---- header, contents, headings ----------------------------------------------------------------

void ShowReportC::WriteHeader()
{
    const QString versionLabel = QString::fromLatin1(VERSION_LABEL_PREFIX) + ReportText(TEXT_VERSION);
    // The values line up one unit width past the widest label. The labels are measured before the
    // switch to the heading font because they are written in the body font.
    double labelWidth = TextWidthOf(versionLabel);
    for (const int id : {TEXT_SHOW_NAME, TEXT_PRINT_TIME, TEXT_LAST_SAVE, TEXT_FILE_CREATED})
        labelWidth = std::max(labelWidth, ReportTextWidth(id));
    m_output->SetTabStops(labelWidth + m_unitWidth, 0, 0, 0, 0);

    m_output->SetFont(ReportBackendC::STYLE_BOLD, HEADING_FONT_SIZE);
    m_output->SetY(m_output->GetLineHeight());
    const QString title = ReportText(TEXT_TITLE);
    // Centres the title, measured in the bold font it is written in: a usable width of 560 and a
    // title of 100 give x 230.
    m_output->SetX((m_usableWidth - TextWidthOf(title)) * 0.5);
    m_output->WriteText(title);
    m_output->SetFont(ReportBackendC::STYLE_REGULAR, BODY_FONT_SIZE);

    const IShowInformationC* information = m_show != nullptr ? m_show->GetShowInformation() : nullptr;
    std::tm now = m_options.localNow ? m_options.localNow() : std::tm{};
    if (!m_options.localNow) {
        const std::time_t seconds = std::time(nullptr);
        localtime_r(&seconds, &now);
    }
    char printTime[64];
    // strftime returns 0 when the text does not fit and leaves the buffer's content undefined, so
    // it is made an empty string.
    if (std::strftime(printTime, sizeof printTime, PRINT_TIME_FORMAT, &now) == 0)
        printTime[0] = '\0';

    // Without show information the rows are still written, with an empty value after the label.
    const struct {
        QString label;
        std::string value;
    } lines[] = {
        {ReportText(TEXT_SHOW_NAME), information != nullptr ? information->GetShowName() : ""},
        {ReportText(TEXT_PRINT_TIME), printTime},
        {ReportText(TEXT_LAST_SAVE), information != nullptr ? information->GetLastSaved() : ""},
        {ReportText(TEXT_FILE_CREATED), information != nullptr ? information->GetFileCreated() : ""},
        {versionLabel, m_options.versionText},
    };
    for (const auto& line : lines) {
        m_output->NewLine();
        m_output->WriteText(line.label);
        m_output->WriteText(":");
        m_output->NextTab();
        m_output->WriteText(line.value);
    }
    m_output->NewLineIfRoom();
}

void ShowReportC::WriteContents()
{
    for (const ContentsLineC& line : CONTENTS_ORDER) {
        if (!m_sectionFlags[line.flag])
            continue;
        m_output->NewLine();
        WriteContentsEntry(line.section, SectionHeading(line.section));
    }
    m_output->NewLineIfRoom();
}

void ShowReportC::WriteContentsEntry(int sectionId, int textId)
{
    if (m_pdf == nullptr)
        return;
    // The link uses the same SectionName that BeginSection registers as a destination; the two
    // must match for the jump to work. The contents are written first, so the link names a
    // destination that is added later.
    WriteReportLink(SectionName(sectionId), textId);
    m_pdf->AddBookmark(SectionName(sectionId), ReportText(textId));
}

void ShowReportC::BeginSection(int textId, int sectionId)
{
    m_output->SetFont(ReportBackendC::STYLE_BOLD, HEADING_FONT_SIZE);
    m_output->NewLine();
    WriteReportText(textId);
    // Section id 0 gives a heading without a destination.
    if (sectionId != 0 && m_pdf != nullptr)
        m_pdf->AddDestination(SectionName(sectionId));
    m_output->SetFont(ReportBackendC::STYLE_REGULAR, BODY_FONT_SIZE);
}

const char* ShowReportC::SectionName(int sectionId)
{
    for (const SectionC& section : SECTIONS) {
        if (section.id == sectionId)
            return section.name;
    }
    // Reached only for an id without a row in SECTIONS; every SectionId value has one.
    return "huh?";
}

int ShowReportC::SectionHeading(int sectionId)
{
    for (const SectionC& section : SECTIONS) {
        if (section.id == sectionId)
            return section.heading;
    }
    return 0;
}

// ---- texts and numbers -------------------------------------------------------------------------

void ShowReportC::WriteReportText(int id) { m_output->WriteText(ReportText(id)); }

double ShowReportC::ReportTextWidth(int id) { return TextWidthOf(ReportText(id)); }

void ShowReportC::WriteReportTextAtTab(int id)
{
    m_output->NextTab();
    WriteReportText(id);
}

void ShowReportC::WriteReportTextRightAligned(int id) { m_output->WriteRightAligned(ReportText(id)); }

void ShowReportC::WriteQTextAtTab(const QString& text)
{
    m_output->NextTab();
    m_output->WriteText(text);
}

void ShowReportC::WriteReportLink(const std::string& destination, int id)
{
    // Without a PDF back end nothing is written, not even the plain text.
    if (m_pdf != nullptr)
        m_pdf->WriteLink(destination, ReportText(id));
}

void ShowReportC::WriteCatalogueText(int index) { m_output->WriteText(PrintCatalogueText(index)); }

double ShowReportC::CatalogueTextWidth(int index) { return TextWidthOf(PrintCatalogueText(index)); }

double ShowReportC::TextWidthOf(const QString& text) { return m_output->TextWidth(text); }

void ShowReportC::WriteQText(const QString& text) { m_output->WriteText(text); }

double ShowReportC::WriteNumber(int value, int list, bool padded, bool write)
{
    // The same formatted text is measured or written, so a measuring pass and a writing pass agree
    // on the width.
    const std::string text = FormatReportNumber(value, list, padded);
    if (write) {
        m_output->WriteText(text);
        return 0;
    }
    return m_output->TextWidth(text);
}
