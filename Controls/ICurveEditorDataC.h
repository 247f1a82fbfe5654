#pragma once

#include <functional>
#include <vector>

// One point of a show curve: input and output level in percent.
struct CurvePointValueC {
    double input = 0.0;
    double output = 0.0;
};

// The show as the curve editor reads it: the command line's current curve
// (the current target of type 36 of the console's own command context), that
// curve's points and outputs, the console user's selection (whose numbers
// are input levels of the curve), the context lock and the data changes that
// concern the editor. The curves page implements it over the context wrapper
// and the show (Console/Workspace, ShowCurveEditorDataC); tests give a fake.
// The curve queries take a curve number and give a neutral value (false,
// 0, an empty list) for a curve the show does not have. GUI thread.
class ICurveEditorDataC {
public:
    virtual ~ICurveEditorDataC() = default;

    // The number of the current curve when the show has that curve; 0 when
    // there is none.
    virtual int CurrentCurve() = 0;

    virtual bool IsInterpolated(int curve) const = 0;
    // The points in input order.
    virtual std::vector<CurvePointValueC> Points(int curve) const = 0;
    // True and the output when the curve has a point at exactly that input.
    virtual bool PointAt(int curve, double input, double& output) const = 0;
    // The curve's output at any input level.
    virtual double Evaluate(int curve, double input) const = 0;
    // The next (up) or previous input level for the arrow keys: the nearer
    // of the neighbouring point and the neighbouring multiple of 5.
    virtual int NeighbourLevel(int curve, int level, bool up) const = 0;

    virtual bool IsSelected(int level) const = 0;
    // The first selected number, -1 when the selection is empty.
    virtual int FirstSelected() const = 0;

    // The console's context lock, taken with an owner label and given back.
    virtual void LockContext(const char* ownerLabel) = 0;
    virtual void UnlockContext() = 0;

    // The editor's refresh, called on the GUI thread when the curve list
    // (data kind 45) or the command line (kind 3) changed; an empty
    // function stops the calls.
    virtual void WatchChanges(std::function<void()> refresh) = 0;
};
