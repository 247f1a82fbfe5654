// The patch manager's output on the wire, end to end: the headless console
// in network namespace a (linked to b, see Acn/LinkedNamespaces.h), channels
// 1 to 12 patched as dimmers to addresses 1 to 12 and channels 13 to 24 to
// 513 to 524 by typed keys, then "Chan 1 Thru 24 @ Full" and "Out" typed as
// keys. What leaves the console is decoded by tshark's ACN dissector (on a's
// end of the link) and received by OLA's E1.31 plugin (draft revision) in b.
// Each check runs when its programs are installed (a failure in CI when
// missing, Support/PeerTools.h). Times are only compared loosely: the checks are
// about which packets come and in which order.

#include "HeadlessConsoleC.h"

#include "Support/Network/LinkedNamespaces.h"
#include "Support/Network/OlaDaemonC.h"
#include "Support/Network/TsharkDecoder.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int PATCHED_SLOTS = 12;
constexpr int FULL = 255;
constexpr int ACN_PRIORITY = 100;

// One streaming ACN packet as tshark decoded it.
struct StreamFrameC {
    double time = 0.0; // seconds since the capture's first frame
    int universe = 0;
    int startCode = -1;
    int priority = -1; // the packet's own priority field
    std::vector<int> slots;
};

int NumberAfter(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0 ? std::atoi(line.c_str() + prefix.size()) : -1;
}

std::vector<StreamFrameC> StreamFrames(const std::string& capture)
{
    std::vector<StreamFrameC> frames;
    for (const std::vector<std::string>& lines : TsharkDecoder::SplitFrames(capture)) {
        StreamFrameC frame;
        for (const std::string& line : lines) {
            static const std::string since = "[Time since reference or first frame: ";
            if (line.rfind(since, 0) == 0)
                frame.time = std::atof(line.c_str() + since.size());
            else if (frame.universe == 0 && line.rfind("Universe: ", 0) == 0)
                frame.universe = NumberAfter(line, "Universe: ");
            else if (frame.startCode < 0 && line.rfind("Start Code: ", 0) == 0)
                frame.startCode = NumberAfter(line, "Start Code: ");
            else if (frame.priority < 0 && line.rfind("Priority: ", 0) == 0)
                frame.priority = NumberAfter(line, "Priority: ");
        }
        frame.slots = TsharkDecoder::SlotValues(lines);
        if (frame.universe > 0 && frame.startCode >= 0)
            frames.push_back(frame);
    }
    return frames;
}

// The frames of one universe and start code, in capture order.
std::vector<StreamFrameC> Of(const std::vector<StreamFrameC>& frames, int universe, int startCode)
{
    std::vector<StreamFrameC> chosen;
    for (const StreamFrameC& frame : frames) {
        if (frame.universe == universe && frame.startCode == startCode)
            chosen.push_back(frame);
    }
    return chosen;
}

// 512 slots: value on the patched slots 1 to 12, 0 elsewhere.
std::vector<int> Patched(int value)
{
    std::vector<int> slots(512, 0);
    for (int slot = 0; slot < PATCHED_SLOTS; ++slot)
        slots[static_cast<std::size_t>(slot)] = value;
    return slots;
}

std::string Describe(const std::vector<StreamFrameC>& frames)
{
    std::ostringstream text;
    for (const StreamFrameC& frame : frames) {
        text << frame.time << " s universe " << frame.universe << " code " << frame.startCode << " priority "
             << frame.priority << " slots";
        for (std::size_t i = 0; i < 14 && i < frame.slots.size(); ++i)
            text << " " << frame.slots[i];
        text << "\n";
    }
    return text.str();
}

class ConsoleOutputCapture : public LinkedNamespaces {
protected:
    void SetUp() override
    {
        LinkedNamespaces::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the streaming output runs; the default fixture library is
        // installed in the program folder.
        Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
        HeadlessConsoleC::InstallFixtureLibrary(root.Path());
    }

    // Starts the console in a and patches the 24 channels by keys.
    void StartPatchedConsole()
    {
        ASSERT_TRUE(console.StartReady(&a, root.Path())) << console.Transcript();
        for (const char* line : {"keys Patch Enter", "keys Chan 1 Thru 12 @ 1 Enter", "keys Chan 13 Thru 24 @ 2 / 1 Enter",
                                 "keys \"Live\""})
            ASSERT_TRUE(console.Command(line)) << line << "\n" << console.Transcript();
    }

    // Types the keys and waits until the console's live output of channels
    // 1 to 24 reads level.
    void TypeAndWaitForLevel(const std::string& keys, int level)
    {
        ASSERT_TRUE(console.Command(keys)) << console.Transcript();
        std::string expected = "levels:";
        for (int channel = 1; channel <= 24; ++channel)
            expected += " " + std::to_string(channel) + "=" + std::to_string(level);
        std::string answer;
        for (int attempt = 0; attempt < 100 && answer != expected; ++attempt) {
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            answer = console.Ask("levels 1 24", "levels:");
        }
        ASSERT_EQ(answer, expected) << console.Transcript();
    }

    void ExpectCleanQuit()
    {
        const int status = console.Quit();
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << console.Transcript();
        EXPECT_EQ(WEXITSTATUS(status), 0) << console.Transcript();
    }

    TempVekRoot root;
    HeadlessConsoleC console;
};

} // namespace

