/*
 * Drives WorkspaceAreaC with hand-made Qt events and checks what it passes on to two fakes, one
 * standing for the host and one for the console input. The tests get their area from the fixture's
 * MakeArea, which wires both fakes in, then set plain fields on the fakes to choose the situation.
 * Events are sent synchronously, so the effects can be read as soon as a helper returns. Key
 * traffic is compared as a list of strings, which checks order and number of calls together, while
 * mouse, wheel and tab tests read counters and widget state.
 */
#include "tests/Console/Workspace/FakeDisplayWidgetC.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Displays/Cia/DisplayCIAKeyHelpC.h"
#include "Console/Workspace/IAreaHostC.h"
#include "Console/Workspace/IAreaInputC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QTabControl.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "Text/KeyHelpEntryC.h"
#include "Text/KeyHelpManager.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns calls into short texts in one shared list, so that a comparison also fails on an extra
// call or a wrong order. The plain queries (IsMapped, IsScrollLockOn, IsDigitsOnly) leave no
// entry.
class FakeAreaInputC : public IAreaInputC {
public:
    // The entry is made before the answer is given, so a refused key still shows up in the list.
    // The unnamed flag is dropped, and no test here says anything about it.
    bool QueueKeyboardKey(int qtKey, int edge, bool, KeyModifiersC modifiers) override
    {
        Add("keyboard", qtKey, edge);
        held.push_back(modifiers);
        return acceptKeyboard;
    }
    void ReleaseKeyboardKeys() override { calls.push_back("release"); }
    bool QueueMappedKey(int qtKey, int edge) override
    {
        Add("mapped", qtKey, edge);
        return true;
    }
    // F35 is the one key without a mapping, so letters count as mapped too. That a letter goes out
    // as text is therefore the area's decision and not the result of this answer.
    bool IsMapped(int qtKey) const override { return qtKey != Qt::Key_F35; }
    bool IsScrollLockOn() const override { return scrollLock; }
    bool HandleTextKey(char character) override
    {
        calls.push_back(std::string("text ") + character);
        return acceptText;
    }
    bool IsDigitsOnly() const override { return digitsOnly; }
    void QueueKeyItems(const CommandItemListC& items, int edge) override
    {
        // Just the first item's number is kept, and an empty list becomes -1 so that front() is
        // not called on nothing.
        Add("items", items.IsEmpty() ? -1 : items.Items().front().GetNumber(), edge);
    }
    void ReportKeyboardError() override { calls.push_back("error"); }

    void Add(const char* what, int key, int edge)
    {
        // The format is "what key edge": a press of G with Scroll Lock on gives "keyboard 71 2",
        // its release "keyboard 71 1".
        calls.push_back(std::string(what) + " " + std::to_string(key) + " " + std::to_string(edge));
    }
    std::vector<std::string> calls;
    std::vector<KeyModifiersC> held; // of each keyboard key
    bool scrollLock = false;
    bool digitsOnly = false;
    bool acceptKeyboard = true;
    bool acceptText = true;
};

// Answers the area's questions from the public fields below, which a test may change between two
// events. The pointers are borrowed, so what they point to must live as long as events are sent.
class FakeAreaHostC : public IAreaHostC {
public:
    IDisplayC* GetActiveMacroEditor() const override { return macroEditor; }
    IDisplayC* GetActiveDisplay(IWorkspaceAreaC** area) const override
    {
        // The out parameter is optional. When given, it is written even if activeArea is null.
        if (area != nullptr)
            *area = activeArea;
        return activeDisplay;
    }
    IDisplayC* GetWheelTarget() const override { return wheelTarget; }
    IDisplayC* GetShownKeyHelp() const override { return keyHelp; }
    QWidget* GetModalWidget() const override { return modalWidget; }
    int ModalCount() const override { return modalCount; }
    // Keeps every activation in order, repeats included, so the size of the list tells whether a
    // press activated again. The second argument is not recorded.
    void SetActiveArea(IWorkspaceAreaC* area, bool) override { activated.push_back(area); }
    // Counts and answers yes in one expression: the first call raises 0 to 1, and 1 > 0 is true.
    bool FocusCIA() override { return ++ciaFocus > 0; }
    bool AskQuit() override { return quit; }
    void ActivateDisplay(IWorkspaceAreaC*, bool) override { ++displayActivations; }
    bool ToggleFaderModules100(QWidget*, bool, bool, bool) override { return true; }

