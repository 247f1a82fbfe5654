#pragma once
// What the soft-key labels read of the soft-key manager: the label of a key
// (0 to 5) on the current and on the next page, and its key code on the
// current page (-1 for a key without a function). The console reads the
// manager (ConsoleLineSourcesC, Console/App); tests hand in a fake. The
// plain default has no functions. GUI thread.

#include <QString>

class ISoftkeyLabelSourceC {
public:
    static constexpr int NO_FUNCTION = -1;

    virtual ~ISoftkeyLabelSourceC() = default;
    virtual QString Label(int key) const
    {
        (void)key;
        return {};
    }
    virtual QString NextPageLabel(int key) const
    {
        (void)key;
        return {};
    }
    virtual int KeyCode(int key) const
    {
        (void)key;
        return NO_FUNCTION;
    }
};
