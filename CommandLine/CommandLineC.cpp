/*
 * Cuts input into tokens and drives the grammar's root state with them, keeping the shown text in
 * step with what the grammar accepted. FeedText is the loop: it expands parameter words, takes off
 * edit commands, joins the pending word to the input, lets the shortcuts act and hands the token
 * to RunToken, which on a rejection restores the text and parses it again. Accepted text, pending
 * word and display are separate buffers, so a change to the first two needs RebuildDisplay.
 * Initialize must run before any feeding, since it makes the parsed command, the root state and
 * the shortcuts.
 */
#include "CommandLine/CommandLineC.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "CommandLine/CharacterClass.h"
#include "Engine/Context/CommandLineListener.h"
#include "CommandLine/CommandTokenizer.h"
#include "CommandLine/ICommandGrammarC.h"
#include "CommandLine/InputShortcutsC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/TextEventParser.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/IActionExecutorC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

namespace {

constexpr int kParserErrorCategory = 34;
constexpr int kStatusCategory = 30;
constexpr int kLiveText = 1;
constexpr int kBlindText = 2;
constexpr std::size_t kMessageTextSize = 201;

// Enter has two spellings, and both are compared byte for byte, whereas IsKeyword leaves the
// comparison to SameWord.
bool IsEnter(const char* token)
{
    return std::strcmp(token, CommandKeyword(KW_ENTER)) == 0 || std::strcmp(token, CommandKeyword(KW_ENTER_2)) == 0;
}

bool IsKeyword(const char* token, CommandKeywordId keyword)
{
    return SameWord(token, CommandKeyword(keyword));
}

bool IsEditCommandWord(const char* token)
{
    return IsKeyword(token, KW_TOKEN_CLEAR_CMD) || std::strcmp(token, CommandKeyword(KW_BACKSPACE)) == 0
        || IsKeyword(token, KW_Undo) || IsKeyword(token, KW_TOKEN_RESET_COMMAND);
}

// Appends source to the terminated text in a buffer of size bytes.
void AppendBounded(char* text, std::size_t size, const char* source)
{
    // With size 10 and 9 characters present only the terminator's place is taken up, so nothing is
    // added; with 7 present the copy is given the remaining 3 bytes.
    const std::size_t length = std::strlen(text);
    if (length + 1 >= size)
        return;
    CopyCommandText(text + length, size - length, source);
}

// The soft-key mode of a target type; the types whose mode has a list-view
// variant add one with the view flag.
std::int32_t ModeOfType(std::int32_t type, bool view, std::int32_t contextKind, ContextC* context)
{
    const std::int32_t plus = view ? 1 : 0;
    switch (type) {
    case 1: return 7 + plus;
    case 2: return 10 + plus;
    case 3: return 15 + plus;
    case 4: return 13 + plus;
    case 5: return 17;
    // The mode depends on the context's own kind here, since the type may have been passed in for
    // a context of another kind.
    case 10: return contextKind == 10 ? 19 : 43;
    case 13: return 25;
    case 14: return 18;
    case 19:
    case 24: return 24;
    case 20: return 35;
    // The show event at the current target decides: 54 when it exists and has target type 3, and
    // 41 for another type or a missing show or event.
    case 27: {
        IShowDataC* show = context == nullptr ? nullptr : context->GetShowData();
        ShowEventC* event = show == nullptr ? nullptr : show->FindShowControlEvent(context->GetCurrentTarget(), false);
        return event != nullptr && event->GetTargetType() == 3 ? 54 : 41;
    }
    case 34: return 46;
    case 36: return 50;
    default: return 0;
    }
}

} // namespace

CommandLineC::CommandLineC(ICommandGrammarC& grammar)
    : m_grammar(grammar)
{
}

CommandLineC::~CommandLineC() = default;

// The listener is not owned and must be removed before it is destroyed. One added twice is called
// twice, and RemoveListener drops both entries.
std::int32_t CommandLineC::AddListener(CommandLineListener* listener)
{
    m_listeners.push_back(listener);
    return 0;
}

