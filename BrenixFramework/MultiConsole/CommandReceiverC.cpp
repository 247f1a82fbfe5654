/*
 * Rebuilds commands from packets, using packet length alone to find where a command ends. Short
 * commands run straight from the caller's data; long ones collect in a per-connection partial
 * until a shorter packet closes them, and then go to the same callback.
 */
#include "BrenixFramework/MultiConsole/CommandReceiverC.h"

#include <cstdio>

void CommandReceiverC::receive(int connection, std::uint32_t length, const std::uint8_t* data)
{
    // A null packet counts as empty, so it still closes a partial that is open.
    if (data == nullptr) {
        length = 0;
    }
    auto found = m_partials.find(connection);
    if (found == m_partials.end()) {
        if (length == 0) {
            return;
        }
        if (length < PACKET_SIZE) {
            m_execute(connection, length, data);
            return;
        }
        Log("Started receiving long command");
        found = m_partials.emplace(connection, PartialC()).first;
        // Its first packet goes through the cap like every other one.
    }
    PartialC& partial = found->second;
    if (!partial.discarding && length > 0) {
        // After 242 full packets (326700 octets) a last one of 572 just fits; 573 drops the
        // command.
        if (partial.data.size() + length > MAX_COMMAND) {
            char text[128];
            std::snprintf(text, sizeof text, "Long command from %d exceeds %u octets, dropped", connection,
                          MAX_COMMAND);
            Log(text);
            // The entry stays although its data is freed: without it, the remaining packets would
            // be taken for a new command.
            partial.discarding = true;
            partial.data.clear();
            partial.data.shrink_to_fit();
        } else {
            partial.data.insert(partial.data.end(), data, data + length);
        }
    }
    // A command of exactly 2700 octets needs an empty packet after its two full ones, or it stays
    // open.
    if (length < PACKET_SIZE) {
        if (!partial.discarding) {
            char text[64];
            std::snprintf(text, sizeof text, "Finished receiving long command (%zu)", partial.data.size());
            Log(text);
            // The partial is moved out and erased before the callback runs, so nothing here
            // depends on the map afterwards.
            const std::vector<std::uint8_t> command = std::move(partial.data);
            m_partials.erase(found);
            m_execute(connection, static_cast<std::uint32_t>(command.size()), command.data());
        } else {
            m_partials.erase(found);
        }
    }
}

void CommandReceiverC::connectionLost(int connection)
{
    auto found = m_partials.find(connection);
    if (found == m_partials.end()) {
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "Connection %d went away during a long command (%zu), dropped", connection,
                  found->second.data.size());
    m_partials.erase(found);
    Log(text);
}

std::size_t CommandReceiverC::partialSize(int connection) const
{
    auto found = m_partials.find(connection);
    return found == m_partials.end() ? 0 : found->second.data.size();
}
