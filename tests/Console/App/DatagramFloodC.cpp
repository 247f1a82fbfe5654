/*
 * Captures UDP traffic on a bridge and sends a random mix of made-up and altered datagrams at a
 * paced rate. The free functions work out where to aim, giving Flood its targets, while Record
 * fills the sample list that Next draws on. Record therefore has to run before Flood if recordings
 * are to be in the mix; without samples every datagram is made up. The random choices share one
 * seeded generator, so what comes out depends on the seed, the samples and the calls made before.
 */
#include "DatagramFloodC.h"

#include "Acn/Ids/CID.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace FloodTest {

namespace {

// The root layer of an ACN datagram: preamble (16), flags and length (2),
// protocol vector (4), then the sender's component id.
constexpr std::size_t ROOT_CID_AT = 22;
// The smallest datagram with a whole component id is 22 + 16 = 38 octets.
constexpr std::size_t CID_SIZE = 16;
// Datagrams sent per batch before the pacing wait.
constexpr int BATCH = 200;
// The IPv4 header's "more fragments" flag and offset.
constexpr std::uint16_t FRAGMENT_BITS = 0x3FFF;

// The size test covers more than the 13 octets compared: it also lets the caller write a component
// id at ROOT_CID_AT without a check of its own.
bool IsAcn(const std::vector<std::uint8_t>& bytes)
{
    static const std::uint8_t preamble[] = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7'};
    return bytes.size() >= ROOT_CID_AT + CID_SIZE && std::memcmp(bytes.data(), preamble, sizeof preamble) == 0;
}

} // namespace