void CommandLineC::RemoveListener(CommandLineListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// The parsed command exists before the grammar makes its parts, because those receive this line.
// Clear comes last, since it resets the root and uses the parsed command's selection.
std::int32_t CommandLineC::Initialize(ContextC* context)
{
    m_context = context;
    m_parsed = std::make_unique<ParsedCommandC>(context);
    GrammarPartsC parts = m_grammar.MakeParts(*this);
    m_root = std::move(parts.root);
    m_shortcuts = std::move(parts.shortcuts);
    // A grammar may leave the shortcuts empty; the base object then stands in, so the feeding code
    // can call them without a null test. The root has no such substitute.
    if (!m_shortcuts)
        m_shortcuts = std::make_unique<InputShortcutsC>();
    m_targetRecord = std::make_unique<TextEventRecordC>(context);
    Clear();
    return 0;
}

IShowDataC* CommandLineC::GetShowData() const
{
    return m_context == nullptr ? nullptr : m_context->GetShowData();
}

// True both before a command begins and after one is done; in either case the next token starts a
// fresh command.
bool CommandLineC::IsRootIdle() const
{
    const std::int32_t sub = m_root->GetSubState();
    return sub == ICommandGrammarC::ROOT_START || sub == ICommandGrammarC::ROOT_COMMAND_DONE;
}

// ---- listeners and notification ------------------------------------------------------

void CommandLineC::Notify(std::int32_t reason, bool listeners)
{
    // The count rises and OnChange runs even when the listeners are left out, as for a re-feed
    // nested in other input. A listener must not add or remove listeners while it is called,
    // because the loop walks the member list itself.
    ++m_changeCount;
    OnChange(-1.0, -1.0, 0);
    if (!listeners)
        return;
    for (CommandLineListener* listener : m_listeners)
        listener->Changed(reason);
}

void CommandLineC::Refresh()
{
    Notify(0, true);
}

// ---- clearing --------------------------------------------------------------------------

void CommandLineC::ResetParser()
{
    ++m_changeCount;
    m_text[0] = '\0';
    m_pendingWord[0] = '\0';
    m_displayText[0] = '\0';
    m_lastToken[0] = '\0';
    m_echoWord[0] = '\0';
    m_root->Reset(); // the root resets the parsed command with its children
    m_number = 0.0;
    m_promptTopic = -2;
    m_errorOverride = 0;
    // Code 0 asks for the mode that follows from the context, so a reset also ends a state's own
    // mode and tells the listeners.
    SetParserState(0, 0);
}

// Goes further than ResetParser: it also drops the reusable and reused lengths, the user selection
// and the last result. Refeed and Reparse call ResetParser directly so that these survive.
void CommandLineC::ClearQuietly()
{
    ++m_changeCount;
    ResetParser();
    m_reusableLength = 0;
    m_reusedLength = 0;
    m_parsed->Selection().ClearUserSelection();
    m_lastResult = 0;
}

void CommandLineC::Clear()
{
    ClearQuietly();
    Notify(1, true);
}

// ---- texts ------------------------------------------------------------------------------

void CommandLineC::SetText(const char* text)
{
    CopyCommandText(m_text, COMMAND_TEXT_SIZE, text);
    RebuildDisplay();
}

void CommandLineC::SetPendingWord(const char* word)
{
    CopyCommandText(m_pendingWord, COMMAND_WORD_SIZE, word);
    RebuildDisplay();
}

std::int32_t CommandLineC::Refeed(const char* text)
{
    // The caller's text may lie in one of the buffers that ResetParser empties, so it is copied
    // first.
    const std::string copy = text == nullptr ? std::string() : std::string(text);
    ResetParser();
    m_finished = false;
    return FeedText(copy.c_str(), INPUT_REFEED, true);
}

void CommandLineC::RebuildDisplay()
{
    ++m_changeCount;
    CopyCommandText(m_displayText, COMMAND_TEXT_SIZE, m_text);
    AppendBounded(m_displayText, COMMAND_TEXT_SIZE, m_pendingWord);
}

void CommandLineC::AppendWord(const char* word)
{
    if (word != nullptr && *word != '\0' && !IsEnter(word)) {
        const std::size_t length = std::strlen(word);
        // "Chan 12 " and "." give "Chan 12."; "Chan " and "12." give the same. No blank follows
        // the point, so a following "5" joins it as "Chan 12.5 ".
        if (word[length - 1] != '.') {
            AppendBounded(m_text, COMMAND_TEXT_SIZE, word);
            AppendBounded(m_text, COMMAND_TEXT_SIZE, " ");
        } else {
            // A point alone joins the number before it; a number that ends
            // in a point keeps the blank before it.
            std::size_t end = std::strlen(m_text);
            while (length == 1 && end > 0 && m_text[end - 1] == ' ')
                --end;
            m_text[end] = '\0';
            AppendBounded(m_text, COMMAND_TEXT_SIZE, word);
        }
    }
    RebuildDisplay();
}

void CommandLineC::LastWordSpan(std::size_t& start, std::size_t& end) const
{
    // The span is half open and leaves out trailing blanks: "Chan 12 " gives start 5 and end 7. A
    // text that is empty or all blanks gives 0 and 0.
    end = std::strlen(m_text);
    while (end > 0 && m_text[end - 1] == ' ')
        --end;
    start = end;
    while (start > 0 && m_text[start - 1] != ' ')
        --start;
}

void CommandLineC::InsertBeforeLastWord(const char* words)
{
    if (words == nullptr || *words == '\0')
        return;
    std::size_t start = 0;
    std::size_t end = 0;
    LastWordSpan(start, end);
    // "Chan 12 " with "Thru" becomes "Chan Thru 12 "; the last word keeps its trailing blank.
    std::string text(m_text, start);
    text += words;
    text += ' ';
    text += m_text + start;
    CopyCommandText(m_text, COMMAND_TEXT_SIZE, text.c_str());
    RebuildDisplay();
}

std::string CommandLineC::LastWord() const
{
    std::size_t start = 0;
    std::size_t end = 0;
    LastWordSpan(start, end);
    return std::string(m_text + start, end - start);
}

std::string CommandLineC::TakeLastWord()
{
    std::size_t start = 0;
    std::size_t end = 0;
    LastWordSpan(start, end);
    std::string word(m_text + start, end - start);
    // Cutting at the start also removes the blanks after the word, while the blank before it stays
    // as separator for the next AppendWord.
    m_text[start] = '\0';
    RebuildDisplay();
    return word;
}

void CommandLineC::MarkReusable(const char* word)
{
    // Text "Chan 5 " and word "@" give 7 + 1 + 1 = 9, the length once the word and its blank are
    // written. The mark can thus run ahead of the text, so its readers cap it at the text's
    // length.
    m_reusableLength = static_cast<std::int32_t>(std::strlen(m_text));
    if (word != nullptr) {
        if (m_text[0] != '\0')
            m_reusableLength += 1;
        m_reusableLength += static_cast<std::int32_t>(std::strlen(word));
    }
}

const char* CommandLineC::GetReusedText()
{
    // A negative length is raised to 0 before the cast, which would otherwise make it huge. The
    // result lies in m_scratch, shared with GetEditText and GetMessageText, and holds until one of
    // them is called again.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(m_reusedLength, 0)),
                                                      std::strlen(m_text));
    std::memcpy(m_scratch, m_text, length);
    m_scratch[length] = '\0';
    return m_scratch;
}

