/*
 * Turns a show-file filter into one flag per report kind. SetFromFilter overwrites every flag, so
 * a selection can be set again at any time, and Includes in the header reads the flags through
 * Flag.
 */
#include "ImportExport/Reports/ReportSelectionC.h"

void ReportSelectionC::SetFromFilter(const IReportFilterC* filter)
{
    // Assigning a default-built object puts every flag, all included, back to true.
    if (filter == nullptr) {
        *this = ReportSelectionC();
        return;
    }
    // Includes ors this flag with the kind's own, so leaving it set would admit kinds the filter
    // rejects.
    all = false;
    personalities = filter->GetFlag(TYPE_PERSONALITIES);
    showControl = filter->GetFlag(TYPE_SHOW_CONTROL);
    patch = filter->GetFlag(TYPE_PATCH);
    cues = filter->GetFlag(TYPE_CUES);
    submasters = filter->GetFlag(TYPE_SUBMASTERS);
    presets = filter->GetFlag(TYPE_PRESETS);
    palettes = filter->GetFlag(TYPE_PALETTES);
    groups = filter->GetFlag(TYPE_GROUPS);
    effects = filter->GetFlag(TYPE_EFFECTS);
    curves = filter->GetFlag(TYPE_CURVES);
    macros = filter->GetFlag(TYPE_MACROS);
}

bool ReportSelectionC::Flag(Kind kind) const
{
    switch (kind) {
    case KIND_PERSONALITIES:
        return personalities;
    case KIND_SHOW_CONTROL:
        return showControl;
    case KIND_PATCH:
        return patch;
    case KIND_CUES:
        return cues;
    case KIND_SUBMASTERS:
        return submasters;
    case KIND_PRESETS:
        return presets;
    case KIND_PALETTES:
        return palettes;
    case KIND_GROUPS:
        return groups;
    case KIND_EFFECTS:
        return effects;
    case KIND_CURVES:
        return curves;
    case KIND_MACROS:
        return macros;
    }
    return false;
}
