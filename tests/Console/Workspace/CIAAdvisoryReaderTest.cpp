// The advisory page's data: which snapshot content keys are on, and the
// update's change table entries read from the update groups and the cues'
// tracked references.

#include "Console/Workspace/CIAAdvisoryReaderC.h"

#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/UpdateGroupC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int SCROLLER = 40;
constexpr int CYAN = 41;
// Cue, snapshot and palette numbers are multiplied by this before they go into an id, so cue 5 is
// 50000.
constexpr double SCALE = 10000.0;

class CIAAdvisoryReader : public ::testing::Test {
protected:
    // Two types share the colour category, so one channel can have two changes in a single
    // category. Cue 5 is created here for the tests to record into.
    CIAAdvisoryReader()
    {
        ParameterTypeTableC& types = *show.GetParameterTypeTable();
        types.Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, ""));
        types.Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, ""));
        types.Add(ParameterTypeC(SCROLLER, "Scroller", "S", PARAMETER_CATEGORY_COLOUR, 0, ""));
        types.Add(ParameterTypeC(CYAN, "Cyan", "C", PARAMETER_CATEGORY_COLOUR, 0, ""));
        cues = show.FindCueList(1.0, true);
        cues->FindTarget(5 * SCALE, true, CueListC::NONE);
    }

    // Records into cue 5 a level that refers to colour palette number.
    void RecordPaletteLevel(int channel, int parameter, double palette)
    {
        // The value carries both a level and a reference; palette 2 is stored as 20000.
        LevelDataC value;
        value.SetLevel(50.0, 0);
        value.SetSource(LevelDataC::REF_PALETTE, TObjectId(palette * SCALE, 3.0, -1.0));
        cues->RecordLevel(5 * SCALE, LevelTemplateC(channel, parameter), value, false, false, false, CueListC::NONE,
                          CueListC::NONE);
    }
    static void Change(UpdateGroupC& group, int channel, int parameter)
    {
        // Passing true creates the entry in a group that starts empty. No level is set, because
        // its presence alone counts as a change.
        group.Second().FindEntryLike(LevelTemplateC(channel, parameter), true);
    }

    // Declared before show, so it is built first and destroyed after it.
    TempVekRoot root;
    ShowUnderTestC show;
    CueListC* cues = nullptr;
};

TEST_F(CIAAdvisoryReader, SnapshotKeysFollowTheCommandsWordElseTheStoredSnapshot)
{
    SnapshotDataC* stored = show.FindSnapshot(7 * SCALE, true);
    // Turns the flags off first, so that only the three setters below decide the result. Called
    // after them, it would undo them.
    stored->SetIncludes(false);
    stored->SetIncludeDisplays(true); // key 0
    stored->SetIncludeEncoders(true); // key 2
    stored->SetIncludeNumbers(true);  // key 4
    struct Case {
        int word;
        double snapshot;
        std::vector<bool> offered;
    };
    // Word 10 gives keys 0 and 2 but not 4, though snapshot 7 has key 4 on, so the two sources are
    // not merged. Word 52 gives the remaining keys 1, 3 and 4. Only a word of 0 falls back to the
    // snapshot.
    const Case cases[] = {
        {2 | 8, 7, {true, false, true, false, false}},   // the word wins over the stored flags
        {4 | 16 | 32, 0, {false, true, false, true, true}},
        {0, 7, {true, false, true, false, true}},        // the stored snapshot's flags, reordered
        {0, 8, {false, false, false, false, false}},     // no such snapshot
    };
    for (const Case& c : cases) {
        ParsedCommandC command(nullptr);
        command.Action().Fields().targetType = TargetType::SNAPSHOT;
        // A snapshot of 0 in the table leaves the command without a target, so the word alone must
        // be enough.
        if (c.snapshot > 0)
            command.Action().SetTarget(TObjectId(c.snapshot * SCALE, -1.0, -1.0));
        command.Action().Fields().snapshotParts = c.word;
        EXPECT_EQ(CIAAdvisoryReaderC::SnapshotKeys(&command, &show), c.offered) << c.word << " " << c.snapshot;
    }
    // Without a command the result still has five entries, all false, rather than being empty.
    EXPECT_EQ(CIAAdvisoryReaderC::SnapshotKeys(nullptr, &show), std::vector<bool>(5, false));
    EXPECT_EQ(show.FindSnapshot(8 * SCALE, false), nullptr) << "reading made no snapshot";
}

