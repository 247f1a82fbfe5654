/*
 * Walks the keyword tables of the grammar states and passes results between a state and its
 * children. Step finds the first fitting row, moves the sub-state and may hand the same token to
 * HandleToken again, so one word can cross several sub-states within a single call. The token's
 * text buffer is shared along that way: wildcards correct its spelling in place, and emptying it
 * stops further handling. Without a context, rows are judged as in mode 0 with no list view.
 */
#include "CommandLine/ParserStateC.h"

#include <string>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"

namespace {

struct TargetWordC {
    CommandKeywordId keyword;
    std::int32_t type;
    double paletteKind;
};

// The four palette words share type 3 and differ by kind alone; Address and Dimmer are two words
// for type 24.
constexpr TargetWordC kTargetWords[] = {
    {KW_Cue, 1, 0.0},
    {KW_Sub, 2, 0.0},
    {KW_Intensity_Palette, 3, 1.0},
    {KW_Focus_Palette, 3, 2.0},
    {KW_Color_Palette, 3, 3.0},
    {KW_Beam_Palette, 3, 4.0},
    {KW_Preset, 4, 0.0},
    {KW_Group, 5, 0.0},
    {KW_Effect, 10, 0.0},
    {KW_Macro, 13, 0.0},
    {KW_Park, 14, 0.0},
    {KW_Patch, 19, 0.0},
    {KW_Setup, 20, 0.0},
    {KW_Address, 24, 0.0},
    {KW_Dimmer, 24, 0.0},
    {KW_Event, 27, 0.0},
    {KW_Snapshot, 34, 0.0},
    {KW_Curve, 36, 0.0},
    {KW_Relay, 37, 0.0},
};

bool IsParameterWord(IShowDataC* show, const char* token)
{
    if (show == nullptr || show->GetParameterTypeTable() == nullptr)
        return false;
    // Tested ahead of the table, so that a number is not taken for a parameter name.
    if (token[0] >= '0' && token[0] <= '9')
        return false;
    if (show->GetParameterTypeTable()->FindByName(token, 10, 1) != nullptr)
        return true;
    // Reached when the table has no such name: a word that stands for a parameter category passes
    // as well.
    return ParameterCategoryOfWord(token) != 0;
}

// Replaces the token by the library's spelling when the look-up finds it.
template <typename LookUp>
bool MatchLibraryName(ParserToken* token, LookUp lookUp)
{
    // The look-up works on a copy, so a token it refuses keeps its spelling for the rows tried
    // after this one.
    std::string name = token->text;
    if (!lookUp(name))
        return false;
    CopyCommandText(token->text, COMMAND_WORD_SIZE, name.c_str());
    return true;
}

} // namespace

ParserStateC::ParserStateC(CommandLineC* owner)
    : m_owner(owner)
    , m_subState(0)
    , m_counter(0)
    , m_complete(false)
    , m_flag2(false)
    , m_flag3(false)
{
}

ParserStateC::~ParserStateC() = default;

std::int32_t ParserStateC::DefaultAction(ParserToken* token, std::int32_t action)
{
    // An emptied token makes TakeRow stop early, even for a row with handleAgain.
    if (action == ACTION_CONSUME && token != nullptr && token->text != nullptr)
        token->text[0] = '\0';
    return RESULT_OK;
}

std::int32_t ParserStateC::Validate()
{
    return RESULT_OK;
}

void ParserStateC::Reset()
{
    m_subState = 0;
    m_counter = 0;
    m_complete = false;
    m_flag2 = false;
    m_flag3 = false;
}

ContextC* ParserStateC::GetContext() const
{
    return m_owner == nullptr ? nullptr : m_owner->GetContext();
}

bool ParserStateC::MatchesWildcard(CommandKeywordId keyword, ParserToken* token) const
{
    // The keyword's text, not its id, decides which wildcard is meant; the first test that fits
    // gives the final answer.
    const char* word = CommandKeyword(keyword);
    if (SameWord(word, CommandKeyword(KW_TOKEN_ANY)))
        return true;
    if (SameWord(word, CommandKeyword(KW_TOKEN_NUMERICTYPE)))
        return IsNumericWord(token->text);
    IShowDataC* show = m_owner == nullptr ? nullptr : m_owner->GetShowData();
    FixtureDescListC* library = show == nullptr ? nullptr : show->GetFixtureLibrary();
    if (SameWord(word, CommandKeyword(KW_TOKEN_MANUFTYPE)))
        return library != nullptr
            && MatchLibraryName(token, [library](std::string& name) { return library->FindManufacturerName(name); });
    if (SameWord(word, CommandKeyword(KW_TOKEN_FIXTURETYPE)))
        return library != nullptr
            && MatchLibraryName(token, [library](std::string& name) { return library->FindModelName(name); });
    if (SameWord(word, CommandKeyword(KW_TOKEN_PARAMETERTYPE)))
        return IsParameterWord(show, token->text);
    if (SameWord(word, CommandKeyword(KW_TOKEN_TARGET_TYPE))) {
        double kind = 0.0;
        return TargetTypeOfWord(token->text, kind) != 0;
    }
    return false;
}

