#pragma once
// The creation rule of the console's application singletons: Instance makes
// the object on first use under a tracked lock named after the class (owner
// label "Instance"; the program's table of named locks, or a lock of the
// holder's own), checking again inside the lock; Shutdown deletes it.
//
// Instance may be called from any thread; Shutdown only when no other thread
// uses the object.

#include "Common/NamedLocks.h"
#include "Common/ScopedTrackedLockC.h"
#include "Common/TrackedMutexC.h"

#include <atomic>
#include <memory>
#include <utility>

template <class T>
class SingletonHolder {
public:
    explicit SingletonHolder(const char* lockName)
        : m_ownLock(std::make_unique<TrackedMutexC>(lockName)),
          m_lock(m_ownLock.get())
    {
    }
    // The lock of the program's table (built on first use).
    explicit SingletonHolder(NamedLock lock)
        : m_lock(&GetNamedLock(lock))
    {
    }

    T* Instance()
    {
        T* current = m_instance.load(std::memory_order_acquire);
        if (current != nullptr) {
            return current;
        }
        ScopedTrackedLockC guard(m_lock, "Instance");
        current = m_instance.load(std::memory_order_relaxed);
        if (current == nullptr) {
            current = new T();
            m_instance.store(current, std::memory_order_release);
        }
        return current;
    }

    // Makes the object from the arguments unless it exists (the first
    // maker wins); the object either way. Same lock as Instance.
    template <class... ArgsT>
    T* Create(ArgsT&&... args)
    {
        ScopedTrackedLockC guard(m_lock, "Instance");
        T* current = m_instance.load(std::memory_order_relaxed);
        if (current == nullptr) {
            current = new T(std::forward<ArgsT>(args)...);
            m_instance.store(current, std::memory_order_release);
        }
        return current;
    }

    void Shutdown() { delete m_instance.exchange(nullptr); }

    // The object when it was made, else null (makes nothing).
    T* Existing() const { return m_instance.load(std::memory_order_acquire); }

private:
    std::unique_ptr<TrackedMutexC> m_ownLock;
    TrackedMutexC* m_lock;
    std::atomic<T*> m_instance{nullptr};
};
