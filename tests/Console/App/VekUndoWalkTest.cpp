// Undo walks back step by step in the program vek (VekProgram::Run, offline,
// under the offscreen platform in a network namespace of its own), with its
// screens, as in vek-headless: three records and two levels, then five
// Undos leave the cue list and channel 1 as they were before the first
// record. The passes run on a clock of the test, and the fade engine ticks
// when the test says: once after each command's undo step has closed, as
// the fade thread may tick at any moment. A change reported then comes
// without a command; its new step would drop the undone records and the
// next Undo would undo only that change.

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/HeadlessShellC.h"
#include "Console/App/VekProgram.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Workspace/VekApp.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "Platform/FakeClockC.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "Support/Network/NetNamespaceC.h"
#include "tests/Support/TempVekRoot.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEK_UNDO_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VEK_UNDO_UNDER_TSAN 1
#endif

namespace {

constexpr double CUE_LIST = 1.0;
constexpr int CHANNEL = 1;
constexpr int INTENSITY = 1;
constexpr int UNDOS = 5;

// Types the words as face-panel keys, as vek-headless's "keys" line does.
void Type(const std::string& line)
{
    std::vector<HeadlessShellC::TypedC> typed;
    std::string bad;
    ASSERT_TRUE(HeadlessShellC::KeysOfWords(HeadlessShellC::Words(line), typed, bad)) << bad;
    ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
    ASSERT_NE(input, nullptr);
    for (const HeadlessShellC::TypedC& entry : typed)
        input->ProcessCommandItems(CommandItemListC(entry.key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                   ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, false);
}

// What Undo must bring back: the cues of the cue list and channel 1's
// level on the output.
struct StageC {
    std::vector<double> cues;
    double level = -1.0;
    bool operator==(const StageC& other) const = default;
};

void PrintTo(const StageC& stage, std::ostream* out)
{
    *out << "cues {";
    for (double cue : stage.cues)
        *out << " " << cue;
    *out << " } channel 1 at " << stage.level;
}

class VekUndoWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef VEK_UNDO_UNDER_TSAN
        // As for VekEnd: Qt's own pooled painting threads scale the areas'
        // skins, hidden from the sanitizer by the uninstrumented libraries.
        GTEST_SKIP() << "the whole program's windows under ThreadSanitizer";
#endif
        if (QCoreApplication::instance() != nullptr && VekApp::Existing() == nullptr)
            GTEST_SKIP() << "another application object runs in this process";
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(space.IsValid()) << space.Why();
        ASSERT_TRUE(Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini"));
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    // Runs the program with the test's clock (the passes', the fade engine's
    // and the show storage's) and no fade thread; atLoop runs
    // once its event loop turns and ends the loop.
    int RunVek(const std::function<void()>& atLoop)
    {
        VekProgram::OptionsC options;
        options.adjustServices = [this](WorkspaceServicesC& services) {
            services.confirm = [](QWidget*, const QString&, const QString&) { return true; };
            services.core.wrapper.clock = &clock;
            services.core.wrapper.startFadeThread = false;
            services.core.input.clock = &clock;
        };
        options.exec = [this, &atLoop] {
            QTimer::singleShot(0, [this, &atLoop] {
                ShowStorageC& storage = ContextWrapperC::Existing()->GetShowDocument()->GetStorage();
                storage.SetClock(&clock);
                atLoop();
                storage.SetClock(nullptr);
                QCoreApplication::exit(0);
            });
            return QApplication::exec();
        };
        int argc = 1;
        char name[] = "vek";
        char* argv[] = {name, nullptr};
        NetNamespaceC::EnterC inside(space);
        EXPECT_TRUE(inside.Entered());
        return VekProgram::Run(argc, argv, options);
    }

    // A main pass after the storage's quiet time, then what the screens do
    // with it.
    void Pass()
    {
        clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
        ContextWrapperC::Existing()->UpdataData();
        QCoreApplication::processEvents();
    }

    // The command's changes journalled and its undo step closed; then a
    // tick of the fade engine and the passes that journal what it changed.
    void Settle()
    {
        ContextWrapperC& wrapper = *ContextWrapperC::Existing();
        CommandHistory& history = *CommandHistory::Instance();
        Pass();
        ASSERT_FALSE(history.IsStepOpen());
        wrapper.TickFadeEngine();
        Pass();
        Pass();
        EXPECT_EQ(wrapper.GetShowDocument()->GetStorage().PendingCount(), 0u);
    }

    void Command(const std::string& keys)
    {
        SCOPED_TRACE(keys);
        Type(keys);
        Settle();
    }

    static StageC Stage()
    {
        ContextWrapperC& wrapper = *ContextWrapperC::Existing();
        wrapper.TickFadeEngine();
        ScopedTrackedLockC guard(wrapper.GetLock(), "test stage");
        StageC stage;
        if (CueListC* list = wrapper.GetShowDocument()->FindCueList(CUE_LIST, false)) {
            for (TargetC* cue = list->NextCue(-4.0); cue != nullptr; cue = list->NextCue(cue->GetNumber()))
                stage.cues.push_back(cue->GetNumber());
        }
        ChannelLevelListC* live = wrapper.GetLiveChannels();
        const ParamLevelC* entry = live != nullptr ? live->FindEntry(CHANNEL, INTENSITY, false) : nullptr;
        if (entry != nullptr)
            stage.level = std::round(entry->GetValue()->CurrentOutput());
        return stage;
    }

    Platform::FakeClockC clock;
    TempVekRoot root;
    NetNamespaceC space;
};

} // namespace

TEST_F(VekUndoWalk, FiveUndosWalkBackThreeRecordsAndTwoLevels)
{
    StageC before;
    StageC afterRecords;
    StageC afterUndos;
    std::vector<std::string> undoneSteps;
    const int status = RunVek([&] {
        Command("Chan 1 @ 1 1 Enter");
        before = Stage();
        Command("Record Cue 4 1 1 Enter");
        Command("Chan 1 @ 1 2 Enter");
        Command("Record Cue 4 1 2 Enter");
        Command("Chan 1 @ 1 3 Enter");
        Command("Record Cue 4 1 3 Enter");
        afterRecords = Stage();
        for (int undo = 0; undo < UNDOS; ++undo) {
            Command("Undo Enter");
            // The records undone so far, newest first.
            std::string undone;
            const CommandHistory& history = *CommandHistory::Instance();
            for (int index : history.Positions())
                undone += std::string(history.At(static_cast<std::size_t>(index))->GetCommandText()) + "| ";
            undoneSteps.push_back(undone);
        }
        afterUndos = Stage();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(before.level, 11.0);
    EXPECT_EQ(afterRecords.level, 13.0);
    EXPECT_EQ(afterRecords.cues.size(), before.cues.size() + 3) << ::testing::PrintToString(afterRecords);
    const std::vector<std::string> expected = {
        "Record Cue 413 | ",
        "Record Cue 413 | Chan 1 @ 13 | ",
        "Record Cue 413 | Chan 1 @ 13 | Record Cue 412 | ",
        "Record Cue 413 | Chan 1 @ 13 | Record Cue 412 | Chan 1 @ 12 | ",
        "Record Cue 413 | Chan 1 @ 13 | Record Cue 412 | Chan 1 @ 12 | Record Cue 411 | ",
    };
    EXPECT_EQ(undoneSteps, expected);
    EXPECT_EQ(afterUndos, before);
}
