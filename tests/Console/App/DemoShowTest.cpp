// The demo show a fresh console starts with: installed into a VEK_ROOT of
// the test's own, the headless console started there holds it (its name in
// the log, its cues, submasters and groups play), and its show file loads.

#include "Console/App/DemoShowC.h"

#include "Common/LogDirectory.h"
#include "HeadlessConsoleC.h"
#include "Support/Network/NetNamespaceC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// "levels: a=x b=x ..." for channels first..last all at level.
std::string Levels(int first, int last, int level)
{
    std::string text = "levels:";
    for (int channel = first; channel <= last; ++channel)
        text += " " + std::to_string(channel) + "=" + std::to_string(level);
    return text;
}

} // namespace

TEST(DemoShowTest, ConsoleStartsWithTheDemoShowAndPlaysItsCuesSubmastersAndGroups)
{
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty())
        GTEST_SKIP() << why;
    NetNamespaceC space;
    ASSERT_TRUE(space.IsValid()) << space.Why();
    TempVekRoot root;
    ReadLogDirectory();
    std::string failure;
    ASSERT_TRUE(DemoShowC::Install(DemoShowC::ARCHIVE_FILE, failure)) << failure;
    EXPECT_GT(std::filesystem::file_size(root.Mapped(DemoShowC::ARCHIVE_FILE)), 0u);

    HeadlessConsoleC console;
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    EXPECT_NE(console.Find("Working show \"Demo\" (D:\\ShowArchive\\Demo.zod)"), HeadlessConsoleC::NONE)
        << console.Transcript();

    // Cue 1 fades the front wash (1 to 12) to half in 3 s; the rest stays dark.
    ASSERT_TRUE(console.Command("keys Go")) << console.Transcript();
    EXPECT_EQ(console.AskUntil("levels 1 12", "levels:", Levels(1, 12, 50)), Levels(1, 12, 50))
        << console.Transcript();
    EXPECT_EQ(console.Ask("levels 13 14", "levels:"), Levels(13, 14, 0));
    // Submaster 4, the work light, holds every channel at 60.
    ASSERT_TRUE(console.Command("keys Sub 4 @ Full Enter")) << console.Transcript();
    EXPECT_EQ(console.AskUntil("levels 47 48", "levels:", Levels(47, 48, 60)), Levels(47, 48, 60))
        << console.Transcript();
    // Group 4, the specials (37 to 48).
    ASSERT_TRUE(console.Command("keys Group 4 @ Full Enter")) << console.Transcript();
    EXPECT_EQ(console.AskUntil("levels 36 37", "levels:", "levels: 36=60 37=100"), "levels: 36=60 37=100")
        << console.Transcript();

    // The show file in the archive is one the console loads.
    EXPECT_TRUE(console.Command("load Demo")) << console.Transcript();
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();
}
