// The fixture-type chooser over a real console context: the lock, the
// show's library and parameter types, the dialog the page hands in, and a
// user type made and edited in the show's own library.

#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Displays/Cia/CIAPatchTypeButtonC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/ConsolePatchTypeContextC.h"
#include "Engine/Context/ContextC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/IPatchCollectionC.h"
#include "Text/CommandKeywords.h"

#include <QWidget>

namespace {

// Checks the chooser's context against a real wrapper and show: first that its reads match the
// show's own objects and that label prompts go to the given dialog, then that soft keys on a
// chooser create a user type in the show's library. Each test gets a new wrapper, initialised once
// the command keywords are filled and released in TearDown. The suite set-up replaces the
// inherited one so that the widget application is the one that gets made.
class ConsolePatchTypeContext : public ContextWrapperTest {
protected:
    // A widget application in place of the plain one of the wrapper tests.
    static void SetUpTestSuite() { EnsureWorkspaceApplication(); }

    // The result of the application check is stored instead of skipping here, because only the
    // chooser test builds widgets; the test of the plain reads can run without them.
    void SetUp() override
    {
        widgets = EnsureWorkspaceApplication();
        FillCommandKeywords();
        wrapper = Make();
        wrapper->Initialize();
    }
    void TearDown() override { wrapper.reset(); }
    // The wrapper's own context supplies the show, so the pointer must not be kept past TearDown.
    IShowDataC* Show() { return wrapper->GetOwnContext()->GetShowData(); }

    std::unique_ptr<ContextWrapperC> wrapper;
    bool widgets = false;
};

TEST_F(ConsolePatchTypeContext, ReadsTheOwnContextsShowAndAsksThePagesDialog)
{
    std::vector<QString> prompts;
    // Stands in for the page's dialog: it notes the prompt, fills in a text and returns true for
    // an accepted entry, so both directions of the call can be checked.
    ConsolePatchTypeContextC view(wrapper.get(), [&prompts](const QString& prompt, QString& text) {
        prompts.push_back(prompt);
        text = QStringLiteral("Typed");
        return true;
    });
    EXPECT_EQ(view.Lock(), wrapper->GetLock());
    ASSERT_NE(view.Library(), nullptr);
    EXPECT_EQ(view.Library(), Show()->GetFixtureLibrary());
    EXPECT_EQ(view.ParameterTypes(), Show()->GetParameterTypeTable());
    QString text;
    EXPECT_TRUE(view.EditLabel(QStringLiteral("Enter fixture name: "), text));
    EXPECT_EQ(text, "Typed");
    EXPECT_EQ(prompts, std::vector<QString>{QStringLiteral("Enter fixture name: ")});
    std::vector<CUUID> keys;
    view.PatchedTypeKeys(keys);
    // The expected keys are gathered straight from the patch collection. If the library has no
    // notifier, or the notifier no collection, the list stays empty and the context must then
    // report no keys either.
    std::size_t nullEntries = 0;
    std::vector<CUUID> direct;
    if (FixtureDescListC::FixtureListNotifier* notifier = view.Library()->GetNotifier())
        if (IPatchCollectionC* patch = notifier->GetPatchCollection())
            patch->CollectFixtureKeys(direct, nullEntries);
    EXPECT_EQ(keys, direct);
    // Without a dialog a label is cancelled.
    ConsolePatchTypeContextC silent(wrapper.get());
    EXPECT_FALSE(silent.EditLabel(QStringLiteral("Enter range name: "), text));
}

TEST_F(ConsolePatchTypeContext, TheChooserMakesAndRenamesAUserTypeInTheShowsLibrary)
{
    if (!widgets)
        GTEST_SKIP() << "needs a QApplication";
    // The type joins the show's table before the chooser is built; the mode of the new fixture is
    // expected to hold exactly one parameter below.
    Show()->GetParameterTypeTable()->Add(ParameterTypeC(1, "Intensity", "I", 1, 0, ""));
    // Every prompt gets the same answer, so the test does not depend on the wording of the
    // question.
    ConsolePatchTypeContextC view(wrapper.get(), [](const QString&, QString& text) {
        text = QStringLiteral("House Light");
        return true;
    });
    ChooserTestQueueC queue;
    QWidget page;
    page.resize(990, 325);
    CIAPatchTypeSelectorC chooser(&page, &view, &queue, nullptr);
    // The keys act on one chooser in turn, so their order matters: user mode first, then 5, 0 and
    // 3, after which the new type must be in the library.
    chooser.SoftKey(CIAPatchTypeSelectorC::MODE_USER);
    chooser.SoftKey(5);
    chooser.SoftKey(0);
    chooser.SoftKey(3);
    // The typed space is stored as an underscore: "House Light" is found as model "House_Light",
    // under manufacturer "Custom". The button text at the end shows the space again.
    const FixtureDescC* made = Show()->GetFixtureLibrary()->FindByManufacturerModel("Custom", "House_Light");
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsLibrary());
    ASSERT_EQ(made->GetModes().size(), 1U);
    EXPECT_EQ(made->GetModes()[0].m_parameters.size(), 1U);
    // User mode is entered afresh after key 6, so the button text is read from a newly chosen list
    // and not from the state left by the creation.
    chooser.SoftKey(6);
    chooser.SoftKey(CIAPatchTypeSelectorC::MODE_USER);
    EXPECT_EQ(chooser.Button(3, 0)->Text(), "House Light");
}

} // namespace
