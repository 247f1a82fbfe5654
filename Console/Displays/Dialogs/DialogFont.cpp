/*
 * Copies the font that GetAppFont hands back by pointer, so callers hold a value of their own, or
 * a default QFont for null.
 */
#include "Console/Displays/Dialogs/DialogFont.h"

#include "Console/Displays/Base/AppHelpers.h"

namespace {
constexpr int WEIGHT_CODE_NORMAL = 1;
constexpr int WEIGHT_CODE_BOLD = 3;
constexpr int FAMILY_ARIAL = 0;
constexpr int STRETCH_NORMAL = 1;
} // namespace

QFont DialogFont(int size, bool bold)
{
    QFont* font = GetAppFont(size, bold ? WEIGHT_CODE_BOLD : WEIGHT_CODE_NORMAL, FAMILY_ARIAL, STRETCH_NORMAL);
    return font != nullptr ? *font : QFont();
}
