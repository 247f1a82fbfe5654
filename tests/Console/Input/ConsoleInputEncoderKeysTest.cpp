// The encoder module's keys: category keys with typed pages, buttons, mode
// keys and the wheels.

#include "Console/Input/IEncoderManagerC.h"
#include "InputProcessorFixture.h"

#include <map>

namespace {

constexpr int kClear = 36;
constexpr int kColorCategory = 363;
constexpr int kBeamCategory = 365;
constexpr int kEncoder2 = 357;
constexpr int kWheel = 362;
constexpr int kHapticWheel = 401;
// The mode key's index is its distance from this code, so kMode1 + 1 reaches the manager as index
// 1.
constexpr int kMode1 = 640;
constexpr int kDown = ConsoleInputProcessorC::EDGE_DOWN;
constexpr int kUp = ConsoleInputProcessorC::EDGE_UP;

// Records button and mode key calls whatever the flag says, so when a test sees a press
// suppressed, the processor did it and not this fake.
class FakeEncodersC : public IEncoderManagerC {
public:
    int GetCurrentCategory() const override { return category; }
    // The reset to page 0 exposes a typed page applied after a category change: a typed 5 would
    // leave page at 4 instead of 0.
    void SelectCategory(int c) override { category = c, page = 0; }
    void SelectPage(int p) override { page = p; }
    int GetCurrentPage() const override { return page; }
    bool GetCategoryKeyFlag() const override { return flag; }
    void SetCategoryKeyFlag(bool on) override { flag = on; }
    // Entries are keyed from 0 while the wheels are numbered from 1, so wheel 2 reads entries[1].
    // Without an entry the result is false and the caller's entry stays untouched.
    bool GetEntry(int encoder, EncoderEntryC& entry) const override
    {
        const auto found = entries.find(encoder);
        if (found == entries.end()) {
            return false;
        }
        entry = found->second;
        return true;
    }
    void PressButton(int encoder) override { buttons.push_back(encoder); }
    // A release is stored as -1 - index so that it differs from a press even for index 0: index 1
    // gives 1 when held and -2 when released.
    void ShowModeKey(int index, bool held) override { modeShown.push_back(held ? index : -1 - index); }
    CommandItemListC GetModeKeyList(int) const override { return CommandItemListC("Home", 1, false, 0); }
    // Unlike GetEntry, this takes the wheel's own number: haptic wheel 5 gives 40 and wheel 6
    // gives 41.
    int GetHapticParameter(int encoder) const override { return encoder == 5 ? 40 : 41; }

    int category = 1;
    int page = 0;
    bool flag = true;
    std::map<int, EncoderEntryC> entries;
    std::vector<int> buttons;
    std::vector<int> modeShown;
};

class EncoderKeysTest : public InputProcessorFixture {
protected:
    void SetUp() override
    {
        InputProcessorFixture::SetUp();
        ConsoleInputServicesC services;
        services.context = wrapper.get();
        services.clock = &clock;
        services.workspace = &workspace;
        services.encoders = &encoders;
        services.messageLine = &messageLine;
        // Replaces the fixture's processor with one that knows the fake encoders; text fed up to
        // here is dropped so that each test starts with an empty record.
        processor = std::make_unique<ConsoleInputProcessorC>(services);
        line->fed.clear();
    }
    // The list names the key and the encoder, and the signed delta travels in the argument that
    // carries the edge for ordinary keys. The event has been handled when this returns, so
    // line->fed can be checked at once.
    void Wheel(int key, int encoder, int delta)
    {
        CommandItemListC list(key, false, 0);
        list.AddNumber(encoder, false, 0);
        processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_ENCODER_MODULE, delta, 0, -1, true);
        processor->ClearQueue();
    }
    FakeEncodersC encoders;
};

