// The browser as the workspace's CIA home page: the marks of the display
// types the workspace opens, the console keys the workspace hands it, and
// the file choice the CIA gives the file commands.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/App/ConsoleAssemblyC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Core/MagicSheetTexts.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IMagicSheetViewC.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"
#include "Console/Displays/Editors/DisplayAdvisoryC.h"
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveRecordC.h"
#include "Console/Displays/MagicSheets/QMagicSheetControl.h"
#include "Console/Input/IKeyboardModifiersC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Controls/QGridControl.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

constexpr int BROWSER = 14;
constexpr int PATCH = 20;
constexpr int KEY_DELETE = 37;
constexpr int KEY_ENTER = 38;

class BrowserPage : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        StartWith(1, {}, {{BROWSER, [this](const DisplayMakeArgsC& args) -> IDisplayC* {
                              BrowserHostC host;
                              host.commands = &queue;
                              host.countDisplays = [this](int type) { return workspace->CountDisplaysOfType(type); };
                              return new DisplayBrowserC(args.parent, std::move(host));
                          }}});
        ASSERT_NE(cia, nullptr);
        browser = dynamic_cast<DisplayBrowserC*>(cia->GetPage(BROWSER));
        ASSERT_NE(browser, nullptr);
    }

    BrowserHandle Find(const QString& text)
    {
        for (BrowserHandle h = 1; h < 2000; ++h) {
            if (browser->Tree().FindItem(h) != nullptr && browser->Tree().GetItemText(h) == text)
                return h;
        }
        return QBrowserControl::kNullHandle;
    }

    ChooserTestQueueC queue;
    DisplayBrowserC* browser = nullptr;
};

TEST_F(BrowserPage, MarksFollowTheDisplaysTheWorkspaceOpens)
{
    const BrowserHandle patch = Find("Patch");
    EXPECT_EQ(browser->Tree().GetItemBackground(patch), QColor(Qt::transparent));
    IDisplayC* display = workspace->OpenDisplay(PATCH, true);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(browser->Tree().GetItemBackground(patch), QColor(192, 192, 192));
}

TEST_F(BrowserPage, ConsoleKeysReachTheShownBrowser)
{
    cia->ShowDisplay(BROWSER, false, 0, false, false, QString(), 1, {}, {}, 1);
    ASSERT_TRUE(workspace->IsBrowserOpen());
    browser->Tree().SetCurrentItem(Find("Setup"));
    workspace->BrowserKey(KEY_ENTER);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", "k45 k48 k38"}));
    workspace->BrowserKey(KEY_DELETE);
    EXPECT_FALSE(browser->IsPromptPending());
}

TEST_F(BrowserPage, TheChoiceReachesTheFileCommandsRelativeToTheShowFolder)
{
    ContextWrapperC* context = ContextWrapperC::Existing();
    if (context == nullptr)
        GTEST_SKIP() << "no context wrapper";
    ShowArchiveDirC& archive = context->GetShowArchiveDir();
    const QString folder = archive.GetArchivePath();
    ASSERT_FALSE(folder.isEmpty());
    archive.SetBrowserPath(folder + "Tours\\Gala.zod");
    EXPECT_EQ(cia->GetChosenFile(), "Tours/Gala.zod");
    archive.SetBrowserPath(folder);
    EXPECT_EQ(cia->GetChosenFolder(), "");
    archive.SetBrowserPath(folder + "Tours\\");
    EXPECT_EQ(cia->GetChosenFolder(), "Tours");
    // A master's file is relative already.
    archive.SetBrowserPath("Tours/Gala.zod");
    EXPECT_EQ(cia->GetChosenFile(), "Tours/Gala.zod");
}

