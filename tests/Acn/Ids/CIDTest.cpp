/*
 * Checks how two 16-byte identifiers, CID and CUUID, are read from text, printed, ordered and
 * copied. Both print into a buffer the caller supplies, so the Text overloads wrap that in a
 * std::string, while WithBytes builds a CID from its few non-zero bytes. Where both types read the
 * same text, they must print the same result. The tests share no state and can run in any order.
 */
#include "Acn/Ids/CID.h"
#include "Acn/Ids/CUUID.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::string Text(const CID& cid)
{
    char buffer[CID::TEXT_SIZE];
    return cid.ToString(buffer);
}

std::string Text(const CUUID& uuid)
{
    char buffer[CUUID::TEXT_SIZE];
    return CUUID::ToString(uuid, buffer);
}

// Bytes not listed stay zero, and a repeated index keeps its last value. The index is not checked,
// so it must lie from 0 to CID::BYTES - 1.
CID WithBytes(std::initializer_list<std::pair<int, uint8_t>> set)
{
    uint8_t bytes[CID::BYTES] = {};
    for (auto [index, value] : set)
        bytes[index] = value;
    return CID(bytes);
}

} // namespace

TEST(CIDText, EveryAcceptedFormPrintsTheCanonicalText)
{
    const char* forms[] = {
        "3f2504e0-4f89-11d3-9a0c-0305e82c3301",
        "3F2504E0-4F89-11D3-9A0C-0305E82C3301",
        "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}",
        "{3f2504e0-4F89-11d3-9A0c-0305e82c3301}",
        "3f2504e04f8911d39a0c0305e82c3301",
        "  3F 25 04 E0 : 4F89 / 11D3 9A0C-0305E82C3301  ",
        "3F2504E0-4F89-11D3-9A0C-0305E82C3301FFFFFFFF", // digits past the 32nd are ignored
    };
    const CID reference = CID::CIDFromText(forms[0]);
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        const CID cid = CID::CIDFromText(form);
        EXPECT_EQ(cid, reference);
        EXPECT_EQ(Text(cid), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
        const CUUID uuid = CUUID::CUUIDFromText(form);
        EXPECT_EQ(Text(uuid), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    }
    // A byte-order mistake made alike in reading and printing would cancel out in the text, so the
    // stored bytes are pinned as well.
    EXPECT_EQ(reference.Bytes()[0], 0x3F);
    EXPECT_EQ(reference.Bytes()[15], 0x01);
}

TEST(CIDText, ShortAndEmptyTextsLeaveTheRestZero)
{
    // Digits fill the high half of a byte first: A and B make 0xAB, and the lone C becomes 0xC0,
    // not 0x0C.
    const CID abc = CID::CIDFromText("ABC");
    EXPECT_EQ(abc, WithBytes({{0, 0xAB}, {1, 0xC0}}));

    const CID null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(Text(null), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(CID::CIDFromText("00000000-0000-0000-0000-000000000000"), null);
    EXPECT_EQ(CID::CIDFromText(""), null);
    EXPECT_EQ(CID::CIDFromText(nullptr), null);
    EXPECT_EQ(CID::CIDFromText("xyz ghost!"), null);
    EXPECT_TRUE(CUUID().IsNull());
    EXPECT_EQ(CUUID(), CUUID::CUUIDFromText("{00000000-0000-0000-0000-000000000000}"));
}

TEST(CIDOrder, UnsignedBytesFromByteZeroDecide)
{
    const CID low = WithBytes({{15, 0x01}});
    const CID high = WithBytes({{0, 0x01}});
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_FALSE(low < low);

    // As signed chars 0x80 would be -128 and sort below 0x7F, so this pair fails if the comparison
    // is signed.
    const CID signedLow = WithBytes({{0, 0x7F}});
    const CID signedHigh = WithBytes({{0, 0x80}});
    EXPECT_TRUE(signedLow < signedHigh);
    EXPECT_NE(signedLow, signedHigh);

    // The entries are given out of order; the map must walk them as all zero, last byte 1, first
    // byte 1, first byte 0x80.
    std::map<CID, int> byCid{{signedHigh, 3}, {high, 2}, {low, 1}, {CID(), 0}};
    int expected = 0;
    for (const auto& [cid, order] : byCid)
        EXPECT_EQ(order, expected++);
}

TEST(CIDBytes, RawBytesRoundTripAndCopiesAreIndependent)
{
    uint8_t raw[CID::BYTES];
    for (int i = 0; i < 16; ++i)
        raw[i] = static_cast<uint8_t>(0xF0 + i);
    CID cid;
    cid.SetBytes(raw);
    uint8_t out[CID::BYTES] = {};
    cid.GetBytes(out);
    EXPECT_EQ(0, memcmp(raw, out, sizeof raw));

    CID copy(cid);
    copy.SetBytes(CID().Bytes());
    EXPECT_NE(copy, cid);
    EXPECT_EQ(Text(cid), "F0F1F2F3-F4F5-F6F7-F8F9-FAFBFCFDFEFF");
}

TEST(CUUIDHelpers, CompareCopyAndNewIdentities)
{
    const CUUID a = CUUID::CUUIDFromText("00000000-0000-0000-0000-0000000000FF");
    const CUUID b = CUUID::CUUIDFromText("80000000-0000-0000-0000-000000000000");
    // The first byte decides, 0x00 against 0x80, although a ends in 0xFF. Compare is a strict
    // less-than, so a value is not below itself.
    EXPECT_TRUE(CUUID::Compare(a, b));
    EXPECT_FALSE(CUUID::Compare(b, a));
    EXPECT_FALSE(CUUID::Compare(a, a));

    CUUID copy;
    CUUID::CUUIDCopy(copy, b);
    EXPECT_EQ(copy, b);
    EXPECT_NE(copy, a);

    uint8_t raw[CUUID::BYTES];
    b.GetBytes(raw);
    CUUID fromRaw;
    fromRaw.SetBytes(raw);
    EXPECT_EQ(fromRaw, b);

    const CUUID fresh1 = CUUID::NewCUUID();
    const CUUID fresh2 = CUUID::NewCUUID();
    EXPECT_FALSE(fresh1.IsNull());
    EXPECT_NE(fresh1, fresh2);
    EXPECT_EQ(CUUID::CUUIDFromText(Text(fresh1).c_str()), fresh1);
    const CID freshCid = CID::NewCID();
    EXPECT_FALSE(freshCid.IsNull());
    EXPECT_EQ(Text(freshCid).size(), 36u);
}
