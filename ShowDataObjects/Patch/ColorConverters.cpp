/*
 * Converts colours between fixture parameters (cyan, magenta and yellow, red, green and blue,
 * wheel or scroller positions, extra emitters) and hue, saturation and value. MakeColorConverter
 * picks a function from the SLOTS table by number and wraps it in a FunctionConverterC, whose
 * Convert checks the array pointers before calling it. Apart from the linked one, the table's
 * functions refuse unsuitable counts before touching an array. GelDistance stands outside the
 * table and ranks the filters of a wheel for HueSatToWheelConvert.
 */
#include "ShowDataObjects/Patch/ColorConverters.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

using ConvertFunction = bool (*)(int channel, int keyType, int inputCount, double* inputs, int outputCount,
                                 double* outputs, IShowDataC* root);

// Adapts a plain function to the ColorConverterC interface. It holds only the function pointer,
// which must not be null because Convert calls it unchecked; MakeColorConverter passes table
// entries only.
class FunctionConverterC : public ColorConverterC {
public:
    explicit FunctionConverterC(ConvertFunction function) : m_function(function) {}

    bool Convert(int channel, int keyType, int inputCount, double* inputs, int outputCount, double* outputs,
                 IShowDataC* root) const override
    {
        // A null array is refused only when its count says there is something in it, so a count of
        // 0 may come with a null pointer.
        if (inputs == nullptr && inputCount > 0)
            return false;
        if (outputs == nullptr && outputCount > 0)
            return false;
        return m_function(channel, keyType, inputCount, inputs, outputCount, outputs, root);
    }

private:
    ConvertFunction m_function;
};

// 0..100; anything not a number gives 0.
double Clamp100(double x)
{
    // Written as a negated comparison because every comparison with NaN is false: a test for x <=
    // 0.0 would let NaN through.
    if (!(x > 0.0))
        return 0.0;
    return x > 100.0 ? 100.0 : x;
}

// A hue above 360 loses whole turns until it is not above 360 (720 stays
// 360); a hue that is not finite gives 0.
double ReduceHue(double hue)
{
    if (!std::isfinite(hue))
        return 0.0;
    // The ceil counts the turns to remove: 725 gives ceil(365 / 360) = 2 turns and leaves 5, while
    // 720 gives 1 turn and leaves 360. Negative hues pass unchanged.
    if (hue > 360.0)
        hue -= 360.0 * std::ceil((hue - 360.0) / 360.0);
    return hue;
}

// Truncates into a byte (NaN and negatives give 0).
std::uint8_t ToByte(double x)
{
    if (!(x > 0.0))
        return 0;
    // The range is settled before the cast, since converting a double that does not fit the byte
    // is undefined behaviour.
    if (x >= 255.0)
        return 255;
    return static_cast<std::uint8_t>(x);
}

// Hue, saturation x 100 and (with three outputs) value x 100.
void WriteHsv(int outputCount, double* outputs, double hue, double saturation, double value)
{
    outputs[0] = hue;
    outputs[1] = saturation * 100.0;
    if (outputCount == 3)
        outputs[2] = value * 100.0;
}

// Hue 0, saturation 0 and (with three outputs) value 100.
void WriteNoColor(int outputCount, double* outputs)
{
    WriteHsv(outputCount, outputs, 0.0, 0.0, 1.0);
}

bool HsvOutputCount(int outputCount)
{
    return outputCount == 2 || outputCount == 3;
}

// The one white that the device conversions here are given, in both directions.
const ColorSpectrum& White()
{
    return WhiteSpectrum();
}

const ColorTableMatchDataC* TableOf(IShowDataC* root, int channel)
{
    return root != nullptr ? ChannelColorTable(root, channel) : nullptr;
}

// The two wheel conversions treat a null list differently: towards HSV it means no colour, towards
// the wheel it is a failure.
const std::vector<FixtureSlotC>* SlotsOf(IShowDataC* root, int channel, int keyType)
{
    return root != nullptr ? GetParameterSlotList(root, nullptr, channel, keyType) : nullptr;
}

void UserRange(const FixtureSlotC& slot, double& low, double& high)
{
    // A slot's minimum may lie above its maximum; ordering the two lets callers test a position
    // against low and high directly.
    low = slot.m_userMinimum;
    high = slot.m_userMaximum;
    if (low > high)
        std::swap(low, high);
}

