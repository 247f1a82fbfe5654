#pragma once
// The numbered points of an effect step's pattern: change code 0, immediate
// dispatch, numbers 1.0 to 256.0 (a pattern holds at most 256 points; a
// number above finds and creates nothing), auto-fill on (creating point n
// creates the missing whole-numbered points from 1) and copy-previous on (a
// new point is a copy of the point before it). Copying a point is
// StepPointC::CopyFrom. No lock: callers hold the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"

class StepPointListC : public TypedShowObjectListC<StepPointC> {
public:
    static constexpr double HIGHEST_POINT = 256.0;

    StepPointListC();

    // The number of the point before n; -1.0 below the list's lower bound
    // or when there is none.
    double PreviousNumber(double n) override;

    // Counts the changes a point of the list made without reporting them (a
    // level list made on first use, a point loaded from an archive);
    // StepPointC calls it. The pattern's flat index compares the count to
    // see that its copies of the points are still right.
    void PointChangedSilently() { ++m_silentChanges; }
    std::uint32_t GetSilentChangeCount() const { return m_silentChanges; }

protected:
    void CopyElement(StepPointC& to, const StepPointC& from) override;

private:
    std::uint32_t m_silentChanges = 0;
};
