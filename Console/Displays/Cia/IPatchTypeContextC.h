#pragma once
// What the patch fixture-type chooser reads of the console and asks of it
// beyond queueing commands: the context lock, the fixture library, the
// show's parameter-type table, the fixture types of the patch and the label
// dialog. The patch page hands in the console's side; tests hand in a fake.
//
// Library, ParameterTypes and PatchedTypeKeys need the lock that Lock
// returns held by the caller. EditLabel runs a modal dialog and must be
// called without the lock. GUI thread.

#include <QString>

#include <vector>

class CUUID;
class FixtureDescListC;
class ParameterTypeTableC;
class TrackedMutexC;

class IPatchTypeContextC {
public:
    virtual ~IPatchTypeContextC() = default;

    // The context lock; null when there is none.
    virtual TrackedMutexC* Lock() = 0;
    // The show's fixture library; null when there is none.
    virtual FixtureDescListC* Library() = 0;
    // The show's parameter-type table; null when there is none.
    virtual const ParameterTypeTableC* ParameterTypes() = 0;
    // Appends the fixture-type key of every patch entry, in channel order.
    virtual void PatchedTypeKeys(std::vector<CUUID>& keys) = 0;
    // The edit-label dialog under the CIA with the prompt, in the workspace's
    // modal mode; false when cancelled, else the text typed.
    virtual bool EditLabel(const QString& prompt, QString& text) = 0;
    // Tells the console user the text on the message line.
    virtual void ShowMessage(const QString& text) = 0;
};