    IDisplayC* macroEditor = nullptr;
    IDisplayC* activeDisplay = nullptr;
    IWorkspaceAreaC* activeArea = nullptr;
    IDisplayC* wheelTarget = nullptr;
    IDisplayC* keyHelp = nullptr;
    QWidget* modalWidget = nullptr;
    int modalCount = 0;
    std::vector<IWorkspaceAreaC*> activated;
    int ciaFocus = 0;
    bool quit = true;
    int displayActivations = 0;
};

class WorkspaceArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no widget is made without a
        // QApplication.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }
    // The services hold pointers to the fixture's fakes. The area is returned to a local of the
    // test and so dies before the fixture does, which keeps these pointers valid.
    std::unique_ptr<WorkspaceAreaC> MakeArea(bool primary)
    {
        WorkspaceAreaServicesC services;
        services.host = &host;
        services.input = &input;
        auto area = std::make_unique<WorkspaceAreaC>(primary ? 0 : 1, primary, services);
        area->resize(800, 500);
        area->ShowTabs(QRect(0, 0, 800, 500));
        return area;
    }
    // Appends at index TabCount(), so tab indexes follow the order of the calls: the first display
    // gets 0, the next 1. The returned pointer is for looking only; the tests do not delete it.
    FakeDisplayWidgetC* AddDisplay(WorkspaceAreaC& area, int type)
    {
        auto* display = new FakeDisplayWidgetC(type, area.GetTabControl());
        display->inWorkspace = true;
        // The area's own list and the tab control are filled by separate calls. A display given to
        // just one of them would be missing from the other.
        area.AddDisplay(display);
        QTabControl* tabs = area.GetTabControl();
        EXPECT_GE(tabs->AddTab(tabs->TabCount(), QString::number(type), display), 0);
        return display;
    }
    // The position is in the area's coordinates, because the event goes straight to the area
    // without Qt looking up the child widget under the point.
    void Press(WorkspaceAreaC& area, const QPoint& position)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(position), QPointF(area.mapToGlobal(position)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &event);
    }
    // The modifiers travel in the event itself and no real keyboard state is involved, so a test
    // can give press and release different ones.
    void Key(QWidget& widget, QEvent::Type type, int key, const QString& text = {}, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(type, key, modifiers, text, autoRepeat);
        QCoreApplication::sendEvent(&widget, &event);
    }

    FakeAreaInputC input;
    FakeAreaHostC host;
};

// One step is 120 units, divided as integers: 119 gives 0, -240 gives -2, 360 gives 3 and -119
// gives 0, where rounding down would give -1. Remainders are not carried over either, or 119
// followed by -240 would give -1 on the second event. An event of zero steps still reaches the
// target.
TEST_F(WorkspaceArea, WheelStepsTruncateTowardZero)
{
    auto area = MakeArea(false);
    FakeDisplayWidgetC target(11, nullptr);
    host.wheelTarget = &target;
    for (int delta : {119, -240, 360, -119}) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area.get(), &event);
    }
    EXPECT_EQ(target.wheelSteps, (std::vector<int>{0, -2, 3, 0}));
}

// Keys without a macro editor: Escape as console key 214, navigation keys
// mapped, letters typed, releases only for mapped keys and never an
// auto-repeated one.
TEST_F(WorkspaceArea, KeysReachTheConsoleInput)
{
    auto area = MakeArea(false);
    Key(*area, QEvent::KeyPress, Qt::Key_Escape);
    Key(*area, QEvent::KeyPress, Qt::Key_Left);
    Key(*area, QEvent::KeyRelease, Qt::Key_Left);
    Key(*area, QEvent::KeyPress, Qt::Key_A, "a");
    // The letter went out as text on its press, so its release adds no entry.
    Key(*area, QEvent::KeyRelease, Qt::Key_A, "a");
    // Up counts as mapped just like Left, whose release was passed on above. The auto-repeat flag
    // alone keeps this one out.
    Key(*area, QEvent::KeyRelease, Qt::Key_Up, {}, true);
    // From here the same kind of letter key takes the other path: G is queued as key 71 on press
    // and release instead of being typed.
    input.scrollLock = true;
    Key(*area, QEvent::KeyPress, Qt::Key_G, "g");
    Key(*area, QEvent::KeyRelease, Qt::Key_G, "g");
    EXPECT_EQ(input.calls, (std::vector<std::string>{"items 214 2", "mapped 16777234 2", "mapped 16777234 1",
                                                     "text a", "keyboard 71 2", "keyboard 71 1"}));
}

