// Reading the console's own export: what each record collects. The show
// is built in UsittVekApply.cpp.

#include "ImportExport/Usitt/UsittVekImporterC.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ImportExport/Usitt/UsittAsciiWriterC.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

using W = UsittAsciiWriterC;

const UsittImporterC::DialectC VEK_DIALECT = {Usitt::MANUFACTURER_QEL,      Usitt::CONSOLE_VEK,
                                              Usitt::PLAIN_CHANNEL_MAX,     Usitt::PLAIN_DIMMER_MAX,
                                              /*followsManufacturer*/ true, "Vek"};

// Each spelling maps to the id the export writer uses, so reader and writer share one set of ids.
// HandleObjectKeyword switches on these ids; "$PARAMTYPE" has no case there and ends in its
// default branch.
constexpr UsittImporterC::KeywordC VEK_OBJECTS[] = {
    {W::KW_EXT_CUE, "$CUE"},
    {W::KW_CUE_LIST, "$CUELIST"},
    {W::KW_INTENSITY_PALETTE, "$INTENSPALETTE"},
    {W::KW_FOCUS_PALETTE, "$FOCUSPALETTE"},
    {W::KW_COLOR_PALETTE, "$COLORPALETTE"},
    {W::KW_BEAM_PALETTE, "$BEAMPALETTE"},
    {W::KW_EXT_PATCH, "$PATCH"},
    {W::KW_PERSONALITY, "$PERSONALITY"},
    {W::KW_PARAM_TYPE, "$PARAMTYPE"},
    {W::KW_EXT_GROUP, "$GROUP"},
    {W::KW_TC_LIST, "$TCLIST"},
    {W::KW_TIME_CODE, "$TIMECODE"},
};
// Secondary records refine the object opened before them. The same id can mean something in one
// state and nothing in another, so HandleSecondary looks at the state first and at the id second.
constexpr UsittImporterC::KeywordC VEK_SECONDARIES[] = {
    {W::KW_PARAM, "$$PARAM"},
    {W::KW_PROPORTION, "$$PROPORTION"},
    {W::KW_CURVE, "$$CURVE"},
    {W::KW_OPTIONS, "$$OPTIONS"},
    {W::KW_MANUF, "$$MANUF"},
    {W::KW_MODEL, "$$MODEL"},
    {W::KW_PERS, "$$PERS"},
    {W::KW_EXT_TEXT, "$$TEXT"},
    {W::KW_RATE, "$$RATE"},
    {W::KW_TIME_POSITION, "$$TIMEPOSITION"},
    {W::KW_TIME_COLOR, "$$TIMECOLOR"},
    {W::KW_TIME_GRAPHIC, "$$TIMEGRAPHIC"},
    {W::KW_EXT_LINK, "$$LINK"},
    {W::KW_INHIBITIVE_SUB, "$$INHIBSUBM"},
    {W::KW_DWELL, "$$DWELL"},
    {W::KW_CHAN_LIST, "$$CHANLIST"},
    {W::KW_FIRST_FRAME, "$$FIRSTFRAME"},
    {W::KW_LAST_FRAME, "$$LASTFRAME"},
    {W::KW_FRAMES_PER_SECOND, "$$FRAMESPERSECOND"},
    {W::KW_TIME_CODE_DATA, "$$TIMECODEDATA"},
};

// Object numbers are held as ten-thousandths in a double, so 12.5 is kept as 125000 and numbers
// with up to four decimals compare exactly.
constexpr double VEK_NUMBER_SCALE = 10000.0;
// Parameter 1 is the key under which a "Chan" percentage and a "$$Param" value for the same
// channel meet in a Levels map.
constexpr int VEK_INTENSITY = 1;
// One more than the longest line, for the terminating zero that the text parsers stop at.
constexpr int LINE_CAPACITY = Usitt::LINE_LENGTH + 1;
// The index of the position slot (slot 3) among a part's slots.
constexpr std::size_t POSITION_SLOT_INDEX = 2;

void SkipBlanks(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
}

