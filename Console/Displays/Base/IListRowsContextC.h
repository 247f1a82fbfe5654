#pragma once
// What the list rows read of the console user's command context beyond
// IDisplayContextC: the context's selected targets (the numbers a command
// works on), the playback fader a cue list runs on, and the status the
// show-control engine reports for a show-control list. The console's display
// context (ConsoleDisplayContextC) answers it; a context without it stands
// for a console with nothing selected, no faders and no engine.
//
// Lock: every call needs the context lock held by the caller
// (IDisplayContextC::Lock). GUI thread.

#include "Console/Displays/Base/IDisplayContextC.h"

#include <QString>

class IListRowsContextC {
public:
    // Fader answers.
    static constexpr int NO_FADER = -1;
    static constexpr int MASTER_FADER = 0;

    virtual ~IListRowsContextC() = default;

    // The context has a list of selected targets.
    virtual bool HasSelectedTargets() { return false; }
    // The list of selected targets holds the number.
    virtual bool IsSelectedTarget(double number)
    {
        (void)number;
        return false;
    }
    // The context's selected parts allow the part: it has none, they are
    // empty, or they hold the part.
    virtual bool IsSelectedPart(double part)
    {
        (void)part;
        return true;
    }
    // The playback fader that holds the cue list: 0 the master, above 0 the
    // fader's number, NO_FADER when none holds it.
    virtual int FaderOfCueList(int cueList)
    {
        (void)cueList;
        return NO_FADER;
    }
    // The engine's status text and state of the show-control list; false
    // (nothing written) without an engine.
    virtual bool ShowControlStatus(int list, QString& text, int& state)
    {
        (void)list;
        (void)text;
        (void)state;
        return false;
    }
};

// The list-rows side of a display context; a context without one stands for
// nothing selected, no faders and no engine. GUI thread.
inline IListRowsContextC& ListRowsContextOf(IDisplayContextC& context)
{
    static IListRowsContextC none;
    auto* rows = dynamic_cast<IListRowsContextC*>(&context);
    return rows != nullptr ? *rows : none;
}
