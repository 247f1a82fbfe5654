#pragma once
// Two ACN stacks with real sockets in two linked network namespaces: SDT on
// ACN's port in each, each side's discovery knowing the other's component.
// StartStack makes the side's SDT component unless the test makes it
// through DMP; Drive ticks both until a condition holds.

#include "Acn/CSocketLib.h"
#include "Acn/Sdt/CSDT.h"
#include "Support/TempVekRoot.h"
#include "Support/Network/LinkedNamespaces.h"
#include "../RecordingLogC.h"
#include "../Sdt/SdtStackPairC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <thread>

namespace {

const CID CID_A = CID::CIDFromText("A1A1A1A1-1111-2222-3333-444444444444");
const CID CID_B = CID::CIDFromText("B1B1B1B1-1111-2222-3333-444444444444");

// The SDT library, counting the packets handed back to it.
class CountingSdtC : public CSDT {
public:
    void ReleaseData(CSDTPacket* packet) override
    {
        ++released;
        CSDT::ReleaseData(packet);
    }
    std::atomic<int> released{0};
};

// One side: real sockets on its namespace's veth0, SDT on ACN's port, a
// discovery that knows the other side's component.
struct WireStackC {
    ~WireStackC()
    {
        sdt.Stop();
        sockets.Stop();
    }

    CSocketLib sockets;
    FakeSdtDiscoveryC discovery;
    FakeMulticastC multicast;
    RecordingLogC log;
    CountingSdtC sdt;
    AnsweringListenerC listener;
    CollectingHandlerC handler;
    int32_t interfaceIndex = -1;
    int32_t component = -1;
    int32_t peer = -1;
};

class DmpOverSdtWire : public LinkedNamespaces {
protected:
    void StartStack(WireStackC& stack, NetNamespaceC& space, const CID& cid, uint32_t address, const CID& peerCid,
                    uint32_t peerAddress, bool makeComponent = true)
    {
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(stack.sockets.Start(0));
        bool usedDefault = false;
        stack.interfaceIndex = stack.sockets.FindInterface(CIPAddr(-1, 0, address), usedDefault);
        ASSERT_GE(stack.interfaceIndex, 0);
        SdtStartOptions options;
        options.log = &stack.log;
        options.multicast = &stack.multicast;
        options.discovery = &stack.discovery;
        options.sockets = &stack.sockets;
        options.interfaces = &stack.interfaceIndex;
        options.interfaceCount = 1;
        options.port = ACN_PORT;
        ASSERT_TRUE(stack.sdt.Start(options));
        stack.listener.sdt = &stack.sdt;
        stack.handler.sdt = &stack.sdt;
        stack.sdt.SetSessionListener(&stack.listener, 1);
        stack.sdt.SetProtocolHandler(SDT_PROTOCOL_DMP, &stack.handler);
        stack.peer = stack.discovery.AddRemote(peerCid, CIPAddr(stack.interfaceIndex, ACN_PORT, peerAddress));
        if (makeComponent) {
            ASSERT_TRUE(
                stack.sdt.CreateComponent(cid, stack.interfaceIndex, SDT_PROTOCOL_DMP, nullptr, stack.component));
        }
    }

    // Ticks both libraries every 20 ms, asking led sessions for ACKs every
    // 4 s, and runs the listeners' answers in their namespaces, until done.
    bool Drive(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto nextAcks = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            const bool acks = std::chrono::steady_clock::now() > nextAcks;
            for (WireStackC* stack : {&stackA, &stackB}) {
                NetNamespaceC::EnterC inside(stack == &stackA ? a : b);
                stack->listener.RunActions();
                if (acks)
                    for (const CSessionID& session : stack->listener.Led())
                        stack->sdt.RequestAcks(nullptr, 0, session);
                stack->sdt.Tick();
            }
            if (acks)
                nextAcks = std::chrono::steady_clock::now() + std::chrono::seconds(4);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // A DMP session that A's component leads, B's joined and connected; an
    // invalid one (after a failure) when it does not connect.
    CSessionID ConnectedSession()
    {
        SdtSessionOptions options;
        options.addressMode = 1;
        options.params = {5, false, 20, 0, 50};
        CSessionID session;
        {
            NetNamespaceC::EnterC inside(a);
            if (!stackA.sdt.CreateSession(stackA.component, stackA.interfaceIndex, SDT_PROTOCOL_DMP, session,
                                          options) ||
                !stackA.sdt.AddMember(stackA.peer, session)) {
                ADD_FAILURE() << "A cannot make the session";
                return CSessionID();
            }
        }
        const std::string connected = "connected " + std::to_string(session.Number());
        if (!Drive([&] {
                const std::vector<std::string> calls = stackA.listener.Calls();
                return std::find(calls.begin(), calls.end(), connected) != calls.end();
            })) {
            ADD_FAILURE() << "A saw: " << testing::PrintToString(stackA.listener.Calls());
            return CSessionID();
        }
        return session;
    }

    TempVekRoot root;
    WireStackC stackA;
    WireStackC stackB;
};

} // namespace
