/*
 * Turns the show into USITT ASCII text, one section after another. Export keeps the output and the
 * show, builds the tables of parameter types and personalities, marks what the patch uses, and
 * then writes the sections in a fixed order. Each record grows in the shared line buffer m_line: a
 * begin call puts in the keyword, the append calls add the values, and WriteLine hands the line
 * over and empties the buffer. A record must therefore be finished before the next begins. A line
 * the output refuses does not stop the run but turns the result false.
 */
#include "ImportExport/Usitt/UsittAsciiWriterC.h"

#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Usitt/UsittAsciiOutputC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Pairs an id with its text. KeywordText searches by id, so the order of the table is free, but an
// id left out of it is written as UNKNOWN_KEYWORD.
struct KeywordEntryC {
    int id;
    const char* text;
};

using W = UsittAsciiWriterC;

// The texts as written; "$$Catagory" and the trailing blank of
// "$$LastFrame " are the file's own.
constexpr KeywordEntryC KEYWORDS[] = {
    {W::KW_CLEAR, "Clear"},
    {W::KW_CONSOLE, "Console"},
    {W::KW_ENDDATA, "EndData"},
    {W::KW_IDENT, "Ident"},
    {W::KW_MANUFACTURER, "Manufacturer"},
    {W::KW_PATCH, "Patch"},
    {W::KW_SET, "Set"},
    {W::KW_CATEGORY, "$$Catagory"},
    {W::KW_SOFTWARE, "$$Software"},
    {W::KW_FORMAT, "$$Format"},
    {W::KW_CUE, "Cue"},
    {W::KW_GROUP, "Group"},
    {W::KW_SUB, "Sub"},
    {W::KW_EXT_CUE, "$Cue"},
    {W::KW_CUE_LIST, "$CueList"},
    {W::KW_INTENSITY_PALETTE, "$IntensPalette"},
    {W::KW_FOCUS_PALETTE, "$FocusPalette"},
    {W::KW_COLOR_PALETTE, "$ColorPalette"},
    {W::KW_BEAM_PALETTE, "$BeamPalette"},
    {W::KW_EXT_PATCH, "$Patch"},
    {W::KW_PERSONALITY, "$Personality"},
    {W::KW_PARAM_TYPE, "$ParamType"},
    {W::KW_EXT_GROUP, "$Group"},
    {W::KW_TC_LIST, "$TCList"},
    {W::KW_TIME_CODE, "$TimeCode"},
    {W::KW_CHAN, "Chan"},
    {W::KW_DOWN, "Down"},
    {W::KW_FOLLOW_ON, "FollowOn"},
    {W::KW_LINK, "Link"},
    {W::KW_PART, "Part"},
    {W::KW_TEXT, "Text"},
    {W::KW_UP, "Up"},
    {W::KW_PARAM, "$$Param"},
    {W::KW_PROPORTION, "$$Proportion"},
    {W::KW_CURVE, "$$Curve"},
    {W::KW_OPTIONS, "$$Options"},
    {W::KW_MANUF, "$$Manuf"},
    {W::KW_MODEL, "$$Model"},
    {W::KW_PERS, "$$Pers"},
    {W::KW_EXT_TEXT, "$$Text"},
    {W::KW_RATE, "$$Rate"},
    {W::KW_TIME_POSITION, "$$TimePosition"},
    {W::KW_TIME_COLOR, "$$TimeColor"},
    {W::KW_TIME_GRAPHIC, "$$TimeGraphic"},
    {W::KW_EXT_LINK, "$$Link"},
    {W::KW_INHIBITIVE_SUB, "$$InhibSubm"},
    {W::KW_DWELL, "$$Dwell"},
    {W::KW_SHORT_NAME, "$$ShortName"},
    {W::KW_CHAN_LIST, "$$ChanList"},
    {W::KW_FIRST_FRAME, "$$FirstFrame"},
    {W::KW_LAST_FRAME, "$$LastFrame "},
    {W::KW_FRAMES_PER_SECOND, "$$FramesPerSecond"},
    {W::KW_TIME_CODE_DATA, "$$TimeCodeData"},
    {W::KW_ALL, "All"},
    {W::KW_CHANNELS, "Channels"},
    {W::KW_DIMMERS, "Dimmers"},
};

