// The callbacks the framework hands the ACN libraries: their threads become
// the lock log's discovery and DMP threads, and those that need no service
// of the framework answer at once.

#include "BrenixFramework/BrenixFrameworkC.h"
#include "RecordingFrameworkListenerC.h"
#include "Support/TempVekRoot.h"

#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Sdt/CSessionID.h"
#include "Common/LockThreadTableC.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// The lock log's name of the thread that runs call.
template <typename CallT>
std::string ThreadNameAfter(CallT call)
{
    std::string name;
    std::thread thread([&] {
        call();
        std::uint32_t timeout = 0;
        std::uint32_t id = 0;
        GetLockWaitTimeout(timeout, id);
        name = LockThreadTableC::Global().ThreadName(id);
    });
    thread.join();
    return name;
}

TEST(FrameworkCallbacksTest, LibraryThreadsBecomeTheDiscoveryAndDmpThreads)
{
    TempVekRoot root;
    RecordingFrameworkListenerC listener;
    BrenixFrameworkC framework(&listener, "3F2504E0-4F89-11D3-9A0C-0305E82C3301", true);
    FrameworkCallbacksC& callbacks = framework.Callbacks();
    const CSessionID session;
    const CDMPAddress address;

    EXPECT_EQ(ThreadNameAfter([&] { callbacks.OnDiscovered(0, 1, 5, CID(), CIPAddr(), nullptr); }), "DISC");
    EXPECT_EQ(ThreadNameAfter([&] { callbacks.OnEvent(session, 5, address, 0, nullptr); }), "DMP");
    // The slots are taken: a later library thread stays an other thread.
    EXPECT_EQ(ThreadNameAfter([&] { callbacks.OnRemoved(0, 1, 5, CID(), CIPAddr(), nullptr, true); }), "OTHER");
    // The connection manager's callbacks register nothing.
    EXPECT_EQ(ThreadNameAfter([&] { callbacks.InterfaceDown(1); }), "OTHER");

    // Without a started DMP library nothing is sent or released.
    callbacks.MapPropertyRequest(session, 5, 6, address, 0, nullptr);
    callbacks.OnDMPPackets(nullptr);
    std::uint32_t type = 99;
    std::uint32_t count = 4;
    EXPECT_EQ(callbacks.GetMaxTranslations(5), 0u);
    EXPECT_EQ(callbacks.GetPropertyType(5, 0x1000000F, type), 0u);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(callbacks.GetRangeType(5, address, type, count), 0u);
    callbacks.EndOfPackets(session, 5);
    EXPECT_TRUE(listener.Calls().empty());
}

} // namespace
