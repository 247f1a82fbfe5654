// SLP datagrams: every function packs and parses back to itself, one
// request matches bytes written out by hand, and malformed datagrams are
// refused with the reason the parser checks first.

#include "Platform/Slp/SlpMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {

using Bytes = std::vector<uint8_t>;

// EXPECT is used because ASSERT needs a function returning void; after a failed pack the caller
// goes on with whatever out holds.
Bytes Pack(const SlpMessage& message)
{
    Bytes out;
    EXPECT_TRUE(PackSlpMessage(message, out));
    return out;
}

// The baseline the other tests alter. It packs to 53 bytes, and the byte positions used further
// down depend on that layout, so a change to any string here shifts them.
SlpMessage Request()
{
    SlpMessage m;
    m.function = SlpFunction::SRV_RQST;
    m.flags = SLP_FLAG_MULTICAST;
    m.xid = 0x1234;
    m.serviceType = "service:acn.esta";
    m.scopes = "ACN-DEFAULT";
    return m;
}

} // namespace

TEST(SlpMessage, ServiceRequestMatchesHandWrittenBytes)
{
    // The length is 53: 16 bytes of header with the language "en", 2 for the empty responder list,
    // 2 + 16 for the type, 2 + 11 for the scopes and 2 + 2 for the empty predicate and SPI. It
    // takes three bytes, 2 to 4, with the low one last.
    Bytes expected = {2, 1, 0, 0, 53, 0x20, 0, 0, 0, 0, 0x12, 0x34, 0, 2, 'e', 'n', 0, 0, 0, 16};
    for (char c : std::string("service:acn.esta"))
        expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {0, 11});
    for (char c : std::string("ACN-DEFAULT"))
        expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(Pack(Request()), expected);
}

