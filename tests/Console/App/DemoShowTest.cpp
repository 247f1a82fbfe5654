// The demo show a fresh console starts with: installed into a VEK_ROOT of
// the test's own, the headless console started there holds it (its name in
// the log; Go plays its first cue, a submaster plays), its show file loads,
// and the working files hold the whole show (patch, groups, timed cues,
// submasters, and the fixture type they are patched to, as the default
// library describes it).

#include "Console/App/DemoShowC.h"

#include "Acn/Ids/CUUID.h"
#include "Archive/TambFile.h"
#include "Common/LogDirectory.h"
#include "HeadlessConsoleC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/Network/NetNamespaceC.h"
#include "Support/StorageContextFakeC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The default fixture type of the library; null when it has none.
FixtureDescC* DefaultType(FixtureDescListC& library)
{
    const CUUID key = CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE);
    GenericDescC* found = library.FindByUuid(&key);
    return found != nullptr && found->getType() == GenericDescC::FIXTURE_TYPE ? static_cast<FixtureDescC*>(found)
                                                                              : nullptr;
}

// The description as the show file stores it.
std::string Stored(FixtureDescC& type)
{
    TambFile archive;
    archive.OpenMemoryForWrite(false, nullptr);
    type.Serialize(archive);
    std::uint32_t size = 0;
    const unsigned char* bytes = archive.GetMemoryData(size);
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
}

} // namespace

// The type the demo show carries is the default library's own, record for
// record (the show file's form, the lamp commands, the library flag), so a
// show written without the library file plays as one written with it; a
// library that holds the key keeps its description.
TEST(DemoShowTest, FixtureTypeIsTheDefaultLibrarysIncandescent)
{
    std::ifstream file(std::filesystem::path(__FILE__).parent_path() / "../../../ShowDataObjects/data/fixture.txt",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    FixtureDescListC shipped;
    ParameterTypeTableC types;
    ASSERT_EQ(shipped.LoadLibraryData(&types, reinterpret_cast<const unsigned char*>(text.str().data()),
                                      text.str().size(), false),
              0);
    FixtureDescC* expected = DefaultType(shipped);
    ASSERT_NE(expected, nullptr);

    FixtureDescListC built;
    ASSERT_TRUE(DemoShowC::AddFixtureType(built));
    FixtureDescC* type = DefaultType(built);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Stored(*type), Stored(*expected));
    EXPECT_EQ(type->GetLampCommands(), expected->GetLampCommands());
    EXPECT_TRUE(type->IsLibrary());
    ASSERT_EQ(type->GetSubKind(), 2);
    EXPECT_EQ(static_cast<SubKind2FixtureDescC*>(type)->GetNumber(),
              static_cast<SubKind2FixtureDescC*>(expected)->GetNumber());
    EXPECT_EQ(built.LibraryDescs().size(), 1u);

    // Asked again, and of the library that already holds it: no change.
    ASSERT_TRUE(DemoShowC::AddFixtureType(built));
    EXPECT_EQ(DefaultType(built), type);
    const std::size_t held = shipped.LibraryDescs().size();
    ASSERT_TRUE(DemoShowC::AddFixtureType(shipped));
    EXPECT_EQ(DefaultType(shipped), expected);
    EXPECT_EQ(shipped.LibraryDescs().size(), held);
}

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
    // The root has no library file: the show brought its fixture type.
    EXPECT_NE(DefaultType(*document.GetFixtureLibrary()), nullptr);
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
