#pragma once
// The USITT ASCII export: walks the show and hands finished lines to a line
// output. Every section starts with a rule of "!" and comments that explain
// the console's own "$" and "$$" records for a person reading the file. The
// level lines hold each cue's look (every channel and parameter at that cue,
// tracked values included), so that any reader rebuilds the looks.
//
// Object numbers arrive as the show stores them: cues, groups, presets and
// palettes in ten-thousandths, submasters, lists and time-code lists plain.
//
// Created for one export, used once, destroyed. Reads the show without a
// lock of its own: the caller holds what the show needs (the context lock).

#include "ImportExport/Usitt/UsittCodes.h"

#include <memory>
#include <string>
#include <vector>

class ChannelLevelC;
class ChannelLevelListC;
class CueC;
class CueListC;
class EventListC;
class GroupC;
class TargetC;
class ParamLevelC;
class PartTimingC;
class ShowData;
class ShowEventC;
class ShowReportC;
class UsittAsciiOutputC;

struct UsittAsciiWriterOptionsC {
    // The program's version text after "$$Software".
    std::string versionText;
};

class UsittAsciiWriterC {
public:
    // Keyword ids; the reader's shared ones keep their ids.
    enum KeywordId : int {
        KW_CLEAR = Usitt::KW_CLEAR,
        KW_CONSOLE = Usitt::KW_CONSOLE,
        KW_ENDDATA = Usitt::KW_ENDDATA,
        KW_IDENT = Usitt::KW_IDENT,
        KW_MANUFACTURER = Usitt::KW_MANUFACTUR,
        KW_PATCH = Usitt::KW_PATCH,
        KW_SET = Usitt::KW_SET,
        KW_CATEGORY = 8,
        KW_SOFTWARE = 9,
        KW_FORMAT = 10,
        KW_CUE = Usitt::KW_CUE,
        KW_GROUP = Usitt::KW_GROUP,
        KW_SUB = Usitt::KW_SUB,
        KW_EXT_CUE = 260,
        KW_CUE_LIST = 261,
        KW_INTENSITY_PALETTE = 262,
        KW_FOCUS_PALETTE = 263,
        KW_COLOR_PALETTE = 264,
        KW_BEAM_PALETTE = 265,
        KW_EXT_PATCH = 266,
        KW_PERSONALITY = 267,
        KW_PARAM_TYPE = 268,
        KW_EXT_GROUP = 269,
        KW_TC_LIST = 270,
        KW_TIME_CODE = 271,
        KW_CHAN = Usitt::KW_CHAN,
        KW_DOWN = Usitt::KW_DOWN,
        KW_FOLLOW_ON = Usitt::KW_FOLLOWON,
        KW_LINK = Usitt::KW_LINK,
        KW_PART = Usitt::KW_PART,
        KW_TEXT = Usitt::KW_TEXT,
        KW_UP = Usitt::KW_UP,
        KW_PARAM = 520,
        KW_PROPORTION = 521,
        KW_CURVE = 522,
        KW_OPTIONS = 523,
        KW_MANUF = 524,
        KW_MODEL = 525,
        KW_PERS = 526,
        KW_EXT_TEXT = 527,
        KW_RATE = 528,
        KW_TIME_POSITION = 529,
        KW_TIME_COLOR = 530,
        KW_TIME_GRAPHIC = 531,
        KW_EXT_LINK = 532,
        KW_INHIBITIVE_SUB = 533,
        KW_DWELL = 534,
        KW_SHORT_NAME = 535,
        KW_CHAN_LIST = 536,
        KW_FIRST_FRAME = 537,
        KW_LAST_FRAME = 538,
        KW_FRAMES_PER_SECOND = 539,
        KW_TIME_CODE_DATA = 540,
        KW_ALL = 1025,
        KW_CHANNELS = 1026,
        KW_DIMMERS = 1027
    };

    static constexpr int LINE_LIMIT = 79;
    static constexpr int INDENT = 3;
    static constexpr char SEPARATOR = ' ';
    static constexpr char LEVEL_CHARACTER = '@';
    static constexpr int NORMAL_RATE = 100;
    static constexpr int NORMAL_PROPORTION = 100;
    static constexpr int CATEGORY_COUNT = 7;

    // One parameter type as the file names it.
    struct ParamEntryC {
        std::string firstName;
        std::string secondName;
        int category = 0;
        bool present = true;
        bool used = false;
    };

    explicit UsittAsciiWriterC(UsittAsciiWriterOptionsC options = {});
    virtual ~UsittAsciiWriterC();
    UsittAsciiWriterC(const UsittAsciiWriterC&) = delete;
    UsittAsciiWriterC& operator=(const UsittAsciiWriterC&) = delete;

    // Writes the whole file; true when the output took every line.
    virtual bool Export(UsittAsciiOutputC& output, ShowData& show);

