#pragma once
// A demo-like show for the About pages' tests: the real show document with
// parameter types, cue lists, palettes, presets, effects, a patch and a
// fixture type, a display context over it (selection, live and parked
// levels, queued commands) and the console's About data as plain fields.

#include "tests/Console/Displays/Cia/AboutFakes.h"
#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"
#include "tests/Support/ShowUnderTestC.h"

#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "Acn/Ids/CUUID.h"

#include <QCoreApplication>

#include <initializer_list>

class AboutShowTest : public DisplayServicesTest {
protected:
    // The fixture type of the spot patched at 101.
    static constexpr const char* SPOT_KEY = "5B0C7C3E-1111-4A2B-9C3D-0123456789AB";

    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        const std::pair<int, const char*> types[] = {{1, "Intensity"}, {2, "Pan"},   {3, "Tilt"},
                                                     {11, "Color_Wheel^1"}, {20, "Gobo"}};
        for (const auto& [id, name] : types)
            showData.parameterTypes.Add(ParameterTypeC(id, name, name, id == 1 ? 1 : 2, 0, ""));
        context.show = &showData;
        services.context = &context;
    }

    // Number in ten-thousandths.
    static double N(double number) { return number * 10000.0; }
    static TObjectId Cue(double list, double number) { return TObjectId(N(number), list, -1.0); }

    TargetC& MakeCue(double list, double number, std::initializer_list<int> channels = {})
    {
        showData.FindCueList(list, true);
        TargetC* cue = showData.FindCue(Cue(list, number), true);
        for (int channel : channels)
            cue->GetLevels().FindEntry(channel, 1, true)->SetLevel(50.0);
        return *cue;
    }
    // The cue's level of the channel refers to the palette or preset.
    static void Refer(TargetC& cue, int channel, int refKind, const TObjectId& source)
    {
        LevelDataC data;
        data.SetSource(refKind, source);
        cue.GetLevels().FindEntry(channel, 1, true)->SetLevelData(&data);
    }
    // The spot: Pan on slot 0, Tilt on slot 1, intensity on slot 2.
    void AddSpot()
    {
        FixtureDescC spot;
        spot.SetManufacturer("Vek");
        spot.SetModel("Spot 300");
        FixtureModeC mode;
        for (auto [offset, type] : {std::pair{0, 2}, {1, 3}, {2, 1}}) {
            FixtureParameterC parameter;
            parameter.AddOffset(offset);
            FixtureFunctionC function;
            function.m_parameterType = static_cast<std::uint32_t>(type);
            parameter.m_functions.AddFunction(function);
            mode.m_parameters.push_back(parameter);
        }
        spot.SetModes({mode});
        const CUUID key = CUUID::CUUIDFromText(SPOT_KEY);
        spot.SetKey(&key);
        ASSERT_TRUE(showData.GetFixtureLibrary()->AddDesc(spot));
    }
    PatchDefC& Patch(int channel, int first, int last)
    {
        PatchDefC entry;
        entry.SetChannel(static_cast<std::uint32_t>(channel));
        entry.SetAddress(static_cast<std::uint32_t>(first));
        entry.SetEndAddress(static_cast<std::uint32_t>(last));
        EXPECT_TRUE(showData.GetPatch()->AddEntry(entry));
        return *showData.GetPatch()->GetByChannel(static_cast<std::uint32_t>(channel), -1, false);
    }
    static void Shown(QWidget& page)
    {
        page.resize(560, 289);
        page.show();
        QCoreApplication::processEvents();
    }

    ShowUnderTestC showData;
    FakeDisplayContextC context;
    FakeAboutDataC data;
};