constexpr const char* UNKNOWN_KEYWORD = "$$Unknown Key";
constexpr const char* FILE_VERSION = "3:0";
constexpr const char* MANUFACTURER = "QEL";
constexpr const char* CONSOLE = "Vek";
constexpr int FORMAT_MAJOR = 1;
constexpr int FORMAT_MINOR = 0;
constexpr char RULE_CHARACTER = '!';
constexpr const char* COMMENT_START = "! ";
constexpr char NAME_BREAK = '^';
constexpr std::size_t ADDRESS_CAPACITY = W::LINE_LIMIT + 1;
// "$ParamType", the separator, four blanks, then the number in four places.
constexpr const char* PARAM_TYPE_GAP = "    ";
// "$$ShortName", the separator, seven blanks.
constexpr const char* SHORT_NAME_GAP = "       ";
// The one rack of a "Patch" line.
constexpr int PATCH_RACK = 1;

// The position gives the number: index 0 is category 1, Intensity, and index 6 is category 7,
// Control. Every slot needs a name, since WriteCategories appends it to a string, which a null
// pointer does not allow.
constexpr const char* CATEGORY_NAMES[W::CATEGORY_COUNT] = {"Intensity", "Position", "Color", "Image",
                                                         "Form",      "Shutter",  "Control"};

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

UsittAsciiWriterC::UsittAsciiWriterC(UsittAsciiWriterOptionsC options) : m_options(std::move(options)) {}

// Defined here because destroying ShowReportC and ChannelLevelListC through their owning pointers
// needs the full types, which are included above.
UsittAsciiWriterC::~UsittAsciiWriterC() = default;

const char* UsittAsciiWriterC::KeywordText(int id)
{
    for (const KeywordEntryC& entry : KEYWORDS)
        if (entry.id == id)
            return entry.text;
    return UNKNOWN_KEYWORD;
}

std::string UsittAsciiWriterC::FormatNumber(int value)
{
    return FormatReportNumber(value, 0, false);
}

std::string UsittAsciiWriterC::FormatNumber2(int value)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::FormatNumber2(value);
}

std::string UsittAsciiWriterC::FormatTime(int milliseconds)
{
    return FormatReportTime(milliseconds);
}

// Gives hours, minutes, seconds and frames by whole division, each field but the hours reduced by
// its own modulus. One minute and one frame, perMinute + 1, comes out as 00:01:00:01. The hours do
// not wrap at a day. frames is expected not to be negative, as the remainders would carry the
// sign.
std::string UsittAsciiWriterC::FormatTimeCode(int frames)
{
    using Usitt::FRAMES_PER_SECOND;
    using Usitt::MINUTES_PER_HOUR;
    using Usitt::SECONDS_PER_MINUTE;
    const int perMinute = FRAMES_PER_SECOND * SECONDS_PER_MINUTE;
    const int perHour = perMinute * MINUTES_PER_HOUR;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frames / perHour, frames / perMinute % MINUTES_PER_HOUR,
                  frames / FRAMES_PER_SECOND % SECONDS_PER_MINUTE, frames % FRAMES_PER_SECOND);
    return text;
}

// Runs one export from start to end. output and show are kept as plain pointers and must outlive
// the call. The result flag, the line buffer and the tables start anew at each call.
bool UsittAsciiWriterC::Export(UsittAsciiOutputC& output, ShowData& show)
{
    m_output = &output;
    m_show = &show;
    m_allWritten = true;
    m_line.clear();
    // BuildParameterTable must precede MarkUsedParameters, which sets flags in its entries. So
    // must MarkPatchedPersonalities, since only patched personalities count there.
    BuildParameterTable();
    m_personalities = std::make_unique<ShowReportC>();
    m_personalities->SetShow(&show);
    m_personalities->BuildPersonalityList();
    m_personalities->MarkPatchedPersonalities();
    MarkUsedParameters();
    m_look = std::make_unique<ChannelLevelListC>(LEVEL_KIND_DISPLAY);

    WriteHeader();
    WriteCategories();
    WriteParameterTypes();
    WritePersonalities();
    WritePatch();
    WriteLevelComments();
    WriteCues();
    WriteSubmasters();
    WritePresets();
    WritePalettes();
    WriteGroups();
    WriteTimeCodeLists();
    BeginKeywordLine(KW_ENDDATA, false);
    m_line.pop_back(); // "EndData" stands alone
    WriteLine();
    return m_allWritten;
}

