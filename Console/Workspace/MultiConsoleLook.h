#pragma once
// The colours and fonts the multi-console dialogs share.

#include <QColor>

namespace MultiConsoleLook {
inline const QColor kText{199, 139, 7};          // amber
inline const QColor kBackground{6, 14, 16};
inline const QColor kFrameFill{15, 25, 35};
inline const QColor kOutline{255, 255, 255};
inline const QColor kSecondLine{255, 255, 0};    // yellow
inline const QColor kStruckSelected{125, 0, 0};  // text of a selected struck row
inline const QColor kStruckText{180, 0, 0};      // text of an unselected struck row
inline const QColor kDisabledButtonText{125, 115, 130};
inline const QColor kButtonText{255, 255, 255};
// GetAppFont's codes: normal weight, Arial, normal stretch.
constexpr int kLargePoints = 12;
constexpr int kSmallPoints = 10;
constexpr int kWeightNormal = 1;
constexpr int kFamilyArial = 0;
constexpr int kStretchNormal = 1;
} // namespace MultiConsoleLook

#include "Console/Displays/Base/AppHelpers.h"

#include <QFont>

namespace MultiConsoleLook {
// The application font at the size (12 or 10 points).
inline QFont Font(int points) { return *GetAppFont(points, kWeightNormal, kFamilyArial, kStretchNormal); }
} // namespace MultiConsoleLook
