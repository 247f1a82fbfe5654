#pragma once
// The event log panel's close timer: started with a time, it calls the
// panel back once when it runs out. Tests drive it by hand. GUI thread.

#include <functional>

class IEventLogTimerC {
public:
    virtual ~IEventLogTimerC() = default;
    // Called when the time runs out (set once by the panel).
    virtual void SetTimeout(std::function<void()> callback) = 0;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // The time of the last start.
    virtual int Interval() const = 0;
};
