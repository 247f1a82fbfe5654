// Fader pages, macros and snapshots as blobs between consoles: byte-exact
// round trips, the delete form, oversized page counts and the relay of
// local changes with its guard and its whole-number rule.

#include "Console/Core/ContextCommand.h"
#include "Console/Core/PackedInputProcessor.h"
#include "ContextWrapperFixture.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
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
    ASSERT_TRUE(Macros().AddText(4, "Go", false));
    wrapper->OnObjectChanged(4.0, -1.0, 13);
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

    // While a received macro is applied, its change is not sent back; the next pass clears the guard.
    EXPECT_TRUE(Read(PackedInputProcessor::MACRO, 4, Write(PackedInputProcessor::MACRO, 4)));
    wrapper->OnObjectChanged(4.0, -1.0, 13);
    EXPECT_EQ(multiConsole.Sent().size(), 1u);
    wrapper->UpdataData();
    wrapper->OnObjectChanged(4.0, -1.0, 34);
    EXPECT_EQ(multiConsole.Sent().size(), 2u);

    wrapper->GetShowDocument()->SetMacroList(nullptr);
    wrapper.reset();
    const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    EXPECT_NE(log.find("Not relaying change 13 of object 2.5"), std::string::npos) << log;
}

TEST_F(ObjectBlobTest, EffectStepsRoundTripAndATruncatedOneChangesNothing)
{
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
