#pragma once
// What the end-to-end tests of the framework share: the path of the running
// test program (started again as the peer) and a vek.ini that runs only ACN.

#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "Platform/PrivateProfile.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpProperties.h"

#include <unistd.h>

#include <memory>
#include <string>

inline std::string OwnExecutable()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length <= 0 ? std::string() : std::string(path, static_cast<size_t>(length));
}

// Only ACN runs; no universe output.
inline void NetworkOnly()
{
    Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
    Platform::WritePrivateProfileString("ACN", "Streaming", "0", "vek.ini");
}

// Only ACN, and the [MultiConsole] keys of a console: its mode and master
// (each left out when null) and its own CID.
inline void MultiConsoleIni(const char* mode, const char* masterCid, const char* ownCid)
{
    NetworkOnly();
    if (mode != nullptr)
        Platform::WritePrivateProfileString("MultiConsole", "Mode", mode, "vek.ini");
    if (masterCid != nullptr)
        Platform::WritePrivateProfileString("MultiConsole", "WhoIsMyMasterCID", masterCid, "vek.ini");
    Platform::WritePrivateProfileString("MultiConsole", "IAmAMasterCID", ownCid, "vek.ini");
}

// A peer process's discovery waits short on the test network.
inline void QuickPeerDiscovery()
{
    Platform::SlpProperties::Reload();
    SLPSetProperty("net.slp.multicastTimeouts", "250,350,450");
}

// Starts a framework of the given component CID and makes its multi-console
// object, heard by console; null when either fails (the framework is kept
// for the caller to shut down).
inline MultiConsoleC* StartMultiConsole(std::unique_ptr<BrenixFrameworkC>& framework,
                                        IBrenixACNFrameworkC::IBrenixFrameworkNotifyC* listener,
                                        MultiConsoleNotifyC* console,
                                        const char* componentCid, const char* name, int number)
{
    framework = std::make_unique<BrenixFrameworkC>(listener, componentCid, true);
    if (!framework->Startup(nullptr, name, {}))
        return nullptr;
    framework->setMultiConsoleMaker(MultiConsoleC::Make);
    MultiConsoleC* object = MultiConsoleC::createMultiConsole(framework.get(), "show", number);
    if (object != nullptr)
        object->setListener(console);
    return object;
}
