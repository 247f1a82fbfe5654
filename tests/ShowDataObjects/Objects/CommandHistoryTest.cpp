/*
 * Exercises the undo history of executed commands and the packed form of a single command record.
 * The tests append records, give them undo steps, walk back with UndoLast or UndoToIndex, and
 * check which records survive the next step. A fake listener can veto additions and captures
 * notifications, while a recording observer captures change reports. Order matters: a step goes to
 * the newest record, so a command is added first and its step requested afterwards.
 */
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"

#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ShowObjectTest::LogRoot;
using ShowObjectTest::RecordingObserver;

// Stands in for the history's listener. Its answer to MayAddRecord comes from allow, so a test can
// switch the veto on and off between two additions.
class RecordingListener : public CommandHistory::ListenerC {
public:
    void OnNewUndoStep(std::int32_t step) override { steps.push_back(step); }
    void OnHistoryCleared() override { ++cleared; }
    void OnRecordAdded(const CommandRecordC& record) override
    {
        // A record may have a null text, and building a std::string from null is undefined, so
        // null is logged as an empty string.
        added.push_back(record.GetCommandText() ? record.GetCommandText() : "");
    }
    bool MayAddRecord(const CommandRecordC&) override { return allow; }

    bool allow = true;
    std::vector<std::int32_t> steps;
    std::vector<std::string> added;
    int cleared = 0;
};

// Returns a raw pointer that the tests hand straight to AddRecord and never delete or use again
// themselves.
CommandRecordC* Command(const char* text, std::int32_t kind = 1)
{
    return new CommandRecordC("Console", text, 0, kind);
}

// Appends a command and gives it the next undo step, as the engine and the
// storage do for one executed command.
std::int32_t Execute(CommandHistory& history, const char* text, std::int32_t kind = 1)
{
    // The record must be in the history before the step is taken, because NextUndoStep marks the
    // newest record. The other way round, the step would land on the previous command.
    history.AddRecord(Command(text, kind), false);
    return history.NextUndoStep(false);
}

std::string TextAt(const CommandHistory& history, std::size_t index)
{
    const CommandRecordC* record = history.At(index);
    return record && record->GetCommandText() ? record->GetCommandText() : "<none>";
}

} // namespace

TEST(CommandHistory, AppendsWithoutListenerAndAsksListenerWhenSet)
{
    CommandHistory history;
    // A null record is ignored and adds no empty entry.
    history.AddRecord(nullptr, false);
    EXPECT_EQ(history.Count(), 0u);

    // No listener: the record is kept all the same.
    history.AddRecord(Command("Chan 1 At Full"), false);
    ASSERT_EQ(history.Count(), 1u);
    EXPECT_TRUE(history.IsStepOpen());

    RecordingListener listener;
    history.SetListener(&listener);
    listener.allow = false;
    history.AddRecord(Command("refused"), false);
    EXPECT_EQ(history.Count(), 1u);
    // With true as second argument the record is kept although the listener still refuses. It
    // bypasses OnRecordAdded as well, which is why the log below holds only "Record Cue 1".
    history.AddRecord(Command("skips the listener"), true);
    EXPECT_EQ(history.Count(), 2u);
    listener.allow = true;
    history.AddRecord(Command("Record Cue 1"), false);
    EXPECT_EQ(history.Count(), 3u);
    EXPECT_EQ(listener.added, std::vector<std::string>{"Record Cue 1"});
    // The listener was declared after the history and is destroyed before it, so it is detached
    // here to leave the history no dangling pointer.
    history.SetListener(nullptr);
}

TEST(CommandHistory, ConsecutiveAutomaticRecordsShareOne)
{
    CommandHistory history;
    history.AddRecord(new CommandRecordC("Vek", "[Group]", -1, CommandRecordC::KIND_AUTOMATIC), false);
    // Directly after another automatic record this one is not appended: the first keeps its place
    // and its text "[Group]".
    history.AddRecord(new CommandRecordC("Vek", "[Cue]", -1, CommandRecordC::KIND_AUTOMATIC), false);
    ASSERT_EQ(history.Count(), 1u);
    EXPECT_EQ(TextAt(history, 0), "[Group]");
    // An ordinary command ends the run, so the automatic record after it gets its own entry: 1 + 1
    // + 1 = 3.
    history.AddRecord(Command("Group 1 Enter"), false);
    history.AddRecord(new CommandRecordC("Vek", "[Cue]", -1, CommandRecordC::KIND_AUTOMATIC), false);
    EXPECT_EQ(history.Count(), 3u);
}

