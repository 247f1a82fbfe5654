/*
 * Keeps one int under a lock and passes each real change to an observer on the thread that called
 * set.
 */
#include "BrenixFramework/MultiConsole/GuardedStateC.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

GuardedStateC::GuardedStateC(int identifier, int value, ObserverC* observer)
    : m_value(value), m_identifier(identifier), m_observer(observer)
{
}

int GuardedStateC::get() const
{
    m_lock.Lock("Get");
    const int value = m_value;
    m_lock.Unlock();
    return value;
}

bool GuardedStateC::set(int value, const char* reason)
{
    m_lock.Lock("Set");
    const int old = m_value;
    if (old == value) {
        m_lock.Unlock();
        return false;
    }
    // Both values are settled under the lock, but the observer runs outside it: it may call get
    // here without deadlock, and may then see a newer value.
    m_value = value;
    m_lock.Unlock();
    if (m_observer != nullptr) {
        char holder[40];
        std::snprintf(holder, sizeof holder, "0x%" PRIxPTR ": ", reinterpret_cast<std::uintptr_t>(this));
        const std::string text = std::string(holder) + (reason != nullptr ? reason : "");
        m_observer->onStateChange(m_identifier, old, text.c_str());
    }
    return true;
}
