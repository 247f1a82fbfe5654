// The Edit/Status switch of the effect pages through the real workspace, CIA
// manager, input processor and soft keys, with the effect pages the program
// registers: an effect typed on the command line shows the effect status
// page; soft key 6 ("Edit") goes from one page to the other, the editor's
// last tab ("Status") from the editor to the status page. The CIA stays open with the page shown, and
// the soft keys are those of the page: Rate, Size, Axis and the two forms on
// the status page, none but Edit in the editor.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/App/EffectPageRegistration.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Cia/DisplayCIARCEC.h"
#include "Console/Displays/Cia/SoftKeyTabStrip.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/SoftkeyManager.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QMouseEvent>
#include <QPointingDevice>

#include <string>
#include <vector>

namespace {

constexpr int EFFECT_KEY = 118;
constexpr int SOFT_KEY_6 = 127;
constexpr int TOGGLE_EFFECTS = 528;
constexpr int LAST_TAB = SoftKeyTabStrip::kTabs - 1;

class EffectPagesToggleEndToEnd : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        monitors = MonitorList({{QRect(0, 0, WIDTH, HEIGHT), true}}).Monitors();
        adjust = [this](WorkspaceServicesC& services) {
            services.contextMode = [this] { return mode; };
            services.ciaClock = [this] { return now; };
            services.later = [this](std::function<void()> call) { later.push_back(std::move(call)); };
        };
        Start();
        VekProgram::RegisterEffectPages(*workspace);
        StandInDisplayC::RegisterMissing(workspace->GetDisplayFactory());
        ASSERT_TRUE(workspace->LoadMonitorConfiguration());
        cia = workspace->GetCIAManager();
        ASSERT_NE(cia, nullptr);
        ASSERT_TRUE(cia->IsOpen());
    }

    // One main pass: the queued keys, the soft keys, the displays.
    void Pass() { ContextWrapperC::Existing()->UpdataData(); }
    void Press(int key)
    {
        for (int edge : {ConsoleInputProcessorC::EDGE_DOWN, ConsoleInputProcessorC::EDGE_UP})
            ConsoleInputProcessorC::Existing()->QueueCommands(CommandItemListC(key, false, 0),
                                                             ConsoleInputProcessorC::SOURCE_FACEPANEL, edge, 0, -1,
                                                             true);
        Pass();
        Pass();
    }
    // A finger lifted from the editor's tab.
    void ReleaseTab(QWidget& editor, int tab)
    {
        const QPoint at = SoftKeyTabStrip::TabRect(editor.rect(), tab).center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, editor.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(&editor, &release);
        Pass();
        Pass();
    }
    // The labels and key ids of the current soft keys, "label>id" each.
    static std::vector<std::string> SoftKeys()
    {
        std::vector<std::string> keys;
        SoftkeyManager* manager = SoftkeyManager::Existing();
        for (int key = 0; key < SoftKeyTabStrip::kTabs; ++key)
            keys.push_back(manager->GetLabel(key).toStdString() + ">" + std::to_string(manager->GetKeyCode(key)));
        return keys;
    }
    // The shown page is the type, open and visible in the open CIA.
    void ExpectShown(int type, const char* how)
    {
        EXPECT_EQ(cia->GetShownType(), type) << how;
        EXPECT_TRUE(cia->IsOpen()) << how;
        QWidget* page = cia->GetPage(type) != nullptr ? cia->GetPage(type)->GetWidget() : nullptr;
        ASSERT_NE(page, nullptr) << how;
        EXPECT_TRUE(page->isVisible()) << how;
    }
};

TEST_F(EffectPagesToggleEndToEnd, TheSoftKeyAndTheEditorsTabSwitchThePagesWithTheirSoftKeys)
{
    const std::vector<std::string> statusKeys = {"Rate>72",       "Size>385",       "Axis>520",
                                                 "Horiz Form>386", "Vert Form>519", "Edit>528"};
    const std::vector<std::string> editorKeys = {">-1", ">-1", ">-1", ">-1", ">-1", "Edit>528"};

    // "Effect" on the command line: the effect soft keys and, outside the
    // effect kind, the status page.
    Press(EFFECT_KEY);
    ExpectShown(DT_EFFECT_STATUS, "typed");
    EXPECT_EQ(SoftKeys(), statusKeys);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press(SOFT_KEY_6);
        ExpectShown(DT_EFFECT_EDITOR, "by the soft key");
        EXPECT_EQ(SoftKeys(), editorKeys);
        EXPECT_FALSE(cia->GetEffectStatusMode());

        // Back by the editor's "Status" tab, then by the soft key.
        ASSERT_EQ(SoftkeyManager::Existing()->GetKeyCode(LAST_TAB), TOGGLE_EFFECTS);
        if (round == 0) {
            auto* editor = dynamic_cast<DisplayCIARCEC*>(cia->GetPage(DT_EFFECT_EDITOR));
            ASSERT_NE(editor, nullptr);
            ReleaseTab(*editor, LAST_TAB);
        } else {
            Press(SOFT_KEY_6);
        }
        ExpectShown(DT_EFFECT_STATUS, round == 0 ? "by the editor's tab" : "by the soft key in the editor");
        EXPECT_EQ(SoftKeys(), statusKeys);
        EXPECT_TRUE(cia->GetEffectStatusMode());
    }
}

} // namespace