// Decimal digits at p: false when there are none or they pass the int range.
bool ReadDigits(const char*& p, int& value)
{
    // With no digit at p the pointer stays where it was. The cast keeps isdigit defined for bytes
    // above 127.
    if (std::isdigit(static_cast<unsigned char>(*p)) == 0)
        return false;
    // Wider than int, so the range test inside the loop sees the true value before it could
    // overflow. After a range failure p stands inside the number, so a caller must give up the
    // text rather than read on.
    long long number = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
        number = number * 10 + (*p++ - '0');
        if (number > INT32_MAX)
            return false;
    }
    value = static_cast<int>(number);
    return true;
}

// A number with up to four decimals ("12.5"), in ten-thousandths.
bool ReadScaled(const char*& p, double& value)
{
    int whole = 0;
    if (!ReadDigits(p, whole))
        return false;
    // Worked example: "12.5" gives 120000 from the whole part, then the first decimal has place
    // 1000 and adds 5000, making 125000.
    double scaled = whole * VEK_NUMBER_SCALE;
    if (*p == '.') {
        ++p;
        int place = static_cast<int>(VEK_NUMBER_SCALE);
        while (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
            place /= 10;
            // The places run 1000, 100, 10, 1; a fifth decimal brings place to 0 and is refused
            // rather than dropped, so two different numbers in a file cannot become one.
            if (place == 0)
                return false;
            scaled += (*p++ - '0') * place;
        }
    }
    value = scaled;
    return true;
}

// Takes an optional flag letter and steps past it. Without one it returns 0 and leaves p alone, so
// the value or reference number can be read from the same spot.
char ReadFlag(const char*& p)
{
    if (*p == 'm' || *p == 'a' || *p == 'b')
        return *p++;
    return 0;
}

} // namespace

UsittVekImporterC::UsittVekImporterC(UsittTextReaderC& reader) : UsittImporterC(reader, VEK_DIALECT)
{
    FillKeywords({}, Keywords(VEK_OBJECTS), Keywords(VEK_SECONDARIES));
}

void UsittVekImporterC::ResetRun()
{
    // The base class resets its own state first. Cues that come before the first "$CueList" belong
    // to list 1, so a run has to begin there and not in the list where an earlier one ended.
    UsittImporterC::ResetRun();
    m_currentList = 1;
}

int UsittVekImporterC::GetCollectedCount() const
{
    // Cue list headings and personalities are left out of the sum: a file holding nothing but
    // those counts as 0 collected objects.
    return static_cast<int>(m_cues.size() + m_subs.size() + m_levelObjects.size() + m_groups.size() + m_patch.size() +
                            m_timeCodeLists.size());
}

// Walks the line with one pointer: channel first, then entries of a parameter number followed
// directly by either "@" and a hard level or a two-letter reference prefix. In "1 1@204 2FPm3",
// channel 1 gets value 204 for parameter 1, and for parameter 2 a palette reference with flag 'm'
// and number 30000. The channel is not range checked here; HandleLevelSecondary does that.
bool UsittVekImporterC::ParseParamLine(const char* text, int part, UsittVek::Levels& levels)
{
    const char* p = text;
    SkipBlanks(p);
    int channel = 0;
    if (!ReadDigits(p, channel))
        return false;
    // Blanks are skipped before each test for the end, so trailing blanks, as in "1 1@204 ", do
    // not start an empty entry that would fail.
    for (SkipBlanks(p); *p != '\0'; SkipBlanks(p)) {
        int parameter = 0;
        if (!ReadDigits(p, parameter))
            return false;
        UsittVek::LevelC level;
        level.part = part;
        if (*p == '@') {
            ++p;
            // The flag stands between "@" and the sign, so it has to be read first: "@m-5" is flag
            // 'm' with value -5.
            level.flag = ReadFlag(p);
            // A level outside its range scales below 0.
            const bool negative = *p == '-';
            p += negative ? 1 : 0;
            if (!ReadDigits(p, level.value))
                return false;
            // ReadDigits yields 0 to INT32_MAX, so the negation cannot overflow.
            level.value = negative ? -level.value : level.value;
        } else {
            if (std::strncmp(p, Usitt::PRESET_PREFIX, 2) == 0) {
                level.refKind = LevelDataC::REF_PRESET;
            } else {
                // Kinds count from 1 while the prefix table starts at 0. The kind found here is
                // the same 1 to 4 that HandleObjectKeyword gives a palette object.
                for (int kind = 1; kind <= Usitt::PALETTE_KIND_COUNT; ++kind)
                    if (std::strncmp(p, Usitt::PALETTE_PREFIXES[kind - 1], 2) == 0) {
                        level.refKind = LevelDataC::REF_PALETTE;
                        level.paletteKind = kind;
                    }
            }
            // Still plain means neither a preset nor a palette prefix matched, so the text after
            // the parameter number is no known form. This also catches a parameter number at the
            // end of the line.
            if (level.refKind == LevelDataC::REF_PLAIN)
                return false;
            p += 2;
            level.flag = ReadFlag(p);
            if (!ReadScaled(p, level.refNumber))
                return false;
        }
        // An entry has to end at a blank or at the end of the text. Without this test "1@20x"
        // would pass as 20 and the rest would be taken for the next parameter.
        if (*p != '\0' && *p != ' ' && *p != '\t')
            return false;
        // Stored only once the whole entry has parsed, so a malformed one leaves nothing behind. A
        // parameter given twice on the line keeps its last value.
        levels[{channel, parameter}] = level;
    }
    return true;
}

