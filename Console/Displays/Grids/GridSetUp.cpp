/*
 * Turns constant tables into fonts, margin records and skins, keeping each table's order because
 * position is what identifies an entry afterwards.
 */
#include "Console/Displays/Grids/GridSetUp.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Controls/QGridControl.h"
#include "Controls/SkinPixmapC.h"

#include <QFont>

namespace {

constexpr int kGsFontArial = 0;
constexpr int kGsStretch100 = 1;

} // namespace

void AddArialFonts(QGridControl& grid, std::span<const std::array<int, 2>> fonts)
{
    for (const auto& font : fonts) {
        const QFont* shared = GetAppFont(font[0], font[1], kGsFontArial, kGsStretch100);
        // The grid gets its own copy, so changing it leaves the cached font as it was.
        grid.AddFont(new QFont(shared != nullptr ? *shared : QFont()));
    }
}

void AddMarginRecords(QGridControl& grid, std::span<const std::array<int, 4>> margins)
{
    for (const auto& record : margins)
        grid.AddMargins(new MarginsC(record[0], record[1], record[2], record[3]));
}

void LoadGridSkins(std::span<const GridSkinFileC> files, SkinPixmapC* skins)
{
    // No length comes with skins, so the array must hold at least files.size() elements.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const GridSkinFileC& file = files[i];
        skins[i].Load(QString::fromLatin1(file.path), file.frames, file.left, file.right, file.top, file.bottom,
                      Qt::transparent);
    }
}
