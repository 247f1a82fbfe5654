// The service URL, tag matching, escaping, the DMP and test entries, the
// attribute text of a local component and the reading of a received list.

#include "Acn/Discovery/DiscoveryAttributes.h"
#include "DiscoveryTableFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The first constant is a parsed CID, while DCID stays text because the tests paste it into
// entries and parse it themselves with CUUIDFromText.
const CID CONSOLE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const char* const DCID = "6BA7B810-9DAD-11D1-80B4-00C04FD430C8";

} // namespace

TEST(DiscoveryAttributes, ServiceUrlCarriesTheCidText)
{
    // The length checked below is 20 characters of prefix plus 36 of CID text, 56 in all, so the
    // buffer needs at least 57 characters with the terminator.
    char url[ACN_SERVICE_URL_SIZE];
    BuildServiceUrl(CONSOLE, url);
    EXPECT_STREQ(url, "service:acn.esta:///3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(std::strlen(url), 56u);
    BuildServiceUrl(CID(), url);
    EXPECT_STREQ(url, "service:acn.esta:///00000000-0000-0000-0000-000000000000");
}

TEST(DiscoveryAttributes, TagMatching)
{
    // The rows fix these rules: case and outer spaces do not count, a run of inner spaces equals
    // one space, but inner spaces are not dropped ("c i d" is not "cid"). A star stands for the
    // missing start or end of a tag, so "*fctn" matches "acn-fctn", yet a star with no other text
    // matches nothing.
    const struct {
        const char* received;
        const char* expected;
        bool match;
    } cases[] = {
        {"CID", "cid", true},           {" cid ", "cid", true},        {"c i d", "cid", false},
        {"*fctn", "acn-fctn", true},    {"acn-*", "acn-uacn", true},   {"*", "acn-fctn", false},
        {"* ", "cid", false},           {"acn-fctn", "acn-uacn", false}, {"cid", "cidx", false},
        {"*uacn", "acn-fctn", false},   {"acn  fctn", "acn fctn", true}, {"csl-esta.dmp", "csl-esta.dmp", true},
        {"", "cid", false},             {"*dmp", "csl-esta.dmp", true},
    };
    // The two strings go into the failure message because every row fails on the same source line.
    for (const auto& c : cases)
        EXPECT_EQ(AttrTagMatch(c.received, c.expected), c.match) << '"' << c.received << "\" vs " << c.expected;
}

TEST(DiscoveryAttributes, EscapingReplacesTheReservedCharacters)
{
    // The text is an array because EscapeValue changes it in place. Each character is replaced by
    // exactly one other, so the length stays the same: the comma becomes an underscore, the round
    // brackets become square ones, and the six characters from ! to ~ become six underscores.
    // Spaces stay.
    char text[] = "a,b(c) !<=>\\~ ok";
    DiscoveryAttrC::EscapeValue(text);
    EXPECT_STREQ(text, "a_b[c] ______ ok");
}

TEST(DiscoveryAttributes, DmpEntriesParse)
{
    DmpAttrC handler;
    // Only rows with ok set have their controller flag, DCID and port compared. An entry needs an
    // address with a port and, after the semicolon, a DMP part with its c or d letters; the
    // protocol name may be in capitals, and text after a further slash is ignored.
    const struct {
        const char* entry;
        bool ok;
        bool controller;
        const char* dcid;  // null: null DCID
        uint16_t port;
    } cases[] = {
        {"esta.sdt/10.101.1.2:5568;esta.dmp/c", true, true, nullptr, 5568},
        {"esta.sdt/10.101.1.2:5568;esta.dmp/cd:6BA7B810-9DAD-11D1-80B4-00C04FD430C8", true, true, DCID, 5568},
        {"esta.sdt/10.101.1.2:6000;ESTA.DMP/D:6BA7B810-9DAD-11D1-80B4-00C04FD430C8/x", true, false, DCID, 6000},
        {"esta.sdt/10.101.1.2;esta.dmp/c", false, true, nullptr, 0},
        {"esta.sdt/;esta.dmp/c", false, false, nullptr, 0},
        {"esta.sdt/10.101.1.2:5568", false, false, nullptr, 5568},
        {"esta.sdt/10.101.1.2:5568;esta.dmp", false, false, nullptr, 5568},
        {"esta.sdt", false, false, nullptr, 0},
        {"", false, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        CIPAddr address;
        // ParseEntry hands out a record through this pointer, and it belongs to the caller until
        // FreeRecord takes it back.
        void* record = nullptr;
        EXPECT_EQ(handler.ParseEntry(CONSOLE, "F", "N", c.entry, address, record, "dd"), c.ok);
        if (c.ok) {
            // This has to be an ASSERT, because the lines below read through the pointer.
            ASSERT_NE(record, nullptr);
            const auto* dmp = static_cast<DmpDiscoveryRecord*>(record);
            EXPECT_EQ(dmp->controller != 0, c.controller);
            EXPECT_EQ(dmp->dcid, c.dcid != nullptr ? CUUID::CUUIDFromText(c.dcid) : CUUID());
            EXPECT_EQ(address.GetPort(), c.port);
            // The address has its first number in the highest byte: 0x0A, 0x65, 0x01, 0x02 is
            // 10.101.1.2.
            EXPECT_EQ(address.GetIPv4(), 0x0A650102u);
            EXPECT_STREQ(dmp->fctn, "F");
            EXPECT_STREQ(dmp->deviceDescription, "dd");
        }
        // Called for entries that failed as well, so whatever ParseEntry left in the pointer goes
        // back to the handler.
        handler.FreeRecord(record);
    }
    CIPAddr unused;
    void* none = nullptr;
    // A null entry is refused like a malformed one, and the record pointer stays null.
    EXPECT_FALSE(handler.ParseEntry(CONSOLE, "F", "N", nullptr, unused, none, ""));
    EXPECT_EQ(none, nullptr);
}

TEST(DiscoveryAttributes, DmpEntriesFormatBackTheSameAndAnnounceTheirDescription)
{
    DmpAttrC handler;
    // The first argument is the number by which the discovery's Remove and SetInactive later pick
    // an entry; the port and the address follow.
    const CIPAddr address(0, 5568, 0x0A650102);
    std::set<std::string> descriptions;
    std::string entry;
    DmpDiscoveryRecord record = DmpRecord("F", "N", true);
    ASSERT_TRUE(handler.FormatEntry(CONSOLE, address, &record, entry, descriptions));
    EXPECT_EQ(entry, "esta.sdt/10.101.1.2:5568;esta.dmp/c");
    // Without a description of its own the record is announced with one built from the entry's
    // address.
    EXPECT_EQ(descriptions, std::set<std::string>{"$:tftp://10.101.1.2/$.ddl"});

    record = DmpRecord("F", "N", false);
    std::strcpy(record.deviceDescription, "http://x/y.ddl");
    ASSERT_TRUE(handler.FormatEntry(CONSOLE, address, &record, entry, descriptions));
    // For a device the DCID is written even when it is null, while a controller alone is just "c".
    EXPECT_EQ(entry, "esta.sdt/10.101.1.2:5568;esta.dmp/d:00000000-0000-0000-0000-000000000000");
    // The set was already used by the first call, so only the presence of the record's own
    // description is checked, not the whole set.
    EXPECT_EQ(descriptions.count("http://x/y.ddl"), 1u);

    // Parse, format: the same entry.
    for (const char* text : {"esta.sdt/10.101.1.2:5568;esta.dmp/c",
                             "esta.sdt/10.101.1.2:5568;esta.dmp/cd:6BA7B810-9DAD-11D1-80B4-00C04FD430C8"}) {
        CIPAddr parsed;
        void* copy = nullptr;
        ASSERT_TRUE(handler.ParseEntry(CONSOLE, "", "", text, parsed, copy, ""));
        // The string still holds the previous entry here, so the comparison below also shows that
        // FormatEntry replaces its content and does not append.
        ASSERT_TRUE(handler.FormatEntry(CONSOLE, parsed, copy, entry, descriptions));
        EXPECT_EQ(entry, text);
        handler.FreeRecord(copy);
    }
}

TEST(DiscoveryAttributes, TestEntriesRoundTrip)
{
    TestProtocolAttrC handler;
    TestDiscoveryRecord record;
    record.id = CUUID::CUUIDFromText(DCID);
    std::set<std::string> descriptions;
    std::string entry;
    ASSERT_TRUE(handler.FormatEntry(CONSOLE, CIPAddr(0, 5568, 0x0A650102), &record, entry, descriptions));
    EXPECT_EQ(entry, std::string("esta.sdt/10.101.1.2:5568;qel.test/") + DCID);
    // Unlike a DMP entry, a test entry contributes no device description.
    EXPECT_TRUE(descriptions.empty());
    CIPAddr address;
    void* parsed = nullptr;
    ASSERT_TRUE(handler.ParseEntry(CONSOLE, "f", "u", entry.c_str(), address, parsed, ""));
    EXPECT_TRUE(handler.CompareRecords(parsed, &record) == false);  // texts differ
    // The id is compared by itself, since the texts passed to ParseEntry make the records as a
    // whole unequal.
    EXPECT_EQ(static_cast<TestDiscoveryRecord*>(parsed)->id, record.id);
    handler.FreeRecord(parsed);
}

TEST(DiscoveryAttributes, RecordCopiesHoldEscapedTextsAndCompareEscaped)
{
    DmpAttrC handler;
    DmpDiscoveryRecord raw = DmpRecord("a,b(c)", "x=y");
    // NewRecord escapes the texts while copying. CompareRecords has to allow for that, or a
    // caller's raw record would never equal its own stored copy.
    auto* stored = static_cast<DmpDiscoveryRecord*>(handler.NewRecord(&raw));
    EXPECT_STREQ(stored->fctn, "a_b[c]");
    EXPECT_STREQ(stored->uacn, "x_y");
    EXPECT_TRUE(handler.CompareRecords(stored, &raw));
    // The texts still agree after this, so the controller flag alone makes the records differ.
    raw.controller = 0;
    EXPECT_FALSE(handler.CompareRecords(stored, &raw));
    handler.FreeRecord(stored);
}

using DiscoveryAttributeText = DiscoveryTableFixture;

TEST_F(DiscoveryAttributeText, LocalComponentTextFollowsTheExample)
{
    const DmpDiscoveryRecord record = DmpRecord("F", "N", true, DCID);
    int32_t handle = -1;
    ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, CONSOLE, Address(LOCAL_A, 0),
                          DISCOVERY_PROTOCOL_DMP, &record, handle));
    char buffer[1200];
    // The returned length leaves out the terminator, and the size passed is one less than the
    // buffer holds.
    const int32_t length = BuildAttributes(table, handle, buffer, 1199);
    const std::string expected =
        "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-fctn=F),(acn-uacn=N),(acn-services=esta.dmp),"
        "(csl-esta.dmp=esta.sdt/10.101.1.2:5568;esta.dmp/cd:6BA7B810-9DAD-11D1-80B4-00C04FD430C8),"
        "(device-description=$:tftp://10.101.1.2/$.ddl)";
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(length, static_cast<int32_t>(expected.size()));

    // Too little room for the function text: -1. No component: 0.
    EXPECT_EQ(BuildAttributes(table, handle, buffer, 55), -1);
    EXPECT_EQ(BuildAttributes(table, 0x80000005, buffer, 1199), 0);
}