// Reads "universe/first-last", where the universe and the last address are both optional. The
// range ends up as absolute addresses in either form, and universeForm remembers which form the
// file used. "513" gives start and end 513 with universeForm false.
bool UsittVekImporterC::ParseAddress(const char* text, UsittVek::PatchEntryC& entry)
{
    const char* p = text;
    SkipBlanks(p);
    // Set before any test, so an entry without address text is a valid unpatched one, and a
    // malformed text leaves no half-read range in entry.
    entry.start = entry.end = DMX_NO_ADDRESS;
    entry.universeForm = true;
    if (*p == '\0')
        return true;
    int first = 0;
    if (!ReadDigits(p, first))
        return false;
    int universe = 0;
    // The first number turns out to be the universe only when a slash follows; it is then moved
    // over and the address is read into first anew.
    if (*p == '/') {
        ++p;
        universe = first;
        if (!ReadDigits(p, first))
            return false;
    }
    // A single address is a range of one: without "-" the end equals the start.
    int last = first;
    if (*p == '-') {
        ++p;
        if (!ReadDigits(p, last))
            return false;
    }
    SkipBlanks(p);
    // A doubled dimmer's half ("A" or "B") is not rebuilt.
    if (*p != '\0' && *p != 'A' && *p != 'B')
        return false;
    // Universe 0 stands for "no universe given", where the number already is absolute.
    const auto absolute = [universe](int address) -> std::uint32_t {
        if (universe == 0)
            return static_cast<std::uint32_t>(address);
        return DmxAbsoluteAddress(static_cast<std::uint32_t>(universe), static_cast<std::uint32_t>(address));
    };
    // In universe form both ends must lie within one universe; otherwise an address past its last
    // slot would run silently into the next universe.
    const bool inUniverse = universe == 0 || (universe >= 1 && universe <= static_cast<int>(DMX_UNIVERSE_COUNT) &&
                                              first <= static_cast<int>(DMX_SLOTS_PER_UNIVERSE) &&
                                              last <= static_cast<int>(DMX_SLOTS_PER_UNIVERSE));
    // The order matters: first is known to be at least 1 and last no smaller than first before
    // absolute casts last to unsigned, so a zero or reversed range never reaches the conversion.
    if (!inUniverse || first < 1 || last < first || absolute(last) > DMX_HIGHEST_ADDRESS)
        return false;
    entry.start = absolute(first);
    entry.end = absolute(last);
    entry.universeForm = universe != 0;
    return true;
}

std::string UsittVekImporterC::ReadText() const
{
    // Zero-filled, so the result is an empty string when nothing is written into it. The array
    // size bounds how much of a label is read.
    std::array<char, Usitt::LABEL_LENGTH> text{};
    m_reader.ReadRestOfLine(text.data(), static_cast<int>(text.size()));
    return text.data();
}

// Rounding removes the binary fraction error of the product, so a number read here equals the same
// number parsed digit by digit in ReadScaled; both give 125000 for 12.5.
double UsittVekImporterC::ReadScaledNumber() { return std::round(m_reader.ReadReal() * VEK_NUMBER_SCALE); }

