// The button module over the console's own side and a real context: the
// show's groups and presets on its buttons, the own command line's state
// for the group highlights and the empty-slot presses.

#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/ConsoleButtonModuleC.h"
#include "Console/Displays/Modules/Display5by10ButtonModuleC.h"
#include "Console/Displays/Modules/SoftSelectButtonInfoC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

#include <QApplication>

#include <memory>

namespace {

using M = Display5by10ButtonModuleC;

// Checks that a button module backed by a real context wrapper shows the show's groups and presets
// and follows the own command line. Each test starts from a freshly made and initialized wrapper
// and builds a ConsoleButtonModuleC on a raw pointer to it, so that object must go before the
// wrapper does. The tests then change the show or the command line directly and read the result
// back through the console side, or through the display module placed on top of it.
class ConsoleButtonModule : public ContextWrapperTest {
protected:
    static void SetUpTestSuite()
    {
        EnsureWorkspaceApplication();
        ContextWrapperTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        // The tests need a full QApplication; when the instance is missing or only a
        // QCoreApplication, the cast gives null and the test is skipped before a wrapper is made.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a QApplication";
        wrapper = Make();
        wrapper->Initialize();
    }

    static TObjectId Target(int type) { return {static_cast<double>(type), 0.0, -1.0}; }

    std::unique_ptr<ContextWrapperC> wrapper;
};

TEST_F(ConsoleButtonModule, ShowsTheShowsGroupsAndPresetsWithTheirLabels)
{
    {
        // The lock covers only the edits to the show and is released at the end of this block,
        // before the module reads the objects.
        ScopedTrackedLockC guard(wrapper->GetLock(), "ConsoleButtonModuleTest");
        ShowDocumentC& show = *wrapper->GetShowDocument();
        show.FindGroup(4.0, true)->SetLabel("Stage Left");
        show.FindGroup(2.0, true)->SetLabel("Front");
        show.FindPreset(2.5, true)->SetLabel("Warm");
    }
    ConsoleButtonModuleC console(wrapper.get());
    const std::vector<ModuleObjectC> groups = console.Objects(ConsoleButtonModuleC::TYPE_GROUPS, 0);
    ASSERT_EQ(groups.size(), 2U);
    // Group 4 was created before group 2, yet 2 comes first: the list is in number order, not
    // creation order.
    EXPECT_EQ(groups[0].number, 2.0);
    EXPECT_EQ(groups[1].label, QStringLiteral("Stage Left"));
    EXPECT_TRUE(console.Objects(ConsoleButtonModuleC::TYPE_SNAPSHOTS, 0).empty());
    // A type number the module doesn't know gives an empty list rather than an error.
    EXPECT_TRUE(console.Objects(99, 0).empty());

    M module(nullptr, 0, &console);
    module.SetTarget(true, Target(M::TYPE_GROUPS));
    module.RefreshTop();
    // Button indexes count from 0, so group 2 sits at index 1 and group 4 at index 3.
    EXPECT_EQ(module.ObjectButton(1)->Text(), QStringLiteral("Front"));
    EXPECT_EQ(module.ObjectButton(3)->Text(), QStringLiteral("Stage Left"));
    EXPECT_EQ(module.ObjectButton(3)->BottomText(), QStringLiteral("4"));
    module.SetTarget(true, Target(M::TYPE_PRESETS));
    module.RefreshTop();
    SoftSelectButtonInfoC* warm = nullptr;
    // The preset is found by the number on its button, so the test doesn't depend on where 2.5
    // lands among the 50 buttons.
    for (int index = 0; index < 50 && warm == nullptr; ++index) {
        if (module.ObjectButton(index)->BottomText() == QStringLiteral("2.5"))
            warm = module.ObjectButton(index);
    }
    ASSERT_NE(warm, nullptr);
    EXPECT_EQ(warm->Text(), QStringLiteral("Warm"));
}

TEST_F(ConsoleButtonModule, ReadsTheOwnCommandLinesStateAndSelection)
{
    auto* line = dynamic_cast<FakeCommandLineC*>(wrapper->GetOwnCommandLine());
    ASSERT_NE(line, nullptr);
    ConsoleButtonModuleC console(wrapper.get());
    line->finished = false;
    EXPECT_FALSE(console.IsLastCommandComplete());
    line->finished = true;
    EXPECT_TRUE(console.IsLastCommandComplete());

    EXPECT_FALSE(console.InCommandSelection(4.0)) << "no command in progress";
    line->inProgress = true;
    // Only 4 is put into the command's selection, so 5 must still answer false while the command
    // is in progress.
    line->command.Selection().Numbers().GetOrCreate(4.0, true);
    EXPECT_TRUE(console.InCommandSelection(4.0));
    EXPECT_FALSE(console.InCommandSelection(5.0));
}

} // namespace
