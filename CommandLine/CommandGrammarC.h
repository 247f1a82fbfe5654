#pragma once
// The console's command grammar: CommandStateC as the root of every command
// line, CommandShortcutsC as its input shortcuts.

#include "CommandLine/ICommandGrammarC.h"

class CommandGrammarC : public ICommandGrammarC {
public:
    GrammarPartsC MakeParts(CommandLineC& line) override;
};
