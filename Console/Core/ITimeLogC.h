#pragma once
// A timing graph of the diagnostics display (the workspace implements it):
// samples stamped with the millisecond clock. GUI thread, except AddSample
// of "Heartbeats", which the fade thread calls; an implementation guards its
// samples itself.

#include <cstdint>

class ITimeLogC {
public:
    virtual ~ITimeLogC() = default;
    virtual void AddSample(std::uint32_t time, double value) = 0;
    virtual void SetBaseline(double value) = 0;
    // Moves the time axis to time.
    virtual void Update(std::uint32_t time) = 0;
    // Brings the graph's window up (the browser's beta menu); GUI thread.
    virtual void ShowGraph() {}
};
