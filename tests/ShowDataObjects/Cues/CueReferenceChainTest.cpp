// Levels that refer to palettes and presets: the value in force at a cue
// plays the level at the end of the chain of references (a preset's level
// referring to a palette, a palette's to a preset or another palette); a
// missing link stops the chain, and a chain that loops is given up with a
// log line instead of hanging.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CueListTestSupport.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

using namespace CueTest;

namespace {

constexpr int PALETTE = LevelDataC::REF_PALETTE;
constexpr int PRESET = LevelDataC::REF_PRESET;
constexpr double STORED = 33.0; // the level stored with the cue's reference

class CueReferenceChainTest : public CueListFixture {
protected:
    CueReferenceChainTest()
    {
        Hold(PALETTE, 7.0, 65.0);
        Hold(PRESET, 2.0, 40.0, PALETTE, 7.0);
        Hold(PRESET, 3.0, 45.0, PALETTE, 8.0); // palette 8 does not exist
        Hold(PALETTE, 10.0, 70.0, PRESET, 11.0);
        Hold(PRESET, 11.0, 71.0, PALETTE, 12.0);
        Hold(PALETTE, 12.0, 72.0);
        Hold(PALETTE, 20.0, 80.0, PALETTE, 21.0); // 20 -> 21 -> preset 22 -> 20
        Hold(PALETTE, 21.0, 81.0, PRESET, 22.0);
        Hold(PRESET, 22.0, 82.0, PALETTE, 20.0);
        Hold(PRESET, 30.0, 90.0, PRESET, 30.0); // refers to itself
    }

    void Hold(int type, double number, double level, int refKind = LevelDataC::REF_PLAIN, double to = -1.0)
    {
        FakeRoot::Held held;
        held.level = level;
        held.refKind = refKind;
        if (refKind != LevelDataC::REF_PLAIN)
            held.source = TObjectId(to, -1.0, -1.0);
        root.held[{type, number}] = held;
    }

    // In a list of its own, cue 1 records a reference to (kind, number)
    // for channel 1; the value in force at cue 2.
    void ValueThrough(int kind, double number, LevelDataC& value)
    {
        CueListC own;
        own.SetCueListNumber(2.0);
        own.SetShowRoot(&root);
        LevelDataC reference;
        reference.SetLevel(STORED, 0);
        reference.SetSource(kind, TObjectId(number, -1.0, -1.0));
        own.FindTarget(1.0, true, -1.0);
        own.FindTarget(2.0, true, -1.0);
        own.RecordLevel(1.0, LevelTemplateC(1, INTENSITY), reference, false, false, false, -1.0, -1.0);
        root.lookups = 0;
        EXPECT_TRUE(own.TrackedValueAt(own.FindTarget(2.0, false, -1.0), LevelTemplateC(1, INTENSITY), value));
    }
};

TEST_F(CueReferenceChainTest, ChainsPlayTheLevelAtTheirEnd)
{
    struct Case {
        const char* name;
        int kind;
        double number;
        double level;
        bool loops;
    };
    const std::vector<Case> cases = {
        {"palette", PALETTE, 7.0, 65.0, false},
        {"preset -> palette", PRESET, 2.0, 65.0, false},
        {"palette -> preset -> palette", PALETTE, 10.0, 72.0, false},
        {"preset -> missing palette: the preset's level", PRESET, 3.0, 45.0, false},
        {"missing palette: the stored level", PALETTE, 8.0, STORED, false},
        {"loop of three: the stored level", PALETTE, 20.0, STORED, true},
        {"loop entered further on", PALETTE, 21.0, STORED, true},
        {"preset referring to itself", PRESET, 30.0, STORED, true},
    };
    for (const Case& c : cases) {
        ShowObjectTest::LogRoot log;
        LevelDataC value;
        ValueThrough(c.kind, c.number, value);
        EXPECT_EQ(value.GetLevel(), c.level) << c.name;
        // The reference itself stays what the cue recorded.
        EXPECT_EQ(value.GetRefKind(), c.kind) << c.name;
        EXPECT_EQ(value.GetSource().number, c.number) << c.name;
        // A loop is seen at its first repeated link.
        EXPECT_LE(root.lookups, 4) << c.name;
        const bool logged = log.AssertLog().find("level references loop") != std::string::npos;
        EXPECT_EQ(logged, c.loops) << c.name;
    }
}

TEST_F(CueReferenceChainTest, LoopsDoNotHangTheComputations)
{
    ShowObjectTest::LogRoot log;
    LevelDataC loop;
    loop.SetLevel(STORED, 0);
    loop.SetSource(PALETTE, TObjectId(20.0, -1.0, -1.0));
    Record(1.0, 1, INTENSITY, 10.0);
    list.FindTarget(2.0, true, -1.0);
    list.FindTarget(3.0, true, -1.0);
    list.RecordLevel(2.0, LevelTemplateC(1, INTENSITY), loop, false, false, false, -1.0, -1.0);
    list.RecordLevel(3.0, LevelTemplateC(1, INTENSITY), loop, false, false, false, -1.0, -1.0);
    // Cue 3 repeats what tracks in: redundant, however the chain ends.
    EXPECT_TRUE(list.IsRedundant(list.FindTarget(3.0, false, -1.0), LevelTemplateC(1, INTENSITY), true));
    EXPECT_EQ(StateAt(3.0, 1), CueListC::STATE_REDUNDANT);
    EXPECT_EQ(Look(3.0)[std::make_pair(1, INTENSITY)], STORED);
    // The computations meet the loop on every pass; it is logged once.
    const std::string asserts = log.AssertLog();
    const std::size_t first = asserts.find("level references loop");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(asserts.find("level references loop", first + 1), std::string::npos);
}

} // namespace