TEST(SlpMessage, EveryFunctionPacksAndParsesBack)
{
    std::vector<SlpMessage> messages;
    SlpMessage m = Request();
    m.previousResponders = "10.0.0.1,10.0.0.2";
    m.predicate = "(cid=*)";
    messages.push_back(m);

    // Starting from a default message matters: a leftover field that the next function does not
    // carry would not come back from the parser, and the comparison below would fail.
    m = SlpMessage();
    m.function = SlpFunction::SRV_RPLY;
    m.xid = 7;
    // 65535 is the largest lifetime the 16-bit field can hold.
    m.urls = {{120, "service:acn.esta:///3F2504E0-4F89-11D3-9A0C-0305E82C3301"}, {65535, "service:x://y"}};
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::SRV_REG;
    m.flags = SLP_FLAG_FRESH;
    m.urls = {{120, "service:x://y"}};
    m.serviceType = "service:x";
    m.scopes = "A,B";
    m.attributes = "(a=1),k";
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::SRV_DEREG;
    m.scopes = "A";
    m.urls = {{0, "service:x://y"}};
    m.tags = "a";
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::SRV_ACK;
    m.error = 14;
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::ATTR_RQST;
    m.flags = SLP_FLAG_MULTICAST;
    m.url = "service:acn.esta:///X";
    m.scopes = "ACN-DEFAULT";
    m.tags = "cid,*fctn";
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::ATTR_RPLY;
    m.attributes = "(cid=X),(acn-fctn=F)";
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::DA_ADVERT;
    m.bootTime = 0xDEADBEEF;
    m.url = "service:directory-agent://10.0.0.9";
    m.scopes = "DEFAULT";
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::SRV_TYPE_RQST;
    m.allAuthorities = true;
    m.scopes = "DEFAULT";
    messages.push_back(m);
    // The same function is packed in both its forms, once for all authorities and once for a named
    // one, since the two are encoded differently.
    m.allAuthorities = false;
    m.namingAuthority = "esta";
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::SRV_TYPE_RPLY;
    m.typeList = "service:acn.esta";
    messages.push_back(m);

    m = SlpMessage();
    m.function = SlpFunction::SA_ADVERT;
    m.url = "service:service-agent://10.0.0.1";
    m.scopes = "ACN-DEFAULT";
    messages.push_back(m);

    for (const SlpMessage& message : messages) {
        SCOPED_TRACE(static_cast<int>(message.function));
        const Bytes bytes = Pack(message);
        SlpMessage parsed;
        ASSERT_EQ(ParseSlpMessage(bytes.data(), bytes.size(), parsed), SlpParseResult::OK);
        EXPECT_EQ(parsed, message);
        // Every shorter prefix is refused (its length field no longer fits).
        for (size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_NE(ParseSlpMessage(bytes.data(), cut, parsed), SlpParseResult::OK) << cut;
    }
}

TEST(SlpMessage, PackRefusesWhatCannotTravel)
{
    SlpMessage m = Request();
    // The explicit size of 3 keeps the zero byte; built from the literal alone the string would
    // end after "A".
    m.scopes = std::string("A\0B", 3);
    Bytes out;
    EXPECT_FALSE(PackSlpMessage(m, out));
    m = Request();
    // String lengths travel in 16 bits, so 70000 characters cannot be expressed.
    m.predicate.assign(70000, 'x');
    EXPECT_FALSE(PackSlpMessage(m, out));
    m = SlpMessage();
    m.function = SlpFunction::SRV_REG;
    EXPECT_FALSE(PackSlpMessage(m, out));
    // The one buffer went through all three refusals, so a failed pack leaves no partial datagram
    // behind.
    EXPECT_TRUE(out.empty());
}

TEST(SlpMessage, MalformedDatagramsAreRefusedForTheirFirstFault)
{
    const Bytes good = Pack(Request());
    // Changes one byte of a copy, so the fault under test is not mixed with others. The length
    // cases 54 and 52 lie one to either side of the true 53.
    auto with = [&](size_t at, uint8_t value) {
        Bytes changed = good;
        changed[at] = value;
        return changed;
    };
    Bytes trailing = good;
    trailing.push_back(0);
    // The length field is raised to 54 along with the data; otherwise the parser would stop at
    // BAD_LENGTH and never reach the surplus byte.
    trailing[4] = static_cast<uint8_t>(trailing.size());
    Bytes zeroInString = with(20, 0);  // first byte of the service type
    Bytes longString = with(19, 200);  // service type length past the end

    // An optional extension (id 2) after the body is accepted; a mandatory
    // one (0x4001) is not; one pointing back into the header is malformed.
    auto withExtension = [&](uint16_t id, size_t offset) {
        Bytes b = good;
        // The five bytes are the extension's id in two and the offset of the next extension in
        // three, zero meaning none. Byte 4 takes the new total of 58, and byte 9, the low byte of
        // the header's extension offset, takes 53 for an extension right behind the body.
        b.insert(b.end(), {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), 0, 0, 0});
        b[4] = static_cast<uint8_t>(b.size());
        b[9] = static_cast<uint8_t>(offset);
        return b;
    };

    struct Case {
        const char* what;
        Bytes bytes;
        SlpParseResult result;
    } cases[] = {
        {"empty", {}, SlpParseResult::TOO_SHORT},
        {"version 1", with(0, 1), SlpParseResult::BAD_VERSION},
        {"function 0", with(1, 0), SlpParseResult::BAD_FUNCTION},
        {"function 12", with(1, 12), SlpParseResult::BAD_FUNCTION},
        {"length too big", with(4, 54), SlpParseResult::BAD_LENGTH},
        {"length too small", with(4, 52), SlpParseResult::BAD_LENGTH},
        {"reserved flag", with(6, 1), SlpParseResult::BAD_FIELD},
        {"trailing byte", trailing, SlpParseResult::BAD_FIELD},
        {"zero byte in a string", zeroInString, SlpParseResult::BAD_FIELD},
        {"string past the end", longString, SlpParseResult::TOO_SHORT},
        {"optional extension", withExtension(2, good.size()), SlpParseResult::OK},
        {"mandatory extension", withExtension(0x4001, good.size()), SlpParseResult::MANDATORY_EXTENSION},
        {"extension inside the header", withExtension(2, 3), SlpParseResult::BAD_EXTENSION},
    };
    for (const Case& c : cases) {
        SlpMessage parsed;
        EXPECT_EQ(ParseSlpMessage(c.bytes.data(), c.bytes.size(), parsed), c.result) << c.what;
    }
}

TEST(SlpMessage, AuthenticationBlocksAreWalkedOverAndChecked)
{
    SlpMessage reply;
    reply.function = SlpFunction::ATTR_RPLY;
    reply.attributes = "(a=1)";
    Bytes bytes = Pack(reply);
    // One block: descriptor 2, length 12, timestamp, SPI "", 2 bytes.
    bytes.back() = 1;
    // The block's 12 bytes are 2 for the descriptor, 2 for the length, 4 for the timestamp, 2 for
    // the empty SPI's length and 2 of data. The reply's last byte, set to 1 above, is the count of
    // blocks, and the total length must grow with them.
    bytes.insert(bytes.end(), {0, 2, 0, 12, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB});
    bytes[4] = static_cast<uint8_t>(bytes.size());
    SlpMessage parsed;
    ASSERT_EQ(ParseSlpMessage(bytes.data(), bytes.size(), parsed), SlpParseResult::OK);
    EXPECT_EQ(parsed.attributes, "(a=1)");
    // The block takes the last 12 bytes, so size - 9 is the low byte of its length. The fixed
    // fields alone need 10 bytes, so 9 cannot be right, and a parser that trusted it would step to
    // a place inside the block.
    bytes[bytes.size() - 9] = 9;  // block length below its own fields
    EXPECT_NE(ParseSlpMessage(bytes.data(), bytes.size(), parsed), SlpParseResult::OK);
}
