#pragma once
// The console core's context accessor as the show storage's tests,
// benchmarks and fuzz targets stand it in: the context lock (which a test
// may withhold) and the run-time state, handed out only to a caller that
// shows a guard.
//
// Header only, so that the benchmarks and fuzz targets can use it too.

#include "Common/TrackedMutexC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "tests/Support/StorageRuntimeFakeC.h"

class StorageContextFakeC : public IContextAccessorC {
public:
    TrackedMutexC* GetLock() override { return withLock ? &lock : nullptr; }
    IRuntimeDataC* GetRuntimeData(const ScopedTrackedLockC* guard) override
    {
        return guard != nullptr ? &runtime : nullptr;
    }

    TrackedMutexC lock {"ContextWrapperC"};
    StorageRuntimeFakeC runtime;
    bool withLock = true; // false: GetLock answers null
};
