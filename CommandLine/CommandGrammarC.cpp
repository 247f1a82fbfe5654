#include "CommandLine/CommandGrammarC.h"

#include "CommandLine/CommandShortcutsC.h"
#include "CommandLine/CommandStateC.h"

std::unique_ptr<ParserStateC> CommandGrammarC::MakeRootState(CommandLineC& line)
{
    return std::make_unique<CommandStateC>(&line);
}

std::unique_ptr<InputShortcutsC> CommandGrammarC::MakeShortcuts(CommandLineC&)
{
    return std::make_unique<CommandShortcutsC>();
}