// ---- line primitives ---------------------------------------------------------------------------

void UsittAsciiWriterC::WriteLine()
{
    // A refusal is remembered for the result of Export, and the remaining lines are still offered.
    // The line is cleared either way, or the next append would run on from it.
    if (!m_output->WriteLine(m_line.data(), m_line.size()))
        m_allWritten = false;
    m_line.clear();
}

void UsittAsciiWriterC::WriteBlankLine()
{
    // One blank, not an empty line: the output gets a length of 1. The assignment drops whatever
    // m_line still held, so an unfinished record must be written first.
    m_line = " ";
    WriteLine();
}

void UsittAsciiWriterC::WriteComment(const char* text)
{
    m_line = COMMENT_START;
    AppendValueText(text);
    WriteLine();
}

void UsittAsciiWriterC::WriteComments(std::initializer_list<const char*> lines)
{
    for (const char* text : lines)
        WriteComment(text);
}

void UsittAsciiWriterC::WriteRule()
{
    m_line.assign(LINE_LIMIT, RULE_CHARACTER);
    WriteLine();
}

// Starts afresh and leaves the separator at the end, so a value can follow at once; a keyword
// without a value has to take it off again, as Export does for EndData.
void UsittAsciiWriterC::BeginKeywordLine(int id, bool indented)
{
    m_line.clear();
    if (indented)
        m_line.assign(INDENT, ' ');
    m_line += KeywordText(id);
    m_line += SEPARATOR;
}

// Takes text that comes from the show or the caller. Control characters and DEL become blanks, and
// the text is cut where the whole line, keyword included, reaches LINE_LIMIT: with 10 characters
// already there, at most LINE_LIMIT - 10 more fit. Null adds nothing.
void UsittAsciiWriterC::AppendValueText(const char* text)
{
    // A line end inside a label would start a record of its own.
    for (const char* at = TextOrEmpty(text); *at != '\0' && m_line.size() < LINE_LIMIT; ++at) {
        // Read as unsigned because a plain char may be signed: a byte of 0x80 or above would then
        // be negative, compare below the blank and be lost.
        const unsigned char character = static_cast<unsigned char>(*at);
        m_line += (character < ' ' || character == 0x7F) ? ' ' : static_cast<char>(character);
    }
}

// Neither cuts nor filters, so it suits numbers and fixed texts built here; names and labels go
// through AppendValueText.
void UsittAsciiWriterC::AppendRaw(const std::string& text)
{
    m_line += text;
}

void UsittAsciiWriterC::WriteTextRecord(const char* text, bool plain)
{
    if (text == nullptr || text[0] == '\0')
        return;
    BeginSecondary(plain ? KW_TEXT : KW_EXT_TEXT);
    AppendValueText(text);
    WriteLine();
}

void UsittAsciiWriterC::WriteRateRecord(int rate)
{
    if (rate == NORMAL_RATE)
        return;
    BeginSecondary(KW_RATE);
    AppendRaw(std::to_string(rate));
    WriteLine();
}

void UsittAsciiWriterC::WriteTimeRecord(int id, int time, int delay)
{
    BeginSecondary(id);
    AppendRaw(FormatTime(time));
    if (delay != 0) {
        m_line += SEPARATOR;
        AppendRaw(FormatTime(delay));
    }
    WriteLine();
}

void UsittAsciiWriterC::AppendTimeCode(int frames)
{
    m_line += SEPARATOR;
    AppendRaw(FormatTimeCode(frames));
}

