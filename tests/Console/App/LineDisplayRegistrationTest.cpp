// The CIA's strips as the program registers them: the factory makes the
// real message line, command line and soft-key labels for the types the
// CIA manager asks for (a maker the factory refused would leave the CIA
// with placeholder strips).

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/App/LineDisplayRegistration.h"
#include "Console/Displays/Lines/DisplayCommandLineC.h"
#include "Console/Displays/Lines/DisplayMessageLineC.h"
#include "Console/Displays/Lines/DisplaySoftkeyLabelsC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/StandInDisplayC.h"

#include <functional>
#include <memory>

namespace {

class LineDisplayRegistration : public WorkspaceFixture {};

TEST_F(LineDisplayRegistration, TheCiasStripsAreTheRealDisplays)
{
    Start();
    VekProgram::RegisterLineDisplays(*workspace);
    DisplayFactoryC& factory = workspace->GetDisplayFactory();
    struct Case {
        int type;
        std::function<bool(IDisplayC*)> isReal;
    };
    const Case cases[] = {
        {StandInDisplayC::TYPE_MESSAGE_LINE, [](IDisplayC* d) { return dynamic_cast<DisplayMessageLineC*>(d) != nullptr; }},
        {StandInDisplayC::TYPE_COMMAND_LINE, [](IDisplayC* d) { return dynamic_cast<DisplayCommandLineC*>(d) != nullptr; }},
        {StandInDisplayC::TYPE_SOFT_KEY_LABELS,
         [](IDisplayC* d) { return dynamic_cast<DisplaySoftkeyLabelsC*>(d) != nullptr; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(factory.HasMaker(c.type)) << c.type;
        QString title;
        int number = 0;
        IDisplayC* made = factory.CreateDisplay(c.type, nullptr, title, number, true);
        ASSERT_NE(made, nullptr) << c.type;
        std::unique_ptr<QWidget> owner(made->GetWidget());
        EXPECT_TRUE(c.isReal(made)) << c.type;
    }
}

} // namespace
