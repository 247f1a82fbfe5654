#pragma once
// An output curve: maps an input level (0..100 percent) to an output level
// through its points, with straight lines between them or as steps. The
// curve owns its points and is their list's change owner, so that a change
// of a point reaches the curve's list as a change of the curve. No lock:
// callers hold the context lock.

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Objects/CurvePointListC.h"

class TambFile;

class CurveC : public ShowObjectC {
public:
    // Interpolated, with the points 0 -> 0 and 100 -> 100.
    CurveC();
    ~CurveC() override;

    // The output level for input x. The point p with the greatest input not
    // above x (for x below every point, the first point) and the next point
    // above p give the two ends (0, 0) and (100, 100) stand in where there
    // is no such point); interpolated curves give the straight line between
    // them, stepped curves p's level. A curve without points is the straight
    // line 0..100 when interpolated and 0 when stepped.
    double Evaluate(double x) const;

    // Finds or creates the point numbered input, then sets its level.
    // Nothing for an input the points list refuses (below 0).
    void SetPoint(double input, double output);
    // Deletes all points, then sets 0 -> 0 and 100 -> 100.
    void Reset();
    // Takes the other curve's points and interpolation; reports a change.
    void CopyFrom(const CurveC* other);
    // Deletes all points; for kinds 1..9 sets the built-in label and points.
    void LoadBuiltIn(int kind);
    // The next input level for an editor's arrow keys: up, the nearer of
    // the next point above and the next multiple of 5 above (100 when that
    // is past 100 or there is no point above); down, the greater of the last
    // point below and the multiple of 5 below. A negative level gives 0.
    int StepInput(int level, bool up) const;

    bool IsInterpolated() const { return m_interpolated; }
    // Stores and reports when different.
    void SetInterpolated(bool interpolated);

    CurvePointListC& Points() { return m_points; }
    const CurvePointListC& Points() const { return m_points; }

    // One object of version 0: the show-object fields, then the points list
    // (full layout). Loading replaces the points with the stored ones; a
    // loaded curve is interpolated (the flag is not stored).
    void Serialize(TambFile& archive);

private:
    bool m_interpolated;
    CurvePointListC m_points;
};