// The colour filter a slot refers to, or null.
const ColorFilterDescC* FilterOf(IShowDataC* root, const FixtureSlotC& slot)
{
    if (root == nullptr || slot.GetUuidReference() == nullptr)
        return nullptr;
    FixtureDescListC* library = root->GetFixtureLibrary();
    if (library == nullptr)
        return nullptr;
    GenericDescC* description = library->FindByUuid(slot.GetUuidReference());
    // The type must be checked first, because the static_cast below does no check of its own.
    if (description == nullptr || description->getType() != GenericDescC::COLOR_FILTER_TYPE)
        return nullptr;
    return static_cast<const ColorFilterDescC*>(description);
}

void FilterHsv(const ColorFilterDescC& filter, double& hue, double& saturation, double& value)
{
    // The filter's components are divided by 255.0 to reach the 0 to 1 scale; the floating-point
    // divisor keeps the fraction.
    RgbToHsv(filter.GetRed() / 255.0, filter.GetGreen() / 255.0, filter.GetBlue() / 255.0, hue, saturation, value);
}

// ---- slot 0: cyan, magenta, yellow to HSV ------------------------------------------------
bool CmyToHsvConvert(int channel, int, int inputCount, double* inputs, int outputCount, double* outputs,
                     IShowDataC* root)
{
    if (inputCount != 3 || outputCount != 3)
        return false;
    // Percent is scaled to a byte and truncated, so 50 becomes 127.
    const ColorTriple cmy = MakeTriple(ToByte(Clamp100(inputs[0]) * 2.55), ToByte(Clamp100(inputs[1]) * 2.55),
                                       ToByte(Clamp100(inputs[2]) * 2.55));
    const ColorHsv hsv = DeviceToHsv(cmy, White(), TableOf(root, channel));
    WriteHsv(outputCount, outputs, hsv.hue, hsv.saturation, hsv.value);
    return true;
}

// ---- slot 1: red, green, blue to HSV -------------------------------------------------------
bool RgbToHsvConvert(int, int, int inputCount, double* inputs, int outputCount, double* outputs, IShowDataC*)
{
    // Two outputs are accepted as well; the value is then computed but not written.
    if (inputCount != 3 || !HsvOutputCount(outputCount))
        return false;
    double hue = 0.0, saturation = 0.0, value = 0.0;
    RgbToHsv(Clamp100(inputs[0]) * 0.01, Clamp100(inputs[1]) * 0.01, Clamp100(inputs[2]) * 0.01, hue, saturation,
             value);
    WriteHsv(outputCount, outputs, hue, saturation, value);
    return true;
}

// ---- slot 2: a wheel or scroller position to HSV ------------------------------------------
bool WheelToHsvConvert(int channel, int keyType, int inputCount, double* inputs, int outputCount, double* outputs,
                       IShowDataC* root)
{
    if (inputCount != 1 || !HsvOutputCount(outputCount))
        return false;
    if (const std::vector<FixtureSlotC>* slots = SlotsOf(root, channel, keyType)) {
        for (const FixtureSlotC& slot : *slots) {
            double low = 0.0, high = 0.0;
            UserRange(slot, low, high);
            // Both ends belong to the slot, so a position on a boundary shared by two slots goes
            // to the earlier one. A NaN position matches no slot.
            if (!(low <= inputs[0] && inputs[0] <= high))
                continue;
            const ColorFilterDescC* filter = FilterOf(root, slot);
            if (filter != nullptr && filter->IsColorDefined()) {
                double hue = 0.0, saturation = 0.0, value = 0.0;
                FilterHsv(*filter, hue, saturation, value);
                WriteHsv(outputCount, outputs, hue, saturation, value);
                return true;
            }
            // The first slot that contains the position decides. If it has no defined filter
            // colour, later slots are not tried.
            break;
        }
    }
    // Reached without a slot list, without a matching slot or without a defined colour. It still
    // counts as a successful conversion.
    WriteNoColor(outputCount, outputs);
    return true;
}

// ---- slot 3: HSV to cyan, magenta, yellow ------------------------------------------------
bool HsvToCmyConvert(int channel, int, int inputCount, double* inputs, int outputCount, double* outputs,
                     IShowDataC* root)
{
    if (inputCount != 3 || outputCount != 3)
        return false;
    ColorHsv hsv;
    hsv.hue = ReduceHue(inputs[0]);
    hsv.saturation = Clamp100(inputs[1]) / 100.0;
    hsv.value = Clamp100(inputs[2]) / 100.0;
    const ColorTableMatchDataC* table = TableOf(root, channel);
    // Starts as the requested colour and is handed to HsvToDevice by reference, to receive the
    // colour the device can reach.
    ColorHsv achieved = hsv;
    const ColorTriple cmy = HsvToDevice(hsv, White(), table, achieved);
    // Multiplying before dividing keeps the precision of whole-number arithmetic: 128 gives 12800
    // / 255 = 50, where dividing first would give 0.
    for (int i = 0; i < 3; ++i)
        outputs[i] = static_cast<double>(cmy.v[i] * 100 / 255);
    // Only a conversion through a channel's table changes the caller's inputs; without a table
    // they stay as requested.
    if (table != nullptr) {
        inputs[0] = achieved.hue;
        inputs[1] = achieved.saturation * 100.0;
        inputs[2] = achieved.value * 100.0;
    }
    return true;
}

