#pragma once
// The engine's store of live level lists, as far as the show storage asks
// it: the numbered list of parked output addresses. The command and
// playback engine implements it (LiveLevelStoreC). Used under the context
// lock.

class ShowObjectListC;

class ILevelStoreC {
public:
    virtual ~ILevelStoreC() = default;

    // The parked addresses (list type code 35).
    virtual ShowObjectListC* GetParkedAddresses() = 0;
};
