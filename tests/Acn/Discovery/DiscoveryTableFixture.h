#pragma once
// A component table on a clock moved by hand, two interfaces
// (10.101.1.2/16 with the default route, 192.168.1.10/16), the three real
// protocol handlers, and a listener on every protocol.

#include "../RecordingLogC.h"
#include "Acn/Discovery/DiscoveryTable.h"
#include "Acn/Discovery/DmpAttrC.h"
#include "Acn/Discovery/InternalAttrC.h"
#include "Acn/Discovery/TestProtocolAttrC.h"
#include "DiscoveryFakes.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <string>

class DiscoveryTableFixture : public ::testing::Test {
protected:
    static constexpr uint32_t LOCAL_A = 0x0A650102;   // 10.101.1.2
    static constexpr uint32_t LOCAL_B = 0xC0A8010A;   // 192.168.1.10

    DiscoveryTableFixture()
    {
        DiscoveryAttrC* const handlers[DISCOVERY_PROTOCOL_COUNT] = {&internal, &dmp, &testProtocol};
        table.Initialise(handlers, &sockets, &log, nullptr, &services, {});
        table.AddListener(&events, DISCOVERY_PROTOCOL_ALL, 7);
    }

    static CIPAddr Address(uint32_t ip, int32_t interfaceIndex, uint16_t port = 5568)
    {
        return CIPAddr(interfaceIndex, port, ip);
    }

    // Adds a remote DMP entry as a received list would.
    int32_t Found(const CID& cid, const CIPAddr& address, const DmpDiscoveryRecord& record)
    {
        int32_t handle = -1;
        EXPECT_TRUE(table.Add({false, false, DISCOVERY_STATE_DISCOVERED, false, true}, cid, address,
                              DISCOVERY_PROTOCOL_DMP, &record, handle));
        return handle;
    }

    // One discovery cycle's scan; removals are carried out as the engine does.
    void Cycle()
    {
        std::vector<int32_t> reRegister;
        std::vector<DiscoveryTable::Removal> removals;
        table.Scan(reRegister, removals);
        lastReRegister = reRegister;
        for (const DiscoveryTable::Removal& removal : removals)
            table.Remove(removal.handle, removal.interfaceIndex, removal.protocol, true);
    }

    bool Logged(const std::string& text)
    {
        for (const RecordingLogC::Line& line : log.Lines()) {
            if (line.text == text)
                return true;
        }
        return false;
    }

    Platform::FakeClockC clock{1000};
    SubnetSocketLibC sockets{{LOCAL_A, LOCAL_B}};
    RecordingLogC log;
    InternalAttrC internal;
    DmpAttrC dmp;
    TestProtocolAttrC testProtocol;
    RecordingServicesC services;
    EventLogC events;
    DiscoveryTable table{clock};
    std::vector<int32_t> lastReRegister;
};
