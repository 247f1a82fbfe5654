// The SDT library on the real discovery object (with an SLP client that
// stands in for the network): creating a component announces it, and
// destroying its last registration withdraws the announcement.

#include "../Discovery/DiscoveryFakes.h"
#include "../Discovery/FakeSlpC.h"
#include "../RecordingLogC.h"
#include "Acn/Discovery/Discovery.h"
#include "Acn/Discovery/DiscoveryAttributes.h"
#include "Acn/Sdt/CSDT.h"
#include "Acn/Sdt/SdtDiscoveryAdapter.h"
#include "Platform/FakeClockC.h"
#include "SdtFakes.h"

#include <gtest/gtest.h>

namespace {

// Satisfies the library's need for a DMP handler and drops what it is given, since this test looks
// only at announcements and sends no data.
class NoHandlerWorkC : public ISDTProtocolHandler {
public:
    void OnPackets(uint32_t, CSDTPacket*) override {}
};

} // namespace

TEST(SdtDiscovery, CreateComponentAnnouncesTheComponentOverSlp)
{
    // The clock, SLP client, log and sockets are declared before the objects that are handed them,
    // so they are destroyed after them.
    Platform::FakeClockC clock(50000);
    FakeSlpC slp(clock);
    RecordingLogC log;
    SdtSocketLibC sockets;
    Discovery discovery(clock, &slp);
    ASSERT_TRUE(discovery.Start(&log, nullptr, &sockets, nullptr, 0, "ACN-DEFAULT", DiscoverySearchMode::NONE, false,
                                0, -1));
    // Links the two libraries: what the SDT library registers through this adapter ends up in the
    // discovery object, and from there at the SLP client.
    SdtDiscoveryAdapter adapter(discovery);
    FakeMulticastC multicast;
    RecordingSessionListenerC listener;
    NoHandlerWorkC handler;
    CSDT sdt(clock);
    SdtStartOptions options;
    options.log = &log;
    options.multicast = &multicast;
    options.discovery = &adapter;
    options.sockets = &sockets;
    ASSERT_TRUE(sdt.Start(options));
    sdt.SetSessionListener(&listener, 1);
    sdt.SetProtocolHandler(SDT_PROTOCOL_DMP, &handler);

    const CID console = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    const DmpDiscoveryRecord record = DmpRecord("Console", "Desk 1");
    int32_t handle = -1;
    ASSERT_TRUE(sdt.CreateComponent(console, 0, SDT_PROTOCOL_DMP, &record, handle));
    EXPECT_TRUE(CSDT::IsLocalHandle(handle));
    CID cid;
    ASSERT_TRUE(sdt.GetComponentCID(handle, cid));
    EXPECT_EQ(cid, console);

    char url[ACN_SERVICE_URL_SIZE];
    // The fake keeps its registrations by service URL, so the URL is built from the same CID to
    // look the component up.
    BuildServiceUrl(console, url);
    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        // ASSERT stops the test on a missing entry; the operator[] below would otherwise insert an
        // empty one.
        ASSERT_EQ(slp.registered.count(url), 1u);
        // The component's DMP entry names the standard socket of interface 0.
        EXPECT_NE(slp.registered[url].find("esta.sdt/10.0.0.1:40000"), std::string::npos) << slp.registered[url];
    }

    // The component was created for one protocol on one interface, so this call leaves no
    // registration behind.
    sdt.DestroyComponent(handle, -1, SDT_PROTOCOL_ALL, true);
    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        EXPECT_EQ(slp.registered.count(url), 0u) << "the last registration gone, the service is withdrawn";
    }
    // The SDT library is stopped first because it still reaches the discovery object through the
    // adapter.
    sdt.Stop();
    discovery.Stop();
}
