#pragma once
// What the pattern editor reads of the console user's command context and
// what it asks the console to do beyond queueing commands. The console's
// side is ConsolePatternEditorContextC (over the context wrapper); tests
// hand in a fake over show objects of their own.
//
// Every call but Lock needs the lock that Lock returns held by the caller
// (the control takes it for each pass, key, press and Apply). GUI thread.

#include "ShowDataObjects/Core/TObjectId.h"

#include <QString>

#include <set>
#include <string>

class EffectC;
class StepPointC;
class TrackedMutexC;

// An ordered set of selected numbers (effect steps or actions), with its
// first and last number (-1.0 when empty).
struct PatternSelectionC {
    std::set<double> numbers;

    bool IsEmpty() const { return numbers.empty(); }
    double First() const { return numbers.empty() ? -1.0 : *numbers.begin(); }
    double Last() const { return numbers.empty() ? -1.0 : *numbers.rbegin(); }
    bool Contains(double number) const { return numbers.count(number) != 0; }
};

class IPatternEditorContextC {
public:
    // The target type of effects.
    static constexpr int TARGET_EFFECT = 10;

    virtual ~IPatternEditorContextC() = default;

    // The context lock; null when there is none (nothing is read then).
    virtual TrackedMutexC* Lock() = 0;
    // The own command context exists.
    virtual bool HasContext() = 0;
    // The effect the context currently targets; null when none.
    virtual EffectC* CurrentEffect() = 0;
    // The current effect target (number, list, part = the effect step); the
    // number is -1.0 when there is none.
    virtual TObjectId CurrentTarget() = 0;
    virtual PatternSelectionC SelectedSteps() = 0;
    virtual PatternSelectionC SelectedActions() = 0;
    // The key id of the effect attribute keyword the command line parsed
    // last; -1 when none.
    virtual int CurrentAttribute() = 0;
    // The context's kind (10 while the user edits effects blind).
    virtual int ContextMode() = 0;
    // The target list the command header names: the command line's, else
    // (in mode 10) the context's own. True when it is empty.
    virtual bool TargetListIsEmpty() = 0;
    // The command-line text of the effect target, with the target list or
    // without it, at most maxLength characters.
    virtual std::string TargetCommandText(const TObjectId& identity, bool withTargetList, int maxLength) = 0;
    // The name of a parameter type as the show's parameter table knows it;
    // empty when it does not.
    virtual QString ParameterName(int parameterType) = 0;
    // The short name of the palette or preset an action's level refers to;
    // empty when it refers to none.
    virtual QString ReferenceName(const StepPointC& action) = 0;
    // The live playback re-evaluates the effect after its pattern changed.
    virtual void RefreshLiveEffect(EffectC* effect) = 0;
    // On a multi-console system the effect step goes to the other consoles.
    virtual void SendEffectStep(int effectNumber, int stepNumber) = 0;
};