// Reads the fourth column of each line, the local address with its port; a line with fewer columns
// is skipped.
std::set<std::uint16_t> UdpPorts(NetNamespaceC& space)
{
    std::set<std::uint16_t> ports;
    std::istringstream lines(space.Output("ss -Hnlu"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string state, receive, send, local;
        if (!(words >> state >> receive >> send >> local))
            continue;
        // The last colon, since an IPv6 address has colons of its own: "[::]:5568" gives 5568. The
        // -n option keeps the ports numeric, which stoul needs.
        const std::size_t colon = local.rfind(':');
        if (colon != std::string::npos)
            ports.insert(static_cast<std::uint16_t>(std::stoul(local.substr(colon + 1))));
    }
    return ports;
}

std::vector<std::string> Groups(NetNamespaceC& space)
{
    std::vector<std::string> groups;
    std::istringstream lines(space.Output("ip -4 maddr show dev veth0"));
    std::string word;
    // Reads word by word across line ends; only the word right after "inet" is a group address.
    while (lines >> word) {
        if (word == "inet" && (lines >> word))
            groups.push_back(word);
    }
    return groups;
}

// The sets drop duplicates, such as a group joined by two consoles. With ports {5568} at one
// console, {427, 5568} at another and one group joined by both, this gives 3 console targets and 2
// group targets. The namespace pointers must not be null.
std::vector<TargetS> Targets(const std::vector<std::pair<NetNamespaceC*, std::string>>& consoles)
{
    std::set<TargetS> targets;
    std::set<std::string> groups;
    std::set<std::uint16_t> allPorts = {DatagramFloodC::SLP_PORT};
    for (const auto& [space, address] : consoles) {
        for (const std::uint16_t port : UdpPorts(*space)) {
            targets.insert({address, port});
            allPorts.insert(port);
        }
        for (const std::string& joined : Groups(*space))
            groups.insert(joined);
    }
    for (const std::string& joined : groups) {
        for (const std::uint16_t port : allPorts)
            targets.insert({joined, port});
    }
    return {targets.begin(), targets.end()};
}

std::chrono::seconds FloodLength(std::chrono::seconds fallback)
{
    const char* setting = std::getenv("VEK_FLOOD_SECONDS");
    // Text that is no number reads as 0, so it takes the fallback just as an unset, zero or
    // negative setting does.
    const int value = setting != nullptr ? std::atoi(setting) : 0;
    return value > 0 ? std::chrono::seconds(value) : fallback;
}

DatagramFloodC::DatagramFloodC(const std::vector<std::string>& cids, std::uint32_t seed) : m_random(seed)
{
    for (const std::string& text : cids) {
        const CID cid = CID::CIDFromText(text.c_str());
        std::array<std::uint8_t, CID_SIZE> octets{};
        std::memcpy(octets.data(), cid.Bytes(), CID_SIZE);
        m_cids.push_back(octets);
    }
}

bool DatagramFloodC::Record(NetNamespaceC& hub, const std::string& bridge, std::chrono::milliseconds time)
{
    // Entered before the socket is made, because a socket belongs to the network namespace it was
    // created in and the bridge's name is looked up there too.
    NetNamespaceC::EnterC inside(hub);
    if (!inside.Entered())
        return false;
    // SOCK_DGRAM on a packet socket strips the link-level header, so each packet read below begins
    // with its IPv4 header.
    const int fd = ::socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_IP));
    if (fd < 0)
        return false;
    const int index = static_cast<int>(::if_nametoindex(bridge.c_str()));
    sockaddr_ll at{};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(ETH_P_IP);
    at.sll_ifindex = index;
    packet_mreq promiscuous{};
    promiscuous.mr_ifindex = index;
    promiscuous.mr_type = PACKET_MR_PROMISC;
    // Index 0 means that no interface has this name. It must not reach bind, where 0 stands for
    // every interface.
    if (index == 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        ::setsockopt(fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promiscuous, sizeof promiscuous) != 0) {
        ::close(fd);
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + time;
    std::vector<std::uint8_t> packet(65536);
    // Samples are added to those of earlier calls, and the limit holds for them all. Less than a
    // whole millisecond left counts as 0 and ends the recording.
    while (m_samples.size() < MAX_SAMPLES) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        const ssize_t got = ::recv(fd, packet.data(), packet.size(), 0);
        // The signed comparison also turns away the -1 of a failed recv.
        if (got < static_cast<ssize_t>(sizeof(iphdr)))
            continue;
        iphdr header{};
        std::memcpy(&header, packet.data(), sizeof header);
        // The header length is in 32-bit words: 5 means 20 octets, more when there are options, so
        // the UDP header is found from this and not from sizeof(iphdr).
        const std::size_t headerSize = static_cast<std::size_t>(header.ihl) * 4;
        // A later fragment has no UDP header and a first one only part of the payload, so both are
        // left out. The "don't fragment" bit, 0x4000, is outside the mask and does not matter.
        if (header.protocol != IPPROTO_UDP || (ntohs(header.frag_off) & FRAGMENT_BITS) != 0 ||
            static_cast<std::size_t>(got) < headerSize + sizeof(udphdr))
            continue;
        udphdr udp{};
        std::memcpy(&udp, packet.data() + headerSize, sizeof udp);
        const std::size_t payload = headerSize + sizeof udp;
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &header.daddr, address, sizeof address);
        DatagramS sample;
        sample.bytes.assign(packet.begin() + static_cast<std::ptrdiff_t>(payload),
                            packet.begin() + static_cast<std::ptrdiff_t>(got));
        sample.to = {address, ntohs(udp.dest)};
        // Datagrams without a payload are not kept, so a recording has at least one octet to
        // alter.
        if (!sample.bytes.empty())
            m_samples.push_back(std::move(sample));
    }
    ::setsockopt(fd, SOL_PACKET, PACKET_DROP_MEMBERSHIP, &promiscuous, sizeof promiscuous);
    ::close(fd);
    return true;
}

std::size_t DatagramFloodC::RecordedSlp() const
{
    std::size_t count = 0;
    for (const DatagramS& sample : m_samples)
        count += sample.to.port == SLP_PORT ? 1 : 0;
    return count;
}

