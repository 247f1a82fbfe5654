/*
 * Maps an input level to an output level through a sorted list of points, where a point's number
 * is its input. Setup, reset, copying and built-in loading write points through the list's
 * FindOrCreate, and a null result is skipped. Evaluate and StepInput only read the list, searching
 * it by number. The constructor makes the curve the list's owner before it adds points, and the
 * destructor undoes that link.
 */
#include "ShowDataObjects/Objects/CurveC.h"

#include <algorithm>
#include <iterator>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Objects/BuiltInCurveTable.h"
#include "Text/TextCatalogueC.h"

namespace {

constexpr unsigned char CURVE_VERSION = 0;
constexpr double LOWEST_INPUT = 0.0;
constexpr double HIGHEST_INPUT = 100.0;
constexpr int INPUT_STEP = 5;

// A point number as an integer input level, held within the int range
// (loaded lists may hold numbers far outside 0..100).
long long InputLevel(double number)
{
    // The negated test also catches NaN, for which both comparisons are false. Casting NaN or a
    // value beyond long long to an integer is undefined, so both limits come before the cast.
    if (!(number > -1e12))
        return -1000000000000LL;
    if (number > 1e12)
        return 1000000000000LL;
    return static_cast<long long>(number);
}

struct CurveEndC {
    double input;
    double output;
};

} // namespace

CurveC::CurveC() : m_interpolated(true)
{
    m_points.SetOwner(this, false);
    SetPoint(LOWEST_INPUT, 0.0);
    SetPoint(HIGHEST_INPUT, 100.0);
}

CurveC::~CurveC()
{
    // The list is destroyed after this body, so it is detached first and has no half-destroyed
    // curve to report to.
    m_points.SetOwner(nullptr, false);
}

double CurveC::Evaluate(double x) const
{
    const CurvePointListC::ObjectMap& points = m_points.Objects();
    CurveEndC lower{LOWEST_INPUT, 0.0};
    CurveEndC upper{HIGHEST_INPUT, 100.0};

    const CurvePointC* p = nullptr;
    CurvePointListC::ObjectMap::const_iterator at = points.end();
    if (!points.empty() && !(x < 0.0)) {
        at = points.upper_bound(x);
        if (at != points.begin())
            --at; // the greatest number not above x
        p = static_cast<const CurvePointC*>(at->second);
    }
    if (p != nullptr && !(at->first > x)) {
        lower = {at->first, p->GetLevel()};
        const auto next = std::next(at);
        if (next != points.end())
            upper = {next->first, static_cast<const CurvePointC*>(next->second)->GetLevel()};
    }
    // With 50 -> 80 and 100 -> 100, x = 60 gives 80 + 10 / 50 * 20 = 84, or 80 when stepped. At a
    // last point of 100 both inputs are equal, and the test avoids dividing by zero.
    if (m_interpolated && lower.input != upper.input)
        return lower.output + (x - lower.input) / (upper.input - lower.input) * (upper.output - lower.output);
    return lower.output;
}

void CurveC::SetPoint(double input, double output)
{
    if (CurvePointC* point = m_points.FindOrCreate(input, true))
        point->SetLevel(output);
}

void CurveC::Reset()
{
    m_points.Clear();
    SetPoint(LOWEST_INPUT, 0.0);
    SetPoint(HIGHEST_INPUT, 100.0);
}

void CurveC::CopyFrom(const CurveC* other)
{
    // Copying from itself would clear the points before reading them.
    if (other == this)
        return NotifyOwner();
    Reset();
    if (other != nullptr) {
        // Reset has set points at 0 and 100, which the other curve may lack.
        m_points.Clear();
        for (const auto& entry : other->m_points.Objects()) {
            if (CurvePointC* point = m_points.FindOrCreate(entry.first, true))
                point->CopyFrom(static_cast<const CurvePointC*>(entry.second));
        }
        m_interpolated = other->m_interpolated;
    }
    NotifyOwner();
}

void CurveC::LoadBuiltIn(int kind)
{
    // Cleared before the range check, so an unknown kind leaves a curve without points.
    m_points.Clear();
    if (kind < 1 || kind > BUILT_IN_CURVE_KINDS)
        return;
    char label[CURVE_LABEL_LENGTH] = {};
    SetLabel(GetText8(CURVE_TEXT_CATEGORY, kind, label, CURVE_LABEL_LENGTH));
    const std::uint8_t* levels = BuiltInCurveLevels[kind - 1];
    for (int i = 0; i < BUILT_IN_CURVE_POINTS; ++i)
        SetPoint(BUILT_IN_CURVE_INPUT_STEP * i, levels[i]);
}

int CurveC::StepInput(int level, bool up) const
{
    if (level < 0)
        return 0;
    const CurvePointListC::ObjectMap& points = m_points.Objects();
    const long long highest = static_cast<long long>(HIGHEST_INPUT);
    if (up) {
        const auto above = points.upper_bound(static_cast<double>(level));
        const long long pointAbove = above != points.end() ? InputLevel(above->first) : -1;
        const long long nextStep = (static_cast<long long>(level) + INPUT_STEP) / INPUT_STEP * INPUT_STEP;
        // With points 0 and 100, level 12 gives min(100, 15) = 15. No point above counts as -1,
        // which wins the minimum and becomes 100 in the next line.
        const long long result = std::min(pointAbove, nextStep);
        return static_cast<int>((result > highest || result < 0) ? highest : result);
    }
    const auto below = points.lower_bound(static_cast<double>(level));
    const long long pointBelow = below != points.begin() ? InputLevel(std::prev(below)->first) : -1;
    // Level 12 gives 11 / 5 * 5 = 10. Level 0 gives -1 / 5 = 0, as integer division drops the
    // fraction, so the result does not fall below 0.
    const long long previousStep = (static_cast<long long>(level) - 1) / INPUT_STEP * INPUT_STEP;
    return static_cast<int>(std::max(pointBelow, previousStep));
}

void CurveC::SetInterpolated(bool interpolated)
{
    if (interpolated == m_interpolated)
        return;
    m_interpolated = interpolated;
    NotifyOwner();
}

void CurveC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, CURVE_VERSION, "CurveC");
    if (!scope.Began())
        return;
    ShowObjectC::Serialize(archive);
    if (!archive.IsStoring()) {
        // The stored state replaces the points this curve held (an object
        // loaded over an existing one keeps none of its old points).
        m_points.Clear();
        m_interpolated = true;
    }
    m_points.SerializeFull(archive);
}