// The browser on the CIA of a workspace over the console core: its keys go
// through the program's queue adapter into the input processor, and its
// magic sheet items open the workspace's editor.
class CoreBrowserPage : public CiaWorkspaceFixture {
protected:
    static constexpr int KEY_AT = 10;
    static constexpr int KEY_LIVE = 44;
    static constexpr int KEY_BLIND = 45;
    static constexpr int KEY_OPEN_BROWSER = 398;
    static constexpr int KEY_CANCEL = 607;
    static constexpr int ADVISORY = DisplayAdvisoryC::TYPE;

    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        moreServices = [this](WorkspaceServicesC& services) { services.core.input.modifiers = &modifiers; };
        StartWith(1, {},
                  {{BROWSER,
                    [this](const DisplayMakeArgsC& args) -> IDisplayC* {
                        BrowserHostC host;
                        host.commands = &commands;
                        host.resetSystem = [this] { workspace->ResetSystem(); };
                        host.countDisplays = [this](int type) { return workspace->CountDisplaysOfType(type); };
                        host.archivePath = [] {
                            return ContextWrapperC::Existing()->GetShowArchiveDir().GetArchivePath().toStdString();
                        };
                        host.storeChosen = [](const std::string& path, int) {
                            ContextWrapperC::Existing()->GetShowArchiveDir().SetBrowserPath(
                                QString::fromStdString(path));
                        };
                        host.magicSheetNames = [] {
                            std::vector<QString> names;
                            for (const auto& [name, sheet] : Sheets().Sheets())
                                names.push_back(name);
                            return names;
                        };
                        host.openMagicSheet = [this](const QString& name) { return workspace->OpenMagicSheet(name); };
                        return new DisplayBrowserC(args.parent, std::move(host));
                    }},
                   {ADVISORY, [this](const DisplayMakeArgsC& args) -> IDisplayC* {
                        return new DisplayAdvisoryC(args.parent, &commands);
                    }}});
        ASSERT_NE(cia, nullptr);
        browser = dynamic_cast<DisplayBrowserC*>(cia->GetPage(BROWSER));
        ASSERT_NE(browser, nullptr);
        processor = ConsoleInputProcessorC::Existing();
        ASSERT_NE(processor, nullptr);
    }

    static MagicSheetListC& Sheets() { return *ContextWrapperC::Existing()->GetMagicSheets(); }
    // Main passes of the console: the data notifier hands out the changes.
    static void Passes()
    {
        for (int pass = 0; pass < 3; ++pass)
            ContextWrapperC::Existing()->UpdataData();
    }

    // Keys as the surface sends them, run by the processor.
    void Keys(const std::vector<int>& keys)
    {
        ControlCommandListC list;
        for (int key : keys)
            list.AddKey(key);
        commands.QueueCommands(list, ControlQueueOptionsC{});
        processor->ClearQueue();
    }
    // Makes the item of the text under the parent (null: anywhere) the
    // current one; false when there is none.
    bool MakeCurrent(const QString& text, BrowserHandle under)
    {
        QBrowserControl& tree = browser->Tree();
        for (BrowserHandle h = 1; h < 2000; ++h) {
            if (tree.FindItem(h) != nullptr && tree.GetItemText(h) == text &&
                (under == QBrowserControl::kNullHandle || tree.GetParentItem(h) == under)) {
                tree.SetCurrentItem(h);
                return true;
            }
        }
        return false;
    }
    // A double click on the item under the parent (null: anywhere).
    void DoubleClick(const QString& text, BrowserHandle under = QBrowserControl::kNullHandle)
    {
        ASSERT_TRUE(MakeCurrent(text, under)) << text.toStdString();
        Q_EMIT browser->Tree().itemSelected(false);
        processor->ClearQueue();
    }

    // A PC key pressed and released on the workspace's window, as the
    // keyboard delivers it.
    void PcKey(int qtKey)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qtKey, Qt::NoModifier);
            QCoreApplication::sendEvent(Area(0), &event);
            processor->ClearQueue();
        }
    }

    // The keyboard's Scroll Lock state as the processor reads it.
    struct ScrollLockC : IKeyboardModifiersC {
        bool IsScrollLockOn() const override { return on; }
        bool on = false;
    } modifiers;
    ProcessorControlCommandsC commands;
    ConsoleInputProcessorC* processor = nullptr;
    DisplayBrowserC* browser = nullptr;
};

