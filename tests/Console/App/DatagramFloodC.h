#pragma once
// A flood of datagrams at a group of consoles on a bridge (the process tests
// of multi-console groups): random SLP, SDT/DMP and streaming ACN datagrams,
// some with the consoles' own component ids, and mutated copies of the
// group's own datagrams recorded on the bridge beforehand (SLP searches and
// answers with the master's service URL, SDT joins, acknowledgements and
// wrappers with DMP inside, each with its sender's component id). They are
// sent from an address of the test on the bridge, in the hub's namespace
// only, at a bounded rate for a given time.

#include "Support/Network/NetNamespaceC.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace FloodTest {

// The UDP ports bound in the namespace (what "ss" lists).
std::set<std::uint16_t> UdpPorts(NetNamespaceC& space);
// The multicast groups joined in the namespace ("ip maddr" of its veth0).
std::vector<std::string> Groups(NetNamespaceC& space);

struct TargetS {
    std::string address;
    std::uint16_t port = 0;
    bool operator<(const TargetS& other) const
    {
        return address != other.address ? address < other.address : port < other.port;
    }
};

// Every port bound by each console (namespace and its address) at that
// address, and every port of them all (and SLP's) at every group any of them
// joined.
std::vector<TargetS> Targets(const std::vector<std::pair<NetNamespaceC*, std::string>>& consoles);

// How long a flood lasts: VEK_FLOOD_SECONDS when set (the soak), else
// fallback.
std::chrono::seconds FloodLength(std::chrono::seconds fallback);

class DatagramFloodC {
public:
    // cids: the consoles' component ids in text form (some random datagrams
    // carry one of them).
    DatagramFloodC(const std::vector<std::string>& cids, std::uint32_t seed);

    // Records the UDP datagrams that cross the bridge of hub for the time
    // given (the bridge is made promiscuous meanwhile); false when no socket
    // could be made. At most MAX_SAMPLES are kept.
    bool Record(NetNamespaceC& hub, const std::string& bridge, std::chrono::milliseconds time);
    std::size_t Recorded() const { return m_samples.size(); }
    // How many recorded datagrams went to the SLP port.
    std::size_t RecordedSlp() const;

    struct DatagramS {
        std::vector<std::uint8_t> bytes;
        // Where a mutated recording was going (port 0: anywhere).
        TargetS to;
    };
    DatagramS Next();
    // The recorded datagrams, unchanged.
    const std::vector<DatagramS>& Samples() const { return m_samples; }

    // Sends datagrams from inside hub at rate a second for length, each to
    // its own destination half of the time when it has one, otherwise to a
    // random target. The count sent.
    long Flood(NetNamespaceC& hub, const std::vector<TargetS>& targets, int rate, std::chrono::seconds length);

    static constexpr std::size_t MAX_SAMPLES = 4000;
    static constexpr std::uint16_t SLP_PORT = 427;

private:
    std::uint32_t Below(std::uint32_t bound) { return m_random() % bound; }
    std::uint8_t Octet() { return static_cast<std::uint8_t>(m_random()); }
    void Cid(std::vector<std::uint8_t>& out);
    std::vector<std::uint8_t> Root(std::uint32_t protocol, const std::vector<std::uint8_t>& body);
    std::vector<std::uint8_t> Sdt();
    std::vector<std::uint8_t> Streaming();
    std::vector<std::uint8_t> Slp();
    std::vector<std::uint8_t> Mutated(std::vector<std::uint8_t> datagram, std::uint32_t flips = 0);
    DatagramS MutatedRecording();

    std::mt19937 m_random;
    std::vector<std::array<std::uint8_t, 16>> m_cids;
    std::vector<DatagramS> m_samples;
};

} // namespace FloodTest
