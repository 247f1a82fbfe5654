#pragma once
// The show-control gateway of the end-to-end tests, as a peer process: a
// framework component of the gateway class over the whole ACN stack. It
// announces SMPTE stream 3, MIDI IN 4 and MIDI OUT 1 to whoever subscribes,
// sends a MIDI Show Control go of cue 5.25 in list 2 on MIDI IN once that is
// subscribed, and time code 00:00:01:00 to 00:00:03:15 on SMPTE once that
// is; it prints on standard error "gateway ready", each subscription it
// accepted, each value it sent and the raw MIDI written to it ("gateway
// heard midi F0 ..."). A test program runs it as the child of one of its
// tests: a test of its own that calls Run when Switch is set, started by
// Start in the namespace of the calling thread.

#include "../NetworkPeerHelpers.h"
#include "../RecordingFrameworkListenerC.h"
#include "ShowControlFakes.h"

#include "Support/Network/ChildProcessC.h"
#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/ShowControl/ShowControlClientC.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpProperties.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace GatewayPeer {

constexpr const char* CID_FRAMEWORK = "D0D0D0D0-5555-6666-7777-888888888888";
constexpr const char* CID_GATEWAY = "E0E0E0E0-5555-6666-7777-888888888888";
// Set in the child's environment: the peer test runs only there.
constexpr const char* SWITCH = "VEK_SHOW_CONTROL_GATEWAY_PEER";

inline bool Switched()
{
    return std::getenv(SWITCH) != nullptr;
}

inline void Say(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// The gateway's framework listener: prints the raw MIDI written to it.
class ListenerC : public RecordingFrameworkListenerC {
public:
    void OnRemoteProperty(ServiceDefC definition, const CSessionID& session, std::int32_t sender,
                          const CDMPAddress& address, std::uint32_t length, const std::uint8_t* values,
                          int reply) override
    {
        if (address.address == ShowControlClientC::PROPERTY_MIDI_RAW_OUT_DATA)
            Say("gateway heard midi" + FakeShowControlGatewaysC::Hex(values, static_cast<int>(length)));
        RecordingFrameworkListenerC::OnRemoteProperty(definition, session, sender, address, length, values, reply);
    }
};

// Whether a subscriber's subscription to the owner's property was accepted.
inline bool Accepted(BrenixFrameworkC& framework, int owner, std::uint32_t property)
{
    bool accepted = false;
    framework.SubscriptionLock().Lock("gateway");
    if (SubscriptionListC* list = framework.Subscriptions(); list != nullptr)
        for (const SubscriptionC& e : list->Entries())
            accepted = accepted ||
                       (e.m_Owner == owner && e.m_Property == property && e.m_State == SubscriptionC::STATE_ACCEPTED);
    framework.SubscriptionLock().Unlock();
    return accepted;
}

// Starts the running test program as the gateway, running only the test
// named by filter (Suite.Case), in the calling thread's namespace; true
// once it said it is up.
inline bool Start(ChildProcessC& peer, const std::string& filter)
{
    setenv(SWITCH, "1", 1);
    const bool started = peer.Start({OwnExecutable(), "--gtest_filter=" + filter, "--gtest_color=no"});
    unsetenv(SWITCH);
    return started && peer.WaitForError("gateway ready", std::chrono::milliseconds(30000));
}

// The gateway's life, in the peer's own VEK_ROOT; it ends by itself after
// about five minutes when nobody stops it.
inline void Run()
{
    TempVekRoot root;
    NetworkOnly();
    Platform::SlpProperties::Reload();
    SLPSetProperty("net.slp.multicastTimeouts", "250,350,450");
    ListenerC listener;
    BrenixFrameworkC framework(&listener, CID_FRAMEWORK, false);
    if (!framework.Startup(nullptr, "Gateway host", {})) {
        FAIL() << "the gateway did not start";
    }
    const CID cid = CID::CIDFromText(CID_GATEWAY);
    const CUUID gatewayClass = CUUID::CUUIDFromText(ServiceDefC::SHOW_CONTROL_CLASS);
    const int component = framework.createComponent(cid, gatewayClass, "Qel", "Gateway");
    ASSERT_NE(component, -1);
    // Listed as the gateway service it offers: its properties are the
    // gateway's (their descriptions, and writes heard by the listener).
    {
        ServiceDefListC* list = framework.lockServiceList(ServiceDefC::KIND_SHOW_CONTROL, "gateway");
        auto* offered = new ServiceDefC;
        offered->m_Kind = ServiceDefC::KIND_SHOW_CONTROL;
        offered->m_ComponentHandle = component;
        offered->m_CID = cid;
        offered->m_ServiceClass = gatewayClass;
        offered->setName("Gateway");
        list->push_back(offered);
        framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "gateway");
    }
    Say("gateway ready");

    struct PublishedC {
        std::uint32_t property;
        int type;
        std::vector<std::uint8_t> value;
        bool sent;
    };
    std::vector<PublishedC> published = {
        {ShowControlClientC::PROPERTY_SMPTE_STREAM, 5, {3}, false},
        {ShowControlClientC::PROPERTY_MIDI_IN_STREAM, 5, {4}, false},
        {ShowControlClientC::PROPERTY_MIDI_OUT_STREAM, 5, {1}, false},
        {ShowControlClientC::PROPERTY_MIDI_RAW_IN_DATA,
         12,
         {0xF0, 0x7F, 0x7F, 0x02, 0x01, 0x01, 0x35, 0x2E, 0x32, 0x35, 0x00, 0x32, 0xF7},
         false},
    };
    // 00:00:01:00 to 00:00:03:15 in half seconds, once SMPTE is subscribed.
    std::size_t codesSent = 0;
    auto nextCode = std::chrono::steady_clock::now();
    // Each subscription the console makes is told once.
    std::set<std::uint32_t> told;
    const std::uint32_t watched[] = {ShowControlClientC::PROPERTY_SMPTE_DATA,
                                     ShowControlClientC::PROPERTY_MIDI_IN_DATA,
                                     ShowControlClientC::PROPERTY_MIDI_RAW_IN_DATA};
    for (int round = 0; round < 15000; ++round) {
        for (const std::uint32_t property : watched) {
            if (told.count(property) == 0 && Accepted(framework, component, property)) {
                told.insert(property);
                char line[48];
                std::snprintf(line, sizeof line, "gateway subscribed %08X", static_cast<unsigned>(property));
                Say(line);
            }
        }
        for (PublishedC& p : published) {
            if (p.sent || !Accepted(framework, component, p.property))
                continue;
            p.sent = true;
            framework.Trigger(component, -1, CDMPAddress(p.property), p.type,
                              static_cast<std::uint32_t>(p.value.size()), p.value.data(), 0);
            framework.Commit();
            char line[48];
            std::snprintf(line, sizeof line, "gateway sent %08X", static_cast<unsigned>(p.property));
            Say(line);
        }
        if (codesSent < 6 && std::chrono::steady_clock::now() >= nextCode &&
            Accepted(framework, component, ShowControlClientC::PROPERTY_SMPTE_DATA)) {
            const std::uint8_t code[4] = {0, 0, static_cast<std::uint8_t>(1 + codesSent / 2),
                                          static_cast<std::uint8_t>(codesSent % 2 == 0 ? 0 : 15)};
            framework.Trigger(component, -1, CDMPAddress(ShowControlClientC::PROPERTY_SMPTE_DATA), 7, sizeof code,
                              code, 0);
            framework.Commit();
            ++codesSent;
            nextCode = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            if (codesSent == 6)
                Say("gateway sent time code");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace GatewayPeer
