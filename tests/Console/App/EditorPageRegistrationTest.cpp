// The macro editor as the program registers it: made by the display factory
// for type 25, its cursor blinking with the console's blink phase.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/App/EditorPageRegistration.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Displays/Editors/DisplayMacroEditorC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Controls/QMacroEditorControl.h"

#include <memory>

namespace {

class EditorPageRegistration : public WorkspaceFixture {};

TEST_F(EditorPageRegistration, TheMacroEditorsCursorFollowsTheBlinkPhase)
{
    Start();
    VekProgram::RegisterEditorPages(*workspace);
    QString title;
    int number = 0;
    IDisplayC* made =
        workspace->GetDisplayFactory().CreateDisplay(DisplayMacroEditorC::TYPE, nullptr, title, number, true);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<QWidget> owner(made->GetWidget());
    auto* editor = dynamic_cast<DisplayMacroEditorC*>(made);
    ASSERT_NE(editor, nullptr);
    QMacroEditorControl& control = *editor->Control();
    control.AppendToken(MacroTokenC{QStringLiteral("Cue"), 1, 0, 0});
    control.SetCursorEnabled(true);

    // Each tick turns the phase over; the cursor is dark in the on phase.
    BlinkPhaseC& phase = *BlinkPhaseC::Instance();
    QColor on, off;
    for (int tick = 0; tick < 2; ++tick) {
        phase.Tick();
        (phase.m_Phase ? on : off) = control.CursorColour();
    }
    ASSERT_TRUE(on.isValid() && off.isValid());
    EXPECT_LT(on.lightness(), off.lightness());
}

} // namespace
