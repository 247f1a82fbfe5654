// The level texts and state colours every display shows: the time pair, the
// short source names with the desk's label setting, the level text's
// marks, the object and cell state colours and their priority, with the
// desk's high-contrast magenta.

#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Support/ShowUnderTestC.h"

#include "Console/Displays/Base/LevelTexts.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

#include <functional>

namespace {

// MakeEntry writes through GetDisplay() without a null check, so this must be a kind whose entries
// carry a display value.
constexpr int kDisplayKind = 6;
// Fills the parts of an object id that a test leaves out.
constexpr double kNone = OBJECT_NUMBER_NOT_GIVEN;

// A display value (kind 6) of a parameter with its times, flag and codes.
struct EntrySpecC {
    // The defaults describe a plain level of 50 with no times, source, marks or effect, so a test
    // sets only what it is about. For the times and the effect -1 means none; an effect of 0 is a
    // real value, shown as "Stop".
    int parameter = 1;
    double level = 50.0;
    int time = -1;  // first
    int delay = -1; // second
    bool byteFlag = false;
    int source = 0;  // c
    int mark = 0;    // d
    int first = 0;   // display value C
    int second = 0;  // display value D
    double effect = -1.0;
    double rate = -1.0;
    bool levelFlag = true;
};

// Mind the names when adding a field: the spec's source goes to SetState(), its rate to SetMark(),
// and its mark to value B of the display value. The caller owns the entry; a call such as
// MakeEntry(spec).get() is valid only until the end of the full expression.
std::unique_ptr<ParamLevelC> MakeEntry(const EntrySpecC& spec)
{
    auto entry = std::make_unique<ParamLevelC>(kDisplayKind);
    entry->SetChannel(1);
    entry->SetParamNumber(spec.parameter);
    entry->SetLevel(spec.level);
    entry->SetTime(spec.time);
    entry->SetDelay(spec.delay);
    entry->SetFlag(spec.byteFlag);
    entry->SetState(spec.source);
    entry->SetEffect(spec.effect);
    entry->SetMark(spec.rate);
    entry->SetLevelFlag(spec.levelFlag);
    DisplayLevelC* display = entry->GetDisplay();
    display->SetValueB(spec.mark);
    display->SetValueC(spec.first);
    display->SetValueD(spec.second);
    return entry;
}

// Installs services with just the two desk settings the texts and colours ask for. GoogleTest
// builds a new fixture for each test, so both settings start off every time.
class LevelTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callbacks read the members when called, not when installed, so a test can switch a
        // setting halfway through and the next call sees it.
        services.highContrast = [this] { return highContrast; };
        services.showRefString = [this] { return showRefString; };
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
    }

    bool highContrast = false;
    bool showRefString = false;
    DisplayServicesC services;
    // Declared after the services it points to, so it is destroyed before them.
    std::unique_ptr<ScopedDisplayServicesC> installed;
};

// The pair is written with the second time in front, in seconds: 5000 and 2000 give "2/5". A
// missing time becomes a dash, and two missing ones drop the slash. A first time of -3 or -2
// replaces the whole pair by "Man" or "Rem", and the byte flag appends " L".
TEST_F(LevelTextsTest, TimePairs)
{
    struct CaseC {
        int first;
        int second;
        bool byteFlag;
        const char* text;
    };
    const CaseC cases[] = {
        {5000, 2000, false, "2/5"}, {5000, -1, false, "-/5"}, {-1, 2000, false, "2/-"},
        {-1, -1, false, "- -"},     {-3, 2000, false, "Man"}, {-2, -1, false, "Rem"},
        {5000, 2000, true, "2/5 L"}, {-1, -1, true, "- - L"},
    };
    for (const CaseC& c : cases) {
        EntrySpecC spec;
        spec.time = c.first;
        spec.delay = c.second;
        spec.byteFlag = c.byteFlag;
        EXPECT_EQ(FormatLevelTimes(MakeEntry(spec).get()).toStdString(), c.text) << c.first << " " << c.second;
    }
    EXPECT_TRUE(FormatLevelTimes(nullptr).isEmpty());
}

