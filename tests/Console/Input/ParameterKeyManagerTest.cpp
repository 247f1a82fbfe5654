/*
 * Tests how the parameter keys are laid out and when they are rebuilt. The first tests feed type
 * tables straight to BuildRows and check category rows, priority order, paging and the keys that
 * are not parameters. The fixture tests patch two fixtures into a show and let Refresh derive the
 * types in use from the selection, the previous selection or the whole patch. The last ones follow
 * the route from the console's main pass, or from a notifier, to the keys and their observers.
 */
#include "Console/Input/ParameterKeyManager.h"
#include "tests/Console/Core/CountingObserverC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "tests/Console/Core/CoreWrapperStageC.h"
#include "Engine/Context/ContextC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TypeC {
    int id;
    const char* name;
    int category;
    int priority;
};

std::unique_ptr<IntMapC> Types(std::initializer_list<TypeC> types)
{
    auto map = std::make_unique<IntMapC>();
    for (const TypeC& type : types) {
        map->Insert(ParameterTypeC(type.id, type.name, type.name, type.category, type.priority, nullptr));
    }
    return map;
}

// Kind 0 stands for no target, which admits rows 0 to 6, so target filtering never hides a key in
// the tests that use this.
const ParameterKeyManager::CategoryFlags ALL = ParameterKeyManager::EnabledCategories(0, 0);

// "label/keyId/value" of each key of the shown page of a row.
std::vector<std::string> Row(const ParameterKeyManager& keys, int row)
{
    std::vector<std::string> out;
    for (int slot = 0; slot < ParameterKeyManager::KEY_COUNT; ++slot) {
        const ParameterKeyC* key = keys.GetKey(slot, row);
        // GetKey gives null for a row without pages, so such a row comes back as an empty list; a
        // shown row gives KEY_COUNT entries, with "/-1/0" for a blank key.
        if (key == nullptr) {
            return {};
        }
        out.push_back(key->m_label.toStdString() + "/" + std::to_string(key->m_keyId) + "/" +
                      std::to_string(key->m_value));
    }
    return out;
}

// The rows with keys, by the categories a target admits.
TEST(ParameterKeyManager, TargetsAdmitTheirRows)
{
    // One type per category, so a row has a key exactly when its category is admitted. Category n
    // lands in row n - 1, and category 8 appears in no row, not even for a cue.
    const auto types = Types({{1, "Intens", 1, 0}, {2, "Pan", 2, 0}, {3, "Cyan", 3, 0}, {4, "Gobo", 4, 0},
                                 {5, "Zoom", 5, 0}, {6, "Shutter A", 6, 0}, {7, "Reset", 7, 0}, {8, "Beam", 8, 0}});
    struct Case {
        int kind;
        int list;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {1, 0, {0, 1, 2, 3, 4, 5, 6}}, // a cue
        {0, 0, {0, 1, 2, 3, 4, 5, 6}}, // no target
        {2, 0, {0}},                   // a submaster
        {3, 1, {0}},                   // an intensity palette
        {3, 2, {1}},                   // a focus palette
        {3, 3, {2}},                   // a colour palette
        {3, 4, {3, 4, 5}},             // a beam palette
        {3, 7, {}},                    // no palette kind
    };
    for (const Case& c : cases) {
        ParameterKeyManager keys({nullptr, nullptr});
        keys.BuildRows(*types, ParameterKeyManager::EnabledCategories(c.kind, c.list));
        std::vector<int> rows;
        for (int row = 0; row < ParameterKeyManager::ROW_COUNT; ++row) {
            if (keys.GetPageCount(row) > 0) {
                rows.push_back(row);
            }
        }
        EXPECT_EQ(rows, c.rows) << c.kind << "/" << c.list;
    }
}

