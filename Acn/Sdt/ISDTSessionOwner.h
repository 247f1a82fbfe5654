#pragma once
// The library's side of a session record: where an unanswered CONNECT is
// reported when its time is up. Called from CSDTSession::ExpirePending,
// with the library's exclusive lock held.

#include "Acn/Sdt/CSessionID.h"

#include <cstdint>

class ISDTSessionOwner {
public:
    virtual ~ISDTSessionOwner() = default;
    virtual void OnConnectTimeout(const CSessionID& session, int32_t member) = 0;
};
