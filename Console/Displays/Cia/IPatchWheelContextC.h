#pragma once
// What the patch wheel chooser reads of the console and asks of it beyond
// queueing commands: the context lock, the fixture library, the show's
// parameter names, the wheel the patch assigns to the channels being edited
// and the label dialog. The console's side is ConsolePatchWheelContextC
// (over the context wrapper and the workspace); tests hand in a fake.
//
// Library, ParameterName and AssignedWheelName need the lock that Lock
// returns held by the caller. EditLabel runs a modal dialog and needs no
// lock. GUI thread.

#include <QString>

class FixtureDescListC;
class TrackedMutexC;

class IPatchWheelContextC {
public:
    virtual ~IPatchWheelContextC() = default;

    // The context lock; null when there is none.
    virtual TrackedMutexC* Lock() = 0;
    // The show's fixture library; null when there is none.
    virtual FixtureDescListC* Library() = 0;
    // The name of the parameter type in the show's parameter-type table;
    // empty when it is not there.
    virtual QString ParameterName(int parameterType) = 0;
    // The name of the wheel the patch assigns, for the parameter type, to
    // the channels the command line is editing; empty when none.
    virtual QString AssignedWheelName(int parameterType) = 0;
    // Asks the operator for a wheel name (prompt "Enter wheel name: ");
    // false when cancelled, else the text typed.
    virtual bool EditLabel(QString& text) = 0;
    // Tells the console user the text on the message line.
    virtual void ShowMessage(const QString& text) = 0;
};
