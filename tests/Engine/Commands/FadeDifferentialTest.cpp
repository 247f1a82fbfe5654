// The engine against a plain model of the fade arithmetic: random two-cue
// lists (levels, part timings with delays, part rates 1 to 2000, intensity,
// pan and hue) are played as Go To Cue 1 Time 0, a tick and a Go, and the
// stage-0 output of every parameter is compared with the model at every
// tick.

#include "Engine/Commands/PlaybackFixture.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

using namespace PlaybackTest;

namespace {

// One value as the model fades it: integer elapsed advanced by
// ms x rate / 100, the delay, a linear fade (an angle the short way), and
// the output rounded to what the raw steps per level unit allow.
struct ModelFadeC {
    double start;
    double target;
    int time;
    int delay;
    int rate;
    bool angle;
    int levelOffset;
    int levelSpan;
    int rawSpan;
    int elapsed = 0;

    void Advance(int ms)
    {
        const int step = ms * rate / 100;
        elapsed = elapsed + step < delay + time ? elapsed + step : delay + time;
    }
    double FadeAt(double x) const
    {
        if (angle && std::abs(std::trunc(target - start)) > 180.0) {
            const double from = target > start ? start + 360.0 : start;
            const double to = target > start ? target : target + 360.0;
            double value = from + (to - from) * x / time;
            while (value > 360.0)
                value -= 360.0;
            return value;
        }
        return start + (target - start) * x / time;
    }
    double Value() const
    {
        if (delay > 0) {
            if (elapsed < delay)
                return start;
            return time == 0 ? target : FadeAt(elapsed - delay);
        }
        return time <= 0 ? target : FadeAt(elapsed);
    }
    double Output() const
    {
        double value = Value();
        if (levelSpan > 1)
            value = std::min(std::max(value, static_cast<double>(levelOffset)),
                             static_cast<double>(levelOffset + levelSpan));
        if (levelSpan == 0)
            return std::floor(value + 0.5);
        double k = std::abs(rawSpan / levelSpan);
        double power = 1.0;
        while (k > 1.0) {
            k /= 10.0;
            power *= 10.0;
        }
        const double scaled = value * power;
        return std::trunc(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5) / power;
    }
};

struct ParameterC {
    int channel;
    int parameter;
    int highest; // levels 0..highest
};

const ParameterC PARAMETERS[] = {
    {1, INTENSITY, 100}, {2, INTENSITY, 100}, {MOVER, INTENSITY, 100}, {MOVER, PAN, 255}, {MOVER, HUE, 359},
};

class FadeDifferentialTest : public PlaybackFixture {};

TEST_F(FadeDifferentialTest, StageZeroFollowsTheModelAtEveryTick)
{
    std::mt19937 random(20261214);
    auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int LISTS = 25;
    constexpr int TICKS = 160;
    for (int round = 0; round < LISTS; ++round) {
        const double list = round + 1.0;
        runtime.Reset();
        std::vector<ModelFadeC> model;
        int slotTime[6] = {};
        int slotDelay[6] = {};
        for (int slot = 1; slot <= 5; ++slot) {
            slotTime[slot] = uniform(0, 3) == 0 ? 0 : uniform(1, 3000);
            slotDelay[slot] = uniform(0, 2) == 0 ? 0 : uniform(1, 1500);
        }
        // Rates spread over 1..2000, slow ones as often as fast ones.
        const double logRate = std::uniform_real_distribution<double>(0.0, 7.6)(random);
        const int rate = std::clamp(static_cast<int>(std::exp(logRate)), 1, 2000);
        std::ostringstream what;
        what << "list " << round << " rate " << rate;
        for (const ParameterC& p : PARAMETERS) {
            const double first = uniform(0, p.highest);
            const double second = uniform(0, p.highest);
            Record(1, p.channel, p.parameter, first, list);
            Record(2, p.channel, p.parameter, second, list);
            int slot = PartTimingC::SLOT_INTENSITY_UP;
            if (p.parameter == INTENSITY && second < first)
                slot = PartTimingC::SLOT_INTENSITY_DOWN;
            else if (p.parameter == PAN)
                slot = PartTimingC::SLOT_FOCUS;
            else if (p.parameter == HUE)
                slot = PartTimingC::SLOT_COLOUR;
            model.push_back({first, second, slotTime[slot], slotDelay[slot], rate, p.parameter == HUE, 0, 0, 0});
            what << " | " << p.channel << "/" << p.parameter << " " << first << "->" << second << " t" << slotTime[slot]
                 << " d" << slotDelay[slot];
        }
        TargetC& two = *List(list).FindTarget(Cue(2), false, -1.0);
        for (int slot = 1; slot <= 5; ++slot)
            Time(two, slot, slotTime[slot], slotDelay[slot]);
        two.GetBasePart()->SetRate(rate);
        SCOPED_TRACE(what.str());

        ASSERT_EQ(Executor().GoToCue(Id(1, list), 0, 0, nullptr), 0);
        Ticks(1);
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(Output(PARAMETERS[i].channel, PARAMETERS[i].parameter), model[i].start) << "cue 1 snapped";
            // The output's range is the one its fixture parameter gave it.
            const ParamValueC* output =
                runtime.GetOutputList(0)->FindEntry(PARAMETERS[i].channel, PARAMETERS[i].parameter, false)->GetValue();
            ASSERT_GT(output->GetLevelSpan(), 1);
            model[i].levelOffset = output->GetLevelOffset();
            model[i].levelSpan = output->GetLevelSpan();
            model[i].rawSpan = output->GetRawSpan();
        }
        ASSERT_EQ(Go(), 0);
        for (int tick = 1; tick <= TICKS; ++tick) {
            Ticks(1);
            for (std::size_t i = 0; i < model.size(); ++i) {
                model[i].Advance(TICK);
                ASSERT_NEAR(Output(PARAMETERS[i].channel, PARAMETERS[i].parameter), model[i].Output(), 1e-9)
                    << "tick " << tick << " parameter " << i;
            }
        }
    }
}

} // namespace