    // The keyword's text as written; "$$Unknown Key" for an id not known.
    static const char* KeywordText(int id);
    // Number forms of numbers in ten-thousandths: up to four decimals
    // without trailing zeros ("12.5"), or at most two ("12.05").
    static std::string FormatNumber(int value);
    static std::string FormatNumber2(int value);
    // Milliseconds as "h:mm:ss", "m:ss" or "s", with ".tenths" when not 0.
    static std::string FormatTime(int milliseconds);
    // Frames at 30 per second as "hh:mm:ss:ff".
    static std::string FormatTimeCode(int frames);

    // The tables Export builds (for the sections that read them).
    const std::vector<ParamEntryC>& Parameters() const { return m_parameters; }

    // Part numbers of the level lines: -1 takes the levels of every part.
    static constexpr int ANY_PART = -1;
    // Lines are written once they pass these lengths.
    static constexpr std::size_t CHAN_LINE_BREAK = 68;
    static constexpr std::size_t PARAM_LINE_BREAK = 62;
    static constexpr std::size_t CHAN_LIST_LINE_BREAK = 75;

    // A cue's look: every channel parameter the list gives a value at the
    // cue (tracked values included), with the cue's own flags, mark and part
    // on what it moves itself. Tracked values of a cue with parts go to its
    // first part. out: a list of the display kind. Needs the context lock
    // held.
    static void CollectCueLook(CueListC& list, TargetC& cue, ChannelLevelListC& out);

private:
    // ---- line primitives ----
    void WriteLine();
    void WriteBlankLine();
    void WriteComment(const char* text);
    void WriteRule();
    void BeginKeywordLine(int id, bool indented);
    void BeginSecondary(int id) { BeginKeywordLine(id, true); }
    // Appends text, control characters as blanks, keeping the line limit.
    void AppendValueText(const char* text);
    void AppendRaw(const std::string& text);
    void WriteTextRecord(const char* text, bool plain);
    void WriteRateRecord(int rate);
    void WriteTimeRecord(int id, int time, int delay);
    void AppendTimeCode(int frames);
    void WriteComments(std::initializer_list<const char*> lines);

    // ---- tables ----
    void BuildParameterTable();
    void MarkUsedParameters();

    // ---- fixture records ----
    void WriteHeader();
    void WriteCategories();
    void WriteParameterTypes();
    void WritePersonalities();
    void WritePatch();
    // The entries of one address once more as "Patch" lines, for consoles
    // that read no "$Patch".
    void WriteDimmerPatch();
    void WriteLevelComments();

    // ---- level lines (UsittAsciiWriterLevels.cpp) ----
    // Ascending channels of the list: all, or those with a level of a
    // parameter other than intensity.
    enum class ChannelsE { ALL, WITH_PARAMETERS };
    static std::vector<int> CollectExportChannels(const ChannelLevelListC& list, ChannelsE which);
    static std::vector<int> SortedParamsOfChannel(const ChannelLevelC& record);
    void WriteChannelLevels(const ChannelLevelListC& list, const std::vector<int>& channels, int part);
    void WriteParamLevels(const ChannelLevelListC& list, const std::vector<int>& channels, int part);
    std::string FormatParamValue(const ChannelLevelC& record, const ParamLevelC& level) const;
    double ScaleLevelToOutput(const ChannelLevelC& record, int parameter, double level) const;

    // ---- show objects (UsittAsciiWriterObjects.cpp) ----
    void WriteCues();
    void WriteCue(CueListC& list, TargetC& cue, bool firstList);
    void WriteCueLinks(TargetC& cue);
    void WritePartTimes(const PartTimingC& timing);
    void WriteSubmasters();
    void WritePresets();
    // A preset or palette: keyword and number, label, with "Chan" lines
    // ahead when asked, "$$Param" lines.
    void WriteParamObject(int keyword, int key, const char* label, ChannelLevelListC& levels, bool withChan);
    void WritePalettes();
    void WriteGroups();
    // The group's "$$ChanList" lines.
    void WriteChanList(GroupC& group);
    // The group as a standard "Group" record (key: its number in
    // ten-thousandths).
    void WriteGroupForOtherConsoles(GroupC& group, int key);
    void WriteTimeCodeLists();
    void WriteTimeCodeList(const EventListC& list);
    void WriteTimeCodeEvent(const ShowEventC& event);

    UsittAsciiWriterOptionsC m_options;
    UsittAsciiOutputC* m_output = nullptr;
    ShowData* m_show = nullptr;
    std::string m_line;
    bool m_allWritten = true;
    std::vector<ParamEntryC> m_parameters;
    // The personality list and its patched marks.
    std::unique_ptr<ShowReportC> m_personalities;
    // The look of the cue being written, kept for the next cue.
    std::unique_ptr<ChannelLevelListC> m_look;
};