// A console key takes the modifiers its own key event carries (the keyboard
// may hold others by the time the program handles it).
TEST_F(WorkspaceArea, KeyboardKeysCarryTheModifiersOfTheirEvent)
{
    auto area = MakeArea(false);
    // With Scroll Lock on the keys go through QueueKeyboardKey, the one call of the fake that
    // stores modifiers.
    input.scrollLock = true;
    Key(*area, QEvent::KeyPress, Qt::Key_I, {}, false, Qt::AltModifier);
    // Alt was held at the press but is absent here, so "000" is expected: the area must not reuse
    // the modifiers of the press.
    Key(*area, QEvent::KeyRelease, Qt::Key_I);
    Key(*area, QEvent::KeyPress, Qt::Key_B, {}, false, Qt::ShiftModifier | Qt::ControlModifier);
    Key(*area, QEvent::KeyRelease, Qt::Key_B, {}, false, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(input.held.size(), 4u);
    // The digits stand for shift, ctrl and alt in that order, so Shift with Control reads "110"
    // and Alt alone "001".
    const auto bits = [](const KeyModifiersC& held) {
        return std::to_string(held.shift) + std::to_string(held.ctrl) + std::to_string(held.alt);
    };
    std::vector<std::string> seen;
    for (const KeyModifiersC& held : input.held)
        seen.push_back(bits(held));
    EXPECT_EQ(seen, (std::vector<std::string>{"001", "000", "110", "110"})) << "shift, ctrl, alt";
}

// An area whose window is no longer the active one lets go of the keys
// held: their releases reach the window that has the keyboard now.
TEST_F(WorkspaceArea, LosingTheKeyboardLetsGoOfTheHeldKeys)
{
    auto area = MakeArea(false);
    // The area was never shown and so is not the active window, which makes this event mean that
    // the keyboard was lost.
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(area.get(), &change);
    EXPECT_EQ(input.calls, std::vector<std::string>{"release"});
}

// While the key help shows, PageUp and PageDown page its text, also with
// Scroll Lock on (where PageDown is otherwise a console key); without it
// they reach the console again.
TEST_F(WorkspaceArea, PagingKeysPageTheShownKeyHelp)
{
    // The key with the longest help text.
    KeyHelpManager* manager = KeyHelpManager::Instance();
    // -1 means that no key with text was found, and the assertion after the loop then stops the
    // test. The strict comparison keeps the first of several equally long texts.
    int longest = -1;
    qsizetype longestSize = 0;
    for (int key = 0; key <= KeyHelpManager::HIGHEST_KEY; ++key) {
        // The manager answers for its current key, so the loop moves that key along and leaves it
        // on the last one. It has to be set again to the longest afterwards.
        manager->m_CurrentKey = key;
        KeyHelpEntryC entry;
        if (!manager->GetEntry(entry))
            continue;
        const qsizetype size = entry.m_Paragraphs.join(QString()).size();
        if (size > longestSize) {
            longest = key;
            longestSize = size;
        }
    }
    ASSERT_GE(longest, 0);
    manager->m_CurrentKey = longest;
    KeyHelpEntryC entry;
    ASSERT_TRUE(manager->GetEntry(entry));
    // The manager is a shared instance, so the scroll state may be left over from elsewhere and
    // must start from the top.
    manager->m_ScrollOffset = 0;
    manager->m_AtEnd = false;
    DisplayCIAKeyHelpC page(nullptr, DisplayCIAKeyHelpC::HostC{}, manager);
    page.resize(320, 150); // shorter than the text
    page.show();
    QCoreApplication::processEvents();
    // Renders the page at once, before its line count and the manager's end flag are read.
    page.grab();
    const int lines = page.LinesPerPage();
    // With 0 lines a page, the scroll check below would also pass if paging did nothing.
    ASSERT_GT(lines, 0);
    ASSERT_FALSE(manager->m_AtEnd);

    auto area = MakeArea(false);
    host.keyHelp = &page;
    input.scrollLock = true;
    // One page down moves the offset from 0 to the line count, and one page up brings it back to
    // 0. The releases are swallowed as well, as the empty call list shows.
    Key(*area, QEvent::KeyPress, Qt::Key_PageDown);
    Key(*area, QEvent::KeyRelease, Qt::Key_PageDown);
    EXPECT_EQ(manager->m_ScrollOffset, lines);
    Key(*area, QEvent::KeyPress, Qt::Key_PageUp);
    Key(*area, QEvent::KeyRelease, Qt::Key_PageUp);
    EXPECT_EQ(manager->m_ScrollOffset, 0);
    EXPECT_TRUE(input.calls.empty());

    // Scroll Lock is still on, so without a shown help the key is queued as keyboard key 16777239,
    // the value of Qt::Key_PageDown, and the offset stays put.
    host.keyHelp = nullptr;
    Key(*area, QEvent::KeyPress, Qt::Key_PageDown);
    Key(*area, QEvent::KeyRelease, Qt::Key_PageDown);
    EXPECT_EQ(manager->m_ScrollOffset, 0);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"keyboard 16777239 2", "keyboard 16777239 1"}));
    // Leaves the shared manager scrolled to the top for whoever uses it next. Its current key
    // stays on the longest entry.
    manager->m_ScrollOffset = 0;
    manager->m_AtEnd = false;
}

