// The command history page on the real console: the console core with its
// show storage journalling on the test's clock, keys typed as the face panel
// types them, and the page made as the program makes it, registered with the
// console's data notifier. While shown, an executed command, an Undo and a
// change of the multi-console control state each reach the page at the next
// pass; a page hidden meanwhile catches up when shown again.

#include "tests/Console/App/PatchedConsoleFixture.h"
#include "tests/Console/Displays/Cia/ChooserTestQueue.h"

#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/DisplayCIACmdHistory.h"
#include "Controls/QGridControl.h"
#include "Controls/SoftSelectButtonC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"

#include <QCoreApplication>

namespace {

// The console's multi-console role, with the change set its displays watch.
class WatchedRoleC : public RoleC {
public:
    ChangeSetC* changeSet() override { return &changes; }
    // A backup that takes over, or gives control back.
    void SetInControl(bool inControl)
    {
        role = inControl ? Role::Master : Role::Backup;
        changes.Touch(0.0);
    }
    ChangeSetC changes;
};

class CmdHistoryPageFollows : public PatchedConsoleFixture {
protected:
    void SetUp() override
    {
        PatchedConsoleFixture::SetUp();
        if (IsSkipped())
            return;
        StartCore([this](ConsoleCoreServicesC& services) {
            services.wrapper.createMultiConsole = [this](IBrenixACNFrameworkC&, const char*, int) -> IMultiConsoleC* {
                return &watched;
            };
        });
        ShowDocumentC& document = *wrapper->GetShowDocument();
        document.SetContext(wrapper, true);
        document.GetStorage().SetClock(&clock);
        services.notifier = &core->GetNotifier();
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
        // What the program hands the page.
        DisplayCIACmdHistory::SourcesC sources;
        sources.history = [] { return static_cast<const CommandHistory*>(CommandHistory::InstanceIfAny()); };
        sources.multiConsole = [this]() -> const IMultiConsoleC* { return wrapper->GetMultiConsole(); };
        sources.userNumber = [this] { return wrapper->GetUserID(); };
        page = std::make_unique<DisplayCIACmdHistory>(nullptr, std::move(sources), &queue);
        page->SetSelectMode(1);
        page->resize(700, 289);
        page->show();
        Settle();
    }
    void TearDown() override
    {
        page.reset();
        installed.reset();
        if (wrapper != nullptr)
            wrapper->GetShowDocument()->GetStorage().SetClock(nullptr);
        PatchedConsoleFixture::TearDown();
    }

    // Passes after the storage's quiet time: the command's changes are
    // journalled, its undo step is closed and the screens had their pass.
    void Settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
            Pass();
            QCoreApplication::processEvents();
        }
    }
    void Command(const std::string& keys)
    {
        Type(keys);
        Settle();
    }

    // The texts of the page's command column, caption row left out.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> texts;
        const QGridControl& grid = *page->Grid();
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            QString text;
            grid.GetCellText(row, 1, text);
            texts.push_back(text.toStdString());
        }
        return texts;
    }

    WatchedRoleC watched;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
    ChooserTestQueueC queue;
    std::unique_ptr<DisplayCIACmdHistory> page;
};

TEST_F(CmdHistoryPageFollows, CommandsUndosAndTheControlStateShowAtTheNextPass)
{
    ASSERT_TRUE(page->isVisible());
    const std::size_t before = Listed().size();

    Command("Chan 1 @ Full Enter");
    Command("Chan 2 @ 5 0 Enter");
    std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), before + 2) << "executed commands are listed";
    EXPECT_NE(listed[before].find("1"), std::string::npos) << listed[before];
    EXPECT_NE(listed[before + 1].find("2"), std::string::npos) << listed[before + 1];
    EXPECT_EQ(page->CurrentRow(), page->Grid()->GetRowCount() - 1) << "the newest command is picked";
    EXPECT_FALSE(page->RedoButton()->isVisible());

    // Each Undo takes the newest listed command off and offers the Redo.
    Command("Undo Enter");
    EXPECT_EQ(Listed(), std::vector<std::string>(listed.begin(), listed.end() - 1));
    EXPECT_TRUE(page->RedoButton()->isVisible());
    Command("Undo Enter");
    EXPECT_EQ(Listed(), std::vector<std::string>(listed.begin(), listed.end() - 2));

    // Out of control the other side's undo steps count: none on this
    // console; back in control its own list returns.
    ASSERT_TRUE(page->InControl());
    watched.SetInControl(false);
    Settle();
    EXPECT_FALSE(page->InControl());
    EXPECT_TRUE(Listed().empty());
    watched.SetInControl(true);
    Settle();
    EXPECT_TRUE(page->InControl());
    EXPECT_EQ(Listed(), std::vector<std::string>(listed.begin(), listed.end() - 2));
}

TEST_F(CmdHistoryPageFollows, AHiddenPageCatchesUpWhenShown)
{
    Command("Chan 1 @ Full Enter");
    const std::vector<std::string> listed = Listed();
    ASSERT_FALSE(listed.empty());

    page->hide();
    Command("Chan 3 @ Full Enter");
    Command("Undo Enter");
    Command("Undo Enter");
    watched.SetInControl(false);
    Settle();
    watched.SetInControl(true);
    Settle();
    Command("Chan 4 @ Full Enter");
    page->show();
    QCoreApplication::processEvents();
    // The first command was undone, the fourth is new.
    const std::vector<std::string> now = Listed();
    ASSERT_EQ(now.size(), listed.size());
    EXPECT_NE(now.back().find("4"), std::string::npos) << now.back();
    EXPECT_FALSE(page->RedoButton()->isVisible()) << "a new command ends the redo";
}

} // namespace