// The second argument selects the kind of source: 2 gives a submaster name, 1 a cue, 6 the
// background, and 3 yields no name. Cue numbers are stored multiplied by OBJECT_NUMBER_SCALE,
// while submaster numbers are plain, so 3.0 is submaster 3 but cue 2 needs the factor.
TEST_F(LevelTextsTest, ShortNamesFollowTheLabelSetting)
{
    ShowUnderTestC show;
    // The submaster has to exist with a label before the setting is switched on, as the label is
    // read from the show.
    show.FindSubMaster(3.0, true)->SetLabel("House");
    EXPECT_EQ(ShortTargetName(TObjectId(3.0, kNone, kNone), 2, &show).toStdString(), "Sb 3");
    EXPECT_TRUE(ShortTargetName(TObjectId(3.0, 5.0, kNone), 3, &show).isEmpty());
    EXPECT_EQ(ShortTargetName(TObjectId(7.0, kNone, kNone), 6, &show).toStdString(), "Bkgrd");
    showRefString = true;
    EXPECT_EQ(ShortTargetName(TObjectId(3.0, kNone, kNone), 2, &show).toStdString(), "House");
    // A cue is named by its number even with labels on.
    EXPECT_EQ(ShortTargetName(TObjectId(2.0 * OBJECT_NUMBER_SCALE, 1.0, kNone), 1, &show).toStdString(), "Q 2");
}

TEST_F(LevelTextsTest, LevelTextMarksAndReferences)
{
    ShowUnderTestC show;
    struct CaseC {
        const char* what;
        EntrySpecC spec;
        LevelTextOptionsC options;
        const char* text;
    };
    // Four sets of options: the defaults, the plus sign in place of a level, the entry's own
    // source, and that source together with what lies under it.
    LevelTextOptionsC plain;
    LevelTextOptionsC plus;
    plus.plusOnly = true;
    LevelTextOptionsC own;
    own.ownSource = true;
    LevelTextOptionsC ownWithLevel = own;
    ownWithLevel.withLevel = true;
    // Starts from the default entry and applies one change, so each row of the table shows only
    // what sets it apart.
    auto spec = [](const std::function<void(EntrySpecC&)>& change) {
        EntrySpecC s;
        change(s);
        return s;
    };
    const CaseC cases[] = {
        {"marked intensity", spec([](EntrySpecC& s) { s.source = 5; }), plain, "MK"},
        {"marked into a cue", spec([](EntrySpecC& s) { s.source = 9; }), plain, "MK"},
        {"asserted zero", spec([](EntrySpecC& s) { s.source = 1; s.level = 0.0; }), plain, "-"},
        {"full", spec([](EntrySpecC& s) { s.level = 100.0; }), plain, "FL"},
        {"a focus level without a source", spec([](EntrySpecC& s) { s.parameter = 2; }), plus, "+"},
        {"a level", spec([](EntrySpecC& s) { s.level = 37.5; }), plain, "37.5"},
        {"an effect, stopped", spec([](EntrySpecC& s) { s.effect = 0.0; }), own, "Stop"},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(FormatLevelText(&show, MakeEntry(c.spec).get(), c.options).toStdString(), c.text) << c.what;
    }

    // Effect 3 over a level from submaster 2, with the level.
    EntrySpecC fromSub;
    // The effect number is scaled, the submaster number below is not. The level of 50 appears in
    // neither text: with withLevel the submaster that supplies it is named after the effect,
    // without it only "E3" remains.
    fromSub.effect = 3.0 * OBJECT_NUMBER_SCALE;
    auto entry = MakeEntry(fromSub);
    entry->GetLevelData()->SetSource(2, TObjectId(2.0, kNone, kNone));
    EXPECT_EQ(FormatLevelText(&show, entry.get(), ownWithLevel).toStdString(), "E3 Sb 2");
    EXPECT_EQ(FormatLevelText(&show, entry.get(), own).toStdString(), "E3");
    // A named source whose display value is flagged is not dimmable.
    entry->GetDisplay()->SetFlag(true);
    // Starts as true so that the false checked below can only come from the call. The text itself
    // stays "E3"; the flag changes just this extra answer.
    bool dimmable = true;
    EXPECT_EQ(FormatLevelText(&show, entry.get(), own, &dimmable).toStdString(), "E3");
    EXPECT_FALSE(dimmable);
    EXPECT_TRUE(FormatLevelText(&show, nullptr, plain).isEmpty());
}

// Of two colours the one with the higher priority wins, whichever argument it is: light red beats
// blue both ways round. Two colours outside the known set give black.
TEST_F(LevelTextsTest, StateColourPriority)
{
    EXPECT_EQ(AdjustLevelStateColor(LevelColour::Blue(), LevelColour::LightRed()), LevelColour::LightRed());
    EXPECT_EQ(AdjustLevelStateColor(LevelColour::LightRed(), LevelColour::Blue()), LevelColour::LightRed());
    EXPECT_EQ(AdjustLevelStateColor(LevelColour::Grey(), LevelColour::Green()), LevelColour::Green());
    EXPECT_EQ(AdjustLevelStateColor(QColor(1, 2, 3), QColor(4, 5, 6)), LevelColour::Black());
    // Either shade of magenta gives the current one.
    highContrast = true;
    // The input is the normal shade, yet the answer is the high-contrast one. Magenta is thus
    // recognised in both shades, and a colour stored before the setting changed still keeps its
    // rank.
    EXPECT_EQ(AdjustLevelStateColor(QColor(110, 40, 100), LevelColour::Grey()), QColor(190, 60, 175));
}

