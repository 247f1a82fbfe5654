#pragma once
// What a workspace snapshot asks of the area group and of cursor mode,
// which the group's owner installs (WorkspaceManagerC::SetSnapshotGroupHooks).
// Every member may stay unset: then there is no group (size 0, nothing to
// dissolve or extend, every area records its tabs) and a recall leaves
// cursor mode to the displays it closes. GUI thread.

#include <functional>
#include <vector>

class IDisplayC;
class IWorkspaceAreaC;

struct SnapshotGroupHooksC {
    // The number of grouped areas, negative when the group is not expanded.
    std::function<int()> groupSize;
    // Expands, collapses and removes the group's areas until none is left.
    std::function<void()> dissolve;
    // WorkspaceManagerC::ExtendGroup and ToggleGroupExpanded.
    std::function<void()> extend;
    std::function<void()> toggleExpanded;
    // A linked area's listed displays and its remembered current one; false
    // for an area that is not a linked area of the group.
    std::function<bool(IWorkspaceAreaC*, std::vector<IDisplayC*>&, IDisplayC*&)> linkedDisplays;
    // WorkspaceManagerC::CheckCursorModeExit with false.
    std::function<void()> checkCursorModeExit;
};
