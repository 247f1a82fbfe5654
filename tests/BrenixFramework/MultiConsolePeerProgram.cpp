// A multi-console peer: this test program run again (MultiConsolePeerC
// starts it) as one console of a group, each in a network namespace of its
// own. It is a framework over the whole ACN stack with the multi-console
// object that createMultiConsole makes from vek.ini, and a scripted console
// core in place of the real one: it takes the commands the object hands
// over, reports them and, while the console is in control, relays them to
// the other consoles as the console core does after executing them. The
// test drives it with script lines; it reports on standard output, one
// "peer: ..." line per event. Skipped when not started as a peer.
//
// Script lines:
//   send N            sendCommand of N octets (octet i is i*7+3, the first 0)
//   write A           the framework writes property A of the master's service
//                     (3: 0xFF; 6, 9: 16 pattern octets; 10: the own component CID)
//   backup-active 0|1 setBackupActive
//   change-mode CID   changeMode to follow the master with that CID
//   status            one status line
//   quit              shuts down in order
// Reports: "ready", "log <text>" for every log line, "heard command <length>
// fnv <hash> from <CID of the sender's component>", "relayed <length>",
// "property failed <address>", the answer of each script line.

#include "Support/ThreadMeeting.h"
#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "MultiConsole/RecordingMultiConsoleListenerC.h"
#include "MultiConsolePeerC.h"
#include "NetworkPeerHelpers.h"
#include "Platform/PrivateProfile.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpProperties.h"
#include "Support/TempVekRoot.h"

#include "Acn/Dmp/CDMPAddress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_printLock;

// One report line on standard output, written at once.
void Report(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::lock_guard<std::mutex> hold(g_printLock);
    std::fprintf(stdout, "peer: %s\n", text);
    std::fflush(stdout);
}

std::string PeerCidText(const CID& cid)
{
    char text[CID::TEXT_SIZE];
    cid.ToString(text);
    return text;
}

std::vector<std::uint8_t> PeerPattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    if (!bytes.empty())
        bytes[0] = 0;
    return bytes;
}

std::uint32_t PeerFnv(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// Reports every log line.
class PeerFrameworkListenerC : public IBrenixFrameworkC::IBrenixFrameworkNotifyC {
public:
    int SetServiceListDirty(int kind) override { return kind; }
    void LogRecord(std::uint32_t, std::uint32_t, const char*, const char*, const char* text) override
    {
        Report("log %s", text != nullptr ? text : "");
    }
    void OnServiceOnline(ServiceDefC) override {}
    void OnServiceOffline(ServiceDefC) override {}
    void OnServiceConnected(ServiceDefC) override {}
    void OnServiceDisconnected(ServiceDefC) override {}
    void OnRemoteProperty(ServiceDefC, const CSessionID&, std::int32_t, const CDMPAddress&, std::uint32_t,
                          const std::uint8_t*, int) override
    {
    }
};

// A framework whose own component may be published as a plain ACN
// component (another fixed name) instead of a console.
class PeerFrameworkC : public BrenixFrameworkC {
public:
    PeerFrameworkC(IBrenixFrameworkNotifyC* listener, const char* cidText, bool plain)
        : BrenixFrameworkC(listener, cidText, false), m_plain(plain)
    {
    }
    int createComponent(const CID& cid, const CUUID& deviceClass, const char* fixedName,
                        const char* userName) override
    {
        const bool own = m_plain && cid == getCID();
        return BrenixFrameworkC::createComponent(cid, deviceClass, own ? "Node" : fixedName, userName);
    }

private:
    bool m_plain;
};

// Reports the failures the master answers.
class PeerMultiConsoleC : public MultiConsoleC {
public:
    using MultiConsoleC::MultiConsoleC;
    void PropertyFailed(int address) override
    {
        Report("property failed %d", address);
        MultiConsoleC::PropertyFailed(address);
    }
};

// The scripted console core: keeps its command queue running (no show sync
// is asked for) and hands received commands to the main loop.
class PeerConsoleCoreC : public RecordingMultiConsoleListenerC {
public:
    PeerConsoleCoreC() { queueEnabled = true; }
    bool receivedCommand(int length, const unsigned char* bytes, int source) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_heard.push_back({std::vector<std::uint8_t>(bytes, bytes + length), source});
        return false;
    }
    std::deque<ReceivedC> Take()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::deque<ReceivedC> taken;
        taken.swap(m_heard);
        return taken;
    }

private:
    std::mutex m_lock;
    std::deque<ReceivedC> m_heard;
};

class PeerC {
public:
    PeerC(BrenixFrameworkC& framework, MultiConsoleC& console) : m_framework(framework), m_console(console) {}

    // One main-loop pass; false once told to quit.
    bool Pass(std::ifstream& script)
    {
        m_console.takeActions();
        for (const PeerConsoleCoreC::ReceivedC& command : m_core.Take())
            Heard(command);
        std::string line;
        while (ReadLine(script, line)) {
            if (line == "quit")
                return false;
            Run(line);
        }
        return true;
    }
    PeerConsoleCoreC& core() { return m_core; }

private:
    static bool ReadLine(std::ifstream& script, std::string& line)
    {
        script.clear();
        const std::streampos start = script.tellg();
        if (!std::getline(script, line) || script.eof()) {
            // Not a whole line yet: read it again on a later pass.
            script.clear();
            script.seekg(start);
            return false;
        }
        return true;
    }

