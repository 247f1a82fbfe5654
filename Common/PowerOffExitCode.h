#pragma once
// The exit code with which the console application asks the shell to power
// the console off (0xDEAD). The console exits with it; the shell, watching
// the console's process, shows "Powering Off..." and shuts the machine down
// when it sees it. Any other code returns the shell to its home page.

inline constexpr int EXIT_POWER_OFF = 57005;