const char* CommandLineC::GetEditText()
{
    const std::size_t length = std::strlen(m_displayText);
    // Skips the part taken over from the previous command: with a reused length of 7, "Chan 5 @
    // 50" is edited as "@ 50".
    const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(std::max(m_reusedLength, 0)), length);
    CopyCommandText(m_scratch, COMMAND_TEXT_SIZE, m_displayText + from);
    return m_scratch;
}

const char* CommandLineC::GetMessageText(std::int32_t)
{
    m_scratch[0] = '\0';
    if (m_lastResult == RESULT_SYNTAX && m_lastToken[0] != '\0') {
        // Either spelling of Enter is shown as the first one.
        CopyCommandText(m_scratch, COMMAND_TEXT_SIZE, IsEnter(m_lastToken) ? CommandKeyword(KW_ENTER) : m_lastToken);
        AppendBounded(m_scratch, COMMAND_TEXT_SIZE, " - ");
    }
    // An override replaces the message of the last result, but the rejected token stays in front,
    // since that test looks at m_lastResult alone. With both codes 0 the text is empty.
    const std::int32_t code = m_errorOverride != 0 ? m_errorOverride : m_lastResult;
    if (code != 0) {
        char message[kMessageTextSize];
        GetText8(kParserErrorCategory, code, message, static_cast<int>(sizeof message));
        AppendBounded(m_scratch, COMMAND_TEXT_SIZE, message);
    }
    return m_scratch;
}

const char* CommandLineC::GetModeText(bool withTarget)
{
    if (m_context == nullptr) {
        m_modeKeyValid = false;
        m_modeText[0] = '\0';
        return m_modeText;
    }
    // The key gathers what the text is made from, including the catalogue, so that a change of
    // language data or target does not return the old text.
    ModeTextKeyC key;
    key.catalogue = TextCatalogueC::Instance();
    key.live = m_context->GetKind() == ContextC::KIND_LIVE;
    ShowObjectListC* selection = nullptr;
    // A live context names the resolved cue, and only when its number is above 0; any other kind
    // names its current target and may add the selected list.
    if (key.live) {
        key.targetType = TargetType::CUE;
        if (withTarget)
            key.identity = m_context->ResolveTarget(TargetType::CUE, -1.0, false, false);
        key.withTarget = withTarget && key.identity.number > 0.0;
    } else {
        key.targetType = m_context->GetKind();
        key.identity = m_context->GetCurrentTarget();
        key.withTarget = true;
        selection = m_context->GetCurrentList();
    }
    // A selection of several numbers (its runs), the parts of one target
    // (whether each exists) and a DMX address (a doubled dimmer's B half)
    // read the show; any other mode text follows from the key alone.
    const std::size_t selected = selection != nullptr ? selection->Count() : 0;
    // A single selected number goes into the key, so two selections of one number each are told
    // apart without reading the list further.
    if (selected == 1)
        key.selectedNumber = selection->FirstNumber();
    const bool partsOfOne = key.identity.part > 0.0 && key.targetType != TargetType::EFFECT;
    // One selected number without a part can be answered from the cache; three numbers, or one
    // number with a part above 0 outside effects, are formatted anew each time.
    const bool fromKey =
        (selected == 0 || (selected == 1 && !partsOfOne)) && key.targetType != TargetType::ADDRESS;
    if (fromKey && m_modeKeyValid && key == m_modeKey)
        return m_modeText;

    char word[COMMAND_WORD_SIZE];
    char target[COMMAND_WORD_SIZE] = {};
    GetText8(kStatusCategory, key.live ? kLiveText : kBlindText, word, static_cast<int>(sizeof word));
    if (key.withTarget)
        FormatTargetCommandText(target, key.targetType, key.identity, sizeof target, selection, GetShowData());
    CopyCommandText(m_modeText, COMMAND_TEXT_SIZE, word);
    AppendBounded(m_modeText, COMMAND_TEXT_SIZE, ": ");
    AppendBounded(m_modeText, COMMAND_TEXT_SIZE, target);
    m_modeKey = key;
    // The key is stored in either case, but a text that also read the show marks it invalid, so an
    // equal key cannot match it on the next call.
    m_modeKeyValid = fromKey;
    return m_modeText;
}

