// Fader pages, macros and snapshots as blobs between consoles: byte-exact
// round trips, the delete form, oversized page counts and the relay of
// local changes with its guard and its whole-number rule.

#include "Console/Core/ContextCommand.h"
#include "Console/Core/PackedInputProcessor.h"
#include "ContextWrapperFixture.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"

#include <filesystem>

class ObjectBlobTest : public ContextWrapperTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root.Path() + "/d");
        multiConsole.master = true;
        multiConsole.inControl = true;
        wrapper = Make(true);
        wrapper->Initialize();
        // The macro player hands the show its macros.
        wrapper->GetShowDocument()->SetMacroList(&macros);
        // The first pass reports what the show's creation changed.
        wrapper->UpdataData();
        multiConsole.sent.clear();
    }
    void TearDown() override
    {
        if (wrapper != nullptr) {
            wrapper->GetShowDocument()->SetMacroList(nullptr);
        }
    }

    std::string Write(int type, int id1, int id2 = 0)
    {
        std::string out;
        EXPECT_TRUE(wrapper->GetPackedInput().Write(type, id1, id2, out));
        return out;
    }

    bool Read(int type, int id1, const std::string& bytes) { return Read(type, id1, 0, bytes); }
    bool Read(int type, int id1, int id2, const std::string& bytes)
    {
        return wrapper->GetPackedInput().Read(type, id1, id2, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              static_cast<int>(bytes.size()));
    }

    MacroListC& Macros() { return *wrapper->GetShowDocument()->GetMacroList(); }

    // The blob type and first id of each blob sent so far.
    std::vector<std::pair<int, int>> SentBlobs()
    {
        std::vector<std::pair<int, int>> blobs;
        for (const auto& bytes : multiConsole.Sent()) {
            ContextCommand command;
            command.SetFromBytes(bytes.data(), static_cast<int>(bytes.size()));
            const std::uint8_t* data = nullptr;
            int size = 0, type = 0, id1 = 0, id2 = 0;
            if (command.ReadBlob(data, size, type, id1, id2)) {
                blobs.emplace_back(type, id1);
            }
        }
        return blobs;
    }

    MacroListC macros;
    std::unique_ptr<ContextWrapperC> wrapper;
};

TEST_F(ObjectBlobTest, MacrosAndSnapshotsRoundTripByteForByte)
{
    ASSERT_TRUE(Macros().AddText(5, "Chan 1 @ Full", false));
    ASSERT_TRUE(Macros().AddKey(5, 42, false));
    Macros().FindOrCreate(5, false)->SetLabel("Opening");
    const std::string macro = Write(PackedInputProcessor::MACRO, 5);
    ASSERT_GT(macro.size(), 1u);
    EXPECT_EQ(macro[0], '\0');
    Macros().DeleteRange(5, -1.0);
    ASSERT_EQ(Macros().FindOrCreate(5, false), nullptr);
    EXPECT_TRUE(Read(PackedInputProcessor::MACRO, 5, macro));
    ASSERT_NE(Macros().FindOrCreate(5, false), nullptr);
    EXPECT_EQ(Macros().FindOrCreate(5, false)->Count(), 2u);
    EXPECT_EQ(Write(PackedInputProcessor::MACRO, 5), macro);

    SnapshotListC& snapshots = *wrapper->GetShowDocument()->GetSnapshotList();
    snapshots.FindOrCreate(3, true)->SetLabel("Look");
    const std::string snapshot = Write(PackedInputProcessor::SNAPSHOT, 3);
    snapshots.DeleteRange(3, -1.0);
    EXPECT_TRUE(Read(PackedInputProcessor::SNAPSHOT, 3, snapshot));
    EXPECT_EQ(Write(PackedInputProcessor::SNAPSHOT, 3), snapshot);
}

