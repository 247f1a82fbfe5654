/*
 * Carries imported levels from the level sources into a channel level list, in two stages that
 * meet in the level stored in each parameter. Fill reads the source bytes into those levels, and
 * WriteLevels converts them through the fixture map and writes them out. Channel, map and source
 * indices must be set beforehand, and Fill or Clear has to run for each new set of sources, or
 * WriteLevels repeats the previous levels.
 */
#include "ImportExport/Usitt/UsittFixtureInstanceC.h"

#include <algorithm>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittFixtureMapC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

namespace {

constexpr double NO_PRESET_LIST = -1.0;
constexpr double NO_REFERENCE_PART = -1.0;

// The source at index; one outside the table reads as empty.
const UsittLevelSourceC* Source(const UsittLevelSourcesC& sources, int index)
{
    // Static, so the returned pointer stays valid. It keeps two cases apart: null means the
    // parameter has no such byte, while EMPTY means the byte exists but its source was not found.
    // Find counts from 1, hence index + 1.
    static const UsittLevelSourceC EMPTY;
    if (index == UsittFixtureInstanceC::NO_SOURCE)
        return nullptr;
    const UsittLevelSourceC* source = sources.Find(index + 1);
    return source != nullptr ? source : &EMPTY;
}

void FillParameter(UsittFixtureInstanceC::ParameterC& parameter, const UsittLevelSourcesC& sources, double scale)
{
    // Reset first, so that a parameter without a coarse source does not keep the level of an
    // earlier fill.
    parameter.level = UsittLevelSourceC();
    const UsittLevelSourceC* coarse = Source(sources, parameter.coarseIndex);
    if (coarse == nullptr)
        return;
    // Copies the references and part too; those of the fine source are not used.
    parameter.level = *coarse;
    if (const UsittLevelSourceC* fine = Source(sources, parameter.fineIndex)) {
        parameter.level.set = coarse->set || fine->set;
        // Coarse 128 and fine 64 give 32768, then 32832. A fine source that was not found still
        // leads here, so the value stays on the 16-bit scale.
        parameter.level.value = coarse->value * UsittFixtureInstanceC::FINE_FACTOR;
        if (!coarse->HasReference())
            parameter.level.value |= fine->value;
    }
    // Applied after the bytes are joined, so the fraction of a coarse step carries into the fine
    // byte: 255 x 256 at 0.5 is 32640, whereas a lone 255 becomes 127.
    if (scale != 1.0)
        parameter.level.value = static_cast<int>(parameter.level.value * scale);
}

} // namespace

void UsittFixtureInstanceC::Fill(const UsittLevelSourcesC& sources, double scale)
{
    for (ParameterC& parameter : parameters)
        FillParameter(parameter, sources, scale);
    if (hasRemoteDimmer)
        FillParameter(remoteDimmer, sources, scale);
}

void UsittFixtureInstanceC::Clear()
{
    // Only the levels go; the source indices stay, so the instance can be filled again.
    for (ParameterC& parameter : parameters)
        parameter.level = UsittLevelSourceC();
    remoteDimmer.level = UsittLevelSourceC();
}

bool UsittFixtureInstanceC::HasSetParameter() const
{
    // The flag is tested first because Fill leaves the remote dimmer's level untouched when there
    // is none.
    return (hasRemoteDimmer && remoteDimmer.level.set) ||
           std::any_of(parameters.begin(), parameters.end(), [](const ParameterC& p) { return p.level.set; });
}

void UsittFixtureInstanceC::SetParameterLevel(int category, double value, const UsittLevelSourceC& source,
                                              ParamLevelC& entry)
{
    // Without level data a reference cannot be stored, and the entry falls back to the plain
    // value.
    LevelDataC* data = entry.GetLevelData();
    if (source.paletteRef != 0 && data != nullptr)
        data->SetSource(LevelDataC::REF_PALETTE, TObjectId(source.paletteRef / Usitt::HUNDREDTHS_PER_UNIT,
                                                           static_cast<double>(category), NO_REFERENCE_PART));
    else if (source.presetRef != 0 && data != nullptr)
        data->SetSource(LevelDataC::REF_PRESET, PresetReference(source.presetRef));
    else
        entry.SetLevel(value);
    // Part 0 leaves the entry's part as it was.
    if (source.part > 0)
        entry.SetPart(source.part);
}

TObjectId UsittFixtureInstanceC::PresetReference(int hundredths)
{
    return TObjectId(hundredths / Usitt::HUNDREDTHS_PER_UNIT, NO_PRESET_LIST, NO_REFERENCE_PART);
}

void UsittFixtureInstanceC::WriteLevels(ChannelLevelListC& list, int categoryFilter) const
{
    if (map != nullptr) {
        // Parameters pair with the map by position; a surplus on either side is ignored.
        const std::size_t count = std::min(parameters.size(), map->parameters.size());
        for (std::size_t i = 0; i < count; ++i) {
            const ParameterC& parameter = parameters[i];
            if (!parameter.level.set)
                continue;
            for (const UsittTypeMapC& typeMap : map->parameters[i].types) {
                if (categoryFilter != ALL_CATEGORIES && typeMap.category != categoryFilter)
                    continue;
                // The range sets are handed all parameters, not just this one, so the whole
                // instance must be filled before anything is written.
                const double value = UsittRangeSetC::Convert(typeMap.rangeSets, parameters, parameter.level.value);
                if (ParamLevelC* entry = list.FindEntry(channel, typeMap.type, true))
                    SetParameterLevel(typeMap.category, value, parameter.level, *entry);
            }
        }
    }
    // Stands outside the map block, so a fixture without a map still gets its intensity.
    if (hasRemoteDimmer && remoteDimmer.level.set &&
        (categoryFilter == ALL_CATEGORIES || categoryFilter == INTENSITY_CATEGORY)) {
        // Computed in double to keep the fraction: 51 gives 20 %, 128 about 50.2 %.
        const double percent = remoteDimmer.level.value * static_cast<double>(Usitt::PERCENT_FULL) / Usitt::LEVEL_FULL;
        if (ParamLevelC* entry = list.FindEntry(channel, INTENSITY_TYPE, true))
            SetParameterLevel(INTENSITY_CATEGORY, percent, remoteDimmer.level, *entry);
    }
}
