#pragma once
// An int state under its own lock ("State") that tells one observer of each
// change, after the lock is released. Setting the value it already has
// changes nothing and tells nobody.

#include "Common/TrackedMutexC.h"

#include <string>

class GuardedStateC {
public:
    class ObserverC {
    public:
        virtual ~ObserverC() = default;
        // text: "0x<holder>: " and the reason.
        virtual void onStateChange(int identifier, int oldValue, const char* text) = 0;
    };

    GuardedStateC(int identifier, int value, ObserverC* observer);
    GuardedStateC(const GuardedStateC&) = delete;
    GuardedStateC& operator=(const GuardedStateC&) = delete;

    // Takes the lock ("Get").
    int get() const;
    // Takes the lock ("Set"); the observer runs after it is released. True
    // when the value changed.
    bool set(int value, const char* reason = nullptr);

private:
    mutable TrackedMutexC m_lock{"State"};
    int m_value;
    int m_identifier;
    ObserverC* m_observer;
};