void UsittVekImporterC::ReadTimeAndDelay(UsittVek::SlotTimeC& slot)
{
    // Marks the slot as set by the file, which tells an explicit time of 0 from a slot that was
    // never mentioned.
    slot.given = true;
    slot.time = std::max(m_reader.ReadTime(), 0);
    // The delay is optional and counts as 0 when the line ends after the time. Negative results
    // are raised to 0 in both fields.
    slot.delay = m_reader.HasToken() ? std::max(m_reader.ReadTime(), 0) : 0;
}

// Opens the object a primary record starts: its scratch record is replaced by a fresh one, the
// number is read, and the returned state decides how HandleSecondary treats the lines that follow.
// STATE_SKIP means the record is not collected. The fresh scratch is essential, because
// StoreObject moves the previous contents out and secondaries fill in just some fields.
int UsittVekImporterC::HandleObjectKeyword(int id)
{
    switch (id) {
    case Usitt::KW_CUE:
    case W::KW_EXT_CUE:
        m_cue = UsittVek::CueRecordC();
        // The list is fixed when the cue opens, from the latest accepted "$CueList" record, so the
        // order of records in the file decides which list a cue joins.
        m_cue.list = m_currentList;
        m_cue.number = ReadScaledNumber();
        // Part 0 means no part is open: times, rate and levels go to the cue itself until a part
        // record appears.
        m_part = 0;
        if (m_cue.number <= 0)
            return STATE_SKIP;
        return STATE_CUE;
    case W::KW_CUE_LIST: {
        const int list = m_reader.ReadInt();
        if (list < 1) {
            // The cues after it stay in the list before.
            if (list == 0)
                m_reader.ReportError(Usitt::ERROR_NUMBER);
            return STATE_SKIP;
        }
        m_currentList = list;
        // Stored at once instead of in StoreObject; the label arrives later and is written to the
        // last element.
        m_cueLists.push_back({m_currentList, ""});
        return STATE_CUE_LIST;
    }
    case Usitt::KW_SUB:
        m_sub = UsittVek::SubRecordC();
        m_sub.number = m_reader.ReadInt();
        if (m_sub.number <= 0)
            return STATE_SKIP;
        return STATE_SUB;
    case Usitt::KW_GROUP:
    case W::KW_INTENSITY_PALETTE:
    case W::KW_FOCUS_PALETTE:
    case W::KW_COLOR_PALETTE:
    case W::KW_BEAM_PALETTE:
        m_levelObject = UsittVek::LevelObjectC();
        // Kind 0 marks a preset. For palettes the kind is the distance from the intensity id plus
        // 1, which relies on the four palette ids being consecutive in the order intensity, focus,
        // color, beam.
        m_levelObject.paletteKind = id == Usitt::KW_GROUP ? 0 : id - W::KW_INTENSITY_PALETTE + 1;
        m_levelObject.number = ReadScaledNumber();
        // Cleared for each object; a flag left over from an earlier "Group" would make StoreObject
        // drop this one.
        m_groupForOthers = false;
        if (m_levelObject.number <= 0)
            return STATE_SKIP;
        if (id == Usitt::KW_GROUP)
            return STATE_PRESET;
        return STATE_PALETTE;
    case W::KW_EXT_GROUP:
        m_group = UsittVek::GroupRecordC();
        m_group.number = ReadScaledNumber();
        if (m_group.number <= 0)
            return STATE_SKIP;
        return STATE_GROUP;
    case W::KW_PERSONALITY:
        m_personalityNumber = m_reader.ReadInt();
        m_personality = UsittVek::PersonalityC();
        if (m_personalityNumber <= 0)
            return STATE_SKIP;
        return STATE_PERSONALITY;
    case W::KW_EXT_PATCH: {
        m_patchEntry = UsittVek::PatchEntryC();
        // Channel, personality and address are read in file order, and the address takes the rest
        // of the line, so it has to come last.
        m_patchEntry.channel = m_reader.ReadInt();
        m_patchEntry.personality = m_reader.ReadInt();
        std::array<char, LINE_CAPACITY> address{};
        m_reader.ReadRestOfLine(address.data(), static_cast<int>(address.size()));
        // Channel 0: an entry no channel uses yet.
        const bool channelGood = m_patchEntry.channel >= 0 && m_patchEntry.channel <= m_channelLimit;
        const bool good = channelGood && m_patchEntry.personality >= 0 && ParseAddress(address.data(), m_patchEntry);
        if (!good) {
            // A bad channel is reported as such, even if the address is malformed too; a bad
            // personality number or address counts as a number error.
            m_reader.ReportError(channelGood ? Usitt::ERROR_NUMBER : Usitt::ERROR_CHANNEL);
            return STATE_SKIP;
        }
        return STATE_PATCH;
    }
    case W::KW_TC_LIST: {
        UsittVek::TimeCodeListC list;
        list.number = m_reader.ReadInt();
        if (list.number < 1)
            return STATE_SKIP;
        // The list goes into the collection when it opens, because its own secondaries and the
        // events after it are written to the last list. StoreObject therefore has nothing to do
        // for it.
        m_timeCodeLists.push_back(list);
        return STATE_TIME_CODE_LIST;
    }
    case W::KW_TIME_CODE:
        m_event = UsittVek::TimeCodeEventC();
        m_event.frames = m_reader.ReadTimeCode();
        // An event belongs to the list before it.
        if (m_event.frames < 0 || m_timeCodeLists.empty())
            return STATE_SKIP;
        return STATE_TIME_CODE;
    default:
        // Parameter types follow from the library.
        return STATE_SKIP;
    }
}

