/*
 * Settles which network interface the older line runs on and hands out its row and hardware
 * address. The configured choice is tried first, and the fastest Ethernet row is looked for only
 * when that yields nothing; the result then stays in m_chosen. The table is read afresh for each
 * lookup rather than kept, so a chosen index may later have no row, and ChosenInterface then
 * answers false.
 */
#include "Wyre2/Transport/Wyre2AdapterC.h"

#include "Platform/InterfaceHardware.h"

#include <net/if_arp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Wyre2 {

namespace {
constexpr size_t MAC_LENGTH = 6;
}

bool SystemInterfaceTableC::Read(std::vector<InterfaceRowC>& rows)
{
    rows.clear();
    std::vector<Platform::InterfaceHardwareC> entries;
    if (!Platform::ListInterfaceHardware(entries))
        return false;
    for (const Platform::InterfaceHardwareC& entry : entries) {
        InterfaceRowC row;
        row.index = entry.systemIndex;
        row.type = entry.hardwareType == ARPHRD_ETHER ? INTERFACE_TYPE_ETHERNET : INTERFACE_TYPE_OTHER;
        row.speedMbps = entry.speedMbps;
        // The row has room for 8 address bytes; a longer hardware address is cut to its first 8 so
        // that the copy stays inside the row.
        row.addressLength = std::min(entry.addressLength, sizeof row.address);
        std::memcpy(row.address, entry.address, row.addressLength);
        row.name = entry.name;
        rows.push_back(row);
    }
    return true;
}

// Reads six bytes at address, so a caller with a shorter one must pad it first.
std::string Wyre2AdapterC::FormatMac(const uint8_t* address)
{
    char text[Wyre2IpConfigC::MAC_TEXT_LENGTH + 1];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    return text;
}

int Wyre2AdapterC::GetInterfaceMac(uint8_t* buffer, size_t size, int index)
{
    std::vector<InterfaceRowC> rows;
    if (!m_table.Read(rows))
        return 1;
    for (const InterfaceRowC& row : rows) {
        if (row.index == index) {
            std::memcpy(buffer, row.address, std::min(size, row.addressLength));
            return 0;
        }
    }
    return 0;
}

int Wyre2AdapterC::ConfiguredAdapterIndex()
{
    int32_t number = Wyre2IpConfigC::NO_ADAPTER;
    std::string macText;
    const int kind = m_config.GetAdapterConfig(number, macText);
    if (kind == -1 && macText.size() == Wyre2IpConfigC::MAC_TEXT_LENGTH) {
        std::vector<InterfaceRowC> rows;
        if (!m_table.Read(rows))
            return NOT_CHOSEN;
        for (const InterfaceRowC& row : rows) {
            uint8_t address[MAC_LENGTH] = {};
            // A shorter address leaves the tail zero, which gives FormatMac its six bytes for
            // every row.
            std::memcpy(address, row.address, std::min(MAC_LENGTH, row.addressLength));
            if (FormatMac(address) == macText)
                return row.index;
        }
        return NOT_CHOSEN;
    }
    // Zero and negative numbers count as no choice: "networkcard=eth0" reads as 0 and so leaves
    // the pick to the interface table.
    if (kind == 0 && number > 0)
        return number;
    return NOT_CHOSEN;
}

int Wyre2AdapterC::ChooseAdapterIndex()
{
    // An answer of 0 is neither of these two values, so having found no adapter is remembered too
    // and the search is not repeated.
    if (m_chosen != Wyre2IpConfigC::NO_ADAPTER && m_chosen != NOT_CHOSEN)
        return m_chosen;
    const int configured = ConfiguredAdapterIndex();
    if (configured != Wyre2IpConfigC::NO_ADAPTER && configured != NOT_CHOSEN)
        return m_chosen = configured;
    std::vector<InterfaceRowC> rows;
    int best = 0;
    uint32_t bestSpeed = 0;
    bool found = false;
    if (m_table.Read(rows)) {
        for (const InterfaceRowC& row : rows) {
            if (row.type != INTERFACE_TYPE_ETHERNET)
                continue;
            // Only a strictly higher speed replaces the pick: Ethernet speeds 100, 1000, 1000 give
            // the second row. found lets the first Ethernet row in even at speed 0.
            if (!found || row.speedMbps > bestSpeed) {
                best = row.index;
                bestSpeed = row.speedMbps;
                found = true;
            }
        }
    }
    return m_chosen = best;
}

size_t Wyre2AdapterC::GetLocalMacAddress(uint8_t* buffer, size_t size)
{
    InterfaceRowC row;
    if (!ChosenInterface(row))
        return 0;
    const size_t count = std::min(size, row.addressLength);
    std::memcpy(buffer, row.address, count);
    return count;
}

bool Wyre2AdapterC::ChosenInterface(InterfaceRowC& row)
{
    const int index = ChooseAdapterIndex();
    std::vector<InterfaceRowC> rows;
    if (index == 0 || !m_table.Read(rows))
        return false;
    for (const InterfaceRowC& candidate : rows) {
        if (candidate.index == index) {
            row = candidate;
            return true;
        }
    }
    return false;
}

} // namespace Wyre2
