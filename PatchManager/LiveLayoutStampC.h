#pragma once
// Which layout of a live level list a holder of pointers into it last saw:
// the list and its layout stamp. While both stay, every record and entry of
// the list stays where it is, and so does each entry's value; a record or
// entry made or removed, or the chain reordered, moves the stamp on.
//
// No lock: used under the lock that guards the list (the context lock).

#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <cstdint>

class LiveLayoutStampC {
public:
    // Whether the list (or its layout) differs from the one last seen; the
    // list becomes the one seen. Null is a list like any other.
    bool Moved(const ChannelLevelListC* live)
    {
        const std::uint32_t stamp = live != nullptr ? live->GetLayoutStamp() : 0;
        if (m_seen && live == m_list && stamp == m_stamp)
            return false;
        m_seen = true;
        m_list = live;
        m_stamp = stamp;
        return true;
    }
    // The next Moved answers true.
    void Forget() { m_seen = false; }

private:
    const ChannelLevelListC* m_list = nullptr;
    std::uint32_t m_stamp = 0;
    bool m_seen = false;
};