bool UsittVekImporterC::HandleTimeCodeSecondary(int state, int id)
{
    if (id == Usitt::KW_TEXT) {
        (state == STATE_TIME_CODE ? m_event.label : m_timeCodeLists.back().label) = ReadText();
        return true;
    }
    // The last list exists in both states: a list record has just appended it, and an event record
    // is skipped while there is none.
    UsittVek::TimeCodeListC& list = m_timeCodeLists.back();
    // Frame range and rate apply to an open list. For an event the switch gets 0 in place of the
    // id, which leads to the event data below.
    switch (state == STATE_TIME_CODE_LIST ? id : 0) {
    case W::KW_FIRST_FRAME:
    case W::KW_LAST_FRAME:
        (id == W::KW_FIRST_FRAME ? list.firstFrame : list.lastFrame) = std::max(m_reader.ReadTimeCode(), 0);
        return true;
    case W::KW_FRAMES_PER_SECOND:
        list.framesPerSecond = m_reader.HasToken() ? std::max(m_reader.ReadInt(), 0) : 0;
        return true;
    default:
        break;
    }
    if (state != STATE_TIME_CODE || id != W::KW_TIME_CODE_DATA)
        return false;
    // The letter picks the target type and with it the layout of the rest. A cue has a list and a
    // number in ten-thousandths, so list 1 and cue 2.5 give 1 and 25000; submaster and macro
    // numbers stay whole.
    switch (m_reader.ReadLetter()) {
    case 'C':
        m_event.targetType = ShowEventC::TARGET_CUE;
        m_event.targetList = m_reader.ReadInt();
        m_event.targetNumber = ReadScaledNumber();
        break;
    case 'S': {
        m_event.targetType = ShowEventC::TARGET_SUBMASTER;
        m_event.targetNumber = m_reader.ReadInt();
        const int edge = m_reader.ReadLetter();
        m_event.action = edge == 'U'   ? Usitt::EDGE_UP
                         : edge == 'D' ? Usitt::EDGE_DOWN
                         : edge == 'B' ? Usitt::EDGE_BOTH
                                       : Usitt::EDGE_NONE;
        break;
    }
    case 'M':
        m_event.targetType = ShowEventC::TARGET_MACRO;
        m_event.targetNumber = m_reader.ReadInt();
        break;
    default:
        m_event.targetType = ShowEventC::TARGET_NONE;
        break;
    }
    return true;
}

void UsittVekImporterC::ReadChan(UsittVek::Levels& levels, int part)
{
    while (m_reader.HasToken()) {
        int channel = 0;
        int level = 0;
        // Pairs read before a malformed one stay in levels.
        if (!ReadChannelLevel(channel, level))
            return;
        // A "$$Param" line gives the intensity exactly: the percentage
        // stands only where none does.
        const auto given = levels.find({channel, VEK_INTENSITY});
        if (given != levels.end() && !given->second.fromChan)
            continue;
        UsittVek::LevelC entry;
        entry.value = level;
        // Marks the value as a 0 to 255 level from a percentage. A later "Chan" entry may replace
        // it, and so may a "$$Param" entry, so the order of the two kinds of line does not matter.
        entry.fromChan = true;
        entry.part = part;
        levels[{channel, VEK_INTENSITY}] = entry;
    }
}

