#pragma once
// Makes the real command line of every command context, running the given
// grammar. The grammar must outlive every command line made.

#include "Engine/Context/ICommandLineFactoryC.h"

class ICommandGrammarC;

class CommandLineFactoryC : public ICommandLineFactoryC {
public:
    explicit CommandLineFactoryC(ICommandGrammarC& grammar)
        : m_grammar(grammar)
    {
    }
    // A CommandLineC bound to the context (initialised).
    std::unique_ptr<ICommandLineC> MakeCommandLine(ContextC& context) override;

private:
    ICommandGrammarC& m_grammar;
};