std::string CommandLineC::GetModeText() const
{
    // The const form still fills the cached text and key, hence the cast; the caller gets its own
    // copy.
    return const_cast<CommandLineC*>(this)->GetModeText(true);
}

// ---- parser state -----------------------------------------------------------------------

void CommandLineC::SetParserState(std::int32_t code, std::int32_t targetType)
{
    // Code 0 is replaced by the mode of the given type, or of the context's kind when the type is
    // 0. Without a context it stays 0. The listeners are told on each call, even when the code is
    // the same as before.
    if (code == 0 && m_context != nullptr) {
        const std::int32_t kind = m_context->GetKind();
        code = ModeOfType(targetType == 0 ? kind : targetType, m_context->IsListView(), kind, m_context);
    }
    m_parserState = code;
    for (CommandLineListener* listener : m_listeners)
        listener->ParserStateChanged(code);
}

void CommandLineC::OnKindChange(const TObjectId&)
{
    // The mode follows from the context's kind, so it must be derived again when the kind changes.
    SetParserState(0, 0);
}

// ---- feeding ------------------------------------------------------------------------------

std::int32_t CommandLineC::FeedText(const char* text, InputKind inputKind, InputOrigin origin)
{
    // The token loop knows two origins: ORIGIN_PEER becomes false and every other origin true.
    return FeedText(text, inputKind, origin != ORIGIN_PEER);
}

// Replaces each of the two keywords, with the number behind it, by a blank and the name it stands
// for, in one pass from left to right.
void CommandLineC::ExpandParameterWords(std::string& text) const
{
    const char* const paramWord = CommandKeyword(KW_ChannelParam);
    const char* const categoryWord = CommandKeyword(KW_ParamCategory);
    IShowDataC* show = GetShowData();
    ParameterTypeTableC* parameters = show == nullptr ? nullptr : show->GetParameterTypeTable();
    // The search goes on after each inserted name, so a name that holds one
    // of the words is not expanded again.
    std::size_t from = 0;
    for (;;) {
        // find would report an empty keyword at every position, so an empty one counts as not
        // found.
        const std::size_t paramAt = *paramWord == '\0' ? std::string::npos : text.find(paramWord, from);
        const std::size_t categoryAt = *categoryWord == '\0' ? std::string::npos : text.find(categoryWord, from);
        const bool isParam = paramAt != std::string::npos && (categoryAt == std::string::npos || paramAt < categoryAt);
        const std::size_t at = isParam ? paramAt : categoryAt;
        if (at == std::string::npos)
            return;
        const std::size_t wordEnd = at + std::strlen(isParam ? paramWord : categoryWord);
        // The number: blanks, an optional sign and digits (strtol saturates).
        const char* numberStart = text.c_str() + wordEnd;
        char* numberEnd = nullptr;
        // Without digits strtol gives 0 and leaves numberEnd at the start; then just the word
        // itself is replaced, and 0 is the number looked up.
        const long number = std::strtol(numberStart, &numberEnd, 10);
        const std::size_t after = wordEnd + static_cast<std::size_t>(numberEnd - numberStart);
        std::string name;
        if (isParam) {
            // long can be wider than int, so a number outside the 32-bit range is refused here
            // rather than wrapped by the cast into some other parameter.
            const ParameterTypeC* parameter = parameters == nullptr || number < INT32_MIN || number > INT32_MAX
                ? nullptr
                : parameters->Find(static_cast<int>(number));
            // An unknown parameter cuts the input off at its word; what stood before it is still
            // run.
            if (parameter == nullptr || parameter->GetName() == nullptr) {
                text.erase(at);
                return;
            }
            name = parameter->GetName();
        } else {
            name = ParameterCategoryWord(number < 0 || number > 100 ? 0 : static_cast<std::int32_t>(number));
        }
        text = text.substr(0, at) + " " + name + text.substr(after);
        if (text.size() > COMMAND_TEXT_SIZE - 1)
            text.resize(COMMAND_TEXT_SIZE - 1);
        // With the word at 5 and a name of 3 letters the search goes on at 5 + 1 + 3 = 9. If the
        // cut above left the text shorter than that, find reports nothing and the loop ends.
        from = at + 1 + name.size();
    }
}