TEST_F(CIAAdvisoryReader, UnownedChangesShowPlusWhereACategoryChanged)
{
    UpdateGroupC group;
    // Channel 2 goes in before channel 1, and channel 1 goes in twice, yet the entry must list
    // each channel once in ascending order.
    Change(group, 2, INTENSITY);
    Change(group, 1, PAN);
    Change(group, 1, SCROLLER);
    // Channel 3 is put only in the group's other list and must still appear, so both lists are
    // read.
    group.First().FindEntryLike(LevelTemplateC(3, INTENSITY), true);
    // A group number of 0 gives the "Unowned" label even though the target type is a cue.
    const CIAChangeEntryC entry = CIAAdvisoryReaderC::ChangeEntry(group, 0.0, TargetType::CUE, &show);
    EXPECT_EQ(entry.label, QStringLiteral("Unowned"));
    ASSERT_EQ(entry.channels.size(), 3u);
    // The cells run intensity, focus, colour, then a fourth that stays blank here. Channel 1
    // changed pan and scroller, so its second and third cells show a plus.
    const QStringList expected[] = {{" ", "+", "+", " "}, {"+", " ", " ", " "}, {"+", " ", " ", " "}};
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(entry.channels[c].channel, static_cast<int>(c) + 1);
        for (std::size_t row = 0; row < 4; ++row)
            EXPECT_EQ(CIAChangeTableC::CellText(entry.channels[c].cells[row]), expected[c][static_cast<int>(row)])
                << "channel " << c + 1 << " row " << row;
    }
}

TEST_F(CIAAdvisoryReader, ACuesGroupNamesTheTrackedPaletteAndMarksAMixedCategory)
{
    // Channel 1 gets one colour reference. Channel 2 gets two that differ, palettes 2 and 3, which
    // is what makes its colour cell mixed. Its intensity is never recorded, so that change has no
    // source to name.
    RecordPaletteLevel(1, SCROLLER, 2);
    RecordPaletteLevel(2, SCROLLER, 2);
    RecordPaletteLevel(2, CYAN, 3);
    UpdateGroupC group;
    Change(group, 1, SCROLLER);
    Change(group, 2, SCROLLER);
    Change(group, 2, CYAN);
    Change(group, 2, INTENSITY);
    // Packs cue 5 together with 1, the number of the fixture's cue list, so the references
    // recorded above can be found from the group's number.
    const double number = UpdateGroupC::PackCue(TObjectId(5 * SCALE, 1.0, -1.0));
    const CIAChangeEntryC entry = CIAAdvisoryReaderC::ChangeEntry(group, number, TargetType::CUE, &show);
    EXPECT_EQ(entry.label, QStringLiteral("Cue 5 "));
    ASSERT_EQ(entry.channels.size(), 2u);
    const CIAChangeCellC& single = entry.channels[0].cells[2];
    EXPECT_EQ(CIAChangeTableC::CellText(single), QStringLiteral("CP 2"));
    // Scroller refers to palette 2 and cyan to palette 3. The text names palette 2, and the plus
    // stands for the rest.
    const CIAChangeCellC& mixed = entry.channels[1].cells[2];
    EXPECT_TRUE(mixed.mixed);
    EXPECT_EQ(CIAChangeTableC::CellText(mixed), QStringLiteral("CP 2+"));
    EXPECT_EQ(CIAChangeTableC::CellText(entry.channels[1].cells[0]), QStringLiteral("+")) << "a plain level names no source";
}

TEST_F(CIAAdvisoryReader, AnEntryShowsAtMostTwelveChannels)
{
    UpdateGroupC group;
    // Two channels more than an entry holds: 1 to 12 are kept, 13 and 14 are dropped.
    for (int channel = 1; channel <= 14; ++channel)
        Change(group, channel, INTENSITY);
    const CIAChangeEntryC entry = CIAAdvisoryReaderC::ChangeEntry(group, 3.0, TargetType::SUBMASTER, &show);
    ASSERT_EQ(entry.channels.size(), static_cast<std::size_t>(CIAChangeTableC::MAX_CHANNELS));
    EXPECT_EQ(entry.channels.back().channel, 12);
}

TEST_F(CIAAdvisoryReader, WithoutAWrapperOrForOtherKindsNothingIsRead)
{
    // A null wrapper yields empty data, even when the update page is asked for.
    const CIAAdvisoryDataC none = CIAAdvisoryReaderC::Read(nullptr, CIAAdvisoryReaderC::ADVISORY_UPDATE);
    EXPECT_TRUE(none.changes.empty());
    EXPECT_TRUE(none.offered.empty());
}

} // namespace
