#pragma once
// The numbers of the USITT ASCII import: the error codes the reader reports,
// the keyword ids with the codes that stand in for ids, the manufacturer and
// console codes that choose a dialect, and the limits of the text.

namespace Usitt {

// Error codes (reported with the line number to the source).
enum ErrorCode : int {
    ERROR_END_OF_DATA = 0,       // ENDDATA reached; the run ends normally
    ERROR_SUB_PAGE = 7,          // submaster page below 1
    ERROR_SUB_NUMBER = 8,        // submaster number 0
    ERROR_PART = 9,              // part outside 1 to 100
    ERROR_LINE_TOO_LONG = 10,    // more than 80 characters; input ends
    ERROR_VERSION = 11,          // IDENT names another version; the run ends
    ERROR_END_OF_INPUT = 12,     // end of the input
    ERROR_SET_WORD = 14,         // unknown word after SET
    ERROR_SECONDARY = 15,        // secondary keyword outside an object or not taken by it
    ERROR_NUMBER = 18,           // malformed number, letter, tenths or hundredths
    ERROR_HEX_LEVEL = 19,        // malformed hexadecimal level
    ERROR_CHANNEL = 21,          // channel out of range; the rest of the line is ignored
    ERROR_DIMMER = 22,           // dimmer out of range; the rest of the line is ignored
    ERROR_DECIMAL_LEVEL = 23,    // malformed decimal level
    ERROR_RACK = 24,             // rack number not 1
    ERROR_TIME = 25,             // malformed time
    ERROR_SET_VALUE = 26,        // SET CHANNELS or DIMMERS out of range
    ERROR_HIGH_BYTE = 27,        // byte with the top bit set, dropped
    ERROR_CONTROL_CHARACTER = 28 // control character, dropped
};

// Codes NextKeyword gives in place of a registered id.
enum KeywordCode : int {
    CODE_UNKNOWN_WORD = 0,        // unknown word not beginning with "$": ignored
    CODE_EMPTY_LINE = 240,        // blank or comment-only line
    CODE_END_OF_INPUT = 241,      // end of file, failed read or over-long line
    CODE_UNKNOWN_SECONDARY = 242, // unknown "$$" word: ignored
    CODE_UNKNOWN_OBJECT = 496     // unknown "$" word: skipped with its secondaries
};

// Keyword classes by id range.
constexpr int BASIC_LAST = 255;
constexpr int OBJECT_FIRST = 256;
constexpr int OBJECT_LAST = 511;
constexpr int SECONDARY_FIRST = 512;
constexpr int SECONDARY_LAST = 767;

inline bool IsBasicKeyword(int id) { return id >= 0 && id <= BASIC_LAST; }
inline bool IsObjectKeyword(int id) { return id >= OBJECT_FIRST && id <= OBJECT_LAST; }
inline bool IsSecondaryKeyword(int id) { return id >= SECONDARY_FIRST && id <= SECONDARY_LAST; }

// Keywords every dialect registers.
enum CommonKeyword : int {
    KW_CLEAR = 1,
    KW_CONSOLE = 2,
    KW_ENDDATA = 3,
    KW_IDENT = 4,
    KW_MANUFACTUR = 5,
    KW_PATCH = 6,
    KW_SET = 7,
    KW_CUE = 257,
    KW_GROUP = 258,
    KW_SUB = 259,
    KW_CHAN = 513,
    KW_DOWN = 514,
    KW_FOLLOWON = 515,
    KW_LINK = 516,
    KW_PART = 517,
    KW_TEXT = 518,
    KW_UP = 519
};

// Manufacturer codes.
enum Manufacturer : int { MANUFACTURER_NONE = 0, MANUFACTURER_QEL = 1, MANUFACTURER_HALVERN = 3 };

// Console codes: the dialect that reads the rest of the file; 0 ends the run.
enum Console : int {
    CONSOLE_DONE = 0,
    CONSOLE_PLAIN = 1,
    CONSOLE_DALVENMORE = 2,
    CONSOLE_KORVANTH = 3,
    CONSOLE_QUINTAROS = 5,
    CONSOLE_SOLMARIS = 7,
    // This console's own export (manufacturer QEL).
    CONSOLE_VEK = 8
};

// The text.
constexpr int LINE_LENGTH = 80;      // characters of a line, its end not counted
constexpr int INPUT_BUFFER = 512;    // bytes asked of the source at a time
constexpr int KEYWORD_LENGTH = 10;   // significant characters of a keyword
constexpr int LABEL_LENGTH = 80;     // label fields: 79 characters and a terminator
constexpr int VERSION_LENGTH = 3;
constexpr const char* VERSION = "3:0";

// Dialect limits.
constexpr int PLAIN_CHANNEL_MAX = 10000;
constexpr int PLAIN_DIMMER_MAX = 32767;
constexpr int QUINTAROS_CHANNEL_MAX = 4608;
constexpr int QUINTAROS_DIMMER_MAX = 8192;

// Time codes "hh:mm:ss:ff", read and written at 30 frames a second.
constexpr int MINUTES_PER_HOUR = 60;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int FRAMES_PER_SECOND = 30;
// The other frame rates a time-code list may run at.
constexpr int FRAMES_PER_SECOND_FILM = 24;
constexpr int FRAMES_PER_SECOND_PAL = 25;

// The export's level references: palette kinds 1 to 4, then presets
// ("2FP3", "4PR12.5").
constexpr int PALETTE_KIND_COUNT = 4;
constexpr const char* PALETTE_PREFIXES[PALETTE_KIND_COUNT] = {"IP", "FP", "CP", "BP"};
constexpr const char* PRESET_PREFIX = "PR";
// The edges of a submaster's time-code event ("U", "D", "B"; "N" for none).
enum SubmasterEdge : int {
    EDGE_NONE = 0,
    EDGE_UP = 1,
    EDGE_DOWN = 2,
    EDGE_BOTH = 3
};

// Levels.
constexpr int LEVEL_FULL = 255;
constexpr int PERCENT_FULL = 100;
// Preset and palette references and generated preset numbers are kept in
// hundredths.
constexpr double HUNDREDTHS_PER_UNIT = 100.0;

} // namespace Usitt