TEST_F(ObjectBlobTest, ADeletedObjectTravelsAsOneByte)
{
    EXPECT_EQ(Write(PackedInputProcessor::MACRO, 9), std::string(1, '\1'));
    ASSERT_TRUE(Macros().AddText(9, "Go", false));
    EXPECT_TRUE(Read(PackedInputProcessor::MACRO, 9, std::string(1, '\1')));
    EXPECT_EQ(Macros().FindOrCreate(9, false), nullptr);
    EXPECT_TRUE(Read(PackedInputProcessor::MACRO, 9, std::string(1, '\1'))); // one the receiver lacks
    EXPECT_FALSE(Read(PackedInputProcessor::MACRO, 9, std::string()));
    EXPECT_FALSE(Read(PackedInputProcessor::SNAPSHOT, 9, std::string("\0\7\7", 3))); // a broken archive
}

TEST_F(ObjectBlobTest, FaderPagesRoundTripAndExtraPagesAreReadToTheEnd)
{
    const std::string pages = Write(PackedInputProcessor::FADER_PAGES, 0);
    ASSERT_GE(pages.size(), 8u + 600u);
    EXPECT_TRUE(Read(PackedInputProcessor::FADER_PAGES, 0, pages));
    EXPECT_EQ(Write(PackedInputProcessor::FADER_PAGES, 0), pages);

    // 31 pages: the 31st is read and dropped.
    std::string extra = pages;
    extra[0] = 31;
    for (int fader = 0; fader < 10; ++fader) {
        extra += std::string("Sub 1") + '\0' + "submaster" + '\0';
    }
    EXPECT_TRUE(Read(PackedInputProcessor::FADER_PAGES, 0, extra));
    EXPECT_EQ(Write(PackedInputProcessor::FADER_PAGES, 0), pages);
}

TEST_F(ObjectBlobTest, LocalChangesAreRelayedOnceAndOnlyWithWholeNumbers)
{
    // The pass reports the change of the macro list, which the relay sends.
    ASSERT_TRUE(Macros().AddText(4, "Go", false));
    EXPECT_TRUE(multiConsole.Sent().empty());
    wrapper->UpdataData();
    ASSERT_EQ(multiConsole.SentTypes(), std::vector<int>{ContextCommand::BLOB});
    ContextCommand sent;
    const auto bytes = multiConsole.Sent().back();
    sent.SetFromBytes(bytes.data(), static_cast<int>(bytes.size()));
    const std::uint8_t* data = nullptr;
    int size = 0, type = 0, id1 = 0, id2 = 0;
    ASSERT_TRUE(sent.ReadBlob(data, size, type, id1, id2));
    EXPECT_EQ(type, PackedInputProcessor::MACRO);
    EXPECT_EQ(id1, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)),
              Write(PackedInputProcessor::MACRO, 4));

    wrapper->OnObjectChanged(2.5, -1.0, 13); // would change macro 2 on the others
    wrapper->OnObjectChanged(3.0, 0.5, 17);
    wrapper->OnObjectChanged(3.0, -1.0, 99); // not a relayed kind
    EXPECT_EQ(multiConsole.Sent().size(), 1u);

    // A received macro's change is not sent back; the pass that reported it
    // clears the guard, so the next local change goes out.
    EXPECT_TRUE(Read(PackedInputProcessor::MACRO, 4, Write(PackedInputProcessor::MACRO, 4)));
    wrapper->UpdataData();
    EXPECT_EQ(multiConsole.Sent().size(), 1u);
    ASSERT_TRUE(Macros().AddText(4, "Go", false));
    wrapper->GetShowDocument()->GetSnapshotList()->FindOrCreate(3, true)->SetLabel("Look");
    wrapper->UpdataData();
    const std::vector<std::pair<int, int>> blobs = {
        {PackedInputProcessor::MACRO, 4}, {PackedInputProcessor::MACRO, 4}, {PackedInputProcessor::SNAPSHOT, 3}};
    EXPECT_EQ(SentBlobs(), blobs);

    wrapper->GetShowDocument()->SetMacroList(nullptr);
    wrapper.reset();
    const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    EXPECT_NE(log.find("Not relaying change 13 of object 2.5"), std::string::npos) << log;
}

