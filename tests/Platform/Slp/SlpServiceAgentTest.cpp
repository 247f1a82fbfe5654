// The service agent's answers, with a clock moved by hand: what a multicast
// request is answered with, what it is never answered with, what a unicast
// request is told, and how long a registration lives.

#include "Platform/FakeClockC.h"
#include "Platform/Slp/SlpPredicate.h"
#include "Platform/Slp/SlpServiceAgentC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {

const std::string URL = "service:acn.esta:///3F2504E0-4F89-11D3-9A0C-0305E82C3301";
const std::string ATTRIBUTES = "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-fctn=Console),(acn-uacn=Desk 1),"
                               "(csl-esta.dmp=esta.sdt/10.0.0.1:5568;esta.dmp/c)";
// The agent's own address, its scopes and the largest reply in bytes; a request whose responder
// list holds this address gets no answer.
const SlpAgentIdentity SELF{"10.0.0.1", "ACN-DEFAULT", 1400};

// Every test starts with one registration of 120 seconds made at clock time 5000. Requests go
// through the real packer and the replies through the real parser, so a test sees what a requester
// on the network would see.
class SlpServiceAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running against an empty agent.
        ASSERT_EQ(agent.Register(URL, 120, "en", "ACN-DEFAULT", ATTRIBUTES, true), SlpReplyError::OK);
    }

    // The parsed reply, or a message with function 0 when none was sent.
    bool Ask(const SlpMessage& request, SlpMessage& reply, const SlpAgentIdentity& identity = SELF)
    {
        std::vector<uint8_t> bytes, answer;
        EXPECT_TRUE(PackSlpMessage(request, bytes));
        // The return value alone tells whether a reply was sent; without one, reply stays as the
        // caller passed it.
        if (!agent.Answer(bytes.data(), bytes.size(), identity, answer))
            return false;
        EXPECT_EQ(ParseSlpMessage(answer.data(), answer.size(), reply), SlpParseResult::OK);
        // The requester pairs replies with requests by this number, so it must come back
        // unchanged.
        EXPECT_EQ(reply.xid, request.xid);
        return true;
    }

    static SlpMessage Search(const std::string& type = "service:acn.esta", const std::string& predicate = "")
    {
        SlpMessage m;
        m.function = SlpFunction::SRV_RQST;
        m.flags = SLP_FLAG_MULTICAST;
        m.xid = 99;
        m.serviceType = type;
        m.scopes = "ACN-DEFAULT";
        m.predicate = predicate;
        return m;
    }

    static SlpMessage AskAttributes(const std::string& url, const std::string& tags)
    {
        SlpMessage m;
        m.function = SlpFunction::ATTR_RQST;
        m.flags = SLP_FLAG_MULTICAST;
        m.xid = 100;
        m.url = url;
        // Lower case on purpose: the registration says ACN-DEFAULT, so each answered request also
        // shows that scopes are compared without regard to case.
        m.scopes = "acn-default";
        m.tags = tags;
        return m;
    }

    // The clock counts milliseconds, while lifetimes are given in seconds. It is declared before
    // the agent because the agent is constructed from it.
    FakeClockC clock{5000};
    SlpServiceAgentC agent{clock};
};

} // namespace

TEST_F(SlpServiceAgentTest, MulticastSearchIsAnsweredWithTheUrlAndItsLifetime)
{
    SlpMessage reply;
    // Blanks around the type and a different case must not prevent a match.
    ASSERT_TRUE(Ask(Search(" Service:ACN.esta "), reply));
    EXPECT_EQ(reply.function, SlpFunction::SRV_RPLY);
    EXPECT_EQ(reply.error, 0);
    ASSERT_EQ(reply.urls.size(), 1u);
    EXPECT_EQ(reply.urls[0].url, URL);
    EXPECT_EQ(reply.urls[0].lifetime, 120);
    clock.Advance(30500);
    ASSERT_TRUE(Ask(Search("service:acn.esta", "(&(acn-fctn=cons*)(!(cid=0)))"), reply));
    // After 30.5 seconds 89.5 remain, and the reply rounds up to 90.
    EXPECT_EQ(reply.urls.at(0).lifetime, 90);
}