bool ParserStateC::IsTableEnd(const KeywordRow& row)
{
    return *CommandKeyword(row.keyword) == '\0';
}

bool ParserStateC::RowMatches(const KeywordRow& row, ParserToken* token) const
{
    // The plain comparison comes first, so a literal match does not run the wildcards, which may
    // rewrite the token.
    return SameWord(token->text, CommandKeyword(row.keyword)) || MatchesWildcard(row.keyword, token);
}

std::int32_t ParserStateC::TakeRow(const KeywordRow& row, ParserToken* token)
{
    // The sub-state moves before the token is handled again, so the same word is then read by the
    // new sub-state. A negative next other than REJECT leaves the sub-state as it was.
    if (row.next >= 0)
        m_subState = row.next;
    else if (row.next == KeywordRow::REJECT)
        return RESULT_SYNTAX;
    if (row.action >= 0) {
        const std::int32_t result = DefaultAction(token, row.action);
        if (result != RESULT_OK)
            return result;
    }
    if (token->text[0] == '\0')
        return RESULT_OK;
    return row.handleAgain ? HandleToken(token) : RESULT_OK;
}

const KeywordRow* ParserStateC::FindRow(const KeywordRow* table, ParserToken* token) const
{
    ContextC* context = GetContext();
    const std::int32_t mode = context == nullptr ? 0 : context->GetKind();
    const bool view = context != nullptr && context->IsListView();
    // Rows are tried in order, so a broad wildcard has to stand below the words it would otherwise
    // swallow. A modeFilter of 0 or less fits every mode.
    for (const KeywordRow* row = table; !IsTableEnd(*row); ++row) {
        if (row->modeFilter > 0 && row->modeFilter != mode)
            continue;
        const bool applies = row->condition == KeywordRow::ALWAYS
            || (row->condition == KeywordRow::WITH_VIEW && view)
            || (row->condition == KeywordRow::WITHOUT_VIEW && !view);
        if (applies && RowMatches(*row, token))
            return row;
    }
    return nullptr;
}

std::int32_t ParserStateC::FeedKeyword(CommandKeywordId keyword, std::int32_t inputKind)
{
    // Handlers write into the token's text, so the constant keyword is first copied to a buffer of
    // the full word size.
    char text[COMMAND_WORD_SIZE];
    CopyCommandText(text, sizeof text, CommandKeyword(keyword));
    ParserToken token {text, true, inputKind};
    return HandleToken(&token);
}

bool ParserStateC::IsWord(const ParserToken* token, CommandKeywordId keyword)
{
    return SameWord(token->text, CommandKeyword(keyword));
}

std::int32_t ParserStateC::Step(const KeywordRow* table, ParserToken* token)
{
    const KeywordRow* row = FindRow(table, token);
    return row == nullptr ? RESULT_SYNTAX : TakeRow(*row, token);
}

std::int32_t ParserStateC::Finish(ParserToken* token, std::int32_t next, std::int32_t result)
{
    // Set first, because HandleToken switches on it. With next 7 and result 1 the token is read in
    // sub-state 7; with result 4 it was used up, and sub-state 7 waits for the next one.
    if (next >= 0)
        m_subState = next;
    if (result == RESULT_PART_DONE || result == RESULT_NOTHING)
        return HandleToken(token);
    if (result == RESULT_LAST_TOKEN)
        return RESULT_OK;
    return result;
}

bool ParserStateC::ChildDone(std::int32_t result)
{
    return result == RESULT_PART_DONE || result == RESULT_LAST_TOKEN;
}

std::int32_t ParserStateC::CheckComplete()
{
    if (!m_complete)
        return RESULT_SYNTAX;
    const std::int32_t result = Validate();
    return result == RESULT_OK ? RESULT_PART_DONE : result;
}

std::int32_t ParserStateC::CheckTarget(std::int32_t type, const TObjectId& identity)
{
    ContextC* context = GetContext();
    if (context == nullptr)
        return RESULT_OK;
    return context->GetTargetChecker().CheckTargetExists(type, identity, false);
}

std::int32_t ParserStateC::TargetTypeOfWord(const char* word, double& paletteKind)
{
    // Cleared up front, so the caller has a defined kind even when no word matches.
    paletteKind = 0.0;
    for (const TargetWordC& entry : kTargetWords) {
        if (SameWord(word, CommandKeyword(entry.keyword))) {
            paletteKind = entry.paletteKind;
            return entry.type;
        }
    }
    return 0;
}

bool ParserStateC::MatchesTargetType(ParserToken* token, std::int32_t type, double paletteKind)
{
    double wordKind = 0.0;
    const std::int32_t wordType = TargetTypeOfWord(token->text, wordKind);
    if (wordType == 0 || wordType != type)
        return false;
    // KW_Color_Palette has kind 3.0: asked for type 3 and kind 2.0 it fails here with the token
    // untouched, while kind 3.0 passes and empties it.
    if (wordKind > 0.0 && wordKind != paletteKind)
        return false;
    token->text[0] = '\0';
    return true;
}
