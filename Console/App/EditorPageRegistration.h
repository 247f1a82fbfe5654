#pragma once
// The makers of the macro editor (type 25) and of the CIA's lamp controls
// (83) and advisory (82) pages.

class WorkspaceManagerC;

namespace VekProgram {

// Registers the makers with the workspace's display factory; the workspace
// outlives every display made.
void RegisterEditorPages(WorkspaceManagerC& workspace);

} // namespace VekProgram