TEST_F(ObjectBlobTest, EffectStepsRoundTripAndATruncatedOneChangesNothing)
{
    // In the effect display the own user edits the show's effects.
    wrapper->GetOwnContext()->SetCurrentTarget(TargetType::EFFECT, TObjectId(7.0, -1.0, -1.0), nullptr);
    EffectListC& effects = *wrapper->GetShowDocument()->GetEffectList();
    EffectStepC* step = effects.FindOrCreate(7, true)->FindOrCreateStep(2, true, false);
    ASSERT_NE(step, nullptr);
    step->Pattern().ClearPoints();
    EXPECT_EQ(Write(PackedInputProcessor::EFFECT_STEP, 7, 2).size(), 16u);

    StepPointC* first = step->Pattern().FindOrCreate(1, true, false);
    first->SetInTime(400);
    first->SetDwellTime(100);
    first->SetCoordinate(0, 0.5);
    StepPointC* referenced = step->Pattern().FindOrCreate(2, true, false);
    referenced->SetInTime(250);
    referenced->SetCoordinate(1, -0.25);
    referenced->SetOnKind(9);
    referenced->SetSource(TObjectId(12.0, 1.0, -1.0));
    const std::string packed = Write(PackedInputProcessor::EFFECT_STEP, 7, 2);
    ASSERT_EQ(packed.size(), 16u + 2 * 80u);

    // A payload that lacks part of its last entry changes nothing.
    EXPECT_FALSE(Read(PackedInputProcessor::EFFECT_STEP, 7, 2, packed.substr(0, packed.size() - 1)));
    EXPECT_EQ(step->Pattern().PointCount(), 2u);

    step->Pattern().ClearPoints();
    EXPECT_TRUE(Read(PackedInputProcessor::EFFECT_STEP, 7, 2, packed));
    EXPECT_EQ(Write(PackedInputProcessor::EFFECT_STEP, 7, 2), packed);
    // A received entry keeps its reference.
    const StepPointC* arrived = step->Pattern().FindPoint(2.0);
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->GetOnKind(), 9);
    EXPECT_EQ(arrived->GetSource().number, 12.0);
    EXPECT_EQ(arrived->GetCoordinate(1), -0.25);
    // The step's time is the sum of the entries' delays and durations.
    const StepPointC* one = step->Pattern().FindPoint(1.0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(step->GetStepTime(), static_cast<int>(one->GetDwellTime() + one->GetInTime() + arrived->GetDwellTime() +
                                                    arrived->GetInTime()));
    EXPECT_EQ(one->GetInTime(), 400.0);
    EXPECT_EQ(one->GetDwellTime(), 100.0);

    // A fractional entry number travels cut to a whole one: 2.5 arrives as 2.
    EffectStepC* other = effects.FindOrCreate(7, true)->FindOrCreateStep(3, true, false);
    other->Pattern().ClearPoints();
    other->Pattern().FindOrCreate(2.5, true, false);
    const std::string cut = Write(PackedInputProcessor::EFFECT_STEP, 7, 3);
    ASSERT_GE(cut.size(), 16u + 80u);
    EXPECT_EQ(cut[cut.size() - 80], '\2');

    // An empty step empties the timeline.
    EXPECT_TRUE(Read(PackedInputProcessor::EFFECT_STEP, 7, 2, packed.substr(0, 12) + std::string(4, '\0')));
    EXPECT_EQ(step->Pattern().PointCount(), 0u);
}