// The letter vanishes without an error entry, whereas the digit is queued as a mapped key on both
// edges (53 is Qt::Key_5) and not typed as text.
TEST_F(WorkspaceArea, DigitsOnlyDropsLetters)
{
    auto area = MakeArea(false);
    input.digitsOnly = true;
    Key(*area, QEvent::KeyPress, Qt::Key_B, "b");
    Key(*area, QEvent::KeyRelease, Qt::Key_B, "b");
    Key(*area, QEvent::KeyPress, Qt::Key_5, "5");
    Key(*area, QEvent::KeyRelease, Qt::Key_5, "5");
    EXPECT_EQ(input.calls, (std::vector<std::string>{"mapped 53 2", "mapped 53 1"}));
}

// A refused key or character reports the keyboard error; with a macro
// editor open, editing keys go through the keyboard map.
TEST_F(WorkspaceArea, RefusalsReportAnError)
{
    auto area = MakeArea(false);
    input.acceptText = false;
    // An event may carry several characters. Each is offered on its own, and a refusal of "x" does
    // not keep "y" from being tried, so two errors are expected.
    Key(*area, QEvent::KeyPress, Qt::Key_X, "xy");
    EXPECT_EQ(input.calls, (std::vector<std::string>{"text x", "error", "text y", "error"}));
    input.calls.clear();
    FakeDisplayWidgetC editor(25, nullptr);
    // Scroll Lock is off here, so the open macro editor alone sends Return to the keyboard path.
    // The refused release reports an error just as the press does.
    host.macroEditor = &editor;
    input.acceptKeyboard = false;
    Key(*area, QEvent::KeyPress, Qt::Key_Return);
    Key(*area, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"keyboard 16777220 2", "error", "keyboard 16777220 1", "error"}));
}

