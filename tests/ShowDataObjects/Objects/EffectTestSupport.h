#pragma once
// Helpers of the effect, pattern and effect playback tests: memory archive
// round trips and small hand-made patterns.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Objects/StepListC.h"

namespace EffectTest {

// Stores the object into a memory archive of the version and run-state flag.
template <class T>
std::vector<unsigned char> Store(T& object, std::int32_t version, bool runState)
{
    TambFile archive;
    archive.OpenMemoryForWrite(runState, &version);
    object.Serialize(archive);
    std::uint32_t size = 0;
    const unsigned char* data = archive.GetMemoryData(size);
    return data != nullptr ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char>();
}

// Loads the bytes into the object from a memory archive; false when the
// archive met bad data.
template <class T>
bool Load(T& object, const std::vector<unsigned char>& bytes, std::int32_t version, bool runState)
{
    TambFile archive;
    if (!archive.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), runState, &version))
        return false;
    object.Serialize(archive);
    return !archive.HasError();
}

// A one-dimensional pattern of the given x values, each point with the
// given in time, converted to a timeline of the sum of the in times.
inline void MakeTimeline(StepListC& pattern, const std::vector<double>& xs, double inTime, bool relative)
{
    pattern.ClearPoints();
    pattern.SetRelative(relative);
    pattern.SetDimensionCount(1);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        pattern.AddPoint(static_cast<double>(i + 1), xs[i], 0.0);
        pattern.FindOrCreate(static_cast<double>(i + 1), false, false)->SetInTime(inTime);
    }
    pattern.TotalTime();
    pattern.ConvertToTimeline(inTime * static_cast<double>(xs.size()));
}

// The x of every point in number order.
inline std::vector<double> Xs(const StepListC& pattern, int coordinate = 0)
{
    std::vector<double> values;
    for (const auto& entry : pattern.Points().Objects())
        values.push_back(static_cast<const StepPointC*>(entry.second)->GetCoordinate(coordinate));
    return values;
}

inline const StepPointC& Point(const StepListC& pattern, double number)
{
    const StepPointC* point = pattern.FindPoint(number);
    EXPECT_NE(point, nullptr) << "no point " << number;
    static const StepPointC none;
    return point != nullptr ? *point : none;
}

} // namespace EffectTest