TEST(ParameterKeyManager, PriorityOrderWithinARow)
{
    ParameterKeyManager keys({nullptr, nullptr});
    // A non-zero priority claims a place and higher values come first: Pan with 1000, then Tilt
    // with 1. Types with priority 0 claim none and follow in id order, so Pan Fine and Tilt Fine
    // both keep a key, while Cyan and Magenta compete for priority 5 and only id 21 remains.
    keys.BuildRows(*Types({{10, "Tilt", 2, 1}, {11, "Pan", 2, 1000}, {12, "Pan Fine", 2, 0}, {13, "Tilt Fine", 2, 0},
                          // Same priority: the higher id takes the key.
                          {20, "Cyan", 3, 5}, {21, "Magenta", 3, 5}}),
                   ALL);
    EXPECT_EQ(Row(keys, 1), (std::vector<std::string>{"Pan/223/11", "Tilt/223/10", "Pan Fine/223/12",
                                                      "Tilt Fine/223/13", "/-1/0", "/-1/0"}));
    EXPECT_EQ(Row(keys, 2),
              (std::vector<std::string>{"Magenta/223/21", "/-1/0", "/-1/0", "/-1/0", "/-1/0", "/-1/0"}));
    EXPECT_EQ(keys.GetCategoryOfParameter(10), 2);
    EXPECT_EQ(keys.GetCategoryOfParameter(21), 3);
    EXPECT_EQ(keys.GetCategoryOfParameter(20), 0); // lost its key
    EXPECT_EQ(keys.GetCategoryOfParameter(99), 0);
}

TEST(ParameterKeyManager, PagesMoreKeysAndHeaders)
{
    ParameterKeyManager keys({nullptr, nullptr});
    // Seven colours do not fit six keys, so each page holds five and gives its last key to "More":
    // C1 to C5 on page 0, C6 and C7 on page 1. Four types of category 4 with their header make
    // five keys and fit one page.
    keys.BuildRows(*Types({{30, "C1", 3, 0}, {31, "C2", 3, 0}, {32, "C3", 3, 0}, {33, "C4", 3, 0}, {34, "C5", 3, 0},
                          {35, "C6", 3, 0}, {36, "C7", 3, 0}, {40, "G1", 4, 0}, {41, "G2", 4, 0}, {42, "G3", 4, 0},
                          {43, "G4", 4, 0}, {1, "Intens", 1, 0}}),
                   ALL);
    ASSERT_EQ(keys.GetPageCount(2), 2);
    EXPECT_EQ(Row(keys, 2), (std::vector<std::string>{"C1/223/30", "C2/223/31", "C3/223/32", "C4/223/33",
                                                      "C5/223/34", "More/304/2"}));
    keys.SetPage(2, 1);
    EXPECT_EQ(Row(keys, 2),
              (std::vector<std::string>{"C6/223/35", "C7/223/36", "/-1/0", "/-1/0", "/-1/0", "More/304/2"}));
    ASSERT_EQ(keys.GetPageCount(3), 1);
    EXPECT_EQ(Row(keys, 3), (std::vector<std::string>{"Image/383/4", "G1/223/40", "G2/223/41", "G3/223/42",
                                                      "G4/223/43", "/-1/0"}));
    EXPECT_EQ(Row(keys, 0).back(), "All NPs/513/0");
    keys.SetFilterMode(true);
    // The rebuild replaces all rows: with one intensity type left, the last key of row 0 turns
    // into "Clear Filter" and the colour row has no pages.
    keys.BuildRows(*Types({{1, "Intens", 1, 0}}), ALL);
    EXPECT_EQ(Row(keys, 0).back(), "Clear Filter/671/0");
    EXPECT_TRUE(Row(keys, 2).empty()); // no colour in use any more
}

TEST(ParameterKeyManager, PagingARow)
{
    ParameterKeyManager keys({nullptr, nullptr});
    CountingObserverC observer;
    keys.AddObserver(&observer);
    keys.BuildRows(*Types({{30, "C1", 3, 0}, {31, "C2", 3, 0}, {32, "C3", 3, 0}, {33, "C4", 3, 0}, {34, "C5", 3, 0},
                          {35, "C6", 3, 0}}),
                   ALL);
    struct Case {
        int page;
        int shown;
    };
    // Six colours make two pages, since "More" takes a key here too. A page past the end shows
    // page 0 and -1 shows the last page; 5 giving 0 shows that this is no modulo, as 5 % 2 would
    // be 1.
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{-1, 1}, Case{0, 0}, Case{5, 0}}) {
        keys.SetPage(2, c.page);
        EXPECT_EQ(keys.GetPage(2), c.shown) << c.page;
    }
    keys.SetPage(7, 1); // no such row: nothing but the report
    keys.SetPage(0, -1); // a row without pages shows page 0
    EXPECT_EQ(keys.GetPage(0), 0);
    EXPECT_EQ(keys.GetPage(7), 0);
    // Five calls in the loop and the two above make seven: SetPage reports even when it changes
    // nothing, and BuildRows does not report at all.
    EXPECT_EQ(observer.changes, 7);
    EXPECT_EQ(keys.GetKey(6, 2), nullptr);
    EXPECT_EQ(keys.GetKey(0, -1), nullptr);
    keys.RemoveObserver(&observer);
}

