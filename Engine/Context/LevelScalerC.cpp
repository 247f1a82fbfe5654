/*
 * Scales a selection's levels in proportion through one shared factor. Capture stores the selected
 * channels' levels and derives the step size from the range found, Step moves the factor, and
 * ScaledLevel multiplies a stored level by it. Capture leaves the factor as it stands, so Rearm or
 * Reset is needed for scaling to start at 1.0.
 */
#include "Engine/Context/LevelScalerC.h"

#include <algorithm>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

namespace {

constexpr int SCALED_PARAMETER = 1;
constexpr double INITIAL_STEP = 0.1;

} // namespace

LevelScalerC::LevelScalerC(IShowDataC* showRoot)
    : m_stored(std::make_unique<ChannelLevelListC>(LEVEL_KIND_STORED))
    , m_showRoot(showRoot)
{
    Reset();
}

LevelScalerC::~LevelScalerC() = default;

void LevelScalerC::Rearm()
{
    m_armed = true;
    m_factor = 1.0;
}

void LevelScalerC::Reset()
{
    m_stored->Clear();
    m_step = INITIAL_STEP;
    m_factor = 1.0;
    m_armed = true;
    m_highest = 0;
    m_lowest = 0;
    m_upperLimit = 0;
    m_lowerLimit = 0;
}

void LevelScalerC::Capture(const ChannelLevelListC* current, const ChannelLevelListC& selection)
{
    if (current == nullptr)
        return;
    m_stored->Clear();
    // The bounds start reversed so that the first counted level sets both; an empty selection
    // keeps the earlier bounds and limits.
    if (!selection.IsEmpty()) {
        m_upperLimit = 100;
        m_lowerLimit = 0;
        m_highest = 0;
        m_lowest = 100;
    }
    const auto count = [this](double level) {
        const auto whole = static_cast<std::int32_t>(level);
        m_lowest = std::min(m_lowest, whole);
        m_highest = std::max(m_highest, whole);
    };
    for (const ChannelLevelC* record = selection.FirstRecord(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        const ChannelLevelC* live = current->FindChannel(channel);
        const ParamLevelC* first = live != nullptr ? live->FindEntry(SCALED_PARAMETER) : nullptr;
        const double level = first != nullptr ? first->GetCurrentLevel() : 0.0;
        if (ParamLevelC* stored = m_stored->FindEntry(channel, SCALED_PARAMETER, true))
            stored->SetLevel(level);
        count(level);
        // Further intensity entries of the channel further down its chain.
        for (const ParamLevelC* more = first != nullptr ? first->Next() : nullptr; more != nullptr;
             more = more->Next()) {
            if (more->GetParamNumber() == SCALED_PARAMETER)
                count(more->GetCurrentLevel());
        }
    }
    if (m_highest == 0)
        m_highest = 1;
    if (m_lowest == 0)
        m_lowest = 1;
    if (m_lowest > m_highest)
        m_lowest = m_highest;
    // Levels 80 and 40 give 2 / ((80 + 20) * 2) = 0.01 per unit of delta; raising zero bounds to 1
    // above keeps the divisor from being zero.
    m_step = std::min(1.0, 2.0 / ((m_highest + m_lowest / 2) * 2.0));
}

void LevelScalerC::Step(std::int32_t delta)
{
    // The limit is tested before the move, so a large delta can overshoot it. Going up, the lowest
    // level decides: with 40 and 80 captured, factor 2.5 puts them at 100 and 200.
    if ((delta > 0 && m_lowest * m_factor < m_upperLimit) || (delta < 0 && m_highest * m_factor > m_lowerLimit))
        m_factor += delta * m_step;
}

std::int32_t LevelScalerC::ScaledLevel(const ParamLevelC& entry)
{
    ParamLevelC* stored = m_stored->FindEntry(entry.GetChannel(), entry.GetParamNumber(), true);
    double level = stored != nullptr ? stored->GetStoredLevel() : 1.0;
    // A zero level counts as 1, or no factor could raise it.
    if (level < 1.0)
        level = 1.0;
    // Rounds to nearest: 40 at 1.26 is 50.4, which gives 50.
    const auto scaled = static_cast<std::int32_t>(level * m_factor + 0.5);
    return scaled < 1 ? 0 : scaled;
}

void LevelScalerC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "LevelScalerC");
    if (!scope.Began())
        return;
    // Loading relies on this same field order, so a reorder breaks stored archives.
    archive.SerializeDouble(m_step).SerializeDouble(m_factor).SerializeBool(m_armed);
    archive.SerializeInt(m_highest).SerializeInt(m_lowest).SerializeInt(m_upperLimit).SerializeInt(m_lowerLimit);
    m_stored->Serialize(archive);
}
