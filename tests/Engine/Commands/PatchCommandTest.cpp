// Patch commands in the patch kind: channels to addresses by footprint,
// overlaps and their confirmation, the dimmer part, delete, toggles,
// doubling and wheel descriptions.

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelRefreshC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "tests/Engine/Commands/TargetFixture.h"

namespace {

using namespace TargetTest;

// These are the texts from which Key builds the library keys, so a test can compare the fixture
// type of an entry with Key(SPOT).
constexpr const char* SPOT = "spot16";
constexpr const char* SCROLLER = "scroller";

// The fixture starts from an empty patch, two library models and the patch as current target.
// PatchCommand prepares a command and the selection, a test adjusts its options, and Run passes it
// to ApplyPatchCommand; two tests call PatchEntry directly to work on one entry. Starts and Start
// read the result back, where 0 is an entry that exists but is unpatched. A command that would
// take something away answers RESULT_CONFIRM first and does its work when the same object is run
// again after SetConfirmed(true).
class PatchCommandTest : public TargetFixtureC {
protected:
    PatchCommandTest()
    {
        // Tests count entries and compare whole address lists, so the patch has to begin empty.
        show.GetPatch()->Clear();
        // The spot takes 16 addresses and no dimmer; the scroller takes 2 and needs a separate
        // dimmer.
        AddModel(SPOT, "Spot16", 16, false);
        AddModel(SCROLLER, "Scroll", 2, true);
        Context().SetCurrentTarget(TargetType::PATCH, TObjectId(1.0, -1.0, -1.0), nullptr);
    }

    void AddModel(const char* key, const char* model, int footprint, bool remoteDimmer)
    {
        // Both models get the same two parameters, at offsets 0 and 1. The width of 16 for the
        // spot therefore comes from SetNumber and not from the parameters in its mode.
        SubKind2FixtureDescC description;
        description.SetNumber(static_cast<std::uint32_t>(footprint));
        description.SetLibrary(true);
        const CUUID id = Key(key);
        description.SetKey(&id);
        description.SetManufacturer("Acme");
        description.SetModel(model);
        description.SetModes({Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0),
                                    Parameter(Function(PAN, 0, {Group({Slot("p", 0, 255, 0, 540)})}), 1)})});
        description.SetRemoteDimmer(remoteDimmer);
        show.GetFixtureLibrary()->AddDesc(description);
    }

    // A patch command on the selected channels with the address numbers.
    ParsedCommandC& PatchCommand(std::initializer_list<int> channels, std::initializer_list<double> addresses,
                                 const char* model = nullptr)
    {
        ParsedCommandC& parsed = Command(CommandActionC::OP_NONE, TargetType::PATCH, addresses);
        parsed.Tokens().Options().patchChanged = 1;
        // Without a model the command names no fixture type, which the tests use for plain
        // addresses and for changes to existing entries.
        if (model != nullptr) {
            parsed.Tokens().Options().manufacturerName = "Acme";
            parsed.Tokens().Options().modelName = model;
        }
        Select(channels);
        // An overlapped channel in the pending selection is unpatched without a question. It is
        // emptied after Select so that a test which expects the question gets it.
        User().GetPendingSelection().Clear();
        return parsed;
    }
    std::int32_t Run(ParsedCommandC& parsed)
    {
        // The context returns the executor by its base type and static_cast does not check it, so
        // the fixture's context has to hold an ActionExecutorC.
        return static_cast<ActionExecutorC&>(Context().GetActionExecutor()).ApplyPatchCommand(parsed);
    }
    PatchCollectionC& ThePatch() { return *show.GetPatch(); }
    std::vector<std::uint32_t> Starts(std::uint32_t channel)
    {
        // The addresses keep the order of the patch's own range, so comparing the vectors checks
        // the order as well as the content.
        std::vector<std::uint32_t> starts;
        auto range = ThePatch().EntriesOfChannel(channel);
        for (auto it = range.first; it != range.second; ++it)
            starts.push_back(it->second->GetAddress());
        return starts;
    }
    std::uint32_t Start(std::uint32_t channel)
    {
        // The lookup does not create an entry; 9999 reports that the channel has none, as distinct
        // from 0 for an unpatched one.
        const PatchDefC* entry = ThePatch().GetByChannel(channel, -1, false);
        return entry != nullptr ? entry->GetAddress() : 9999;
    }
    std::vector<std::int32_t>& Messages()
    {
        // The cast is to a reference, so a command line of another type ends in std::bad_cast and
        // not in a null pointer.
        return dynamic_cast<FakeCommandLineC&>(*Context().GetCommandLine()).errorCodes;
    }
};