// ---- slot 4: HSV to red, green, blue --------------------------------------------------------
bool HsvToRgbConvert(int, int, int inputCount, double* inputs, int outputCount, double* outputs, IShowDataC*)
{
    if ((inputCount != 2 && inputCount != 3) || outputCount != 3)
        return false;
    const double hue = ReduceHue(inputs[0]);
    const double saturation = Clamp100(inputs[1]) / 100.0;
    // With hue and saturation only, the colour is computed at full value.
    const double value = inputCount == 3 ? Clamp100(inputs[2]) / 100.0 : 1.0;
    double red = 0.0, green = 0.0, blue = 0.0;
    HsvToRgb(hue, saturation, value, red, green, blue);
    outputs[0] = red * 100.0;
    outputs[1] = green * 100.0;
    outputs[2] = blue * 100.0;
    return true;
}

// ---- slot 5: hue and saturation to the nearest gel of a wheel --------------------------------
bool HueSatToWheelConvert(int channel, int keyType, int inputCount, double* inputs, int outputCount,
                          double* outputs, IShowDataC* root)
{
    if (inputCount != 2 || outputCount != 1)
        return false;
    const std::vector<FixtureSlotC>* slots = SlotsOf(root, channel, keyType);
    // Without slots there is no position to choose, so the output is left alone and the call
    // fails.
    if (slots == nullptr)
        return false;
    const double targetHue = ReduceHue(inputs[0]);
    const double targetSaturation = Clamp100(inputs[1]) / 100.0;
    int best = -1;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < slots->size(); ++i) {
        const FixtureSlotC& slot = (*slots)[i];
        if (root == nullptr || root->GetFixtureLibrary() == nullptr || slot.GetUuidReference() == nullptr)
            continue;
        GenericDescC* description = root->GetFixtureLibrary()->FindByUuid(slot.GetUuidReference());
        if (description == nullptr || description->getType() != GenericDescC::COLOR_FILTER_TYPE)
            continue;
        const auto* filter = static_cast<const ColorFilterDescC*>(description);
        // A colour filter without a defined colour competes as white, with saturation 0, so it can
        // win for a pale target. Slots without a colour filter were skipped above.
        double hue = 0.0, saturation = 0.0, value = 1.0;
        if (filter->IsColorDefined())
            FilterHsv(*filter, hue, saturation, value);
        const double distance = GelDistance(hue, saturation, targetHue, targetSaturation);
        // The strict comparison keeps the earliest slot when two are equally near.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    if (best < 0)
        return false;
    double low = 0.0, high = 0.0;
    UserRange((*slots)[best], low, high);
    // For key type 15 the first slot gives its low end and the last its high end; a single slot
    // counts as the first. Everything else gives the middle of the range, rounded half up: 10 to
    // 21 gives 15.5 and so 16.
    if (keyType == 15 && best == 0)
        outputs[0] = low;
    else if (keyType == 15 && best == static_cast<int>(slots->size()) - 1)
        outputs[0] = high;
    else
        outputs[0] = std::floor((low + high) / 2.0 + 0.5);
    return true;
}

// ---- slot 6: two scroller positions to HSV ---------------------------------------------------
constexpr double SCROLLER_END = 242.0;
// The first scroller runs from full cyan at 0 through clear at 125 to full magenta at 242.
constexpr double FIRST_SCROLLER_CLEAR = 125.0;
// The second scroller runs from full magenta at 0 through clear at 115 to full yellow at 242.
constexpr double SECOND_SCROLLER_CLEAR = 115.0;

