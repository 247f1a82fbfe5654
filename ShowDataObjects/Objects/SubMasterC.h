#pragma once
// A submaster: a label, stored levels (a level list of kind 2) and its
// playback attributes: independent, inhibitive (else additive), and up,
// dwell and down times. A dwell of -5 means hold, any other negative dwell
// manual (-3, the default). The playback engine gives the times their
// meaning; the submaster stores them as they come.
//
// Setters report only when the value changes. The submaster is the change
// owner of its level list. No lock: used under the context lock.

#include <cstdint>
#include <memory>

#include "ShowDataObjects/Core/ShowObjectC.h"

class ChannelLevelListC;
class TambFile;

class SubMasterC : public ShowObjectC {
public:
    static constexpr int DWELL_HOLD = -5;
    static constexpr int DWELL_MANUAL = -3;

    SubMasterC();
    ~SubMasterC() override;

    ChannelLevelListC& GetLevels() { return *m_levels; }
    const ChannelLevelListC& GetLevels() const { return *m_levels; }

    void SetIndependent(bool on);
    void SetInhibitive(bool on);
    void SetUpTime(int time);
    void SetDwellTime(int time);
    void SetDownTime(int time);
    // Up and down 0, dwell -3; reports even when nothing changed.
    void ResetTimes();

    bool IsIndependent() const { return m_independent; }
    bool IsInhibitive() const { return m_inhibitive; }
    int GetUpTime() const { return m_upTime; }
    int GetDwellTime() const { return m_dwellTime; }
    int GetDownTime() const { return m_downTime; }

    // The source's levels, label, independent, inhibitive, up, down and
    // dwell; one report.
    void CopyFrom(const SubMasterC& source);

    // One object of version 0: the show-object fields, independent,
    // inhibitive, up, dwell and down times, the level list.
    void Serialize(TambFile& archive);

private:
    std::unique_ptr<ChannelLevelListC> m_levels;
    bool m_independent;
    bool m_inhibitive;
    std::int32_t m_upTime;
    std::int32_t m_dwellTime;
    std::int32_t m_downTime;
};
