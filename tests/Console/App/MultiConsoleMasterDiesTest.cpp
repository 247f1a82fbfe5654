// A command typed on a client just as its master dies is never lost without
// a word: master M, backup B (takes control by itself) and client C,
// headless consoles each in a network namespace of its own on one bridge.
// M is killed (SIGKILL); commands typed on C 0, 0.1, 0.3 and 1 s later went
// to M, which cannot take them. Each one is either applied on B once C
// follows it, or C logs it as not sent, with its text, when it finds its
// link to M lost; afterwards commands typed on C reach B.

#include "ShowTransferConsolesFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace ShowTransferTest;

namespace {

using ClockT = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* SHOW = "Dies.zod";
constexpr const char* FOLLOWING = "log: CLIENT: following the backup in control";
constexpr const char* NOT_SENT = "input not sent:";
// How long after C follows B a command applied there shows.
constexpr std::chrono::seconds APPLIED_LIMIT{30};

class DiesGroupC : public ConsoleGroupC {
public:
    DiesGroupC() { B.SetIni("MultiConsole", "AutoSwitch", "1"); }

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Join());
        ASSERT_GT(WriteTransferTestShow(M.Archive() + SHOW, "Dies", 300, 100, 7), 0u);
        ASSERT_NO_FATAL_FAILURE(StartMaster(SHOW));
        ASSERT_NO_FATAL_FAILURE(StartFollower(B));
        ASSERT_NO_FATAL_FAILURE(StartFollower(C));
    }
};

class MultiConsoleMasterDies : public SharedConsolesTest<DiesGroupC> {};

struct TypedS {
    milliseconds after; // M's kill
    int channel;
    int level;
    std::string Text() const { return "Chan " + std::to_string(channel) + " @ " + std::to_string(level); }
};

} // namespace

TEST_F(MultiConsoleMasterDies, ACommandTypedAsTheMasterDiesIsAppliedOnTheBackupOrToldAsNotSent)
{
    DiesGroupC& group = Group();
    const std::vector<TypedS> typed = {
        {milliseconds(0), 1, 71}, {milliseconds(100), 2, 72}, {milliseconds(300), 3, 73}, {milliseconds(1000), 4, 74}};
    const std::size_t fromC = group.C.Mark();
    group.M.Signal(SIGKILL);
    const ClockT::time_point killed = ClockT::now();
    for (const TypedS& command : typed) {
        std::this_thread::sleep_until(killed + command.after);
        ASSERT_TRUE(group.C.Command("keys " + command.Text() + " Enter")) << command.Text();
    }

    ASSERT_NE(group.C.WaitFor(FOLLOWING, fromC, LONG_WAIT), group.C.NONE) << "C follows B";
    // What C told its operator of the commands it could not pass on.
    std::string told;
    const auto notSent = [&](const TypedS& command) {
        told.clear();
        for (const std::string& line : group.C.Lines()) {
            if (line.find(NOT_SENT) != std::string::npos)
                told += line + "\n";
        }
        return told.find(command.Text()) != std::string::npos;
    };
    const ClockT::time_point deadline = ClockT::now() + APPLIED_LIMIT;
    for (const TypedS& command : typed) {
        SCOPED_TRACE(command.Text());
        const std::map<int, int> applied = {{command.channel, command.level}};
        bool onB = false;
        bool toldC = false;
        while (!(onB = group.B.Levels(command.channel, command.channel) == applied) && !(toldC = notSent(command)) &&
               ClockT::now() < deadline)
            std::this_thread::sleep_for(milliseconds(200));
        EXPECT_TRUE(onB || toldC) << "neither applied on B nor told on C:\n"
                                  << told << DiesGroupC::LevelsText({&group.B, &group.C});
        EXPECT_FALSE(onB && notSent(command)) << "applied on B, yet told as not sent:\n" << told;
        std::printf("%s typed %lld ms after the kill: %s\n", command.Text().c_str(),
                    static_cast<long long>(command.after.count()), onB ? "applied on B" : "told on C as not sent");
    }
    // C follows B: a command typed on C reaches B.
    EXPECT_TRUE(DiesGroupC::TypedEverywhere(group.C, {&group.B, &group.C}, 55, ClockT::now() + APPLIED_LIMIT))
        << DiesGroupC::LevelsText({&group.B, &group.C});
}
