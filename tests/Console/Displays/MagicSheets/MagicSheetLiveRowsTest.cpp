// The rows of a live channel symbol: the intensity text by view, reference
// and effect, the stopped-effect background, the level and category colour
// tables, the summary of a row's colours, the markers and the lower mark.

#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveColours.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveRows.h"
#include "Console/Input/DisplayType.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "tests/Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace MagicSheetColour;

constexpr int CHANNEL = 7;
// These ids have to agree with the parameter types the constructor registers, because the category
// stored there decides in which row an entry lands.
constexpr int INTENSITY = 1;
constexpr int COLOUR_A = 11;
constexpr int COLOUR_B = 12;
constexpr int PAN = 2;
constexpr int GOBO = 20;
// Stands for an absent number, list or effect. Zero would not do, because effect 0 means a stopped
// effect.
constexpr double NONE = -1.0;

// Turns a colour into text such as "255,0,0", so a failed comparison prints readable numbers.
// Alpha is left out and does not take part in the comparison.
std::string Name(const QColor& colour)
{
    return std::to_string(colour.red()) + "," + std::to_string(colour.green()) + "," + std::to_string(colour.blue());
}

// Builds rows from one channel's entries without any widget. Row 0 is the intensity, row 1 colour,
// row 2 focus and row 3 beam, which differs from the order of the category numbers 1, 3, 2 and 4.
class MagicSheetLiveRowsTest : public ::testing::Test {
protected:
    // A list of kind 6 gives its entries a display value, which the cases reach through
    // GetDisplay(). A list of kind 1 has none, as the last case shows.
    MagicSheetLiveRowsTest() : live(6)
    {
        for (auto [id, category] : {std::pair{1, 1}, {PAN, 2}, {COLOUR_A, 3}, {COLOUR_B, 3}, {GOBO, 4}})
            show.parameterTypes.Add(ParameterTypeC(id, "p", "p", category, 0, ""));
        options.mode = MODE_LIVE;
    }

    // Finds the entry or creates it, then sets the level. A second call for the same parameter
    // returns the same entry, so state, effect and times set earlier can carry over into the next
    // check.
    ParamLevelC& Entry(int parameter, double level)
    {
        ParamLevelC* entry = live.FindEntry(CHANNEL, parameter, true);
        entry->SetLevel(level);
        return *entry;
    }

    // Needs at least one Entry() call first, because the channel looked up here is dereferenced.
    // The rows are computed anew with each call and follow later changes to the entries or
    // options.
    MagicSheetRowsC Rows() { return MakeMagicSheetRows(&show, *live.FindChannel(CHANNEL), options); }

    ShowUnderTestC show;
    ChannelLevelListC live;
    MagicSheetRowOptionsC options;
};

