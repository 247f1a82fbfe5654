#pragma once
// A user's proportional level scaler: it captures the intensities of the
// selected channels and then scales them all by one factor that the
// intensity wheel moves, so that the dimmest and the brightest channel keep
// their proportion. The factor stops rising once the dimmest captured
// channel would pass 100 and stops falling once the brightest would pass 0.
// Every command that replaces the selection re-arms it.
//
// Locking: used under the context lock.

#include <cstdint>
#include <memory>

class ChannelLevelListC;
class IShowDataC;
class ParamLevelC;
class TambFile;

class LevelScalerC {
public:
    explicit LevelScalerC(IShowDataC* showRoot);
    ~LevelScalerC();
    LevelScalerC(const LevelScalerC&) = delete;
    LevelScalerC& operator=(const LevelScalerC&) = delete;

    // Armed again, factor 1.
    void Rearm();
    // Back to a new scaler's state (stored levels emptied).
    void Reset();
    // Stores the intensity of each selected channel from the current levels
    // (0 when they have none); nothing without current levels.
    void Capture(const ChannelLevelListC* current, const ChannelLevelListC& selection);
    // Moves the factor by delta wheel units, within the limits.
    void Step(std::int32_t delta);
    // The entry's stored level times the factor, rounded; below 1 gives 0.
    std::int32_t ScaledLevel(const ParamLevelC& entry);
    // Stores or loads step, factor, armed, highest, lowest, the limits and
    // the stored levels.
    void Serialize(TambFile& archive);

    double GetStep() const { return m_step; }
    double GetFactor() const { return m_factor; }
    bool IsArmed() const { return m_armed; }
    std::int32_t GetHighest() const { return m_highest; }
    std::int32_t GetLowest() const { return m_lowest; }
    const ChannelLevelListC& GetStoredLevels() const { return *m_stored; }

private:
    std::unique_ptr<ChannelLevelListC> m_stored;
    double m_step;
    double m_factor;
    bool m_armed;
    std::int32_t m_highest;
    std::int32_t m_lowest;
    std::int32_t m_upperLimit;
    std::int32_t m_lowerLimit;
    [[maybe_unused]] IShowDataC* m_showRoot; // the show it scales in; read by the wheel step
};
