#pragma once
// The pattern editor's view of the console's own command context, over the
// context wrapper: the effect the user targets, its current step, the
// context's lock, the show's parameter names, the effect step sent to the
// other consoles. GUI thread; see IPatternEditorContextC for the lock.
//
// Not yet reached through this adapter (each answers as if empty): the
// selected actions and the command line's current attribute and target
// list, which the command line keeps to itself today; the short names of
// palette and preset references; the live playback's refresh of a changed
// effect (the engine re-reads the pattern on its next evaluation).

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
    void RefreshLiveEffect(EffectC* /*effect*/) override {}
    void SendEffectStep(int effectNumber, int stepNumber) override;

private:
    ContextWrapperC* Wrapper() const;
    ContextC* Context() const;
    // The target list the command header names; null when it is empty.
    SelectionListC* TargetList();

    ContextWrapperC* m_wrapper;
};
