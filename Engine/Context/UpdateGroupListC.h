#pragma once
// The groups of an update, keyed by the packed identity of their source
// (number + list x 99,999,900), so its numbers run from 0 to 100 x
// 99,999,900. Used under the context lock.

#include "Engine/Context/UpdateGroupC.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"

class UpdateGroupListC : public TypedShowObjectListC<UpdateGroupC> {
public:
    static constexpr double LOWEST_KEY = 0.0;
    static constexpr double HIGHEST_KEY = 100.0 * 99999900.0;

    UpdateGroupListC()
        : TypedShowObjectListC<UpdateGroupC>(0, false)
    {
        SetFirstNumber(LOWEST_KEY);
        SetHighestNumber(HIGHEST_KEY);
    }

protected:
    void CopyElement(UpdateGroupC& to, const UpdateGroupC& from) override
    {
        to.First().AssignFrom(from.First());
        to.Second().AssignFrom(from.Second());
        to.SetPlayback(from.GetPlayback());
    }
};
