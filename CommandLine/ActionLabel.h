#pragma once
// The label words that the effect, patch and show-control commands collect
// straight into the parsed command's action: each word goes after the
// words before it with one blank between them.
//
// Runs under the context lock with the command line that owns the action.

class CommandActionC;

// Appends the word; false, and the label as it was, when the label would no
// longer fit the action's label room (199 characters).
bool AppendActionLabelWord(CommandActionC& action, const char* word);
