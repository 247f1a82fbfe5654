#pragma once
// Holds the connection manager's lock (the owner's Lock and Unlock) for a
// scope. Shared by the manager's sources.

#include "Acn/Connection/CACNConnect.h"

class CACNConnect::LockScope {
public:
    explicit LockScope(CACNConnect& owner) : m_owner(owner) { m_owner.Lock(); }
    ~LockScope() { m_owner.Unlock(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

private:
    CACNConnect& m_owner;
};