// After F7 the browser holds the focus and takes the console's keys for its
// navigation; what its items queue must still reach the command line.
TEST_F(CoreBrowserPage, FileItemsOfTheFocusedBrowserAskTheirQuestionInLiveAndBlind)
{
    struct CaseC {
        int modeKey;
        QString branch;
        QString item;
        int pending;
        const char* question;
    };
    const CaseC cases[] = {
        {KEY_LIVE, {}, "Save", 583, "Do you really want to save?"},
        {KEY_BLIND, {}, "Save", 583, "Do you really want to save?"},
        {KEY_LIVE, "Save As...", "Show File Archive", 587, "Do you really want to save?"},
        {KEY_BLIND, "Export...", "Show File Archive", 591, "Do you really want to export file?"},
    };
    QDir().mkpath(QString::fromStdString(
        Platform::MapDrivePath(ContextWrapperC::Existing()->GetShowArchiveDir().GetArchivePath().toStdString())));
    for (const CaseC& c : cases) {
        SCOPED_TRACE((c.branch + " > " + c.item).toStdString() + (c.modeKey == KEY_LIVE ? " in Live" : " in Blind"));
        Keys({c.modeKey, KEY_ENTER});
        Keys({KEY_OPEN_BROWSER});
        ASSERT_TRUE(workspace->BrowserHasFocus());
        BrowserHandle under = QBrowserControl::kNullHandle;
        if (!c.branch.isEmpty()) {
            DoubleClick(c.branch);
            under = browser->Tree().GetCurrentItem();
        }
        DoubleClick(c.item, under);
        EXPECT_EQ(processor->GetPendingCommand(), c.pending);
        EXPECT_EQ(cia->GetShownType(), ADVISORY);
        EXPECT_EQ(cia->GetLastRequest().text.toStdString(), c.question);
        Keys({KEY_CANCEL});
        EXPECT_EQ(processor->GetPendingCommand(), -1);
    }
}

// The operator opens a show from the focused browser and answers the
// question with the page's OK or declines it with Cancel: the console keys
// typed next reach the command line without a click on a display, as they
// did before the question, and none of them goes to the browser (whose
// Enter would ask the question again).
TEST_F(CoreBrowserPage, AfterAQuestionIsAnsweredOrDeclinedTypedKeysReachTheCommandLine)
{
    constexpr int INTENSITY = 1;
    ContextWrapperC* context = ContextWrapperC::Existing();
    // The working show, as the program opens it at its start (in the
    // program folder the start makes), saved into the show archive.
    ASSERT_TRUE(ConsoleAssemblyC::PrepareDisk());
    ASSERT_TRUE(ConsoleAssemblyC::OpenWorkingShow(workspace->GetCore()));
    const QString archive =
        QString::fromStdString(Platform::MapDrivePath(context->GetShowArchiveDir().GetArchivePath().toStdString()));
    ASSERT_TRUE(QDir().mkpath(archive));
    context->SaveShow((archive + "Demo.zod").toStdString().c_str(), 1, false, true);
    context->WaitForSave();
    ASSERT_TRUE(QFileInfo::exists(archive + "Demo.zod"));
    auto manualLevel = [context](int channel) {
        ChannelLevelListC* manual = context->GetRuntime()->GetManualList();
        const ParamLevelC* entry = manual != nullptr ? manual->FindEntry(channel, INTENSITY, false) : nullptr;
        return entry != nullptr ? entry->GetStoredLevel() : -1.0;
    };

    struct CaseC {
        bool ok;
        int channel;
    };
    for (const CaseC& c : {CaseC{true, 1}, CaseC{false, 2}}) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        Keys({KEY_OPEN_BROWSER});
        ASSERT_TRUE(workspace->BrowserHasFocus());
        DoubleClick("Open");
        const BrowserHandle open = browser->Tree().GetCurrentItem();
        DoubleClick("Show File Archive", open);
        DoubleClick("Demo.zod", browser->Tree().GetCurrentItem());
        ASSERT_EQ(cia->GetShownType(), ADVISORY);
        ASSERT_EQ(processor->GetPendingCommand(), DisplayBrowserC::KEY_OPEN_FILE);
        auto* advisory = dynamic_cast<DisplayAdvisoryC*>(cia->GetPage(ADVISORY));
        ASSERT_NE(advisory, nullptr);
        c.ok ? advisory->OkPressed() : advisory->CancelPressed();
        processor->ClearQueue();
        Passes();
        ASSERT_EQ(processor->GetPendingCommand(), -1);
        EXPECT_EQ(cia->GetShownType(), BROWSER);
        EXPECT_FALSE(workspace->BrowserHasFocus()) << "the keys go where they went before the question";

        Keys({c.channel, KEY_AT, 5, 0, KEY_ENTER});
        Passes();
        EXPECT_EQ(manualLevel(c.channel), 50.0);
        EXPECT_EQ(processor->GetPendingCommand(), -1) << "the browser's Enter asked the question again";
        EXPECT_EQ(cia->GetShownType(), BROWSER);
    }
}

