#pragma once
// The encoder display (type 7) and the colour picker (type 36) as the
// workspace and the CIA make them: the encoder display over the console's
// encoder manager and input processor, the picker over the display
// context, the input processor's control queue, the show's gel books and
// the console core's notifier. GUI thread.

#include <functional>

class EncoderManagerC;
class WorkspaceManagerC;

namespace VekProgram {

// Registers both makers with the workspace's display factory; the
// workspace outlives every display made. encoders answers the running
// console's encoder manager (the surface's) at the time of a call, or null;
// without it the encoder display shows no encoders.
void RegisterEditorDisplays(WorkspaceManagerC& workspace, std::function<EncoderManagerC*()> encoders = {});

} // namespace VekProgram
