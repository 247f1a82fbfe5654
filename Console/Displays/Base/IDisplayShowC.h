#pragma once
// What the displays read of the show besides the notifier: the parameter
// types' categories, the parameters the patch uses, the console user's
// cue-only flag and the channel count. ContextDisplayShowC answers it from
// the context wrapper's show document; tests hand in a fake. GUI thread;
// each call takes the context lock itself where it needs it.

#include <set>

class IDisplayShowC {
public:
    // The category a parameter without a type record reports.
    static constexpr int NO_CATEGORY = -1;

    virtual ~IDisplayShowC() = default;

    // The show has a parameter-type table.
    virtual bool HasParameterTypes() const { return false; }
    // The category of the parameter type (1 intensity, 2 focus, 3 colour,
    // 4 and above beam); NO_CATEGORY when the table has no such type.
    virtual int ParameterCategory(int parameter) const
    {
        (void)parameter;
        return NO_CATEGORY;
    }
    // The parameter types the patch uses; parameter 1 is always among them.
    virtual std::set<int> PatchParameters() const { return {1}; }
    // The console user's settings record has its cue-only flag set.
    virtual bool IsCueOnly() const { return false; }
    // The number of channels of the show.
    virtual int ChannelCount() const { return 0; }
    // How many channels the user has selected.
    virtual int SelectionCount() const { return 0; }
};