// An operator makes a sheet from the browser, places channel 1 on it, and
// the channel display's sheet view shows the level typed for it.
TEST_F(CoreBrowserPage, MagicSheetItemsOpenTheEditorAndASheetShowsATypedLevel)
{
    constexpr int EDITOR = DisplayMagicSheetEditorC::DISPLAY_TYPE;
    Keys({KEY_OPEN_BROWSER});
    DoubleClick("Magic Sheet Editor");
    auto* editor = dynamic_cast<DisplayMagicSheetEditorC*>(workspace->GetDisplayFactory().FindDisplayOfType(EDITOR));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Sheet(), nullptr);
    const QString name = editor->Sheet()->Name();
    EXPECT_EQ(workspace->GetActiveDisplay(), editor);

    // The channel tool, Insert, and the channel number typed into its row.
    editor->Sheet()->SetSelected(nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(editor->InsertButton().center()), QPointF(), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &press);
    for (int step = 0; step < 3; ++step)
        editor->toolPositionChanged(1);
    ASSERT_EQ(editor->Tool(), DisplayMagicSheetEditorC::TOOL_CHANNEL);
    editor->insertItem();
    QLineEdit field;
    field.setText("1");
    editor->gridNotify(QGridControl::kNotifyValueWritten, 0, MagicSheetChannelC::ROW_CHANNEL, 1, &field);
    ASSERT_EQ(editor->Sheet()->Channels().size(), 1u);
    EXPECT_EQ(editor->Sheet()->Channels()[0]->Channel(), 1);

    // The new sheet is listed under "Magic Sheets" and opens from there.
    Passes();
    const BrowserHandle sheets = browser->ItemOfCode(DisplayBrowserC::CODE_MAGIC_SHEETS);
    ASSERT_NE(browser->Tree().GetFirstChild(sheets), QBrowserControl::kNullHandle);
    EXPECT_EQ(browser->Tree().GetItemText(browser->Tree().GetFirstChild(sheets)), name);
    Sheets().GetSheet("Balcony", true, true);
    Passes();
    DoubleClick("Balcony", sheets);
    EXPECT_EQ(editor->Sheet()->Name(), "Balcony");
    EXPECT_EQ(workspace->CountDisplaysOfType(EDITOR), 1);
    DoubleClick(name, sheets);
    EXPECT_EQ(editor->Sheet()->Name(), name);

    // The channel display steps through the active sheets: the new one is
    // there, and its symbol shows the level typed on the command line.
    const DisplayServicesC& services = DisplayServicesC::Current();
    ASSERT_NE(services.magicSheets, nullptr);
    ASSERT_TRUE(services.makeMagicSheetView);
    IMagicSheetListC::SheetC first = services.magicSheets->First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(services.magicSheets->Name(first), name);
    std::unique_ptr<IMagicSheetViewC> made(services.makeMagicSheetView(nullptr));
    auto* view = dynamic_cast<QMagicSheetControl*>(made.get());
    ASSERT_NE(view, nullptr);
    made->SetSheet(first);
    view->resize(400, 300);
    view->show();
    Keys({1, KEY_AT, 5, 0, KEY_ENTER});
    view->RefreshElement();
    ASSERT_EQ(view->Records().size(), 1u);
    ASSERT_FALSE(view->Records()[0]->rows.empty());
    EXPECT_EQ(view->Records()[0]->rows[0].text, "50");
    SaveGalleryShot(*view, "magic_sheet_typed_level.png");
}

