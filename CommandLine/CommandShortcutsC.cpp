#include "CommandLine/CommandShortcutsC.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "CommandLine/CharacterClass.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandStateC.h"
#include "CommandLine/CommandText.h"
#include "CommandLine/ICommandGrammarC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

namespace {

// Words that continue the previous command: the keyword and the mode it
// applies in (0 any).
constexpr KeywordRow kContinuation[] = {
    {KW_Chan, 0, false, 0, -1, 0},
    {KW_Select, 0, false, 0, -1, 0},
    {KW_PLUS, 0, false, 0, -1, 0},
    {KW_MINUS, 0, false, 0, -1, 0},
    {KW_Offset, 0, false, 0, -1, 0},
    {KW_Thru, 0, false, 0, -1, 0},
    {KW_AT_SIGN, 0, false, 0, -1, 0},
    {KW_At, 0, false, 0, -1, 0},
    {KW_Out, 0, false, 0, -1, 0},
    {KW_Home, 0, false, 0, -1, 0},
    {KW_Flip, 0, false, 0, -1, 0},
    {KW_Level, 0, false, 0, -1, 0},
    {KW_Full, 0, false, 0, -1, 0},
    {KW_Next, 0, false, 0, -1, 0},
    {KW_Last, 0, false, 0, -1, 0},
    {KW_Min, 0, false, 0, -1, 0},
    {KW_Make_Absolute, 0, false, 0, -1, 0},
    {KW_Make_Manual, 0, false, 0, -1, 0},
    {KW_Make_Null, 0, false, 0, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, 0, false, 0, -1, 0},
    {KW_AllNPs, 0, false, 0, -1, 0},
    {KW_TOKEN_CATEGORYTYPE, 0, false, 0, -1, 0},
    {KW_RecallFrom, 0, false, 0, -1, 0},
    {KW_Plus_10, 0, false, 0, -1, 0},
    {KW_Minus_10, 0, false, 0, -1, 0},
    {KW_Lamp_Control, 0, false, 0, -1, 0},
    {KW_Lamp_On, 0, false, 0, -1, 0},
    {KW_Douse, 0, false, 0, -1, 0},
    {KW_Calibrate, 0, false, 0, -1, 0},
    {KW_ShutDown_Fixture, 0, false, 0, -1, 0},
    {KW_Test_Fixture, 0, false, 0, -1, 0},
    {KW_CopyTo, 0, false, 0, -1, 0},
    {KW_CueOnly, 0, false, 1, -1, 0},
    {KW_Track, 0, false, 1, -1, 0},
    {KW_Assert, 0, false, 1, -1, 0},
    {KW_Block, 0, false, 1, -1, 0},
    {KW_Mark, 0, false, 1, -1, 0},
    {KW_Time, 0, false, 1, -1, 0},
    {KW_Delay, 0, false, 1, -1, 0},
    {KW_Intensity_Palette, 0, false, 1, -1, 0},
    {KW_Focus_Palette, 0, false, 1, -1, 0},
    {KW_Color_Palette, 0, false, 1, -1, 0},
    {KW_Beam_Palette, 0, false, 1, -1, 0},
    {KW_Preset, 0, false, 1, -1, 0},
    {KW_Effect, 0, false, 1, -1, 0},
    {KW_Assert, 0, false, 6, -1, 0},
    {KW_Block, 0, false, 6, -1, 0},
    {KW_Mark, 0, false, 6, -1, 0},
    {KW_Time, 0, false, 6, -1, 0},
    {KW_Delay, 0, false, 6, -1, 0},
    {KW_RemDim, 0, false, 6, -1, 0},
    {KW_Capture, 0, false, 6, -1, 0},
    {KW_Sneak, 0, false, 6, -1, 0},
    {KW_Park, 0, false, 6, -1, 0},
    {KW_Intensity_Palette, 0, false, 6, -1, 0},
    {KW_Focus_Palette, 0, false, 6, -1, 0},
    {KW_Color_Palette, 0, false, 6, -1, 0},
    {KW_Beam_Palette, 0, false, 6, -1, 0},
    {KW_Preset, 0, false, 6, -1, 0},
    {KW_Effect, 0, false, 6, -1, 0},
    {KW_Intensity_Palette, 0, false, 2, -1, 0},
    {KW_Focus_Palette, 0, false, 2, -1, 0},
    {KW_Color_Palette, 0, false, 2, -1, 0},
    {KW_Beam_Palette, 0, false, 2, -1, 0},
    {KW_Preset, 0, false, 2, -1, 0},
    {KW_Intensity_Palette, 0, false, 4, -1, 0},
    {KW_Focus_Palette, 0, false, 4, -1, 0},
    {KW_Color_Palette, 0, false, 4, -1, 0},
    {KW_Beam_Palette, 0, false, 4, -1, 0},
    {KW_Interface, 0, false, 19, -1, 0},
    {KW_WDMX, 0, false, 19, -1, 0},
    {KW_ACN, 0, false, 19, -1, 0},
    {KW_All, 0, false, 19, -1, 0},
    {KW_Offline, 0, false, 19, -1, 0},
    {KW_Label, 0, false, 19, -1, 0},
    {KW_Delete, 0, false, 19, -1, 0},
    {KW_Swap_Fixture, 0, false, 19, -1, 0},
    {KW_Invert_Pan, 0, false, 19, -1, 0},
    {KW_Invert_Tilt, 0, false, 19, -1, 0},
    {KW_TOKEN_MANUFTYPE, 0, false, 19, -1, 0},
    {KW_Type, 0, false, 19, -1, 0},
    {KW_Address, 0, false, 19, -1, 0},
    {KW_Part, 0, false, 19, -1, 0},
    {KW_Text1, 0, false, 19, -1, 0},
    {KW_Text2, 0, false, 19, -1, 0},
    {KW_Text3, 0, false, 19, -1, 0},
    {KW_Text4, 0, false, 19, -1, 0},
    {KW_Notes, 0, false, 19, -1, 0},
    {KW_Proportion, 0, false, 19, -1, 0},
    {KW_Curve, 0, false, 19, -1, 0},
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kParameterWord[] = {
    {KW_TOKEN_PARAMETERTYPE, 0, false, 0, -1, 0},
    KEYWORD_TABLE_END,
};

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

bool EndsInNumber(const std::string& text)
{
    return !text.empty() && ClassOf(text.back()) == CharacterClass::NUMBER;
}

void TrimEnd(std::string& text)
{
    while (!text.empty() && ClassOf(text.back()) == CharacterClass::BLANK)
        text.pop_back();
}

// The text without its last word; a number loses only its last digit.
void DropLastWord(std::string& text)
{
    TrimEnd(text);
    if (EndsInNumber(text)) {
        text.pop_back();
        return;
    }
    const std::size_t blank = text.find_last_of(' ');
    text.resize(blank == std::string::npos ? 0 : blank + 1);
}

std::string LastWordOf(const std::string& text)
{
    const std::vector<std::string> words = Words(text);
    return words.empty() ? std::string() : words.back();
}

bool IsToken(const ParserToken& token, CommandKeywordId keyword)
{
    return ParserStateC::IsWord(&token, keyword);
}

} // namespace

CommandStateC* CommandShortcutsC::Root(CommandLineC& line)
{
    return dynamic_cast<CommandStateC*>(line.GetRootState());
}

std::int32_t CommandShortcutsC::HighestChannel(CommandLineC& line)
{
    IShowDataC* show = line.GetShowData();
    if (show == nullptr || show->GetSystemSettings() == nullptr || show->GetSystemSettings()->GetNumberOfChannels() < 1)
        return 1;
    return show->GetSystemSettings()->GetNumberOfChannels();
}

std::int32_t CommandShortcutsC::StepChannel(std::int32_t reference, bool next, std::int32_t highest)
{
    return SelectionStateC::StepChannel(reference, next, 1, highest);
}

// ---- edit commands ------------------------------------------------------------------------

bool CommandShortcutsC::RunEditCommand(CommandLineC& line, const char* word, std::int32_t& result)
{
    result = 0;
    if (SameWord(word, CommandKeyword(KW_Undo))) {
        if (CommandStateC* root = Root(line))
            root->ClearUserSelection();
        line.ResetParser();
        return true;
    }
    if (SameWord(word, CommandKeyword(KW_TOKEN_RESET_COMMAND))) {
        line.Clear();
        return true;
    }
    result = Backspace(line);
    return true;
}

std::int32_t CommandShortcutsC::Backspace(CommandLineC& line)
{
    const bool done = line.GetRootState()->GetSubState() == ICommandGrammarC::ROOT_COMMAND_DONE;
    if (line.GetLastToken()[0] != '\0' && !done) {
        std::string display = line.GetDisplayText();
        std::string trimmed = display;
        TrimEnd(trimmed);
        if (EndsInNumber(trimmed)) {
            line.SetPendingWord("");
            line.SetText(trimmed.c_str());
        }
        line.ClearLastToken();
        return line.Reparse();
    }
    const std::string pending = line.GetPendingWord();
    if (!pending.empty()) {
        line.SetPendingWord(pending.substr(0, pending.size() - 1).c_str());
        const std::string display = line.GetDisplayText();
        if (!display.empty() && pending.size() == 1 && LastWordOf(display) == CommandKeyword(KW_Chan))
            return RefeedWithoutConnectives(line, display);
        return line.Reparse();
    }
    if (CommandStateC* root = Root(line))
        root->ClearUserSelection();
    if (!done && line.GetDisplayText()[0] != '\0')
        return RemoveLastWordAndRefeed(line, line.GetDisplayText());
    line.ResetParser();
    return 0;
}

std::int32_t CommandShortcutsC::RemoveLastWordAndRefeed(CommandLineC& line, std::string text)
{
    ClockTimesToDigits(text);
    DropLastWord(text);
    return RefeedWithoutConnectives(line, text);
}

std::int32_t CommandShortcutsC::RefeedWithoutConnectives(CommandLineC& line, std::string text)
{
    for (;;) {
        const std::string last = LastWordOf(text);
        if (last.empty()
            || !(last == CommandKeyword(KW_Chan) || last == CommandKeyword(KW_COLON) || last == CommandKeyword(KW_Down)))
            break;
        TrimEnd(text);
        text.resize(text.size() - last.size());
    }
    TrimEnd(text);
    if (text.empty()) {
        line.Clear();
        return 0;
    }
    if (!EndsInNumber(text))
        text += ' ';
    return line.Refeed(text.c_str());
}

// ---- continuation and +10/-10 -----------------------------------------------------------

bool CommandShortcutsC::ContinuesPrevious(CommandLineC& line, const char* token)
{
    CommandStateC* root = Root(line);
    if (root == nullptr || !line.IsFinished())
        return false;
    ContextC* context = line.GetContext();
    const std::int32_t mode = context == nullptr ? 0 : context->GetKind();
    if (mode == TargetType::GROUP || mode == TargetType::EFFECT || mode == TargetType::SETUP)
        return false;
    char word[COMMAND_WORD_SIZE];
    CopyCommandText(word, sizeof word, token);
    ParserToken probe {word, true, CommandLineC::INPUT_TYPED};
    if (IsToken(probe, KW_Plus_10) || IsToken(probe, KW_Minus_10)) {
        CutForLevelStep(line);
        return false;
    }
    if (root->FindRow(kContinuation, &probe) == nullptr)
        return false;
    if (IsToken(probe, KW_Offset) || IsToken(probe, KW_Part)) {
        const std::string text = line.GetText();
        const std::size_t at = text.find(word);
        if (at != std::string::npos && static_cast<std::int32_t>(at) < line.GetReusableLength())
            line.SetReusableLength(static_cast<std::int32_t>(at));
    }
    return true;
}

void CommandShortcutsC::CutForLevelStep(CommandLineC& line)
{
    CommandStateC* root = Root(line);
    const std::vector<std::string> words = Words(line.GetText());
    std::size_t cut = 0;
    bool inRun = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        char word[COMMAND_WORD_SIZE];
        CopyCommandText(word, sizeof word, words[i].c_str());
        ParserToken probe {word, true, CommandLineC::INPUT_TYPED};
        const bool level = words[i] == CommandKeyword(KW_AT_SIGN) || root->FindRow(kParameterWord, &probe) != nullptr;
        if (level) {
            inRun = true;
            cut = i + 1;
        } else if (inRun) {
            break;
        }
    }
    if (cut == 0)
        return;
    std::string text;
    for (std::size_t i = 0; i < cut; ++i)
        text += words[i] + " ";
    line.Refeed(text.c_str());
}

