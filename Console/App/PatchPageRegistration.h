#pragma once
// The patch editor page (type 50) and the query page (type 80) as the CIA
// manager makes them: over the console's own context, the input
// processor's command queue, and the workspace's active display, whose view
// mode follows the patch page's tabs when it is the patch display. The label
// dialog of the choosers is not offered yet: a label asked for is cancelled.
// GUI thread.

class WorkspaceManagerC;

namespace VekProgram {

// Registers both makers with the workspace's display factory; the workspace
// outlives every page made.
void RegisterPatchPages(WorkspaceManagerC& workspace);

} // namespace VekProgram
