/*
 * Gives each test a fresh MultiConsoleC wired to a fake framework and a recording listener, so a
 * test drives the object and then reads what the two recorded. SetUp builds the object without
 * choosing a role; MakeMaster or MakeFollower does that through changeMode, which returns false on
 * success. MakeFollower makes the master known to the framework first, so that the object can
 * resolve its handle.
 */
#pragma once
// One multi-console object over the fake framework, in its own VEK_ROOT, with
// helpers that put it in each role.

#include "FakeMultiConsoleFrameworkC.h"
#include "RecordingMultiConsoleListenerC.h"
#include "Support/TempVekRoot.h"

#include "BrenixFramework/MultiConsole/MultiConsoleC.h"

#include <gtest/gtest.h>

#include <memory>

class MultiConsoleFixture : public ::testing::Test {
protected:
    static constexpr int MASTER_COMPONENT = 20;
    static constexpr int OWN_SERVICE = 40;
    static constexpr const char* MASTER_CID = "AAAAAAAA-0000-0000-0000-000000000001";

    void SetUp() override
    {
        object = std::make_unique<MultiConsoleC>(&framework);
        object->setListener(&listener);
    }
    void TearDown() override
    {
        object->setListener(nullptr);
        object.reset();
    }

    static CID Cid(const char* text) { return CID::CIDFromText(text); }

    void MakeMaster() { ASSERT_FALSE(object->changeMode(true, false, nullptr, false)); }
    // A client (or backup) whose master's service is known and connecting.
    void MakeFollower(bool backup)
    {
        auto* entry = new ServiceDefC();
        entry->m_ComponentHandle = MASTER_COMPONENT;
        entry->m_CID = Cid(MASTER_CID);
        entry->m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
        framework.multiConsoles.push_back(entry);
        framework.handles[Cid(MASTER_CID)] = MASTER_COMPONENT;
        const CID master = Cid(MASTER_CID);
        ASSERT_FALSE(object->changeMode(false, backup, &master, false));
        ASSERT_EQ(object->getMasterHandle(), MASTER_COMPONENT);
    }
    // Leaves framework.connects and the listener's records alone; a test that counts those clears
    // them itself.
    void ClearRecords()
    {
        framework.writes.clear();
        framework.events.clear();
        framework.order.clear();
        framework.logs.clear();
        framework.reads.clear();
    }

    // Members are destroyed in reverse order, so object goes before the framework and listener it
    // points to.
    TempVekRoot root;
    FakeMultiConsoleFrameworkC framework;
    RecordingMultiConsoleListenerC listener;
    std::unique_ptr<MultiConsoleC> object;
};
