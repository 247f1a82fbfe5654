// The Hask remote in the program vek's own run (VekProgram::Run, offline,
// under the offscreen platform in a network namespace of its own, with a
// simulated text receiver plugged in): the manager the program makes finds
// the receiver and sends its start-up reports, the remote's keys run as its
// own user's command, its right column shows the level, and its coming and
// going reach the console's message log, in the log file and in the lines
// the console shows.

#include "Console/App/VekProgram.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Surface/Hask/HaskDevice.h"
#include "Console/Surface/Hask/HaskManager.h"
#include "Console/Surface/Hask/HumanInterfaceManager.h"
#include "Console/Workspace/VekApp.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Hardware/Hask/HaskReport.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "Support/Network/NetNamespaceC.h"
#include "tests/Console/Surface/Hask/SimHaskRemoteC.h"
#include "tests/Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEK_REMOTE_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VEK_REMOTE_UNDER_TSAN 1
#endif

namespace {

using namespace std::chrono_literals;
using Remote = SimHaskRemoteC;
using Platform::SimHidBackend;

constexpr const char* LOG_FILE = "D:\\TambConsole.log";
constexpr const char* ONLINE = "Hask Online";
constexpr const char* OFFLINE = "Hask Offline";
constexpr int REMOTE_USER_OFFSET = 200;
constexpr std::chrono::milliseconds RESCAN{20};

SimHidBackend::Report Bytes(std::initializer_list<std::uint8_t> bytes)
{
    const Hask::Report report = Hask::MakeReport(bytes);
    return SimHidBackend::Report(report.begin(), report.end());
}

// The log file's lines whose text is the given one, as their words.
std::vector<std::vector<std::string>> LogLinesOf(const std::string& file, const std::string& text)
{
    std::vector<std::vector<std::string>> found;
    std::istringstream lines(TempVekRoot::ReadFile(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < text.size() || line.compare(line.size() - text.size(), text.size(), text) != 0)
            continue;
        std::istringstream words(line);
        std::vector<std::string> split;
        for (std::string word; words >> word;)
            split.push_back(word);
        found.push_back(split);
    }
    return found;
}

bool HasWord(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Whether a line the console shows from the log holds the text.
bool ConsoleShows(const std::string& text)
{
    const MessageLogWrapper* log = MessageLogWrapper::Existing();
    if (log == nullptr)
        return false;
    return std::any_of(log->Lines().begin(), log->Lines().end(),
                       [&](const QString& line) { return line.endsWith(QString::fromStdString(text)); });
}

double ManualLevel(const ContextWrapperC& wrapper, int channel)
{
    ChannelLevelListC* manual = wrapper.GetRuntime()->GetManualList();
    const ParamLevelC* entry = manual ? manual->FindEntry(channel, 1, false) : nullptr;
    return entry ? entry->GetStoredLevel() : -1.0;
}

class VekRemote : public ::testing::Test {
protected:
    // The program's event loop, replaced: drives the remote while the
    // console runs. Failures end it early; the program then shuts down.
    void DriveRemote()
    {
        HaskManager* manager = HaskManager::Existing();
        ASSERT_NE(manager, nullptr) << "the program made the remote's manager";
        ASSERT_TRUE(Remote::PumpUntil([&] { return manager->Device(Remote::TEXT_DEVICE) != nullptr; }));
        HaskDevice* device = manager->Device(Remote::TEXT_DEVICE);
        ContextWrapperC* wrapper = ContextWrapperC::Existing();
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(device->UserId(), wrapper->GetOwnContext()->GetUserNumber() + REMOTE_USER_OFFSET);

        // The receiver's set-up, before anything is drawn.
        ASSERT_TRUE(remote.sim->WaitForOutputs(remote.receiver, 6, 5s));
        const std::vector<SimHidBackend::Report> outputs = remote.sim->Outputs(remote.receiver);
        const std::vector<SimHidBackend::Report> setUp = {
            Bytes({0x09, 0x90, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x0F, 0x00}),
            Bytes({0xA4, 0x00, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x0F, 0x00}),
            Bytes({0xA2}),
            Bytes({0xA4}),
            Bytes({0xA0, 0x83}),
            Bytes({0xBF, 0x80}),
        };
        EXPECT_EQ(std::vector<SimHidBackend::Report>(outputs.begin(), outputs.begin() + 6), setUp);
        const std::vector<SimHidBackend::Report> features = remote.sim->Features(remote.receiver);
        ASSERT_EQ(features.size(), 1u);
        EXPECT_EQ(features[0], Bytes({0x02, 0x07, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x0F, 0x00}))
            << "the low bytes of vek.ini's HaskFreq (258) and HaskGroup (7)";

        ASSERT_TRUE(Remote::PumpUntil([] { return ConsoleShows(ONLINE); }));
        const std::vector<std::vector<std::string>> online = LogLinesOf(root.Mapped(LOG_FILE), ONLINE);
        ASSERT_EQ(online.size(), 1u) << TempVekRoot::ReadFile(root.Mapped(LOG_FILE));
        EXPECT_TRUE(HasWord(online[0], "54")) << TempVekRoot::ReadFile(root.Mapped(LOG_FILE));

        // 5 @ Full Enter from the remote, the main pass running them.
        remote.LinkUp();
        ASSERT_TRUE(Remote::PumpUntil([&] { return !device->ScreenAbsent(); }));
        ASSERT_EQ(device->KeyFor(Remote::CODE_FULL), Remote::KEY_FULL);
        for (int code : {Remote::CODE_FIVE, Remote::CODE_AT, Remote::CODE_FULL, Remote::CODE_ENTER})
            remote.Press(code);
        EXPECT_TRUE(Remote::PumpUntil([&] { return ManualLevel(*wrapper, 5) == 100.0; }))
            << ManualLevel(*wrapper, 5);
        EXPECT_EQ(ManualLevel(*wrapper, 4), -1.0);
        const ChannelLevelListC* own = wrapper->GetSelection();
        EXPECT_TRUE(own == nullptr || own->FindChannel(5) == nullptr) << "the remote's user selected it";
        EXPECT_TRUE(Remote::PumpUntil([&] {
            const std::vector<std::string> texts = remote.RegionTexts(Remote::RIGHT_COLUMN);
            return !texts.empty() && texts.back() == "100%";
        })) << "the console's own refresh draws the selected channel's level";

        // Unplugged: the device goes and the log says so, after the arrival.
        remote.sim->Unplug(remote.receiver);
        EXPECT_TRUE(Remote::PumpUntil([&] { return manager->Device(Remote::TEXT_DEVICE) == nullptr; }));
        ASSERT_TRUE(Remote::PumpUntil([] { return ConsoleShows(OFFLINE); }));
        const std::vector<std::vector<std::string>> offline = LogLinesOf(root.Mapped(LOG_FILE), OFFLINE);
        ASSERT_EQ(offline.size(), 1u) << TempVekRoot::ReadFile(root.Mapped(LOG_FILE));
        EXPECT_TRUE(HasWord(offline[0], "53")) << TempVekRoot::ReadFile(root.Mapped(LOG_FILE));
        const std::string log = TempVekRoot::ReadFile(root.Mapped(LOG_FILE));
        EXPECT_LT(log.find(ONLINE), log.find(OFFLINE));
    }

    TempVekRoot root;
    Remote remote;
};

} // namespace

TEST_F(VekRemote, ProgramsManagerRunsAPluggedTextReceiverAndLogsItsComingAndGoing)
{
#ifdef VEK_REMOTE_UNDER_TSAN
    // As for VekRun: the areas' skins are scaled on Qt's own pooled painting
    // threads, which the uninstrumented Qt libraries hide from the sanitizer.
    GTEST_SKIP() << "the whole program's windows under ThreadSanitizer";
#endif
    if (QCoreApplication::instance() != nullptr && VekApp::Existing() == nullptr)
        GTEST_SKIP() << "another application object runs in this process";
    NetNamespaceC space;
    if (!space.IsValid())
        GTEST_SKIP() << space.Why();
    ASSERT_TRUE(Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini"));
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "HaskFreq", "258", "vek.ini"));
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "HaskGroup", "7", "vek.ini"));
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    VekProgram::OptionsC options;
    options.remoteLink = remote.LinkOptions();
    // hidraw gives no removal notice: the running link finds the unplugged
    // receiver gone on its next look.
    options.remoteLink.rescanInterval = RESCAN;
    bool drove = false;
    options.exec = [&] {
        DriveRemote();
        drove = true;
        return 0;
    };
    int argc = 1;
    char name[] = "vek";
    char* argv[] = {name, nullptr};
    NetNamespaceC::EnterC inside(space);
    ASSERT_TRUE(inside.Entered());
    EXPECT_EQ(VekProgram::Run(argc, argv, options), 0);
    EXPECT_TRUE(drove) << "the program reached its event loop";
    EXPECT_EQ(HumanInterfaceManager::Existing(), nullptr) << "shut down with the program";
    EXPECT_EQ(HaskManager::Existing(), nullptr);
}
