#pragma once
// The console's command grammar: CommandStateC as the root of every command
// line, CommandShortcutsC as its input shortcuts.

#include "CommandLine/ICommandGrammarC.h"

class CommandGrammarC : public ICommandGrammarC {
public:
    std::unique_ptr<ParserStateC> MakeRootState(CommandLineC& line) override;
    std::unique_ptr<InputShortcutsC> MakeShortcuts(CommandLineC& line) override;
};
