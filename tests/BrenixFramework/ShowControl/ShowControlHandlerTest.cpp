// The packed time code and the handler factory with the handler base.

#include <gtest/gtest.h>

#include <array>

#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "BrenixFramework/ShowControl/ShowControlHandlerFactory.h"
#include "BrenixFramework/ShowControl/TimeCodeC.h"
#include "ShowDataObjects/Objects/EventListC.h"

namespace {

// A second holds 30 frame slots, so the packed value is h * 108000 + m * 1800 + s * 30 + f:
// 0:0:1.5 gives 30 + 5 = 35. The decimal form gives minutes, seconds and frames two digits each
// below the hours, so the same time reads 105.
TEST(TimeCodeTest, PacksAndUnpacksWithThirtyFrameSlotsPerSecond)
{
    struct Case {
        std::int32_t h, m, s, f, packed, decimal;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 0, 1, 5, 35, 105},
        {1, 2, 3, 4, 108000 + 3600 + 90 + 4, 1020304},
        {23, 59, 59, 29, 24 * 108000 - 1, 23595929},
        {30, 0, 0, 0, 30 * 108000, 30000000}, // hours are not reduced to a day
    };
    // Each row goes out through Set and back through Get, so the two are checked as inverses of
    // each other, even for 30 hours.
    for (const Case& c : cases) {
        TimeCodeC code;
        code.Set(c.h, c.m, c.s, c.f);
        EXPECT_EQ(code.Value(), c.packed) << c.h << ":" << c.m << ":" << c.s << "." << c.f;
        std::array<std::int32_t, 4> back{};
        code.Get(&back[0], &back[1], &back[2], &back[3]);
        EXPECT_EQ(back, (std::array<std::int32_t, 4>{c.h, c.m, c.s, c.f}));
        EXPECT_EQ(code.Frames(), c.packed);
        EXPECT_EQ(code.AsDecimal(), c.decimal);
    }
    // 35 is one second and five frames. The null pointers stand for fields the caller does not
    // want, and seconds starts at -1 so that an output left unwritten would show.
    TimeCodeC partial(35);
    std::int32_t seconds = -1;
    partial.Get(nullptr, nullptr, &seconds, nullptr);
    EXPECT_EQ(seconds, 1);
}

TEST(TimeCodeTest, NormaliseKeepsEveryFieldInItsRange)
{
    // Set does no range checks: 0:0:75.40 packs beyond the seconds' range.
    TimeCodeC raw;
    raw.Set(0, 0, 75, 40);
    TimeCodeC normal;
    // The raw value is 75 * 30 + 40 = 2290 frames. Taking off one minute (1800) leaves 490, which
    // is 16 seconds and 10 frames, hence 0:1:16.10.
    normal.Normalise(raw.Value());
    std::array<std::int32_t, 4> fields{};
    normal.Get(&fields[0], &fields[1], &fields[2], &fields[3]);
    EXPECT_EQ(fields, (std::array<std::int32_t, 4>{0, 1, 16, 10}));
    EXPECT_EQ(normal.Frames(), normal.Value());
    // The USITT import's reduction of a time past midnight: Set of the
    // reduced fields, then Frames.
    const std::int32_t imported = 25 * 108000 + 61 * 30;
    TimeCodeC reduced;
    // 25 hours reduce to 25 % 24 = 1, and the 61 seconds become one minute and one second with no
    // frames left over.
    reduced.Set(imported / 108000 % 24, imported / 1800 % 60, imported / 30 % 60, imported % 30);
    EXPECT_EQ(reduced.Frames(), 108000 + 1800 + 30);
}

// Counts what is fired and discards the rest. All three input switches read enabled, so a handler
// that stays silent on this sink does so by itself and not because its input is switched off.
class NullSinkC : public IShowControlSinkC {
public:
    void Fire(const ShowControlAction&) override { ++fired; }
    void SendMidi(const std::uint8_t*, int, std::int32_t) override {}
    bool IsMidiTimeCodeEnabled() override { return true; }
    bool IsSmpteEnabled() override { return true; }
    bool IsInputEnabled() override { return true; }
    void LogMessage(const char*) override {}
    ShowControlListC* ShowControlLists() override { return nullptr; }
    int fired = 0;
};

