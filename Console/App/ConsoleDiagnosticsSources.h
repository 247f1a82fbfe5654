#pragma once
// The diagnostics tab's sources over the running console: the message log
// and timing service, the input processor's last command, the surface
// pump's last event, the patch manager's counters, the fade times, the
// multi-console object and its command queue, and the framework; each read
// afresh when the tab asks. GUI thread.

#include "Console/Displays/Dialogs/DiagnosticsSourcesC.h"

DiagnosticsSourcesC ConsoleDiagnosticsSources();
