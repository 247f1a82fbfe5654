#pragma once
// Three headless consoles on one network: master M, backup B and client C,
// each in a network namespace of its own, joined by a bridge in a fourth,
// each with a VEK_ROOT of its own. Skips without network namespaces (not
// root).

#include "../../Acn/NetNamespaceC.h"
#include "ShowTransferConsoleC.h"
#include "ShowTransferShowFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace ShowTransferTest {

constexpr const char* CID_M = "A1A1A1A1-1111-4222-8333-444444444444";
constexpr const char* CID_B = "B1B1B1B1-1111-4222-8333-444444444444";
constexpr const char* CID_C = "C1C1C1C1-1111-4222-8333-444444444444";
constexpr std::chrono::seconds LONG_WAIT{180};

// The show-transfer states as the program names them.
inline const char* const INACTIVE = "TRANSFER_INACTIVE";

// The part of a log line after the label ("packets= 12 checksum= 3f").
inline std::string After(const std::string& line, const std::string& label)
{
    const std::size_t at = line.find(label);
    return at == std::string::npos ? std::string() : line.substr(at + label.size());
}

// The state list without the state before the first change.
inline std::vector<int> Changes(std::vector<int> states)
{
    if (!states.empty() && states.front() == 0)
        states.erase(states.begin());
    return states;
}

// A transfer file of a console: in its program folder (where the console
// saves it), or in its working folder.
inline std::string TransferFile(const ShowTransferConsoleC& console, const std::string& name)
{
    const std::string program = console.Mapped("C:\\Program Files\\QEL\\VEK\\" + name);
    return std::filesystem::exists(program) ? program : console.Root() + "/" + name;
}

class ShowTransferConsoles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(hub.IsValid() && spaceM.IsValid() && spaceB.IsValid() && spaceC.IsValid()) << hub.Why();
        ASSERT_TRUE(NetNamespaceC::Bridge(hub, {{&spaceM, "169.254.78.1/16"},
                                                {&spaceB, "169.254.78.2/16"},
                                                {&spaceC, "169.254.78.3/16"}}))
            << hub.Why();
        M.Configure("Master", CID_M, "");
        B.Configure("Backup", CID_B, CID_M);
        // No take-over: a link that drops under load must not make B active
        // (these tests are about the transfers; a repeated start follows).
        B.SetIni("MultiConsole", "AutoSwitch", "0");
        C.Configure("Client", CID_C, CID_M);
    }

    void TearDown() override
    {
        if (HasFailure())
            for (ShowTransferConsoleC* console : {&M, &B, &C})
                std::printf("%s", console->Transcript().c_str());
    }

    // Starts M with the show of its archive loaded.
    void StartMaster(const std::string& show)
    {
        ASSERT_TRUE(M.StartHeadless(spaceM));
        ASSERT_TRUE(M.Command("load " + show));
    }

    // Starts B or C and waits until it follows M: connected, every
    // subscription answered, and the sync that a console starts when it
    // finds its master active done (the show loaded). masterFrom: M's mark
    // before the start.
    //
    // A console whose connection reaches M before M's discovery knows it as
    // a console has its subscriptions refused ("not an admitted console"),
    // and its first sync fails before it connects again; on a loaded machine
    // a link may also drop during that sync. Such a start is repeated, so
    // that the sequences the tests check start clean.
    void StartFollower(ShowTransferConsoleC& console, std::size_t& masterFrom)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0)
                ASSERT_TRUE(MasterIdle());
            masterFrom = M.Mark();
            ASSERT_TRUE(console.StartHeadless(&console == &B ? spaceB : spaceC));
            const std::size_t from = console.StartedAt();
            ASSERT_NE(console.WaitFor("log: USER: connected to master", from, LONG_WAIT), console.NONE);
            bool refused = false;
            for (int address : {7, 1, 2, 5, 4, 9, 10, 11, 12}) {
                const std::string number = std::to_string(address);
                const std::size_t answer = console.WaitForAny(
                    {"SUBSCRIBE SUCCEEDED: " + number, "SUBSCRIBE FAILED: " + number}, from, LONG_WAIT);
                ASSERT_NE(answer, console.NONE) << address;
                refused = refused || console.Line(answer).text.find("FAILED") != std::string::npos;
            }
            if (refused) {
                console.Kill();
                continue;
            }
            const std::size_t synced = console.WaitForAny(
                {"log: USER: load of show from master completed", "log: Show Transfer Failed",
                 "log: USER: lost connection to master"},
                from, LONG_WAIT);
            ASSERT_NE(synced, console.NONE);
            if (console.Line(synced).text.find("completed") == std::string::npos) {
                console.Kill();
                continue;
            }
            ASSERT_NE(console.WaitFor(std::string("transfer: ") + INACTIVE, from, LONG_WAIT), console.NONE);
            if (&console == &B)
                ASSERT_NE(M.WaitFor(std::string("Backup server set to ") + CID_B, 0, LONG_WAIT), M.NONE);
            return;
        }
        FAIL() << console.Name() << ": no clean start in three";
    }
    void StartFollower(ShowTransferConsoleC& console)
    {
        std::size_t from = 0;
        StartFollower(console, from);
    }

    // Waits until M's transfer state is back to 0 (after a repeated start:
    // M may still be sending to the console that was stopped).
    bool MasterIdle()
    {
        const auto end = std::chrono::steady_clock::now() + LONG_WAIT;
        while (std::chrono::steady_clock::now() < end) {
            const std::vector<int> states = M.TransferStates();
            if (states.empty() || states.back() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Waits until every console shows the levels of channels first..last.
    bool LevelsEverywhere(int first, int last, const std::map<int, int>& expected)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            if (M.Levels(first, last) == expected && B.Levels(first, last) == expected &&
                C.Levels(first, last) == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    NetNamespaceC hub;
    NetNamespaceC spaceM;
    NetNamespaceC spaceB;
    NetNamespaceC spaceC;
    ShowTransferConsoleC M{"master"};
    ShowTransferConsoleC B{"backup"};
    ShowTransferConsoleC C{"client"};
};

} // namespace ShowTransferTest