TEST_F(MagicSheetLiveRowsTest, IntensityTextAndBackgroundByViewReferenceAndEffect)
{
    struct CaseC {
        double level;
        int sourceCode;
        int refKind;
        double refList;
        double refNumber;
        double effect;
        bool reference;
        const char* text;
        bool stopped;
    };
    // The reference view rounds the level, so 33.333 becomes 33 and 12.5 becomes 13, while the
    // plain view keeps the decimals. Palette lists 1 to 4 give the prefixes IP, FP, CP and BP, and
    // list 6 falls back to the level. Numbers are scaled by 10000: 25000 reads 2.5. A zero level
    // reads "-" with source code 1 but "0" with 2.
    const CaseC cases[] = {
        {50.0, 0, LevelDataC::REF_PLAIN, NONE, NONE, NONE, false, "50", false},
        {33.333, 0, LevelDataC::REF_PLAIN, NONE, NONE, NONE, false, "33.333", false},
        {33.333, 0, LevelDataC::REF_PLAIN, NONE, NONE, NONE, true, "33", false},
        {12.5, 0, LevelDataC::REF_PLAIN, NONE, NONE, NONE, true, "13", false},
        {0.0, 1, LevelDataC::REF_PLAIN, NONE, NONE, NONE, false, "-", false},
        {0.0, 2, LevelDataC::REF_PLAIN, NONE, NONE, NONE, false, "0", false},
        {40.0, 0, LevelDataC::REF_PALETTE, 1.0, 50000.0, NONE, true, "IP5", false},
        {40.0, 0, LevelDataC::REF_PALETTE, 2.0, 50000.0, NONE, true, "FP5", false},
        {40.0, 0, LevelDataC::REF_PALETTE, 3.0, 25000.0, NONE, true, "CP2.5", false},
        {40.0, 0, LevelDataC::REF_PALETTE, 4.0, 50000.0, NONE, true, "BP5", false},
        {40.0, 0, LevelDataC::REF_PALETTE, 6.0, 50000.0, NONE, true, "40", false},
        {40.0, 0, LevelDataC::REF_PALETTE, 1.0, 50000.0, NONE, false, "40", false},
        {40.0, 0, LevelDataC::REF_PRESET, NONE, 30000.0, NONE, true, "Pr3", false},
        {40.0, 0, LevelDataC::REF_PLAIN, NONE, NONE, 20000.0, true, "E2", false},
        {40.0, 0, LevelDataC::REF_PLAIN, NONE, NONE, 20000.0, false, "40", false},
        {40.0, 0, LevelDataC::REF_PLAIN, NONE, NONE, 0.0, true, "40", true},
        {40.0, 0, LevelDataC::REF_PLAIN, NONE, NONE, 0.0, false, "40", true},
    };
    for (const CaseC& test : cases) {
        // All cases share one entry, so state and effect are written even where a case does not
        // use them. Otherwise the values of the case before would still apply.
        ParamLevelC& entry = Entry(INTENSITY, test.level);
        entry.SetState(test.sourceCode);
        entry.SetEffect(test.effect);
        if (test.refKind != LevelDataC::REF_PLAIN)
            entry.GetLevelData()->SetSource(test.refKind, TObjectId(test.refNumber, test.refList, NONE));
        options.referenceView = test.reference;
        const MagicSheetRowC row = Rows().rows[0];
        EXPECT_EQ(row.text.toStdString(), test.text) << test.level << " ref " << test.reference;
        // Effect 0 changes the background in both views, while a running effect changes only the
        // text, and that only in the reference view.
        EXPECT_EQ(Name(row.background), Name(test.stopped ? StoppedBackground() : Black())) << test.text;
    }

    // The timing view shows the times on black, also for a stopped effect.
    ParamLevelC& entry = Entry(INTENSITY, 40.0);
    entry.SetEffect(0.0);
    entry.SetTime(3000);
    options.timingView = true;
    const MagicSheetRowC row = Rows().rows[0];
    // The text is compared with the shared formatting function, so this check fixes which text is
    // used and not how times are written.
    EXPECT_EQ(row.text, FormatLevelTimes(&entry));
    EXPECT_EQ(Name(row.background), Name(Black()));
}

TEST_F(MagicSheetLiveRowsTest, LevelColourTable)
{
    struct CaseC {
        int t;
        int k;
        bool bright;
        int state;
        QColor colour;
    };
    // For t 0 and 7 the colour follows k. Other values of t override k: 8 and 33 give yellow, 23
    // red, 14 and 22 grey. State 8 comes before all of this, so t 23 turns from red to greyed,
    // while state 3 changes nothing. With bright false, blue and green turn pale but magenta
    // stays.
    const CaseC cases[] = {
        {0, 0, true, 0, White()},      {7, 7, true, 0, White()},       {0, 10, true, 0, White()},
        {0, 1, true, 0, Magenta()},    {7, 4, true, 0, Magenta()},     {0, 5, false, 0, Magenta()},
        {0, 2, true, 0, Blue()},       {0, 2, false, 0, LightBlue()},  {0, 3, true, 0, Green()},
        {7, 9, false, 0, MutedGreen()}, {0, 8, true, 0, Greyed()},     {0, 6, true, 0, Black()},
        {0, 11, true, 0, Black()},     {8, 2, true, 0, Yellow()},      {33, 0, false, 0, Yellow()},
        {23, 3, true, 0, Red()},       {14, 0, true, 0, Grey()},       {22, 2, true, 0, Grey()},
        {23, 3, true, 8, Greyed()},    {0, 0, true, 3, White()},
    };
    for (const CaseC& test : cases)
        EXPECT_EQ(Name(MagicSheetLevelColour(test.t, test.k, test.bright, test.state)), Name(test.colour))
            << "t " << test.t << " k " << test.k << " b " << test.bright << " state " << test.state;
}