// The step between channels is the larger of footprint and offset. With 16 addresses, no offset
// (-1) gives 1, 17, 33, 49 and 20 gives 1, 21, 41, 61, while 8 would make the fixtures overlap and
// so falls back to 16.
TEST_F(PatchCommandTest, ConsecutiveChannelsFollowTheFootprintOrTheOffset)
{
    struct CaseC {
        std::int32_t offset;
        std::vector<std::uint32_t> starts;
    };
    for (const CaseC& c : {CaseC {-1, {1, 17, 33, 49}}, CaseC {20, {1, 21, 41, 61}}, CaseC {8, {1, 17, 33, 49}}}) {
        ThePatch().Clear();
        ParsedCommandC& parsed = PatchCommand({1, 2, 3, 4}, {1}, "Spot16");
        parsed.Tokens().Options().addressOffset = c.offset;
        ASSERT_EQ(Run(parsed), 0);
        std::vector<std::uint32_t> starts;
        for (std::uint32_t channel = 1; channel <= 4; ++channel)
            starts.push_back(Start(channel));
        EXPECT_EQ(starts, c.starts) << "offset " << c.offset;
        // The end address is inclusive: for offset 20, channel 4 starts at 61 and ends at 61 + 15
        // = 76.
        EXPECT_EQ(ThePatch().GetByChannel(4, -1, false)->GetEndAddress(), c.starts[3] + 15);
        EXPECT_EQ(ThePatch().GetByChannel(1, -1, false)->GetFixtureType(), Key(SPOT));
    }
}

// A spot at 32760 would end at 32760 + 15 = 32775, above the highest address, 32767. It is refused
// as a whole and leaves no entry, while a single address at 32767 itself is accepted.
TEST_F(PatchCommandTest, AnEndBeyondTheHighestAddressIsRefused)
{
    ASSERT_EQ(Run(PatchCommand({1}, {32760}, "Spot16")), RESULT_OUT_OF_RANGE);
    EXPECT_EQ(ThePatch().Count(), 0u);
    ASSERT_EQ(Run(PatchCommand({2}, {32767})), 0);
    EXPECT_EQ(Start(2), 32767u);
}

// The spot at 1 covers 1 to 16 and so meets channel 9 at 5. The first run only reports this; the
// confirmed one sets channel 9 to address 0 but keeps its entry.
TEST_F(PatchCommandTest, OverlapsAskUnlessTheChannelIsPendingAndTheConfirmedRunUnpatches)
{
    Patch(show, 9, nullptr, 5, 5);
    ParsedCommandC& parsed = PatchCommand({1}, {1}, "Spot16");
    EXPECT_EQ(Run(parsed), RESULT_CONFIRM);
    EXPECT_EQ(Messages().back(), ActionExecutorC::MESSAGE_ADDRESS_IN_USE);
    EXPECT_EQ(Start(9), 5u);
    EXPECT_EQ(Start(1), 9999u); // nothing changed
    parsed.SetConfirmed(true);
    ASSERT_EQ(Run(parsed), 0);
    EXPECT_EQ(Start(9), 0u);
    EXPECT_EQ(Start(1), 1u);

    // A channel of the pending selection is unpatched without asking.
    Patch(show, 10, nullptr, 40, 40);
    ParsedCommandC& again = PatchCommand({2}, {33}, "Spot16");
    // This has to follow PatchCommand, which empties the pending selection. The spot at 33 covers
    // up to 48 and so meets channel 10 at 40.
    User().GetPendingSelection().FindChannel(10, true);
    ASSERT_EQ(Run(again), 0);
    EXPECT_EQ(Start(10), 0u);
    EXPECT_EQ(Start(2), 33u);
}

