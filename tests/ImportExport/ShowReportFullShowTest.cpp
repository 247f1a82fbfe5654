#include "GuiApp.h"
#include "PeerPdf.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Reports/ShowReportRuns.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/ShowDataTestSupport.h"
#include "Support/PeerTools.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* FIXTURE = "B0000000-0000-4000-8000-0000000000B1";
constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int TILT = 3;
constexpr int CHANNELS = 24;

std::tm FixedTime()
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mday = 1;
    return time;
}

// A show with every kind of object that carries levels or channels.
void BuildShow(ShowUnderTestC& show)
{
    using namespace ShowDataTest;
    show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Intensity", "I", 1, 0, nullptr));
    show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
    show.parameterTypes.Add(ParameterTypeC(TILT, "Tilt", "T", 2, 0, nullptr));
    FixtureDescC* spot =
        AddFixture(show, FIXTURE,
                   {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("Dim", 0, 255, 0, 100)})}), 0),
                          Parameter(Function(PAN, 0, {Group({Slot("Pan", 0, 255, 0, 255)})}), 1),
                          Parameter(Function(TILT, 0, {Group({Slot("Tilt", 0, 255, 0, 255)})}), 2)})});
    spot->SetManufacturer("Fixture Works");
    spot->SetModel("Moving Spot 3");
    for (int channel = 1; channel <= CHANNELS; ++channel)
        Patch(show, channel, FIXTURE, static_cast<std::uint32_t>(channel * 3 - 2), static_cast<std::uint32_t>(channel * 3))
            ->SetLabel(channel == 1 ? "Centre" : "");

    CueListC& first = *show.FindCueList(1, true);
    first.SetLabel("Main");
    TargetC& opening = *first.FindCue(10000, true, -1.0);
    opening.SetLabel("Opening");
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        opening.GetLevels().FindEntry(channel, INTENSITY, true)->SetLevel(channel * 4);
        opening.GetLevels().FindEntry(channel, PAN, true)->SetLevel(channel * 10);
        opening.GetLevels().FindEntry(channel, TILT, true)->SetLevel(200 - channel);
    }
    opening.GetLevels().FindEntry(2, PAN, true)->SetDelay(1500);
    opening.GetLevels().FindEntry(3, TILT, true)->SetState(7);
    TargetC& looks = *first.FindCue(20000, true, -1.0);
    looks.SetLabel("Looks");
    ParamLevelC* marked = looks.GetLevels().FindEntry(4, INTENSITY, true);
    marked->SetLevel(50);
    marked->SetMark(30000);
    TargetC& parted = *first.FindCue(30000, true, 1.0);
    parted.SetLabel("Parted");
    first.FindCue(30000, true, 2.0);
    parted.SetPartLabel("Second half", 2.0);
    for (int part = 1; part <= 2; ++part) {
        ParamLevelC* level = parted.GetLevels().FindEntry(part, INTENSITY, true);
        level->SetLevel(100);
        level->SetPart(part);
    }
    TargetC& encore = *show.FindCueList(2, true)->FindCue(10000, true, -1.0);
    encore.SetLabel("Encore");
    encore.GetLevels().FindEntry(5, INTENSITY, true)->SetLevel(75);

    SubMasterC& inhibit = *show.submasters.FindOrCreate(1, true);
    inhibit.SetInhibitive(true);
    inhibit.GetLevels().FindEntry(6, INTENSITY, true)->SetLevel(100);
    show.submasters.FindOrCreate(2, true)->GetLevels().FindEntry(7, INTENSITY, true)->SetLevel(40);
    PresetC& preset = *show.presets.FindOrCreate(32500, true);
    preset.SetLabel("Stage left");
    preset.GetLevels().FindEntry(8, INTENSITY, true)->SetLevel(60);
    preset.GetLevels().FindEntry(8, TILT, true)->SetLevel(90);
    preset.GetLevels().FindEntry(2, PAN, true)->SetLevel(45); // what cue 2 refers to
    for (int kind = 1; kind <= 4; ++kind) {
        PaletteC& palette = *show.palettes.FindPalette(kind, 10000, true);
        palette.GetLevels().FindEntry(9, kind == 1 ? INTENSITY : PAN, true)->SetLevel(kind * 20);
    }
    show.palettes.FindPalette(2, 10000, false)->GetLevels().FindEntry(1, PAN, true)->SetLevel(15); // cue 2's
    looks.GetLevels().FindEntry(1, PAN, true)->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, {10000, 2, -1});
    looks.GetLevels().FindEntry(2, PAN, true)->GetLevelData()->SetSource(LevelDataC::REF_PRESET, {32500, -1, -1});
    GroupC& group = *show.groups.FindOrCreate(30000, true);
    group.SetLabel("Odd and even");
    for (int channel : {1, 2, 3, 5, 7, 8})
        group.GetChannels().FindChannel(channel, true);
}

TEST(ShowReportFullShow, PdfHoldsEveryKindWithItsDestination)
{
    VEK_REQUIRE_PEER_TOOLS("poppler-utils", "pdfinfo", "pdftotext", "pdftoppm");
    EnsureGuiApplication();
    TempVekRoot root;
    ::mkdir(root.Mapped("D:\\").c_str(), 0700);
    ShowUnderTestC show;
    BuildShow(show);
    ReportRunOptionsC options;
    options.versionText = "1.0";
    options.localNow = FixedTime;
    ASSERT_TRUE(PrintShowReportToPdf("D:\\Full.pdf", show, nullptr, options));
    const std::string file = root.Mapped("D:\\Full.pdf");

    const std::string text = RunAndRead("pdftotext -layout " + Quoted(file) + " -");
    for (const char* expected :
         {"Fixture Personalities", "Fixture Works", "Moving Spot 3", "Centre", "Cue List 1 Main", "Cue List 2",
          "Cue 1/1 Opening", "Times: Up", "Intensity", "Parameters", "Channel", "Delay:", "1.5", "b", "FP1",
          "PR3.25", "@m50", "Cue 1/3 Part 2 Second half", "Cue 2/1 Encore", "Inhibitive", "Preset 3.25 Stage left",
          "Intensity Palettes", "Focus Palettes", "Color Palettes", "Beam Palettes", "1>3", "7>8",
          "Group 3 Odd and even"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const std::string dests = RunAndRead("pdfinfo -dests " + Quoted(file));
    for (const char* name : {"Pers", "Patch", "CueLists", "Cue_1_10000", "Cue_1_20000", "Cue_1_30000",
                             "Part_1_30000_1", "Part_1_30000_2", "Cue_2_10000", "Subm_1", "Subm_2", "Preset_32500",
                             "Int_Palette_10000", "Foc_Palette_10000", "Col_Palette_10000", "Bem_Palette_10000",
                             "IntPals", "FocPals", "ColPals", "BemPals", "Group_30000"})
        EXPECT_NE(dests.find("\"" + std::string(name) + "\""), std::string::npos) << name << "\n" << dests;

    // The pages as pictures, to look at.
    if (const char* out = std::getenv("VEK_REPORT_PNG"))
        RunAndRead("pdftoppm -png -r 80 " + Quoted(file) + " " + Quoted(out));
}

} // namespace
