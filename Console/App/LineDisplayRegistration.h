#pragma once
// The console's strips and the virtual keypad as the workspace and the CIA
// make them: the CIA's message line (two rows), command line (with its
// sounds) and soft-key labels, the virtual keypad page (type 78), and the
// one-row message line and silent command line of every workspace area and
// channel display. GUI thread.

class WorkspaceManagerC;

namespace VekProgram {

// Registers the makers with the workspace's display factory and its line
// makers; the workspace outlives every display made.
void RegisterLineDisplays(WorkspaceManagerC& workspace);

} // namespace VekProgram
