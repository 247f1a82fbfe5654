// The [ACN] StreamingLayout setting as the framework's start-up reads it.

#include "FrameworkRigC.h"

#include "BrenixFramework/Output/StreamLayoutSetting.h"
#include "BrenixFramework/Output/StreamingUniverseOutputC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

// Runs each stored value through a real start-up on its own rig, then compares three results: the
// layout the output uses, the text left in the file and whether a warning was logged.
TEST(FrameworkStreamLayoutTest, TheSettingChoosesTheLayoutAMissingOrUnknownOneKeepsDraft)
{
    struct Case {
        std::optional<const char*> stored; // none: no key
        StreamLayoutE used;
        const char* writtenBack;
        bool warned;
    };
    // Case and a leading blank are forgiven: " both" selects BOTH and is rewritten as "Both". A
    // missing key becomes "Draft" silently, while "E1.31" also ends as "Draft" but with a warning.
    const Case cases[] = {
        {std::nullopt, StreamLayoutE::DRAFT, "Draft", false},     {"Draft", StreamLayoutE::DRAFT, "Draft", false},
        {"Ratified", StreamLayoutE::RATIFIED, "Ratified", false}, {" both", StreamLayoutE::BOTH, "Both", false},
        {"RATIFIED", StreamLayoutE::RATIFIED, "Ratified", false}, {"E1.31", StreamLayoutE::DRAFT, "Draft", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        FrameworkRigC rig;
        // The null value stands for no key, so this must run before the start-up reads the
        // setting.
        Platform::WritePrivateProfileString(StreamLayoutSetting::SECTION, StreamLayoutSetting::KEY,
                                            c.stored.value_or(nullptr), "vek.ini");
        // Streaming has to be on, or there is no output to ask for its layout.
        auto framework = rig.Started(true);
        const StreamingUniverseOutputC* output = framework->Output().streamingOutput();
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->Layout(), c.used);
        // Literal names here, unlike the constants used for writing, pin the section and key as
        // they appear in the file.
        EXPECT_EQ(Platform::GetPrivateProfileString("ACN", "StreamingLayout", "<missing>", "vek.ini"), c.writtenBack);
        const auto calls = rig.listener.Calls();
        // The search text quotes "E1.31", so another unknown value in the table would need its own
        // text.
        const bool warned = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.find("Streaming ACN layout \"E1.31\" unknown - Draft used") != std::string::npos;
        });
        EXPECT_EQ(warned, c.warned);
        framework->Shutdown(nullptr);
    }
}
