/*
 * Answers a curve editor's questions by looking the curve up in the show document again on every
 * call, so no curve pointer is kept that could go stale. Find is the common way in, and a missing
 * show or curve becomes a neutral answer: 0, false or an empty list. WatchChanges stores the
 * editor's callback and ties the notifier registration to it, and DoRefresh runs that callback.
 */
#include "Console/Workspace/ShowCurveEditorDataC.h"

#include "Common/TrackedMutexC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/DataNotifierC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/CurveC.h"

namespace {
constexpr int kRefreshEveryPass = 1;
}

ShowCurveEditorDataC::ShowCurveEditorDataC(ContextWrapperC& wrapper, DataNotifierC* notifier)
    : DataObserverC(kRefreshEveryPass),
      m_wrapper(wrapper),
      m_notifier(notifier)
{
}

// An empty callback makes WatchChanges unregister, so the notifier is not left holding a pointer
// to a destroyed observer.
ShowCurveEditorDataC::~ShowCurveEditorDataC() { WatchChanges({}); }

CurveC* ShowCurveEditorDataC::Find(int curve) const
{
    ShowDocumentC* show = m_wrapper.GetShowDocument();
    // Zero and negative numbers are refused before the lookup, so callers may pass 0 for "no
    // curve".
    return show != nullptr && curve > 0 ? show->FindCurve(curve, false) : nullptr;
}

int ShowCurveEditorDataC::CurrentCurve()
{
    const TObjectId target = m_wrapper.GetCurrentTarget(kCurveTargetType, -1.0, false, true);
    // The cast drops any fraction: target 2.7 asks for curve 2, and 0.5 becomes 0, which Find
    // refuses.
    const int number = int(target.number);
    return target.number > 0 && Find(number) != nullptr ? number : 0;
}

bool ShowCurveEditorDataC::IsInterpolated(int curve) const
{
    const CurveC* found = Find(curve);
    return found != nullptr && found->IsInterpolated();
}

std::vector<CurvePointValueC> ShowCurveEditorDataC::Points(int curve) const
{
    std::vector<CurvePointValueC> points;
    if (const CurveC* found = Find(curve)) {
        for (const auto& [input, object] : found->Points().Objects()) {
            // The cast is unchecked and relies on the curve's point list holding nothing but
            // CurvePointC objects.
            const auto* point = static_cast<const CurvePointC*>(object);
            points.push_back({input, point->GetLevel()});
        }
    }
    return points;
}

bool ShowCurveEditorDataC::PointAt(int curve, double input, double& output) const
{
    CurveC* found = Find(curve);
    // A negative input is refused before the lookup. On false, output keeps the caller's value.
    const CurvePointC* point = found != nullptr && input >= 0 ? found->Points().FindOrCreate(input, false) : nullptr;
    if (point == nullptr) {
        return false;
    }
    output = point->GetLevel();
    return true;
}

double ShowCurveEditorDataC::Evaluate(int curve, double input) const
{
    const CurveC* found = Find(curve);
    return found != nullptr ? found->Evaluate(input) : 0.0;
}

int ShowCurveEditorDataC::NeighbourLevel(int curve, int level, bool up) const
{
    const CurveC* found = Find(curve);
    return found != nullptr ? found->StepInput(level, up) : 0;
}

bool ShowCurveEditorDataC::IsSelected(int level) const
{
    const ChannelLevelListC* selection = m_wrapper.GetSelection();
    return selection != nullptr && selection->FindChannel(level) != nullptr;
}

int ShowCurveEditorDataC::FirstSelected() const
{
    const ChannelLevelListC* selection = m_wrapper.GetSelection();
    return selection != nullptr && !selection->IsEmpty() ? selection->FirstChannelNumber() : -1;
}

void ShowCurveEditorDataC::LockContext(const char* ownerLabel) { m_wrapper.GetLock()->Lock(ownerLabel); }

void ShowCurveEditorDataC::UnlockContext() { m_wrapper.GetLock()->Unlock(); }

// The notifier is touched just when watching begins or ends: swapping one callback for another
// keeps the existing registrations. m_registered stands for both data kinds together. The callback
// is stored before the notifier test, so a direct DoRefresh reaches it even without a notifier.
void ShowCurveEditorDataC::WatchChanges(std::function<void()> refresh)
{
    m_refresh = std::move(refresh);
    if (m_notifier == nullptr) {
        return;
    }
    if (m_refresh && !m_registered) {
        m_notifier->Register(this, kKindCurveList);
        m_notifier->Register(this, kKindCommandLine);
        m_registered = true;
    } else if (!m_refresh && m_registered) {
        m_notifier->Unregister(this);
        m_registered = false;
    }
}

void ShowCurveEditorDataC::DoRefresh()
{
    // Calling an empty std::function would throw, so a refresh that arrives while nobody watches
    // is dropped here.
    if (m_refresh) {
        m_refresh();
    }
}