// ---- tables ------------------------------------------------------------------------------------

void UsittAsciiWriterC::BuildParameterTable()
{
    m_parameters.clear();
    const ParameterTypeTableC* types = m_show->GetParameterTypeTable();
    if (types == nullptr || types->Count() == 0)
        return;
    // Relies on Records() being ordered by number, so that the last key is the highest. A highest
    // number of 12 gives 13 entries, 0 to 12, and a type's number is then its index; numbers
    // without a type leave default entries between.
    const int highest = types->Records().rbegin()->first;
    if (highest <= 0)
        return;
    m_parameters.resize(static_cast<std::size_t>(highest) + 1);
    for (const auto& [number, type] : types->Records()) {
        if (number < 0)
            continue;
        ParamEntryC& entry = m_parameters[static_cast<std::size_t>(number)];
        entry.firstName = TextOrEmpty(type.GetShortName());
        entry.secondName = TextOrEmpty(type.GetName());
        entry.category = type.GetCategory();
    }
}

// Flags each parameter type that at least one patched personality uses, by asking the fixture
// descriptions about every number in the table. WriteParameterTypes then leaves out the types no
// patched fixture needs.
void UsittAsciiWriterC::MarkUsedParameters()
{
    for (int index = 0; index < m_personalities->GetPersonalityCount(); ++index) {
        const ShowReportC::PersonalityEntryC& personality = m_personalities->GetPersonality(index);
        if (!personality.patched)
            continue;
        for (std::size_t number = 0; number < m_parameters.size(); ++number)
            if (personality.description->UsesParameterType(static_cast<std::uint32_t>(number)))
                m_parameters[number].used = true;
    }
}

// ---- fixture records ---------------------------------------------------------------------------

void UsittAsciiWriterC::WriteHeader()
{
    BeginKeywordLine(KW_IDENT, false);
    AppendRaw(FILE_VERSION);
    WriteLine();
    BeginKeywordLine(KW_MANUFACTURER, false);
    AppendRaw(MANUFACTURER);
    WriteLine();
    BeginKeywordLine(KW_CONSOLE, false);
    AppendRaw(CONSOLE);
    WriteLine();
    char format[16];
    std::snprintf(format, sizeof format, "%d.%02d", FORMAT_MAJOR, FORMAT_MINOR);
    BeginKeywordLine(KW_FORMAT, false);
    AppendRaw(format);
    WriteLine();
    BeginKeywordLine(KW_SOFTWARE, false);
    AppendValueText(m_options.versionText.c_str());
    WriteLine();
    BeginKeywordLine(KW_CLEAR, false);
    AppendRaw(KeywordText(KW_ALL));
    WriteLine();
    const SystemSettingsC* settings = m_show->GetSystemSettings();
    BeginKeywordLine(KW_SET, false);
    AppendRaw(KeywordText(KW_CHANNELS));
    m_line += SEPARATOR;
    AppendRaw(std::to_string(settings != nullptr ? settings->GetNumberOfChannels() : 0));
    WriteLine();
    WriteBlankLine();
}

void UsittAsciiWriterC::WriteCategories()
{
    WriteRule();
    WriteComments({"Parameter Catagories", "$$Catagory cat, name",
                   "   cat is the catagory number that appears in $$ParamType"});
    WriteBlankLine();
    for (int category = 1; category <= CATEGORY_COUNT; ++category) {
        BeginKeywordLine(KW_CATEGORY, false);
        AppendRaw(std::to_string(category) + " " + CATEGORY_NAMES[category - 1]);
        WriteLine();
    }
    WriteBlankLine();
}

