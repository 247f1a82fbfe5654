/*
 * Checks the ACN root layer from both ends: the packing of PDU flags, lengths and vectors, and the
 * walk that turns a datagram into calls on a handler. Walk tests build a datagram, run it through
 * the fixture's Walk and compare the result, the handler's deliveries and the log. Handler and log
 * keep collecting from walk to walk, so a test with several walks clears the deliveries or passes
 * its own log where it needs a fresh count. The block walker is also driven directly, for PDUs
 * nested in another PDU's data.
 */
#include "Acn/CPDUBlockWalker.h"
#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"
#include "RecordingLogC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const CID SENDER_A = CID::CIDFromText("11111111-2222-3333-4444-555555555555");
const CID SENDER_B = CID::CIDFromText("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

// Appends one root PDU: each part is written only when given; the length
// takes the 3-byte form when it needs to.
void AppendRootPdu(Bytes& out, const uint32_t* protocol, const CID* sender, const Bytes* data)
{
    Bytes body;
    if (protocol) {
        body.resize(4);
        PackVector(body.data(), *protocol, 4);
    }
    if (sender)
        body.insert(body.end(), sender->Bytes(), sender->Bytes() + CID::BYTES);
    if (data)
        body.insert(body.end(), data->begin(), data->end());
    // The length counts its own field, hence the + 2 for the short form. With 4096 data bytes the
    // body is 4 + 16 + 4096 = 4116, so the 3-byte form is taken and the length written is 4119.
    const size_t fieldSize = body.size() + 2 > PDU_SHORT_LENGTH_MAX ? 3 : 2;
    const size_t start = out.size();
    out.resize(start + fieldSize);
    out[start] = 0;
    // A true argument means that the part is inherited and leaves its flag clear, so a null
    // pointer maps straight to inheritance.
    PackPDUFlags(&out[start], protocol == nullptr, sender == nullptr, data == nullptr);
    EXPECT_EQ(PackPDULength(&out[start], static_cast<uint32_t>(fieldSize + body.size())), &out[start] + fieldSize);
    out.insert(out.end(), body.begin(), body.end());
}

Bytes Datagram()
{
    Bytes out(ACN_PREAMBLE_SIZE);
    PackPreamble(out.data());
    return out;
}

struct Delivery {
    uint32_t protocol;
    CID sender;
    bool senderChanged;
    Bytes data;
};

class RecordingHandlerC : public IRootLayerHandler {
public:
    void OnRootPDU(uint32_t protocol, const CID& sender, bool senderChanged, const uint8_t* data,
                   uint32_t dataLength) override
    {
        // Copied, because the walked buffer is a local of Walk and is gone by the time a test
        // compares.
        deliveries.push_back({protocol, sender, senderChanged, Bytes(data, data + dataLength)});
    }
    std::vector<Delivery> deliveries;
};

class RootLayerWalk : public ::testing::Test {
protected:
    RootWalkResult Walk(const Bytes& datagram, RecordingLogC* sink = nullptr)
    {
        // A copy of exactly the datagram's size, so that the sanitizer sees
        // any read past its end.
        std::vector<uint8_t> exact(datagram);
        return WalkRootLayer(exact.data(), exact.size(), handler, sink ? sink : &log, nullptr);
    }
    // Counts the lines and also checks that each is the malformed-packet line, so a different
    // message fails the test whatever count is expected.
    size_t MalformedLines(RecordingLogC* sink = nullptr)
    {
        size_t count = 0;
        for (const auto& line : (sink ? sink : &log)->Lines()) {
            EXPECT_EQ(line.text, "Malformed packet ignored");
            EXPECT_EQ(line.level, 3);
            EXPECT_EQ(line.category, 4u);
            EXPECT_EQ(line.kind, 1u);
            ++count;
        }
        return count;
    }

    RecordingHandlerC handler;
    RecordingLogC log;
    const uint32_t sdt = ACN_PROTOCOL_SDT;
    const uint32_t streaming = ACN_PROTOCOL_STREAMING;
    const Bytes payloadX{0x01, 0x02, 0x03};
    const Bytes payloadY{0x09};
};

} // namespace

