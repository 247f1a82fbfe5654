// The key-help stage: Help held, the first key pressed is explained and
// does not act.

#include "InputProcessorFixture.h"
#include "Text/KeyHelpEntryC.h"
#include "Text/KeyHelpManager.h"

#include <QtCore/qnamespace.h>

namespace {

constexpr int kHelp = 78;
constexpr int kGo = 62;
constexpr int kMark = 22;
constexpr int kSoftkey2 = 123;
constexpr int kDown = ConsoleInputProcessorC::EDGE_DOWN;
constexpr int kUp = ConsoleInputProcessorC::EDGE_UP;

// The tests send keys in two ways: SurfaceKey fills the queue itself, PcKey goes through the Qt
// key mapping. Both end in ClearQueue, which runs the queued keys, so a key's effect can be
// checked as soon as the helper returns.
class KeyHelpTest : public InputProcessorFixture {
protected:
    void SetUp() override
    {
        InputProcessorFixture::SetUp();
        // KeyHelpManager is one shared instance, so the key explained by an earlier test would
        // otherwise still be current. The test that expects INITIAL_KEY depends on this reset.
        KeyHelpManager::Shutdown();
        line->fed.clear();
    }
    void TearDown() override { KeyHelpManager::Shutdown(); }

    // A key as the surface queues it (extra flag set) or as a macro replays it.
    void SurfaceKey(int key, int edge, bool extra = true)
    {
        processor->QueueCommands(CommandItemListC(key, extra, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL, edge, 0,
                                 -1, true);
        processor->ClearQueue();
    }
    // A PC key pressed or released while Scroll Lock is on.
    void PcKey(int qtKey, int edge)
    {
        // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on with its
        // next line.
        ASSERT_TRUE(processor->QueueKeyboardKey(qtKey, edge, false));
        processor->ClearQueue();
    }
    int Explained() const { return KeyHelpManager::Instance()->m_CurrentKey; }
};

TEST_F(KeyHelpTest, TheFirstKeyWhileHelpIsHeldIsExplainedNotExecuted)
{
    SurfaceKey(kHelp, kDown);
    EXPECT_TRUE(processor->IsHelpKeyHeld());
    EXPECT_EQ(messageLine.shown.back(), 3104);
    SurfaceKey(kGo, kDown);
    SurfaceKey(kGo, kUp);
    EXPECT_EQ(Explained(), KeyHelpManager::CanonicalKeyOf(kGo));
    EXPECT_TRUE(line->fed.empty()) << "Go neither fires nor is its release passed on";

    // The second key acts normally.
    SurfaceKey(kGo, kDown);
    SurfaceKey(kGo, kUp);
    // Help is still down, but its one explanation is used up, so Go's press and release now feed
    // the line once.
    EXPECT_EQ(line->fed.size(), 1u);
    SurfaceKey(kHelp, kUp);
    EXPECT_FALSE(processor->IsHelpKeyHeld());
    EXPECT_EQ(messageLine.shown.back(), 0) << "Help's release clears the message line";
}

TEST_F(KeyHelpTest, HelpAloneExplainsHelpAndSoftKeysAreExplainedAsTheirKey)
{
    // No other key comes between press and release, so Help itself is left to be explained.
    SurfaceKey(kHelp, kDown);
    SurfaceKey(kHelp, kUp);
    EXPECT_EQ(Explained(), KeyHelpManager::CanonicalKeyOf(kHelp));

    // The slots count from zero, so slot 1 belongs to Softkey 2: key 123 is resolved to 22 before
    // its help is looked up.
    softkeys.slots[1] = kMark;
    SurfaceKey(kHelp, kDown);
    SurfaceKey(kSoftkey2, kDown);
    SurfaceKey(kSoftkey2, kUp);
    SurfaceKey(kHelp, kUp);
    // The first half left Help as the explained key. Finding kMark here also shows that releasing
    // Help does not overwrite the key explained while it was held.
    EXPECT_EQ(Explained(), KeyHelpManager::CanonicalKeyOf(kMark));
    EXPECT_TRUE(line->fed.empty());
}

TEST_F(KeyHelpTest, KeysReplayedByAMacroAreNeverExplained)
{
    SurfaceKey(kHelp, kDown);
    SurfaceKey(kGo, kDown, false);
    SurfaceKey(kGo, kUp, false);
    EXPECT_EQ(line->fed.size(), 1u) << "the replayed Go acts";
    EXPECT_EQ(Explained(), KeyHelpManager::INITIAL_KEY);
    // The replayed keys did not use up the explanation, so Go from the surface still gets it under
    // the same Help press.
    SurfaceKey(kGo, kDown);
    EXPECT_EQ(Explained(), KeyHelpManager::CanonicalKeyOf(kGo)) << "a key of the surface still is";
}

TEST_F(KeyHelpTest, PcKeysWhileF1IsHeldAreExplainedAsTheSurfaceKeys)
{
    constexpr int kRecord = 27;
    constexpr int kShortcuts = 573;
    constexpr int kNoHelp = 3105;
    struct Row {
        const char* name;
        // 0 stands for no key between F1's press and release.
        int qtKey;
        bool shift;
        int explained; // the console key whose help is shown
    };
    const Row rows[] = {
        {"R is Record", Qt::Key_R, false, kRecord},
        {"; is the shortcut list", Qt::Key_Semicolon, false, kShortcuts},
        {"Shift+A is Assert", Qt::Key_A, true, 63},
        {"F1 alone explains Help", 0, false, kHelp},
    };
    // One processor serves the whole table, and neighbouring rows expect different keys, so a row
    // cannot pass on what the one before it left.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        line->fed.clear();
        PcKey(Qt::Key_F1, kDown);
        EXPECT_TRUE(processor->IsHelpKeyHeld());
        if (row.qtKey != 0) {
            // Shift is held just for the row's key: Shift+A gives 63, while F1 goes down and up
            // unshifted.
            modifiers.shift = row.shift;
            PcKey(row.qtKey, kDown);
            PcKey(row.qtKey, kUp);
            modifiers.shift = false;
        }
        PcKey(Qt::Key_F1, kUp);
        EXPECT_EQ(Explained(), KeyHelpManager::CanonicalKeyOf(row.explained));
        EXPECT_NE(messageLine.shown.back(), kNoHelp);
        EXPECT_TRUE(line->fed.empty()) << "nothing is queued to the command line";
        EXPECT_EQ(processor->QueueLength(), 0u);
        KeyHelpEntryC entry;
        ASSERT_TRUE(KeyHelpManager::Instance()->GetEntry(entry)) << "the page has the key's help";
        if (row.explained == kShortcuts) {
            EXPECT_TRUE(entry.m_Paragraphs.join("\n").contains("Format ---------------------- F4"));
        }
    }

    // Help released, R acts again.
    PcKey(Qt::Key_R, kDown);
    PcKey(Qt::Key_R, kUp);
    EXPECT_FALSE(line->fed.empty());
}

} // namespace
