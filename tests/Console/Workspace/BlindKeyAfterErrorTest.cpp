// Blind and Live switch the channel display whatever the command line
// holds: the command the workspace sends for the switch comes after a reset
// of the command line, so a refused or half-typed command left there is
// dropped and the switch runs. Driven through the real input processor and
// console core: the context's kind, the workspace's view kind and the
// channel display follow.

#include "tests/Console/App/TypedKeys.h"
#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"

#include <QtCore/qnamespace.h>

#include <functional>
#include <string>

namespace {

using P = ConsoleInputProcessorC;
using Ch = DisplayChannelC;

constexpr int CHANNELS = 11;
constexpr int LIVE = 6;
constexpr int BLIND_CUE = 1;
constexpr int KEY_BLIND = 45;
// A pass of the main loop: the queued keys run, then the notifier reports
// the context's change of kind to the workspace.
constexpr int PASSES = 3;

class BlindKeyAfterError : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        // The context mode is the real context's.
        moreServices = [](WorkspaceServicesC& services) { services.contextMode = nullptr; };
        StartWith(1, {}, {{CHANNELS, [](const DisplayMakeArgsC& args) -> IDisplayC* {
                               return new DisplayChannelC(args.parent, true);
                           }}});
        wrapper = workspace->GetCore().GetWrapper();
        ASSERT_TRUE(workspace->ShowDisplayOfType(CHANNELS) || workspace->OpenDisplay(CHANNELS, true) != nullptr);
        Passes();
        channels = dynamic_cast<Ch*>(workspace->GetActiveDisplay());
        ASSERT_NE(channels, nullptr);
    }

    void Passes()
    {
        for (int i = 0; i < PASSES; ++i) {
            P::Existing()->ClearQueue();
            wrapper->UpdataData();
        }
    }

    // A PC key tapped as vek's areas queue it while Scroll Lock is on.
    void Tap(int qtKey)
    {
        for (int edge : {P::EDGE_DOWN, P::EDGE_UP}) {
            ASSERT_TRUE(P::Existing()->QueueKeyboardKey(qtKey, edge, false));
            Passes();
        }
    }

    // The console key pressed and released on the surface.
    void SurfaceKey(int key)
    {
        for (int edge : {P::EDGE_DOWN, P::EDGE_UP}) {
            P::Existing()->QueueCommands(CommandItemListC(key, true, 0), P::SOURCE_FACEPANEL, edge, 0, -1, true);
            Passes();
        }
    }

    int ContextKind() { return wrapper->GetOwnContext()->GetKind(); }
    std::string EditText() { return wrapper->GetOwnCommandLine()->GetEditText(); }
    std::string MessageText() { return wrapper->GetOwnCommandLine()->GetMessageText(); }

    ContextWrapperC* wrapper = nullptr;
    Ch* channels = nullptr;
};

TEST_F(BlindKeyAfterError, BlindAndLiveSwitchTheChannelDisplayOverARefusedOrPendingCommand)
{
    struct Row {
        const char* name;
        std::function<void()> leave; // what is left in the command line
        std::function<void()> press; // the key that switches
        int kind;                    // the context's and the workspace's kind after it
        int displayKind;
    };
    const auto refused = [] { TypedKeys::Type({"Chan", "1", "Thru", "Thru"}); };
    const auto pending = [] { TypedKeys::Type({"Chan", "1", "Thru", "10", "@"}); };
    const Row rows[] = {
        {"F3 over a refused command", refused, [this] { Tap(Qt::Key_F3); }, BLIND_CUE, Ch::KIND_BLIND_CHANNEL},
        {"F2 over a refused command", refused, [this] { Tap(Qt::Key_F2); }, LIVE, Ch::KIND_LIVE_CHANNEL},
        {"the surface's Blind over a refused command", refused, [this] { SurfaceKey(KEY_BLIND); }, BLIND_CUE,
         Ch::KIND_BLIND_CHANNEL},
        {"F2 over a half-typed command", pending, [this] { Tap(Qt::Key_F2); }, LIVE, Ch::KIND_LIVE_CHANNEL},
        {"F3 over a half-typed command", pending, [this] { Tap(Qt::Key_F3); }, BLIND_CUE, Ch::KIND_BLIND_CHANNEL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = ContextKind();
        ASSERT_NE(before, row.kind) << "each row switches";
        row.leave();
        Passes();
        ASSERT_NE(EditText().find("Chan 1 Thru"), std::string::npos) << EditText();
        row.press();
        EXPECT_EQ(ContextKind(), row.kind);
        EXPECT_EQ(workspace->GetChannelDisplayMode(), row.kind);
        EXPECT_EQ(channels->GetKind(), row.displayKind);
        EXPECT_EQ(EditText().find("Chan"), std::string::npos) << "the left command is dropped: " << EditText();
        EXPECT_EQ(MessageText(), "") << "the switch itself is not refused";
    }
}

} // namespace
