#pragma once
// What the fixture library needs of the show's patch collection: to
// re-validate every patch entry after descriptions were added or removed,
// and the library keys that the patch uses (each entry's fixture type and
// the wheels assigned to its parameters). The patch collection implements
// it; the library reaches it through its notifier.

#include <cstddef>
#include <vector>

#include "Acn/Ids/CUUID.h"

class IPatchCollectionC {
public:
    virtual ~IPatchCollectionC() = default;

    // Validates every entry against the fixture library, in channel order.
    virtual void ValidateAll() = 0;

    // Appends, entry by entry in channel order, the entry's fixture type and
    // the UUID of each of its parameter wheel assignments (all-zero keys
    // included; the caller ignores them). Counts null entries in
    // nullEntries.
    virtual void CollectFixtureKeys(std::vector<CUUID>& keys, std::size_t& nullEntries) const = 0;
};