TEST(CommandHistory, StepsMarkOnlyTheFirstStepOfARecord)
{
    CommandHistory history;
    RecordingListener listener;
    history.SetListener(&listener);

    EXPECT_FALSE(history.MarkStep(CommandRecordC::UNDO_STEP, 5)) << "empty history";
    history.AddRecord(Command("Chan 1 At 50"), false);
    const std::int32_t first = history.NextUndoStep(false);
    const std::int32_t second = history.NextUndoStep(false);
    EXPECT_EQ(second, first + 1) << "the counter advances although the record keeps its first step";
    EXPECT_EQ(history.At(0)->HasStep(CommandRecordC::UNDO_STEP), first);
    // The listener hears only of the step that was stored on the record; the second number was
    // used up without a report.
    EXPECT_EQ(listener.steps, std::vector<std::int32_t>{first});

    // A step of 0 sets the flag: the record then has no step of that kind.
    EXPECT_TRUE(history.MarkSecondStep(0));
    EXPECT_TRUE(history.At(0)->GetFlag(CommandRecordC::SECOND_STEP));
    // The flag set by the 0 above counts as marked, so 9 is refused and HasStep goes on reporting
    // 0.
    EXPECT_FALSE(history.MarkSecondStep(9));
    EXPECT_EQ(history.At(0)->HasStep(CommandRecordC::SECOND_STEP), 0);
    history.SetListener(nullptr);
}

TEST(CommandHistory, UndoLastSkipsUnsteppedAndUndoRecords)
{
    // The history becomes A (0), unstepped (1), B (2), undo (3), unstepped (4). The first UndoLast
    // passes over 4 and 3 to reach 2, the second passes over 1 to reach 0. Positions keeps these
    // indexes in the order they were undone.
    CommandHistory history;
    const std::int32_t a = Execute(history, "A");
    history.AddRecord(Command("no step"), false);
    const std::int32_t b = Execute(history, "B");
    Execute(history, "an undo", CommandRecordC::KIND_UNDO);
    history.AddRecord(Command("no step either"), false);

    EXPECT_EQ(history.UndoLast(), b);
    std::size_t top = 0;
    ASSERT_TRUE(history.GetTopPosition(top));
    EXPECT_EQ(top, 2u);
    EXPECT_EQ(history.UndoLast(), a);
    EXPECT_EQ(history.UndoLast(), 0) << "nothing before record 0";
    EXPECT_EQ(history.Positions(), (std::vector<int>{2, 0}));
}

TEST(CommandHistory, NewStepAfterUndoDiscardsTheUndoneRecords)
{
    CommandHistory history;
    RecordingObserver observer;
    history.AddObserver(&observer);
    Execute(history, "A");
    const std::int32_t b = Execute(history, "B");
    Execute(history, "C");
    // Goes back to index 1 in one call, which undoes C and B together and returns the step of B.
    EXPECT_EQ(history.UndoToIndex(1), b);
    EXPECT_EQ(history.UndoToIndex(7), 0) << "out of range";

    // The undo itself is recorded as kind 4: the undone records stay (redo).
    Execute(history, "Undo", CommandRecordC::KIND_UNDO);
    EXPECT_EQ(history.Count(), 4u);
    EXPECT_FALSE(history.Positions().empty());

    // Drops the reports made so far, so the change looked for below must come from adding D.
    observer.calls.clear();
    // An ordinary step after an undo cuts the history at the undone position: B, C and the undo
    // record (1 to 3) go, A stays, and D takes index 1.
    Execute(history, "D");
    ASSERT_EQ(history.Count(), 2u);
    EXPECT_EQ(TextAt(history, 0), "A");
    EXPECT_EQ(TextAt(history, 1), "D");
    EXPECT_TRUE(history.Positions().empty());
    EXPECT_NE(std::find(observer.calls.begin(), observer.calls.end(),
                        RecordingObserver::Call{-1.0, -1.0, CommandHistory::CHANGE_CODE}),
              observer.calls.end());
    history.RemoveObserver(&observer);
}

TEST(CommandHistory, PopUndoRemovesOnlyANewestUndoRecord)
{
    CommandHistory history;
    Execute(history, "A");
    // With no undo record to remove, PopUndo returns 0 and leaves A in place.
    EXPECT_EQ(history.PopUndo(), 0) << "newest stepped record is not an undo";
    EXPECT_EQ(history.UndoLast(), history.At(0)->HasStep(CommandRecordC::UNDO_STEP));
    const std::int32_t undoStep = Execute(history, "Undo", CommandRecordC::KIND_UNDO);
    history.AddRecord(Command("unstepped"), false);

    // Starts at a value that is no valid index here, so a search that fails to write its result is
    // noticed.
    std::size_t index = 99;
    ASSERT_NE(history.FindLastUndo(index), nullptr);
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(history.HasUndoRecord());

    // Takes out the undo record at index 1 although an unstepped record follows it; that one moves
    // from 2 to 1. The undone position goes too, so A counts as not undone again.
    EXPECT_EQ(history.PopUndo(), undoStep);
    EXPECT_EQ(history.Count(), 2u);
    EXPECT_EQ(TextAt(history, 1), "unstepped");
    EXPECT_TRUE(history.Positions().empty());
    EXPECT_FALSE(history.HasUndoRecord());
}

