#pragma once
// The appliers that copy a grammar state's own record into the parsed
// command when the state completes: a command part into the action, a level
// record into the selection set and the level items. They keep no state;
// used under the context lock.

#include <cstdint>

class CommandPartC;
class LevelSpecC;
class ParsedCommandC;
class TokenItemC;

// Copies the part into the command's action: label mode (and the label text
// with mode 2), operation, numbers, track mode, target type and target; the
// second target when it has a type; the timing; link and effect targets
// when set; loop count and rate when given; allfade, HTP, hold and trace
// when set; block and mark modes when not 0; the three times, independent
// and additive mode when given. Nothing when either is missing. 0.
std::int32_t ApplyCommandPart(ParsedCommandC* command, const CommandPartC* part);

// Copies the level record. With "Select Manual" the command's selection
// takes the record's parameters as its manual filter, replaces the user's
// selection and is applied at once; nothing else happens. Otherwise the
// record's parameters join the selection's parameters and, when a level was
// given, a level item (parameters, value and kind, referenced target and
// numbers) is added to the command's level items and copied into the
// receiver. command and receiver may be null. 0, or 5 when the command
// already holds 20 level items.
std::int32_t ApplyLevel(ParsedCommandC* command, const LevelSpecC& level, TokenItemC* receiver);