void UsittAsciiWriterC::WriteParameterTypes()
{
    WriteRule();
    WriteComments({"Fixture Parameters", "$$ParamType id, cat, short name, long name",
                   "   id is the parameter type that appear in $$Param.",
                   "   cat is the catagory number that appears in $$Catagory"});
    WriteBlankLine();
    for (std::size_t number = 1; number < m_parameters.size(); ++number) {
        const ParamEntryC& entry = m_parameters[number];
        if (!entry.present || !entry.used)
            continue;
        char head[32];
        std::snprintf(head, sizeof head, "%s%4d %d ", PARAM_TYPE_GAP, static_cast<int>(number), entry.category);
        BeginKeywordLine(KW_PARAM_TYPE, false);
        AppendRaw(head);
        AppendValueText(entry.firstName.c_str());
        WriteLine();
        std::string secondName = entry.secondName;
        // The break mark is kept out of the file: a name such as Pan^Fine is written as Pan Fine.
        // The change is made in a copy, so the table keeps its name.
        std::replace(secondName.begin(), secondName.end(), NAME_BREAK, ' ');
        BeginSecondary(KW_SHORT_NAME);
        AppendRaw(SHORT_NAME_GAP);
        AppendValueText(secondName.c_str());
        WriteLine();
    }
    WriteBlankLine();
}

void UsittAsciiWriterC::WritePersonalities()
{
    WriteRule();
    WriteComments({"Fixture Personalities", "$Personality id", "   $$Manuf   manufacturer name",
                   "   $$Model   model name"});
    WriteBlankLine();
    for (int index = 0; index < m_personalities->GetPersonalityCount(); ++index) {
        const ShowReportC::PersonalityEntryC& personality = m_personalities->GetPersonality(index);
        if (!personality.patched)
            continue;
        BeginKeywordLine(KW_PERSONALITY, false);
        // The number is the place in the whole list, not among those written: with only indexes 0
        // and 2 patched, the file holds 1 and 3. WritePatch refers to personalities by the same
        // numbers, so the two must stay in step.
        AppendRaw(std::to_string(index + 1));
        WriteLine();
        BeginSecondary(KW_MANUF);
        AppendValueText(personality.description->getManufacturer());
        WriteLine();
        BeginSecondary(KW_MODEL);
        AppendValueText(personality.description->getModel());
        WriteLine();
        WriteBlankLine();
    }
}

void UsittAsciiWriterC::WritePatch()
{
    const PatchCollectionC* patch = m_show->GetPatch();
    // An empty patch leaves out the whole section, the dimmer lines with it, which is why
    // WriteDimmerPatch can use the patch pointer unchecked.
    if (patch == nullptr || patch->ByChannel().empty())
        return;
    WriteRule();
    WriteComments({"Fixture Patch", "$Patch channel number, personality number, patch address",
                   "   $$Pers       personality name", "   Text         label",
                   "   $$Proportion proportion (0-255)", "   $$Curve      curve number",
                   "   $$Options    P=flip pan T=flip tilt S=swap pan and tilt"});
    WriteBlankLine();
    for (const auto& [channel, entry] : patch->ByChannel()) {
        // Counted from 1; 0 means the fixture type is not in the list. The $Patch line then still
        // carries the 0, but no $$Pers record follows. For the lookup 1 is taken off again.
        const int personality = m_personalities->FindPersonality(entry->GetFixtureType());
        char address[ADDRESS_CAPACITY];
        entry->FormatAddress(address, sizeof address, false);
        BeginKeywordLine(KW_EXT_PATCH, false);
        AppendRaw(std::to_string(channel) + " " + std::to_string(personality) + " ");
        AppendValueText(address);
        WriteLine();
        if (personality != 0) {
            BeginSecondary(KW_PERS);
            AppendValueText(m_personalities->GetPersonality(personality - 1).description->getModel());
            WriteLine();
        }
        WriteTextRecord(entry->GetLabel(), true);
        if (entry->GetProportion() != NORMAL_PROPORTION) {
            BeginSecondary(KW_PROPORTION);
            AppendRaw(std::to_string(entry->GetProportion()));
            WriteLine();
        }
        if (entry->GetCurve() != PatchDefC::NO_CURVE) {
            BeginSecondary(KW_CURVE);
            AppendRaw(std::to_string(static_cast<int>(entry->GetCurve())));
            WriteLine();
        }
        const std::uint32_t options = entry->GetPanTiltOptions();
        if (options != 0) {
            BeginSecondary(KW_OPTIONS);
            if ((options & PatchDefC::OPTION_INVERT_PAN) != 0)
                AppendRaw("P ");
            if ((options & PatchDefC::OPTION_INVERT_TILT) != 0)
                AppendRaw("T ");
            if ((options & PatchDefC::OPTION_SWAP_PAN_TILT) != 0)
                AppendRaw("S");
            WriteLine();
        }
        WriteBlankLine();
    }
    WriteDimmerPatch();
}

