// The service definition: its defaults, its cleaned names, its status bits
// and the kind of a service class.

#include "BrenixFramework/Interface/ServiceDefC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A fresh definition has a null name, not an empty one, and its component handle starts at -1
// while m_Handle starts at 0, so "not set" cannot be tested the same way for both.
TEST(ServiceDefTest, ADefaultDefinitionIsAnUnfoundLocalMaster)
{
    const ServiceDefC definition;
    EXPECT_EQ(definition.m_Handle, 0);
    EXPECT_EQ(definition.getName(), nullptr);
    EXPECT_EQ(definition.m_Kind, ServiceDefC::KIND_NONE);
    EXPECT_EQ(definition.m_Status, 0);
    EXPECT_FALSE(definition.m_Remote);
    EXPECT_EQ(definition.m_Role, ServiceDefC::ROLE_MASTER);
    EXPECT_EQ(definition.m_ComponentHandle, -1);
    EXPECT_TRUE(definition.m_CID.IsNull());
    EXPECT_EQ(definition.m_pObject, nullptr);
}

TEST(ServiceDefTest, NamesAreCleanedWhenStored)
{
    struct Case {
        const char* given;
        const char* stored;
    };
    // Round brackets turn into square ones, and semicolons and commas into underscores. Spaces,
    // colons and angle brackets pass unchanged, so the third row comes back as given.
    const Case cases[] = {
        {"Desk (FOH)", "Desk [FOH]"},
        {"a;b,c", "a_b_c"},
        {"Console <1 : show>", "Console <1 : show>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ServiceDefC definition;
        definition.setName(c.given);
        // Matters for the last row: an empty name is stored as an empty string and stays distinct
        // from having no name.
        ASSERT_NE(definition.getName(), nullptr);
        EXPECT_STREQ(definition.getName(), c.stored) << c.given;
        // Copies keep the name.
        const ServiceDefC copy = definition;
        EXPECT_STREQ(copy.getName(), c.stored);
    }
    ServiceDefC definition;
    definition.setName("x");
    // Null takes the stored name away again, back to the state of a default definition.
    definition.setName(nullptr);
    EXPECT_EQ(definition.getName(), nullptr);
}

TEST(ServiceDefTest, OnlineAndConnectedAreBitsOfTheStatus)
{
    ServiceDefC definition;
    definition.setOnline(true);
    definition.setConnected(true);
    // Comparing the whole status, not single bits, also shows that the setters touch no other bit.
    EXPECT_EQ(definition.m_Status, ServiceDefC::QF_ONLINE | ServiceDefC::QF_CONNECTED);
    definition.setOnline(false);
    // Going offline leaves the connected bit alone: the two are independent, and neither setter
    // may overwrite the whole status.
    EXPECT_EQ(definition.m_Status, ServiceDefC::QF_CONNECTED);
    EXPECT_FALSE(definition.getOnline());
    EXPECT_TRUE(definition.getConnected());
    definition.setConnected(false);
    EXPECT_EQ(definition.m_Status, 0);
}

TEST(ServiceDefTest, TheServiceClassDecidesTheKind)
{
    struct Case {
        const char* serviceClass;
        int kind;
    };
    // Each known class stands here in two spellings, since the case of the hex digits must not
    // matter. The fifth row differs from show control in its last digit only, so a match on part
    // of the class would fail here. The all-zero class gives KIND_OTHER, not the KIND_NONE of a
    // default definition.
    const Case cases[] = {
        {"43F9A438-5A50-43b3-85C2-199A1A36B782", ServiceDefC::KIND_MULTI_CONSOLE},
        {"43f9a438-5a50-43B3-85c2-199a1a36b782", ServiceDefC::KIND_MULTI_CONSOLE},
        {"41054D61-3686-48AE-A6C7-64104C5890DE", ServiceDefC::KIND_SHOW_CONTROL},
        {"41054d61-3686-48ae-a6c7-64104c5890de", ServiceDefC::KIND_SHOW_CONTROL},
        {"41054D61-3686-48AE-A6C7-64104C5890DF", ServiceDefC::KIND_OTHER},
        {"00000000-0000-0000-0000-000000000000", ServiceDefC::KIND_OTHER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServiceDefC::KindOfClass(CUUID::CUUIDFromText(c.serviceClass)), c.kind) << c.serviceClass;
    }
}

} // namespace
