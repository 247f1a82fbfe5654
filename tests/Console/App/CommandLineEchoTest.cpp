// The headless console's echo of its own command line and message line: a
// pass at rest gives no line, and whatever changes after any number of
// passes at rest (typed words, an error code set without telling anyone,
// the live cue the mode text names, the message line) gives its line at the
// next read.

#include "Console/App/CommandLineEchoC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Core/ContextWrapperC.h"
#include "Engine/Context/CommandResult.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/UserC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "tests/Console/App/PatchedConsoleFixture.h"

#include "Common/ScopedTrackedLockC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using LinesC = std::vector<std::string>;

class CommandLineEcho : public PatchedConsoleFixture {
protected:
    // A main pass and the echo after it, as the headless shell runs them.
    LinesC PassAndRead()
    {
        Pass();
        return echo.Poll(*core);
    }
    // Passes at rest: none gives a line.
    void Rest()
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(PassAndRead(), LinesC()) << "pass " << i << " at rest";
    }
    // Runs the change under the context lock, as the console's own code does.
    template <class ChangeT>
    void Locked(ChangeT change)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "CommandLineEchoTest");
        change();
    }

    CommandLineEchoC echo;
};

TEST_F(CommandLineEcho, EveryChangeAfterPassesAtRestReachesTheNextRead)
{
    StartCore();
    PassAndRead(); // the baseline
    Rest();

    Type("Chan 1 @ 50");
    EXPECT_EQ(echo.Poll(*core), LinesC({"line: LIVE: Chan 1 @ 50"}));
    Rest();

    // An error code set directly tells no listener; the echo still sees it.
    Locked([&] { wrapper->GetOwnCommandLine()->SetErrorCode(RESULT_NOT_VALID); });
    const LinesC error = PassAndRead();
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error[0].rfind("line: LIVE: Chan 1 @ 50 | ", 0), 0u) << error[0];
    Rest();

    // The live mode text names the show's first cue while the user has no
    // cue of its own: a cue made in the show tells the command line nothing.
    std::uint64_t before = 0;
    ASSERT_TRUE(wrapper->GetOwnCommandLine()->ReadChangeCount(before));
    Locked([&] {
        CueListC* list = wrapper->GetShowDocument()->GetCueLists()->FindOrCreate(1.0, true);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->FindOrCreate(70000.0, true), nullptr);
    });
    std::uint64_t after = 0;
    wrapper->GetOwnCommandLine()->ReadChangeCount(after);
    EXPECT_EQ(after, before);
    const LinesC cue = PassAndRead();
    ASSERT_EQ(cue.size(), 1u);
    EXPECT_EQ(cue[0].rfind("line: LIVE: Cue 7 Chan 1 @ 50 | ", 0), 0u) << cue[0];
    Rest();
    // And the user's own cue.
    Locked([&] { wrapper->GetOwnContext()->GetUser()->SetLastTarget(1, TObjectId(80000.0, 1.0, -1.0), true); });
    const LinesC own = PassAndRead();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].rfind("line: LIVE: Cue 8 Chan 1 @ 50 | ", 0), 0u) << own[0];
    Rest();

    InputProcessorMessageManager::Existing()->SetMessage("Saved");
    EXPECT_EQ(PassAndRead(), LinesC({"message: Saved"}));
    Rest();
    InputProcessorMessageManager::Existing()->SetMessage("");
    EXPECT_EQ(PassAndRead(), LinesC({"message: "}));
}

} // namespace
