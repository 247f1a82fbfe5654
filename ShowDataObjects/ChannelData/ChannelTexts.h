#pragma once
// Channel lists, number lists, levels and targets written as text for the
// displays and the command line. Every function writes into a caller-owned
// buffer of `size` bytes, never past it, and leaves it terminated (nothing
// is written when the buffer is null or size is 0).
//
// The keywords come from the command-keyword buffers (Text/CommandKeywords),
// filled once at start-up. Functions of the channel data module: no state,
// no lock of their own; the callers hold the context lock.

#include <cstddef>

class ChannelLevelListC;
class IShowDataC;
class ShowObjectListC;
class TObjectId;

// Appends the channel numbers of the list, in list order, with runs of
// consecutive channels (up or down) collapsed: "1>3 5 9>7", or with
// keywords "1Thru3+5+9Thru7". Writing stops once fewer than 10 bytes are
// free. The buffer is not cleared first.
void FormatChannelList(char* buffer, const ChannelLevelListC* list, std::size_t size, bool keywords);

// Clears the buffer, then writes the whole-number parts of the list's
// object numbers in ascending order with runs collapsed; each run starts
// with a blank (1, 2, 3, 7 give " 1>3 7"). A fractional number continues no
// run. Writing stops once fewer than 10 bytes are free.
void FormatNumberList(const ShowObjectListC* list, char* buffer, std::size_t size);

// Without decimals the value rounded half up ("3" for 2.5, "-2" for -2.5);
// with decimals up to four decimals without trailing zeros ("2.5", "3").
// Returns the buffer.
char* FormatLevelNumber(char* buffer, std::size_t size, double value, bool decimals);

// The command-line text of a target ("Cue 2 / 5 ") or of a selection of
// target numbers or of one target's parts ("Cue 2 / 1 Thru 3 + 7 "). The
// selection may be null; a one-entry selection of a doubled dimmer's B
// address is renumbered to the A address. root may be null.
void FormatTargetCommandText(char* buffer, int targetType, const TObjectId& identity, std::size_t size,
                             ShowObjectListC* selection, IShowDataC* root);
