#pragma once
// The setup page (type 60) as the CIA manager makes it: the desk page on
// the console core's desk settings store, the program's sound requests,
// the input processor's surface commands and the workspace's display
// switches and monitor records; the show settings page's fader dialog run
// by the workspace. GUI thread.

class WorkspaceManagerC;

namespace VekProgram {

// Registers the page's maker with the workspace's display factory; the
// workspace outlives every page made.
void RegisterSetupPage(WorkspaceManagerC& workspace);

} // namespace VekProgram
