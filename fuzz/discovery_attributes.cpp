// Received attribute lists through ParseAttributes, the tag matching and
// the DMP and test entry parsers, into a component table on two
// interfaces. Whatever the table keeps must format again as an entry that
// parses back to the same address.

#include "Acn/CSocketLib.h"
#include "Acn/Discovery/DiscoveryAttributes.h"
#include "Acn/Discovery/DiscoveryTable.h"
#include "Acn/Discovery/DmpAttrC.h"
#include "Acn/Discovery/InternalAttrC.h"
#include "Acn/Discovery/TestProtocolAttrC.h"
#include "Platform/FakeClockC.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Two interfaces: 10.0.0.0/8 (default route) and 192.168.0.0/16.
class TwoInterfacesC : public CSocketLib {
public:
    int32_t GetInterfaceCount() override { return 2; }
    int32_t GetDefaultInterface() override { return 0; }
    int32_t FindInterface(const CIPAddr& address, bool& usedDefault) override
    {
        usedDefault = false;
        if ((address.GetIPv4() >> 24) == 10)
            return 0;
        if ((address.GetIPv4() >> 16) == 0xC0A8)
            return 1;
        usedDefault = true;
        return 0;
    }
};

// Drops every request and notification, so a parse has no effect outside the table. The locks can
// be empty because this target starts no thread of its own.
class NoServicesC : public DiscoveryServices {
public:
    void PostReregister(int32_t) override {}
    void DeregisterNow(const CID&) override {}
    void PostAskAttributes(const CID&, AttributeAsksC::OriginE) override {}
    void PostUrlFound(void*, const char*) override {}
    void PostAttributesReceived(void*, const char*) override {}
    void LockTableShared() override {}
    void UnlockTableShared() override {}
    void LockTableExclusive() override {}
    void UnlockTableExclusive() override {}
    void LockSlp() override {}
    void UnlockSlp() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The table is declared after the clock, sockets, services and handlers it is given, so it is
    // destroyed before them.
    Platform::FakeClockC clock;
    TwoInterfacesC sockets;
    NoServicesC services;
    InternalAttrC internal;
    DmpAttrC dmp;
    TestProtocolAttrC test;
    // Indexed by protocol number, here and in the loop below, so the order must follow the
    // DISCOVERY_PROTOCOL values.
    DiscoveryAttrC* const handlers[DISCOVERY_PROTOCOL_COUNT] = {&internal, &dmp, &test};
    DiscoveryTable table(clock);
    table.Initialise(handlers, &sockets, nullptr, nullptr, &services, {});

    // ParseAttributes gets no length, so the copy adds the terminator that raw input lacks.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    ParseAttributes(table, text.data());

    // Tag matching on the first two lines of the input as tags.
    const std::string input(text.data());
    // Without a newline the whole input is the first tag and "cid" the second.
    const size_t newline = input.find('\n');
    (void)AttrTagMatch(input.substr(0, newline).c_str(),
                       newline == std::string::npos ? "cid" : input.substr(newline + 1).c_str());

    // Handles count up from 0; the first one not found ends the walk.
    for (int32_t handle = 0; table.Find(handle) != nullptr; ++handle) {
        const DiscoveryComponent& component = *table.Find(handle);
        for (uint16_t protocol : {DISCOVERY_PROTOCOL_DMP, DISCOVERY_PROTOCOL_TEST}) {
            for (const DiscoveryAddress& entry : component.entries[protocol]) {
                std::string formatted;
                std::set<std::string> descriptions;
                if (!handlers[protocol]->FormatEntry(component.cid, entry.address, component.records[protocol],
                                                     formatted, descriptions))
                    __builtin_trap();
                CIPAddr again;
                void* record = nullptr;
                const bool parsed =
                    handlers[protocol]->ParseEntry(component.cid, "", "", formatted.c_str(), again, record, "");
                // Freed before the verdict and after a failed parse too; record starts as null, so
                // the pointer passed is never indeterminate.
                handlers[protocol]->FreeRecord(record);
                if (!parsed || again.GetIPv4() != entry.address.GetIPv4() ||
                    again.GetPort() != entry.address.GetPort())
                    __builtin_trap();
            }
        }
    }
    return 0;
}