// The same command is given twice, since the second run has to find the dimmer part made by the
// first and not add another. The part is recognised by the default fixture type.
TEST_F(PatchCommandTest, AFixtureThatNeedsADimmerGetsOnePlainPartOnce)
{
    ASSERT_EQ(Run(PatchCommand({3}, {100}, "Scroll")), 0);
    ASSERT_EQ(Run(PatchCommand({3}, {100}, "Scroll")), 0);
    int dimmers = 0;
    auto range = ThePatch().EntriesOfChannel(3);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second->GetFixtureType() == CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE)) {
            ++dimmers;
            EXPECT_STREQ(it->second->GetTextField(PatchDefC::FIXTURE_NAME_TEXT), PatchDefC::DEFAULT_FIXTURE_NAME);
        }
    }
    EXPECT_EQ(dimmers, 1);
}

// Channel 1 has two entries, and only the second is passed in. It keeps its place under the
// channel with address 0, while the entry at 1 and the one of channel 2 are untouched.
TEST_F(PatchCommandTest, AddressZeroUnpatchesOnlyThatEntry)
{
    Patch(show, 1, nullptr, 1, 1);
    PatchDefC* second = Patch(show, 1, nullptr, 2, 2);
    Patch(show, 2, nullptr, 3, 3);
    ParsedCommandC& parsed = PatchCommand({1}, {});
    std::int32_t address = 0;
    ASSERT_EQ(static_cast<ActionExecutorC&>(Context().GetActionExecutor()).PatchEntry(second, parsed, -1, address), 0);
    EXPECT_EQ(Starts(1), (std::vector<std::uint32_t> {1, 0}));
    EXPECT_EQ(Start(2), 3u);
}

// Each case starts with the part flag set and an auxiliary value of 7. An address with part 2
// keeps the flag set and one with part -1 clears it; with -1 for the address the flag is left as
// it was. Only the case that names a model brings the auxiliary value to 0.
TEST_F(PatchCommandTest, AnAddressSetsThePartFlagAndAFixtureTypeResetsTheAuxiliaryValue)
{
    struct CaseC {
        double part;
        std::int32_t address;
        const char* model;
        bool partFlag;
        std::int32_t auxiliary;
    };
    const CaseC cases[] = {
        {2.0, 5, nullptr, true, 7},
        {-1.0, 5, nullptr, false, 7},
        {-1.0, -1, "Spot16", true, 0}, // no address: the flag stays
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.address);
        ThePatch().Clear();
        PatchDefC* existing = Patch(show, 1, nullptr, 1, 1);
        existing->SetPartFlag(true);
        existing->SetAuxiliary(7);
        ParsedCommandC& parsed = PatchCommand({1}, {}, c.model);
        parsed.Tokens().Options().part = c.part;
        std::int32_t address = c.address;
        ASSERT_EQ(static_cast<ActionExecutorC&>(Context().GetActionExecutor()).PatchEntry(existing, parsed, -1, address),
                  0);
        // The entry is looked up again by channel, so the checks do not rely on the pointer from
        // before the change.
        const PatchDefC* entry = ThePatch().GetByChannel(1, -1, false);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetPartFlag(), c.partFlag);
        EXPECT_EQ(entry->GetAuxiliary(), c.auxiliary);
    }
}