TEST(ParameterKeyManager, PriorityAboveTheTopIsLoggedOnEveryRebuild)
{
    TempVekRoot root;
    std::filesystem::create_directories(root.Mapped("D:\\logs"));
    MessageLog log;
    ASSERT_TRUE(log.Open("D:\\logs\\TambConsole.log", MessageLog::DEFAULT_MAX_BYTES, 5, false));
    MessageLogWrapper wrapper(&log);
    ParameterKeyManager keys({nullptr, &wrapper});
    // 1000 is still accepted in the order test above, so 1001 is the first value out of range.
    // Strobe gets no key, while Shutter A keeps its place after the header.
    const auto types = Types({{50, "Strobe", 6, 1001}, {51, "Shutter A", 6, 0}});
    keys.BuildRows(*types, ALL);
    keys.BuildRows(*types, ALL);
    log.DispatchMessages();
    ASSERT_EQ(wrapper.Lines().size(), 2u);
    EXPECT_TRUE(wrapper.GetLastLine().toStdString().ends_with("\tParameter Mapping priority Error"));
    EXPECT_EQ(Row(keys, 5), (std::vector<std::string>{"Shutter/383/6", "Shutter A/223/51", "/-1/0", "/-1/0",
                                                      "/-1/0", "/-1/0"}));
}

// ---- through the console: the selection, the previous one, the whole patch --------------------------

class ParameterKeysOnTheShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShowDocumentC& show = *stage.wrapper->GetShowDocument();
        ParameterTypeTableC& table = *show.GetParameterTypeTable();
        table.Add(ParameterTypeC(1, "Intens", "Intens", 1, 0, nullptr)); // always in use
        table.Add(ParameterTypeC(901, "Pan", "Pan", 2, 0, nullptr));
        table.Add(ParameterTypeC(902, "Tilt", "Tilt", 2, 0, nullptr));
        table.Add(ParameterTypeC(903, "Cyan", "Cyan", 3, 0, nullptr));
        AddParameter(mover, 901);
        AddParameter(mover, 902);
        AddParameter(wash, 903);
        Patch(1, 1, mover);
        Patch(2, 20, wash);
        // Created after the show is filled and without a notifier, so every Refresh rebuilds the
        // keys.
        keys = std::make_unique<ParameterKeyManager>(ParameterKeyServicesC{stage.wrapper.get(), nullptr});
    }

    // A type counts as in use through a function of one of the mode's parameters, so each call
    // adds one parameter with a single function.
    static void AddParameter(FixtureModeC& mode, int type)
    {
        FixtureParameterC parameter;
        FixtureFunctionC function;
        function.m_parameterType = static_cast<std::uint32_t>(type);
        parameter.m_functions.AddFunction(function);
        mode.m_parameters.push_back(parameter);
    }
    void Patch(int channel, int address, const FixtureModeC& mode)
    {
        PatchDefC entry;
        entry.SetChannel(static_cast<std::uint32_t>(channel));
        entry.SetAddress(static_cast<std::uint32_t>(address));
        // Each entry covers two addresses, for example 20 and 21 for channel 2.
        entry.SetEndAddress(static_cast<std::uint32_t>(address + 1));
        PatchCollectionC& patch = *stage.wrapper->GetShowDocument()->GetPatch();
        ASSERT_TRUE(patch.AddEntry(entry));
        // The stored entry takes its mode from the fixture library; these
        // fixtures are the test's own.
        patch.GetByChannel(static_cast<std::uint32_t>(channel), -1, false)->SetFixtureMode(&mode);
    }
    // Lists only the real parameter keys of the page on show. Headers, "More", blank keys and the
    // fixed last intensity key carry other key ids and are left out, and a row without pages gives
    // an empty list.
    std::vector<std::string> Labels(int row)
    {
        std::vector<std::string> labels;
        for (int slot = 0; slot < ParameterKeyManager::KEY_COUNT; ++slot) {
            const ParameterKeyC* key = keys->GetKey(slot, row);
            if (key != nullptr && key->m_keyId == ParameterKeyManager::KEY_PARAMETER) {
                labels.push_back(key->m_label.toStdString());
            }
        }
        return labels;
    }

    CoreWrapperStageC stage;
    FixtureModeC mover;
    FixtureModeC wash;
    std::unique_ptr<ParameterKeyManager> keys;
};

