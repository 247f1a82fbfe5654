// The demo show a fresh console starts with: installed into a VEK_ROOT of
// the test's own, the headless console started there holds it (its name in
// the log; Go plays its first cue, a submaster plays), its show file loads,
// and the working files hold the whole show (patch, groups, timed cues,
// submasters).

#include "Console/App/DemoShowC.h"

#include "Common/LogDirectory.h"
#include "HeadlessConsoleC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/Network/NetNamespaceC.h"
#include "Support/StorageContextFakeC.h"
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

TEST(DemoShowTest, ConsoleStartsWithTheDemoShowAndItsWorkingFilesHoldTheWholeShow)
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
    // Written as the console writes a show: nothing for the assertion log.
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("D:\\VekAsserts.txt")), "");

    HeadlessConsoleC console;
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    EXPECT_NE(console.Find("Working show \"Demo\" (D:\\ShowArchive\\Demo.zod)"), HeadlessConsoleC::NONE)
        << console.Transcript();

    // Cue 1 waits on the master playback: the first Go fades the front wash
    // (1 to 12) to half in 3 s; the rest stays dark.
    ASSERT_TRUE(console.Command("keys Go")) << console.Transcript();
    EXPECT_EQ(console.AskUntil("levels 1 12", "levels:", Levels(1, 12, 50)), Levels(1, 12, 50))
        << console.Transcript();
    EXPECT_EQ(console.Ask("levels 13 14", "levels:"), Levels(13, 14, 0));
    // Submaster 4, the work light, holds every channel at 60.
    ASSERT_TRUE(console.Command("keys Sub 4 @ Full Enter")) << console.Transcript();
    EXPECT_EQ(console.AskUntil("levels 12 13", "levels:", "levels: 12=60 13=60"), "levels: 12=60 13=60")
        << console.Transcript();
    ASSERT_TRUE(console.Command("keys Sub 4 @ 0 Enter")) << console.Transcript();
    // The show file in the archive is one the console loads.
    EXPECT_TRUE(console.Command("load Demo")) << console.Transcript();
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();

    // What the working files hold after the console: the whole show.
    StorageContextFakeC context;
    ShowDocumentC document(nullptr);
    document.SetContext(&context, true);
    EXPECT_STREQ(document.GetShowInformationRecord().GetShowName(), "Demo");
    ASSERT_EQ(document.GetPatch()->Count(), 48u);
    for (std::uint32_t address = 1; address <= 48; ++address) {
        const PatchDefC* entry = document.GetPatch()->GetByAddress(address, false, false);
        ASSERT_NE(entry, nullptr) << address;
        EXPECT_EQ(entry->GetChannel(), address);
    }
    const struct {
        const char* label;
        int channels;
    } groups[] = {{"Front wash", 12}, {"Back light", 12}, {"Side light", 12}, {"Specials", 12}, {"Everything", 48}};
    for (int n = 1; n <= 5; ++n) {
        // Numbered as the operator types them (group 1 is 10000).
        const GroupC* group = document.FindGroup(n * 10000.0, false);
        ASSERT_NE(group, nullptr) << n;
        EXPECT_STREQ(group->GetLabel(), groups[n - 1].label);
        EXPECT_EQ(group->GetChannels().Count(), groups[n - 1].channels);
    }
    const int cueSeconds[] = {3, 5, 8, 10, 12, 4, 2, 3};
    for (int n = 1; n <= 8; ++n) {
        TargetC* cue = document.FindCue(TObjectId(n * 10000.0, 1.0, -1.0), false);
        ASSERT_NE(cue, nullptr) << n;
        EXPECT_EQ(cue->GetPartTiming(-1.0).GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), cueSeconds[n - 1] * 1000);
        EXPECT_EQ(cue->GetLevels().Count(), 48) << n;
    }
    EXPECT_EQ(document.FindCue(TObjectId(9 * 10000.0, 1.0, -1.0), false), nullptr);
    const char* subs[] = {"Front", "Back", "Sides", "Work light"};
    for (int n = 1; n <= 4; ++n) {
        const SubMasterC* sub = document.FindSubMaster(n, false);
        ASSERT_NE(sub, nullptr) << n;
        EXPECT_STREQ(sub->GetLabel(), subs[n - 1]);
    }
    document.Shutdown();
}
