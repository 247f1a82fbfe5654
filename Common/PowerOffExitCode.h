#pragma once
// The exit code with which the console application asks the shell to power
// the console off (0xDEAD). The console exits with it; the shell, watching
// the console's process, shows "Powering Off..." and shuts the machine down
// when it sees it. Any other code returns the shell to its home page.

inline constexpr int EXIT_POWER_OFF = 57005;

// What a parent on Linux reads of it: a normal exit's status keeps only the
// low byte (57005 & 0xFF = 173). The shell powers off on a normal exit with
// this status, never after an end by a signal.
inline constexpr int EXIT_POWER_OFF_STATUS = EXIT_POWER_OFF & 0xFF;
static_assert(EXIT_POWER_OFF_STATUS == 173);
