// The version record: numbers parsed from the release string, the version
// text by release stage, the cut release texts and the compiled-in values.

#include "Console/Workspace/VekVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Release strings go in as a label and six dotted numbers and come out in two forms: the numbers
// cut after a given count, and a worded text naming the stage. The first test uses the shared
// instance and ends by shutting it down; the others build their own objects and leave it alone.
std::string Text(const QString& text) { return text.toStdString(); }

TEST(VekVersion, TheCompiledInReleaseIsTheConsolesReleaseText)
{
    VekVersion* version = VekVersion::Instance();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(Text(version->GetVersionText(6)), "1.2.0.9.0.41");
    EXPECT_EQ(Text(version->GetVersionText(6)), VEK_RELEASE_TEXT);
    // Two blanks before "Build": the one " GA " ends with and the format's.
    EXPECT_EQ(Text(version->GetReleaseText()), "Version 1.2 Patch 0.0 GA  Build 41");
    EXPECT_EQ(Text(version->GetBuildDate()), "16-August-2007");
    EXPECT_EQ(Text(version->GetProductName()), "Vek Console");
    EXPECT_FALSE(version->GetNotice().isEmpty());
    EXPECT_FALSE(version->IsBeta());
    EXPECT_TRUE(version->IsGeneralRelease());
    char buffer[VekVersion::TEXT_BUFFER_SIZE] = {};
    // The free function has to give the same text as GetReleaseText.
    GetVersionString(buffer);
    EXPECT_STREQ(buffer, "Version 1.2 Patch 0.0 GA  Build 41");
    // Comes last, as the version pointer is not to be used afterwards. Existing then reports null
    // rather than making a new instance.
    VekVersion::Shutdown();
    EXPECT_EQ(VekVersion::Existing(), nullptr);
}

TEST(VekVersion, StageMarksTheVersionText)
{
    // The fourth number picks the stage: 9 is GA, 3 is Beta 3, 0 is IUO. Third and fifth form the
    // patch, so 2.10.4.9.7.1234 gives Patch 4.7 and Build 1234.
    struct Case {
        const char* release;
        const char* text;
        bool beta;
    } cases[] = {
        {"Vek Release: 1.2.0.9.0.41", "Version 1.2 Patch 0.0 GA  Build 41", false},
        {"Vek Release: 1.2.0.3.0.41", "Version 1.2 Patch 0.0 Beta 3 Build 41", true},
        {"Vek Release: 1.2.0.0.0.41", "Version 1.2 Patch 0.0 IUO  Build 41", false},
        {"Vek Release: 2.10.4.9.7.1234", "Version 2.10 Patch 4.7 GA  Build 1234", false},
    };
    for (const Case& c : cases) {
        const VekVersion version(c.release);
        EXPECT_EQ(Text(version.GetReleaseText()), c.text) << c.release;
        EXPECT_EQ(version.IsBeta(), c.beta) << c.release;
    }
}

TEST(VekVersion, ReleaseTextCutAfterParts)
{
    const VekVersion version("Vek Release: 1.2.0.9.0.41");
    // Indexed by the number of parts; 0 and 7 lie outside 1 to 6 and give an empty text.
    const char* expected[] = {"", "1", "1.2", "1.2.0", "1.2.0.9", "1.2.0.9.0", "1.2.0.9.0.41", ""};
    for (int parts = 0; parts <= 7; ++parts)
        EXPECT_EQ(Text(version.GetVersionText(parts)), expected[parts]) << parts;
    EXPECT_EQ(Text(version.GetVersionText(-1)), "");

    char buffer[VekVersion::TEXT_BUFFER_SIZE];
    // A marker to show that a count out of range leaves the buffer as it was, instead of emptying
    // it.
    std::strcpy(buffer, "untouched");
    version.CopyVersionText(0, buffer);
    version.CopyVersionText(7, buffer);
    EXPECT_STREQ(buffer, "untouched");
    version.CopyVersionText(3, buffer);
    EXPECT_STREQ(buffer, "1.2.0");
}

} // namespace
