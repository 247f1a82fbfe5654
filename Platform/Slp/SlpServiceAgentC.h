#pragma once
// The service-agent side of SLP without sockets: the registrations of one
// handle and the answers to requests read from the network. The owner
// (SlpHandleC) feeds it datagrams and sends what it returns; time comes
// from the injected clock, so lifetimes are tested without waiting.
//
// Answer rules: SrvRqst (service type, scopes, language, predicate),
// AttrRqst (URL or service type, scopes, language, tag list) and
// SrvTypeRqst are answered from the registrations whose lifetime has not
// ended; "service:service-agent" is answered with an SAAdvert. A multicast
// request (flag set) gets no answer when it does not parse, matches
// nothing, lists this agent among its previous responders or asks for a
// directory agent; a unicast request gets an error reply instead. A reply
// longer than the MTU carries the URLs that fit and the overflow flag.
//
// Locking: none inside; the owner serialises every call.

#include "Platform/Clock.h"
#include "Platform/Slp/SlpAttributeList.h"
#include "Platform/Slp/SlpMessage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// What an answer needs to know of the agent beside its registrations.
struct SlpAgentIdentity {
    std::string address;  // this agent's address on the receiving interface ("10.0.0.1")
    std::string scopes;   // the agent's scope list (net.slp.useScopes)
    size_t mtu = 1400;
};

class SlpServiceAgentC {
public:
    static constexpr uint16_t LIFETIME_PERMANENT = 0xFFFF;

    explicit SlpServiceAgentC(IClockC& clock) : m_clock(clock) {}

    // Adds or (fresh) replaces the registration of url, or (not fresh)
    // merges attributes into the existing one. INVALID_REGISTRATION for a
    // URL without a service type, lifetime 0 or attributes that do not
    // parse; INVALID_UPDATE for an update of an unknown URL.
    SlpReplyError Register(const std::string& url, uint16_t lifetimeSeconds, const std::string& language,
                           const std::string& scopes, const std::string& attributes, bool fresh);
    // INVALID_REGISTRATION for a URL that is not registered.
    SlpReplyError Deregister(const std::string& url);

    // Answers one received datagram; false when nothing is to be sent.
    bool Answer(const uint8_t* data, size_t size, const SlpAgentIdentity& identity, std::vector<uint8_t>& reply);

    // Registrations whose lifetime has not ended.
    size_t LiveCount();

private:
    struct Registration {
        std::string url;
        std::string type;  // folded
        std::string language;
        std::string scopes;
        std::string attributes;
        std::vector<SlpAttribute> parsed;
        bool permanent = false;
        uint32_t expiry = 0;  // clock value
    };

    void DropExpired();
    // Seconds left of a live registration (at most 65534 unless permanent).
    uint16_t SecondsLeft(const Registration& registration);
    bool InScopes(const Registration& registration, const std::string& scopes) const;
    // Builds the reply; sets error to what a unicast request is told.
    bool AnswerServiceRequest(const SlpMessage& request, const SlpAgentIdentity& identity, SlpMessage& reply);
    bool AnswerAttributeRequest(const SlpMessage& request, SlpMessage& reply);
    bool AnswerTypeRequest(const SlpMessage& request, SlpMessage& reply);
    // Packs reply, shortening it (overflow flag) to fit mtu.
    bool PackWithin(SlpMessage& reply, size_t mtu, std::vector<uint8_t>& out);

    IClockC& m_clock;
    std::vector<Registration> m_registrations;
};

} // namespace Platform
