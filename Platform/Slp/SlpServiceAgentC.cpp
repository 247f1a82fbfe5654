/*
 * Stores service registrations, one per URL, and turns a request datagram into a packed reply.
 * Answer parses the request, decides whether a reply is allowed at all, lets one of the handlers
 * fill in the message and report a match, and has PackWithin serialise it. No timer runs:
 * Register, Deregister, LiveCount and Answer each call DropExpired first, and the handlers rely on
 * that to see live entries.
 */
#include "Platform/Slp/SlpServiceAgentC.h"

#include "Platform/Slp/SlpPredicate.h"
#include "Platform/Slp/SlpText.h"

#include <algorithm>
#include <set>

namespace Platform {

namespace {

// Both are compared with folded request types, so they have to be spelled in folded form.
const char* const SERVICE_AGENT_TYPE = "service:service-agent";
const char* const DIRECTORY_AGENT_TYPE = "service:directory-agent";

// The signed difference keeps the test right when the 32-bit millisecond clock wraps: now 5 and
// expiry 0xFFFFFFFB differ by 10, so the entry has expired. This needs expiries less than 2^31 ms
// ahead; the longest lifetime, about 65.5 million ms, is far below that. Equal values count as
// expired.
bool Expired(uint32_t now, uint32_t expiry)
{
    return static_cast<int32_t>(now - expiry) >= 0;
}

// The naming authority of "service:abstract.na:concrete" ("" for IANA).
std::string NamingAuthority(const std::string& type)
{
    // 8 is the length of "service:". For "service:printer.acme:lpr" the name is "printer.acme" and
    // the authority "acme". Without a second colon the count is huge and substr stops at the end
    // of the text.
    const std::string name = type.substr(8, type.find(':', 8) - 8);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

} // namespace

SlpReplyError SlpServiceAgentC::Register(const std::string& url, uint16_t lifetimeSeconds,
                                         const std::string& language, const std::string& scopes,
                                         const std::string& attributes, bool fresh)
{
    // An entry that has run out must not be found below: an update of it is then an update of an
    // unknown URL.
    DropExpired();
    const std::string type = SlpServiceTypeOfUrl(url);
    std::vector<SlpAttribute> parsed;
    // An empty scope list is refused as well.
    if (type.empty() || lifetimeSeconds == 0 || !ParseSlpAttributeList(attributes, parsed) ||
        SlpSplitList(scopes).empty())
        return SlpReplyError::INVALID_REGISTRATION;
    auto existing = std::find_if(m_registrations.begin(), m_registrations.end(),
                                 [&](const Registration& r) { return r.url == url; });
    std::string text = attributes;
    if (!fresh) {
        if (existing == m_registrations.end())
            return SlpReplyError::INVALID_UPDATE;
        // The merged text is parsed again so that predicates see the combined attributes. Failing
        // here leaves the old registration untouched, since it is replaced only at the end.
        if (!MergeSlpAttributes(existing->attributes, attributes, text) || !ParseSlpAttributeList(text, parsed))
            return SlpReplyError::INVALID_REGISTRATION;
    }
    // Built complete for both cases, so an update also replaces the language, the scopes and the
    // lifetime, not just the attributes.
    Registration registration;
    registration.url = url;
    registration.type = type;
    registration.language = SlpFold(language);
    registration.scopes = scopes;
    registration.attributes = text;
    registration.parsed = std::move(parsed);
    registration.permanent = lifetimeSeconds == LIFETIME_PERMANENT;
    // 300 seconds at clock 10000 gives 310000. The product fits 32 bits for any lifetime; the sum
    // may wrap, which Expired allows for. A permanent entry's expiry is not consulted.
    registration.expiry = m_clock.Milliseconds() + static_cast<uint32_t>(lifetimeSeconds) * 1000u;
    if (existing != m_registrations.end())
        *existing = std::move(registration);
    else
        m_registrations.push_back(std::move(registration));
    return SlpReplyError::OK;
}

SlpReplyError SlpServiceAgentC::Deregister(const std::string& url)
{
    // Makes a URL whose lifetime has ended count as not registered.
    DropExpired();
    const auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                                    [&](const Registration& r) { return r.url == url; });
    if (found == m_registrations.end())
        return SlpReplyError::INVALID_REGISTRATION;
    m_registrations.erase(found);
    return SlpReplyError::OK;
}

size_t SlpServiceAgentC::LiveCount()
{
    DropExpired();
    return m_registrations.size();
}

void SlpServiceAgentC::DropExpired()
{
    // Read once, so that all entries are judged by the same moment.
    const uint32_t now = m_clock.Milliseconds();
    std::erase_if(m_registrations, [now](const Registration& r) { return !r.permanent && Expired(now, r.expiry); });
}

uint16_t SlpServiceAgentC::SecondsLeft(const Registration& registration)
{
    if (registration.permanent)
        return LIFETIME_PERMANENT;
    const uint32_t left = registration.expiry - m_clock.Milliseconds();
    // Rounds up, so 2500 ms left is reported as 3 seconds and 1 ms as 1 rather than 0. The cap
    // keeps a finite lifetime from reading as the permanent value.
    return static_cast<uint16_t>(std::min<uint32_t>((left + 999) / 1000, LIFETIME_PERMANENT - 1));
}

bool SlpServiceAgentC::InScopes(const Registration& registration, const std::string& scopes) const
{
    return SlpScopesIntersect(scopes, registration.scopes);
}

bool SlpServiceAgentC::Answer(const uint8_t* data, size_t size, const SlpAgentIdentity& identity,
                              std::vector<uint8_t>& reply)
{
    reply.clear();
    SlpMessage request;
    const SlpParseResult parsed = ParseSlpMessage(data, size, request);
    // An error reply needs the function and transaction id of the request. After these failures,
    // or with fewer bytes than a header, they cannot be relied on and nothing is sent.
    const bool headerRead = size >= SLP_HEADER_SIZE && parsed != SlpParseResult::BAD_VERSION &&
                            parsed != SlpParseResult::BAD_FUNCTION && parsed != SlpParseResult::BAD_LENGTH;
    const bool multicast = (request.flags & SLP_FLAG_MULTICAST) != 0;
    if (parsed != SlpParseResult::OK && (multicast || !headerRead))
        return false;
    // Replies and adverts are for the user agent; registrations are for a
    // directory agent, which this is not.
    if (parsed == SlpParseResult::OK && !IsSlpRequest(request.function)) {
        // A unicast registration or deregistration goes on, to be refused with an error below.
        if (multicast || (request.function != SlpFunction::SRV_REG && request.function != SlpFunction::SRV_DEREG))
            return false;
    }
    SlpMessage answer;
    answer.function = SlpReplyFunction(request.function);
    answer.xid = request.xid;
    answer.language = request.language.empty() ? std::string("en") : request.language;
    if (parsed != SlpParseResult::OK || !IsSlpRequest(request.function)) {
        // The check above covers only messages that parsed; this one keeps a malformed reply or
        // advert from being answered with an error.
        if (!IsSlpRequest(request.function) && request.function != SlpFunction::SRV_REG &&
            request.function != SlpFunction::SRV_DEREG)
            return false;
        // A message that parsed gets here only as a registration or deregistration, hence
        // MSG_NOT_SUPPORTED.
        answer.error = static_cast<uint16_t>(parsed == SlpParseResult::MANDATORY_EXTENSION
                                                 ? SlpReplyError::OPTION_NOT_UNDERSTOOD
                                             : parsed == SlpParseResult::OK ? SlpReplyError::MSG_NOT_SUPPORTED
                                                                            : SlpReplyError::PARSE_ERROR);
        return PackWithin(answer, identity.mtu, reply);
    }
    if (multicast) {
        for (const std::string& responder : SlpSplitList(request.previousResponders)) {
            // Compared as exact text, so identity.address must be written the way it appears in
            // the responder list.
            if (responder == identity.address)
                return false;
        }
    }
    // Has to precede the handlers, which do not check lifetimes themselves.
    DropExpired();
    bool matched = false;
    switch (request.function) {
    case SlpFunction::SRV_RQST:
        matched = AnswerServiceRequest(request, identity, answer);
        break;
    case SlpFunction::ATTR_RQST:
        matched = AnswerAttributeRequest(request, answer);
        break;
    default:
        matched = AnswerTypeRequest(request, answer);
        break;
    }
    // Handler errors stay silent on multicast too, such as an unreadable predicate.
    if (multicast && (!matched || answer.error != 0))
        return false;
    if (!matched && answer.error == 0 && !multicast) {
        // A unicast request in no scope of this agent is told so.
        if (!SlpScopesIntersect(request.scopes.empty() ? "DEFAULT" : request.scopes, identity.scopes)) {
            // A registration may be in scopes the agent itself does not list. With the agent in
            // "A" and a registration in "B", a request for "B" that matches nothing gets an empty
            // reply without a scope error.
            bool anyScope = false;
            for (const Registration& registration : m_registrations)
                anyScope = anyScope || InScopes(registration, request.scopes);
            if (!anyScope)
                answer.error = static_cast<uint16_t>(SlpReplyError::SCOPE_NOT_SUPPORTED);
        }
    }
    return PackWithin(answer, identity.mtu, reply);
}

bool SlpServiceAgentC::AnswerServiceRequest(const SlpMessage& request, const SlpAgentIdentity& identity,
                                            SlpMessage& reply)
{
    const std::string type = SlpFold(request.serviceType);
    // A request that names an SPI is refused before its type is considered.
    if (!request.spi.empty()) {
        reply.error = static_cast<uint16_t>(SlpReplyError::AUTHENTICATION_UNKNOWN);
        return false;
    }
    // Counts as no match: silence on multicast, a reply without URLs on unicast.
    if (type == DIRECTORY_AGENT_TYPE)
        return false;
    if (type == SERVICE_AGENT_TYPE) {
        if (!request.scopes.empty() && !SlpScopesIntersect(request.scopes, identity.scopes))
            return false;
        // Overrides the reply function that Answer chose from the request.
        reply.function = SlpFunction::SA_ADVERT;
        reply.url = std::string(SERVICE_AGENT_TYPE) + "://" + identity.address;
        reply.scopes = identity.scopes;
        return true;
    }
    const std::string language = SlpFold(request.language);
    bool matched = false;
    for (const Registration& registration : m_registrations) {
        if (!SlpServiceTypeMatches(type, registration.type) || !InScopes(registration, request.scopes) ||
            registration.language != language)
            continue;
        const SlpPredicateResult result = EvaluateSlpPredicate(request.predicate, registration.parsed);
        // The predicate is evaluated per candidate, so a malformed one is reported at the first
        // registration that passes the type, scope and language tests. With no such registration
        // the request simply matches nothing.
        if (result == SlpPredicateResult::PARSE_ERROR) {
            reply.error = static_cast<uint16_t>(SlpReplyError::PARSE_ERROR);
            reply.urls.clear();
            return false;
        }
        if (result == SlpPredicateResult::MATCH) {
            reply.urls.push_back({SecondsLeft(registration), registration.url});
            matched = true;
        }
    }
    return matched;
}

bool SlpServiceAgentC::AnswerAttributeRequest(const SlpMessage& request, SlpMessage& reply)
{
    if (!request.spi.empty()) {
        reply.error = static_cast<uint16_t>(SlpReplyError::AUTHENTICATION_UNKNOWN);
        return false;
    }
    // The field holds either a URL or a service type, and "://" tells which. A URL is compared
    // exactly, a type in folded form.
    const bool byUrl = request.url.find("://") != std::string::npos;
    const std::string type = SlpFold(request.url);
    const std::string language = SlpFold(request.language);
    bool matched = false;
    std::vector<std::string> terms;
    for (const Registration& registration : m_registrations) {
        const bool wanted =
            byUrl ? registration.url == request.url : SlpServiceTypeMatches(type, registration.type);
        if (!wanted || !InScopes(registration, request.scopes) || registration.language != language)
            continue;
        // Set before the tag filter, so a registration with none of the requested tags still
        // brings a reply, with an empty list.
        matched = true;
        const std::string part = FilterSlpAttributes(registration.attributes, request.tags);
        // Duplicates are dropped by whole part, not by single attribute: the parts "(a=1)",
        // "(a=1)" and "(b=2)" are joined as "(a=1),(b=2)".
        if (!part.empty() && std::find(terms.begin(), terms.end(), part) == terms.end())
            terms.push_back(part);
    }
    for (const std::string& part : terms) {
        if (!reply.attributes.empty())
            reply.attributes.push_back(',');
        reply.attributes += part;
    }
    return matched;
}

bool SlpServiceAgentC::AnswerTypeRequest(const SlpMessage& request, SlpMessage& reply)
{
    // The set lists a type once however many registrations share it, and gives the reply a sorted
    // order.
    std::set<std::string> types;
    const std::string authority = SlpFold(request.namingAuthority);
    for (const Registration& registration : m_registrations) {
        if (!InScopes(registration, request.scopes))
            continue;
        // An empty authority selects the types that carry none, unless the request asks for all
        // authorities.
        if (!request.allAuthorities && NamingAuthority(registration.type) != authority)
            continue;
        types.insert(registration.type);
    }
    for (const std::string& type : types) {
        if (!reply.typeList.empty())
            reply.typeList.push_back(',');
        reply.typeList += type;
    }
    return !types.empty();
}

// Packs again after each cut until the message fits. With an MTU of 1400 and three URLs packing to
// 1500 bytes, then 1450 with two and 1350 with one, the reply carries one URL. Each round removes
// something or returns, so the loop ends. On false, out must not be sent: it may still hold the
// oversized message.
bool SlpServiceAgentC::PackWithin(SlpMessage& reply, size_t mtu, std::vector<uint8_t>& out)
{
    while (true) {
        out.clear();
        if (!PackSlpMessage(reply, out))
            return false;
        if (out.size() <= mtu)
            return true;
        // Set before the next packing, so the shortened message carries it.
        reply.flags |= SLP_FLAG_OVERFLOW;
        // URL entries go one at a time from the end, whereas attribute and type lists are single
        // texts and are dropped whole. An advert's url and scopes are not shortened, so one that
        // is too long is not sent.
        if (!reply.urls.empty())
            reply.urls.pop_back();
        else if (!reply.attributes.empty())
            reply.attributes.clear();
        else if (!reply.typeList.empty())
            reply.typeList.clear();
        else
            return false;
    }
}

} // namespace Platform
