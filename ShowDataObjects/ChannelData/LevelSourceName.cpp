#include "ShowDataObjects/ChannelData/LevelSourceName.h"

#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <array>

namespace {

constexpr const char* BACKGROUND_NAME = "Bkgrd";
// Palette categories 1 to 4: intensity, focus, colour, beam.
constexpr std::array<const char*, 4> PALETTE_PREFIXES = {"IP", "FP", "CP", "BP"};

// The prefix of the kind; null when the kind (or the palette's category)
// names nothing.
const char* PrefixOf(const TObjectId& identity, int sourceKind)
{
    switch (sourceKind) {
    case LevelSourceKind::CUE:
        return "Q";
    case LevelSourceKind::SUBMASTER:
        return "Sb";
    case LevelSourceKind::PRESET:
        return "Pr";
    case LevelSourceKind::PALETTE: {
        const std::int32_t category = TruncateToInt32(identity.list);
        if (category < 1 || category > static_cast<std::int32_t>(PALETTE_PREFIXES.size()))
            return nullptr;
        return PALETTE_PREFIXES[static_cast<std::size_t>(category - 1)];
    }
    default:
        return nullptr;
    }
}

} // namespace

std::string ShortTargetName(const TObjectId& identity, int sourceKind, IShowDataC* show, SourceNameStyle style)
{
    // A cue is always named by its number: its label is the cue's own text.
    if (style == SourceNameStyle::Label && show != nullptr && sourceKind != LevelSourceKind::CUE) {
        const ShowObjectC* source = show->FindTarget(sourceKind, identity, false, false);
        if (source != nullptr && source->GetLabel()[0] != '\0')
            return source->GetLabel();
    }
    if (sourceKind == LevelSourceKind::BACKGROUND)
        return BACKGROUND_NAME;
    const char* prefix = PrefixOf(identity, sourceKind);
    if (prefix == nullptr)
        return {};
    // Only a cue shows the list it lives in.
    const bool withList = sourceKind == LevelSourceKind::CUE;
    return std::string(prefix) + " " + identity.Format(withList, sourceKind);
}