TEST_F(ObjectBlobTest, AStepOfTheRunningCopyReachesTheRunningCopyOnly)
{
    EffectListC& effects = *wrapper->GetShowDocument()->GetEffectList();
    EffectC* stored = effects.FindOrCreate(7, true);
    StepListC& storedSteps = stored->FindOrCreateStep(2, true, false)->Pattern();
    storedSteps.ClearPoints();
    storedSteps.FindOrCreate(1, true, false)->SetInTime(100);
    EffectPlayerC& player = *wrapper->GetRuntime()->GetEffectPlayer();
    const ChannelLevelListC noChannels;
    ASSERT_NE(player.StartEffect(*stored, nullptr, -2, 0, noChannels), nullptr);
    storedSteps.FindOrCreate(2, true, false)->SetInTime(300); // the show's effect moves on; the running copy not

    // In Live (the own user's start) the running copy is packed, with the source flag.
    const std::string live = Write(PackedInputProcessor::EFFECT_STEP, 7, 2);
    ASSERT_EQ(live.size(), 16u + 80u);
    EXPECT_EQ(live[0], '\1');
    wrapper->GetOwnContext()->SetCurrentTarget(TargetType::EFFECT, TObjectId(7.0, -1.0, -1.0), nullptr);
    std::string shown = Write(PackedInputProcessor::EFFECT_STEP, 7, 2);
    ASSERT_EQ(shown.size(), 16u + 2 * 80u);
    EXPECT_EQ(shown[0], '\0');

    // The running copy's steps as the player holds them.
    const auto runningPoints = [&] {
        EffectC copy;
        copy.CopyFrom(*player.FindByNumber(7)->GetLoadedDefinition(), true);
        return copy.FindOrCreateStep(2, false, false)->Pattern().PointCount();
    };
    // Two entries for the running copy: the show's effect keeps its own.
    storedSteps.ClearPoints();
    std::string forRunning = shown;
    forRunning[0] = '\1';
    EXPECT_TRUE(Read(PackedInputProcessor::EFFECT_STEP, 7, 2, forRunning));
    EXPECT_EQ(runningPoints(), 2u);
    EXPECT_TRUE(player.FindByNumber(7)->IsHeld());
    EXPECT_EQ(storedSteps.PointCount(), 0u);

    // The show's step: it changes, and its running copy takes it afresh.
    EXPECT_TRUE(Read(PackedInputProcessor::EFFECT_STEP, 7, 2, std::string(16, '\0'))); // no entries
    EXPECT_EQ(runningPoints(), 0u);
    EXPECT_FALSE(player.FindByNumber(7)->IsHeld());

    // Without a running copy a running-copy step changes nothing.
    player.Clear();
    EXPECT_TRUE(Read(PackedInputProcessor::EFFECT_STEP, 7, 2, forRunning));
    EXPECT_EQ(storedSteps.PointCount(), 0u);
    wrapper->GetOwnContext()->SetCurrentTarget(TargetType::NO_OBJECT, TObjectId(), nullptr);
    EXPECT_EQ(Write(PackedInputProcessor::EFFECT_STEP, 7, 2), std::string());
}