std::int32_t CommandLineC::FeedText(const char* text, std::int32_t inputKind, bool origin)
{
    ++m_changeCount;
    std::string input = text == nullptr ? std::string() : std::string(text, strnlen(text, COMMAND_TEXT_SIZE - 1));
    // A text event bypasses tokens and grammar. It gets a terminated, writable copy because
    // RunTextEvent takes a non-const buffer.
    if (inputKind == INPUT_EVENT) {
        std::vector<char> event(input.begin(), input.end());
        event.push_back('\0');
        return RunTextEvent(event.data(), origin);
    }
    ExpandParameterWords(input);

    // One character counts as a keystroke and may run as an unfinished number; in longer input a
    // token runs only once it is closed.
    const bool longInput = input.size() > 1;
    std::string rest = input;
    std::size_t pos = 0;
    std::int32_t result = 0;
    char word[COMMAND_WORD_SIZE];
    char unrun[COMMAND_WORD_SIZE] = {};
    ParserToken token;
    token.text = word;
    token.inputKind = inputKind;

    while (result == 0) {
        // Edit commands are taken off the input before anything else.
        const TokenCutC peek = CutCommandToken(rest.c_str() + pos, word, longInput, true);
        // Undo edits the line only while there is an unfinished command to edit. With an empty
        // display or a finished command it goes on as an ordinary token.
        if (word[0] != '\0' && IsEditCommandWord(word)
            && !(IsKeyword(word, KW_Undo) && (m_displayText[0] == '\0' || m_finished))) {
            std::int32_t editResult = 0;
            // The cut above was just a look ahead: pos moves only if the shortcuts took the
            // command, otherwise the same word is cut again below.
            if (m_shortcuts->RunEditCommand(*this, word, editResult)) {
                pos += peek.consumed;
                result = editResult;
                if (pos >= rest.size())
                    break;
                continue;
            }
        }

        // The pending word goes back in front of the input; one that cannot
        // grow any more refuses the input.
        char pendingBefore[COMMAND_WORD_SIZE];
        CopyCommandText(pendingBefore, sizeof pendingBefore, m_pendingWord);
        if (std::strlen(m_pendingWord) >= MAX_WORD_LENGTH) {
            result = RESULT_SYNTAX;
            break;
        }
        if (m_pendingWord[0] != '\0') {
            // Pending "Cha" and input "n 5 " become "Chan 5 ". Input already consumed is dropped
            // with substr, so pos starts again at 0, and the pending word is emptied since it is
            // now part of the input.
            rest = std::string(m_pendingWord) + rest.substr(pos);
            if (rest.size() > COMMAND_TEXT_SIZE - 1)
                rest.resize(COMMAND_TEXT_SIZE - 1);
            pos = 0;
            m_pendingWord[0] = '\0';
        }
        const TokenCutC cut = CutCommandToken(rest.c_str() + pos, word, longInput, m_parserState != STATE_LABEL_TEXT);
        pos += cut.consumed;
        const bool more = cut.closed;
        if (std::strlen(word) >= MAX_WORD_LENGTH) {
            // A word too long for the line is refused; what was pending
            // before this input stays, so the line goes on as it was.
            CopyCommandText(m_pendingWord, COMMAND_WORD_SIZE, pendingBefore);
            result = RESULT_SYNTAX;
            break;
        }
        if (word[0] == '\0')
            break;
        // For a keystroke an open number runs at once with complete false: "1" runs and stays
        // pending, then "2" runs as "12". Any other open word is kept in unrun until more input
        // closes it.
        if (cut.number && !longInput) {
            token.complete = more;
        } else if (!more) {
            CopyCommandText(unrun, sizeof unrun, word);
            break;
        } else {
            token.complete = true;
        }

        // token.text points at word, so emptying word empties the token too. The empty-word test
        // below then ends the loop, and Enter does not run a finished command a second time.
        if (m_finished && IsEnter(word))
            word[0] = '\0';
        if (m_finished && IsKeyword(word, KW_RemDim) && m_parsed->Tokens().Options().remainderDim) {
            // "RemDim" again ends the remainder dim the finished command left.
            if (m_context != nullptr)
                m_context->GetActionExecutor().EndRemainderDim();
            m_parsed->Tokens().Options().remainderDim = false;
            word[0] = '\0';
        }

        // Re-fed text is left out because FeedContinuation itself feeds the reusable text this way
        // and must not start another continuation.
        if (inputKind != INPUT_REFEED && more && word[0] != '\0' && m_reusableLength != 0
            && m_shortcuts->ContinuesPrevious(*this, word)) {
            result = FeedContinuation(word);
            if (result != 0)
                break;
        }

        // The shortcuts can stop the token in two ways, with a result or by emptying its word;
        // both end the loop before the line is cleared.
        result = m_shortcuts->BeforeToken(*this, token);
        if (result != 0 || word[0] == '\0')
            break;

        // The old line is cleared only now, when a token is really about to run, so a finished
        // command stays readable until then.
        if (IsRootIdle())
            ClearQuietly();
        m_parsed->SetInputFlag(origin);

        // When the shortcuts take the key they supply the result themselves, and the grammar does
        // not see the token.
        if (!m_shortcuts->RewriteSpecialKey(*this, token, result))
            result = RunToken(token);

        if (token.complete && m_echoWord[0] != '\0') {
            if (result == 0) {
                // The echo word replaces the token's word, the last of the text.
                std::size_t end = std::strlen(m_text);
                // Text "Chan 5 At " with echo "@" becomes "Chan 5 @ ": the first loop passes the
                // trailing blank, the second the word. After a rejected token the echo is just
                // dropped.
                while (end > 0 && m_text[end - 1] == ' ')
                    --end;
                while (end > 0 && m_text[end - 1] != ' ')
                    --end;
                m_text[end] = '\0';
                char echo[COMMAND_WORD_SIZE];
                CopyCommandText(echo, sizeof echo, m_echoWord);
                AppendWord(echo);
            }
            m_echoWord[0] = '\0';
        }
        if (!more)
            break;
    }

    if ((unrun[0] != '\0' || m_pendingWord[0] != '\0') && result == 0) {
        // The first open word after a finished command starts a new line. The reusable front of
        // the old text stays in view, and its length is noted so that GetEditText can leave it
        // out.
        if (IsRootIdle() && m_pendingWord[0] == '\0') {
            std::string reusable(m_text, std::min<std::size_t>(std::strlen(m_text),
                                                              static_cast<std::size_t>(std::max(m_reusableLength, 0))));
            m_text[0] = '\0';
            m_displayText[0] = '\0';
            CopyCommandText(m_text, COMMAND_TEXT_SIZE, reusable.c_str());
            m_reusedLength = static_cast<std::int32_t>(std::strlen(m_text));
        }
        AppendBounded(m_pendingWord, COMMAND_WORD_SIZE, unrun);
        RebuildDisplay();
        // The echo replaces the pending word in the display alone; the pending word itself is
        // still what the next input is joined to.
        if (m_echoWord[0] != '\0') {
            CopyCommandText(m_displayText, COMMAND_TEXT_SIZE, m_text);
            AppendBounded(m_displayText, COMMAND_TEXT_SIZE, m_echoWord);
            m_echoWord[0] = '\0';
        }
    }

    // The result of INPUT_KEYWORD input is hidden from the caller and from GetMessageText. Re-fed
    // text does not call the listeners, since the outer input does so when it ends.
    m_lastResult = inputKind == INPUT_KEYWORD ? 0 : result;
    Notify(1, inputKind != INPUT_REFEED);
    return m_lastResult;
}