TEST(PduEncoding, LengthFormsAndFlagBits)
{
    struct Case {
        uint32_t length;
        size_t fieldSize;
        Bytes bytes;
    };
    // 0x0FFF is the largest length 12 bits hold: the flags 0x70 and the top nibble 0xF share the
    // first byte, giving 0x7F 0xFF. 0x1000 needs the 20-bit form, so the L bit 0x80 joins the
    // flags and the bytes are 0xF0 0x10 0x00.
    const Case cases[] = {
        {0x0FFF, 2, {0x7F, 0xFF}},
        {0x1000, 3, {0xF0, 0x10, 0x00}},
        {0x0015, 2, {0x70, 0x15}},
        {0xFFFFF, 3, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        uint8_t pdu[3] = {0x0F, 0xEE, 0xEE}; // stale length bits must go
        PackPDUFlags(pdu, false, false, false);
        EXPECT_EQ(PackPDULength(pdu, c.length), pdu + c.fieldSize);
        EXPECT_EQ(Bytes(pdu, pdu + c.fieldSize), c.bytes) << std::hex << c.length;

        bool v = true, h = true, d = true;
        uint32_t length = 0;
        EXPECT_EQ(ParsePDUFlagsLength(pdu, v, h, d, length), pdu + c.fieldSize);
        EXPECT_EQ(length, c.length);
        EXPECT_FALSE(v || h || d);
    }

    uint8_t pdu[2] = {0xFF, 0x00};
    PackPDUFlags(pdu, true, false, true); // keeps L and the length nibble, sets H only
    EXPECT_EQ(pdu[0], 0xAF);
    bool v = false, h = true, d = false;
    uint32_t length = 0;
    // The short form has to clear L and the old length nibble, turning 0xAF into 0x20 0x05. With L
    // left set the parser would want a third byte, which this array lacks.
    PackPDULength(pdu, 5);
    ParsePDUFlagsLength(pdu, v, h, d, length);
    EXPECT_TRUE(v);
    EXPECT_FALSE(h);
    EXPECT_TRUE(d);
    EXPECT_EQ(length, 5u);

    uint8_t vec[4];
    uint32_t value = 0;
    EXPECT_EQ(PackVector(vec, 0x01020304, 4), vec + 4);
    EXPECT_EQ(ParseVector4(vec, value), vec + 4);
    EXPECT_EQ(value, 0x01020304u);
    // value still holds the 4-byte result, so the narrower parsers must replace all of it and not
    // just its low bytes.
    PackVector(vec, 0xABCD, 2);
    ParseVector2(vec, value);
    EXPECT_EQ(value, 0xABCDu);
    PackVector(vec, 0x7E, 1);
    ParseVector1(vec, value);
    EXPECT_EQ(value, 0x7Eu);
}

// Each part is inherited on its own, from the PDU before, whether that one carried the part or
// inherited it. The fourth PDU thus takes SENDER_B and payloadY from the third, and senderChanged
// is false because the sender is the same as in the previous delivery.
TEST_F(RootLayerWalk, InheritedVectorHeaderAndDataRepeatThePreviousPdu)
{
    Bytes datagram = Datagram();
    AppendRootPdu(datagram, &sdt, &SENDER_A, &payloadX);
    AppendRootPdu(datagram, nullptr, nullptr, nullptr);           // all inherited
    AppendRootPdu(datagram, nullptr, &SENDER_B, &payloadY);       // new sender and data
    AppendRootPdu(datagram, &streaming, nullptr, nullptr);        // new protocol only
    ASSERT_EQ(Walk(datagram), ROOT_WALK_DONE);

    ASSERT_EQ(handler.deliveries.size(), 4u);
    const auto& d = handler.deliveries;
    EXPECT_EQ(d[0].protocol, 1u);
    EXPECT_EQ(d[0].sender, SENDER_A);
    EXPECT_TRUE(d[0].senderChanged);
    EXPECT_EQ(d[0].data, payloadX);
    EXPECT_EQ(d[1].protocol, 1u);
    EXPECT_EQ(d[1].sender, SENDER_A);
    EXPECT_FALSE(d[1].senderChanged);
    EXPECT_EQ(d[1].data, payloadX);
    EXPECT_EQ(d[2].protocol, 1u);
    EXPECT_EQ(d[2].sender, SENDER_B);
    EXPECT_TRUE(d[2].senderChanged);
    EXPECT_EQ(d[2].data, payloadY);
    EXPECT_EQ(d[3].protocol, 3u);
    EXPECT_EQ(d[3].sender, SENDER_B);
    EXPECT_FALSE(d[3].senderChanged);
    EXPECT_EQ(d[3].data, payloadY);
    EXPECT_EQ(MalformedLines(), 0u);
}

// A PDU without data, and with none to inherit, gives no delivery but still sets vector and header
// for the next one. senderChanged is true on the first delivery even though the sender came from
// the skipped PDU. Where no vector or sender came before, protocol 0 and a null CID are delivered.
TEST_F(RootLayerWalk, FirstPduWithoutDataIsSkippedAndWithoutVectorHasProtocolZero)
{
    Bytes datagram = Datagram();
    AppendRootPdu(datagram, &sdt, &SENDER_A, nullptr); // nothing to inherit: skipped
    AppendRootPdu(datagram, nullptr, nullptr, &payloadY);
    ASSERT_EQ(Walk(datagram), ROOT_WALK_DONE);
    ASSERT_EQ(handler.deliveries.size(), 1u);
    EXPECT_EQ(handler.deliveries[0].protocol, 1u);
    EXPECT_EQ(handler.deliveries[0].sender, SENDER_A); // header of the skipped PDU holds
    EXPECT_TRUE(handler.deliveries[0].senderChanged);
    EXPECT_EQ(MalformedLines(), 0u);

    handler.deliveries.clear();
    Bytes noVector = Datagram();
    AppendRootPdu(noVector, nullptr, nullptr, &payloadX);
    ASSERT_EQ(Walk(noVector), ROOT_WALK_DONE);
    ASSERT_EQ(handler.deliveries.size(), 1u);
    EXPECT_EQ(handler.deliveries[0].protocol, 0u);
    EXPECT_TRUE(handler.deliveries[0].sender.IsNull());
    EXPECT_EQ(MalformedLines(), 0u);
}

TEST_F(RootLayerWalk, MalformedPduEndsTheWalkAfterEarlierPdusAndLogsOnce)
{
    struct Case {
        const char* name;
        Bytes tail;           // bytes after one good PDU
        bool endsTheDatagram; // else a good PDU follows, which must not be reached
    };
    // Each tail breaks a length rule. Length 0x40 claims 64 bytes where 6 + 23 remain; 0xF0 sets L
    // but has no third byte; length 1 is less than the 2-byte field; 0x40 0x04 leaves 2 bytes for
    // a 4-byte vector.
    const Case cases[] = {
        {"zero length", {0x70, 0x00, 0, 0, 0, 1}, false},
        {"length 21 too short for vector and CID", [] {
             // All 21 bytes are present, so only the minimum is broken: flags and length 2, vector
             // 4 and CID 16 make 22.
             Bytes b(21, 0);
             b[0] = 0x70;
             b[1] = 21;
             return b;
         }(), false},
        {"length beyond the datagram", {0x70, 0x40, 0, 0, 0, 1}, false},
        {"one byte left", {0x70}, true},
        {"20-bit length cut off", {0xF0, 0x00}, true},
        {"length shorter than its own field", {0x00, 0x01, 0x00}, false},
        {"vector cut off", {0x40, 0x04, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.deliveries.clear();
        RecordingLogC caseLog;
        Bytes datagram = Datagram();
        AppendRootPdu(datagram, &sdt, &SENDER_A, &payloadX);
        datagram.insert(datagram.end(), c.tail.begin(), c.tail.end());
        // The two cut-off tails must be the last bytes, since a following PDU would supply what
        // they lack.
        if (!c.endsTheDatagram)
            AppendRootPdu(datagram, &sdt, &SENDER_B, &payloadY);
        EXPECT_EQ(Walk(datagram, &caseLog), ROOT_WALK_MALFORMED);
        ASSERT_EQ(handler.deliveries.size(), 1u);
        EXPECT_EQ(handler.deliveries[0].sender, SENDER_A);
        EXPECT_EQ(MalformedLines(&caseLog), 1u);
    }
}

TEST_F(RootLayerWalk, LongLengthFormIsAccepted)
{
    Bytes datagram = Datagram();
    Bytes big(0x1000, 0x5A);
    AppendRootPdu(datagram, &sdt, &SENDER_A, &big);
    // Makes sure the long form was really used; otherwise the test could pass without covering it.
    ASSERT_EQ(datagram[ACN_PREAMBLE_SIZE] & PDU_FLAG_L, PDU_FLAG_L);
    ASSERT_EQ(Walk(datagram), ROOT_WALK_DONE);
    ASSERT_EQ(handler.deliveries.size(), 1u);
    EXPECT_EQ(handler.deliveries[0].data.size(), big.size());
}

TEST_F(RootLayerWalk, PreambleRulesAndPostamble)
{
    Bytes good = Datagram();
    AppendRootPdu(good, &sdt, &SENDER_A, &payloadX);

    Bytes wrongId = good;
    wrongId[15] = 0x01; // identifier must end in three zero bytes
    EXPECT_EQ(Walk(wrongId), ROOT_WALK_BAD_PREAMBLE);
    Bytes tooShort(good.begin(), good.begin() + 15);
    EXPECT_EQ(Walk(tooShort), ROOT_WALK_BAD_PREAMBLE);
    // The good datagram has 16 + 2 + 4 + 16 + 3 = 41 bytes. This preamble size, and the postamble
    // size of 0x0100 = 256 below, both reach past its end.
    Bytes preambleBeyond = good;
    preambleBeyond[0] = 0x10; // preamble size 0x1010
    EXPECT_EQ(Walk(preambleBeyond), ROOT_WALK_BAD_PREAMBLE);
    Bytes postambleBeyond = good;
    postambleBeyond[2] = 0x01;
    EXPECT_EQ(Walk(postambleBeyond), ROOT_WALK_BAD_PREAMBLE);
    // A bad preamble refuses the whole datagram: no handler call and, unlike a malformed PDU, no
    // log line.
    EXPECT_TRUE(handler.deliveries.empty());
    EXPECT_EQ(MalformedLines(), 0u);

    // A postamble is cut off the end before the walk.
    Bytes withPostamble = good;
    withPostamble[3] = 4;
    // Left in the walk, these four bytes would read as a PDU with L set and length 0xEADBE, and
    // the result would be malformed.
    withPostamble.insert(withPostamble.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    EXPECT_EQ(Walk(withPostamble), ROOT_WALK_DONE);
    ASSERT_EQ(handler.deliveries.size(), 1u);
    EXPECT_EQ(handler.deliveries[0].data, payloadX);

    uint16_t postamble = 0;
    const uint8_t* first = nullptr;
    ASSERT_TRUE(ParsePreamble(withPostamble.data(), withPostamble.size(), postamble, first));
    EXPECT_EQ(postamble, 4);
    EXPECT_EQ(first, withPostamble.data() + 16);
}

TEST(PduBlockWalker, NestedBlockCannotReachPastItsParent)
{
    // An SDT-style block (1-byte vector, no header) inside a root PDU's data:
    // the inner length claims more than the parent's data holds, although
    // the bytes exist further on in the buffer.
    const Bytes buffer{0x70, 0x04, 0x05, 0xAA, /* parent ends */ 0x70, 0x08, 0x06, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    // The last two arguments are the vector and header sizes. The limit of 4 ends exactly after
    // the first PDU, so the one at offset 4 is not visited.
    CPDUBlockWalker inner(buffer.data(), 4, 1, 0);
    ASSERT_EQ(inner.Next(), CPDUBlockWalker::PDU_FOUND);
    EXPECT_EQ(inner.Vector(), 5u);
    EXPECT_EQ(inner.DataLength(), 1u);
    EXPECT_EQ(inner.Next(), CPDUBlockWalker::PDU_END);

    CPDUBlockWalker tooLong(buffer.data(), 3, 1, 0);
    EXPECT_EQ(tooLong.Next(), CPDUBlockWalker::PDU_MALFORMED);
    EXPECT_EQ(tooLong.Next(), CPDUBlockWalker::PDU_MALFORMED); // stays malformed

    // Inherited vector and data inside a block, and a vector-only PDU with
    // D clear and no data before it.
    const Bytes block{
        0x40, 0x03, 0x07,       // vector 7, no data yet: skipped
        0x10, 0x04, 0x11, 0x22, // data only: vector 7 inherited
        0x00, 0x02,             // everything inherited
        0x50, 0x03, 0x08,       // vector 8 and empty data
    };
    CPDUBlockWalker walker(block.data(), block.size(), 1, 0);
    ASSERT_EQ(walker.Next(), CPDUBlockWalker::PDU_FOUND);
    EXPECT_EQ(walker.Vector(), 7u);
    EXPECT_EQ(Bytes(walker.Data(), walker.Data() + walker.DataLength()), (Bytes{0x11, 0x22}));
    ASSERT_EQ(walker.Next(), CPDUBlockWalker::PDU_FOUND);
    EXPECT_EQ(walker.Vector(), 7u);
    EXPECT_EQ(walker.DataLength(), 2u);
    // D is set on this PDU, so the empty data is its own and replaces the two bytes before; with D
    // clear they would have been repeated.
    ASSERT_EQ(walker.Next(), CPDUBlockWalker::PDU_FOUND);
    EXPECT_EQ(walker.Vector(), 8u);
    EXPECT_EQ(walker.DataLength(), 0u);
    EXPECT_EQ(walker.Next(), CPDUBlockWalker::PDU_END);
}

namespace {

class OneComponentRegistryC : public IComponentRegistry {
public:
    bool GetComponentCID(int32_t handle, CID& cid) const override
    {
        if (handle != static_cast<int32_t>(0x80000002u))
            return false;
        cid = SENDER_B;
        return true;
    }
};

} // namespace

TEST_F(RootLayerWalk, PackRootOpensAnSdtDatagramThatWalksBack)
{
    OneComponentRegistryC registry;
    uint8_t buffer[64] = {};
    uint8_t* cursor = buffer;
    uint8_t* rootPdu = nullptr;
    uint8_t* rootData = nullptr;
    EXPECT_FALSE(PackRoot(cursor, rootPdu, rootData, registry, 5, true));

    cursor = buffer;
    ASSERT_TRUE(PackRoot(cursor, rootPdu, rootData, registry, static_cast<int32_t>(0x80000002u), true));
    // The preamble fills bytes 0 to 15. The root PDU has flags and length at 16, vector at 18, CID
    // at 22 and data from 38. The cursor stands two bytes further, leaving room for the inner
    // PDU's flags and length.
    EXPECT_EQ(rootPdu, buffer + 16);
    EXPECT_EQ(rootData, buffer + 38);
    EXPECT_EQ(cursor, buffer + 40);
    EXPECT_EQ(Bytes(buffer, buffer + 16),
              (Bytes{0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0}));
    EXPECT_EQ(Bytes(buffer + 18, buffer + 22), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(CID(buffer + 22), SENDER_B);

    // One inner SDT PDU: vector 16 and three data bytes.
    uint8_t* inner = rootData;
    *cursor++ = 16;
    for (uint8_t b : {0xA1, 0xA2, 0xA3})
        *cursor++ = b;
    // Both lengths are measured up to the cursor, so they can be packed only after the last data
    // byte: 44 - 38 = 6 for the inner PDU and 44 - 16 = 28 for the root. The inner header is
    // marked inherited because this block has none.
    PackPDUFlags(inner, false, true, false);
    PackPDULength(inner, static_cast<uint32_t>(cursor - inner));
    PackPDUFlags(rootPdu, false, false, false);
    PackPDULength(rootPdu, static_cast<uint32_t>(cursor - rootPdu));

    ASSERT_EQ(Walk(Bytes(buffer, cursor)), ROOT_WALK_DONE);
    ASSERT_EQ(handler.deliveries.size(), 1u);
    EXPECT_EQ(handler.deliveries[0].protocol, ACN_PROTOCOL_SDT);
    EXPECT_EQ(handler.deliveries[0].sender, SENDER_B);
    const Bytes& sdtBlock = handler.deliveries[0].data;
    // The delivered data is the 6-byte inner PDU, so a second walker, with a 1-byte vector and no
    // header, opens it.
    CPDUBlockWalker sdtWalker(sdtBlock.data(), sdtBlock.size(), 1, 0);
    ASSERT_EQ(sdtWalker.Next(), CPDUBlockWalker::PDU_FOUND);
    EXPECT_EQ(sdtWalker.Vector(), 16u);
    EXPECT_EQ(Bytes(sdtWalker.Data(), sdtWalker.Data() + sdtWalker.DataLength()), (Bytes{0xA1, 0xA2, 0xA3}));
}
