/*
 * Runs both sides of SLP on one handle: a background thread answers requests that reach the port
 * 427 sockets, while the caller's thread sends requests and gathers the replies. Open reads the
 * properties, opens the sockets and starts the agent; AssociateInterfaces must come after it,
 * since the agent thread is woken through the event descriptor made there. RunRequest packs a
 * message, hands it to Send and polls the user sockets, with SlpConvergenceC deciding whether
 * another round follows. A unicast agent, once set, replaces multicast for requests but leaves the
 * agent thread as it is.
 */
#include "Platform/Slp/SlpHandleC.h"

#include "Platform/NetworkAdapters.h"
#include "Platform/Slp/SlpConvergenceC.h"
#include "Platform/Slp/SlpProperties.h"
#include "Platform/Slp/SlpText.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Platform {

namespace {

// The UDP length field has 16 bits, so no datagram is cut short by a buffer of this size.
constexpr size_t RECEIVE_SIZE = 65535;

// Addresses are held in host byte order throughout and swapped only here and in ParseDotted:
// 0xEFFFFFFD becomes 239.255.255.253.
std::string Dotted(uint32_t address)
{
    char text[INET_ADDRSTRLEN];
    const uint32_t network = htonl(address);
    return inet_ntop(AF_INET, &network, text, sizeof text) != nullptr ? text : "";
}

// Leaves address untouched when the text is not a full dotted address.
bool ParseDotted(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

// Addresses of a comma list; false when one is not a dotted address.
bool ParseAddressList(const std::string& list, std::vector<uint32_t>& addresses)
{
    for (const std::string& item : SlpSplitList(list)) {
        uint32_t address = 0;
        if (!ParseDotted(item, address))
            return false;
        addresses.push_back(address);
    }
    return true;
}

std::string PortError(int error)
{
    if (error == EACCES || error == EPERM)
        return "SLP: cannot open UDP port 427: permission denied; the process needs CAP_NET_BIND_SERVICE "
               "(or root) to run its SLP agent";
    return std::string("SLP: cannot open UDP port 427: ") + std::strerror(error);
}

// Callers see just three results; each agent error other than INVALID_UPDATE is folded into
// SLP_INVALID_REGISTRATION.
SLPError ToSlpError(SlpReplyError error)
{
    switch (error) {
    case SlpReplyError::OK:
        return SLP_OK;
    case SlpReplyError::INVALID_UPDATE:
        return SLP_INVALID_UPDATE;
    default:
        return SLP_INVALID_REGISTRATION;
    }
}

} // namespace

SlpHandleC::SlpHandleC(IClockC& lifetimeClock) : m_agent(lifetimeClock)
{
    std::random_device random;
    // A random start makes it unlikely that late replies to an earlier handle's requests match the
    // XIDs of this one.
    m_nextXid = static_cast<uint16_t>(random());
}

SlpHandleC::~SlpHandleC()
{
    // The thread must be joined before the descriptor it polls is closed, and destroying a
    // std::thread that is still joinable would end the process.
    StopAgent();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

SLPError SlpHandleC::Open(const char* language, std::string& why)
{
    // The caller's language wins, then the configured locale, then "en"; a null and an empty
    // argument count the same.
    m_language = language != nullptr && language[0] != '\0' ? language : SlpProperties::Text("net.slp.locale");
    if (m_language.empty())
        m_language = "en";
    m_scopes = SlpProperties::Text("net.slp.useScopes");
    if (SlpSplitList(m_scopes).empty())
        m_scopes = "ACN-DEFAULT";
    m_mtu = SlpProperties::Number("net.slp.MTU", 1400);
    // Smaller settings are raised, so a configured 300 still allows requests of 576 bytes.
    if (m_mtu < 576)
        m_mtu = 576;
    m_ttl = static_cast<int>(SlpProperties::Number("net.slp.multicastTTL", 255) & 0xFF);

    // The port's privilege first: it decides for every interface alike.
    {
        // The probe closes at the end of this block, so it no longer holds the port when the
        // interface sockets are bound to it.
        UdpSocketC probe;
        // Cleared so that PortError cannot report an error left over from some earlier call.
        errno = 0;
        if (!probe.Open("", 0, 0, SLP_PORT, 1)) {
            why = PortError(errno);
            return SLP_NETWORK_INIT_FAILED;
        }
    }
    // Must exist before StartAgent, because the agent thread puts it into its poll set.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        why = "SLP: cannot create an event descriptor";
        return SLP_NETWORK_INIT_FAILED;
    }
    std::vector<uint32_t> addresses;
    if (!ParseAddressList(SlpProperties::Text("net.slp.interfaces"), addresses)) {
        why = "SLP: net.slp.interfaces is not a list of addresses";
        return SLP_NETWORK_INIT_FAILED;
    }
    const SLPError opened = OpenInterfaces(addresses, why, m_interfaces);
    if (opened != SLP_OK)
        return opened;
    StartAgent();
    return SLP_OK;
}

SLPError SlpHandleC::OpenInterfaces(const std::vector<uint32_t>& addresses, std::string& why,
                                    std::vector<std::unique_ptr<InterfaceC>>& opened)
{
    std::vector<NetworkAdapterAddress> adapters;
    int defaultIndex = 0;
    ListNetworkAdapters(adapters, defaultIndex);
    // Every requested address is checked before the first socket is opened, so an unknown one
    // fails the call without touching the network.
    for (uint32_t address : addresses) {
        bool known = false;
        for (const NetworkAdapterAddress& adapter : adapters)
            known = known || adapter.address == address;
        if (!known) {
            why = "SLP: " + Dotted(address) + " is the address of no interface";
            return SLP_PARAMETER_BAD;
        }
    }
    for (const NetworkAdapterAddress& adapter : adapters) {
        if (adapter.address == 0)
            continue;
        bool wanted = addresses.empty();
        for (uint32_t address : addresses)
            wanted = wanted || address == adapter.address;
        if (!wanted)
            continue;
        auto entry = std::make_unique<InterfaceC>();
        entry->name = adapter.name;
        entry->systemIndex = adapter.systemIndex;
        entry->address = adapter.address;
        entry->addressText = Dotted(adapter.address);
        errno = 0;
        if (!entry->agent.Open(adapter.name.c_str(), adapter.systemIndex, adapter.address, SLP_PORT, m_ttl)) {
            why = PortError(errno);
            return SLP_NETWORK_INIT_FAILED;
        }
        if (!entry->agent.JoinGroup(SLP_MULTICAST_GROUP) ||
            !entry->user.Open(adapter.name.c_str(), adapter.systemIndex, adapter.address, 0, m_ttl)) {
            why = "SLP: cannot open the sockets of " + adapter.name;
            return SLP_NETWORK_INIT_FAILED;
        }
        opened.push_back(std::move(entry));
    }
    return SLP_OK;
}

SLPError SlpHandleC::AssociateInterfaces(const char* list, std::string& why)
{
    // An empty list is refused here, because OpenInterfaces would take it to mean all adapters.
    std::vector<uint32_t> addresses;
    if (list == nullptr || !ParseAddressList(list, addresses) || addresses.empty()) {
        why = "SLP: the interface list is empty or not a list of addresses";
        return SLP_PARAMETER_BAD;
    }
    // The new sockets go into a local list first: if one cannot be opened, the current interfaces
    // and their agent thread carry on unchanged.
    std::vector<std::unique_ptr<InterfaceC>> opened;
    const SLPError result = OpenInterfaces(addresses, why, opened);
    if (result != SLP_OK)
        return result;
    // AgentMain polls descriptors copied from m_interfaces and finds entries by index, so the list
    // may be swapped only after the thread has ended.
    StopAgent();
    m_interfaces = std::move(opened);
    StartAgent();
    return SLP_OK;
}

SLPError SlpHandleC::AssociateUnicast(const char* address)
{
    uint32_t parsed = 0;
    if (address == nullptr || !ParseDotted(address, parsed) || parsed == 0)
        return SLP_PARAMETER_BAD;
    // The socket is opened on the first call and reused when the agent address changes later.
    if (!m_unicastSocket.IsOpen() && !m_unicastSocket.Open("", 0, 0, 0, m_ttl))
        return SLP_NETWORK_INIT_FAILED;
    // Set last, because a non-zero value is what switches Send and RunRequest to unicast, and they
    // then need the open socket.
    m_unicastAgent = parsed;
    return SLP_OK;
}

SLPError SlpHandleC::Register(const char* url, uint16_t lifetime, const char* attributes, bool fresh)
{
    if (url == nullptr || url[0] == '\0')
        return SLP_PARAMETER_BAD;
    // The agent thread may be inside Answer on the same registrations.
    std::lock_guard<std::mutex> lock(m_agentMutex);
    return ToSlpError(m_agent.Register(url, lifetime, m_language, m_scopes, attributes != nullptr ? attributes : "",
                                       fresh));
}

SLPError SlpHandleC::Deregister(const char* url)
{
    if (url == nullptr || url[0] == '\0')
        return SLP_PARAMETER_BAD;
    std::lock_guard<std::mutex> lock(m_agentMutex);
    return ToSlpError(m_agent.Deregister(url));
}

void SlpHandleC::StartAgent()
{
    // Assigning to a thread that is still joinable would end the process, so a second start does
    // nothing.
    if (m_interfaces.empty() || m_agentThread.joinable())
        return;
    // Cleared before the thread exists; a flag left from the last stop would end its loop at once.
    m_stopAgent.store(false);
    m_agentThread = std::thread([this] { AgentMain(); });
}

void SlpHandleC::StopAgent()
{
    if (!m_agentThread.joinable())
        return;
    // The flag is set before the wake-up, so that the thread finds it set when poll returns.
    m_stopAgent.store(true);
    const uint64_t one = 1;
    (void)!::write(m_wakeFd, &one, sizeof one);
    m_agentThread.join();
    // AgentMain never reads the descriptor. A count left in it would make each poll of the next
    // agent thread return at once, turning its loop into a busy one.
    uint64_t drained = 0;
    (void)!::read(m_wakeFd, &drained, sizeof drained);
}

void SlpHandleC::AgentMain()
{
    // Slot 0 is the wake descriptor, so slot i belongs to m_interfaces[i - 1]; the loop below
    // relies on this order.
    std::vector<pollfd> watched;
    watched.push_back({m_wakeFd, POLLIN, 0});
    for (const auto& entry : m_interfaces)
        watched.push_back({entry->agent.Handle(), POLLIN, 0});
    std::vector<uint8_t> buffer(RECEIVE_SIZE);
    std::vector<uint8_t> reply;
    while (!m_stopAgent.load()) {
        // There is no timeout: the thread sleeps until a request arrives or StopAgent writes to
        // the wake descriptor.
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            return;
        for (size_t i = 1; i < watched.size(); ++i) {
            if ((watched[i].revents & POLLIN) == 0)
                continue;
            InterfaceC& entry = *m_interfaces[i - 1];
            size_t length = 0;
            uint32_t from = 0;
            uint16_t port = 0;
            // One datagram is taken per socket and turn; if more are queued, the next poll reports
            // the socket again.
            if (entry.agent.ReceiveFrom(buffer.data(), buffer.size(), false, length, from, port) !=
                UdpSocketC::ReceiveResult::DATAGRAM)
                continue;
            SlpAgentIdentity identity{entry.addressText, m_scopes, m_mtu};
            bool answer = false;
            {
                // Held for the lookup only, so Register and Deregister do not wait for the send.
                std::lock_guard<std::mutex> lock(m_agentMutex);
                answer = m_agent.Answer(buffer.data(), length, identity, reply);
            }
            if (answer)
                entry.agent.SendTo(from, port, reply.data(), reply.size());
        }
    }
}

void SlpHandleC::Send(const std::vector<uint8_t>& bytes)
{
    if (m_unicastAgent != 0) {
        m_unicastSocket.SendTo(m_unicastAgent, SLP_PORT, bytes.data(), bytes.size());
        return;
    }
    for (const auto& entry : m_interfaces)
        entry->user.SendTo(SLP_MULTICAST_GROUP, SLP_PORT, bytes.data(), bytes.size());
}

SLPError SlpHandleC::RunRequest(SlpMessage request, const std::function<bool(const SlpMessage&)>& onReply,
                                bool& stopped)
{
    stopped = false;
    // One XID serves all rounds, so a late answer to the first round still counts during the
    // second. The counter wraps from 65535 to 0.
    request.xid = m_nextXid++;
    request.language = m_language;
    const bool unicast = m_unicastAgent != 0;
    request.flags = unicast ? 0 : SLP_FLAG_MULTICAST;
    if (!unicast && m_interfaces.empty())
        return SLP_NETWORK_ERROR;
    const SlpFunction wanted = SlpReplyFunction(request.function);

    std::vector<uint32_t> waits = SlpProperties::Numbers(unicast ? "net.slp.unicastTimeouts" : "net.slp.multicastTimeouts");
    if (waits.empty())
        waits = {500, 750, 1000};
    SystemClockC& clock = SystemClockC::Instance();
    SlpConvergenceC convergence(waits, SlpProperties::Number("net.slp.multicastMaximumWait", 15000),
                                clock.Milliseconds());

    std::vector<pollfd> watched;
    if (unicast)
        watched.push_back({m_unicastSocket.Handle(), POLLIN, 0});
    else
        for (const auto& entry : m_interfaces)
            watched.push_back({entry->user.Handle(), POLLIN, 0});
    // Runs parallel to watched: the same index gives the descriptor to poll and the socket to
    // read.
    std::vector<UdpSocketC*> sockets;
    if (unicast)
        sockets.push_back(&m_unicastSocket);
    else
        for (const auto& entry : m_interfaces)
            sockets.push_back(&entry->user);

    std::vector<uint8_t> buffer(RECEIVE_SIZE);
    std::vector<uint8_t> bytes;
    bool answered = false;
    uint32_t deadline = 0;
    // One answer completes a unicast request. A multicast search goes on after answers, since
    // further agents may still be heard.
    while (!(unicast && answered) && convergence.BeginRound(clock.Milliseconds(), deadline)) {
        // Agents that find themselves in this list stay silent, which leaves room for those not
        // heard yet. The list grows, so the request is packed anew each round.
        request.previousResponders = unicast ? std::string() : convergence.PreviousResponders();
        // PackSlpMessage appends; without this the second datagram would begin with the first.
        bytes.clear();
        if (!PackSlpMessage(request, bytes))
            return SLP_PARAMETER_BAD;
        if (bytes.size() > m_mtu) {
            // BeginRound has already counted this round, so 1 means the request is too large by
            // itself. Later only the responder list can have outgrown the limit, and the search
            // ends normally with the replies already delivered.
            if (convergence.Rounds() == 1)
                return SLP_BUFFER_OVERFLOW;
            break;
        }
        Send(bytes);
        // The signed cast makes a passed deadline negative: 5 ms late gives -5 and ends the wait,
        // where the unsigned value would be about 49 days. It is worked out again after each
        // wake-up, so replies do not prolong the round.
        for (int32_t left = static_cast<int32_t>(deadline - clock.Milliseconds()); left > 0;
             left = static_cast<int32_t>(deadline - clock.Milliseconds())) {
            for (pollfd& entry : watched)
                entry.revents = 0;
            // A timeout and an interrupted call both go back to the loop condition, which decides
            // whether time is left.
            if (::poll(watched.data(), watched.size(), left) <= 0)
                continue;
            for (size_t i = 0; i < watched.size(); ++i) {
                if ((watched[i].revents & POLLIN) == 0)
                    continue;
                size_t length = 0;
                uint32_t from = 0;
                uint16_t port = 0;
                if (sockets[i]->ReceiveFrom(buffer.data(), buffer.size(), false, length, from, port) !=
                    UdpSocketC::ReceiveResult::DATAGRAM)
                    continue;
                SlpMessage reply;
                if (ParseSlpMessage(buffer.data(), length, reply) != SlpParseResult::OK || reply.xid != request.xid)
                    continue;
                // Service agents answer a SrvRqst that looks for agents themselves with an
                // SAAdvert instead of a SrvRply.
                const bool agentAdvert =
                    reply.function == SlpFunction::SA_ADVERT && request.function == SlpFunction::SRV_RQST;
                if (reply.function != wanted && !agentAdvert)
                    continue;
                // The result is ignored: an address heard before adds nothing to the list, but its
                // reply still goes to onReply, which may therefore see duplicates.
                convergence.AddResponder(Dotted(from));
                answered = true;
                if (!onReply(reply)) {
                    stopped = true;
                    return SLP_OK;
                }
            }
            if (unicast && answered)
                break;
        }
    }
    // Silence ends here too, so SLP_OK does not mean that onReply was called.
    return SLP_OK;
}

} // namespace Platform
