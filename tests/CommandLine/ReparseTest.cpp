// A re-parse whose own text is rejected again stops instead of re-parsing
// without end (a grammar state that writes words into the line, as the
// target list does, can make the re-fed text fail the same way).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CommandLineFixture.h"

namespace {

// Writes an echo word for every token and rejects "b" and every re-fed
// token, so that each re-parse meets the same rejection.
class EchoingRootC : public ParserStateC {
public:
    explicit EchoingRootC(CommandLineC* owner)
        : ParserStateC(owner)
    {
        Reset();
    }
    void Reset() override
    {
        ParserStateC::Reset();
        m_subState = ICommandGrammarC::ROOT_START;
    }
    std::int32_t HandleToken(ParserToken* token) override
    {
        ++handled;
        // Busy after the first word: the line keeps its text.
        m_subState = 2;
        m_owner->AppendWord("x");
        if (std::string(token->text) == "b" || token->inputKind == CommandLineC::INPUT_REFEED)
            return RESULT_SYNTAX;
        return RESULT_OK;
    }
    int handled = 0;
};

class EchoingGrammarC : public ICommandGrammarC {
public:
    using RootT = EchoingRootC;
    GrammarPartsC MakeParts(CommandLineC& line) override
    {
        return {std::make_unique<EchoingRootC>(&line), nullptr};
    }
};

} // namespace

TEST(CommandLineReparse, ARejectedReparseIsNotParsedAgain)
{
    CommandLineFixtureT<EchoingGrammarC> f;
    EXPECT_EQ(f.Type({"a b "}), 7);
    // "a", "b", then the one re-parse of the text before "b".
    EXPECT_EQ(f.Root().handled, 3);
}