TEST_F(MagicSheetLiveRowsTest, CategoryColourTable)
{
    struct CaseC {
        int t;
        int k;
        bool bright;
        bool tracked;
        QColor colour;
    };
    // Differs from the level table at k 5, which is amber here and magenta there. The tracked rule
    // is applied before t is looked at: t 23 with k 2 is greyed instead of red, while t 8 with k 4
    // passes as 1 and still turns yellow.
    const CaseC cases[] = {
        {0, 0, true, false, White()},      {7, 10, true, false, White()},     {0, 1, true, false, Magenta()},
        {0, 4, true, false, Magenta()},    {0, 2, true, false, Blue()},       {0, 2, false, false, LightBlue()},
        {0, 3, true, false, Green()},      {0, 3, false, false, MutedGreen()}, {0, 5, true, false, Amber()},
        {0, 8, true, false, Greyed()},     {0, 6, true, false, Black()},      {0, 9, true, false, Black()},
        {0, 12, true, false, Black()},     {8, 1, true, false, Yellow()},     {33, 1, true, false, Yellow()},
        {23, 1, true, false, Red()},       {40, 1, true, false, Grey()},
        // A tracked entry: 4 counts as 1, anything but 1 and 4 greyed at once.
        {0, 4, true, true, Magenta()},     {0, 1, true, true, Magenta()},     {23, 2, true, true, Greyed()},
        {0, 0, true, true, Greyed()},      {8, 4, true, true, Yellow()},
    };
    for (const CaseC& test : cases)
        EXPECT_EQ(Name(MagicSheetCategoryColour(test.t, test.k, test.bright, test.tracked)), Name(test.colour))
            << "t " << test.t << " k " << test.k << " b " << test.bright << " tracked " << test.tracked;
}

TEST_F(MagicSheetLiveRowsTest, SummaryRanksTheColoursOfARow)
{
    struct CaseC {
        QColor summary;
        QColor next;
        QColor result;
    };
    // The order of the arguments matters for some pairs: white and blue keep whichever came first,
    // but green gives way to blue from either side. Red replaces blue, and black gives way to
    // grey. A colour outside the ranking, here 1, 2, 3, is replaced even by black.
    const CaseC cases[] = {
        {Blue(), Green(), Blue()},           {Green(), Blue(), Blue()},       {Blue(), Red(), Red()},
        {White(), Blue(), White()},          {Blue(), White(), Blue()},       {Green(), Amber(), Green()},
        {LightBlue(), Blue(), LightBlue()},  {MutedGreen(), Green(), MutedGreen()},
        {Magenta(), Greyed(), Magenta()},    {Yellow(), Grey(), Yellow()},    {Black(), Grey(), Grey()},
        {Black(), Black(), Black()},         {QColor(1, 2, 3), Black(), Black()},
    };
    for (const CaseC& test : cases)
        EXPECT_EQ(Name(CombineMagicSheetSummary(test.summary, test.next)), Name(test.result))
            << Name(test.summary) << " + " << Name(test.next);

    // Through the rows: blue and green summarise to blue, a manual level
    // makes the colour row red; a value with its byte flag set turns the
    // rest of its category pale; other categories keep their own rows.
    Entry(COLOUR_A, 50.0).SetState(2);
    Entry(COLOUR_B, 20.0).SetState(3);
    // Only the two colour entries exist at this point, so the focus and intensity rows must stay
    // empty.
    MagicSheetRowsC rows = Rows();
    EXPECT_EQ(rows.rows[1].text, "more");
    EXPECT_EQ(Name(rows.rows[1].textColour), Name(Blue()));
    EXPECT_EQ(rows.rows[2].text, QString());
    EXPECT_EQ(rows.rows[0].text, QString());
    // Value 23 is the t that the category table maps to red, and red outranks the blue of the
    // other entry.
    Entry(COLOUR_B, 20.0).SetValueB(23);
    EXPECT_EQ(Name(Rows().rows[1].textColour), Name(Red()));

    // Takes the manual value back first. Its red would otherwise hide the pale colours checked
    // next.
    Entry(COLOUR_B, 20.0).SetValueB(0);
    // The flag sits on the first colour entry only, yet the second turns pale too. Both then
    // summarise to light blue, the pale form of the blue that won before.
    Entry(COLOUR_A, 50.0).GetDisplay()->SetFlag(true);
    Entry(GOBO, 10.0).SetState(2);
    rows = Rows();
    EXPECT_EQ(Name(rows.rows[1].textColour), Name(LightBlue())) << "pale blue and pale green: pale blue";
    EXPECT_EQ(Name(rows.rows[3].textColour), Name(Blue())) << "the beam row keeps its own bright flag";
}