// A multicast request reaches many agents, so one that has nothing to offer stays silent instead
// of sending an error. The unclosed filter and the foreign scope come back in the next test as
// unicast requests, where the same faults do get an error reply.
TEST_F(SlpServiceAgentTest, MulticastRequestsThatMatchNothingOrDoNotParseGetNoAnswer)
{
    SlpMessage listed = Search();
    // The agent's own address comes second and after a blank, so the list has to be split and
    // trimmed, not just compared at its start.
    listed.previousResponders = "10.0.0.7, 10.0.0.1";
    SlpMessage otherScope = Search();
    otherScope.scopes = "OTHER";
    SlpMessage otherLanguage = Search();
    otherLanguage.language = "de";
    SlpMessage signedRequest = Search();
    signedRequest.spi = "key";
    const struct {
        const char* what;
        SlpMessage request;
    } cases[] = {
        {"other type", Search("service:printer")},
        {"other scope", otherScope},
        {"other language", otherLanguage},
        {"filter without match", Search("service:acn.esta", "(acn-fctn=Dimmer)")},
        {"filter that does not parse", Search("service:acn.esta", "(acn-fctn=Console")},
        {"directory agents", Search("service:directory-agent")},
        {"this agent already answered", listed},
        {"authentication asked for", signedRequest},
        {"unknown URL", AskAttributes("service:acn.esta:///00000000-0000-0000-0000-000000000000", "")},
    };
    for (const auto& c : cases) {
        SlpMessage reply;
        EXPECT_FALSE(Ask(c.request, reply)) << c.what;
    }
    std::vector<uint8_t> answer;
    // The length field matches the 20 bytes and the header is sound, but the first string claims 9
    // bytes where 2 are left. The multicast flag 0x20 is what makes silence the right outcome.
    const uint8_t garbage[] = {2, 1, 0, 0, 20, 0x20, 0, 0, 0, 0, 0, 1, 0, 2, 'e', 'n', 0, 9, 'x', 'y'};
    EXPECT_FALSE(agent.Answer(garbage, sizeof garbage, SELF, answer));
}

TEST_F(SlpServiceAgentTest, UnicastRequestsAreToldWhatWentWrong)
{
    SlpMessage request = Search("service:acn.esta", "(acn-fctn=Console");
    // Without the multicast flag the request counts as sent to this agent alone, so the requester
    // is owed an error.
    request.flags = 0;
    SlpMessage reply;
    ASSERT_TRUE(Ask(request, reply));
    EXPECT_EQ(reply.error, static_cast<uint16_t>(SlpReplyError::PARSE_ERROR));

    request = Search();
    request.flags = 0;
    request.scopes = "OTHER";
    ASSERT_TRUE(Ask(request, reply));
    EXPECT_EQ(reply.error, static_cast<uint16_t>(SlpReplyError::SCOPE_NOT_SUPPORTED));

    std::vector<uint8_t> answer;
    // The body is cut short, yet the header still gives function 6, an attribute request, and xid
    // 7. That is enough to build a reply of the matching type with the error in it. The bytes are
    // written by hand because the packer would not produce such a request.
    const uint8_t truncated[] = {2, 6, 0, 0, 20, 0, 0, 0, 0, 0, 0, 7, 0, 2, 'e', 'n', 0, 9, 'x', 'y'};
    ASSERT_TRUE(agent.Answer(truncated, sizeof truncated, SELF, answer));
    ASSERT_EQ(ParseSlpMessage(answer.data(), answer.size(), reply), SlpParseResult::OK);
    EXPECT_EQ(reply.function, SlpFunction::ATTR_RPLY);
    EXPECT_EQ(reply.xid, 7);
    EXPECT_EQ(reply.error, static_cast<uint16_t>(SlpReplyError::PARSE_ERROR));
}

