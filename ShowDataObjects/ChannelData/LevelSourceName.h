#pragma once
// The short name of a level source as the displays write it beside a level
// (the pattern editor's action levels, the grids, the channel display): the
// source's label when the desk asks for labels and the source has one, else
// a short prefix of its kind and its number ("Q 2 / 5", "Sb 3", "IP 5",
// "Pr 5", "Bkgrd"). No state; the caller holds the context lock.

#include "ShowDataObjects/Core/TargetTypeCodes.h"

#include <string>

class IShowDataC;
class TObjectId;

// The kinds of show object a level can come from; they share the target
// type codes of those objects.
namespace LevelSourceKind {
constexpr int CUE = TargetType::CUE;
constexpr int SUBMASTER = TargetType::SUBMASTER;
constexpr int PALETTE = TargetType::PALETTE; // the identity's list is the palette category, 1 to 4
constexpr int PRESET = TargetType::PRESET;
constexpr int BACKGROUND = TargetType::NO_OBJECT;
} // namespace LevelSourceKind

// Whether a source with a label is named by it. The desk's setting
// "ShowRefString" decides; the workspace that owns it hands it to the caller.
enum class SourceNameStyle {
    ShortName,
    Label,
};

// With SourceNameStyle::Label, a show and a kind other than a cue: the
// label of the show's object of that kind and identity, when it exists and
// has one. Otherwise the kind's prefix, a blank and the identity as the
// command line writes it for that kind (a cue with its list when the list is
// not 1): "Q" cue, "Sb" submaster, "IP", "FP", "CP" or "BP" for the palette
// categories 1 to 4, "Pr" preset; "Bkgrd" alone for the background. A
// palette of another category and every other kind give the empty text.
// show may be null. UTF-8.
std::string ShortTargetName(const TObjectId& identity, int sourceKind, IShowDataC* show, SourceNameStyle style);
