// The headless console driven through the control surface's path: keys with
// an edge, faders and wheels go into the hardware-event queue as the
// surface's module threads deliver them, and the result is read from the
// live output. Also the shell's own promises: piped input waits for "ready",
// "key-names" lists what "keys" takes, "Backspace" is a key, and a refused
// show name says why.

#include "HeadlessConsoleC.h"

#include "Support/Network/NetNamespaceC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <thread>

namespace {

class HeadlessSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(space.IsValid()) << space.Why();
    }

    // Asks for the levels until they read expected (a fade carries a level
    // to the output within its time).
    std::string LevelsUntil(const std::string& request, const std::string& expected)
    {
        std::string answer;
        for (int attempt = 0; attempt < 400; ++attempt) {
            answer = console.Ask(request, "levels:");
            if (answer == expected || answer.empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return answer;
    }
    void Commands(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            ASSERT_TRUE(console.Command(line)) << line << "\n" << console.Transcript();
    }

    TempVekRoot root;
    NetNamespaceC space;
    HeadlessConsoleC console;
};

} // namespace

TEST_F(HeadlessSurfaceTest, GrandMasterAtHalfAndAPlaybackReleasedThroughTheSurface)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    // Channels 3 and 4 go into cue 1, which the playback then runs;
    // channels 1 and 2 stay manual. Backspace takes the typed 5 back.
    Commands({"keys Chan 3 Thru 4 @ 8 0 Enter", "keys Record Cue 1 Enter", "keys Chan 1 Thru 2 5 Backspace @ Full Enter"});
    const std::string full = "levels: 1=100 2=100 3=80 4=80";
    ASSERT_EQ(LevelsUntil("levels 1 4", full), full) << console.Transcript();

    // Fader page 6 typed with the page key held; its fader 10 is the grand
    // master.
    Commands({"key Fader_Pages down", "key 6 down", "key 6 up", "key Fader_Pages up", "fader 10 50"});
    const std::string half = "levels: 1=50 2=50 3=40 4=40";
    EXPECT_EQ(LevelsUntil("levels 1 4", half), half) << console.Transcript();

    // Release held with the master playback's fader button.
    Commands({"key PlaybackRelease down", "key Fader_AB down", "key Fader_AB up", "key PlaybackRelease up"});
    const std::string released = "levels: 1=50 2=50 3=0 4=0";
    EXPECT_EQ(LevelsUntil("levels 1 4", released), released) << console.Transcript();

    // The grand master back at full.
    Commands({"fader 10 100"});
    const std::string back = "levels: 1=100 2=100 3=0 4=0";
    EXPECT_EQ(LevelsUntil("levels 1 4", back), back) << console.Transcript();

    const int status = console.Quit();
    ASSERT_TRUE(WIFEXITED(status)) << status << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 0) << console.Transcript();
}

TEST_F(HeadlessSurfaceTest, TypedFaultsOfTheCommandLineStayMended)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    Commands({"keys Chan 5 Thru 6 @ 4 0 Enter"});
    ASSERT_EQ(LevelsUntil("levels 5 6", "levels: 5=40 6=40"), "levels: 5=40 6=40") << console.Transcript();
    // A fraction typed with a leading point; a relative level typed at once
    // after a record (Backspace on a finished command clears the line, so
    // that "Chan" starts a command of its own).
    Commands({"keys Backspace Chan 5 @ / . 5 Enter", "keys Backspace Record Cue 1 Enter 6 @ + 1 0 Enter"});
    const std::string want = "levels: 5=0 6=50";
    EXPECT_EQ(LevelsUntil("levels 5 6", want), want) << console.Transcript();
    // A word too long for the line is refused and the line goes on.
    const std::string longWord = "keys \"" + std::string(140, 'x') + "\"";
    Commands({longWord.c_str(), "keys Chan 7 @ Full Enter"});
    EXPECT_EQ(LevelsUntil("levels 7 7", "levels: 7=100"), "levels: 7=100") << console.Transcript();
    EXPECT_EQ(console.Quit(), 0);
}

TEST_F(HeadlessSurfaceTest, SurfaceLinesAndNamesAreAnsweredWithWhatTheyTake)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    struct CaseC {
        const char* line;
        const char* answer;
    };
    for (const CaseC& c : {CaseC{"key Chan sideways", "error: key takes a key name and \"down\" or \"up\""},
                           CaseC{"fader 13 50", "error: fader takes a fader 1 to 12"},
                           CaseC{"wheel level 0", "error: wheel takes"},
                           CaseC{"save ../x", "error: refused show file name \"../x.zod\": a show is named inside "
                                              "the show archive"}})
        EXPECT_EQ(console.Ask(c.line, "error").rfind(c.answer, 0), 0u) << c.line << "\n" << console.Transcript();
    const std::string names = console.Ask("key-names", "key-names:");
    for (const char* name : {" Chan ", " Thru ", " Fader_Pages ", " PlaybackRelease ", " Enter", " Backspace"})
        EXPECT_NE(names.find(name), std::string::npos) << name << "\n" << names;
    EXPECT_EQ(console.Quit(), 0);
}

TEST_F(HeadlessSurfaceTest, InputPipedInAtOnceWaitsForReady)
{
    ASSERT_TRUE(console.Start(&space, root.Path())) << console.Transcript();
    // Everything at once, before the console has started, and the end of the
    // input right after.
    console.Send("keys Chan 1 @ Full Enter");
    console.Send("key-names");
    console.Send("levels 1 1");
    console.CloseInput();
    const int status = console.WaitForExit(HeadlessConsoleC::LIMIT);
    ASSERT_TRUE(WIFEXITED(status)) << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::size_t ready = console.WaitFor([](const std::string& line) { return line == "ready"; }, 0);
    const std::size_t log = console.WaitFor([](const std::string& line) { return line.rfind("log: ", 0) == 0; }, 0);
    const std::size_t typed = console.Find("ok keys Chan 1 @ Full Enter");
    ASSERT_NE(ready, HeadlessConsoleC::NONE) << console.Transcript();
    ASSERT_NE(log, HeadlessConsoleC::NONE) << console.Transcript();
    ASSERT_NE(typed, HeadlessConsoleC::NONE) << console.Transcript();
    EXPECT_LT(log, ready);
    EXPECT_LT(ready, typed);
    EXPECT_NE(console.Find("key-names: ", typed), HeadlessConsoleC::NONE) << console.Transcript();
    EXPECT_NE(console.Find("levels: 1=", typed), HeadlessConsoleC::NONE) << console.Transcript();
}
