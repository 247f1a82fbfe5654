#pragma once
// The effect editor page (type 51), the effect status page (73) and the
// curve page (87) as the CIA manager makes them: over the console's own
// context (the pattern editor's view of it and the effect pages' source),
// the input processor's command queue, the parameter keys of the button
// strip and the show's curves. GUI thread.

class WorkspaceManagerC;

namespace VekProgram {

// Registers the three makers with the workspace's display factory; the
// workspace outlives every page made.
void RegisterEffectPages(WorkspaceManagerC& workspace);

} // namespace VekProgram