TEST_F(ObjectBlobTest, FixtureDescriptionsTravelWholeAndGoByTheirIdentity)
{
    FixtureDescListC& library = *wrapper->GetShowDocument()->GetFixtureLibrary();
    const auto blobOf = [&](std::size_t index) {
        const auto bytes = multiConsole.Sent().at(index);
        ContextCommand command;
        command.SetFromBytes(bytes.data(), static_cast<int>(bytes.size()));
        const std::uint8_t* data = nullptr;
        int size = 0, type = 0, id1 = 0, id2 = 0;
        EXPECT_TRUE(command.ReadBlob(data, size, type, id1, id2));
        return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    const auto model = [&](const CUUID& key) {
        GenericDescC* found = library.FindByUuid(&key);
        return found != nullptr ? std::string(static_cast<FixtureDescC*>(found)->getModel()) : "<none>";
    };

    // A user description created here goes out whole; its removal as its identity.
    SubKind2FixtureDescC fixture;
    fixture.SetManufacturer("Acme");
    fixture.SetModel("Beam 7");
    const CUUID key = CUUID::NewCUUID();
    fixture.SetKey(&key);
    ASSERT_TRUE(library.AddDesc(fixture));
    const std::string whole = blobOf(0);
    ASSERT_GT(whole.size(), 8u);
    std::string written;
    ASSERT_TRUE(wrapper->GetPackedInput().WriteFixture(library.FindByUuid(&key), true, written));
    EXPECT_EQ(written, whole);
    ASSERT_TRUE(library.RemoveUserDesc(library.FindByUuid(&key)));
    EXPECT_EQ(blobOf(1), std::string(reinterpret_cast<const char*>(key.Bytes()), 16));
    EXPECT_EQ(SentBlobs(), (std::vector<std::pair<int, int>>{{PackedInputProcessor::FIXTURE, 1},
                                                            {PackedInputProcessor::FIXTURE, 0}}));

    // Received whole: added, not sent back, and it packs to the same bytes.
    EXPECT_TRUE(Read(PackedInputProcessor::FIXTURE, 1, whole));
    EXPECT_EQ(model(key), "Beam_7");
    ASSERT_TRUE(wrapper->GetPackedInput().WriteFixture(library.FindByUuid(&key), true, written));
    EXPECT_EQ(written, whole);
    // A changed one replaces it; one that does not load (cut short) changes nothing.
    SubKind2FixtureDescC changed(fixture);
    changed.SetModel("Beam 8");
    ASSERT_TRUE(wrapper->GetPackedInput().WriteFixture(&changed, true, written));
    EXPECT_FALSE(Read(PackedInputProcessor::FIXTURE, 1, written.substr(0, written.size() - 4)));
    EXPECT_EQ(model(key), "Beam_7");
    EXPECT_TRUE(Read(PackedInputProcessor::FIXTURE, 1, written));
    EXPECT_EQ(model(key), "Beam_8");
    EXPECT_FALSE(Read(PackedInputProcessor::FIXTURE, 1, std::string(8, '\0')));       // header alone
    EXPECT_FALSE(Read(PackedInputProcessor::FIXTURE, 1, std::string("\2\0\0\0", 4) + written.substr(4))); // a colour filter
    EXPECT_EQ(multiConsole.Sent().size(), 2u);

    // Wheels travel too.
    WheelDescC wheel;
    wheel.SetName("Gobos");
    const CUUID wheelKey = CUUID::NewCUUID();
    wheel.SetKey(&wheelKey);
    ASSERT_TRUE(wrapper->GetPackedInput().WriteFixture(&wheel, true, written));
    EXPECT_TRUE(Read(PackedInputProcessor::FIXTURE, 1, written));
    ASSERT_NE(library.FindByUuid(&wheelKey), nullptr);
    EXPECT_STREQ(static_cast<WheelDescC*>(library.FindByUuid(&wheelKey))->GetName(), "Gobos");

    // A removal: of an unknown or a library-file description changes nothing.
    FixtureDescC fromFile;
    const CUUID fileKey = CUUID::NewCUUID();
    fromFile.SetKey(&fileKey);
    fromFile.SetModel("Stock");
    fromFile.SetLibrary(true);
    ASSERT_TRUE(library.AddDesc(fromFile));
    const CUUID unknown = CUUID::NewCUUID();
    EXPECT_TRUE(Read(PackedInputProcessor::FIXTURE, 0, std::string(reinterpret_cast<const char*>(unknown.Bytes()), 16)));
    EXPECT_TRUE(Read(PackedInputProcessor::FIXTURE, 0, std::string(reinterpret_cast<const char*>(fileKey.Bytes()), 16)));
    EXPECT_EQ(model(fileKey), "Stock");
    EXPECT_FALSE(Read(PackedInputProcessor::FIXTURE, 0, std::string(15, '\0')));
    EXPECT_TRUE(Read(PackedInputProcessor::FIXTURE, 0, std::string(reinterpret_cast<const char*>(key.Bytes()), 16)));
    EXPECT_EQ(model(key), "<none>");
    EXPECT_EQ(multiConsole.Sent().size(), 2u);
}

TEST_F(ObjectBlobTest, TheDescriptionsOfALoadedShowAreNotSentOut)
{
    wrapper->GetShowDocument()->SetContext(wrapper.get(), true); // the show's working files
    FixtureDescListC& library = *wrapper->GetShowDocument()->GetFixtureLibrary();
    SubKind2FixtureDescC fixture;
    fixture.SetModel("Beam 7");
    const CUUID key = CUUID::NewCUUID();
    fixture.SetKey(&key);
    ASSERT_TRUE(library.AddDesc(fixture));
    wrapper->UpdataData(); // the change reaches the show's working files
    wrapper->SaveShow("D:\\ShowArchive\\Rig.zod", 0, false, false);
    wrapper->WaitForSave();
    multiConsole.sent.clear();
    // The load replaces the show's user descriptions.
    ASSERT_TRUE(wrapper->LoadShow("D:\\ShowArchive\\Rig.zod", false, false, nullptr, 0));
    wrapper->UpdataData();
    EXPECT_EQ(SentBlobs(), (std::vector<std::pair<int, int>>{}));
}
