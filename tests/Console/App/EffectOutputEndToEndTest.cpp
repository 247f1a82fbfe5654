// Effects on the output of the real console: typed on the face panel through
// the input processor, run by the fade engine on the fake clock and read
// from the patch manager's output levels. Dimmers on channels 1 and 2, a
// moving light of the default library on channel 101. A running effect
// moves a channel's level around the level it has, within the effect's size,
// in the form of its pattern and once a cycle at its rate; Size and Rate
// typed for the running effect change that, and StopEffect gives the
// channel its own level back.

#include "tests/Console/App/PatchedConsoleFixture.h"
#include "tests/ShowDataObjects/Fixtures/FixtureTestSupport.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Engine/Context/ICommandLineC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int ENTER_KEY = 38;
constexpr int CLEAR_LINE_KEY = 36;
constexpr int TYPED_SOURCE = 6;
constexpr std::uint32_t SPOT_CHANNEL = 101;
constexpr std::uint32_t PAN_TYPE = 2;
// One cycle of the patterns at the plain rate.
constexpr int CYCLE_MS = 5000;
constexpr int SETTLE_TICKS = 20;
// Intensity in percent.
constexpr double INTENSITY_SPAN = 100.0;
constexpr double FULL_8_BIT = 255.0;
constexpr double FULL_16_BIT = 65535.0;
// The share of a cycle a form spends beyond 1/sqrt(2) of its size: a half
// for a sine, 1 - 1/sqrt(2) for a linear ramp or triangle.
constexpr double OUTER_BAND = 0.70710678;
constexpr double SINE_OUTER_SHARE = 0.5;
constexpr double LINEAR_OUTER_SHARE = 1.0 - OUTER_BAND;
constexpr double SHARE_TOLERANCE = 0.07;

// Where a channel parameter's level leaves the console and what its size
// is there.
struct OutputC {
    unsigned coarse = 0;
    unsigned fine = 0; // 0: an 8-bit parameter
    double amplitude = 0.0; // the plain effect size in output steps
    double tolerance = 0.0; // one step of the coarse slot
};

class EffectOutputEndToEnd : public PatchedConsoleFixture {
protected:
    void SetUp() override
    {
        PatchedConsoleFixture::SetUp();
        if (IsSkipped())
            return;
        StartCore();
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            ASSERT_EQ(FixtureTest::LoadShippedLibrary(*show.GetFixtureLibrary(), *show.GetParameterTypeTable()), 0);
            show.GetSystemSettings()->SetNumberOfChannels(2 * SPOT_CHANNEL);
            show.DispatchAllChanges();
        }
        Pass();
        Type("Patch Enter");
        Line("Chan 1 Thru 2 Address 1/1");
        Line("Chan 101 Type Generic Spot_CMY");
        Line("Chan 101 Address 1/101");
        // The word leaves the patch; its key would not.
        Line("Live", false, false);
        ASSERT_EQ(std::string(ModeText()), "LIVE: ") << LineText();
    }

    // A new command on a cleared line (the line as it is when clear is
    // false), typed on the keyboard, with Enter (none when enter is false),
    // then a pass.
    void Line(const std::string& text, bool enter = true, bool clear = true)
    {
        if (clear)
            Queue(CLEAR_LINE_KEY);
        ControlCommandListC items;
        items.AddText(text.c_str());
        if (enter)
            items.AddKey(ENTER_KEY);
        ControlQueueOptionsC options;
        options.source = TYPED_SOURCE;
        commands.QueueCommands(items, options);
        Pass();
    }
    std::string LineText()
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test line");
        ICommandLineC* line = wrapper->GetOwnCommandLine();
        const char* text = line->GetEditText();
        const char* message = line->GetMessageText();
        return std::string(text != nullptr ? text : "") + "|" + (message != nullptr ? message : "");
    }
    std::string ModeText()
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test mode");
        const char* mode = wrapper->GetOwnCommandLine()->GetModeText(true);
        return mode != nullptr ? mode : "";
    }

    double Level(const OutputC& output) const
    {
        const int coarse = Output(output.coarse);
        if (output.fine == 0)
            return coarse;
        return (coarse * 256.0) + Output(output.fine);
    }
    void Run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            Tick();
            Pass();
        }
    }
    // The level after each of the ticks.
    std::vector<double> Sample(const OutputC& output, int ticks)
    {
        std::vector<double> levels;
        for (int i = 0; i < ticks; ++i) {
            Tick();
            Pass();
            levels.push_back(Level(output));
        }
        return levels;
    }

    // The pan of the moving light: its two slots and its size by the
    // slot's range in the parameter's own units.
    OutputC SpotPan()
    {
        OutputC pan;
        ScopedTrackedLockC guard(wrapper->GetLock(), "test pan");
        const FixtureDescListC& library = *wrapper->GetShowDocument()->GetFixtureLibrary();
        for (const FixtureManufacturerC& maker : library.GetIndex(FixtureDescListC::FIXTURE_INDEX))
            for (const FixtureSeriesC& series : maker.m_series)
                for (const GenericDescC* description : series.m_descriptions) {
                    const auto* type = dynamic_cast<const SubKind2FixtureDescC*>(description);
                    if (type == nullptr || std::string(type->getModel()) != "Spot_CMY")
                        continue;
                    for (const FixtureParameterC& parameter :
                         static_cast<const FixtureDescC*>(description)->GetModes().at(0).m_parameters) {
                        if (parameter.Offsets().size() != 2 || parameter.m_functions.Functions().empty()
                            || parameter.m_functions.Functions()[0].m_parameterType != PAN_TYPE)
                            continue;
                        const FixtureSlotC& slot = parameter.m_functions.Functions()[0].m_slotGroups.at(0).m_slots.at(0);
                        pan.coarse = SPOT_CHANNEL + parameter.Offsets()[0].m_offset;
                        pan.fine = SPOT_CHANNEL + parameter.Offsets()[1].m_offset;
                        pan.amplitude =
                            EffectStepC::DEFAULT_SIZE * FULL_16_BIT / (slot.m_userMaximum - slot.m_userMinimum);
                        pan.tolerance = 256.0;
                    }
                }
        return pan;
    }
    static OutputC Dimmer(unsigned address)
    {
        return {address, 0, EffectStepC::DEFAULT_SIZE * FULL_8_BIT / INTENSITY_SPAN, 1.0};
    }

    static constexpr int CYCLE_TICKS = CYCLE_MS / TICK_MS;
    ProcessorControlCommandsC commands;
};

