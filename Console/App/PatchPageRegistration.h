#pragma once
// The patch display (type 20), the patch editor page (type 50) and the
// query page (type 80): the pages as the CIA
// manager makes them: over the console's own context, the input
// processor's command queue, and the workspace's active display, whose view
// mode follows the patch page's tabs when it is the patch display. The
// choosers ask for labels through the console's edit-label dialog (without
// dialogs every label asked for is cancelled). GUI thread.

class IConsoleDialogsC;
class WorkspaceManagerC;

namespace VekProgram {

// Registers the three makers with the workspace's display factory; the workspace
// and the dialogs outlive every page made.
void RegisterPatchPages(WorkspaceManagerC& workspace, IConsoleDialogsC* dialogs = nullptr);

} // namespace VekProgram