TEST_F(SlpServiceAgentTest, AttributesAreAnsweredForTheUrlFilteredByTags)
{
    SlpMessage reply;
    ASSERT_TRUE(Ask(AskAttributes(URL, ""), reply));
    EXPECT_EQ(reply.function, SlpFunction::ATTR_RPLY);
    EXPECT_EQ(reply.attributes, ATTRIBUTES);
    // Tags are matched without regard to case or the blank after the comma, and *uacn finds
    // acn-uacn by its ending.
    ASSERT_TRUE(Ask(AskAttributes(URL, "CID, *uacn"), reply));
    EXPECT_EQ(reply.attributes, "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-uacn=Desk 1)");
    // A service type in place of a full URL asks for the attributes of the services of that type.
    ASSERT_TRUE(Ask(AskAttributes("service:acn.esta", "acn-fctn"), reply));
    EXPECT_EQ(reply.attributes, "(acn-fctn=Console)");
}

TEST_F(SlpServiceAgentTest, RegistrationsLiveUntilTheirLifetimeEndsOrTheyAreWithdrawn)
{
    ASSERT_EQ(agent.Register("service:test://permanent", SlpServiceAgentC::LIFETIME_PERMANENT, "en", "ACN-DEFAULT",
                             "", true),
              SlpReplyError::OK);
    // One millisecond short of the 120 seconds both registrations count; at exactly 120000 the one
    // from SetUp is gone, so the end of the lifetime is exclusive.
    clock.Advance(119999);
    EXPECT_EQ(agent.LiveCount(), 2u);
    clock.Advance(1);
    EXPECT_EQ(agent.LiveCount(), 1u);
    SlpMessage reply;
    EXPECT_FALSE(Ask(Search(), reply));
    ASSERT_TRUE(Ask(Search("service:test"), reply));
    // A permanent registration does not count down: it still reports 65535 after two minutes.
    EXPECT_EQ(reply.urls.at(0).lifetime, 65535);

    EXPECT_EQ(agent.Deregister("service:test://permanent"), SlpReplyError::OK);
    EXPECT_EQ(agent.Deregister("service:test://permanent"), SlpReplyError::INVALID_REGISTRATION);
    EXPECT_EQ(agent.LiveCount(), 0u);
}

TEST_F(SlpServiceAgentTest, RegistrationRulesAndUpdates)
{
    // The refusals are, in order, a URL without a service type, a lifetime of zero, an unclosed
    // attribute and an update of a URL that was never registered. None may leave an entry behind,
    // which the LiveCount of 1 further down confirms.
    EXPECT_EQ(agent.Register("no-type", 10, "en", "A", "", true), SlpReplyError::INVALID_REGISTRATION);
    EXPECT_EQ(agent.Register("service:x://y", 0, "en", "A", "", true), SlpReplyError::INVALID_REGISTRATION);
    EXPECT_EQ(agent.Register("service:x://y", 10, "en", "A", "(broken", true), SlpReplyError::INVALID_REGISTRATION);
    EXPECT_EQ(agent.Register("service:x://y", 10, "en", "A", "(a=1)", false), SlpReplyError::INVALID_UPDATE);
    // A fresh registration of the same URL replaces; an update merges by tag.
    EXPECT_EQ(agent.Register(URL, 120, "en", "ACN-DEFAULT", "(a=1),(b=2)", true), SlpReplyError::OK);
    // The update overwrites b, adds c and keeps a, which it does not mention. The attributes from
    // SetUp are already gone, because the fresh registration before it replaced the whole list.
    EXPECT_EQ(agent.Register(URL, 120, "en", "ACN-DEFAULT", "(b=3),(c=4)", false), SlpReplyError::OK);
    EXPECT_EQ(agent.LiveCount(), 1u);
    SlpMessage reply;
    ASSERT_TRUE(Ask(AskAttributes(URL, ""), reply));
    EXPECT_EQ(reply.attributes, "(a=1),(b=3),(c=4)");
}