// With source 0 the mark decides: 8 gives yellow, 23 red, and 99 falls through to grey. A source
// such as 2 brings its own colour. Pale is not simply a lighter strong: source 5 turns from
// magenta to muted green, while source 1 stays magenta in both.
TEST_F(LevelTextsTest, ObjectColoursStrongAndPale)
{
    struct CaseC {
        int source;
        int mark;
        QColor strong;
        QColor pale;
    };
    const CaseC cases[] = {
        {2, 0, LevelColour::Blue(), LevelColour::LightBlue()},
        {3, 7, LevelColour::Green(), LevelColour::MutedGreen()},
        {5, 0, QColor(110, 40, 100), LevelColour::MutedGreen()},
        {0, 8, LevelColour::Yellow(), LevelColour::PaleYellow()},
        {0, 23, LevelColour::Red(), LevelColour::LightRed()},
        {1, 0, QColor(110, 40, 100), QColor(110, 40, 100)},
        {0, 14, LevelColour::White(), LevelColour::White()},
        {0, 99, LevelColour::Grey(), LevelColour::Grey()},
    };
    for (const CaseC& c : cases) {
        EntrySpecC spec;
        spec.source = c.source;
        spec.mark = c.mark;
        const auto entry = MakeEntry(spec);
        // Strong is the default. The same entry is then asked again with only that option changed,
        // so a difference comes from the option alone.
        ObjectColourOptionsC options;
        EXPECT_EQ(GetObjectStateColor(entry.get(), options), c.strong) << c.source << " " << c.mark;
        options.strong = false;
        EXPECT_EQ(GetObjectStateColor(entry.get(), options), c.pale) << c.source << " " << c.mark;
    }
    EntrySpecC magenta;
    magenta.source = 4;
    // Stays on for the rest of the test, which is harmless because none of the later expectations
    // is magenta.
    highContrast = true;
    EXPECT_EQ(GetObjectStateColor(MakeEntry(magenta).get(), {}), QColor(190, 60, 175));

    // Restricted: a blocked level counts as asserted, anything else not
    // asserted, marked or moving is grey; the flag off and a filtered value
    // are grey; force-reference answers red or blue.
    ObjectColourOptionsC restrict;
    restrict.restrict = true;
    EntrySpecC moving;
    // Source 2 was blue in the table above; with restrict it must turn grey.
    moving.source = 2;
    EXPECT_EQ(GetObjectStateColor(MakeEntry(moving).get(), restrict), LevelColour::Grey());
    EntrySpecC off;
    off.levelFlag = false;
    EXPECT_EQ(GetObjectStateColor(MakeEntry(off).get(), {}), LevelColour::Grey());
    EntrySpecC filtered;
    // Value C of the display value is what marks the entry as filtered, and it wins although the
    // level flag is on.
    filtered.first = 8;
    EXPECT_EQ(GetObjectStateColor(MakeEntry(filtered).get(), {}), LevelColour::Grey());
    ObjectColourOptionsC reference;
    reference.forceReference = true;
    EntrySpecC timed;
    // With forceReference a value D of 6 gives red and the default entry gives blue, so that
    // option leaves no grey. A null entry, checked last, is white instead of grey.
    timed.second = 6;
    EXPECT_EQ(GetObjectStateColor(MakeEntry(timed).get(), reference), LevelColour::Red());
    EXPECT_EQ(GetObjectStateColor(MakeEntry(EntrySpecC{}).get(), reference), LevelColour::Blue());
    EXPECT_EQ(GetObjectStateColor(nullptr, {}), LevelColour::White());
}