// Channel 1 has three entries, and part 2 names the second of them, so addresses 1 and 3 remain.
// Without a part, all entries of the selected channels go, whatever their number or type.
TEST_F(PatchCommandTest, DeleteAsksThenRemovesEveryPartOrTheOneNamed)
{
    for (std::uint32_t address : {1u, 2u, 3u})
        Patch(show, 1, nullptr, address, address);
    Patch(show, 2, SPOT, 10, 25);
    ParsedCommandC& parsed = PatchCommand({1}, {});
    parsed.Action().Fields().operation = CommandActionC::OP_DELETE;
    parsed.Tokens().Options().part = 2.0;
    EXPECT_EQ(Run(parsed), RESULT_CONFIRM);
    EXPECT_EQ(Starts(1).size(), 3u);
    parsed.SetConfirmed(true);
    ASSERT_EQ(Run(parsed), 0);
    EXPECT_EQ(Starts(1), (std::vector<std::uint32_t> {1, 3}));

    ParsedCommandC& all = PatchCommand({1, 2}, {});
    all.Action().Fields().operation = CommandActionC::OP_DELETE;
    all.SetConfirmed(true);
    ASSERT_EQ(Run(all), 0);
    EXPECT_EQ(ThePatch().Count(), 0u);
}

TEST_F(PatchCommandTest, DeleteByAddressesRemovesOnlyTheEntriesThere)
{
    // The current target set by the constructor is replaced here, because with ADDRESS the typed
    // numbers choose the entries and not the selection.
    Context().SetCurrentTarget(TargetType::ADDRESS, TObjectId(1.0, -1.0, -1.0), nullptr);
    Patch(show, 1, nullptr, 1, 1);
    Patch(show, 1, nullptr, 2, 2);
    Patch(show, 2, SPOT, 10, 25);
    Patch(show, 3, nullptr, 40, 40);
    ParsedCommandC& parsed = PatchCommand({3}, {2, 10});
    parsed.Action().Fields().operation = CommandActionC::OP_DELETE;
    EXPECT_EQ(Run(parsed), RESULT_CONFIRM);
    // Until it is confirmed the delete changes nothing. Afterwards the entries at 2 and 10 are
    // gone, the second being the spot from 10 to 25, and channel 1 keeps its other entry at 1.
    EXPECT_EQ(ThePatch().Count(), 4u);
    parsed.SetConfirmed(true);
    ASSERT_EQ(Run(parsed), 0);
    EXPECT_EQ(Starts(1), (std::vector<std::uint32_t> {1}));
    EXPECT_TRUE(Starts(2).empty());
    EXPECT_EQ(Start(3), 40u); // selected, but not at a named address
}

// Records the channels that a patch change sends to the stored level lists.
class RecordingRefreshC : public ChannelLevelRefreshC {
public:
    void CopyChannelValues(IShowDataC*, ChannelLevelListC*, const ChannelLevelListC* filter, ChannelLevelListC*,
                           bool, ChannelLevelListC*) override
    {
        // A call without a filter is still recorded, as an empty list, so the number of lists
        // equals the number of calls.
        std::vector<int> list;
        for (const ChannelLevelC* record = filter != nullptr ? filter->FirstRecord() : nullptr; record != nullptr;
             record = record->Next())
            list.push_back(record->GetChannel());
        channels.push_back(list);
    }
    // One inner list for each call, in the order of the calls. It grows until a test clears it
    // between two commands.
    std::vector<std::vector<int>> channels;
};