TEST_F(ParameterKeysOnTheShowTest, SelectionPreviousSelectionAndWholePatch)
{
    keys->Refresh(); // nothing selected, nothing before: intensity only
    EXPECT_EQ(Labels(0), (std::vector<std::string>{"Intens"}));
    EXPECT_TRUE(Labels(1).empty());
    EXPECT_EQ(keys->GetKey(5, 0)->m_keyId, ParameterKeyManager::KEY_ALL_NPS);

    stage.wrapper->GetSelection()->FindChannel(1, true);
    keys->Refresh();
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"Pan", "Tilt"}));
    EXPECT_TRUE(Labels(2).empty());

    // An empty selection falls back on the previous one.
    stage.wrapper->GetSelection()->Clear();
    // Channel 2 offers only Cyan, so a colour key without any focus keys proves that the types
    // came from the previous selection.
    stage.wrapper->GetLastSelection()->FindChannel(2, true);
    keys->Refresh();
    EXPECT_EQ(Labels(2), (std::vector<std::string>{"Cyan"}));
    EXPECT_TRUE(Labels(1).empty());

    // Filter_Mode held: the whole patch and "Clear Filter".
    keys->SetWholePatch(true);
    keys->SetFilterMode(true);
    keys->Refresh();
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"Pan", "Tilt"}));
    EXPECT_EQ(Labels(2), (std::vector<std::string>{"Cyan"}));
    ASSERT_NE(keys->GetKey(5, 0), nullptr);
    EXPECT_EQ(keys->GetKey(5, 0)->m_keyId, ParameterKeyManager::KEY_CLEAR_FILTER);

    // A focus palette target keeps only the focus row.
    stage.wrapper->GetOwnContext()->SetCurrentTarget(3, TObjectId(1.0, 2.0, -1.0), nullptr);
    // The whole patch is still on, so the intensity and colour types stay in use; their rows are
    // empty only because the target's categories do not admit them.
    keys->Refresh();
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"Pan", "Tilt"}));
    EXPECT_TRUE(Labels(2).empty());
    EXPECT_EQ(keys->GetPageCount(0), 0);
}

TEST_F(ParameterKeysOnTheShowTest, ARebuildThatShortensARowShowsItsFirstPage)
{
    ParameterTypeTableC& table = *stage.wrapper->GetShowDocument()->GetParameterTypeTable();
    // Six types, 910 to 915, join Pan and Tilt; eight keys at five to a page, next to "More", need
    // two pages.
    for (int type = 910; type < 916; ++type) {
        const std::string name = "Focus " + std::to_string(type);
        table.Add(ParameterTypeC(type, name.c_str(), name.c_str(), 2, 0, nullptr));
        AddParameter(mover, type);
    }
    stage.wrapper->GetSelection()->FindChannel(1, true);
    keys->Refresh();
    ASSERT_EQ(keys->GetPageCount(1), 2);
    keys->SetPage(1, 1);
    keys->Refresh(); // the page survives a rebuild
    EXPECT_EQ(keys->GetPage(1), 1);
    // Only Pan and Tilt, the first two parameters, remain. One page is left, so page 1 no longer
    // exists and the row goes back to page 0. The mode is edited without a notice, which works
    // here because this manager has no notifier.
    mover.m_parameters.resize(2);
    keys->Refresh();
    EXPECT_EQ(keys->GetPageCount(1), 1);
    EXPECT_EQ(keys->GetPage(1), 0);
}