bool ScrollersToHsvConvert(int, int, int inputCount, double* inputs, int outputCount, double* outputs,
                           IShowDataC*)
{
    if (inputCount != 2 || !HsvOutputCount(outputCount))
        return false;
    const double s1 = inputs[0];
    const double s2 = inputs[1];
    // A position outside the scroller, or NaN, gives no colour at full value and still succeeds.
    if (!(s1 >= 0.0 && s1 <= SCROLLER_END && s2 >= 0.0 && s2 <= SCROLLER_END)) {
        WriteHsv(outputCount, outputs, 0.0, 0.0, 1.0);
        return true;
    }
    // Each factor below stretches one side of a scroller to 255: 125 * 2.04 on the cyan side, 127
    // * 2.00787 on the yellow side.
    double cyan = 0.0, magenta = 0.0, yellow = 0.0;
    if (s1 < FIRST_SCROLLER_CLEAR)
        cyan = (FIRST_SCROLLER_CLEAR - s1) * 2.04;
    else
        magenta = (s1 - FIRST_SCROLLER_CLEAR) * 2.1794871794871797;
    // Magenta exists on both scrollers, and here the second one's replaces the first one's.
    // HsvToScrollersConvert never produces a pair with magenta on both.
    if (s2 < SECOND_SCROLLER_CLEAR)
        magenta = (SECOND_SCROLLER_CLEAR - s2) * 2.217391304347826;
    else
        yellow = (s2 - SECOND_SCROLLER_CLEAR) * 2.0078740157480315;
    const ColorHsv hsv = DeviceToHsv(MakeTriple(ToByte(cyan), ToByte(magenta), ToByte(yellow)), White(), nullptr);
    WriteHsv(outputCount, outputs, hsv.hue, hsv.saturation, hsv.value);
    return true;
}

// ---- slot 7: hue and saturation to two scroller positions ------------------------------------
bool HsvToScrollersConvert(int, int, int inputCount, double* inputs, int outputCount, double* outputs,
                           IShowDataC*)
{
    if (inputCount != 2 || outputCount != 2)
        return false;
    ColorHsv hsv;
    hsv.hue = ReduceHue(inputs[0]);
    hsv.saturation = Clamp100(inputs[1]) / 100.0;
    hsv.value = 1.0;
    const ColorTriple cmy = HueSatToDevice(hsv, White(), nullptr);
    const int cyan = cmy.v[0];
    const int magenta = cmy.v[1];
    const int yellow = cmy.v[2];
    int s1 = 0;
    int s2 = 0;
    // The reverse of ScrollersToHsvConvert in whole numbers: cyan 0 gives 125, 255 gives 0, and
    // 128 gives 125 - 16000 / 255 = 125 - 62 = 63.
    const int cyanPosition = 125 - 125 * cyan / 255;
    const int magentaOnFirst = 125 + 117 * magenta / 255;
    const int magentaOnSecond = 115 - 115 * magenta / 255;
    const int yellowPosition = 115 + 127 * yellow / 255;
    // Two scrollers can show only two of the three colours, so each branch drops the smallest and
    // puts magenta on whichever scroller the other colour leaves free. Cyan 200, magenta 100 and
    // yellow 50 drop yellow: s1 = 125 - 98 = 27 and s2 = 115 - 45 = 70.
    if (cyan > magenta) {
        s1 = cyanPosition;
        s2 = magenta > yellow ? magentaOnSecond : yellowPosition;
    } else if (yellow > magenta) {
        s1 = magentaOnFirst;
        s2 = yellowPosition;
    } else if (cyan > yellow) {
        s1 = cyanPosition;
        s2 = magentaOnSecond;
    } else {
        s1 = magentaOnFirst;
        s2 = yellowPosition;
    }
    outputs[0] = s1;
    outputs[1] = s2;
    return true;
}

// ---- slots 8 to 17: additive emitters with extra emitters -------------------------------------
// To HSV: the red, green and blue emitters alone when every extra emitter is
// off; otherwise no colour (value: 100, or kept with keepValue).
bool ExtraEmittersToHsv(int extraCount, bool keepValue, int inputCount, double* inputs, int outputCount,
                        double* outputs)
{
    if (inputCount != 3 + extraCount || !HsvOutputCount(outputCount))
        return false;
    for (int i = 3; i < inputCount; ++i) {
        // An emitter counts as off only at exactly 0; the smallest level on any extra one gives up
        // the colour of the other three.
        if (inputs[i] != 0.0) {
            outputs[0] = 0.0;
            outputs[1] = 0.0;
            // With keepValue the third output is not written, so it must already hold a meaningful
            // value when the call is made.
            if (outputCount == 3 && !keepValue)
                outputs[2] = 100.0;
            return true;
        }
    }
    // The count is given as 3 because RgbToHsvConvert refuses any other; the zeros and the null
    // root stand in for arguments it ignores.
    return RgbToHsvConvert(0, 0, 3, inputs, outputCount, outputs, nullptr);
}

