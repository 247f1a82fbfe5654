#pragma once
// The command grammar a command line runs: its root state and its input
// shortcuts, made for one command line. The main grammar implements it;
// tests supply small ones.

#include <memory>

class CommandLineC;
class InputShortcutsC;
class ParserStateC;

// What a grammar makes for one command line: its root state and its input
// shortcuts (null: pass every token through), made together so that the
// shortcuts can know the root they edit.
struct GrammarPartsC {
    std::unique_ptr<ParserStateC> root;
    std::unique_ptr<InputShortcutsC> shortcuts;
};

class ICommandGrammarC {
public:
    // Sub-states of every root state that the command line reads.
    static constexpr int ROOT_START = 1;
    static constexpr int ROOT_COMMAND_DONE = 9;

    virtual ~ICommandGrammarC() = default;
    // The root state and the shortcuts. The root's Reset (between commands
    // and from CommandLineC::ResetParser) resets every child and the command
    // line's parsed command and sets ROOT_START.
    virtual GrammarPartsC MakeParts(CommandLineC& line) = 0;
};