// Two channels are removed together, a spot and a plain dimmer. Every call of the refresh may name
// channel 1 only, since channel 2 had no fixture type whose stored values need handling.
TEST_F(PatchCommandTest, RemovedFixturesOfAnotherTypeGoToTheAfterPatchHandling)
{
    RecordingRefreshC refresh;
    show.SetChannelLevelRefresh(&refresh);
    // The submaster gives the show a stored level list that the refresh can be called for.
    show.FindSubMaster(1.0, true);
    Patch(show, 1, SPOT, 10, 25);
    Patch(show, 2, nullptr, 30, 30);
    ParsedCommandC& parsed = PatchCommand({1, 2}, {});
    parsed.Action().Fields().operation = CommandActionC::OP_DELETE;
    parsed.SetConfirmed(true);
    ASSERT_EQ(Run(parsed), 0);
    EXPECT_EQ(ThePatch().Count(), 0u);
    ASSERT_FALSE(refresh.channels.empty());
    for (const std::vector<int>& channels : refresh.channels)
        EXPECT_EQ(channels, (std::vector<int> {1}));

    // Only plain dimmers removed: nothing is handed on.
    refresh.channels.clear();
    Patch(show, 2, nullptr, 30, 30);
    ParsedCommandC& plain = PatchCommand({2}, {});
    plain.Action().Fields().operation = CommandActionC::OP_DELETE;
    plain.SetConfirmed(true);
    ASSERT_EQ(Run(plain), 0);
    EXPECT_TRUE(refresh.channels.empty());
    // The show holds a plain pointer to the local object, so it is taken back before refresh goes
    // out of scope.
    show.SetChannelLevelRefresh(nullptr);
}

// The toggle is decided once for the whole selection. Channel 2 starts inverted and channel 1 does
// not, so the first run turns both off; flipping each by itself would only swap them. With none
// inverted, the second run turns both on.
TEST_F(PatchCommandTest, InvertPanTogglesOverTheSelection)
{
    Patch(show, 1, nullptr, 1, 1);
    Patch(show, 2, nullptr, 2, 2)->SetInvertPan(true);
    ParsedCommandC& parsed = PatchCommand({1, 2}, {});
    parsed.Tokens().Options().invertPan = 1;
    ASSERT_EQ(Run(parsed), 0);
    EXPECT_FALSE(ThePatch().GetByChannel(1, -1, false)->IsPanInverted());
    EXPECT_FALSE(ThePatch().GetByChannel(2, -1, false)->IsPanInverted());

    ParsedCommandC& on = PatchCommand({1, 2}, {});
    on.Tokens().Options().invertPan = 1;
    ASSERT_EQ(Run(on), 0);
    EXPECT_TRUE(ThePatch().GetByChannel(1, -1, false)->IsPanInverted());
    EXPECT_TRUE(ThePatch().GetByChannel(2, -1, false)->IsPanInverted());
}

TEST_F(PatchCommandTest, DoublingTakesAFreeOrWillingPartnerAndUndoubleClearsIt)
{
    // The partner address is the patched one plus this offset: 5 pairs with 105 and 10 with 110.
    show.GetSystemSettings()->SetDimmerDoublingOffset(100);
    ParsedCommandC& parsed = PatchCommand({1}, {5});
    parsed.Tokens().Options().addressMode = 1;
    ASSERT_EQ(Run(parsed), 0);
    EXPECT_EQ(ThePatch().GetByChannel(1, -1, false)->GetDoublingAddress(), 105u);

    // An occupied partner without a doubling of its own pairs up.
    Patch(show, 7, nullptr, 110, 110);
    ParsedCommandC& second = PatchCommand({2}, {10});
    second.Tokens().Options().addressMode = 1;
    second.Tokens().Options().part = 1.0; // both halves take the part flag
    ASSERT_EQ(Run(second), 0);
    // The pairing is entered on both sides: channel 2 at 10 names 110, and channel 7 at 110 names
    // 10.
    EXPECT_EQ(ThePatch().GetByChannel(2, -1, false)->GetDoublingAddress(), 110u);
    EXPECT_EQ(ThePatch().GetByChannel(7, -1, false)->GetDoublingAddress(), 10u);
    EXPECT_TRUE(ThePatch().GetByChannel(2, -1, false)->GetPartFlag());
    EXPECT_TRUE(ThePatch().GetByChannel(7, -1, false)->GetPartFlag());

    // Undoubling selects no channels and goes by the addresses in the patch list. Both halves of
    // the second pair, 10 and 110, are named, and each ends up with 0.
    ParsedCommandC& undouble = PatchCommand({}, {});
    undouble.Tokens().Options().addressMode = 0;
    undouble.Tokens().PatchList().FindOrCreate(5.0, true);
    undouble.Tokens().PatchList().FindOrCreate(10.0, true);
    undouble.Tokens().PatchList().FindOrCreate(110.0, true);
    ASSERT_EQ(Run(undouble), 0);
    EXPECT_EQ(ThePatch().GetByChannel(1, -1, false)->GetDoublingAddress(), 0u);
    EXPECT_EQ(ThePatch().GetByChannel(2, -1, false)->GetDoublingAddress(), 0u); // its partner's 110
    EXPECT_EQ(ThePatch().GetByChannel(7, -1, false)->GetDoublingAddress(), 0u);

    // Only the named addresses are undoubled.
    PatchDefC* other = Patch(show, 8, nullptr, 300, 300);
    // ChangeEntry takes a full entry, so the change is made on a copy of the existing one to keep
    // its other fields.
    PatchDefC copy(*other);
    copy.SetDoublingAddress(400);
    ThePatch().ChangeEntry(other, &copy);
    // The same command is run again with 5, 10 and 110 in its list; channel 8 at 300 is not among
    // them and keeps its 400.
    ASSERT_EQ(Run(undouble), 0);
    EXPECT_EQ(ThePatch().GetByChannel(8, -1, false)->GetDoublingAddress(), 400u);
}

