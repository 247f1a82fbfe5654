// DMP end to end: two components in two network namespaces, each made
// through a DMP proxy over its own DMP and SDT libraries, in a real SDT
// session that A leads and B has joined. Requests from A and the replies
// from B reach the other side's framework callback with session, sender or
// receiver, address and host-form values; every packet goes back to SDT
// once. Skipped without network namespaces (a failure in CI).

#include "Acn/Dmp/CDMPLibrary.h"
#include "Acn/Dmp/CDMPProxy.h"
#include "DmpFakes.h"
#include "DmpProxyFakes.h"
#include "DmpWireRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One side's DMP: the library over the stack's SDT, the proxy, the
// framework's callbacks.
struct DmpSideC {
    // The library goes first: it must not hand packets to a deleted proxy.
    ~DmpSideC()
    {
        dmp.Shutdown();
        proxy.reset();
    }

    FakeDmpDiscoveryC discovery;
    CDMPLibrary dmp;
    RecordingDmpCallbackC framework;
    TableProtocolC protocol;
    std::unique_ptr<CDMPProxy> proxy;
};

std::vector<uint8_t> Host(uint32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

class DmpProxyNetwork : public DmpOverSdtWire {
protected:
    // The side's DMP library and proxy; its component made through them.
    void StartDmp(WireStackC& stack, DmpSideC& side, NetNamespaceC& space, const CID& cid)
    {
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(side.dmp.Start(&stack.log, nullptr, &side.discovery, &stack.sdt, 0, -1));
        side.proxy = CDMPProxy::Create(&side.dmp, &side.framework, &side.protocol, &stack.log, nullptr, 0, true);
        ASSERT_NE(side.proxy, nullptr);
        side.protocol.types = {{10, 7}, {11, 7}, {12, 7}, {13, 1}};
        ASSERT_EQ(side.proxy->CreateComponent(cid, {}, stack.component, &stack.interfaceIndex, 1), 0);
    }

    DmpSideC sideA;
    DmpSideC sideB;
};

} // namespace

TEST_F(DmpProxyNetwork, RequestsAndRepliesReachTheOtherSidesCallbacks)
{
    StartStack(stackA, a, CID_A, ADDRESS_A, CID_B, ADDRESS_B, false);
    StartStack(stackB, b, CID_B, ADDRESS_B, CID_A, ADDRESS_A, false);
    ASSERT_FALSE(HasFatalFailure());
    StartDmp(stackA, sideA, a, CID_A);
    StartDmp(stackB, sideB, b, CID_B);
    ASSERT_FALSE(HasFatalFailure());

    const CSessionID session = ConnectedSession();
    ASSERT_TRUE(session.Valid());

    // Until the connection manager does it, the sessions are added by hand.
    const CSessionID joined(stackB.peer, stackB.interfaceIndex, SDT_PROTOCOL_DMP, session.Number());
    sideA.dmp.AddLeaderSession(session);
    sideA.dmp.AddMember(session, stackA.peer);
    sideB.dmp.AddMemberSession(joined, stackB.component);

    // A, the controller, asks; B's framework sees each request.
    const int32_t toB = stackA.peer;
    const uint32_t level = 0x11223344;
    const DMPDataDescriptor dword{7, 4, true};
    {
        NetNamespaceC::EnterC inside(a);
        ASSERT_EQ(sideA.dmp.GetProperty(session, toB, CDMPAddress(10), false, true), 0);
        ASSERT_EQ(sideA.dmp.SetProperty(session, toB, CDMPAddress(11), 4, &level, {&dword, 1}, false, true), 0);
        ASSERT_EQ(sideA.dmp.Subscribe(session, toB, CDMPAddress(12), false), 0);
        ASSERT_EQ(sideA.dmp.Event(session, toB, CDMPAddress(12), 4, &level, {&dword, 1}, false, true), 0);
        ASSERT_EQ(sideA.dmp.AcceptSubscription(session, toB, CDMPAddress(13), true), 0);
    }
    ASSERT_TRUE(Drive([&] { return sideB.framework.Calls().size() >= 5; }))
        << sideB.framework.Calls().size() << " calls on B";
    auto calls = sideB.framework.Calls();
    ASSERT_EQ(calls.size(), 5u);
    const std::vector<std::string> requests = {"GetPropertyRequest", "SetPropertyRequest", "SubscribeRequest",
                                               "OnEvent", "OnAcceptSubscription"};
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i]);
        EXPECT_EQ(calls[i].slot, requests[i]);
        EXPECT_EQ(calls[i].session, joined);
        EXPECT_EQ(calls[i].handle, requests[i] == "OnEvent" ? stackB.peer : stackB.component);
    }
    EXPECT_EQ(calls[0].address, CDMPAddress(10));
    EXPECT_EQ(calls[1].values, Host(level));
    EXPECT_EQ(calls[3].values, Host(level));
    EXPECT_EQ(calls[4].address, CDMPAddress(13));

    // B, the device, answers; A's framework sees each reply from B.
    const uint8_t reasons[2] = {4, 6};
    {
        NetNamespaceC::EnterC inside(b);
        const int32_t me = stackB.component;
        ASSERT_EQ(sideB.dmp.GetPropertyReply(joined, me, CDMPAddress(10), 4, &level, {&dword, 1}, false, true), 0);
        ASSERT_EQ(sideB.dmp.GetPropertyFail(joined, me, CDMPAddress(11, 1, 2, false, false, DMP_KIND_RANGE_ARRAY), 2,
                                            reasons, false, true),
                  0);
        ASSERT_EQ(sideB.dmp.SetPropertyFail(joined, me, CDMPAddress(11), 1, reasons, false, true), 0);
        ASSERT_EQ(sideB.dmp.RejectSubscription(joined, me, CDMPAddress(12), 1, reasons + 1, true), 0);
    }
    ASSERT_TRUE(Drive([&] { return sideA.framework.Calls().size() >= 4; }))
        << sideA.framework.Calls().size() << " calls on A";
    calls = sideA.framework.Calls();
    ASSERT_EQ(calls.size(), 4u);
    const std::vector<std::string> replies = {"OnGetPropertyReply", "OnGetPropertyFail", "OnSetPropertyFail",
                                              "OnRejectSubscription"};
    for (size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(replies[i]);
        EXPECT_EQ(calls[i].slot, replies[i]);
        EXPECT_EQ(calls[i].session, session);
        EXPECT_EQ(calls[i].handle, stackA.peer);
    }
    EXPECT_EQ(calls[0].values, Host(level));
    EXPECT_EQ(calls[1].address, CDMPAddress(11, 1, 2, false, false, DMP_KIND_RANGE_ARRAY));
    EXPECT_EQ(calls[1].values, (std::vector<uint8_t>{4, 6}));
    EXPECT_EQ(calls[3].values, std::vector<uint8_t>{6});

    // Every packet DMP was given went back once, after its EndOfPackets.
    ASSERT_TRUE(Drive([&] {
        return stackA.sdt.released.load() >= static_cast<int>(sideA.protocol.EndCount()) &&
               stackB.sdt.released.load() >= static_cast<int>(sideB.protocol.EndCount());
    })) << "released " << stackA.sdt.released.load() << " and " << stackB.sdt.released.load() << " of "
        << sideA.protocol.EndCount() << " and " << sideB.protocol.EndCount();
    EXPECT_EQ(stackB.sdt.released.load(), static_cast<int>(sideB.protocol.EndCount()));
    EXPECT_EQ(stackA.sdt.released.load(), static_cast<int>(sideA.protocol.EndCount()));
}