TEST_F(ConsoleOutputCapture, TsharkShowsBothUniversesTheirPrioritiesAndTheRepeatsOfTheLastChange)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    const std::string captured = root.Path() + "/capture.txt";
    ChildProcessC tshark;
    ASSERT_EQ(StartCapture(tshark, "udp port 5568 or udp port 9", captured,
                           {"-o", "acn.dmx_enable:TRUE", "-o", "acn.dmx_display_view:Decimal", "-o",
                            "acn.dmx_display_zeros:TRUE"}),
              "");

    StartPatchedConsole();
    if (HasFatalFailure())
        return;
    auto levelFrames = [&](int universe) { return Of(StreamFrames(TempVekRoot::ReadFile(captured)), universe, 0); };
    auto countWith = [&](int universe, const std::vector<int>& slots) {
        int count = 0;
        for (const StreamFrameC& frame : levelFrames(universe))
            count += frame.slots == slots ? 1 : 0;
        return count;
    };
    TypeAndWaitForLevel("keys Chan 1 Thru 24 @ Full Enter", 100);
    if (HasFatalFailure())
        return;
    // The change, its three repeats and at least two keep-alives.
    EXPECT_TRUE(WaitUntil([&] { return countWith(1, Patched(FULL)) >= 6 && countWith(2, Patched(FULL)) >= 6; },
                          std::chrono::seconds(30)));
    TypeAndWaitForLevel("keys Out Enter", 0);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WaitUntil([&] {
        const auto one = levelFrames(1);
        const auto two = levelFrames(2);
        return !one.empty() && !two.empty() && one.back().slots == Patched(0) && two.back().slots == Patched(0);
    }));
    ExpectCleanQuit();
    tshark.Stop();

    const std::vector<StreamFrameC> frames = StreamFrames(TempVekRoot::ReadFile(captured));
    for (int universe : {1, 2}) {
        SCOPED_TRACE("universe " + std::to_string(universe));
        const std::vector<StreamFrameC> levels = Of(frames, universe, 0);
        std::size_t change = 0;
        while (change < levels.size() && levels[change].slots != Patched(FULL))
            ++change;
        ASSERT_LT(change, levels.size()) << Describe(frames);
        std::size_t out = change;
        while (out < levels.size() && levels[out].slots == Patched(FULL))
            ++out;
        // The last change goes out and is repeated three times, a tick
        // (22 ms) apart; then one packet about every 850 ms keeps it alive
        // (the bounds leave room for a loaded machine).
        ASSERT_GE(out - change, 6u) << Describe(levels);
        for (std::size_t i = change + 1; i <= change + 3; ++i)
            EXPECT_LT(levels[i].time - levels[i - 1].time, 0.5) << i << "\n" << Describe(levels);
        for (std::size_t i = change + 4; i < out; ++i) {
            EXPECT_GT(levels[i].time - levels[i - 1].time, 0.7) << i << "\n" << Describe(levels);
            EXPECT_LT(levels[i].time - levels[i - 1].time, 3.0) << i << "\n" << Describe(levels);
        }
        for (std::size_t i = change; i < out; ++i)
            EXPECT_EQ(levels[i].priority, ACN_PRIORITY) << i;
        // "Out" brings the slots to 0, and they stay there.
        ASSERT_LT(out, levels.size()) << Describe(levels);
        EXPECT_EQ(levels.back().slots, Patched(0)) << Describe(levels);

        // The per-slot priorities: the ACN priority on the patched slots.
        const std::vector<StreamFrameC> priorities = Of(frames, universe, 0xDD);
        ASSERT_FALSE(priorities.empty()) << Describe(frames);
        for (const StreamFrameC& frame : priorities)
            EXPECT_EQ(frame.slots, Patched(ACN_PRIORITY)) << Describe(priorities);
    }
    // Nothing of another universe: only the patched ones stream.
    for (const StreamFrameC& frame : frames)
        EXPECT_TRUE(frame.universe == 1 || frame.universe == 2) << frame.universe;
}

TEST_F(ConsoleOutputCapture, OlaDraftPluginReceivesTheLevelsOfBothUniverses)
{
    VEK_REQUIRE_PEER_TOOLS("OLA (olad and its command-line clients) or setpriv", "olad", "ola_patch", "ola_dev_info",
                           "ola_recorder", "setpriv");
    OlaDaemonC ola;
    ASSERT_TRUE(ola.Start(b, root.Path()));
    std::string devices;
    const int device = ola.E131Device(b, devices);
    ASSERT_GE(device, 0) << devices << ola.Process().ErrorText();

    StartPatchedConsole();
    if (HasFatalFailure())
        return;
    TypeAndWaitForLevel("keys Chan 1 Thru 24 @ Full Enter", 100);
    if (HasFatalFailure())
        return;
    // OLA's one input port takes each universe in turn; the keep-alives
    // bring the levels again.
    for (int universe : {1, 2}) {
        SCOPED_TRACE("universe " + std::to_string(universe));
        ASSERT_TRUE(b.Run("ola_patch --device " + std::to_string(device) + " --port 0 --universe " +
                          std::to_string(universe) + " --input"));
        const std::string recording = root.Path() + "/recording" + std::to_string(universe) + ".txt";
        ChildProcessC recorder;
        {
            NetNamespaceC::EnterC inside(b);
            ASSERT_TRUE(recorder.Start({"ola_recorder", "--record", recording, "--universes", std::to_string(universe)}));
        }
        std::string expected = std::to_string(universe) + " ";
        const std::vector<int> slots = Patched(FULL);
        for (std::size_t i = 0; i < slots.size(); ++i)
            expected += std::to_string(slots[i]) + (i + 1 < slots.size() ? "," : "");
        const bool recorded = WaitUntil(
            [&] { return TempVekRoot::ReadFile(recording).find(expected + "\n") != std::string::npos; },
            std::chrono::seconds(20));
        recorder.Stop();
        EXPECT_TRUE(recorded) << "OLA's universe never held our levels:\n" << TempVekRoot::ReadFile(recording);
    }
    ExpectCleanQuit();
}