TEST_F(EncoderKeysTest, CategoryKeySelectsTypedOrNextPageOfTheCurrentCategory)
{
    // Typed pages count from 1 and stored pages from 0, so 3 typed while the key is held selects
    // page 2 on release.
    Key(kColorCategory, kDown);
    Tap(3);
    Key(kColorCategory, kUp);
    EXPECT_EQ(encoders.page, 2) << "colour is current: the typed page";
    Tap(kColorCategory);
    EXPECT_EQ(encoders.page, 3) << "no page typed: the next";
    Key(kBeamCategory, kDown);
    Tap(5);
    Key(kBeamCategory, kUp);
    EXPECT_EQ(encoders.category, 3);
    EXPECT_EQ(encoders.page, 0) << "another category: only the category";
    EXPECT_TRUE(line->fed.empty());

    // Clear held with a category key switches the flag off; a category key tapped alone switches
    // it on again, which the last button press below relies on.
    Key(kClear, kDown);
    Tap(kColorCategory);
    Key(kClear, kUp);
    EXPECT_FALSE(encoders.flag);
    Tap(kEncoder2);
    EXPECT_TRUE(encoders.buttons.empty()) << "without the flag the buttons do nothing";
    Tap(kBeamCategory);
    Tap(kEncoder2);
    EXPECT_EQ(encoders.buttons, std::vector<int>{1});
}

TEST_F(EncoderKeysTest, WheelsStepByTheirEntries)
{
    EncoderEntryC parameter;
    parameter.parameter = 12;
    encoders.entries[0] = parameter;
    // A step entry runs a whole command list for each count and ignores the size otherwise: delta
    // 2 feeds Next twice, delta -1 feeds Last once.
    EncoderEntryC stepper;
    stepper.step = true;
    stepper.stepUp = CommandItemListC("Next", 1, false, 0);
    stepper.stepDown = CommandItemListC("Last", 1, false, 0);
    encoders.entries[1] = stepper;
    // The entry exists and has a valid parameter, so only the enabled flag can keep wheel 3
    // silent.
    EncoderEntryC disabled = parameter;
    disabled.enabled = false;
    encoders.entries[2] = disabled;
    EncoderEntryC effectTime;
    effectTime.parameter = 462;
    effectTime.turns = EncoderTurnE::EFFECT_ATTRIBUTE;
    encoders.entries[4] = effectTime;
    EncoderEntryC fine = parameter;
    fine.fine = true;
    encoders.entries[5] = fine;

    Wheel(kWheel, 1, 30);
    Wheel(kWheel, 1, -60);
    Wheel(kWheel, 2, 2);
    Wheel(kWheel, 2, -1);
    Wheel(kWheel, 3, 5);  // disabled
    Wheel(kWheel, 4, 5);  // no entry
    Wheel(kWheel, 9, 5);  // outside the page
    Wheel(kWheel, 5, 30);  // an effect attribute: accelerated like a parameter
    Wheel(kWheel, 6, 30);  // fine: one DMX step a count
    Wheel(kHapticWheel, 6, 60); // the pair's parameter; fine by entry 6: not accelerated
    Wheel(kHapticWheel, 5, 60);
    // A parameter moves through the wheel event (the attribute wheel event
    // only adjusts the targeted effect).
    EXPECT_EQ(line->fed, (std::vector<std::string>{"Wheel 12  30 ", "Wheel 12  -30 ", " Next ", " Next ", " Last ",
                                                   "AttributeWheel 462  30 ", "FineWheel 12  30 ", "FineWheel 41  60 ",
                                                   "Wheel 40  60 "}));
    line->fed.clear();
    // The same wheel and delta fed text above, so the flag alone accounts for the silence.
    encoders.flag = false;
    Wheel(kWheel, 1, 30);
    EXPECT_TRUE(line->fed.empty());
}

TEST_F(EncoderKeysTest, ModeKeyRunsItsListOnRelease)
{
    // The press only shows the key as held; the list is fed on release, so nothing may reach the
    // line before then.
    Key(kMode1 + 1, kDown);
    EXPECT_TRUE(line->fed.empty());
    Key(kMode1 + 1, kUp);
    EXPECT_EQ(line->fed, std::vector<std::string>{" Home "});
    EXPECT_EQ(encoders.modeShown, (std::vector<int>{1, -2}));
}

} // namespace
