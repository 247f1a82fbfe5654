/*
 * Falls back from a null or empty list label to the first cue's, and never returns null.
 */
#include "ImportExport/Reports/CueListDisplayLabel.h"

#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"

const char* CueListDisplayLabel(const CueListC& list)
{
    const char* label = list.GetLabel();
    if ((label == nullptr || label[0] == '\0') && list.First() != nullptr)
        label = list.First()->GetLabel();
    return label != nullptr ? label : "";
}
