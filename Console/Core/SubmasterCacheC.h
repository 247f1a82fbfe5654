#pragma once
// The state of the 300 submasters (1..300, records 0..299) as plain values,
// refreshed field by field once per main-loop pass; a change reports data
// kind 16.
//
// GUI thread only; the main pass refreshes it under the context lock, the
// displays read the records without one.

#include "ShowDataObjects/Core/ChangeSetC.h"

#include <array>
#include <cstdint>
#include <string>

class SubmasterCacheC : public ChangeSetC {
public:
    static constexpr int SUBMASTER_COUNT = 300;

    struct RecordC {
        bool m_independent = false;
        bool m_inhibitive = false;
        std::int32_t m_levelPercent = 0;
        bool m_noLevels = true;
        std::string m_label;
        bool m_exists = false;
        std::string m_time1;
        std::string m_time2;
        std::string m_time3;
    };

    SubmasterCacheC();

    // True when a change was reported; false for an index outside 0..299.
    // A submaster that does not exist comes with empty texts and false flags.
    bool Update(int index, const RecordC& values);
    // Null for an index outside 0..299.
    const RecordC* GetRecord(int index) const;

private:
    std::array<RecordC, SUBMASTER_COUNT> m_records{};
};
