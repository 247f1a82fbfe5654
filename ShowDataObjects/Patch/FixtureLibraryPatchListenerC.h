#pragma once
// Passes the patch's change notifications on to the fixture library, whose
// observers then refresh as after a change of the library itself. The show
// data root keeps one registered with its patch (a registration made again
// by the console core is ignored). No lock: notified under the context lock.

#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Patch/INotifyC.h"

class FixtureLibraryPatchListenerC : public INotifyC {
public:
    explicit FixtureLibraryPatchListenerC(FixtureDescListC& library) : m_library(library) {}
    void PatchChanged() override { m_library.OnPatchChanged(); }

private:
    FixtureDescListC& m_library;
};
