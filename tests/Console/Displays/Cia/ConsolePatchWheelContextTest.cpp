// The wheel chooser over a real console context: the lock, the show's
// library and parameter names, the wheel the show's patch assigns to the
// channels and part the patch page edits, and the dialog the page hands in.

#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Displays/Cia/ConsolePatchWheelContextC.h"
#include "Engine/Context/ContextC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/CommandKeywords.h"

namespace {

// Checks how the wheel chooser's context turns the channels and part being edited into the name of
// an assigned wheel. The patch entry holds only the wheel's key, and the name comes from the wheel
// description in the show's library, so the test puts a wheel in the library and its key in the
// patch. The page supplies its target through a callback, which the test changes between reads.
// Lock, library, parameter names and the label dialog are checked on the same context.
constexpr int kGoboType = 61;
constexpr const char* kWheelKey = "33333333-2222-3333-4444-0000000000b1";

class ConsolePatchWheelContext : public ContextWrapperTest {
protected:
    static void SetUpTestSuite() { EnsureWorkspaceApplication(); }

    // Keywords are filled before the wrapper is made and initialised, and each test starts with a
    // new wrapper and therefore its own show.
    void SetUp() override
    {
        EnsureWorkspaceApplication();
        FillCommandKeywords();
        wrapper = Make();
        wrapper->Initialize();
    }
    void TearDown() override { wrapper.reset(); }
    IShowDataC* Show() { return wrapper->GetOwnContext()->GetShowData(); }

    std::unique_ptr<ContextWrapperC> wrapper;
};

TEST_F(ConsolePatchWheelContext, FindsTheWheelOfTheEditedChannelsAndPartInTheShowsPatch)
{
    Show()->GetParameterTypeTable()->Add(ParameterTypeC(kGoboType, "Gobo_Wheel", "GW", 4, 0, ""));
    WheelDescC wheel;
    wheel.SetName("Breakup");
    // The same key goes to the wheel description and to the patch entry; it is the only link
    // between the two.
    const CUUID key = CUUID::CUUIDFromText(kWheelKey);
    wheel.SetKey(&key);
    ASSERT_TRUE(Show()->GetFixtureLibrary()->AddDesc(wheel));
    // Two entries share channel 5, at addresses 1 and 20, and only the second has a wheel. Neither
    // sets a part, yet the checks below find the wheel under part 2 and not under part 1, so they
    // count as parts in the order added.
    PatchDefC first;
    first.SetChannel(5);
    first.SetAddress(1);
    ASSERT_TRUE(Show()->GetPatch()->AddEntry(first));
    PatchDefC second;
    second.SetChannel(5);
    second.SetAddress(20);
    second.SetParamWheel(kGoboType, key);
    ASSERT_TRUE(Show()->GetPatch()->AddEntry(second));

    std::vector<QString> prompts;
    ConsolePatchWheelContextC view(wrapper.get(), [&prompts](const QString& prompt, QString& text) {
        prompts.push_back(prompt);
        text = QStringLiteral("Typed");
        return true;
    });
    EXPECT_EQ(view.Lock(), wrapper->GetLock());
    EXPECT_EQ(view.Library(), Show()->GetFixtureLibrary());
    EXPECT_EQ(view.ParameterName(kGoboType), "Gobo_Wheel");
    // A type number missing from the table gives an empty name, not an error.
    EXPECT_EQ(view.ParameterName(kGoboType + 1), "");
    // Without a target from the page nothing is assigned.
    EXPECT_EQ(view.AssignedWheelName(kGoboType), "");

    ConsolePatchWheelContextC::EditTargetC target;
    target.channels = {5};
    // The target is captured by reference, so the later changes to part and channels take effect
    // without setting the callback again. It must outlive the reads that follow.
    view.SetEditTarget([&target] { return target; });
    // With the part left at its default the search is not limited to the first entry: the wheel on
    // the second one is found.
    EXPECT_EQ(view.AssignedWheelName(kGoboType), "Breakup");
    target.part = 1;
    EXPECT_EQ(view.AssignedWheelName(kGoboType), "");
    target.part = 2;
    EXPECT_EQ(view.AssignedWheelName(kGoboType), "Breakup");
    // Channel 6 has no patch entry, so even the part that matched on channel 5 yields nothing.
    target.channels = {6};
    EXPECT_EQ(view.AssignedWheelName(kGoboType), "");

    QString text;
    EXPECT_TRUE(view.EditLabel(text));
    EXPECT_EQ(text, "Typed");
    EXPECT_EQ(prompts, std::vector<QString>{QStringLiteral("Enter wheel name: ")});
    // Without a dialog the edit reports a cancel.
    ConsolePatchWheelContextC silent(wrapper.get());
    EXPECT_FALSE(silent.EditLabel(text));
}

} // namespace