TEST(CommandHistory, ClearKeepsTheCounterGrowing)
{
    CommandHistory history;
    RecordingListener listener;
    history.SetListener(&listener);
    const std::int32_t before = Execute(history, "A");
    history.ClearUndo();
    EXPECT_EQ(history.Count(), 0u);
    EXPECT_FALSE(history.IsStepOpen());
    EXPECT_EQ(listener.cleared, 1);
    // Journal records of the earlier steps outlive the clear; a new step must
    // not name them again.
    EXPECT_GT(Execute(history, "B"), before);
    history.SetListener(nullptr);
}

TEST(CommandHistory, SingletonLifecycle)
{
    // Must exist before the calls below, since two of them are meant to write to the assertion
    // log.
    LogRoot log;
    ASSERT_EQ(CommandHistory::InstanceIfAny(), nullptr);
    // Instance() reports a missing instance in the log, whereas InstanceIfAny() is the way to ask
    // whether there is one.
    EXPECT_EQ(CommandHistory::Instance(), nullptr);
    EXPECT_NE(log.AssertLog().find("No Command History Instance!"), std::string::npos);
    CommandHistory::Create();
    CommandHistory* instance = CommandHistory::Instance();
    ASSERT_NE(instance, nullptr);
    // A second Create logs an assertion and keeps the existing instance, so pointers already
    // handed out stay good.
    CommandHistory::Create();
    EXPECT_EQ(CommandHistory::Instance(), instance);
    EXPECT_NE(log.AssertLog().find("!sm_Instance"), std::string::npos);
    CommandHistory::Shutdown();
    EXPECT_EQ(CommandHistory::InstanceIfAny(), nullptr);
}

TEST(CommandRecord, PackRoundTripAndTruncations)
{
    CommandRecordC original("Console 2", "Chan 5 At Full", 77, 9);
    std::uint32_t size = 0;
    auto packed = original.Pack(size);
    ASSERT_NE(packed, nullptr);
    // Each text is a 4-byte length followed by its characters without a terminator, then come
    // value and kind with 4 bytes each: 4 + 9 + 4 + 14 + 4 + 4 = 39.
    ASSERT_EQ(size, 4u + 9 + 4 + 14 + 4 + 4);

    CommandRecordC copy(packed.get(), size);
    EXPECT_STREQ(copy.GetSourceText(), "Console 2");
    EXPECT_STREQ(copy.GetCommandText(), "Chan 5 At Full");
    EXPECT_EQ(copy.GetValue(), 77);
    EXPECT_EQ(copy.GetKind(), 9);

    // The last 4 bytes missing: texts and value, but not the kind.
    CommandRecordC shortRecord(nullptr, nullptr, 0, -5);
    EXPECT_FALSE(shortRecord.Unpack(packed.get(), size - 4));
    EXPECT_STREQ(shortRecord.GetCommandText(), "Chan 5 At Full");
    EXPECT_EQ(shortRecord.GetValue(), 77);
    EXPECT_EQ(shortRecord.GetKind(), -5);

    struct Case {
        std::vector<unsigned char> bytes;
        bool ok;
    } cases[] = {
        {{}, false},
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false},            // length far beyond the size
        {{2, 0, 0, 0, 'a'}, false},                         // text cut short
        {{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, true}, // two empty texts
    };
    for (const Case& c : cases) {
        CommandRecordC record(nullptr, nullptr, 0, 0);
        // An empty vector may return any pointer from data(), so the empty case passes null with
        // size 0 explicitly.
        EXPECT_EQ(record.Unpack(c.bytes.empty() ? nullptr : c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())),
                  c.ok);
        if (c.ok) {
            // A stored length of 0 comes back as a null text, not as an empty string, so callers
            // have to check before using it.
            EXPECT_EQ(record.GetSourceText(), nullptr);
            EXPECT_EQ(record.GetCommandText(), nullptr);
            EXPECT_EQ(record.GetValue(), 1);
            EXPECT_EQ(record.GetKind(), 2);
        }
    }
}