TEST_F(SlpServiceAgentTest, ServiceAgentAndTypeRequests)
{
    SlpMessage reply;
    // A search for service agents is answered by the agent about itself, with a URL made from the
    // address in its identity and not from a registration.
    ASSERT_TRUE(Ask(Search("service:service-agent"), reply));
    EXPECT_EQ(reply.function, SlpFunction::SA_ADVERT);
    EXPECT_EQ(reply.url, "service:service-agent://10.0.0.1");
    EXPECT_EQ(reply.scopes, "ACN-DEFAULT");

    SlpMessage types;
    types.function = SlpFunction::SRV_TYPE_RQST;
    types.flags = SLP_FLAG_MULTICAST;
    types.scopes = "ACN-DEFAULT";
    // The naming authority is the part after the dot in service:acn.esta.
    types.namingAuthority = "esta";
    ASSERT_TRUE(Ask(types, reply));
    EXPECT_EQ(reply.typeList, "service:acn.esta");
    // An empty authority, with allAuthorities not set, asks only for types that name none. The one
    // registered type belongs to esta, so the multicast request gets no answer.
    types.namingAuthority = "";
    EXPECT_FALSE(Ask(types, reply));
}

TEST_F(SlpServiceAgentTest, ReplyLongerThanTheMtuIsCutAndMarked)
{
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(agent.Register("service:acn.esta:///" + std::to_string(1000 + i), 120, "en", "ACN-DEFAULT", "",
                                 true),
                  SlpReplyError::OK);
    SlpMessage reply;
    // With the one from SetUp 41 URLs match. Their full reply takes 1282 bytes: 20 up to the URL
    // count, 62 for the long URL's entry and 40 times 30 for the others. That would fit the 1400
    // of SELF, so the limit is lowered to 600 to force the cut.
    ASSERT_TRUE(Ask(Search(), reply, {"10.0.0.1", "ACN-DEFAULT", 600}));
    EXPECT_TRUE(reply.flags & SLP_FLAG_OVERFLOW);
    EXPECT_LT(reply.urls.size(), 41u);
    EXPECT_GT(reply.urls.size(), 10u);
}

TEST(SlpPredicate, FiltersOverAttributeValues)
{
    std::vector<SlpAttribute> attributes;
    ASSERT_TRUE(ParseSlpAttributeList("(name=Desk One),(count=12),(list=a,b,c),keyword,(esc=x\\2Cy)", attributes));
    // Numbers compare by value: 12 >= 9 holds, although "12" sorts before "9" as text. A list
    // matches if one of its values does, runs of blanks count as one, and a keyword without a
    // value still satisfies =*. The escape \2C is a comma that does not split the value, and its
    // hex digits may be in either case.
    const struct {
        const char* filter;
        SlpPredicateResult result;
    } cases[] = {
        {"", SlpPredicateResult::MATCH},
        {"(name=desk   one)", SlpPredicateResult::MATCH},
        {"(name=Desk*)", SlpPredicateResult::MATCH},
        {"(name=*two)", SlpPredicateResult::NO_MATCH},
        {"(count>=9)", SlpPredicateResult::MATCH},
        {"(count<=9)", SlpPredicateResult::NO_MATCH},
        {"(list=b)", SlpPredicateResult::MATCH},
        {"(keyword=*)", SlpPredicateResult::MATCH},
        {"(missing=*)", SlpPredicateResult::NO_MATCH},
        {"(esc=x\\2cy)", SlpPredicateResult::MATCH},
        {"(|(count=1)(list=c))", SlpPredicateResult::MATCH},
        {"(&(count=12)(!(list=c)))", SlpPredicateResult::NO_MATCH},
        {"(name=Desk One", SlpPredicateResult::PARSE_ERROR},
        {"(&)", SlpPredicateResult::PARSE_ERROR},
        {"(=x)", SlpPredicateResult::PARSE_ERROR},
        {"(a=b))", SlpPredicateResult::PARSE_ERROR},
        {"(esc=\\zz)", SlpPredicateResult::PARSE_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateSlpPredicate(c.filter, attributes), c.result) << c.filter;
    std::string deep(40, '(');
    deep[1] = '!';
    EXPECT_EQ(EvaluateSlpPredicate("(!" + deep + "a=b" + std::string(40, ')') + ")", attributes),
              SlpPredicateResult::PARSE_ERROR);
}