// With recordings, each of the four made-up kinds comes up about once in eight. Their empty
// destination has port 0, which tells Flood to choose a target.
DatagramFloodC::DatagramS DatagramFloodC::Next()
{
    // Half of them mutated recordings (when there are any), the rest made up.
    if (!m_samples.empty() && Below(2) == 0)
        return MutatedRecording();
    switch (Below(4)) {
    case 0:
        return {Slp(), {}};
    case 1:
        // No flips here: the PDU goes out well-formed except when Mutated cuts it short.
        return {Mutated(Sdt()), {}};
    case 2:
        return {Streaming(), {}};
    default:
        return {Mutated(Sdt(), 1 + Below(8)), {}};
    }
}

DatagramFloodC::DatagramS DatagramFloodC::MutatedRecording()
{
    // A copy, so that Samples() keeps the datagrams as recorded; it also keeps the recorded
    // destination.
    DatagramS copy = m_samples[Below(static_cast<std::uint32_t>(m_samples.size()))];
    // Some go out as they were recorded (a replay), others with a console's
    // component id in the sender's place, the rest with a few bits flipped.
    switch (Below(4)) {
    case 0:
        break;
    case 1:
        // Overwrites octets 22 to 37 in place, so the length fields still hold. A datagram that is
        // not ACN goes out unchanged.
        if (IsAcn(copy.bytes) && !m_cids.empty()) {
            const auto& cid = m_cids[Below(static_cast<std::uint32_t>(m_cids.size()))];
            std::memcpy(copy.bytes.data() + ROOT_CID_AT, cid.data(), CID_SIZE);
        }
        break;
    default:
        copy.bytes = Mutated(std::move(copy.bytes), 1 + Below(6));
        break;
    }
    // Mutated can cut a datagram down to nothing; one random octet then takes its place.
    if (copy.bytes.empty())
        copy.bytes.push_back(Octet());
    return copy;
}

// Appends exactly CID_SIZE octets either way; Root and Sdt count on that for their lengths.
void DatagramFloodC::Cid(std::vector<std::uint8_t>& out)
{
    // Mostly strangers, now and then a console's own component id.
    if (!m_cids.empty() && Below(8) == 0) {
        const auto& cid = m_cids[Below(static_cast<std::uint32_t>(m_cids.size()))];
        out.insert(out.end(), cid.begin(), cid.end());
        return;
    }
    for (std::size_t i = 0; i < CID_SIZE; ++i)
        out.push_back(Octet());
}

std::vector<std::uint8_t> DatagramFloodC::Root(std::uint32_t protocol, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> out = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
    // The length counts itself, the vector, the component id and the body, but not the 16 octets
    // before it. It has 12 bits, the upper four sharing an octet with the flags: a body of 300
    // gives 322, or 0x142, written as 0x71 0x42. A body must stay small enough for that.
    const auto length = static_cast<std::uint16_t>(2 + 4 + CID_SIZE + body.size());
    out.push_back(static_cast<std::uint8_t>(0x70 | ((length >> 8) & 0x0F)));
    out.push_back(static_cast<std::uint8_t>(length));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(protocol >> shift));
    Cid(out);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> DatagramFloodC::Sdt()
{
    // An SDT PDU of any vector with a few fields (a JOIN, a wrapper, a NAK,
    // ...), some of them with a console's component id inside.
    std::vector<std::uint8_t> body;
    const std::size_t fields = 4 + Below(60);
    // Two octets of flags and length and one of vector come before the 4 to 63 field octets.
    const auto length = static_cast<std::uint16_t>(3 + fields);
    body.push_back(static_cast<std::uint8_t>(0x70 | ((length >> 8) & 0x0F)));
    body.push_back(static_cast<std::uint8_t>(length));
    body.push_back(static_cast<std::uint8_t>(1 + Below(17)));
    if (fields >= CID_SIZE && Below(2) == 0) {
        Cid(body);
        // Mostly zeros after the id, so that small numbers and empty fields turn up more often
        // than in purely random octets.
        for (std::size_t i = CID_SIZE; i < fields; ++i)
            body.push_back(Below(4) == 0 ? Octet() : 0);
    } else {
        for (std::size_t i = 0; i < fields; ++i)
            body.push_back(Octet());
    }
    return Root(1, body);
}

