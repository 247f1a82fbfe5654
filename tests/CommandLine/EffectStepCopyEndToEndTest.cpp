// Copying and moving effect steps and step entries as typed, through the
// console's grammar into the real engine: within an effect and from one
// effect into another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "Support/TempVekRoot.h"
#include "tests/Support/CommandEngineConsoleC.h"

namespace {

constexpr double UNITS = 10000.0; // effect numbers in units of 1/10000
constexpr std::int32_t CONFIRM = 22;

class EffectStepCopy : public ::testing::Test {
protected:
    TempVekRoot root;
    std::unique_ptr<CommandEngineConsoleC> console;

    // Step-based effects 1 and 3, each with three steps labelled
    // "<effect>.<step>"; step 1 of effect 1 has pattern points 1 to 4 at in
    // times 100, 200, ...
    void MakeShow()
    {
        console = std::make_unique<CommandEngineConsoleC>(10);
        for (int number : {1, 3}) {
            EffectC* effect = console->show.FindEffect(number * UNITS, true);
            effect->SetType(EffectC::TYPE_STEP_BASED);
            for (int step = 1; step <= 3; ++step)
                effect->FindOrCreateStep(step, true, false)
                    ->SetLabel((std::to_string(number) + "." + std::to_string(step)).c_str());
        }
        StepListC& pattern = Effect(1)->Steps().FindOrCreate(1, false)->Pattern();
        pattern.ClearPoints();
        for (int point = 1; point <= 4; ++point)
            pattern.AddPoint(point, point * 10.0, 0.0);
        for (int point = 1; point <= 4; ++point)
            pattern.FindOrCreate(point, false, false)->SetInTime(point * 100);
    }
    EffectC* Effect(int number) { return console->show.FindEffect(number * UNITS, false); }
    // The labels of the effect's steps in order.
    std::vector<std::string> Labels(int number)
    {
        std::vector<std::string> labels;
        for (const auto& element : Effect(number)->Steps().Objects())
            labels.push_back(element.second->GetLabel());
        return labels;
    }
    // The in times of the points of the effect's step.
    std::vector<double> InTimes(int number, double step)
    {
        std::vector<double> times;
        const EffectStepC* found = Effect(number)->Steps().FindOrCreate(step, false);
        if (found == nullptr)
            return times;
        for (const auto& element : found->Pattern().Points().Objects())
            times.push_back(static_cast<const StepPointC*>(element.second)->GetInTime());
        return times;
    }
    std::int32_t Type(const std::string& text)
    {
        return console->Line().FeedText(text.c_str(), CommandLineC::INPUT_TYPED, true);
    }
    // Types the command, which asks to confirm, and confirms it.
    std::int32_t TypeConfirmed(const std::string& text)
    {
        const std::int32_t asked = Type(text + " \r ");
        return asked == CONFIRM ? Type("\r ") : asked;
    }
};

TEST_F(EffectStepCopy, StepsCopyAndMoveWithinAndBetweenEffects)
{
    struct CaseC {
        const char* name;
        const char* typed;
        std::vector<std::string> first; // effect 1's step labels after it
        std::vector<std::string> third; // effect 3's
    };
    const CaseC cases[] = {
        {"within an effect", "Effect 1 Step 2 CopyTo 3", {"1.1", "1.2", "1.2"}, {"3.1", "3.2", "3.3"}},
        {"into another effect", "Effect 1 Step 2 CopyTo Effect 3 Step 1", {"1.1", "1.2", "1.3"},
         {"1.2", "3.2", "3.3"}},
        {"moved into another effect", "Effect 1 Step 1 Move_To Effect 3 Step 3", {"1.2", "1.3"},
         {"3.1", "3.2", "1.1"}},
    };
    for (const CaseC& c : cases) {
        MakeShow();
        EXPECT_EQ(TypeConfirmed(c.typed), 0) << c.name << ": " << console->Line().GetMessageText();
        EXPECT_EQ(Labels(1), c.first) << c.name;
        EXPECT_EQ(Labels(3), c.third) << c.name;
    }
    // A step into an effect that does not exist.
    MakeShow();
    EXPECT_EQ(TypeConfirmed("Effect 1 Step 2 CopyTo Effect 7 Step 1"), 18);
}

TEST_F(EffectStepCopy, StepEntriesCopyWithTheirSpacing)
{
    MakeShow();
    EXPECT_EQ(TypeConfirmed("Effect 1 Step 1 Action 1 Thru 2 CopyTo 5"), 0) << console->Line().GetMessageText();
    EXPECT_EQ(InTimes(1, 1), (std::vector<double> {100, 200, 300, 400, 100, 200}));
}

} // namespace
