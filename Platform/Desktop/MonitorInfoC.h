#pragma once
// A monitor the workspace lays an area over: its number, its rectangle and
// the two offsets (0..100, 50 at start) that shift the pages of its area.
// A plain value; the monitor list holds them primary first.

#include <QPoint>
#include <QRect>

struct MonitorInfoC {
    static constexpr int DEFAULT_OFFSET = 50;

    int number = 0;
    QRect rect;
    int offsetX = DEFAULT_OFFSET;
    int offsetY = DEFAULT_OFFSET;

    // The pixel shift of the area's pages for the offsets: 10 - trunc(v x
    // 0.02 x 10) with 0.02 and 10 as single-precision constants and the
    // product in double (0 gives 10, 50 gives 1, 100 gives -9).
    QPoint GetOffsetCorrection() const { return {Correction(offsetX), Correction(offsetY)}; }

    static int Correction(int offset)
    {
        constexpr float STEP = 0.02F;
        constexpr float SCALE = 10.0F;
        constexpr int CENTRE = 10;
        return CENTRE -
               static_cast<int>(static_cast<double>(offset) * static_cast<double>(STEP) * static_cast<double>(SCALE));
    }
};