// From HSV: the extra emitters off, the rest as red, green and blue.
bool HsvToExtraEmitters(int extraCount, int inputCount, double* inputs, int outputCount, double* outputs)
{
    // The input count is checked here although HsvToRgbConvert checks it too; otherwise a refused
    // call would already have zeroed the extra outputs.
    if ((inputCount != 2 && inputCount != 3) || outputCount != 3 + extraCount)
        return false;
    for (int i = 3; i < outputCount; ++i)
        outputs[i] = 0.0;
    return HsvToRgbConvert(0, 0, inputCount, inputs, 3, outputs, nullptr);
}

// Differs from Slot10 only in keepValue: this is the one slot that leaves the value output alone
// while its extra emitter is lit.
bool Slot8(int, int, int n, double* in, int m, double* out, IShowDataC*)
{
    return ExtraEmittersToHsv(1, true, n, in, m, out);
}
bool Slot10(int, int, int n, double* in, int m, double* out, IShowDataC*)
{
    return ExtraEmittersToHsv(1, false, n, in, m, out);
}
bool Slot9Or11(int, int, int n, double* in, int m, double* out, IShowDataC*)
{
    return HsvToExtraEmitters(1, n, in, m, out);
}
// Four extra emitters, so exactly seven inputs are accepted.
bool Slot12Or14(int, int, int n, double* in, int m, double* out, IShowDataC*)
{
    return ExtraEmittersToHsv(4, false, n, in, m, out);
}
bool Slot13Or15(int, int, int n, double* in, int m, double* out, IShowDataC*)
{
    return HsvToExtraEmitters(4, n, in, m, out);
}
// Two extra emitters, so exactly five inputs are accepted.
bool Slot16(int, int, int n, double* in, int m, double* out, IShowDataC*)
{
    return ExtraEmittersToHsv(2, false, n, in, m, out);
}
bool Slot17(int, int, int n, double* in, int m, double* out, IShowDataC*)
{
    return HsvToExtraEmitters(2, n, in, m, out);
}

// ---- slot 18: linked parameters, nothing to convert --------------------------------------------
bool LinkedConvert(int, int, int, double*, int, double*, IShowDataC*)
{
    // Succeeds whatever the counts are and writes nothing, so the outputs keep what the caller put
    // there.
    return true;
}

// The position in this table is the slot number, so an entry inserted or removed in the middle
// would shift every later converter. Some functions serve two slots.
const ConvertFunction SLOTS[] = {
    CmyToHsvConvert,       // 0
    RgbToHsvConvert,       // 1
    WheelToHsvConvert,     // 2
    HsvToCmyConvert,       // 3
    HsvToRgbConvert,       // 4
    HueSatToWheelConvert,  // 5
    ScrollersToHsvConvert, // 6
    HsvToScrollersConvert, // 7
    Slot8,                 // 8
    Slot9Or11,             // 9
    Slot10,                // 10
    Slot9Or11,             // 11
    Slot12Or14,            // 12
    Slot13Or15,            // 13
    Slot12Or14,            // 14
    Slot13Or15,            // 15
    Slot16,                // 16
    Slot17,                // 17
    LinkedConvert,         // 18
};

} // namespace

std::unique_ptr<ColorConverterC> MakeColorConverter(int slot)
{
    constexpr int count = static_cast<int>(sizeof SLOTS / sizeof SLOTS[0]);
    // The limit follows the table's size: with 19 entries, 18 is the last slot accepted. Any other
    // number gives null, which the caller must expect.
    if (slot < 0 || slot >= count)
        return nullptr;
    return std::make_unique<FunctionConverterC>(SLOTS[slot]);
}

// Hues are in degrees and saturations run from 0 to 1. The result is the squared saturation
// difference plus ten times the squared hue difference in turns, so hue weighs heavily: 90 degrees
// off costs 10 * 0.0625 = 0.625, more than the 0.5625 of a saturation 0.75 off.
double GelDistance(double candidateHue, double candidateSaturation, double targetHue, double targetSaturation)
{
    const double ds = targetSaturation - candidateSaturation;
    // Both nearly white: any hue will do. The difference is taken as it is
    // (not signed), or a white target would be as near to every saturated
    // gel.
    if (std::fabs(ds) < 0.05 && targetSaturation < 0.05)
        return 0.0;
    // The shorter way round the hue circle: 350 and 10 degrees are both red,
    // 20 degrees apart, not 340.
    double dh = std::fabs(std::fmod(targetHue - candidateHue, 360.0));
    // The fmod leaves less than a full turn, so one fold is enough to bring the difference to 180
    // or less.
    if (dh > 180.0)
        dh = 360.0 - dh;
    dh /= 360.0;
    return ds * ds + 10.0 * dh * dh;
}