std::vector<std::uint8_t> DatagramFloodC::Streaming()
{
    // 77 to 588 octets, which together with the root layer still fits the 12-bit length.
    std::vector<std::uint8_t> body(77 + Below(512));
    for (std::uint8_t& octet : body)
        octet = Octet();
    // Written after the random fill, which would otherwise overwrite the length.
    body[0] = static_cast<std::uint8_t>(0x70 | ((body.size() >> 8) & 0x0F));
    body[1] = static_cast<std::uint8_t>(body.size());
    return Root(4, body);
}

std::vector<std::uint8_t> DatagramFloodC::Slp()
{
    // An SLP v2 header (any function) and a random rest, its length field
    // right or wrong.
    std::vector<std::uint8_t> out(16 + Below(200));
    for (std::uint8_t& octet : out)
        octet = Octet();
    out[0] = 2;
    out[1] = static_cast<std::uint8_t>(1 + Below(11));
    // Half of the time the three length octets give the true size, 215 being 0, 0, 0xD7; otherwise
    // they stay random.
    if (Below(2) == 0) {
        out[2] = 0;
        out[3] = static_cast<std::uint8_t>(out.size() >> 8);
        out[4] = static_cast<std::uint8_t>(out.size());
    }
    // A language tag two octets long, "en".
    out[12] = 0;
    out[13] = 2;
    out[14] = 'e';
    out[15] = 'n';
    return out;
}

std::vector<std::uint8_t> DatagramFloodC::Mutated(std::vector<std::uint8_t> datagram, std::uint32_t flips)
{
    // Each flip picks its octet and bit anew, so two can hit the same bit and cancel out.
    for (std::uint32_t i = 0; i < flips && !datagram.empty(); ++i)
        datagram[Below(static_cast<std::uint32_t>(datagram.size()))] ^= static_cast<std::uint8_t>(1u << Below(8));
    // Cuts about one in sixteen to a random length from 0 up to its full size, whatever the number
    // of flips. The + 1 also keeps the bound above zero for an empty datagram.
    if (Below(16) == 0)
        datagram.resize(Below(static_cast<std::uint32_t>(datagram.size()) + 1));
    return datagram;
}

long DatagramFloodC::Flood(NetNamespaceC& hub, const std::vector<TargetS>& targets, int rate,
                           std::chrono::seconds length)
{
    NetNamespaceC::EnterC inside(hub);
    // Below divides by its bound and the schedule by the rate, so neither an empty target list nor
    // a rate of 0 may get past here.
    if (!inside.Entered() || targets.empty() || rate <= 0)
        return 0;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    // Keeps multicast datagrams from being looped back to sockets in the sending namespace.
    const int loop = 0;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    const auto start = std::chrono::steady_clock::now();
    long sent = 0;
    // The time is checked between batches only, so a batch once begun is finished.
    while (std::chrono::steady_clock::now() - start < length) {
        // Batches on a schedule: rate a second on average.
        for (int i = 0; i < BATCH; ++i) {
            const DatagramS datagram = Next();
            const TargetS& target = datagram.to.port != 0 && Below(2) == 0
                                        ? datagram.to
                                        : targets[Below(static_cast<std::uint32_t>(targets.size()))];
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(target.port);
            ::inet_pton(AF_INET, target.address.c_str(), &to.sin_addr);
            ::sendto(fd, datagram.bytes.data(), datagram.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to);
        }
        // Counts the datagrams handed to sendto, whatever it returned, so the result is a multiple
        // of BATCH.
        sent += BATCH;
        // The wait is measured from the start, not from the last batch, so delays do not add up:
        // at 2000 a second the batches end at 100 ms, 200 ms and so on. A loop that has fallen
        // behind does not sleep until it has caught up.
        std::this_thread::sleep_until(start + std::chrono::microseconds(sent * 1000000 / rate));
    }
    ::close(fd);
    return sent;
}

} // namespace FloodTest
