#pragma once
// Puts the commands of the other consoles together again from their packets
// (property 6 on the console in control, 7 elsewhere). A packet shorter than
// PACKET_SIZE is a whole command, or the end of a long one; a packet of
// PACKET_SIZE starts or continues a long command. At most one partial
// command is kept per sending connection.
//
// Packets come from peers: a command is capped at MAX_COMMAND octets (the
// console's command queue limit); a partial that would grow past the cap is
// dropped, and so is the rest of that command until its last packet. A
// connection that goes away loses its partial (connectionLost). Each drop is
// logged.
//
// No lock of its own: the multi-console object holds its receiver lock
// around every call (packets arrive on the framework's callback thread, a
// lost connection may be reported from another).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CommandReceiverC {
public:
    static constexpr std::uint32_t PACKET_SIZE = 1350;
    static constexpr std::uint32_t MAX_COMMAND = 327272;

    // Runs one complete command (connection, length, octets).
    using ExecuteT = std::function<void(int, std::uint32_t, const std::uint8_t*)>;
    using LogT = std::function<void(const char*)>;

    CommandReceiverC(ExecuteT execute, LogT log) : m_execute(std::move(execute)), m_log(std::move(log)) {}

    void receive(int connection, std::uint32_t length, const std::uint8_t* data);
    void connectionLost(int connection);
    void clear() { m_partials.clear(); }

    std::size_t partialCount() const { return m_partials.size(); }
    // Octets held for the connection's partial command (0: none).
    std::size_t partialSize(int connection) const;

private:
    struct PartialC {
        std::vector<std::uint8_t> data;
        // Over the cap: the rest of the command is skipped.
        bool discarding = false;
    };

    void Log(const char* text) const
    {
        if (m_log) {
            m_log(text);
        }
    }

    ExecuteT m_execute;
    LogT m_log;
    std::map<int, PartialC> m_partials;
};
