/*
 * Keeps a bounded vector of subscriptions sorted by owner, with linear searches for lookups and
 * for the count per subscriber that Add checks.
 */
#include "BrenixFramework/SubscriptionListC.h"

#include <algorithm>

bool SubscriptionListC::Add(const SubscriptionC& entry)
{
    if (m_Entries.size() >= MAX_ENTRIES || CountOf(entry.m_Subscriber) >= MAX_PER_SUBSCRIBER) {
        return false;
    }
    // Searching for the end of the owner's run keeps arrival order within it: adding owner 1 to
    // owners 1, 1, 3 inserts at index 2.
    const auto after = std::upper_bound(m_Entries.begin(), m_Entries.end(), entry.m_Owner,
                                        [](int owner, const SubscriptionC& e) { return owner < e.m_Owner; });
    m_Entries.insert(after, entry);
    return true;
}

SubscriptionC* SubscriptionListC::Find(int owner, std::uint32_t property, int subscriber)
{
    for (SubscriptionC& e : m_Entries) {
        if (e.m_Owner == owner && e.m_Property == property && e.m_Subscriber == subscriber && e.m_Flag == 0) {
            // The pointer leads into the vector, so a later Add or RemoveIf can invalidate it.
            return &e;
        }
    }
    return nullptr;
}

std::size_t SubscriptionListC::CountOf(int subscriber) const
{
    return static_cast<std::size_t>(std::count_if(m_Entries.begin(), m_Entries.end(),
                                                  [subscriber](const SubscriptionC& e) {
                                                      return e.m_Subscriber == subscriber;
                                                  }));
}