std::int32_t CommandLineC::FeedContinuation(const char* token)
{
    // Both the length and the text are taken before ClearQuietly wipes them. With a mark of 9,
    // "Chan 5 @ 50 " continues from "Chan 5 @ ". The reused length is set after the feed, because
    // a finishing command would put it back to 0.
    const std::int32_t reusedLength = IsKeyword(token, KW_MINUS) ? m_reusableLength : 0;
    std::string reusable(m_text, std::min<std::size_t>(std::strlen(m_text),
                                                      static_cast<std::size_t>(std::max(m_reusableLength, 0))));
    // A previous text that begins with the query word and holds no colon gets the select word
    // added, so the new token continues after it.
    if (reusable.rfind(CommandKeyword(KW_Query), 0) == 0 && reusable.find(':') == std::string::npos)
        reusable = reusable + " " + CommandKeyword(KW_Select) + " ";
    m_finished = false;
    // The continued part starts a fresh command.
    ClearQuietly();
    const std::int32_t result = FeedText(reusable.c_str(), INPUT_REFEED, true);
    m_reusedLength = reusedLength;
    return result;
}

std::int32_t CommandLineC::RunToken(ParserToken& token)
{
    ++m_changeCount;
    if (token.text[0] == '\0')
        return 0;
    char rejected[COMMAND_WORD_SIZE];
    // The grammar gets the token by pointer and may change its text, so the word as it came is
    // kept for the message.
    CopyCommandText(rejected, sizeof rejected, token.text);
    const bool number = ClassOf(rejected[0]) == CharacterClass::NUMBER;

    // A word that would not fit the text is refused before the grammar sees
    // it, so that the line shows everything that runs. The margin leaves
    // room for the words a state writes for the token ("Chan", "@", ...).
    if (std::strlen(m_text) + std::strlen(token.text) + COMMAND_WORD_SIZE > COMMAND_TEXT_SIZE - 1) {
        CopyCommandText(m_lastToken, sizeof m_lastToken, rejected);
        return RESULT_SYNTAX;
    }

    m_finished = false;
    // A state may write words for the token (a "Chan", a chosen number)
    // or feed the line again before it is rejected: the text goes back to
    // what it was (the pending word is part of the token).
    const std::string before = m_text;
    std::int32_t result = m_root->HandleToken(&token);
    // This runs before the token joins m_text, so the saved previous text does not contain the
    // word that finished the command.
    if (m_root->GetSubState() == ICommandGrammarC::ROOT_COMMAND_DONE)
        FinishCommand();
    // RESULT_CONFIRM counts as accepted: the token enters the text as usual, but the result is
    // still returned and stops the feeding loop.
    if (result != 0 && result != RESULT_CONFIRM) {
        // A re-parse whose own text is rejected stops there: parsing the
        // same text again would fail again, without end.
        if (m_reparsing)
            return result;
        if (before != m_text || m_pendingWord[0] != '\0') {
            m_pendingWord[0] = '\0';
            SetText(before.c_str());
        }
        // Restoring the text alone would leave the states where the rejected token put them.
        // Parsing the restored text again brings them back in line, and a failure there takes the
        // place of the first result.
        const std::int32_t reparsed = Reparse();
        if (reparsed != 0)
            result = reparsed;
        const std::size_t length = std::strlen(rejected);
        // Set after Reparse, which empties m_lastToken. Of a number only the last character is
        // named: "513" is reported as "3", the key that was refused.
        CopyCommandText(m_lastToken, sizeof m_lastToken, number && length > 0 ? rejected + length - 1 : rejected);
        return result;
    }
    // A complete token becomes part of the text; an open one stays pending and is run again,
    // longer, with the next input.
    if (token.complete) {
        AppendWord(token.text);
        m_lastToken[0] = '\0';
    } else {
        CopyCommandText(m_pendingWord, COMMAND_WORD_SIZE, token.text);
        RebuildDisplay();
    }
    return result;
}

