// Feeds random text to a user's command line over the console's grammar in
// random chunks and input kinds (typed text, events, re-feeds, single
// keywords, from this console or another), sometimes in the label-text
// state. After every feed the line's buffers stay within their bounds and
// the result is one of the grammar's codes. The words of the input are then
// typed one at a time, as keys: a word the grammar rejects while a channel
// selection is read (or right after it) leaves the shown text as it was
// before it. The same chunks then go to
// a second command line whose grammar owns the target list, value entry and
// level states, configured from the bits of the first byte. The dictionary
// (fuzz/dict/command_line_feed.dict) holds the grammar's words.
//
// Input: a run of chunks, each a control byte (low three bits: the input
// kind 0, 1, 2, 3, 4, 5, 0, 2; bit 3: from another console; bit 4: label
// text state first), a length byte and that many bytes of text.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "CommandLine/CommandStateC.h"
#include "CommandLine/CommandText.h"
#include "CommandLine/ParserStateC.h"

#include "fuzz/support/FuzzCommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("command_line_feed");
    FuzzSupport::MainEnvironment();
    FuzzSupport::SubStateEnvironment();
    return 0;
}

namespace {

void FeedChunks(CommandLineC& line, const std::uint8_t* data, std::size_t size)
{
    static const std::int32_t KINDS[] = {0, 1, 2, 3, 4, 5, 0, 2};
    line.Clear();
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const std::uint8_t control = data[pos];
        const std::size_t length = data[pos + 1];
        pos += 2;
        const std::size_t take = length < size - pos ? length : size - pos;
        // Long inputs: a length of 255 repeats the chunk to over 4095 bytes.
        std::string text(reinterpret_cast<const char*>(data + pos), take);
        if (length == 255)
            for (int i = 0; i < 5; ++i)
                text += text + std::string(1, static_cast<char>(control));
        pos += take;
        if (control & 0x10)
            line.SetParserState(CommandLineC::STATE_LABEL_TEXT, 0);
        const std::int32_t result = line.FeedText(text.c_str(), KINDS[control & 7], (control & 0x08) == 0);
        FuzzSupport::FuzzCheck(result >= 0 && result <= 43 && result != 1 && result != 3 && result != 4,
                               "command_line_feed", "a result outside the parser's codes");
        FuzzSupport::CheckLine(line, "command_line_feed");
    }
}

// Words whose handling edits or re-feeds the line before the grammar sees
// them (continuation aside): their effect on the text is their own.
bool RewritesTheLine(const std::string& word)
{
    for (CommandKeywordId keyword : {KW_TOKEN_Next, KW_TOKEN_Last, KW_Plus_10, KW_Minus_10, KW_Select_Last, KW_Undo,
                                     KW_TOKEN_CLEAR_CMD, KW_TOKEN_RESET_COMMAND, KW_Edit, KW_CueOnlyTrack}) {
        if (SameWord(word.c_str(), CommandKeyword(keyword)))
            return true;
    }
    return word.find_first_of("\b\r") != std::string::npos;
}

// A word the tokenizer takes as one token: letters and "_", digits, or a
// single character.
bool OneToken(const std::string& word)
{
    bool letters = true;
    bool digits = true;
    for (const char c : word) {
        letters = letters && (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_');
        digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    }
    return word.size() == 1 || letters || digits;
}

// The shown text without its blanks: a re-parse keeps a trailing number
// open for more digits, and writes a number that ends in "." apart from
// the word before it.
std::string Trimmed(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

void TypeWords(CommandLineC& line, const std::uint8_t* data, std::size_t size)
{
    line.Clear();
    std::istringstream words(std::string(reinterpret_cast<const char*>(data), size));
    std::string word;
    while (words >> word) {
        const std::int32_t sub = line.GetRootState()->GetSubState();
        // Checked while a channel selection is read or has just ended.
        const bool midCommand = !line.IsFinished()
            && (sub == CommandStateC::SUB_SELECTION || sub == CommandStateC::SUB_AFTER_SELECTION)
            && line.GetPendingWord()[0] == '\0';
        const std::string before = Trimmed(line.GetDisplayText());
        const std::int32_t result = line.FeedText((word + " ").c_str(), CommandLineC::INPUT_TYPED, true);
        FuzzSupport::CheckLine(line, "command_line_feed");
        // Code 2 comes from a state the grammar does not have yet: the text
        // re-parsed after it ends there too.
        if (midCommand && OneToken(word) && !RewritesTheLine(word) && result != 0 && result != RESULT_CONFIRM &&
            result != RESULT_NOT_VALID)
            FuzzSupport::FuzzCheck(before == Trimmed(line.GetDisplayText()), "command_line_feed",
                                   "a rejected word changed the text before it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    FuzzSupport::FuzzMainLineC& main = FuzzSupport::MainEnvironment();
    main.Restart();
    FeedChunks(main.Line(), data, size);
    main.Restart();
    TypeWords(main.Line(), data, size);
    FuzzSupport::FuzzSubStateLineC& subStates = FuzzSupport::SubStateEnvironment();
    subStates.Configure(size > 0 ? data[0] : 0);
    FeedChunks(subStates.Line(), data, size);
    return 0;
}
