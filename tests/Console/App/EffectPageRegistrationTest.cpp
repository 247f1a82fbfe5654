// The effect editor, effect status and curve pages as the program
// registers them: made by the display factory for types 51, 73 and 87 in
// place of stand-ins, the effect editor's keys in the console's input queue.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/App/EffectPageRegistration.h"
#include "Console/Displays/Cia/DisplayCIACurveC.h"
#include "Console/Displays/Cia/DisplayCIAEffectStatusC.h"
#include "Console/Displays/Cia/DisplayCIARCEC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/QueuedCommandC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"

#include <memory>

namespace {

class EffectPageRegistration : public WorkspaceFixture {
protected:
    std::unique_ptr<QWidget> Make(int type, IDisplayC*& made)
    {
        QString title;
        int number = 0;
        made = workspace->GetDisplayFactory().CreateDisplay(type, nullptr, title, number, true);
        return std::unique_ptr<QWidget>(made != nullptr ? made->GetWidget() : nullptr);
    }
};

TEST_F(EffectPageRegistration, TheThreePagesAreMadeAndTheEditorsKeysReachTheInputQueue)
{
    Start();
    VekProgram::RegisterEffectPages(*workspace);
    IDisplayC* status = nullptr;
    auto statusOwner = Make(DT_EFFECT_STATUS, status);
    EXPECT_NE(dynamic_cast<DisplayCIAEffectStatusC*>(status), nullptr);
    IDisplayC* curve = nullptr;
    auto curveOwner = Make(DT_CURVE_EDITOR, curve);
    ASSERT_NE(dynamic_cast<DisplayCIACurveC*>(curve), nullptr);
    EXPECT_NE(dynamic_cast<DisplayCIACurveC*>(curve)->GetCurveEditor(), nullptr);

    IDisplayC* made = nullptr;
    auto owner = Make(DT_EFFECT_EDITOR, made);
    auto* page = dynamic_cast<DisplayCIARCEC*>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsWidePage());
    EXPECT_TRUE(page->IsTallPage());
    // Over the real console: no effect, empty texts.
    owner->show();
    page->DoRefresh();

    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    ASSERT_NE(processor, nullptr);
    processor->ClearQueue();
    page->TrailPressed();
    std::vector<std::string> queued;
    for (const QueuedCommandC& record : processor->QueuedCommands()) {
        std::string text = std::to_string(record.source) + "/" + std::to_string(record.feedMode) + ":";
        for (const CommandItemC& item : record.items.Items())
            text += " " + (item.GetKind() == CommandItemC::KIND_TEXT ? std::string("text")
                                                                      : std::to_string(item.GetNumber())) +
                    (item.GetExtra() ? "+" : "");
        queued.push_back(text);
    }
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0], "6/5: 38");
    EXPECT_EQ(queued[1].substr(queued[1].find(':')), ": 552");
    EXPECT_EQ(queued[2], "6/0: 118 text");
    EXPECT_EQ(queued[3], "6/0: 396+");
}

} // namespace
