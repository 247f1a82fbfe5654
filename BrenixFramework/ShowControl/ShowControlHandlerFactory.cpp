/*
 * Builds the handler object that serves a show-control list. ShowControlHandlerTypeOf turns the
 * list type into a handler type, and MakeShowControlHandlerOnClocks switches on that result, so
 * the mapping of list types is kept in one function. MakeShowControlHandler forwards to it with an
 * empty ShowControlClocks, which selects the system's clock instances. The caller owns the handler
 * it gets back.
 */
#include "BrenixFramework/ShowControl/ShowControlHandlerFactory.h"

#include "BrenixFramework/ShowControl/AnalogHandlerC.h"
#include "BrenixFramework/ShowControl/ClockHandlerC.h"
#include "BrenixFramework/ShowControl/TimeCodeHandlerC.h"
#include "Platform/Clock.h"
#include "Platform/LocalClock.h"
#include "ShowDataObjects/Objects/EventListC.h"

std::int32_t ShowControlHandlerTypeOf(std::int32_t listType)
{
    switch (listType) {
    case EventListC::TYPE_ANALOG: return ShowControlHandlerC::TYPE_ANALOG;
    case EventListC::TYPE_REAL_TIME_CLOCK: return ShowControlHandlerC::TYPE_CLOCK;
    default: return ShowControlHandlerC::TYPE_TIME_CODE;
    }
}

std::unique_ptr<ShowControlHandlerC> MakeShowControlHandler(std::int32_t listType, IShowControlSinkC& sink,
                                                            std::int32_t listNumber, IShowCtrlCallback* callback)
{
    return MakeShowControlHandlerOnClocks(listType, sink, listNumber, callback, ShowControlClocks{});
}

std::unique_ptr<ShowControlHandlerC> MakeShowControlHandlerOnClocks(std::int32_t listType, IShowControlSinkC& sink,
                                                                    std::int32_t listNumber,
                                                                    IShowCtrlCallback* callback,
                                                                    const ShowControlClocks& clocks)
{
    switch (ShowControlHandlerTypeOf(listType)) {
    case ShowControlHandlerC::TYPE_ANALOG:
        // The analog handler is built without a clock, so both members of clocks are ignored on
        // this path.
        return std::make_unique<AnalogHandlerC>(sink, listNumber, callback);
    case ShowControlHandlerC::TYPE_CLOCK:
        // A null local clock falls back to the process-wide instance before anything is
        // dereferenced.
        return std::make_unique<ClockHandlerC>(
            sink, listNumber, callback,
            clocks.local != nullptr ? *clocks.local : Platform::SystemLocalClockC::Instance());
    // Also takes TYPE_TIME_CODE, so each list type yields a handler and the result is not null.
    default:
        return std::make_unique<TimeCodeHandlerC>(
            sink, listNumber, callback,
            clocks.milliseconds != nullptr ? *clocks.milliseconds : Platform::SystemClockC::Instance());
    }
}
