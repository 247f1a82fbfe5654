#pragma once

#include "Console/Core/DataObserverC.h"
#include "Controls/ICurveEditorDataC.h"

class CurveC;
class ContextWrapperC;
class DataNotifierC;

// The curve editor's view of the show: the current curve is the current
// target of type 36 of the console's own command context, looked up in the
// show's curve list; the selection is the console user's; the lock is the
// context wrapper's. While the editor watches, it observes the curve list
// (data kind 45) and the command line (kind 3) and hands each refresh on.
// The wrapper and the notifier must outlive it. GUI thread; callers hold
// the context lock through LockContext where the editor says so.
class ShowCurveEditorDataC : public ICurveEditorDataC, public DataObserverC {
public:
    static constexpr int kCurveTargetType = 36;
    static constexpr int kKindCurveList = 45;
    static constexpr int kKindCommandLine = 3;

    // A null notifier: changes are never reported.
    ShowCurveEditorDataC(ContextWrapperC& wrapper, DataNotifierC* notifier);
    ~ShowCurveEditorDataC() override;

    int CurrentCurve() override;
    bool IsInterpolated(int curve) const override;
    std::vector<CurvePointValueC> Points(int curve) const override;
    bool PointAt(int curve, double input, double& output) const override;
    double Evaluate(int curve, double input) const override;
    int NeighbourLevel(int curve, int level, bool up) const override;
    bool IsSelected(int level) const override;
    int FirstSelected() const override;
    void LockContext(const char* ownerLabel) override;
    void UnlockContext() override;
    void WatchChanges(std::function<void()> refresh) override;

    void DoRefresh() override;

private:
    CurveC* Find(int curve) const;

    ContextWrapperC& m_wrapper;
    DataNotifierC* m_notifier;
    std::function<void()> m_refresh;
    bool m_registered = false;
};