// Several addresses are not spread over the selection: all three go to channel 4, the first
// selected, and are read back in ascending order although typed as 7, 3, 5. With nothing selected,
// patchChannel says where they go.
TEST_F(PatchCommandTest, SeveralAddressesGoToTheNamedOrFirstSelectedChannel)
{
    ParsedCommandC& parsed = PatchCommand({4, 6}, {7, 3, 5});
    ASSERT_EQ(Run(parsed), 0);
    EXPECT_EQ(Starts(4), (std::vector<std::uint32_t> {3, 5, 7}));
    ParsedCommandC& named = PatchCommand({}, {20, 21});
    named.Tokens().Options().patchChannel = 9;
    ASSERT_EQ(Run(named), 0);
    EXPECT_EQ(Starts(9), (std::vector<std::uint32_t> {20, 21}));
}

TEST_F(PatchCommandTest, OnlyAUserWheelDescriptionIsRenamedToAFreeLabel)
{
    FixtureDescListC& library = *show.GetFixtureLibrary();
    for (const char* name : {"Gobos", "Colours"}) {
        WheelDescC wheel;
        wheel.SetKind(1);
        wheel.SetName(name);
        const CUUID id = Key(name);
        wheel.SetKey(&id);
        library.AddDesc(wheel);
    }
    // The old name goes in through the option and the new one through the label, so each call
    // below is a complete rename command.
    auto rename = [&](const char* from, const char* to) {
        ParsedCommandC& parsed = PatchCommand({}, {});
        parsed.Action().Fields().targetType = 31;
        parsed.Tokens().Options().wheelMemberName = from;
        parsed.Action().SetLabel(to);
        return Run(parsed);
    };
    // A name that is already taken and an empty label are both answered with 0, yet the wheel
    // keeps its name.
    ASSERT_EQ(rename("Gobos", "Colours"), 0);
    ASSERT_EQ(rename("Gobos", ""), 0);
    EXPECT_NE(library.FindWheelMember("Gobos"), nullptr);
    ASSERT_EQ(rename("Gobos", "Breakups"), 0);
    EXPECT_EQ(library.FindWheelMember("Gobos"), nullptr);
    ASSERT_NE(library.FindWheelMember("Breakups"), nullptr);
    // The key is still the one made from the old name: the description was renamed in place and
    // not replaced by a new one.
    EXPECT_EQ(library.FindWheelMember("Breakups")->GetKey(), Key("Gobos"));
}

} // namespace