// Each File item asks its question whether the PC keyboard is the console
// (Scroll Lock on) or types text (off), chosen by a double click or, with
// Scroll Lock on, by Return on the PC keyboard, from the browser that holds
// the focus after a click on it.
TEST_F(CoreBrowserPage, EveryFileItemAsksItsQuestionWithScrollLockOnAndOff)
{
    ContextWrapperC* context = ContextWrapperC::Existing();
    const QString archive =
        QString::fromStdString(Platform::MapDrivePath(context->GetShowArchiveDir().GetArchivePath().toStdString()));
    ASSERT_TRUE(QDir().mkpath(archive));
    // The questions come before any file is read: names are enough.
    for (const char* name : {"Demo.zod", "Show.asc", "Patch.txt"}) {
        QFile file(archive + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    struct CaseC {
        std::vector<QString> path;
        int pending;
    };
    const std::vector<CaseC> cases = {
        {{"New"}, 559},
        {{"Open", "Show File Archive", "Demo.zod"}, DisplayBrowserC::KEY_OPEN_FILE},
        {{"Save"}, DisplayBrowserC::KEY_SAVE},
        {{"Save As...", "Show File Archive"}, DisplayBrowserC::KEY_SAVE_FOLDER},
        {{"Export...", "Show File Archive"}, DisplayBrowserC::KEY_EXPORT_FOLDER},
        {{"Import", "Vek", "Show File Archive", "Demo.zod"}, DisplayBrowserC::KEY_IMPORT_FILE},
        {{"Import", "USITT ASCII", "Show File Archive", "Show.asc"}, DisplayBrowserC::KEY_IMPORT_FILE},
        {{"Import", "Patch List", "Show File Archive", "Patch.txt"}, DisplayBrowserC::KEY_IMPORT_FILE},
        {{"Print", "Print to File", "Show File Archive"}, DisplayBrowserC::KEY_PRINT_FOLDER},
        {{"Print", "Print to Printer"}, DisplayBrowserC::KEY_PRINT_SHOW},
        {{"Exit Vek"}, DisplayBrowserC::KEY_QUIT},
        {{"Power Off Console"}, DisplayBrowserC::KEY_POWER_OFF},
    };
    for (const bool scrollLock : {true, false}) {
        for (const bool byReturn : {false, true}) {
            if (byReturn && !scrollLock)
                continue; // Return types text into the command line then
            modifiers.on = scrollLock;
            for (const CaseC& c : cases) {
                QString how;
                for (const QString& step : c.path)
                    how += " > " + step;
                SCOPED_TRACE(how.toStdString() + (scrollLock ? ", Scroll Lock on" : ", Scroll Lock off") +
                             (byReturn ? ", Return" : ", double click"));
                Keys({KEY_OPEN_BROWSER});
                // The operator's click on the browser gives it the focus.
                ASSERT_TRUE(workspace->FocusCIA());
                ASSERT_TRUE(workspace->BrowserHasFocus());
                BrowserHandle under = QBrowserControl::kNullHandle;
                for (const QString& step : c.path) {
                    if (byReturn) {
                        ASSERT_TRUE(MakeCurrent(step, under)) << step.toStdString();
                        PcKey(Qt::Key_Return);
                    } else {
                        DoubleClick(step, under);
                    }
                    under = browser->Tree().GetCurrentItem();
                }
                EXPECT_EQ(processor->GetPendingCommand(), c.pending);
                EXPECT_EQ(cia->GetShownType(), ADVISORY);
                EXPECT_FALSE(cia->GetLastRequest().text.isEmpty());
                Keys({KEY_CANCEL});
                EXPECT_EQ(processor->GetPendingCommand(), -1);
            }
        }
    }
}

} // namespace