void CommandLineC::FinishCommand()
{
    ++m_changeCount;
    // Nothing is saved without a mark, or when this line itself began with reused text; the
    // earlier previous text then stays.
    if (m_reusableLength > 0 && m_reusedLength == 0) {
        const std::size_t length = std::min<std::size_t>(std::strlen(m_text), static_cast<std::size_t>(m_reusableLength));
        std::memcpy(m_previousText, m_text, length);
        m_previousText[length] = '\0';
    }
    m_finished = true;
    m_reusedLength = 0;
}

std::int32_t CommandLineC::Reparse()
{
    std::string copy = m_displayText;
    ClockTimesToDigits(copy);
    // "Chan 5 " is fed as "Chan 5": the blank would close the number, and without it the 5 can
    // become the pending word and take more digits. After a word the blank stays, so that the word
    // is closed and runs.
    if (!copy.empty() && ClassOf(copy.back()) == CharacterClass::BLANK) {
        std::size_t end = copy.size();
        while (end > 0 && ClassOf(copy[end - 1]) == CharacterClass::BLANK)
            --end;
        if (end > 0 && ClassOf(copy[end - 1]) == CharacterClass::NUMBER)
            copy.resize(end);
    }
    ResetParser();
    m_finished = false;
    // While the flag is set RunToken returns a rejection at once. The former value is put back, so
    // an inner re-parse does not end the outer one's protection.
    const bool outer = m_reparsing;
    m_reparsing = true;
    const std::int32_t result = FeedText(copy.c_str(), INPUT_REFEED, true);
    m_reparsing = outer;
    return result;
}

