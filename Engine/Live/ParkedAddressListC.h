#pragma once
// The parked output addresses, a numbered list of ParkedAddressC (list type
// code 35 in the level store; 24 when made). Only addresses 1..32767 can be
// parked: a stored address outside them fails the load, and a load never
// widens the list's bounds.
//
// Under the context lock (folder rule).

#include "Engine/Live/ParkedAddressC.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"

class ParkedAddressListC : public TypedShowObjectListC<ParkedAddressC> {
public:
    static constexpr int CHANGE_CODE = 24;
    static constexpr double HIGHEST_ADDRESS = 32767.0;

    ParkedAddressListC();

    // The full list layout; false when a load failed.
    bool Archive(TambFile& archive);

protected:
    void CopyElement(ParkedAddressC& to, const ParkedAddressC& from) override { to.CopyFrom(from); }
};
