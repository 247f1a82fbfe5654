#pragma once
// The network adapter the older network line uses and its hardware (MAC)
// address: the one "networkcard" of the configuration names (by MAC text,
// compared case-sensitively with upper-case digits, or by interface index),
// else the fastest Ethernet interface (the first of equal speeds). The
// choice is made on first use and kept. Interfaces come from an interface
// table (IInterfaceTableC: the system's, or a fake in tests). Not
// thread-safe: its owner calls it from one thread at a time.

#include "Wyre2/Transport/Wyre2IpConfigC.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Wyre2 {

// One interface of the table.
struct InterfaceRowC {
    int index = 0;
    uint32_t type = 0;        // INTERFACE_TYPE_ETHERNET or INTERFACE_TYPE_OTHER
    uint32_t speedMbps = 0;
    uint8_t address[8] = {};
    size_t addressLength = 0;
    std::string name;
};

constexpr uint32_t INTERFACE_TYPE_OTHER = 1;
constexpr uint32_t INTERFACE_TYPE_ETHERNET = 6;

class IInterfaceTableC {
public:
    virtual ~IInterfaceTableC() = default;
    // The interfaces sorted by index; false when there is no table.
    virtual bool Read(std::vector<InterfaceRowC>& rows) = 0;
};

// The machine's interfaces (Platform::ListInterfaceHardware).
class SystemInterfaceTableC final : public IInterfaceTableC {
public:
    bool Read(std::vector<InterfaceRowC>& rows) override;
};

class Wyre2AdapterC {
public:
    static constexpr int NOT_CHOSEN = -2;

    Wyre2AdapterC(Wyre2IpConfigC& config, IInterfaceTableC& table) : m_config(config), m_table(table) {}

    // The hardware address of one interface: 0 (copied, or the interface
    // was not found and the buffer is left), 1 without an interface table.
    int GetInterfaceMac(uint8_t* buffer, size_t size, int index);
    // The index "networkcard" selects, or NOT_CHOSEN.
    int ConfiguredAdapterIndex();
    // The adapter in use, chosen once (0 when there is none).
    int ChooseAdapterIndex();
    // The chosen adapter's hardware address; the bytes written (0 when none).
    size_t GetLocalMacAddress(uint8_t* buffer, size_t size);
    // The chosen adapter's row; false when it is not in the table.
    bool ChosenInterface(InterfaceRowC& row);

private:
    static std::string FormatMac(const uint8_t* address);

    Wyre2IpConfigC& m_config;
    IInterfaceTableC& m_table;
    int m_chosen = NOT_CHOSEN;
};

} // namespace Wyre2