bool UsittVekImporterC::HandleLevelSecondary(int id, UsittVek::Levels& levels, int part)
{
    if (id == Usitt::KW_CHAN) {
        ReadChan(levels, part);
        return true;
    }
    if (id != W::KW_PARAM)
        return false;
    std::array<char, LINE_CAPACITY> text{};
    m_reader.ReadRestOfLine(text.data(), static_cast<int>(text.size()));
    // Parsed into a map of its own so the channel range can be tested before anything reaches the
    // object. After an error the entries read up to that point are still merged.
    UsittVek::Levels read;
    if (!ParseParamLine(text.data(), part, read))
        m_reader.ReportError(Usitt::ERROR_NUMBER);
    for (const auto& [key, level] : read)
        if (key.first >= 1 && key.first <= m_channelLimit)
            levels[key] = level;
    return true;
}

bool UsittVekImporterC::HandleCueSecondary(int id)
{
    // Points into the map, whose elements stay in place when others are added. Null while no part
    // is open, which sends times and rate to the cue.
    UsittVek::PartC* part = m_part > 0 ? &m_cue.parts[m_part] : nullptr;
    switch (id) {
    case Usitt::KW_PART: {
        const int number = m_reader.ReadInt();
        if (number < 1) {
            // The part number is left as it was, so following lines still go to the part open
            // before, or to the cue.
            m_reader.ReportError(Usitt::ERROR_PART);
            return true;
        }
        m_part = number;
        // The lookup alone creates the part with its default values, so a part with no further
        // lines is still recorded.
        m_cue.parts[m_part];
        return true;
    }
    case W::KW_EXT_TEXT:
        if (part == nullptr)
            return false;
        part->label = ReadText();
        return true;
    case Usitt::KW_TEXT:
        m_cue.label = ReadText();
        return true;
    case Usitt::KW_UP:
        // Slots 1 and 2 of a part are its up and down times; outside a part the cue's own pair is
        // used.
        ReadTimeAndDelay(part != nullptr ? part->slots[0] : m_cue.up);
        return true;
    case Usitt::KW_DOWN:
        ReadTimeAndDelay(part != nullptr ? part->slots[1] : m_cue.down);
        return true;
    case W::KW_TIME_POSITION:
    case W::KW_TIME_COLOR:
    case W::KW_TIME_GRAPHIC:
        if (part == nullptr)
            return false;
        // Slots 3 to 5 in the order of their keywords.
        ReadTimeAndDelay(part->slots.at(static_cast<std::size_t>(id) - W::KW_TIME_POSITION + POSITION_SLOT_INDEX));
        return true;
    case W::KW_RATE:
        (part != nullptr ? part->rate : m_cue.rate) = m_reader.ReadInt();
        return true;
    case Usitt::KW_LINK:
        // The plain link names no list, so it points into list 1. It shares its fields with
        // "$$Link", and whichever comes later in the record stands.
        m_cue.linkList = 1;
        m_cue.linkNumber = ReadScaledNumber();
        return true;
    case W::KW_EXT_LINK:
        m_cue.linkList = m_reader.ReadInt();
        m_cue.linkNumber = ReadScaledNumber();
        return true;
    case Usitt::KW_FOLLOWON: {
        const int time = m_reader.ReadTime();
        if (time >= 0)
            m_cue.follows.push_back(time);
        return true;
    }
    default:
        // Levels carry the number of the open part, or 0, so one map serves the whole cue while
        // each level still tells which part set it.
        return HandleLevelSecondary(id, m_cue.levels, m_part);
    }
}

bool UsittVekImporterC::HandlePatchSecondary(int id)
{
    switch (id) {
    case Usitt::KW_TEXT:
        m_patchEntry.label = ReadText();
        return true;
    case W::KW_PROPORTION:
        m_patchEntry.proportion = m_reader.ReadInt();
        return true;
    case W::KW_CURVE:
        m_patchEntry.curve = m_reader.ReadInt();
        return true;
    case W::KW_OPTIONS:
        while (m_reader.HasToken()) {
            const int letter = m_reader.ReadLetter();
            // The letters combine, so "P" and "S" together set two bits; a letter not listed adds
            // none.
            m_patchEntry.options |= letter == 'P'   ? PatchDefC::OPTION_INVERT_PAN
                                    : letter == 'T' ? PatchDefC::OPTION_INVERT_TILT
                                    : letter == 'S' ? PatchDefC::OPTION_SWAP_PAN_TILT
                                                    : 0u;
        }
        return true;
    default:
        // "$$Pers" repeats the personality's model.
        return id == W::KW_PERS;
    }
}

