// The CIA button strip while the parameter-view key is held: lit with the
// active display's parameters, lit again at every change of the selection,
// dark after the release, and left alone by selection changes then.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/IButtonStripC.h"

#include <set>

namespace {

constexpr int kButtonStripType = 16;
constexpr int kSelectionKind = 3;

class RecordingStripC : public IDisplayC, public IButtonStripC {
public:
    int GetDisplayType() const override { return kButtonStripType; }
    void LoadButtons(std::set<int> parameters) override
    {
        std::string text = "load";
        for (int parameter : parameters)
            text += " " + std::to_string(parameter);
        calls.push_back(text);
    }
    void ClearButtons() override { calls.push_back("clear"); }
    void RepaintButtons() override {}
    std::vector<std::string> calls;
};

class ParameterDisplayC : public IDisplayC {
public:
    const std::set<int>* GetParameterSet() override { return &parameters; }
    std::set<int> parameters{3, 7};
};

class ButtonStripFollow : public WorkspaceFixture {};

TEST_F(ButtonStripFollow, TheHeldParameterKeyLightsTheStripAndFollowsTheSelection)
{
    Start();
    ContextWrapperC* wrapper = workspace->GetCore().GetWrapper();
    ASSERT_NE(wrapper, nullptr);
    FakeAreaC area(1);
    ParameterDisplayC display;
    area.pages = {&display};
    RecordingStripC strip;
    workspace->AddArea(&area);
    workspace->RegisterDisplay(&display);
    workspace->RegisterDisplay(&strip);
    workspace->SetActiveArea(&area, false);
    wrapper->UpdataData(); // the notifier initialises
    DataNotifierC& notifier = workspace->GetCore().GetNotifier();
    const auto selectionChanges = [&] {
        notifier.Notify(kSelectionKind);
        wrapper->UpdataData();
    };

    selectionChanges();
    workspace->RefreshButtonArray(false, false); // key up, never held
    EXPECT_TRUE(strip.calls.empty());

    workspace->RefreshButtonArray(false, true); // held
    EXPECT_EQ(strip.calls, std::vector<std::string>{"load 3 7"});
    display.parameters = {5};
    selectionChanges();
    EXPECT_EQ(strip.calls, (std::vector<std::string>{"load 3 7", "load 5"}));

    workspace->RefreshButtonArray(false, false); // released
    EXPECT_EQ(strip.calls.back(), "clear");
    const std::size_t released = strip.calls.size();
    selectionChanges();
    workspace->RefreshButtonArray(true, false); // the filter key alone
    EXPECT_EQ(strip.calls.size(), released);
    workspace->Teardown();
}

} // namespace