// Every pass tells the observers, but only a pass whose inputs moved
// rebuilds; the keys stay right after each step. The notifier's kind 18 is
// what the patch raises when an entry changes.
TEST_F(ParameterKeysOnTheShowTest, APassRebuildsOnlyWhenItsInputsMoved)
{
    DataNotifierC notifier;
    // With a notifier attached the manager can tell that nothing has moved, so a pass may skip the
    // rebuild.
    keys->Attach({stage.wrapper.get(), nullptr, &notifier});
    CountingObserverC reports;
    keys->AddObserver(&reports);
    PatchCollectionC& patch = *stage.wrapper->GetShowDocument()->GetPatch();
    ParameterTypeTableC& table = *stage.wrapper->GetShowDocument()->GetParameterTypeTable();
    FixtureModeC spot;
    AddParameter(spot, 901);
    AddParameter(spot, 903);
    using Labels_ = std::vector<std::string>;
    struct Step {
        const char* what;
        std::function<void()> change;
        int rebuilds;
        Labels_ focus;
        Labels_ colour;
    };
    // The show's pass tells the type table's listeners, then the keys refresh.
    const auto pass = [&] {
        table.NotifyIfModified();
        keys->Refresh();
    };
    // The steps build on one another, so their order matters: the selection, the exchanged mode,
    // the added type and the whole patch all remain in force for the steps after them.
    const Step steps[] = {
        {"first pass", pass, 1, {}, {}},
        {"nothing moved", pass, 0, {}, {}},
        {"selection",
         [&] {
             stage.wrapper->GetSelection()->FindChannel(1, true);
             pass();
         },
         1, {"Pan", "Tilt"}, {}},
        {"nothing moved", pass, 0, {"Pan", "Tilt"}, {}},
        {"patch, delivered",
         [&] {
             // The change of mode has to be announced: PatchChanged raises the notice and
             // DispatchNotifications delivers it. Delivery and pass together cost one rebuild.
             patch.GetByChannel(1, -1, false)->SetFixtureMode(&spot);
             notifier.PatchChanged();
             notifier.DispatchNotifications();
             pass();
         },
         1, {"Pan"}, {"Cyan"}},
        {"page", [&] { keys->SetPage(2, 0); }, 0, {"Pan"}, {"Cyan"}},
        {"a parameter type added",
         [&] {
             // No patched mode uses type 904, so the labels stay the same, yet the changed table
             // still forces a rebuild.
             table.Add(ParameterTypeC(904, "Iris", "Iris", 5, 0, nullptr));
             pass();
         },
         1, {"Pan"}, {"Cyan"}},
        {"whole patch",
         [&] {
             // Channel 1 now offers Pan and Cyan and channel 2 offers Cyan, so the whole patch
             // gives the same labels as the selection; only the rebuild count shows that the input
             // moved.
             keys->SetWholePatch(true);
             pass();
         },
         1, {"Pan"}, {"Cyan"}},
        {"focus palette target",
         [&] {
             stage.wrapper->GetOwnContext()->SetCurrentTarget(3, TObjectId(1.0, 2.0, -1.0), nullptr);
             pass();
         },
         1, {"Pan"}, {}},
        {"nothing moved", pass, 0, {"Pan"}, {}},
    };
    for (const Step& step : steps) {
        const int rebuilds = keys->GetRebuildCount();
        const int before = reports.changes;
        step.change();
        EXPECT_EQ(keys->GetRebuildCount() - rebuilds, step.rebuilds) << step.what;
        // A step may report more than once, as when a notice is delivered and a pass follows, so
        // only a minimum is checked; the rebuild count is exact.
        EXPECT_GE(reports.changes - before, 1) << step.what;
        EXPECT_EQ(Labels(1), step.focus) << step.what;
        EXPECT_EQ(Labels(2), step.colour) << step.what;
    }
    keys->RemoveObserver(&reports);

    // Without a notifier a patch edit cannot be seen: every pass rebuilds.
    keys->Attach({stage.wrapper.get(), nullptr});
    const int rebuilds = keys->GetRebuildCount();
    keys->Refresh();
    keys->Refresh();
    EXPECT_EQ(keys->GetRebuildCount() - rebuilds, 2);
}

