#pragma once
// The show's show-control event lists (show object type 24, target type
// 28): deferred dispatch, change code 28, first number 1.0. The show root
// does not own its changes (they do not set the root's changed flag).
// Copying a list is EventListC::CopyFrom. No lock: callers hold the context
// lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/EventListC.h"

class ShowControlListC : public TypedShowObjectListC<EventListC> {
public:
    static constexpr int CHANGE_CODE = 28;

    ShowControlListC();

protected:
    void CopyElement(EventListC& to, const EventListC& from) override;
};
