// Feeds arbitrary bytes to the DMP proxy as one received packet of two
// entries (the same block for two registered components), parsed with
// property types from a table that the input fills: the first byte sets up
// the sender's virtual address map and the number of translations allowed,
// the next sixteen give the types of addresses 0 to 15 (0 and 14 unknown),
// the rest is the PDU block. Every call's values must lie inside the
// proxy's 1440-octet buffer (each octet is read, so the sanitizers see any
// stray pointer) and the packet must go back exactly once.

#include "Acn/Dmp/CDMPLibrary.h"
#include "Acn/Dmp/CDMPProxy.h"
#include "tests/Acn/Dmp/DmpFakes.h"
#include "tests/Acn/Dmp/DmpProxyFakes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void Broken(int line)
{
    std::fprintf(stderr, "DMP proxy invariant broken at line %d\n", line);
    std::abort();
}

// Keeps no copy of what the proxy answers through the library.
class QuietSdtC : public FakeDmpSdtC {
public:
    bool Send(int32_t, const CSessionID&, int32_t, const uint8_t*, uint32_t, const SdtSendOptions&) override
    {
        return true;
    }
};

// Touches every octet of each call's values.
class CheckingCallbackC : public IDMPCallback {
public:
    void OnDMPPackets(CSDTPacket*) override {}
    void SetPropertyRequest(const CSessionID&, int32_t, const CDMPAddress&, uint32_t n, const uint8_t* v,
                            uint8_t) override
    {
        Check(n, v);
    }
    void OnGetPropertyReply(const CSessionID&, int32_t, const CDMPAddress&, uint32_t n, const uint8_t* v) override
    {
        Check(n, v);
    }
    void OnEvent(const CSessionID&, int32_t, const CDMPAddress&, uint32_t n, const uint8_t* v) override { Check(n, v); }
    void OnGetPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t n, const uint8_t* v) override
    {
        Check(n, v);
    }
    void OnSetPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t n, const uint8_t* v) override
    {
        Check(n, v);
    }
    void OnMapPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t n, const uint8_t* v) override
    {
        Check(n, v);
    }
    void OnRejectSubscription(const CSessionID&, int32_t, const CDMPAddress&, uint32_t n, const uint8_t* v) override
    {
        Check(n, v);
    }
    void OnAllocateMapReply(const CSessionID&, int32_t, uint32_t n, const uint8_t* v) override { Check(n, v); }
    void MapPropertyRequest(const CSessionID&, int32_t, int32_t, const CDMPAddress&, uint32_t n,
                            const uint8_t* v) override
    {
        // A virtual address of 1, 2 or 4 octets; none when the actual
        // address itself came virtual (translated, without a value).
        if (n != 0 && n != 1 && n != 2 && n != 4)
            Broken(__LINE__);
        Check(n, v);
    }

    uint32_t sum = 0;

private:
    void Check(uint32_t n, const uint8_t* v)
    {
        if (n > CDMPProxy::VALUE_BUFFER_SIZE || (n != 0 && v == nullptr))
            Broken(__LINE__);
        for (uint32_t i = 0; i < n; ++i)
            sum += v[i];
    }
};

constexpr int32_t SENDER = 5;
const CSessionID SESSION(SENDER, 0, SDT_PROTOCOL_DMP, 2);

struct Rig {
    Rig()
    {
        library.Start(nullptr, nullptr, &discovery, &sdt, 0, -1);
        proxy = CDMPProxy::Create(&library, &callback, &protocol, nullptr, nullptr, 0, true);
        if (proxy == nullptr)
            Broken(__LINE__);
        const int32_t interface0 = 0;
        for (int32_t& device : devices) {
            sdt.nextHandle = static_cast<int32_t>(0x80000003u + static_cast<uint32_t>(&device - devices));
            if (proxy->CreateComponent(CID(), {}, device, &interface0, 1) != 0)
                Broken(__LINE__);
            library.AddMemberSession(SESSION, device);
        }
    }

    QuietSdtC sdt;
    FakeDmpDiscoveryC discovery;
    CDMPLibrary library;
    CheckingCallbackC callback;
    TableProtocolC protocol;
    std::unique_ptr<CDMPProxy> proxy;
    int32_t devices[2] = {-1, -1};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig rig;
    if (size < 17 || size - 17 > 0xFFFF)
        return 0;
    const uint8_t setup = data[0];
    rig.protocol.maxTranslations = setup & 0x07;
    rig.library.DeallocateVirtualMap(SESSION, SENDER);
    if ((setup & 0x08) != 0) {
        rig.library.AllocateVirtualMap(SESSION, SENDER, rig.devices[0]);
        // Virtual 1 to 3 stand for a few of addresses 0 to 15.
        for (uint32_t actual = 0; actual < 16; ++actual) {
            const uint8_t virtualAddress = static_cast<uint8_t>(1 + (actual + (setup >> 4)) % 3);
            if (((setup >> 4) & (1u << (actual % 4))) != 0)
                rig.library.MapVirtualAddresses(SESSION, SENDER, rig.devices[0], CDMPAddress(actual), 1,
                                                &virtualAddress);
        }
    }
    rig.protocol.types.clear();
    for (uint32_t address = 0; address < 16; ++address)
        rig.protocol.types[address] = data[1 + address] % 15;

    const std::vector<uint8_t> block(data + 17, data + size);
    ReceivedPacketC packet;
    packet.Add(block, SENDER, rig.devices[0], SESSION);
    packet.Add(block, SENDER, rig.devices[1], SESSION, 1);
    const int before = rig.sdt.releasedPackets.load();
    rig.proxy->ProcessPacket(packet.Packet());
    if (rig.sdt.releasedPackets.load() != before + 1)
        Broken(__LINE__);
    return 0;
}