TEST(ShowControlHandlerFactoryTest, ListTypesGetTheirHandlerTypes)
{
    NullSinkC sink;
    // The last two rows pass plain numbers as list types and expect the time code handler for them
    // too, so the factory still returns a handler there and not null.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {EventListC::TYPE_MIDI_TIME_CODE, ShowControlHandlerC::TYPE_TIME_CODE},
        {EventListC::TYPE_SMPTE_TIME_CODE, ShowControlHandlerC::TYPE_TIME_CODE},
        {EventListC::TYPE_ANALOG, ShowControlHandlerC::TYPE_ANALOG},
        {EventListC::TYPE_REAL_TIME_CLOCK, ShowControlHandlerC::TYPE_CLOCK},
        {0, ShowControlHandlerC::TYPE_TIME_CODE},
        {9, ShowControlHandlerC::TYPE_TIME_CODE},
    };
    for (const auto& [listType, handlerType] : cases) {
        auto handler = MakeShowControlHandler(listType, sink, 7, nullptr);
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->GetType(), handlerType) << "list type " << listType;
        EXPECT_EQ(handler->GetListNumber(), 7);
        // The type looked up without building a handler must agree with the type of the handler
        // the factory builds.
        EXPECT_EQ(ShowControlHandlerTypeOf(listType), handlerType);
    }
}

TEST(ShowControlHandlerFactoryTest, TheBaseHandlerWantsNothingAndReportsNoState)
{
    NullSinkC sink;
    auto handler = std::make_unique<ShowControlHandlerC>(ShowControlHandlerC::TYPE_TIME_CODE, sink, 3, nullptr);
    ShowControlInputMask mask;
    // The mask starts with every bit set, so the base handler has to clear it. An implementation
    // that merely added nothing would leave the ones standing and fail the comparison.
    mask.words.fill(~0u);
    handler->GetInputMask(mask);
    EXPECT_EQ(mask, ShowControlInputMask{});
    const std::uint8_t bytes[] = {0xF0, 0x7F, 0x7F, 0x02, 0x01, 0x01, 0x31, 0xF7};
    // Each kind of input is offered once, and learning is switched on; the base class must ignore
    // it all, so the counter stays at 0 and IsLearning stays false.
    handler->MidiData(bytes, sizeof bytes);
    handler->TimeCode(1, 2, 3, 4);
    handler->AnalogLevel(1, 255);
    handler->Tick();
    handler->SetLearning(true);
    EXPECT_EQ(sink.fired, 0);
    EXPECT_FALSE(handler->IsLearning());
    EXPECT_EQ(handler->State(), 2);
    EXPECT_EQ(handler->StatusText(), "");
}

TEST(ShowControlInputMaskTest, OnlyNumbersOneToThirtyTwoHaveABit)
{
    // Number n sets bit n - 1, so 1 gives the lowest bit and 32 the highest. Other numbers give 0,
    // which makes adding them do nothing.
    EXPECT_EQ(ShowControlInputMask::Bit(1), 1u);
    EXPECT_EQ(ShowControlInputMask::Bit(32), 0x80000000u);
    for (std::int32_t number : {0, -1, 33, 65, 255})
        EXPECT_EQ(ShowControlInputMask::Bit(number), 0u) << number;
    ShowControlInputMask mask;
    // The shift for 35 would be 34, and 34 modulo 32 is 2, the shift that belongs to 3. Neither
    // number may therefore read as present afterwards.
    mask.Add(ShowControlInputMask::WORD_SMPTE, 35); // would alias onto 3
    EXPECT_FALSE(mask.Has(ShowControlInputMask::WORD_SMPTE, 3));
    EXPECT_FALSE(mask.Has(ShowControlInputMask::WORD_SMPTE, 35));
    EXPECT_EQ(ShowControlInputMask::WordOfKind(0), ShowControlInputMask::WORD_SMPTE);
    EXPECT_EQ(ShowControlInputMask::WordOfKind(1), ShowControlInputMask::WORD_MIDI_TIME_CODE);
    EXPECT_EQ(ShowControlInputMask::WordOfKind(2), ShowControlInputMask::WORD_MIDI_RAW_IN);
    EXPECT_EQ(ShowControlInputMask::WordOfKind(3), ShowControlInputMask::WORD_MIDI_RAW_OUT);
    // A kind without a word gives -1, which a caller must test for before using the result as an
    // index.
    EXPECT_EQ(ShowControlInputMask::WordOfKind(4), -1);
}

} // namespace