// The greatest distance from the base.
double Reach(const std::vector<double>& levels, double base)
{
    double reach = 0.0;
    for (double level : levels)
        reach = std::max(reach, std::abs(level - base));
    return reach;
}

// The share of the levels further than the band from the base.
double OuterShare(const std::vector<double>& levels, double base, double band)
{
    const auto outer = std::count_if(levels.begin(), levels.end(),
                                     [&](double level) { return std::abs(level - base) > band; });
    return static_cast<double>(outer) / static_cast<double>(levels.size());
}

// How often the levels pass from one side of the base to the other.
int Crossings(const std::vector<double>& levels, double base, double tolerance)
{
    int crossings = 0;
    int side = 0;
    for (double level : levels) {
        const int now = level > base + tolerance ? 1 : (level < base - tolerance ? -1 : 0);
        if (now != 0 && side != 0 && now != side)
            ++crossings;
        if (now != 0)
            side = now;
    }
    return crossings;
}

TEST_F(EffectOutputEndToEnd, EachFormMovesTheOutputWithinItsSizeAtItsRateAndStopEffectGivesTheLevelBack)
{
    const OutputC pan = SpotPan();
    ASSERT_GT(pan.coarse, 0U) << "the moving light's pan";
    const struct {
        const char* name;
        const char* level;
        const char* start;
        // A new effect, of the type the operator then picks.
        bool created;
        const char* effect;
        OutputC output;
        bool sine;
    } cases[] = {
        // A new effect of the plain type fades in the form of a sine.
        {"sine on intensity", "Chan 1 @ 50", "Chan 1 Effect 1", true, "1", Dimmer(1), true},
        // The built-in ramp rises in a straight line.
        {"linear on intensity", "Chan 2 @ 50", "Chan 2 Effect 915", false, "915", Dimmer(2), false},
        // The built-in circle: the pan goes as a sine, the tilt as a cosine.
        {"sine on pan", "Chan 101 Pan @ 0", "Chan 101 Effect 901", false, "901", pan, true},
        // The built-in ballyhoo swings the pan in straight lines.
        {"linear on pan", "Chan 101 Pan @ 10", "Chan 101 Effect 909", false, "909", pan, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Line(c.level);
        Run(SETTLE_TICKS);
        const double base = Level(c.output);
        Line(c.start);
        if (c.created)
            Type("Linear Enter");
        ASSERT_EQ(LineText().find("Error"), std::string::npos) << LineText();
        // Past its entry.
        Run(CYCLE_TICKS);

        const std::vector<double> plain = Sample(c.output, 2 * CYCLE_TICKS);
        const double a = c.output.amplitude;
        EXPECT_LE(Reach(plain, base), a + c.output.tolerance);
        EXPECT_GE(*std::max_element(plain.begin(), plain.end()), base + (0.9 * a));
        EXPECT_LE(*std::min_element(plain.begin(), plain.end()), base - (0.9 * a));
        EXPECT_NEAR(OuterShare(plain, base, OUTER_BAND * a), c.sine ? SINE_OUTER_SHARE : LINEAR_OUTER_SHARE,
                    SHARE_TOLERANCE);
        const int plainCrossings = Crossings(plain, base, c.output.tolerance);
        EXPECT_NEAR(plainCrossings, 4, 1) << "twice a cycle";

        // Twice the rate: twice the crossings in the same time.
        Line(std::string("Effect ") + c.effect + " Rate 200");
        const std::vector<double> faster = Sample(c.output, 2 * CYCLE_TICKS);
        EXPECT_NEAR(Crossings(faster, base, c.output.tolerance), 2 * plainCrossings, 1) << LineText();
        EXPECT_NEAR(Reach(faster, base), a, c.output.tolerance);

        // Half the size: half the reach (a pattern of two coordinates also
        // goes round faster, keeping its speed along its path).
        Line(std::string("Effect ") + c.effect + " Size 50");
        const std::vector<double> half = Sample(c.output, 2 * CYCLE_TICKS);
        EXPECT_NEAR(Reach(half, base), a / 2.0, (0.05 * a) + c.output.tolerance) << LineText();

        Line("StopEffect");
        const std::vector<double> stopped = Sample(c.output, SETTLE_TICKS);
        EXPECT_EQ(stopped.back(), base) << LineText();
        EXPECT_EQ(Reach(std::vector<double>(stopped.begin() + 2, stopped.end()), base), 0.0) << "it stays there";
    }
}

} // namespace