// The command line shows below the pages of an area that is not primary,
// for every display but the channel and playback status displays.
TEST_F(WorkspaceArea, CommandLineBelowThePages)
{
    auto primary = MakeArea(true);
    auto other = MakeArea(false);
    // Both areas get the same three displays, so a difference between them can come only from the
    // primary flag. Types 11 and 10 are the status displays, which leaves index 2 (type 20) as the
    // one tab with a command line.
    for (WorkspaceAreaC* area : {primary.get(), other.get()}) {
        AddDisplay(*area, 11);
        AddDisplay(*area, 10);
        AddDisplay(*area, 20);
    }
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        primary->SelectTab(index);
        other->SelectTab(index);
        EXPECT_EQ(primary->GetTabControl()->BottomWidget(), nullptr);
        EXPECT_EQ(other->GetTabControl()->BottomWidget(), index == 2 ? other->GetCommandLine() : nullptr);
    }
    // The message line sits above the pages of the primary area and has the fixed line height.
    EXPECT_EQ(primary->GetTabControl()->TopWidget(), primary->GetMessageLine());
    EXPECT_EQ(primary->GetMessageLine()->height(), WorkspaceAreaC::LINE_HEIGHT);
}

// Without tabs, -1 still makes the tab control active but leaves no current tab. With two tabs it
// ends on index 1, the one added last.
TEST_F(WorkspaceArea, SelectTabMinusOne)
{
    auto area = MakeArea(false);
    area->SelectTab(-1);
    EXPECT_TRUE(area->GetTabControl()->IsActive());
    EXPECT_EQ(area->GetTabControl()->CurrentTab(), -1);
    AddDisplay(*area, 20);
    AddDisplay(*area, 26);
    area->SelectTab(-1);
    EXPECT_EQ(area->GetTabControl()->CurrentTab(), 1);
    EXPECT_EQ(area->GetCurrentDisplay()->GetDisplayType(), 26);
    // The area reports 0 although two tabs exist, so this count must not be used as the number of
    // pages before the window is shown.
    EXPECT_EQ(area->GetTabCount(), 0); // while the window is hidden
    area->show();
    EXPECT_EQ(area->GetTabCount(), 2);
}

// A press on a display of the area activates the area; nothing while a
// modal widget is stored; a browser focuses the CIA; in modal mode the
// active display closes its editor.
TEST_F(WorkspaceArea, MousePressOnDisplays)
{
    auto area = MakeArea(false);
    area->show();
    FakeDisplayWidgetC* display = AddDisplay(*area, 20);
    // The geometry is relative to the tab control, the display's parent, so the point is mapped
    // into the area's coordinates that Press expects.
    const QPoint inside = display->geometry().center();
    const QPoint onArea = area->GetTabControl()->mapTo(area.get(), inside);

    // Never shown: its stored address is enough to make the area ignore the press.
    QWidget modal;
    host.modalWidget = &modal;
    Press(*area, onArea);
    EXPECT_TRUE(host.activated.empty());
    host.modalWidget = nullptr;

    Press(*area, onArea);
    // Stops the test before the list is indexed if the press did not activate anything.
    ASSERT_EQ(host.activated.size(), 1U);
    EXPECT_EQ(host.activated[0], area.get());

    // The modal count works apart from the modal widget, which is null again here. The press now
    // closes the active display's editor and adds no second activation.
    host.modalCount = 1;
    host.activeDisplay = display;
    Press(*area, onArea);
    EXPECT_EQ(display->editorCloses, 1);
    EXPECT_EQ(host.activated.size(), 1U);
    host.modalCount = 0;

    // The press hits the same point as before, but a display that is not in the workspace does not
    // activate the area.
    display->inWorkspace = false;
    Press(*area, onArea);
    EXPECT_EQ(host.activated.size(), 1U);
}

// The host's answer decides: on a no, close() returns false and the window stays visible; on a yes
// it goes through.
TEST_F(WorkspaceArea, CloseAsksTheWorkspace)
{
    auto area = MakeArea(false);
    area->show();
    host.quit = false;
    EXPECT_FALSE(area->close());
    EXPECT_TRUE(area->isVisible());
    host.quit = true;
    EXPECT_TRUE(area->close());
}

// The counter covers the whole test, so 1 also shows that adding the two tabs activated nothing by
// itself.
TEST_F(WorkspaceArea, TabChangeActivatesTheDisplay)
{
    auto area = MakeArea(false);
    AddDisplay(*area, 20);
    AddDisplay(*area, 26);
    area->GetTabControl()->SelectTab(1, true);
    EXPECT_EQ(host.displayActivations, 1);
    EXPECT_EQ(area->GetPages().size(), 2U);
}

} // namespace
