#pragma once
// Three headless consoles on one network: master M, backup B and client C,
// each in a network namespace of its own, joined by a bridge in a fourth,
// each with a VEK_ROOT of its own. A suite starts them once for all its cases
// (SharedConsolesTest), which run in their written order on what the earlier
// ones left. Skips without network namespaces (not root).

#include "Support/Network/NetNamespaceC.h"
#include "HeadlessConsoleC.h"
#include "ShowTransferShowFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ShowTransferTest {

constexpr const char* CID_M = "A1A1A1A1-1111-4222-8333-444444444444";
constexpr const char* CID_B = "B1B1B1B1-1111-4222-8333-444444444444";
constexpr const char* CID_C = "C1C1C1C1-1111-4222-8333-444444444444";
constexpr std::chrono::seconds LONG_WAIT{180};

// The show-transfer states as the program names them.
inline const char* const INACTIVE = "transfer: TRANSFER_INACTIVE";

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

// A transfer file of a console (in its program folder, where it saves it).
inline std::string TransferFile(const HeadlessConsoleC& console, const std::string& name)
{
    return console.Mapped("C:\\Program Files\\QEL\\VEK\\" + name);
}

// The names in a console's show archive, sorted.
inline std::vector<std::string> ArchiveNames(const HeadlessConsoleC& console)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(console.Archive()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ConsoleGroupC {
public:
    ConsoleGroupC()
    {
        M.Configure("Master", CID_M, "");
        B.Configure("Backup", CID_B, CID_M);
        // A backup that lost its master waits for the operator: the tests
        // are about the transfers, not the take-over.
        B.SetIni("MultiConsole", "AutoSwitch", "0");
        C.Configure("Client", CID_C, CID_M);
    }

    // Makes the namespaces and the bridge (gtest assertions).
    void Join()
    {
        ASSERT_TRUE(hub.IsValid() && spaceM.IsValid() && spaceB.IsValid() && spaceC.IsValid()) << hub.Why();
        ASSERT_TRUE(NetNamespaceC::Bridge(hub, {{&spaceM, "169.254.78.1/16"},
                                                {&spaceB, "169.254.78.2/16"},
                                                {&spaceC, "169.254.78.3/16"}}))
            << hub.Why();
    }

    // Starts M with the show of its archive loaded.
    void StartMaster(const std::string& show)
    {
        ASSERT_TRUE(M.StartReady(&spaceM, M.Root()));
        ASSERT_TRUE(M.Command("load " + show, LONG_WAIT));
    }

    // Starts B or C and waits until it follows M: connected, every
    // subscription taken, and the sync that a console starts when it finds
    // its master active done (the show loaded); a backup is then M's
    // backup too.
    void StartFollower(HeadlessConsoleC& console)
    {
        ASSERT_TRUE(console.StartReady(&console == &B ? &spaceB : &spaceC, console.Root()));
        ASSERT_NO_FATAL_FAILURE(Following(console));
    }

    // The same for a console started (the waits after its start).
    void Following(HeadlessConsoleC& console)
    {
        const std::size_t from = console.StartedAt();
        ASSERT_NE(console.WaitFor("log: USER: connected to master", from, LONG_WAIT), console.NONE);
        for (int address : {7, 1, 2, 5, 4, 9, 10, 11, 12}) {
            const std::string number = std::to_string(address);
            const std::size_t answer = console.WaitForAny(
                {"SUBSCRIBE SUCCEEDED: " + number, "SUBSCRIBE FAILED: " + number}, from, LONG_WAIT);
            ASSERT_NE(answer, console.NONE) << address;
            ASSERT_EQ(console.Line(answer).text.find("FAILED"), std::string::npos) << console.Line(answer).text;
        }
        const std::size_t synced = console.WaitForAny(
            {"log: USER: load of show from master completed", "log: Show Transfer Failed",
             "log: USER: lost connection to master"},
            from, LONG_WAIT);
        ASSERT_NE(synced, console.NONE);
        ASSERT_NE(console.Line(synced).text.find("completed"), std::string::npos) << console.Line(synced).text;
        ASSERT_NE(console.WaitFor(INACTIVE, from, LONG_WAIT), console.NONE);
        if (&console == &B) {
            ASSERT_NE(M.WaitFor(std::string("Backup server set to ") + CID_B, 0, LONG_WAIT), M.NONE);
        }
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

    // Types "Chan 1 Thru 12 @ level" on the console at until every console
    // of members shows the level on channels 1 to 12, or the deadline
    // passes; typed again after RETYPE_AFTER (a command typed while a link
    // is still down may be refused). When it showed, how long it took from
    // the first typing.
    static constexpr std::chrono::seconds RETYPE_AFTER{6};
    static bool TypedEverywhere(HeadlessConsoleC& at, const std::vector<HeadlessConsoleC*>& members, int level,
                                std::chrono::steady_clock::time_point deadline)
    {
        std::map<int, int> expected;
        for (int channel = 1; channel <= 12; ++channel)
            expected[channel] = level;
        const std::string keys = "keys Chan 1 Thru 12 @ " + std::to_string(level) + " Enter";
        while (std::chrono::steady_clock::now() < deadline) {
            if (!at.Command(keys, std::chrono::seconds(20)))
                return false;
            const auto retype = std::min(deadline, std::chrono::steady_clock::now() + RETYPE_AFTER);
            while (std::chrono::steady_clock::now() < retype) {
                if (std::all_of(members.begin(), members.end(),
                                [&](HeadlessConsoleC* member) { return member->Levels(1, 12) == expected; }))
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
        return false;
    }

    // The levels of channels 1 to 12 on each console, for failure messages.
    static std::string LevelsText(const std::vector<HeadlessConsoleC*>& members)
    {
        std::string text;
        for (HeadlessConsoleC* console : members) {
            text += console->Name() + ":";
            for (const auto& [channel, level] : console->Levels(1, 12))
                text += " " + std::to_string(channel) + "=" + std::to_string(level);
            text += "\n";
        }
        return text;
    }

    void PrintTranscripts() const
    {
        for (const HeadlessConsoleC* console : {&M, &B, &C})
            std::printf("%s", console->Transcript().c_str());
        // Last, so that a shortened log keeps it: each console's last
        // transfer and link lines.
        for (const HeadlessConsoleC* console : {&M, &B, &C}) {
            std::vector<std::string> lines;
            std::istringstream text(console->Transcript());
            for (std::string line; std::getline(text, line);) {
                for (const char* lead : {"log: Transfer State", "log: USER:", "log: CLIENT:", "log: MASTER:"}) {
                    if (line.rfind(lead, 0) == 0)
                        lines.push_back(line);
                }
            }
            constexpr std::size_t SHOWN = 12;
            std::printf("---- %s, last transfer and link lines\n", console->Name().c_str());
            for (std::size_t i = lines.size() > SHOWN ? lines.size() - SHOWN : 0; i < lines.size(); ++i)
                std::printf("%s\n", lines[i].c_str());
        }
    }

    NetNamespaceC hub;
    NetNamespaceC spaceM;
    NetNamespaceC spaceB;
    NetNamespaceC spaceC;
    HeadlessConsoleC M{"master"};
    HeadlessConsoleC B{"backup"};
    HeadlessConsoleC C{"client"};
};

// A suite whose cases share one group of consoles, made once for the suite:
// GroupT has Start() (gtest assertions; a failure there skips the suite's
// cases and fails the suite) and PrintTranscripts(). The group is made even
// when the cases skip (they may name its consoles), but started only then.
template <typename GroupT>
class SharedConsolesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_group = std::make_unique<GroupT>();
        if (!NetNamespaceC::SkipReason().empty())
            return;
        s_group->Start();
        if (HasFailure())
            s_group->PrintTranscripts();
    }

    static void TearDownTestSuite() { s_group.reset(); }

    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
    }

    void TearDown() override
    {
        if (HasFailure())
            s_group->PrintTranscripts();
    }

    static GroupT& Group() { return *s_group; }

private:
    static inline std::unique_ptr<GroupT> s_group;
};

} // namespace ShowTransferTest