TEST_F(DiscoveryAttributeText, EscapedTextsAndDescriptionsOnceEachInOrder)
{
    DmpDiscoveryRecord record = DmpRecord("a,b(c)", "", true);
    int32_t handle = -1;
    ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, CONSOLE, Address(LOCAL_B, 1),
                          DISCOVERY_PROTOCOL_DMP, &record, handle));
    ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, CONSOLE, Address(LOCAL_A, 0),
                          DISCOVERY_PROTOCOL_DMP, &record, handle));
    TestDiscoveryRecord test;
    ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, CONSOLE, Address(LOCAL_A, 0),
                          DISCOVERY_PROTOCOL_TEST, &test, handle));
    char buffer[1200];
    ASSERT_GT(BuildAttributes(table, handle, buffer, 1199), 0);
    EXPECT_EQ(std::string(buffer),
              "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-fctn=a_b[c]),(acn-services=esta.dmp,qel.test),"
              "(csl-esta.dmp=esta.sdt/10.101.1.2:5568;esta.dmp/c,esta.sdt/192.168.1.10:5568;esta.dmp/c),"
              "(csl-qel.test=esta.sdt/10.101.1.2:5568;qel.test/00000000-0000-0000-0000-000000000000),"
              "(device-description=$:tftp://10.101.1.2/$.ddl,$:tftp://192.168.1.10/$.ddl)");

    // An inactive entry is not announced; with none active the DMP parts go.
    table.MakeAllInactive(*table.Find(handle), false);
    // The length is still positive because the cid and function parts are written in any case, so
    // a positive result does not mean that a service is listed.
    ASSERT_GT(BuildAttributes(table, handle, buffer, 1199), 0);
    EXPECT_EQ(std::string(buffer), "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-fctn=a_b[c])");
}

