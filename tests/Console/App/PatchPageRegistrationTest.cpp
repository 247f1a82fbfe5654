// The patch display and the patch and query pages as the program registers
// them: made by the display factory for types 20, 50 and 80 in place of
// stand-ins, the pages' keys in the console's input queue.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/App/PatchPageRegistration.h"
#include "Console/Displays/Cia/DisplayCIAPatchC.h"
#include "Console/Displays/Cia/DisplayCIAQueryC.h"
#include "Console/Displays/Lists/DisplayPatchC.h"
#include "Console/Core/ContextWrapperC.h"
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

TEST_F(PatchPageRegistration, ThePatchDisplayFillsTheConsolesSharedAddressMap)
{
    Start();
    VekProgram::RegisterPatchPages(*workspace);
    IDisplayC* made = Make(DisplayPatchC::TYPE);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<QWidget> owner(made->GetWidget());
    auto* display = dynamic_cast<DisplayPatchC*>(made);
    ASSERT_NE(display, nullptr);
    ContextWrapperC* wrapper = workspace->GetCore().GetWrapper();
    ASSERT_NE(wrapper, nullptr);
    // Every patch grid resets the plain keys of the wrapper's map.
    const ContextWrapperC::PatchGridMapC& rows = wrapper->GetPatchGridMap();
    EXPECT_EQ(rows.count(1.0), 1U);
    EXPECT_EQ(rows.count(32767.0), 1U);
    EXPECT_EQ(rows.count(32768.0), 0U);
    display->SetViewMode(12);
    EXPECT_EQ(display->GetGrid().m_ViewMode, 12);
}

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
