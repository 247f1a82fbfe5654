#pragma once
// The parts of one target, numbered from 1.0. Change code 18, immediate
// dispatch, no auto-fill and no copy-previous. Owned by its target, which is
// its change owner. No lock: used under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

class TambFile;

class PartListC : public TypedShowObjectListC<TargetPartC> {
public:
    static constexpr int CHANGE_CODE = 18;

    PartListC();

    // A counter (not owned, null for none) that every change of the list or
    // of one of its parts advances, reported or not: the cue list keeps its
    // blocked cues while its counter stands still.
    void SetRevisionCounter(std::uint64_t* counter) { m_revision = counter; }
    void OnChange(double number, double listNumber, int changeCode) override;

    // Empties this list, then makes a part of each number of other and
    // copies its timing, rate, mode, value, mark and flag A (not the label)
    // without reports from the parts.
    void CopyFrom(const PartListC& other);

    // One object of version 0: the part count, then per part, ascending, its
    // number and its object. Loading empties the list first and takes each
    // stored number as a whole number (2.5 is part 2); parts the list cannot
    // hold are read and dropped.
    void Serialize(TambFile& archive);

protected:
    void CopyElement(TargetPartC& to, const TargetPartC& from) override;

private:
    void Advance()
    {
        if (m_revision != nullptr)
            ++*m_revision;
    }

    std::uint64_t* m_revision = nullptr;
};
