#pragma once
// The fader displays (the on-screen fader module, the fader summary and the
// playback status display) registered with the workspace's display
// factory over the console's fader source, and the runner of the fader
// page configuration dialog the workspace calls.

#include <functional>

class QRect;
class QWidget;
class WorkspaceManagerC;

namespace VekProgram {

void RegisterFaderDisplays(WorkspaceManagerC& workspace);
// Runs the dialog modally at the place given in the parent's coordinates.
std::function<void(QWidget*, const QRect&)> SliderDialogRunner();

} // namespace VekProgram
