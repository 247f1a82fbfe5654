// The playback control's presses and slider moves, through the workspace's
// adapter, into the input processor's queue: the queued records read back
// (items, source, edge, execution mode, user, key click) for each mode.
#include "WorkspaceTestApp.h"

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Controls/PlaybackControlC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Action = std::function<void(PlaybackControlC&)>;

// One mouse event of the left button at the point, delivered at once.
void Mouse(QWidget& widget, QEvent::Type type, QPoint at)
{
    // A move changes no button, so it names none while the left one counts as held. A release is
    // the opposite: the left button is the one that changed and none is held any more. A press
    // names the left button in both places.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent runs the handler before it returns, so the event can live on the stack and the
    // queue can be read straight after the call.
    QCoreApplication::sendEvent(&widget, &event);
}

// Press and release are separate helpers because the go button of a submaster queues one command
// on each; a combined click would hide which half queued what.
void Press(SoftSelectButtonC& button) { Mouse(button, QEvent::MouseButtonPress, QPoint(5, 5)); }
void Release(SoftSelectButtonC& button) { Mouse(button, QEvent::MouseButtonRelease, QPoint(5, 5)); }

// Grabs the slider's handle and drags it above the track's top.
void DragSliderToTop(PlaybackControlC& control)
{
    SliderControlC& slider = control.m_slider;
    // The handle's centre is taken before the press, so the grab lands on the handle at whatever
    // level the slider stands. The x stays the same for the whole drag and only y changes, down to
    // 0.
    const QPoint handle = slider.GetHandleRect().center();
    Mouse(slider, QEvent::MouseButtonPress, handle);
    Mouse(slider, QEvent::MouseMove, QPoint(handle.x(), 0));
    Mouse(slider, QEvent::MouseButtonRelease, QPoint(handle.x(), 0));
}

class PlaybackControlQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once and the test body is not run, so the pointers below may
        // stay null without being used.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        // The expected texts are built with Word, which reads the keyword table, so the table is
        // filled before a test body starts.
        FillCommandKeywords();
        root = std::make_unique<TempVekRoot>();
        Rebuild();
    }

    // A fresh control on an empty queue.
    void Rebuild()
    {
        // The control goes first because it was given a raw pointer to the adapter, which in turn
        // was given one to the processor. The new three are then built from the processor upwards.
        control.reset();
        processor = std::make_unique<ConsoleInputProcessorC>();
        adapter = std::make_unique<ProcessorControlCommandsC>(processor.get());
        control = std::make_unique<PlaybackControlC>(nullptr, 0, adapter.get());
        control->resize(PlaybackControlC::kWidth, PlaybackControlC::kDefaultSliderHeight + 108);
        control->show();
    }

    // The texts of the items of every queued record, blank-separated.
    std::vector<std::string> QueuedTexts()
    {
        std::vector<std::string> texts;
        for (const QueuedCommandC& record : processor->QueuedCommands()) {
            std::string text;
            // The blank goes in front of every item but the first, so a keyword item and the
            // number 7 read as the keyword, one blank and "7". A record without items would still
            // add an empty string, so the size of the result is the number of records.
            for (const CommandItemC& item : record.items.Items())
                text += (text.empty() ? "" : " ") + std::string(item.GetText());
            texts.push_back(text);
        }
        return texts;
    }

    static std::string Word(CommandKeywordId id) { return CommandKeyword(id); }

    // Members are destroyed in reverse order of declaration: control, adapter, processor, then the
    // temporary root. Keep this order, since each of the middle two is pointed to by the one below
    // it.
    std::unique_ptr<TempVekRoot> root;
    std::unique_ptr<ConsoleInputProcessorC> processor;
    std::unique_ptr<ProcessorControlCommandsC> adapter;
    std::unique_ptr<PlaybackControlC> control;
};

