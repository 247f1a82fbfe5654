/*
 * Keeps copies of written commands in a queue, each stamped with the pass count at which it was
 * sent. Commands leave by a matching relay, a full acknowledgement, age, or being handed over in
 * takeAll. Every method holds the one lock throughout, so queue order and stamps stay consistent.
 */
#include "BrenixFramework/MultiConsole/UntakenCommandsC.h"

#include "Common/ScopedTrackedLockC.h"

#include <algorithm>

void UntakenCommandsC::sent(const std::uint8_t* bytes, std::uint32_t length)
{
    if (bytes == nullptr || length == 0) {
        return;
    }
    ScopedTrackedLockC guard(&m_lock, "sent");
    m_commands.push_back({std::vector<std::uint8_t>(bytes, bytes + length), m_passes});
}

void UntakenCommandsC::taken(const std::uint8_t* bytes, std::uint32_t length)
{
    ScopedTrackedLockC guard(&m_lock, "taken");
    // Sizes are compared first, so std::equal never reads past length; of two identical commands
    // only the older is removed.
    const auto found = std::find_if(m_commands.begin(), m_commands.end(), [bytes, length](const EntryC& entry) {
        return entry.bytes.size() == length && std::equal(entry.bytes.begin(), entry.bytes.end(), bytes);
    });
    if (found != m_commands.end()) {
        m_commands.erase(found);
    }
}

void UntakenCommandsC::allTaken()
{
    ScopedTrackedLockC guard(&m_lock, "allTaken");
    m_commands.clear();
}

void UntakenCommandsC::pass()
{
    ScopedTrackedLockC guard(&m_lock, "pass");
    ++m_passes;
    // Stamps never decrease from front to back, so the loop can stop at the first young entry. A
    // command sent at pass 0 survives pass 160 and goes at 161.
    while (!m_commands.empty() && m_passes - m_commands.front().sentAtPass > TAKEN_AFTER_PASSES) {
        m_commands.pop_front();
    }
}

std::vector<std::vector<std::uint8_t>> UntakenCommandsC::takeAll()
{
    ScopedTrackedLockC guard(&m_lock, "takeAll");
    std::vector<std::vector<std::uint8_t>> commands;
    commands.reserve(m_commands.size());
    for (EntryC& entry : m_commands) {
        commands.push_back(std::move(entry.bytes));
    }
    m_commands.clear();
    return commands;
}

std::uint32_t UntakenCommandsC::count()
{
    ScopedTrackedLockC guard(&m_lock, "count");
    return static_cast<std::uint32_t>(m_commands.size());
}
