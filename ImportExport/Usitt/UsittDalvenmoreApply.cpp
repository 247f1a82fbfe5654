// Building the show from the Dalvenmore and Korvanth records: personalities
// matched against the fixture library, the patch, then (through
// UsittDalvenmoreCueBuilding.cpp) the cues, subroutine lists and effects,
// the groups with their presets, the submasters, the focus points as
// palettes and the imported time-code and real-time clock lists.
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"
#include "ImportExport/Usitt/UsittLevelSourcesC.h"
#include "ShowDataObjects/Core/IShowDataC.h"

namespace {

constexpr int DAL_REFERENCE_SCALE = 100; // references name the focus point in hundredths

} // namespace

bool UsittDalvenmoreImporterC::Apply(IShowDataC& show)
{
    // The show is a new root of its own: nothing of it needs clearing.
    UsittObjectListC* lists[] = {&m_cues,          &m_groups,       &m_subs,          &m_focusPoints,
                                 &m_templates,     &m_waveforms,    &m_personalities, &m_patchRecords,
                                 &m_dimmerProfiles, &m_realTimeEvents, &m_timeCodeEvents};
    for (UsittObjectListC* list : lists)
        list->Freeze();
    m_focusPoints.BuildIndex();
    MatchPersonalities(show);
    StartGeneratedNumbers();
    BuildPatch(show);
    BuildCues(show);
    BuildGroups(show);
    BuildSubmasters(show);
    BuildPalettes(show);
    BuildTimeCode(show);
    BuildRealTimeClock(show);
    return true;
}

void UsittDalvenmoreImporterC::FillLevelSources(const std::vector<UsittDalLevelC>& levels, ReferenceE reference,
                                                PartsE parts)
{
    ResetLevelSources();
    for (const UsittDalLevelC& level : levels) {
        UsittLevelSourceC* source = LevelSource(level.channel);
        if (source == nullptr)
            continue;
        *source = UsittLevelSourceC();
        if (level.focusLevel != 0) {
            if (reference == ReferenceE::PALETTE)
                source->paletteRef = level.focusLevel * DAL_REFERENCE_SCALE;
            else if (reference == ReferenceE::PRESET)
                source->presetRef = level.focusLevel * DAL_REFERENCE_SCALE;
            const auto* point = static_cast<const UsittDalFocusPointC*>(m_focusPoints.FindByNumber(level.focusLevel));
            source->value = point != nullptr && level.channel < point->channelLevels.size()
                                ? point->channelLevels[level.channel]
                                : 0;
        } else {
            source->value = level.level;
        }
        if (parts == PartsE::WITH)
            source->part = level.part;
        source->set = true;
    }
}

// Not built yet: filled in by the patch, group, palette and show-control work.
void UsittDalvenmoreImporterC::MatchPersonalities(IShowDataC&) {}
void UsittDalvenmoreImporterC::StartGeneratedNumbers() {}
void UsittDalvenmoreImporterC::BuildPatch(IShowDataC&) {}
void UsittDalvenmoreImporterC::BuildGroups(IShowDataC&) {}
void UsittDalvenmoreImporterC::BuildPalettes(IShowDataC&) {}
void UsittDalvenmoreImporterC::BuildTimeCode(IShowDataC&) {}
void UsittDalvenmoreImporterC::BuildRealTimeClock(IShowDataC&) {}
