/*
 * Keeps a curve point's level within its limits, both when it is set and when it is loaded,
 * through one clamp function.
 */
#include "ShowDataObjects/Objects/CurvePointC.h"

#include <cmath>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

namespace {

constexpr unsigned char CURVE_POINT_VERSION = 0;

double ClampLevel(double level)
{
    // NaN fails both comparisons and would pass through unclamped, so it has its own test.
    if (std::isnan(level) || level < CurvePointC::MIN_LEVEL)
        return CurvePointC::MIN_LEVEL;
    if (level > CurvePointC::MAX_LEVEL)
        return CurvePointC::MAX_LEVEL;
    return level;
}

} // namespace

void CurvePointC::SetLevel(double level)
{
    // Clamping comes before the comparison: setting 120 on a point at 100 reports nothing.
    level = ClampLevel(level);
    if (level == m_level)
        return;
    m_level = level;
    NotifyOwner();
}

void CurvePointC::CopyFrom(const CurvePointC* other)
{
    if (other != nullptr)
        SetLevel(other->m_level);
}

void CurvePointC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, CURVE_POINT_VERSION, "CurvePointC");
    if (!scope.Began())
        return;
    archive.SerializeDouble(m_level);
    if (!archive.IsStoring())
        m_level = ClampLevel(m_level);
}
