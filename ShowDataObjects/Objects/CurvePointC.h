#pragma once
// One point of a curve: its number is the input level in percent, its level
// the output level in percent, always within 0..100. No lock: callers hold
// the context lock.

#include "ShowDataObjects/Core/ShowObjectC.h"

class TambFile;

class CurvePointC : public ShowObjectC {
public:
    static constexpr double MIN_LEVEL = 0.0;
    static constexpr double MAX_LEVEL = 100.0;

    CurvePointC() = default;

    double GetLevel() const { return m_level; }
    // Clamps to 0..100 (a value that is not a number counts as 0), stores
    // and reports a change only when the stored value differs.
    void SetLevel(double level);
    // SetLevel with the other point's level (nothing for null).
    void CopyFrom(const CurvePointC* other);

    // One object of version 0: the output level (double). A loaded level is
    // held within 0..100 as well.
    void Serialize(TambFile& archive);

private:
    double m_level = 0.0;
};
