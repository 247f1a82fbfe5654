#pragma once
// The pattern editor's view of the console's own command context, over the
// context wrapper: the effect the user targets, its current step, the
// selected steps and actions, the command line's current attribute and
// target list, the context's lock, the show's parameter names, the running
// effect's refresh, the effect step sent to the other consoles and the
// short names of the palettes and presets the actions refer to. GUI thread;
// see IPatternEditorContextC for the lock.

#include "Console/Displays/Cia/IPatternEditorContextC.h"
#include "ShowDataObjects/ChannelData/LevelSourceName.h"

#include <functional>
#include <utility>

class ContextC;
class ContextWrapperC;
class IShowDataC;
class SelectionListC;

class ConsolePatternEditorContextC : public IPatternEditorContextC {
public:
    // The desk's "ShowRefString" setting as the workspace holds it
    // (WorkspaceManagerC::GetShowRefString), read on every call; null: off.
    using ShowLabelsSourceC = std::function<bool()>;

    // Null wrapper: the application's wrapper, when it exists at the time of
    // a call.
    explicit ConsolePatternEditorContextC(ContextWrapperC* wrapper = nullptr, ShowLabelsSourceC showLabels = {})
        : m_wrapper(wrapper)
        , m_showLabels(std::move(showLabels))
    {
    }

    // The short name of the palette (on kind 3, its list the category) or
    // preset (on kind 4) the action's level comes from (ShortTargetName);
    // empty for an action of any other kind. show may be null.
    static QString ActionReferenceName(const StepPointC& action, IShowDataC* show, SourceNameStyle style);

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
    QString ReferenceName(const StepPointC& action) override;
    void RefreshLiveEffect(EffectC* effect) override;
    void SendEffectStep(int effectNumber, int stepNumber) override;

private:
    ContextWrapperC* Wrapper() const;
    ContextC* Context() const;
    // The target list the command header names; null when it is empty.
    SelectionListC* TargetList();

    ContextWrapperC* m_wrapper;
    ShowLabelsSourceC m_showLabels;
};