std::int32_t CommandLineC::EnterTarget(std::int32_t targetType, const TObjectId& identity, SelectionListC* selection,
                                       const SelectionListC* actions)
{
    char text[COMMAND_TEXT_SIZE] = {};
    FormatTargetCommandText(text, targetType, identity, sizeof text, selection, GetShowData());
    if (actions != nullptr && actions->Count() > 0) {
        IShowDataC* show = GetShowData();
        EffectC* effect = show == nullptr ? nullptr : show->FindEffect(identity.number, false);
        // Actions are added just for an effect that exists and is not step based; for anything
        // else the list is ignored.
        if (effect != nullptr && !effect->IsStepBased()) {
            char part[COMMAND_WORD_SIZE * 2];
            std::snprintf(part, sizeof part, "%s %s %d ", "", CommandKeyword(KW_Action),
                          static_cast<int>(actions->FirstNumber()));
            // The format begins with a blank, which + 1 skips. With first action 3 and last 6 the
            // text gains the action word, 3, the thru word and 6.
            AppendBounded(text, sizeof text, part + 1);
            if (actions->Count() > 1) {
                std::snprintf(part, sizeof part, "%s%s %d ", "", CommandKeyword(KW_Thru),
                              static_cast<int>(actions->LastNumber()));
                AppendBounded(text, sizeof text, part);
            }
        }
    }
    if (text[0] == '\0')
        return RESULT_SYNTAX;
    // The pending word is put aside so that FeedText does not join it to the front of the target's
    // text, and is put back whatever the result.
    char pending[COMMAND_WORD_SIZE];
    CopyCommandText(pending, sizeof pending, m_pendingWord);
    m_pendingWord[0] = '\0';
    const std::int32_t result = FeedText(text, INPUT_TYPED, true);
    CopyCommandText(m_pendingWord, COMMAND_WORD_SIZE, pending);
    return result;
}

// ---- text events --------------------------------------------------------------------------

std::int32_t CommandLineC::RunTextEvent(char* text, bool origin)
{
    TextEventRecordC& record = *m_targetRecord;
    // The record is a member used for each event, so values of the event before must go first.
    record.Reset();
    TextEventParser(record, text);
    record.SetFaderSource(origin);
    const std::int32_t kind = record.GetEventKind();
    if (m_context != nullptr && (record.GetCueType() != 0 || kind == 8 || kind == 1)) {
        // A finished cue command is cleared from a live line when an event concerning a cue, or
        // one of kind 8 or 1, comes in; an unfinished line is left alone.
        const bool cueCommand = m_parsed->Action().Fields().targetType == 1 || !m_parsed->TargetRecord().GetCue().IsUnset();
        if (m_context->GetKind() == ContextC::KIND_LIVE && m_finished && cueCommand)
            Clear();
    }
    if (kind == 24 || kind == 25) {
        // Tracking is read before Enter is fed, since feeding can change the parsed command.
        record.SetTracking(m_parsed->TargetRecord().GetTracking());
        const std::size_t length = std::strlen(m_text);
        // If the open line holds no more than the reusable part, Enter completes it before the
        // event runs. With a mark of 7 a text of up to 8 characters qualifies, the extra one
        // allowing for a blank.
        if (!m_finished && length > 0 && length <= static_cast<std::size_t>(std::max(m_reusableLength, 0)) + 1)
            FeedText(CommandKeyword(KW_ENTER), INPUT_KEYWORD, true);
    }
    const std::int32_t result = m_context == nullptr ? 0 : m_context->ExecuteTargetRecord(record);
    Notify(1, true);
    return result;
}

// ---- archive ------------------------------------------------------------------------------

void CommandLineC::Serialize(TambFile& archive)
{
    // Storing and loading share this code and work on local copies, so a failed load leaves the
    // line as it was. The order of the four fields is the archive's layout and must stay the same
    // for both directions.
    ++m_changeCount;
    char text[COMMAND_TEXT_SIZE];
    char pending[COMMAND_WORD_SIZE];
    char previous[COMMAND_TEXT_SIZE];
    bool finished = m_finished;
    CopyCommandText(text, sizeof text, m_text);
    CopyCommandText(pending, sizeof pending, m_pendingWord);
    CopyCommandText(previous, sizeof previous, m_previousText);
    {
        ArchiveObjectScope scope(archive, 0, "CommandLineC");
        if (!scope.Began())
            return;
        archive.SerializeStrBuf(text, sizeof text);
        archive.SerializeStrBuf(pending, sizeof pending);
        archive.SerializeStrBuf(previous, sizeof previous);
        archive.SerializeBool(finished);
    }
    if (archive.IsStoring())
        return;
    if (archive.HasError())
        return;
    Clear();
    CopyCommandText(m_previousText, COMMAND_TEXT_SIZE, previous);
    // A finished command is only shown again, because feeding its text would run it a second time.
    // An unfinished one must be fed so that the grammar reaches the state it was in.
    if (finished) {
        CopyCommandText(m_text, COMMAND_TEXT_SIZE, text);
        CopyCommandText(m_pendingWord, COMMAND_WORD_SIZE, pending);
        RebuildDisplay();
        m_finished = true;
    } else {
        // The blank keeps the last word of the text apart from the pending word. Nothing follows
        // the pending word, so it is not closed by a blank and can be continued.
        std::string line = std::string(text) + " " + pending;
        if (line.size() > COMMAND_TEXT_SIZE - 1)
            line.resize(COMMAND_TEXT_SIZE - 1);
        FeedText(line.c_str(), INPUT_REFEED, true);
    }
}