// Each press or move as the queued records it leaves, by mode.
TEST_F(PlaybackControlQueue, EveryActionQueuesItsCommandByMode)
{
    const Action load = [](PlaybackControlC& c) { Press(c.m_loadButton); };
    const Action stop = [](PlaybackControlC& c) { Press(c.m_stopButton); };
    const Action halt = [](PlaybackControlC& c) { Press(c.m_haltButton); };
    const Action goPress = [](PlaybackControlC& c) { Press(c.m_goButton); };
    const Action goRelease = [](PlaybackControlC& c) { Release(c.m_goButton); };
    const Action slider = DragSliderToTop;
    struct CaseC {
        const char* name;
        int mode;
        int number;
        Action action;
        std::vector<std::string> expected;
    };
    // An empty list of expected texts means that the action queues no record at all, which differs
    // from a record with an empty text. A slider case expects exactly one record for its press,
    // move and release together, such as the keyword, 7 and 100 for playback 7 dragged to the top.
    const std::vector<CaseC> cases = {
        {"grandmaster load", 0, 4, load, {}},
        {"grandmaster stop", 0, 4, stop, {}},
        {"grandmaster halt", 0, 4, halt, {}},
        {"grandmaster go: no number", 0, 4, goPress, {Word(KW_Blackout)}},
        {"grandmaster go release", 0, 4, goRelease, {}},
        {"grandmaster slider", 0, 4, slider, {Word(KW_GrandmasterMove) + " 4 100"}},
        {"playback load", 1, 7, load, {Word(KW_LoadCue) + " 7"}},
        {"playback stop", 1, 7, stop, {Word(KW_PlaybackStopBack) + " 7"}},
        {"playback halt", 1, 7, halt, {Word(KW_PlaybackHalt) + " 7"}},
        {"playback go", 1, 7, goPress, {Word(KW_Go) + " 7"}},
        {"playback go release", 1, 7, goRelease, {}},
        {"playback slider at the top", 1, 7, slider, {Word(KW_vPlaybackMove) + " 7 100"}},
        {"submaster load", 2, 3, load, {Word(KW_SubAssert) + " 3"}},
        {"submaster stop", 2, 3, stop, {}},
        {"submaster halt", 2, 3, halt, {}},
        {"submaster go press", 2, 3, goPress, {Word(KW_SubBumpDown) + " 3"}},
        {"submaster go release", 2, 3, goRelease, {Word(KW_SubBumpUp) + " 3"}},
        {"submaster slider", 2, 3, slider, {Word(KW_SubMove) + " 3 100"}},
        {"mode 5 go", 5, 1, goPress, {}},
        {"mode 5 load", 5, 1, load, {}},
        {"mode 5 slider", 5, 1, slider, {}},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        // With an unfilled keyword table the comparison would rest on the numbers alone, so the
        // test stops here if this word is empty.
        ASSERT_FALSE(Word(KW_vPlaybackMove).empty());
        // A new processor for each case keeps the records of the case before out of the
        // comparison. Mode and number are set afterwards, because Rebuild replaces the control
        // that holds them.
        Rebuild();
        control->m_mode = c.mode;
        control->m_number = c.number;
        c.action(*control);
        EXPECT_EQ(QueuedTexts(), c.expected);
    }
}

// The records carry the on-screen fader's source, no edge, execution mode
// 2, the current user and the key click, and the items keep their kinds.
TEST_F(PlaybackControlQueue, RecordsCarryTheFaderModulesQueueing)
{
    // In submaster mode both the press and the release queue a record, so one go button gives two
    // records to check against the same fields.
    control->m_mode = PlaybackControlC::MODE_SUBMASTER;
    control->m_number = 3;
    Press(control->m_goButton);
    Release(control->m_goButton);
    const std::vector<QueuedCommandC> records = processor->QueuedCommands();
    ASSERT_EQ(records.size(), 2u);
    for (const QueuedCommandC& record : records) {
        EXPECT_EQ(record.source, ConsoleInputProcessorC::SOURCE_SLIDER_MODULE);
        EXPECT_EQ(record.edge, ConsoleInputProcessorC::EDGE_NONE_GIVEN);
        EXPECT_EQ(record.feedMode, 2);
        EXPECT_EQ(record.user, -1);
        EXPECT_TRUE(record.stopsMacro);
        // The count is asserted, not just expected, because the lines below index the two items.
        ASSERT_EQ(record.items.Count(), 2u);
        // The keyword stays a text item and the 3 a number item; one joined text would read the
        // same in QueuedTexts but fail here.
        EXPECT_EQ(record.items.Items()[0].GetKind(), CommandItemC::KIND_TEXT);
        EXPECT_EQ(record.items.Items()[1].GetKind(), CommandItemC::KIND_NUMBER);
        EXPECT_EQ(record.items.Items()[1].GetNumber(), 3);
    }
}

} // namespace