TEST_F(MagicSheetLiveRowsTest, IntensityColourAndMarker)
{
    struct CaseC {
        int valueState;
        int sourceCode;
        double effect;
        int delay;
        bool byteFlag;
        QColor text;
        std::optional<QColor> marker;
    };
    // The text colour follows the source code and the marker mainly the value state: state 3 with
    // code 2 gives blue text beside a red marker. Value state 8 greys the text as well. With value
    // state 0, code 4 alone is enough for a blue marker, and a delay alone gives an amber one. The
    // byte flag only makes the text pale.
    const CaseC cases[] = {
        {8, 0, NONE, -1, false, Greyed(), Lilac()},
        {3, 2, NONE, -1, false, Blue(), Red()},
        {0, 4, NONE, -1, false, Magenta(), Blue()},
        {0, 2, 20000.0, -1, true, LightBlue(), Blue()},
        {0, 0, NONE, 500, false, White(), Amber()},
        {0, 0, 0.0, 500, false, White(), Amber()},
        {0, 0, NONE, -1, false, White(), std::nullopt},
    };
    // The entry is shared by all cases, so a delay of -1 and an effect of NONE are written to
    // clear what an earlier case left behind.
    for (const CaseC& test : cases) {
        ParamLevelC& entry = Entry(INTENSITY, 60.0);
        entry.SetState(test.sourceCode);
        entry.SetEffect(test.effect);
        entry.SetDelay(test.delay);
        entry.GetDisplay()->SetValueC(test.valueState);
        entry.GetDisplay()->SetFlag(test.byteFlag);
        const MagicSheetRowC row = Rows().rows[0];
        EXPECT_EQ(Name(row.textColour), Name(test.text)) << test.valueState << "/" << test.sourceCode;
        EXPECT_EQ(row.marker, test.marker.has_value()) << test.valueState << "/" << test.sourceCode;
        // The colour is compared only where a marker is expected; without one it has no meaning.
        if (test.marker)
            EXPECT_EQ(Name(row.markerColour), Name(*test.marker));
    }
}

TEST_F(MagicSheetLiveRowsTest, ABlindCuesTrackedLevelsAreGreyedWithoutMarkers)
{
    // No cue holds the levels: every entry is tracked.
    options.mode = MODE_BLIND_CUE;
    // Cue 1 of list 1, with the cue number scaled by 10000 and the list number plain.
    options.target = TObjectId(10000.0, 1.0, NONE);
    ParamLevelC& intensity = Entry(INTENSITY, 30.0);
    intensity.SetState(2);
    // In the live view this value state gives a red marker, as the case before shows. Here it must
    // give none, because the level is tracked.
    intensity.GetDisplay()->SetValueC(3);
    Entry(COLOUR_A, 10.0).SetState(4);
    Entry(PAN, 10.0).SetState(2);
    MagicSheetRowsC rows = Rows();
    EXPECT_EQ(Name(rows.rows[0].textColour), Name(Greyed()));
    EXPECT_FALSE(rows.rows[0].marker);
    EXPECT_EQ(Name(rows.rows[1].textColour), Name(Magenta())) << "a tracked 4 counts as 1";
    // Code 2 would be blue for a level the cue holds itself. As a tracked level, anything but 1
    // and 4 is greyed.
    EXPECT_EQ(Name(rows.rows[2].textColour), Name(Greyed()));

    intensity.SetState(5); // marked levels keep their colour
    // Magenta is what the level table gives for 5; the category table would give amber. The
    // intensity row therefore takes its colour from the level table even in a blind cue.
    EXPECT_EQ(Name(Rows().rows[0].textColour), Name(Magenta()));
}

// The mark is set as soon as one entry of the channel has a time or a delay of its own, whichever
// row it belongs to.
TEST_F(MagicSheetLiveRowsTest, LowerMarkFollowsTheEntriesOwnTimes)
{
    Entry(INTENSITY, 30.0);
    EXPECT_FALSE(Rows().lowerMark);
    Entry(INTENSITY, 30.0).SetEffect(20000.0);
    EXPECT_FALSE(Rows().lowerMark) << "an effect reference alone is no time";
    Entry(COLOUR_A, 10.0).SetTime(2000);
    EXPECT_TRUE(Rows().lowerMark);
    // Removes the first time, so that the delay set next is the only possible reason for the mark.
    Entry(COLOUR_A, 10.0).SetTime(-1);
    Entry(INTENSITY, 30.0).SetDelay(0);
    // A delay of 0 counts as a time; -1 is the value that means none.
    EXPECT_TRUE(Rows().lowerMark);
}

// Covers entries without a display value: the text still comes from the level, and the colour
// falls back to white without reading a state.
TEST_F(MagicSheetLiveRowsTest, WithoutAValueTheIntensityIsWhiteAndUnmarked)
{
    // A recorded level (kind 1) has no display value.
    ChannelLevelListC recorded(1);
    ParamLevelC* entry = recorded.FindEntry(CHANNEL, INTENSITY, true);
    entry->SetLevel(45.0);
    // Uses the recorded list in place of the fixture's live one, with the same live mode options,
    // so the missing display value is what sets this case apart.
    const MagicSheetRowsC rows = MakeMagicSheetRows(&show, *recorded.FindChannel(CHANNEL), options);
    EXPECT_EQ(rows.rows[0].text, "45");
    EXPECT_EQ(Name(rows.rows[0].textColour), Name(White()));
    EXPECT_FALSE(rows.rows[0].marker);
}

} // namespace
