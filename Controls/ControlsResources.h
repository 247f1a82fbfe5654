#pragma once

// Registers the compiled-in skin images (":/images/...") with Qt. The
// controls call it before they load a skin; calling it again does nothing.
void InitControlsResources();