// Routes a secondary record to the scratch object that the state says is open. True means the
// record was taken; false means it has no meaning for that kind of object.
bool UsittVekImporterC::HandleSecondary(int state, int id)
{
    switch (state) {
    case STATE_CUE:
        return HandleCueSecondary(id);
    case STATE_CUE_LIST:
        if (id != Usitt::KW_TEXT)
            return false;
        m_cueLists.back().label = ReadText();
        return true;
    case STATE_SUB:
        switch (id) {
        case Usitt::KW_TEXT:
            m_sub.label = ReadText();
            return true;
        case W::KW_INHIBITIVE_SUB:
            m_sub.inhibitive = true;
            return true;
        case Usitt::KW_UP:
        case Usitt::KW_DOWN:
        case W::KW_DWELL: {
            const int time = std::max(m_reader.ReadTime(), 0);
            (id == Usitt::KW_UP ? m_sub.upTime : id == Usitt::KW_DOWN ? m_sub.downTime : m_sub.dwellTime) = time;
            return true;
        }
        default:
            return HandleLevelSecondary(id, m_sub.levels, 0);
        }
    case STATE_PRESET:
    case STATE_PALETTE:
        if (id == Usitt::KW_TEXT) {
            m_levelObject.label = ReadText();
            return true;
        }
        if (id == W::KW_CHAN_LIST && state == STATE_PRESET) {
            // Only noted here; the record is still read to its end and StoreObject then leaves it
            // out.
            m_groupForOthers = true;
            return true;
        }
        return HandleLevelSecondary(id, m_levelObject.levels, 0);
    case STATE_GROUP:
        if (id == Usitt::KW_TEXT) {
            m_group.label = ReadText();
            return true;
        }
        if (id != W::KW_CHAN_LIST)
            return false;
        // The variable lives across the calls, so each call of ReadListChannel starts with the
        // channel found before it. The loop ends at the end of the line or at the first failure,
        // and channels found by then stay in the group.
        for (int channel = 0; m_reader.HasToken() && ReadListChannel(channel, m_channelLimit);)
            m_group.channels.push_back(channel);
        return true;
    case STATE_PERSONALITY:
        if (id != W::KW_MANUF && id != W::KW_MODEL)
            return false;
        (id == W::KW_MANUF ? m_personality.manufacturer : m_personality.model) = ReadText();
        return true;
    case STATE_PATCH:
        return HandlePatchSecondary(id);
    case STATE_TIME_CODE_LIST:
    case STATE_TIME_CODE:
        return HandleTimeCodeSecondary(state, id);
    default:
        return false;
    }
}

// Moves the finished scratch object into its collection in file order. Cue lists and time-code
// lists have no case, since HandleObjectKeyword stores them when they open.
void UsittVekImporterC::StoreObject(int state)
{
    switch (state) {
    case STATE_CUE:
        m_cues.push_back(std::move(m_cue));
        break;
    case STATE_SUB:
        m_subs.push_back(std::move(m_sub));
        break;
    case STATE_PRESET:
    case STATE_PALETTE:
        // The group written for other consoles comes from its "$Group".
        if (!m_groupForOthers)
            m_levelObjects.push_back(std::move(m_levelObject));
        break;
    case STATE_GROUP:
        m_groups.push_back(std::move(m_group));
        break;
    case STATE_PERSONALITY:
        // Keyed by number because patch entries refer to personalities that way; a repeated number
        // replaces the earlier one.
        m_personalities[m_personalityNumber] = m_personality;
        break;
    case STATE_PATCH:
        m_patch.push_back(m_patchEntry);
        break;
    case STATE_TIME_CODE:
        // The list is there because an event state is entered only when one has been collected.
        m_timeCodeLists.back().events.push_back(std::move(m_event));
        break;
    default:
        break;
    }
}