// ---- Next and Last --------------------------------------------------------------------------

std::int32_t CommandShortcutsC::BeforeToken(CommandLineC& line, ParserToken& token)
{
    const bool next = IsToken(token, KW_TOKEN_Next);
    if (!next && !IsToken(token, KW_TOKEN_Last))
        return 0;
    return NextLastKey(line, token, next);
}

std::int32_t CommandShortcutsC::NextLastKey(CommandLineC& line, ParserToken& token, bool next)
{
    line.SetNumber(0.0);
    const std::string reusable = std::string(line.GetText()).substr(
        0, static_cast<std::size_t>(std::max(0, std::min<std::int32_t>(line.GetReusableLength(),
                                                                         static_cast<std::int32_t>(std::strlen(line.GetText()))))));
    const bool colon = reusable.find(CommandKeyword(KW_COLON)) != std::string::npos;
    if (!line.IsFinished()) {
        std::string display = line.GetDisplayText();
        TrimEnd(display);
        if (!EndsInNumber(display))
            return 0;
        const std::string number = LastWordOf(display);
        display.resize(display.size() - number.size());
        double value = 0.0;
        ReadNumber(number.c_str(), value);
        line.SetText(display.c_str());
        line.SetPendingWord("");
        line.Reparse();
        line.SetNumber(value);
        return 0;
    }
    ContextC* context = line.GetContext();
    ChannelLevelListC* selection = context == nullptr ? nullptr : context->GetUserSelection(false);
    int lowest = -1;
    int highest = -1;
    if (selection != nullptr)
        selection->ChannelRange(lowest, highest);
    const std::int32_t mode = context == nullptr ? 0 : context->GetKind();
    const bool several = lowest != highest;
    if (colon)
        return 0;
    char text[COMMAND_TEXT_SIZE];
    if (several) {
        if (reusable.empty() || mode == TargetType::GROUP || mode == TargetType::EFFECT)
            return 0;
        std::snprintf(text, sizeof text, "%s %s %s %d %s ", reusable.c_str(), CommandKeyword(KW_COLON),
                      CommandKeyword(KW_Chan), next ? lowest : highest, CommandKeyword(KW_ENTER));
    } else {
        if (reusable.empty())
            return 0;
        const ParsedCommandC* command = line.GetParsedCommand();
        std::string rest = std::string(line.GetText()).substr(reusable.size());
        if (command == nullptr || !(command->Tokens().Options().check || command->Tokens().Options().remainderDim))
            rest.clear();
        const std::int32_t channel = StepChannel(lowest, next, HighestChannel(line));
        std::snprintf(text, sizeof text, "%s %d %s%s ", CommandKeyword(KW_Chan), channel, rest.c_str(),
                      CommandKeyword(KW_ENTER));
    }
    token.text[0] = '\0';
    return line.Refeed(text);
}

