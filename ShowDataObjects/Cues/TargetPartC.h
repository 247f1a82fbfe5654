#pragma once
// One part of a target (a cue): its own rate, fade timing and mode, so that
// the channels of one cue can fade at different speeds. The part's number is
// its part number within the target, its label the part's label. With parts
// disabled a target behaves as its one base part.
//
// Setters report a change to the owner (the target's part list) only when
// the value changes. No lock: parts are used under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"

class TambFile;

class TargetPartC : public ShowObjectC {
public:
    static constexpr int RATE_DEFAULT = 100;
    static constexpr int RATE_LOWEST = 1;
    static constexpr int RATE_HIGHEST = 2000;
    static constexpr int NEW_PART_TIME = 5000;

    // Part modes.
    static constexpr int MODE_NORMAL = 1;
    static constexpr int MODE_BLOCKED = 2;
    static constexpr int MODE_ASSERTED = 3;

    // Rate 100, mode normal, value -1.0, every timing slot at 5000 ms.
    TargetPartC();
    ~TargetPartC() override;

    // A rate within 1..2000 (percent of real time).
    static int ClampRate(int rate);

    // Clamps to 1..2000 (0 or less becomes 1), then stores; reports when it
    // changed.
    void SetRate(int rate);
    void SetMode(int mode);
    void SetValue(double value);
    // Auto mark disabled: the part takes no automatic marks.
    void SetFlagA(bool on);
    void SetMark(bool on);

    int GetRate() const { return m_rate; }
    int GetMode() const { return m_mode; }
    double GetValue() const { return m_value; }
    bool GetFlagA() const { return m_flagA; }
    bool IsMarked() const { return m_mark; }
    PartTimingC& GetTiming() { return m_timing; }
    const PartTimingC& GetTiming() const { return m_timing; }

    // Summary flags of the cue-list computations; set without a report and
    // never stored.
    void SetHasRedundantMoves(bool on) { m_hasRedundantMoves = on; }
    void SetHasAsserts(bool on) { m_hasAsserts = on; }
    void SetHasMarks(bool on) { m_hasMarks = on; }
    bool HasRedundantMoves() const { return m_hasRedundantMoves; }
    bool HasAsserts() const { return m_hasAsserts; }
    bool HasMarks() const { return m_hasMarks; }

    // Timing, rate, mode, value, mark and flag A of other, without change
    // reports; number and label stay.
    void CopyFrom(const TargetPartC& other);

    // One object of version 0: rate, mode, value, flag A, mark, the timing
    // object, the show-object fields. Loading clamps the rate and reports a
    // change of rate or mode when they differ.
    void Serialize(TambFile& archive);

private:
    std::int32_t m_rate;
    PartTimingC m_timing;
    std::int32_t m_mode;
    double m_value;
    bool m_flagA;
    bool m_mark;
    bool m_hasRedundantMoves;
    bool m_hasAsserts;
    bool m_hasMarks;
};
