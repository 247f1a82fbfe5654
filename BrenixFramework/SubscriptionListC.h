#pragma once
// The subscriptions the framework accepted as a DMP device: which remote
// component (subscriber) subscribed to which property of which of the
// console's components (owner). Guarded by the framework's
// "SubscriptionList" lock; nothing here takes a lock.
//
// Entries stay ordered by owner (a new one goes after the last of its
// owner). Peers choose subscribers and addresses freely, so the list is
// bounded per subscriber and in all; Add refuses beyond the bounds.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SubscriptionC {
    enum StateE {
        // Waiting for the subscriber to connect to the event session.
        STATE_REQUESTED = 1,
        STATE_ACCEPTED = 2,
    };
    int m_Owner = -1;
    std::uint32_t m_Property = 0;
    int m_Subscriber = -1;
    int m_State = STATE_REQUESTED;
    // Always 0; an entry with another flag is never matched.
    int m_Flag = 0;
};

class SubscriptionListC {
public:
    static constexpr std::size_t MAX_PER_SUBSCRIBER = 256;
    static constexpr std::size_t MAX_ENTRIES = 4096;

    // False (nothing added) when the subscriber or the list is full.
    bool Add(const SubscriptionC& entry);
    // The entry of owner, property and subscriber with flag 0, or null.
    SubscriptionC* Find(int owner, std::uint32_t property, int subscriber);
    // Removes every entry the predicate picks; the number removed.
    template <typename PredicateT>
    std::size_t RemoveIf(PredicateT pick)
    {
        const std::size_t before = m_Entries.size();
        std::erase_if(m_Entries, pick);
        return before - m_Entries.size();
    }
    std::size_t CountOf(int subscriber) const;

    std::vector<SubscriptionC>& Entries() { return m_Entries; }
    std::size_t Size() const { return m_Entries.size(); }

private:
    std::vector<SubscriptionC> m_Entries;
};