// ---- special keys -------------------------------------------------------------------------

bool CommandShortcutsC::RewriteSpecialKey(CommandLineC& line, ParserToken& token, std::int32_t& result)
{
    result = 0;
    if (IsToken(token, KW_ENTER) || IsToken(token, KW_ENTER_2)) {
        if (line.GetDisplayText()[0] != '\0')
            return false;
        token.text[0] = '\0';
        return true;
    }
    if (IsToken(token, KW_At)) {
        CopyCommandText(token.text, COMMAND_WORD_SIZE, CommandKeyword(KW_AT_SIGN));
        return false;
    }
    if (IsToken(token, KW_CueOnlyTrack)) {
        const std::string last = line.LastWord();
        if (last == CommandKeyword(KW_CueOnly) || last == CommandKeyword(KW_Track)) {
            line.TakeLastWord();
            CopyCommandText(token.text, COMMAND_WORD_SIZE,
                            CommandKeyword(last == CommandKeyword(KW_CueOnly) ? KW_Track : KW_CueOnly));
        } else {
            // No submaster on the user's fader to ask counts as not tracking.
            CopyCommandText(token.text, COMMAND_WORD_SIZE, CommandKeyword(KW_CueOnly));
        }
        return false;
    }
    if (IsToken(token, KW_Select_Last)) {
        const std::int32_t sub = line.GetRootState()->GetSubState();
        token.text[0] = '\0';
        if (sub != ICommandGrammarC::ROOT_START && sub != ICommandGrammarC::ROOT_COMMAND_DONE) {
            result = ParserStateC::RESULT_SYNTAX;
            return true;
        }
        std::string previous = line.GetPreviousText();
        const std::size_t colon = previous.find(CommandKeyword(KW_COLON));
        if (colon != std::string::npos)
            previous.resize(colon);
        if (previous.rfind(CommandKeyword(KW_Query), 0) == 0)
            previous = previous + " " + CommandKeyword(KW_Select) + " ";
        result = line.FeedText(previous.c_str(), CommandLineC::INPUT_REFEED, true);
        return true;
    }
    if (IsToken(token, KW_Edit)) {
        if (ContextC* context = line.GetContext())
            context->SetListView(false);
        line.SetParserState(0, 0);
        token.text[0] = '\0';
        return true;
    }
    return false;
}
