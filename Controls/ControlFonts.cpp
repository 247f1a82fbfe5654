/*
 * Maps font family names through a small table and builds fonts from the result.
 */
#include "Controls/ControlFonts.h"

#include <array>
#include <utility>

namespace {
const std::array<std::pair<const char*, const char*>, 3> kStandIns = {{
    {"Arial", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
}};
} // namespace

QString StandInFontFamily(const QString& family)
{
    for (const auto& [named, standIn] : kStandIns) {
        // Compares whole names without regard to case: "ARIAL" becomes Liberation Sans, while
        // "Arial Narrow" matches no entry and is returned as given.
        if (family.compare(QLatin1String(named), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(standIn);
        }
    }
    return family;
}

QFont ControlFont(const QString& family, int points, QFont::Weight weight)
{
    QFont font(StandInFontFamily(family), points, weight);
    font.setStretch(QFont::Unstretched);
    return font;
}
