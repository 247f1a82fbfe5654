#pragma once
// A small command grammar for the command line's tests and fuzz target: a
// root state that knows just enough to drive the command line,
//   [Chan] number [@ number] [RemDim] Enter
// A number typed digit by digit stays in its sub-state until it is
// complete; Enter executes through the parsed command (an answer 22 waits
// for a second, confirming Enter). No input shortcuts.
//
// Header only. Used under the context lock, like every grammar state.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/ICommandGrammarC.h"
#include "CommandLine/InputShortcutsC.h"
#include "CommandLine/ParserStateC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Text/CommandKeywords.h"

// The root-state part every test grammar shares: a reset that starts a new
// command (the parsed command too), executing through the parsed command
// (an answer 22 waits in CONFIRM for a confirming Enter) and that Enter.
class TestRootBaseC : public ParserStateC {
public:
    static constexpr std::int32_t CONFIRM = 8;

    explicit TestRootBaseC(CommandLineC* owner)
        : ParserStateC(owner)
    {
    }

    void Reset() override
    {
        ParserStateC::Reset();
        m_subState = ICommandGrammarC::ROOT_START;
        if (ParsedCommandC* command = m_owner->GetParsedCommand())
            command->Reset();
    }

protected:
    static bool IsEnterToken(const ParserToken* token)
    {
        return std::string(token->text) == CommandKeyword(KW_ENTER);
    }

    // In CONFIRM: Enter executes the command confirmed, anything else is 7.
    std::int32_t Confirm(const ParserToken* token)
    {
        if (!IsEnterToken(token))
            return RESULT_SYNTAX;
        m_owner->GetParsedCommand()->SetConfirmed(true);
        return Execute();
    }

    std::int32_t Execute()
    {
        ParsedCommandC& command = *m_owner->GetParsedCommand();
        command.SetText(m_owner->GetText());
        const std::int32_t result = command.Execute();
        m_subState = result == RESULT_CONFIRM ? CONFIRM : ICommandGrammarC::ROOT_COMMAND_DONE;
        return result;
    }
};

class TestRootStateC : public TestRootBaseC {
public:
    static constexpr std::int32_t WANT_CHANNEL = 2;
    static constexpr std::int32_t HAVE_CHANNEL = 3;
    static constexpr std::int32_t WANT_LEVEL = 4;
    static constexpr std::int32_t HAVE_LEVEL = 5;

    explicit TestRootStateC(CommandLineC* owner)
        : TestRootBaseC(owner)
    {
        Reset();
    }

    std::int32_t HandleToken(ParserToken* token) override
    {
        static constexpr KeywordRow kStart[] = {
            {KW_Chan, WANT_CHANNEL, false, 0, -1, 0},
            {KW_TOKEN_NUMERICTYPE, WANT_CHANNEL, true, 0, -1, 0},
            KEYWORD_TABLE_END,
        };
        static constexpr KeywordRow kChannel[] = {
            {KW_AT_SIGN, WANT_LEVEL, false, 0, -1, 0},
            {KW_ENTER, -1, false, 0, -1, 0},
            KEYWORD_TABLE_END,
        };
        static constexpr KeywordRow kLevel[] = {
            {KW_ENTER, -1, false, 0, -1, 0},
            KEYWORD_TABLE_END,
        };
        static constexpr KeywordRow kNothing[] = {KEYWORD_TABLE_END};

        switch (m_subState) {
        case ICommandGrammarC::ROOT_START:
        case ICommandGrammarC::ROOT_COMMAND_DONE:
            return Step(kStart, token);
        case WANT_CHANNEL:
        case WANT_LEVEL:
            if (!MatchesWildcard(KW_TOKEN_NUMERICTYPE, token))
                return Step(kNothing, token);
            (m_subState == WANT_CHANNEL ? channels : levels).push_back(token->text);
            if (token->complete)
                m_subState = m_subState == WANT_CHANNEL ? HAVE_CHANNEL : HAVE_LEVEL;
            return 0;
        case HAVE_CHANNEL:
        case HAVE_LEVEL: {
            if (std::string(token->text) == CommandKeyword(KW_RemDim)) {
                m_owner->GetParsedCommand()->Tokens().Options().remainderDim = true;
                return 0;
            }
            const std::int32_t result = Step(m_subState == HAVE_CHANNEL ? kChannel : kLevel, token);
            if (result != 0 || !IsEnterToken(token))
                return result;
            return Execute();
        }
        case CONFIRM:
            return Confirm(token);
        default:
            return 2;
        }
    }

    // Every number the state saw, incomplete ones included.
    std::vector<std::string> channels;
    std::vector<std::string> levels;
};

class TestGrammarC : public ICommandGrammarC {
public:
    using RootT = TestRootStateC;

    GrammarPartsC MakeParts(CommandLineC& line) override
    {
        return {std::make_unique<TestRootStateC>(&line), makeShortcuts ? makeShortcuts() : nullptr};
    }

    // Set before the first command line is made: its input shortcuts.
    std::function<std::unique_ptr<InputShortcutsC>()> makeShortcuts;
};

