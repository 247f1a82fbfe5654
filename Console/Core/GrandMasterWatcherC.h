#pragma once
// The levels of the three grand masters in percent; a change of any reports
// data kind 17. GUI thread only, called while the main pass holds the
// context lock; no lock of its own.

#include "ShowDataObjects/Core/ChangeSetC.h"

#include <array>
#include <cstdint>

class GrandMasterWatcherC : public ChangeSetC {
public:
    static constexpr int GRAND_MASTER_COUNT = 3;

    GrandMasterWatcherC();

    // Index 0..2 (others are ignored); reports when the level differs.
    void SetLevel(int index, std::int32_t level);
    // 0 for an index outside 0..2.
    std::int32_t GetLevel(int index) const;

private:
    std::array<std::int32_t, GRAND_MASTER_COUNT> m_levels{};
};
