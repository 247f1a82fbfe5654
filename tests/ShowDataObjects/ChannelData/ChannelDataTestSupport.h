#pragma once
// A small show for the channel data tests: the show data root with the
// channel level functions installed, fixture descriptions and gels in its
// library, and builders for fixtures, slots and levels.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Acn/Ids/CUUID.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelRefresherC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Patch/ColorModelC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"

namespace ChannelDataTest {

// Parameter types the tests use.
constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int TILT = 3;
constexpr int HUE = 7;
constexpr int SATURATION = 8;
constexpr int CYAN = 9;
constexpr int MAGENTA = 10;
constexpr int YELLOW = 11;
constexpr int RED = 12;
constexpr int GREEN = 13;
constexpr int BLUE = 14;
constexpr int SCROLLER = 15;
constexpr int COLOUR_VALUE = 16;
constexpr int WHEEL = 199;
constexpr int WHEEL_FOLLOWER = 200;
constexpr int SECOND_SCROLLER = 383;

inline CUUID Key(const char* text)
{
    return CUUID::CUUIDFromText(text);
}

// A slot of a user range (and the same output range).
inline FixtureSlotC Slot(const char* name, int low, int high, const CUUID* reference = nullptr)
{
    FixtureSlotC slot;
    slot.SetName(name);
    slot.m_outputFrom = static_cast<std::uint32_t>(low);
    slot.m_outputTo = static_cast<std::uint32_t>(high);
    slot.m_userMinimum = low;
    slot.m_userMaximum = high;
    slot.SetUuidReference(reference);
    return slot;
}

// A parameter carrying one function of the type, on one output offset,
// with one slot group (0 to 100 unless slots are given) and a home value.
inline FixtureParameterC Parameter(int type, int offset, std::vector<FixtureSlotC> slots = {}, int home = 0)
{
    FixtureFunctionC function;
    function.m_parameterType = static_cast<std::uint32_t>(type);
    function.m_homeValue = static_cast<std::uint32_t>(home);
    SlotGroupC group;
    if (slots.empty())
        slots.push_back(Slot("", 0, 100));
    for (const FixtureSlotC& slot : slots)
        group.AppendSlot(slot);
    function.m_slotGroups.push_back(group);
    FixtureParameterC parameter;
    parameter.m_functions.AddFunction(function);
    if (offset >= 0)
        parameter.AddOffset(offset);
    return parameter;
}

// A fixture description with one mode of the parameters. A user
// description works out its colour-mixing kind (and virtual colour
// parameters) when the library takes it; a library one keeps mixingKind.
inline FixtureDescC Fixture(const char* key, std::vector<FixtureParameterC> parameters, bool library = false,
                            int mixingKind = 0)
{
    FixtureDescC fixture;
    const CUUID k = Key(key);
    fixture.SetKey(&k);
    fixture.SetManufacturer("Maker");
    fixture.SetModel(key);
    fixture.SetLibrary(library);
    fixture.SetColorMixing(mixingKind);
    FixtureModeC mode;
    mode.m_parameters = std::move(parameters);
    fixture.SetModes({mode});
    return fixture;
}

inline ColorFilterDescC Gel(const char* key, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    ColorFilterDescC filter;
    const CUUID k = Key(key);
    filter.SetKey(&k);
    filter.SetName(key);
    filter.SetColor(red, green, blue);
    filter.SetLibrary(true);
    return filter;
}

// The show data root as the show document would make it, with the channel
// level functions and their colour model installed, and helpers to fill
// its fixture library and patch.
class ChannelTestShow : public ShowData {
public:
    ChannelTestShow()
        : ShowData(nullptr, nullptr, &clock)
        , refresher(this)
    {
        SetChannelLevelRefresh(&refresher);
        ParameterTypeTableC* types = GetParameterTypeTable();
        types->Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, nullptr));
        types->Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, nullptr));
        types->Add(ParameterTypeC(TILT, "Tilt", "T", PARAMETER_CATEGORY_FOCUS, 0, nullptr));
        for (int colour : {HUE, SATURATION, CYAN, MAGENTA, YELLOW, RED, GREEN, BLUE, SCROLLER, COLOUR_VALUE, WHEEL,
                           WHEEL_FOLLOWER, 210, SECOND_SCROLLER})
            types->Add(ParameterTypeC(colour, "Colour", "C", PARAMETER_CATEGORY_COLOUR, 0, nullptr));
    }
    void Shutdown() override {}

    // The cue lists' linked colour types come from the colour model.
    void FindSystem(int channel, int type, std::set<int>& types, bool allowBuiltIn) override
    {
        model().FindSystem(channel, type, types, allowBuiltIn);
    }

    ColorModelC& model() { return refresher.GetColorModel(); }

    // ---- set-up ------------------------------------------------------------------------
    void AddFixture(FixtureDescC fixture) { ASSERT_TRUE(GetFixtureLibrary()->AddDesc(fixture)); }
    void AddGel(ColorFilterDescC gel) { ASSERT_TRUE(GetFixtureLibrary()->AddDesc(gel)); }
    void Patch(int channel, const char* fixture, std::uint32_t start = 0, std::uint32_t end = 0,
               std::uint32_t doubling = 0)
    {
        PatchDefC entry;
        entry.SetChannel(static_cast<std::uint32_t>(channel));
        entry.SetFixtureType(Key(fixture));
        entry.SetAddress(start);
        entry.SetEndAddress(end == 0 ? start : end);
        entry.SetDoublingAddress(doubling);
        ASSERT_TRUE(GetPatch()->AddEntry(entry));
    }
    CueListC& CueList(double number) { return *FindCueList(number, true); }
    TargetC& Cue(double list, double number) { return *FindCue(TObjectId(number, list, -1.0), true); }
    PaletteC& Palette(double kind, double number) { return *FindPalette(TObjectId(number, kind, -1.0), true); }
    PresetC& Preset(double number) { return *FindPreset(number, true); }
    // A change dispatch of the show at the clock's time.
    void DispatchAt(std::uint32_t time)
    {
        clock.Set(time);
        MarkChanged();
        DispatchAllChanges();
    }

    Platform::FakeClockC clock{1000};
    ChannelLevelRefresherC refresher;
};

// A plain level, as an argument.
class Level : public LevelDataC {
public:
    explicit Level(double level, int mode = 0) { SetLevel(level, mode); }
};

// A level that refers to a palette or preset.
class Reference : public LevelDataC {
public:
    Reference(int kind, const TObjectId& source, double level)
    {
        SetLevel(level, 0);
        SetSource(kind, source);
    }
};

} // namespace ChannelDataTest
