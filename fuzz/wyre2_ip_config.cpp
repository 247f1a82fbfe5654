// Arbitrary bytes as the older network line's configuration file
// "qelwyre2.cfg", which an installer or a user edits by hand: read, queried
// for every kind, and used to choose the adapter from a small interface
// table. A file that reads must give the adapter its "networkcard" names.

#include "Wyre2/Transport/Wyre2AdapterC.h"
#include "Wyre2/Transport/Wyre2IpConfigC.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace Wyre2;

namespace {

std::string g_path;

class TableC : public IInterfaceTableC {
public:
    bool Read(std::vector<InterfaceRowC>& rows) override
    {
        rows.clear();
        for (int index = 1; index <= 3; ++index) {
            InterfaceRowC row;
            row.index = index;
            row.type = INTERFACE_TYPE_ETHERNET;
            row.speedMbps = 100u * static_cast<uint32_t>(index);
            row.addressLength = 6;
            row.address[5] = static_cast<uint8_t>(index);
            rows.push_back(row);
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/vek_wyre2_ip_config.XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        std::abort();
    ::close(fd);
    g_path = pattern;
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Wyre2IpConfigC config;
    const int read = config.ReadIpConfig(g_path.c_str());
    uint32_t address = 0;
    int32_t number = 0;
    std::string mac;
    if (read == 0) {
        if (config.GetIpConfig(IpConfigKind::GATEWAY, address) != 0 ||
            config.GetIpConfig(IpConfigKind::SUBNET_MASK, address) != 0)
            std::abort();
        const int kind = config.GetAdapterConfig(number, mac);
        if (kind == -1 && mac.size() != Wyre2IpConfigC::MAC_TEXT_LENGTH)
            std::abort();
        TableC table;
        Wyre2AdapterC adapter(config, table);
        const int chosen = adapter.ChooseAdapterIndex();
        if (kind == 0 && number > 0 && chosen != number)
            std::abort();
        uint8_t hardware[6];
        adapter.GetLocalMacAddress(hardware, sizeof hardware);
    }
    return 0;
}
