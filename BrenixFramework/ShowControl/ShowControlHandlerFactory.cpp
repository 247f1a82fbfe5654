#include "BrenixFramework/ShowControl/ShowControlHandlerFactory.h"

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
    const std::int32_t type = ShowControlHandlerTypeOf(listType);
    // The time-code, analog and clock handlers join here; until then each
    // list gets the base behaviour under its handler type.
    return std::make_unique<ShowControlHandlerC>(type, sink, listNumber, callback);
}
