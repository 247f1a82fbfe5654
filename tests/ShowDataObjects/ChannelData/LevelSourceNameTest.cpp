// The short names of level sources: the kind's prefix and the number as
// the command line writes it, or the source's label when the desk asks for
// labels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelDataTestSupport.h"
#include "ShowDataObjects/ChannelData/LevelSourceName.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

using namespace ChannelDataTest;

namespace {

// Presets, palettes and cues are stored as the user's number x 10000.
constexpr double kFive = 5.0 * OBJECT_NUMBER_SCALE;
constexpr double kOneAndHalf = 1.5 * OBJECT_NUMBER_SCALE;
constexpr double kNone = OBJECT_NUMBER_NOT_GIVEN;
constexpr int kGroupKind = TargetType::GROUP;
constexpr int kEffectKind = TargetType::EFFECT;

struct NameCase {
    int kind;
    TObjectId identity;
    std::string name;
};

void ExpectNames(ChannelTestShow& show, SourceNameStyle style, const std::vector<NameCase>& cases)
{
    for (const NameCase& c : cases) {
        EXPECT_EQ(ShortTargetName(c.identity, c.kind, &show, style), c.name)
            << c.kind << " " << c.identity.number << " / " << c.identity.list;
    }
}

TEST(LevelSourceName, ShortNamesByKind)
{
    ChannelTestShow show;
    // Labelled objects do not matter without the desk's setting.
    show.Preset(kFive).SetLabel("Warm");
    show.FindSubMaster(3.0, true)->SetLabel("House");

    const std::vector<NameCase> cases = {
        {LevelSourceKind::CUE, TObjectId(kOneAndHalf, 1.0, kNone), "Q 1.5"},
        // A cue of another list names it.
        {LevelSourceKind::CUE, TObjectId(kFive, 2.0, kNone), "Q 2 / 5"},
        // Submasters are numbered plainly.
        {LevelSourceKind::SUBMASTER, TObjectId(3.0, kNone, kNone), "Sb 3"},
        {LevelSourceKind::PALETTE, TObjectId(kFive, 1.0, kNone), "IP 5"},
        {LevelSourceKind::PALETTE, TObjectId(kFive, 2.0, kNone), "FP 5"},
        {LevelSourceKind::PALETTE, TObjectId(kFive, 3.0, kNone), "CP 5"},
        {LevelSourceKind::PALETTE, TObjectId(kFive, 4.0, kNone), "BP 5"},
        // No category beyond beam, and none below intensity.
        {LevelSourceKind::PALETTE, TObjectId(kFive, 5.0, kNone), ""},
        {LevelSourceKind::PALETTE, TObjectId(kFive, kNone, kNone), ""},
        {LevelSourceKind::PRESET, TObjectId(kFive, kNone, kNone), "Pr 5"},
        // The background has no number.
        {LevelSourceKind::BACKGROUND, TObjectId(kFive, kNone, kNone), "Bkgrd"},
        {kGroupKind, TObjectId(kFive, kNone, kNone), ""},
        {kEffectKind, TObjectId(kFive, kNone, kNone), ""},
    };
    ExpectNames(show, SourceNameStyle::ShortName, cases);
}

TEST(LevelSourceName, LabelsWinOnlyWhenAskedForAndPresent)
{
    ChannelTestShow show;
    show.Cue(1.0, kOneAndHalf).SetLabel("Sunrise");
    show.FindSubMaster(3.0, true)->SetLabel("House");
    show.Palette(3.0, kFive).SetLabel("Deep Blue");
    show.Preset(kFive).SetLabel("Warm");
    show.Preset(7.0 * OBJECT_NUMBER_SCALE); // no label

    const std::vector<NameCase> cases = {
        // A cue is always named by its number.
        {LevelSourceKind::CUE, TObjectId(kOneAndHalf, 1.0, kNone), "Q 1.5"},
        {LevelSourceKind::SUBMASTER, TObjectId(3.0, kNone, kNone), "House"},
        {LevelSourceKind::PALETTE, TObjectId(kFive, 3.0, kNone), "Deep Blue"},
        // The same number in another category is another palette.
        {LevelSourceKind::PALETTE, TObjectId(kFive, 2.0, kNone), "FP 5"},
        {LevelSourceKind::PRESET, TObjectId(kFive, kNone, kNone), "Warm"},
        // Without a label, or without the object, the short name stays.
        {LevelSourceKind::PRESET, TObjectId(7.0 * OBJECT_NUMBER_SCALE, kNone, kNone), "Pr 7"},
        {LevelSourceKind::PRESET, TObjectId(9.0 * OBJECT_NUMBER_SCALE, kNone, kNone), "Pr 9"},
        {LevelSourceKind::BACKGROUND, TObjectId(), "Bkgrd"},
    };
    ExpectNames(show, SourceNameStyle::Label, cases);
    // Without a show there is nothing to look up, and nothing was created.
    EXPECT_EQ(ShortTargetName(TObjectId(kFive, kNone, kNone), LevelSourceKind::PRESET, nullptr, SourceNameStyle::Label),
              "Pr 5");
    EXPECT_EQ(show.FindPreset(9.0 * OBJECT_NUMBER_SCALE, false), nullptr);
}

} // namespace
