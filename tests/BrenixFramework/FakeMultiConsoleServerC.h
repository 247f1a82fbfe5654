#pragma once
// A multi-console object for the framework's routes: counts the calls that
// reach it, runs a hook inside writes, and tells when it is deleted.

#include "BrenixFramework/Interface/IMultiConsoleServerC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"

#include <atomic>
#include <functional>

class FakeMultiConsoleServerC : public IMultiConsoleServerC {
public:
    // deleted: set when the object goes (outlives it).
    FakeMultiConsoleServerC(int masterHandle, std::atomic<bool>* deleted)
        : m_master(masterHandle), m_deleted(deleted)
    {
    }
    ~FakeMultiConsoleServerC() override
    {
        if (m_deleted != nullptr)
            m_deleted->store(true);
    }

    std::atomic<int> writes{0};
    std::atomic<int> resubscribed{0};
    // setTalking(true) calls: the link to the master came up.
    std::atomic<int> linkUp{0};
    // Runs inside each write (after it is counted).
    std::function<void()> onWrite;
    // Runs inside changeMode (the role steps of createService).
    std::function<void()> onChangeMode;

    bool setProp(int, int, std::uint32_t, const std::uint8_t*) override
    {
        ++writes;
        if (onWrite)
            onWrite();
        return false;
    }
    void resubscribe() override { ++resubscribed; }
    int getMasterHandle() const override { return m_master; }

    IMultiConsoleC* consoleSide() override { return nullptr; }
    void setDefinition(ServiceDefC*) override {}
    bool changeMode(bool, bool, const CID*, bool) override
    {
        if (onChangeMode)
            onChangeMode();
        return false;
    }
    void setMasterHandle(int) override {}
    int getBackupAsMasterHandle() const override { return -1; }
    void onMasterPresence(bool) override {}
    void setTalking(bool connected) override
    {
        if (connected)
            ++linkUp;
    }
    void onBackupLost(const CID&) override {}
    void connectionLost(int) override {}
    int propertyDescription(int, int&, int&) const override { return 0; }
    bool admitsPeer(int) override { return true; }
    std::unique_ptr<std::uint8_t[]> getProp(int, int, std::uint32_t&) override { return nullptr; }
    void PropertyChanged(int, int, std::uint32_t, const std::uint8_t*) override {}
    void PropertyFailed(int) override {}
    void subscriptionResult(bool, int) override {}

private:
    const int m_master;
    std::atomic<bool>* m_deleted;
};

// The definition of a client's multi-console service of another console's
// component, as createService takes it.
inline ServiceDefC ClientConsoleDefinition(int component, const CID& cid, const char* name)
{
    ServiceDefC definition;
    definition.m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
    definition.m_Role = ServiceDefC::ROLE_CLIENT;
    definition.m_Remote = true;
    definition.m_CID = cid;
    definition.m_ComponentHandle = component;
    definition.setName(name);
    return definition;
}