    void Heard(const PeerConsoleCoreC::ReceivedC& command)
    {
        Report("heard command %zu fnv %08x from %s", command.bytes.size(),
               PeerFnv(command.bytes.data(), command.bytes.size()),
               PeerCidText(m_framework.getComponentCID(command.source)).c_str());
        if (m_console.isInControl()) {
            m_console.sendCommand(false, static_cast<int>(command.bytes.size()), command.bytes.data());
            Report("relayed %zu", command.bytes.size());
        }
    }

    void Run(const std::string& line)
    {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "send") {
            int length = 0;
            words >> length;
            const std::vector<std::uint8_t> bytes = PeerPattern(static_cast<std::size_t>(length));
            m_console.sendCommand(false, length, bytes.data());
            Report("sent %d", length);
        } else if (verb == "write") {
            int address = 0;
            words >> address;
            Report("wrote %d result %d", address, Write(address));
        } else if (verb == "backup-active") {
            int active = 0;
            words >> active;
            m_console.setBackupActive(active != 0);
            const int takeOver = m_console.getBackupAsMasterHandle();
            Report("backup-active %d in-control %d state %d take-over %s", active, m_console.isInControl() ? 1 : 0,
                   m_console.activeState(),
                   takeOver == -1 ? "none" : PeerCidText(m_framework.getComponentCID(takeOver)).c_str());
        } else if (verb == "change-mode") {
            std::string text;
            words >> text;
            const CID master = CID::CIDFromText(text.c_str());
            Report("change-mode result %d", m_console.changeMode(false, false, &master, false) ? 1 : 0);
        } else if (verb == "status") {
            Report("status role=%d in-control=%d active=%d connected=%d backup-controller=%s backup-console=%s "
                   "transfer=%d take-over=%d",
                   m_console.role(), m_console.isInControl() ? 1 : 0, m_console.activeState(),
                   m_console.isConnectedToMaster() ? 1 : 0, PeerCidText(m_console.backupControllerCid()).c_str(),
                   PeerCidText(m_console.backupMultiConsoleCid()).c_str(), m_console.transferState(),
                   m_console.getBackupAsMasterHandle());
        } else {
            Report("error: unknown line %s", line.c_str());
        }
    }

    // A write of the master's property as a peer would make it.
    int Write(int address)
    {
        std::vector<std::uint8_t> value = PeerPattern(16);
        int type = 12;  // variable octets
        if (address == MultiConsoleC::CURRENT_REQUEST) {
            value = {0xFF};
            type = 5;  // one octet
        } else if (address == MultiConsoleC::BACKUP_CONTROLLER || address == MultiConsoleC::BACKUP_MULTICONSOLE) {
            const CID own = m_framework.getCID();
            value.assign(own.Bytes(), own.Bytes() + CID::BYTES);
            type = 11;  // fixed octets
        }
        const int result =
            m_framework.SetPropertyValue(m_console.masterConnection(), CDMPAddress(static_cast<std::uint32_t>(address)),
                                         type, static_cast<std::uint32_t>(value.size()), value.data(), 0);
        m_framework.Commit();
        return result;
    }

    BrenixFrameworkC& m_framework;
    MultiConsoleC& m_console;
    PeerConsoleCoreC m_core;
};

} // namespace

// Runs only as a child of a multi-console test (MultiConsolePeerC).
TEST(MultiConsolePeer, RunsAsAPeer)
{
    const char* scriptPath = std::getenv(MultiConsolePeerC::SCRIPT_VARIABLE);
    if (scriptPath == nullptr) {
        GTEST_SKIP() << "runs only as a peer process of the multi-console tests";
    }
    const std::string name = std::getenv(MultiConsolePeerC::NAME_VARIABLE);
    const std::string cid = std::getenv(MultiConsolePeerC::CID_VARIABLE);
    const bool plain = std::getenv(MultiConsolePeerC::PLAIN_VARIABLE) != nullptr;
    std::istringstream ini(std::getenv(MultiConsolePeerC::INI_VARIABLE));
    TempVekRoot root;
    NetworkOnly();
    for (std::string line; std::getline(ini, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            Platform::WritePrivateProfileString("MultiConsole", line.substr(0, equals).c_str(),
                                                line.substr(equals + 1).c_str(), "vek.ini");
    }
    Platform::SlpProperties::Reload();
    SLPSetProperty("net.slp.multicastTimeouts", "250,350,450");

    PeerFrameworkListenerC listener;
    PeerFrameworkC framework(&listener, cid.c_str(), plain);
    ASSERT_TRUE(framework.Startup(nullptr, name.c_str(), {})) << "the peer's framework did not start";
    const auto make = [](IBrenixACNFrameworkC& owner) { return std::make_unique<PeerMultiConsoleC>(&owner); };
    framework.setMultiConsoleMaker(make);
    MultiConsoleC* console = MultiConsoleC::createMultiConsole(&framework, "show", 1, make);
    ASSERT_NE(console, nullptr);
    PeerC peer(framework, *console);
    console->setListener(&peer.core());
    Report("ready %s", MultiConsoleC::RoleName(console->role()));

    std::ifstream script(scriptPath);
    // A bound on the run: the test ends it long before.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (std::chrono::steady_clock::now() < end && peer.Pass(script))
        std::this_thread::sleep_for(std::chrono::milliseconds(62));
    console->setListener(nullptr);
    framework.Shutdown(nullptr);
    Report("quit");
}
