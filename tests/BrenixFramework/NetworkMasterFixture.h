#pragma once
// A master console in namespace a of two linked by discovery, with its peer
// consoles started in namespace b as children of the running test program:
// what the framework's network tests of the multi-console share.

#include "Support/Network/ChildProcessC.h"
#include "Support/Network/SlpLinkedNamespaces.h"
#include "NetworkPeerHelpers.h"
#include "Support/TempVekRoot.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

template <typename ListenerT, typename ConsoleT>
class NetworkMasterFixture : public SlpLinkedNamespaces {
protected:
    // Starts the test program again in namespace b running only the peer test
    // filter names (switchName set in its environment) and waits for the
    // line it writes when ready.
    bool StartPeer(ChildProcessC& peer, const char* switchName, const char* filter, const char* readyLine)
    {
        NetNamespaceC::EnterC inside(b);
        setenv(switchName, "1", 1);
        const bool started = peer.Start({OwnExecutable(), std::string("--gtest_filter=") + filter, "--gtest_color=no"});
        unsetenv(switchName);
        return started && peer.WaitForError(readyLine, std::chrono::milliseconds(30000));
    }
    bool StartMaster(const char* consoleCid, const char* componentCid)
    {
        NetNamespaceC::EnterC inside(a);
        MultiConsoleIni(nullptr, nullptr, consoleCid);
        master = StartMultiConsole(framework, &listener, &console, componentCid, "Desk M", 1);
        return master != nullptr && master->isMaster();
    }
    void TearDown() override
    {
        if (master != nullptr)
            master->setListener(nullptr);
        if (framework != nullptr) {
            NetNamespaceC::EnterC inside(a);
            framework->Shutdown(nullptr);
        }
        SlpLinkedNamespaces::TearDown();
    }

    TempVekRoot root;
    ListenerT listener;
    ConsoleT console;
    std::unique_ptr<BrenixFrameworkC> framework;
    MultiConsoleC* master = nullptr;
};
