// A submaster that exists answers its motor fader from the first move,
// however it came to the console: recorded there, loaded from a show file,
// or fetched by a client from its master. Each case moves fader 1 of fader
// page 3 (submasters 1 to 10) through the hardware-event path of the
// simulated surface, with no typed submaster level before, and reads the
// channel. Skipped without network namespaces (a failure in CI).

#include "HeadlessConsoleC.h"
#include "ShowTransferConsolesFixture.h"

#include "Support/Network/NetNamespaceC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

const std::vector<std::string> SURFACE = {"--simulated-surface"};

class HeadlessSubmasterFaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
    }

    static void Commands(HeadlessConsoleC& console, std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            ASSERT_TRUE(console.Command(line)) << line << "\n" << console.Transcript();
    }

    // Channel 1 at full recorded into submaster 1, then out; the selection
    // moves on to channel 2, so that no user holds channel 1 any more and
    // the submaster alone can bring it up.
    static void RecordSubmaster(HeadlessConsoleC& console)
    {
        Commands(console, {"keys Chan 1 @ Full Enter", "keys Record Sub 1 Enter", "keys Backspace Chan 1 Out Enter",
                           "keys Backspace Chan 2 Out Enter"});
    }

    // Fader page 3 (submasters 1 to 10), fader 1 to 50 %: channel 1 follows.
    static void FaderOneFollows(HeadlessConsoleC& console)
    {
        const std::map<int, int> dark = {{1, 0}, {2, 0}};
        ASSERT_EQ(LevelsUntil(console, dark), dark) << console.Transcript();
        Commands(console, {"key Fader_Pages down", "key 3 down", "key 3 up", "key Fader_Pages up", "fader 1 50"});
        const std::map<int, int> half = {{1, 50}, {2, 0}};
        EXPECT_EQ(LevelsUntil(console, half), half) << console.Transcript();
    }

    // Asks for channels 1 and 2 until they read expected (the fade tick
    // carries a level to the output); the last answer.
    static std::map<int, int> LevelsUntil(HeadlessConsoleC& console, const std::map<int, int>& expected)
    {
        std::map<int, int> levels;
        for (int attempt = 0; attempt < 200; ++attempt) {
            levels = console.Levels(1, 2);
            if (levels == expected || levels.empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return levels;
    }
};

} // namespace

TEST_F(HeadlessSubmasterFaderTest, AnExistingSubmasterFollowsItsFaderFromTheFirstMove)
{
    struct CaseS {
        const char* name;
        // Brings submaster 1 onto a console and answers that console.
        std::function<HeadlessConsoleC*()> prepare;
    };
    NetNamespaceC space;
    HeadlessConsoleC recorder("recorder");
    HeadlessConsoleC loader("loader");
    ShowTransferTest::ConsoleGroupC group;
    const CaseS cases[] = {
        {"recorded",
         [&]() -> HeadlessConsoleC* {
             EXPECT_TRUE(recorder.StartReady(&space, recorder.Root(), SURFACE)) << recorder.Transcript();
             RecordSubmaster(recorder);
             return &recorder;
         }},
        {"loaded from a show file",
         [&]() -> HeadlessConsoleC* {
             // The recorder's show, its fader back down, saved and opened
             // by a console of its own.
             EXPECT_TRUE(recorder.Command("fader 1 0")) << recorder.Transcript();
             EXPECT_TRUE(recorder.Command("save Subs")) << recorder.Transcript();
             std::filesystem::create_directories(loader.Archive());
             std::filesystem::copy_file(recorder.Archive() + "Subs.zod", loader.Archive() + "Subs.zod");
             EXPECT_TRUE(loader.StartReady(&space, loader.Root(), SURFACE)) << loader.Transcript();
             EXPECT_TRUE(loader.Command("load Subs", ShowTransferTest::LONG_WAIT)) << loader.Transcript();
             return &loader;
         }},
        {"received by a client from its master",
         [&]() -> HeadlessConsoleC* {
             // The master records; the client fetches the show when it joins.
             group.Join();
             EXPECT_TRUE(group.M.StartReady(&group.spaceM, group.M.Root(), SURFACE)) << group.M.Transcript();
             RecordSubmaster(group.M);
             EXPECT_TRUE(group.C.StartReady(&group.spaceC, group.C.Root(), SURFACE)) << group.C.Transcript();
             group.Following(group.C);
             return &group.C;
         }},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessConsoleC* console = c.prepare();
        ASSERT_FALSE(HasFailure());
        FaderOneFollows(*console);
    }
}
