#pragma once
// OLA's daemon as a streaming ACN peer for the wire tests: olad in a network
// namespace, as an unprivileged user (it refuses root), with only its E1.31
// plugin on the namespace's link address, at the draft revision unless the
// options name another ("0.46": the ratified layout, OLA's own default).
// Tests first ask for the programs with VEK_REQUIRE_PEER_TOOLS.

#include "ChildProcessC.h"
#include "NetNamespaceC.h"
#include "Support/ThreadMeeting.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

class OlaDaemonC {
public:
    struct OptionsC {
        std::string revision = "0.2";
        int inputPorts = 1;
        int outputPorts = 1;
    };

    bool Start(NetNamespaceC& space, const std::string& folder) { return Start(space, folder, OptionsC()); }
    bool Start(NetNamespaceC& space, const std::string& folder, const OptionsC& options)
    {
        ::chmod(folder.c_str(), 0755);
        m_config = folder + "/ola";
        ::mkdir(m_config.c_str(), 0777);
        ::chmod(m_config.c_str(), 0777);
        for (const char* plugin : {"artnet", "dummy", "espnet", "ftdidmx", "gpio", "karate", "kinet", "milinst",
                                   "opendmx", "openpixelcontrol", "osc", "pathport", "renard", "sandnet", "shownet",
                                   "spi", "stageprofi", "uartdmx", "usbdmx", "usbserial"})
            Write(std::string("ola-") + plugin + ".conf", "enabled = false\n");
        Write("ola-e131.conf", "cid = 0e4f3a10-7b2c-4d5e-8f90-a1b2c3d4e5f6\ndraft_discovery = false\ndscp = 0\n"
                               "enabled = true\nignore_preview = true\ninput_ports = " +
                                   std::to_string(options.inputPorts) +
                                   "\nip = 169.254.77.2\noutput_ports = " + std::to_string(options.outputPorts) +
                                   "\nprepend_hostname = false\nrevision = " + options.revision + "\n");
        NetNamespaceC::EnterC inside(space);
        return m_daemon.Start({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "olad", "-c",
                               m_config, "--no-http", "-l", "2"});
    }
    ChildProcessC& Process() { return m_daemon; }

    // The number of the daemon's E1.31 device once it shows (up to 30 s),
    // or -1; devices gets what ola_dev_info printed last.
    int E131Device(NetNamespaceC& space, std::string& devices)
    {
        if (!AcnTest::WaitUntil(
                [&] {
                    devices = space.Output("ola_dev_info 2>/dev/null");
                    return devices.find("E1.31") != std::string::npos;
                },
                std::chrono::seconds(30)))
            return -1;
        int device = -1;
        const size_t at = devices.find("Device ");
        return at != std::string::npos && std::sscanf(devices.c_str() + at, "Device %d", &device) == 1 ? device : -1;
    }

private:
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream file(m_config + "/" + name);
        file << text;
        file.close();
        ::chmod((m_config + "/" + name).c_str(), 0666);
    }

    std::string m_config;
    ChildProcessC m_daemon;
};
