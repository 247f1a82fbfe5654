// The patch and query pages as the program registers them: made by the
// display factory for types 50 and 80 in place of stand-ins, their keys in
// the console's input queue.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/App/PatchPageRegistration.h"
#include "Console/Displays/Cia/DisplayCIAPatchC.h"
#include "Console/Displays/Cia/DisplayCIAQueryC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/QueuedCommandC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"

#include <memory>

namespace {

class PatchPageRegistration : public WorkspaceFixture {
protected:
    IDisplayC* Make(int type)
    {
        QString title;
        int number = 0;
        return workspace->GetDisplayFactory().CreateDisplay(type, nullptr, title, number, true);
    }
};

TEST_F(PatchPageRegistration, BothPagesAreMadeAndThePatchPagesKeysReachTheInputQueue)
{
    Start();
    VekProgram::RegisterPatchPages(*workspace);
    IDisplayC* query = Make(DisplayCIAQueryC::TYPE);
    ASSERT_NE(query, nullptr);
    std::unique_ptr<QWidget> queryOwner(query->GetWidget());
    EXPECT_NE(dynamic_cast<DisplayCIAQueryC*>(query), nullptr);

    IDisplayC* made = Make(DisplayCIAPatchC::TYPE);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<QWidget> owner(made->GetWidget());
    auto* page = dynamic_cast<DisplayCIAPatchC*>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsWidePage());
    EXPECT_TRUE(page->IsTallPage());
    // Refreshing over the real console: no context mode of the patch, nothing shown.
    page->DoRefresh();

    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    ASSERT_NE(processor, nullptr);
    processor->ClearQueue();
    page->InvertTiltPressed();
    page->LabelPressed();
    std::vector<std::string> queued;
    for (const QueuedCommandC& record : processor->QueuedCommands()) {
        std::string text = std::to_string(record.source) + ":";
        for (const CommandItemC& item : record.items.Items())
            text += " " + std::to_string(item.GetNumber()) + (item.GetExtra() ? "+" : "");
        queued.push_back(text);
    }
    EXPECT_EQ(queued, (std::vector<std::string>{"6: 436+ 38", "6: 11+"}));
}

} // namespace
