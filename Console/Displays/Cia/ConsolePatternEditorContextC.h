#pragma once
// The pattern editor's view of the console's own command context, over the
// context wrapper: the effect the user targets, its current step, the
// selected steps and actions, the command line's current attribute and
// target list, the context's lock, the show's parameter names, the running
// effect's refresh and the effect step sent to the other consoles. GUI
// thread; see IPatternEditorContextC for the lock.
//
// Not yet reached through this adapter: the short names of palette and
// preset references (ReferenceName answers as if the action referred to
// none, so the grids show the level).

#include "Console/Displays/Cia/IPatternEditorContextC.h"

class ContextC;
class ContextWrapperC;
class SelectionListC;

class ConsolePatternEditorContextC : public IPatternEditorContextC {
public:
    // Null: the application's wrapper, when it exists at the time of a call.
    explicit ConsolePatternEditorContextC(ContextWrapperC* wrapper = nullptr) : m_wrapper(wrapper) {}

    TrackedMutexC* Lock() override;
    bool HasContext() override { return Context() != nullptr; }
    EffectC* CurrentEffect() override;
    TObjectId CurrentTarget() override;
    PatternSelectionC SelectedSteps() override;
    PatternSelectionC SelectedActions() override;
    int CurrentAttribute() override;
    int ContextMode() override;
    bool TargetListIsEmpty() override;
    std::string TargetCommandText(const TObjectId& identity, bool withTargetList, int maxLength) override;
    QString ParameterName(int parameterType) override;
    QString ReferenceName(const StepPointC& /*action*/) override { return {}; }
    void RefreshLiveEffect(EffectC* effect) override;
    void SendEffectStep(int effectNumber, int stepNumber) override;

private:
    ContextWrapperC* Wrapper() const;
    ContextC* Context() const;
    // The target list the command header names; null when it is empty.
    SelectionListC* TargetList();

    ContextWrapperC* m_wrapper;
};
