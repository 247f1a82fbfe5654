#pragma once
// Turns the bytes of a USITT ASCII source into lines, tokens and typed
// values, keeps the dialect tables with the manufacturer and console codes
// of the run, and reports every error to the source with its line number.
//
// Lines: a line ends at CR, LF, or a CR LF or LF CR pair; it holds at most
// 80 characters (every character counts, dropped ones too); a longer line
// ends the input (error 10). Bytes of 128 and above (error 27) and control
// characters other than tab (error 28) are dropped. Leading separators are
// dropped; "!" starts a comment to the end of the line. Errors raised while
// a line is read carry the number of the line before it.
//
// Tokens are runs of characters between the separators space, tab, ",",
// "/", ";", "<", "=", ">" and "@".
//
// Value readers read the next token; an absent token reads as empty.
// Numbers are read in 64 bits: a value past 2147483647 is malformed.
//
// The run is good (RunIsGood) when "IDENT 3:0" was met and the input ended
// without an over-long line, another version or a failed read.
//
// Input goes through a fixed 512-byte buffer; lines and tokens live in fixed
// buffers: nothing is allocated per line. No lock: one run on one thread.

#include <array>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittKeywordTableC.h"

class UsittAsciiSourceC;

class UsittTextReaderC {
public:
    // One parameter entry ("12.3@200"): channel, attribute (1 intensity when
    // none was given), delimiter character and value.
    struct ParamLevelC {
        int channel = 0;
        int attribute = 1;
        char delimiter = 0;
        int value = 0;
    };
    // One range entry ("1>10=50"): first and last channel and the level.
    struct RangeLevelC {
        int first = 0;
        int last = 0;
        int level = Usitt::LEVEL_FULL;
    };

    UsittTextReaderC();

    // Starts a run over source (not owned): empty buffer, nothing pushed
    // back, line 0, manufacturer code 0, console code 1, run state cleared.
    void Reset(UsittAsciiSourceC* source);

    // Reports code with the current line number to the source.
    void ReportError(int code);
    void ReportNote(const char* text);

    // Reads the next line; true means there is no more input.
    bool ReadLine();
    // Takes the token at the scan position and moves past it and the
    // separators after it. At the end of the line the token is empty.
    void NextToken();
    const char* GetToken() const { return m_token.data(); }
    const char* GetLine() const { return m_line.data(); }
    // True while the line has a token left at the scan position.
    bool HasToken() const { return m_line[static_cast<std::size_t>(m_scan)] != '\0'; }
    int GetLineNumber() const { return m_lineNumber; }

    // Reads a line and gives the id of its first token in table, or one of
    // the codes 0, 240, 241, 242 and 496.
    int NextKeyword(const UsittKeywordTableC& table);

    int ReadInt();
    int ReadSignedInt();
    int ReadTenths();
    int ReadHundredths();
    double ReadReal();
    int ReadLetter();
    int ReadLevel();
    int ReadHexNumber();
    int ReadTime();
    int ReadClockTime();
    int ReadTimeCode();
    // Copies the line from the scan position (at most size - 1 characters,
    // terminated); the scan position stays.
    void ReadRestOfLine(char* destination, int size) const;
    // Decimal digits into number and, after a ".", into part (else 0), read
    // from the scan position; then the separators after them are skipped.
    void ReadNumberAndPart(int* number, int* part);
    // One parameter or range entry from the scan position, then the
    // separators after it. False when the line had nothing left.
    bool ReadParamLevel(ParamLevelC& entry);
    bool ReadRangeLevel(RangeLevelC& entry);

    // Reads the version token: true, with error 11, when it is not "3:0".
    bool CheckIdent();
    // Reads a manufacturer name and stores its code (0 when unknown).
    int ReadManufacturer();
    // Reads a console name and stores its code in the current manufacturer's
    // table (1 when not found or the manufacturer has no table).
    int ReadConsole();

    int GetManufacturerCode() const { return m_manufacturerCode; }
    int GetConsoleCode() const { return m_consoleCode; }
    void SetManufacturerCode(int code) { m_manufacturerCode = code; }
    void SetConsoleCode(int code) { m_consoleCode = code; }

    bool RunIsGood() const { return m_identOk && !m_fatal; }
    bool SawIdent() const { return m_identOk; }
    // An over-long line, another version or a failed read ended the run.
    bool HadFatalFault() const { return m_fatal; }

    // The upper-cased first up to KEYWORD_LENGTH characters of the current
    // token (letters a to z only are folded).
    void UpperToken(char* destination, int size) const;

private:
    static constexpr int END_OF_INPUT = 256;
    static constexpr int NOTHING_PUSHED = -1;

    int ReadCharacter();
    void SkipSeparators();
    int ReadDecimalLevel(const char* text);
    int ReadHexLevel(const char* text);

    UsittAsciiSourceC* m_source = nullptr;
    std::array<char, Usitt::INPUT_BUFFER> m_input{};
    int m_inputEnd = 0;
    int m_inputPosition = 0;
    int m_pushed = NOTHING_PUSHED;
    bool m_inputEnded = false;
    int m_lineNumber = 0;
    int m_scan = 0;
    std::array<char, Usitt::LINE_LENGTH + 1> m_line{};
    std::array<char, Usitt::LINE_LENGTH + 1> m_token{};
    int m_manufacturerCode = Usitt::MANUFACTURER_NONE;
    int m_consoleCode = Usitt::CONSOLE_PLAIN;
    bool m_identOk = false;
    bool m_fatal = false;

    UsittKeywordTableC m_manufacturers;
    UsittKeywordTableC m_qelConsoles;
    UsittKeywordTableC m_halvernConsoles;
};
