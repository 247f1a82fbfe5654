/*
 * Makes a new root state and shortcuts per command line; the shortcuts take the root's pointer, so
 * the root comes first.
 */
#include "CommandLine/CommandGrammarC.h"

#include "CommandLine/CommandShortcutsC.h"
#include "CommandLine/CommandStateC.h"

GrammarPartsC CommandGrammarC::MakeParts(CommandLineC& line)
{
    auto root = std::make_unique<CommandStateC>(&line);
    auto shortcuts = std::make_unique<CommandShortcutsC>(root.get());
    return {std::move(root), std::move(shortcuts)};
}
