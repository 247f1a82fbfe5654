// The display's keyboard settings kept before the shell changes them and put
// back at its end: the query read, the command that sets them again, and
// that a keeper keeps once and puts back once.

#include "Platform/XkbDisplayKeeperC.h"
#include "Support/Fakes/RecordingCommandRunnerC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

TEST(XkbDisplayKeeper, TheQueryIsReadAndSetAgainExactly)
{
    struct CaseC {
        const char* query;
        bool read;
        Argv command;
    };
    const CaseC cases[] = {
        {"rules:      evdev\nmodel:      pc105\nlayout:     de\nvariant:    nodeadkeys\noptions:    grp:alt_shift_toggle\n",
         true,
         {"setxkbmap", "-rules", "evdev", "-layout", "de", "-model", "pc105", "-variant", "nodeadkeys", "-option", "",
          "-option", "grp:alt_shift_toggle"}},
        // No options and no variant: the options the shell added go, and so
        // does any variant.
        {"rules:      base\nlayout:     us\n", true, {"setxkbmap", "-rules", "base", "-layout", "us", "-variant", "", "-option", ""}},
        {"layout:     us,de\noptions: srvrkeys:none\n", false, {}},
        {"", false, {}},
        {"rules evdev\nlayout us\n", false, {}},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.query);
        Platform::XkbSettingsC settings;
        ASSERT_EQ(Platform::ParseXkbQuery(c.query, settings), c.read);
        if (c.read)
            EXPECT_EQ(Platform::XkbApplyCommand(settings), c.command);
    }
}

TEST(XkbDisplayKeeper, KeepsBeforeTheFirstChangeOnlyAndPutsBackOnce)
{
    RecordingCommandRunnerC runner;
    int queries = 0;
    std::string answer = "rules: evdev\nmodel: pc105\nlayout: de\nvariant:\noptions: caps:none\n";
    Platform::XkbDisplayKeeperC keeper(runner, [&](const Argv& argv, std::string& output) {
        ++queries;
        EXPECT_EQ(argv, (Argv{"setxkbmap", "-query"}));
        output = answer;
        return 0;
    });
    EXPECT_TRUE(keeper.Restore()); // nothing kept: nothing to put back
    EXPECT_TRUE(runner.commands.empty());
    ASSERT_TRUE(keeper.Keep());
    // The display as the shell made it must not replace what was kept.
    answer = "rules: evdev\nmodel: pc105\nlayout: us\nvariant:\noptions: caps:none,srvrkeys:none\n";
    EXPECT_TRUE(keeper.Keep());
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(keeper.Kept().layout, "de");
    EXPECT_TRUE(keeper.Restore());
    ASSERT_EQ(runner.commands.size(), 1U);
    EXPECT_EQ(runner.commands[0], (Argv{"setxkbmap", "-rules", "evdev", "-layout", "de", "-model", "pc105",
                                        "-variant", "", "-option", "", "-option", "caps:none"}));
    EXPECT_TRUE(keeper.Restore());
    EXPECT_EQ(runner.commands.size(), 1U);
}

TEST(XkbDisplayKeeper, WithoutAnAnswerNothingIsKeptOrPutBack)
{
    for (const int status : {-2, 1}) {
        RecordingCommandRunnerC runner;
        runner.status = 1;
        Platform::XkbDisplayKeeperC keeper(runner, [status](const Argv&, std::string& output) {
            output = "rules: evdev\nlayout: de\n";
            return status;
        });
        EXPECT_FALSE(keeper.Keep());
        EXPECT_TRUE(keeper.Restore());
        EXPECT_TRUE(runner.commands.empty());
    }
}

TEST(XkbDisplayKeeper, AFailedPutBackIsSaid)
{
    RecordingCommandRunnerC runner;
    runner.status = 1;
    Platform::XkbDisplayKeeperC keeper(runner, [](const Argv&, std::string& output) {
        output = "rules: evdev\nlayout: de\n";
        return 0;
    });
    ASSERT_TRUE(keeper.Keep());
    EXPECT_FALSE(keeper.Restore());
}

} // namespace