// A pass computes the state number and colour of one cell row from an entry. Fresh overwrites what
// the row holds, Accumulate weighs it against the earlier state, and Dimmed clears the state and
// works on the text colour.
TEST_F(LevelTextsTest, CellStatesFreshDimmedAndAccumulated)
{
    struct CaseC {
        EntrySpecC spec;
        int state;
        QColor colour;
    };
    auto spec = [](int source, int first, int second, double rate) {
        EntrySpecC s;
        s.source = source;
        s.first = first;
        s.second = second;
        s.rate = rate;
        return s;
    };
    // The state is a result, not a copy of the code: a value C of 4 gives state 1, and 7 gives 2.
    // State and colour must be checked together, since state 3 is red from value D with a rate but
    // blue from value C. State 0 still sets a colour, the dark red of the last row.
    const CaseC fresh[] = {
        {spec(0, 8, 0, -1.0), 8, LevelColour::Lilac()},   {spec(0, 4, 0, -1.0), 1, LevelColour::Red()},
        {spec(0, 7, 0, -1.0), 2, LevelColour::Red()},     {spec(0, 0, 5, -1.0), 5, LevelColour::Red()},
        {spec(0, 0, 6, 2.0), 3, LevelColour::Red()},      {spec(0, 6, 0, -1.0), 3, LevelColour::Blue()},
        {spec(4, 0, 0, -1.0), 1, LevelColour::Blue()},    {spec(0, 0, 4, -1.0), 4, LevelColour::Yellow()},
        {spec(0, 0, 7, -1.0), 7, LevelColour::Yellow()},  {spec(0, 0, 0, -1.0), 0, QColor(180, 0, 0)},
    };
    for (const CaseC& c : fresh) {
        const auto entry = MakeEntry(c.spec);
        // A new row for each case, so nothing from the previous one can pass for a result.
        CellRowC row;
        ComputeLevelStateColor(entry.get(), entry->GetDisplay(), LevelStatePassC::Fresh, &row);
        EXPECT_EQ(row.state, c.state) << c.spec.source << " " << c.spec.first << " " << c.spec.second;
        EXPECT_EQ(row.stateColour, c.colour) << c.spec.source << " " << c.spec.first << " " << c.spec.second;
    }

    // Accumulating keeps the red marked state of an earlier entry over a
    // later entry of lower rank.
    CellRowC row;
    const auto marked = MakeEntry(spec(0, 0, 6, 2.0));
    const auto changed = MakeEntry(spec(0, 0, 7, -1.0));
    ComputeLevelStateColor(marked.get(), marked->GetDisplay(), LevelStatePassC::Fresh, &row);
    // State 3 survives against 7, so rank does not follow the size of the number. Comparing the
    // numbers would give the wrong winner here.
    ComputeLevelStateColor(changed.get(), changed->GetDisplay(), LevelStatePassC::Accumulate, &row);
    EXPECT_EQ(row.state, 3);
    EXPECT_EQ(row.stateColour, LevelColour::Red());
    // Fresh, the later entry would have replaced it.
    ComputeLevelStateColor(changed.get(), changed->GetDisplay(), LevelStatePassC::Fresh, &row);
    EXPECT_EQ(row.state, 7);

    // Dimmed (a tracked cue level): no state, the text greyed unless
    // asserted, marked or moving.
    int cue = 0;
    // The int only lends an address that is not null. Without a cue the pass is Fresh; with one
    // the last argument chooses between Dimmed and Accumulate.
    EXPECT_EQ(LevelStatePassFor(&cue, true, false), LevelStatePassC::Dimmed);
    EXPECT_EQ(LevelStatePassFor(nullptr, true, false), LevelStatePassC::Fresh);
    EXPECT_EQ(LevelStatePassFor(&cue, true, true), LevelStatePassC::Accumulate);
    // The row still holds state 7 from the step before, so the 0 below proves that the dimmed pass
    // clears it. White is a text colour the pass has to replace.
    row.textColour = LevelColour::White();
    ComputeLevelStateColor(changed.get(), changed->GetDisplay(), LevelStatePassC::Dimmed, &row);
    EXPECT_EQ(row.state, 0);
    EXPECT_EQ(row.textColour, LevelColour::Greyed());
    // Set back to white, because the previous call left the text greyed and the next check expects
    // it untouched.
    row.textColour = LevelColour::White();
    const auto asserted = MakeEntry(spec(1, 0, 0, -1.0));
    ComputeLevelStateColor(asserted.get(), asserted->GetDisplay(), LevelStatePassC::Dimmed, &row);
    EXPECT_EQ(row.textColour, LevelColour::White());

    // A null entry only clears the state.
    row.state = 4;
    // State and colour both hold something other than the defaults, so the checks can tell a
    // cleared value from one that was left alone.
    row.stateColour = LevelColour::Yellow();
    ComputeLevelStateColor(nullptr, nullptr, LevelStatePassC::Fresh, &row);
    EXPECT_EQ(row.state, 0);
    EXPECT_EQ(row.stateColour, LevelColour::Yellow());
}

TEST_F(LevelTextsTest, StateLetters)
{
    // The position in the table is the state code. Codes 0, 6 and 9 have no letter and must give
    // an empty text. The loop below runs to a fixed 10, so a new entry needs that bound changed
    // too.
    const char* letters[] = {"", "A", "B", "M", "I", "R", "", "C", "N", ""};
    for (int code = 0; code < 10; ++code)
        EXPECT_EQ(GetStateLetter(code).toStdString(), letters[code]) << code;
}

} // namespace
