// Cost of an uncontended tracked lock with the mutex log off (one wait and
// one release) and on (plus the label copy and the guard).
#include "Common/MutexLogC.h"
#include "Common/TrackedMutexC.h"

#include <benchmark/benchmark.h>

namespace {

void LockUnlock(benchmark::State& state)
{
    const bool logged = state.range(0) != 0;
    if (logged) {
        StartMutexLog();
        while (!MutexLogC::Instance().IsRunning()) {
        }
    }
    TrackedMutexC mutex("ContextWrapper");
    for (auto _ : state) {
        mutex.Lock("ContextWrapperC processCommands");
        mutex.Unlock();
    }
    if (logged)
        StopMutexLog();
}

} // namespace

BENCHMARK(LockUnlock)->Arg(0)->Arg(1)->ArgNames({"logged"});
BENCHMARK_MAIN();
