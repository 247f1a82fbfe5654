// Cue list 1 from the Dalvenmore and Korvanth cue records (full-state cues
// turned into tracked moves), a cue list per subroutine, the effects of
// effect cues and submasters, and the submasters.
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"
#include "ShowDataObjects/Core/IShowDataC.h"

// Not built yet: filled in by the cue and submaster work.
void UsittDalvenmoreImporterC::BuildCues(IShowDataC&) {}
void UsittDalvenmoreImporterC::BuildSubmasters(IShowDataC&) {}