TEST_F(DiscoveryAttributeText, ReceivedListIsReadInAnyOrder)
{
    // The second list puts the cid last, so the other values must be kept until it is known. It
    // also has an unknown tag, a tag in capitals with spaces around it, and a bare "x" between
    // commas, which are all passed over.
    const std::vector<std::string> lists = {
        "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-fctn=F),(acn-uacn=N),(acn-services=esta.dmp),"
        "(csl-esta.dmp=esta.sdt/10.101.7.7:5568;esta.dmp/c),(device-description=$:tftp://10.101.7.7/$.ddl)",
        "(other=1),( CSL-ESTA.DMP =esta.sdt/10.101.7.7:5568;esta.dmp/c),x,(acn-uacn=N),"
        "(device-description=$:tftp://10.101.7.7/$.ddl),(acn-fctn=F),(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301)",
    };
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        // ParseAttributes takes a writable, terminated text, hence the copy with its own null
        // character.
        std::vector<char> text(list.begin(), list.end());
        text.push_back('\0');
        ParseAttributes(table, text.data());
        int32_t handle = -1;
        ASSERT_TRUE(table.FindHandle(CONSOLE, handle));
        // The table is not emptied between the lists, so the second one must lead to the same
        // component and handle.
        EXPECT_EQ(handle, 0);
        const auto* record = static_cast<DmpDiscoveryRecord*>(table.Find(handle)->records[DISCOVERY_PROTOCOL_DMP]);
        EXPECT_STREQ(record->fctn, "F");
        EXPECT_STREQ(record->uacn, "N");
        EXPECT_STREQ(record->deviceDescription, "$:tftp://10.101.7.7/$.ddl");
        CIPAddr address;
        ASSERT_TRUE(table.GetAddress(handle, 0, DISCOVERY_PROTOCOL_DMP, address));
        EXPECT_EQ(address, CIPAddr(0, 5568, 0x0A650707));
    }
    // One event for two lists: reading a known component again is not reported as a new discovery.
    EXPECT_EQ(events.Names(), "discovered");
}

TEST_F(DiscoveryAttributeText, BrokenListAddsNothing)
{
    // The first list lacks its last closing bracket, and the second ends in a bracketed part
    // without an equals sign. Both have a good cid before the error, so nothing may be added until
    // the whole list has been read.
    for (const char* list : {"(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(csl-esta.dmp=esta.sdt/10.101.7.7:5568;esta.dmp/c",
                             "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(csl-esta.dmp=esta.sdt/10.101.7.7:5568;esta.dmp/c),(x)"}) {
        std::string copy = list;
        ParseAttributes(table, copy.data());
    }
    int32_t handle = -1;
    EXPECT_FALSE(table.FindHandle(CONSOLE, handle));
    EXPECT_TRUE(events.Peek().empty());
}
