#pragma once
// The events of one show-control event list: immediate dispatch, change
// code 27, numbers 1.0 to 99,999.0, auto-fill (creating event n creates
// every missing whole-numbered event from 1 up to n, so the highest number
// bounds how many one creation can make; a number above finds and creates
// nothing). Copying an event is ShowEventC::CopyFrom. The list number is the
// event list's number. Archived in the full list layout. No lock: callers
// hold the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"

class ShowEventListC : public TypedShowObjectListC<ShowEventC> {
public:
    static constexpr int CHANGE_CODE = 27;
    static constexpr double HIGHEST_EVENT = 99999.0;

    ShowEventListC();

protected:
    void CopyElement(ShowEventC& to, const ShowEventC& from) override;
};