// Gathers channel, address and level triples on shared lines. Since m_line stays filled between
// turns of the loop, its being empty is the sign that a new line must begin.
void UsittAsciiWriterC::WriteDimmerPatch()
{
    // Only an entry of one address is a dimmer to another console: the
    // first address of a fixture would drive its first parameter.
    const PatchCollectionC& patch = *m_show->GetPatch();
    bool any = false;
    for (const auto& [channel, entry] : patch.ByChannel()) {
        const std::uint32_t address = entry->GetAddress();
        // An entry from address 5 to 5 passes, one from 5 to 8 does not. Channel 0, an unset
        // address, a doubling address or an address above PLAIN_DIMMER_MAX rules an entry out as
        // well.
        if (channel == 0 || address == DMX_NO_ADDRESS || entry->GetEndAddress() != address ||
            entry->GetDoublingAddress() != 0 || address > static_cast<std::uint32_t>(Usitt::PLAIN_DIMMER_MAX))
            continue;
        // The heading waits for the first entry that passes, so a patch without such entries
        // writes nothing here. It must come before BeginKeywordLine, as WriteComment overwrites
        // m_line.
        if (!any) {
            WriteComments({"Patch rack, channel dimmer level...",
                           "   The entries of one address as dimmers, for consoles without $Patch"});
            any = true;
        }
        if (m_line.empty()) {
            BeginKeywordLine(KW_PATCH, false);
            AppendRaw(std::to_string(PATCH_RACK));
        }
        const int level = std::clamp(static_cast<int>(entry->GetProportion()), 0, Usitt::PERCENT_FULL);
        AppendRaw(" " + std::to_string(channel) + " " + std::to_string(address) + " " + std::to_string(level));
        // Tested after a whole triple is added, so no triple is split between two lines; a line
        // can pass CHAN_LINE_BREAK by up to one triple.
        if (m_line.size() > CHAN_LINE_BREAK)
            WriteLine();
    }
    // Writes the last, partly filled line, which WriteBlankLine would otherwise overwrite. Nothing
    // is left when the last triple completed a line.
    if (!m_line.empty())
        WriteLine();
    if (any)
        WriteBlankLine();
}

// Writes explanation for a person reading the file and no records: the texts go through
// WriteComment and so start with the comment mark. A text that would take its line past LINE_LIMIT
// loses its end.
void UsittAsciiWriterC::WriteLevelComments()
{
    WriteRule();
    WriteComments({"$$Param chan...",
                   "   These are intensity and parameter levels.",
                   "   They can be hard levels or references to presets and palettes.",
                   "   These can appear in cues, submasters, presets and palettes.",
                   "   Presets can have hard levels or palette references.",
                   "   Palettes can only have hard levels.",
                   "   The parameter numbers are gotten from $$ParamType.",
                   "      param@level     parameter at a specific level(0-255,0-32767)",
                   "      paramIPn        parameter at intensity palette n",
                   "      paramFPn        parameter at focus palette n",
                   "      paramCPn        parameter at color palette n",
                   "      paramBPn        parameter at beam palette n",
                   "      paramPRn        parameter at preset n",
                   "   If a parameter is blocked, marked or asserted then a",
                   "   b, m, or a will appear before the refererence or level.",
                   "      1@b127   intensity is blocked at 127",
                   "      2PRm2    pan is marked at preset 2",
                   "      1@a0     intensity is asserted (Not a Move!)",
                   "   Note that asserted parameters do not have moves so the level",
                   "   should be ignored."});
    WriteBlankLine();
}
