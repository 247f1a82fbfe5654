/*
 * Prints a show that holds every kind of object to a PDF and reads the file back with the poppler
 * tools. The texts come from pdftotext and the link targets from pdfinfo, so the test checks what
 * a reader of the file gets and not the calls that made it. The temporary root supplies the D:
 * drive the console path names, and its folder must exist before the run.
 */
#include "GuiApp.h"
#include "FullShow.h"
#include "PeerPdf.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Reports/ShowReportRuns.h"
#include "Support/PeerTools.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

using namespace FullShow;

TEST(ShowReportFullShow, PdfHoldsEveryKindWithItsDestination)
{
    // pdftoppm is asked for as well, though it runs only when VEK_REPORT_PNG is set.
    VEK_REQUIRE_PEER_TOOLS("poppler-utils", "pdfinfo", "pdftotext", "pdftoppm");
    EnsureGuiApplication();
    TempVekRoot root;
    ::mkdir(root.Mapped("D:\\").c_str(), 0700);
    ShowUnderTestC show;
    BuildShow(show);
    AddProgramming(show);
    ReportRunOptionsC options;
    options.versionText = "1.0";
    // A fixed clock keeps the printed time the same in each run.
    options.localNow = FixedTime;
    ASSERT_TRUE(PrintShowReportToPdf("D:\\Full.pdf", show, nullptr, options));
    const std::string file = root.Mapped("D:\\Full.pdf");

    const std::string text = RunAndRead("pdftotext -layout " + Quoted(file) + " -");
    for (const char* expected :
         {"Fixture Personalities", "Fixture Works", "Moving Spot 3", "Centre", "Cue List 1 Main", "Cue List 2",
          "Cue 1/1 Opening", "Times: Up", "Intensity", "Parameters", "Channel", "Delay:", "1.5", "b", "FP1",
          "PR3.25", "@m50", "Cue 1/3 Part 2 Second half", "Cue 2/1 Encore", "Inhibitive", "Preset 3.25 Stage left",
          "Intensity Palettes", "Focus Palettes", "Color Palettes", "Beam Palettes", "1>3", "7>8",
          "Group 3 Odd and even", "Effect 1 Chase", "Step Based", "Effect 3 Circle", "Number of Loops: 3",
          "Curve 1 Soft start", "Macro 1 Preheat", "[Enter]", "Time Code List 1 Band track", "Analog Group 2",
          "Real Time Clock List 3 Lobby", "Sunrise+00:30 Mon Fri", "Address 7"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const std::string dests = RunAndRead("pdfinfo -dests " + Quoted(file));
    // The numbers in cue, preset, palette, group, effect and curve names are in ten-thousandths,
    // so Preset_32500 is preset 3.25; macros, submasters and control lists use plain ones. The
    // quotes added below make the whole name match, so Subm_1 is not found inside a longer name.
    for (const char* name : {"Pers", "Patch", "CueLists", "Cue_1_10000", "Cue_1_20000", "Cue_1_30000",
                             "Part_1_30000_1", "Part_1_30000_2", "Cue_2_10000", "Subm_1", "Subm_2", "Preset_32500",
                             "Int_Palette_10000", "Foc_Palette_10000", "Col_Palette_10000", "Bem_Palette_10000",
                             "IntPals", "FocPals", "ColPals", "BemPals", "Group_30000", "Effects", "Effect_10000",
                             "Curves", "Curve_10000", "Macros", "Macro_1", "TimeCodeLists", "TimeCodeList_3"})
        EXPECT_NE(dests.find("\"" + std::string(name) + "\""), std::string::npos) << name << "\n" << dests;

    // The pages as pictures, to look at.
    if (const char* out = std::getenv("VEK_REPORT_PNG"))
        RunAndRead("pdftoppm -png -r 80 " + Quoted(file) + " " + Quoted(out));
}

} // namespace
