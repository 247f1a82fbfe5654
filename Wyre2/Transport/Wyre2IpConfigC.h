#pragma once
// The older network line's configuration file "qelwyre2.cfg": lines
// keyword=value naming the gateway, the subnet mask and the network card
// (its MAC address as "00-0A-1B-2C-3D-4E" or its interface index). A line
// counts for the first of "gateway", "subnetmask", "networkcard" whose first
// letter is the line's first character ("gate=10.0.0.1" is a gateway line).
// Addresses are packed with the first number in the top byte, each number
// modulo 256.
//
// The console keeps one; it is read on the first query and kept once every
// line parsed, else read again at each query. Not thread-safe: its owner
// calls it from one thread at a time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Wyre2 {

enum class IpConfigKind { GATEWAY = 0, SUBNET_MASK = 1, ADAPTER = 2 };

class Wyre2IpConfigC {
public:
    static constexpr const char* FILE_NAME = "qelwyre2.cfg";
    static constexpr const char* PATH_VARIABLE = "PAL_CONFIG_FILE";
    // "C:\WINDOWS\system32", through the drive mapping.
    static constexpr const char* SYSTEM_DIRECTORY = "C:\\WINDOWS\\system32";
    static constexpr size_t LINE_LIMIT = 78;
    static constexpr size_t MAC_TEXT_LENGTH = 17;
    static constexpr size_t PATH_LIMIT = 260;
    static constexpr int32_t NO_ADAPTER = -1;

    // The file in the working directory, then the one PAL_CONFIG_FILE names,
    // then the one in the system directory; none when no file opens.
    static std::FILE* FindConfigFile();

    // Reads path (or the file FindConfigFile finds): 0 when every line that
    // counts parsed, else 1 (values read so far stay).
    int ReadIpConfig(const char* path = nullptr);
    // One line of a kind; false without "=" or when the value does not read.
    bool ParseConfigLine(const char* line, IpConfigKind kind);

    // Gateway or subnet mask: 0 with the address, 1 when the file cannot be read.
    int GetIpConfig(IpConfigKind kind, uint32_t& address);
    // The adapter: 0 with the configured number (NO_ADAPTER when none), -1
    // with the MAC text, 1 when the file cannot be read.
    int GetAdapterConfig(int32_t& number, std::string& macText);

    bool IsLoaded() const { return m_loaded; }

private:
    bool EnsureLoaded();

    bool m_loaded = false;
    uint32_t m_gateway = 0;
    uint32_t m_subnetMask = 0;
    int32_t m_adapterNumber = NO_ADAPTER;
    std::string m_adapterMac;
};

} // namespace Wyre2
