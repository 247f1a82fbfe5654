#pragma once
// The network patch manager as the command and playback engine reaches it
// through the live state root: sending a fixture command (lamp control and
// the like) to the fixture of a patch entry. The patch manager implements
// it; the live state root only stores and returns the pointer. Called under
// the context lock; the engine relies on nothing it returns.

class FixtureCommandC;
class GenericDescC;
class PatchDefC;

class IPatchManagerC {
public:
    virtual ~IPatchManagerC() = default;
    virtual void executeCommand(const PatchDefC& entry, const FixtureCommandC& command) = 0;
    // The console core's fade tick (on the fade thread, after the tick):
    // hands the changed output levels to the framework; the number of
    // changed outputs.
    virtual int updateInputs() { return 0; }
    // A user fixture description was added (true) or is about to go.
    virtual void fixtureChanged(GenericDescC* fixture, bool added)
    {
        (void)fixture;
        (void)added;
    }
    // The console's multi-console role or link changed.
    virtual void multiConsoleChanged() {}
    // What the diagnostics show, from any thread: output ticks per second
    // and the number of output parameters in use.
    virtual unsigned getUpdateRate() const { return 0; }
    virtual int getParameterCount() const { return 0; }
    // The current frame's level of the output address; -1 where there is no
    // frame (no framework, not in control, an address beyond the frame).
    virtual int getOutputLevel(unsigned address) const { return -1; }
};
