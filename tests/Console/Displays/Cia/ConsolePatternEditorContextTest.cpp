// The pattern editor's view of a real console context: the effect and step
// the user targets, the context lock, the show's parameter names and the
// header text of the effect target.

#include "tests/Console/Core/ContextWrapperFixture.h"

#include "Console/Displays/Cia/ConsolePatternEditorContextC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Engine/Context/ContextC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "Text/CommandKeywords.h"

namespace {

class ConsolePatternEditorContext : public ContextWrapperTest {
protected:
    // Effect 5 as the show stores it.
    static constexpr double kEffectFive = 50000.0;

    void SetUp() override
    {
        FillCommandKeywords();
        CommandHistory::Create();
        realCommandLines = true;
        wrapper = Make();
        wrapper->Initialize();
    }
    void TearDown() override
    {
        wrapper.reset();
        CommandHistory::Shutdown();
    }

    std::unique_ptr<ContextWrapperC> wrapper;
};

TEST_F(ConsolePatternEditorContext, FollowsTheEffectTheUserTargets)
{
    ConsolePatternEditorContextC view(wrapper.get());
    EXPECT_EQ(view.Lock(), wrapper->GetLock());
    ScopedTrackedLockC guard(view.Lock(), "ConsolePatternEditorContextTest");
    ASSERT_TRUE(view.HasContext());

    ShowDocumentC& show = *wrapper->GetShowDocument();
    EffectC* effect = show.FindEffect(kEffectFive, true);
    ASSERT_NE(effect, nullptr);
    effect->FindOrCreateStep(1, true, false);
    effect->FindOrCreateStep(2, true, false);
    ContextC* context = wrapper->GetOwnContext();
    context->SetCurrentTarget(IPatternEditorContextC::TARGET_EFFECT, TObjectId(kEffectFive, -1.0, 2), nullptr);

    EXPECT_EQ(view.CurrentEffect(), effect);
    EXPECT_EQ(view.CurrentTarget().part, 2.0);
    EXPECT_EQ(view.ContextMode(), IPatternEditorContextC::TARGET_EFFECT);
    const std::string header = view.TargetCommandText(TObjectId(kEffectFive, -1.0, 2), false, 99);
    EXPECT_NE(header.find(CommandKeyword(KW_Effect)), std::string::npos) << header;
    EXPECT_NE(header.find('5'), std::string::npos) << header;
    EXPECT_LE(view.TargetCommandText(TObjectId(kEffectFive, -1.0, 2), false, 4).size(), 4u);

    show.GetParameterTypeTable()->Add(ParameterTypeC(777, "Gobo_Spin", "GS", 1, 0, ""));
    EXPECT_EQ(view.ParameterName(777), QStringLiteral("Gobo_Spin"));
    EXPECT_TRUE(view.ParameterName(778).isEmpty());
}

TEST_F(ConsolePatternEditorContext, WithoutAWrapperNothingIsRead)
{
    ConsolePatternEditorContextC view(nullptr);
    if (ContextWrapperC::Existing() != nullptr)
        GTEST_SKIP() << "an application wrapper exists in this process";
    EXPECT_EQ(view.Lock(), nullptr);
    EXPECT_FALSE(view.HasContext());
    EXPECT_EQ(view.CurrentEffect(), nullptr);
    EXPECT_EQ(view.CurrentTarget().number, -1.0);
}

} // namespace