// A type whose priority is out of range is logged on every pass, rebuilt or
// not.
TEST_F(ParameterKeysOnTheShowTest, APriorityErrorRepeatsOnPassesThatDoNotRebuild)
{
    TempVekRoot root;
    std::filesystem::create_directories(root.Mapped("D:\\logs"));
    MessageLog log;
    ASSERT_TRUE(log.Open("D:\\logs\\TambConsole.log", MessageLog::DEFAULT_MAX_BYTES, 5, false));
    MessageLogWrapper wrapper(&log);
    DataNotifierC notifier;
    keys->Attach({stage.wrapper.get(), &wrapper, &notifier});
    stage.wrapper->GetShowDocument()->GetParameterTypeTable()->Add(
        ParameterTypeC(950, "Odd", "Odd", 2, 1001, nullptr));
    AddParameter(mover, 950);
    stage.wrapper->GetSelection()->FindChannel(1, true);
    for (int pass = 0; pass < 2; ++pass) {
        stage.wrapper->GetShowDocument()->GetParameterTypeTable()->NotifyIfModified();
        keys->Refresh();
    }
    // The second pass finds nothing moved and skips the rebuild, but it still logs, which makes
    // the two lines below.
    EXPECT_EQ(keys->GetRebuildCount(), 1);
    log.DispatchMessages();
    EXPECT_EQ(wrapper.Lines().size(), 2u);
}

TEST(ParameterKeyManagerPass, TheMainPassRebuildsTheKeys)
{
    ConsoleStateStagesC stages; // the console's stages refresh the parameter keys
    CoreWrapperStageC stage(&stages);
    // The stages go into the stage's constructor, but the wrapper exists only afterwards, so
    // SetWrapper has to follow.
    stages.SetWrapper(stage.wrapper.get());
    ParameterKeyManager* keys = ParameterKeyManager::Instance();
    keys->Attach({stage.wrapper.get(), nullptr});
    CountingObserverC observer;
    keys->AddObserver(&observer);
    stage.wrapper->UpdataData();
    EXPECT_EQ(observer.changes, 1);
    // The local observer leaves before the shared manager is shut down. Existing then returns null
    // instead of making a new one.
    keys->RemoveObserver(&observer);
    ParameterKeyManager::Shutdown();
    EXPECT_EQ(ParameterKeyManager::Existing(), nullptr);
}

} // namespace

// The observer follows the notifier the manager is attached to: a delivered
// patch or selection change rebuilds the keys once, other kinds do not, and
// a notifier that goes first leaves the manager safe to destroy.
TEST(ParameterKeyManagerObserver, RebuildsForThePatchAndTheSelectionOfItsNotifier)
{
    DataNotifierC first;
    auto second = std::make_unique<DataNotifierC>();
    ParameterKeyManager keys({nullptr, nullptr, &first});
    EXPECT_TRUE(first.IsKeyed(&keys.GetObserver()));
    CountingObserverC rebuilds;
    keys.AddObserver(&rebuilds);

    struct Case {
        int kind;
        int rebuilds;
    };
    // Kind 18 is the patch and 19 the selection; 5 and 8 stand for kinds the keys do not depend
    // on.
    for (const Case c : {Case{18, 1}, Case{19, 1}, Case{5, 0}, Case{8, 0}}) {
        rebuilds.changes = 0;
        first.Notify(c.kind);
        first.DispatchNotifications();
        // The second dispatch has nothing left to deliver, so the count shows that one notice
        // causes one report.
        first.DispatchNotifications();
        EXPECT_EQ(rebuilds.changes, c.rebuilds) << "kind " << c.kind;
    }

    keys.Attach({nullptr, nullptr, second.get()});
    EXPECT_FALSE(first.IsKeyed(&keys.GetObserver()));
    EXPECT_TRUE(second->IsKeyed(&keys.GetObserver()));
    rebuilds.changes = 0;
    first.Notify(18);
    first.DispatchNotifications();
    EXPECT_EQ(rebuilds.changes, 0);
    second->Notify(19);
    second->DispatchNotifications();
    EXPECT_EQ(rebuilds.changes, 1);
    // The observer drops its link when the notifier dies, so the manager's later destruction
    // touches no dead notifier.
    second.reset(); // the notifier goes before the manager
    EXPECT_EQ(keys.GetObserver().RegisteredWith(), nullptr);
    keys.RemoveObserver(&rebuilds);
}
