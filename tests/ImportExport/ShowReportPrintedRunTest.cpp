/*
 * Checks the printed run, the one that goes through a printer, against the PDF run and against the
 * layout it must keep. The fixture points the printer at a PDF file, so both runs can be read back
 * as text and compared. The last two tests need no file: they write into a drawing output that
 * records the place of each text and grid.
 */
#include "DrawingBackendC.h"
#include "FullShow.h"
#include "GuiApp.h"
#include "PeerPdf.h"
#include "ReportRunSupport.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Reports/ShowReportRuns.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace FullShow;

constexpr const char* NOT_IN_LIBRARY = "B0000000-0000-4000-8000-0000000000FF";

// Splits at white space and drops repeats, so two runs can be compared although their line breaks,
// page breaks and order differ.
std::set<std::string> Words(const std::string& text)
{
    std::set<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.insert(word);
    return words;
}

class ShowReportPrintedRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void SetUp() override
    {
        ::mkdir(root.Mapped("D:\\").c_str(), 0700);
        options.versionText = "2.0";
        options.localNow = FixedTime;
        BuildShow(show);
        AddProgramming(show);
    }

    // The printed run, on a printer that writes a PDF file, as text.
    std::string Printed(const IReportFilterC* filter)
    {
        // This is a host path, as the printer gets it unmapped, while the PDF run below takes a
        // console path and is read back through the root's mapping.
        const std::string file = root.Path() + "/printed.pdf";
        options.configurePrinter = ToPdfFile(file);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed run is noted and the
        // reading goes on.
        EXPECT_TRUE(PrintShowReport(show, filter, options));
        if (const char* out = std::getenv("VEK_REPORT_PNG"))
            RunAndRead("pdftoppm -png -r 80 " + Quoted(file) + " " + Quoted(std::string(out) + "-printed"));
        return RunAndRead("pdftotext -layout " + Quoted(file) + " -");
    }
    std::string Pdf()
    {
        EXPECT_TRUE(PrintShowReportToPdf("D:\\Report.pdf", show, nullptr, options));
        return RunAndRead("pdftotext -layout " + Quoted(root.Mapped("D:\\Report.pdf")) + " -");
    }

    TempVekRoot root;
    ShowUnderTestC show;
    ReportRunOptionsC options;
};

TEST_F(ShowReportPrintedRunTest, OnlyCuesGiveTheHeaderThenEachListFollowedByItsCues)
{
    VEK_REQUIRE_PEER_TOOLS("poppler-utils", "pdftotext");
    const TypesFilterC cues({ReportSelectionC::TYPE_CUES});
    const std::string text = Printed(&cues);

    std::size_t at = 0;
    for (const char* next : {"Vek Show File Printout", "Show Name", "Cues", "Cue List 1 Main", "Cue 1/1 Opening",
                             "Cue 1/2 Looks", "Cue 1/3 Parted", "Cue 1/3 Part 2 Second half", "Cue List 2",
                             "Cue 2/1 Encore"}) {
        // The search resumes where the last text was found, so each text has to come after the one
        // before it. None of them begins with another, so two cannot match at the same place.
        const std::size_t found = text.find(next, at);
        ASSERT_NE(found, std::string::npos) << next << " after " << at << "\n" << text;
        at = found;
    }
    // No contents: each cue once; no other section.
    EXPECT_EQ(text.find("Cue 1/1 Opening"), text.rfind("Cue 1/1 Opening")) << text;
    for (const char* absent : {"Fixture Patch", "Presets", "Effects", "Macros", "Time Code List"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
}

TEST_F(ShowReportPrintedRunTest, PrintedRunHoldsEveryTextOfThePdfRun)
{
    VEK_REQUIRE_PEER_TOOLS("poppler-utils", "pdftotext");
    const std::set<std::string> printed = Words(Printed(nullptr));
    const std::set<std::string> pdf = Words(Pdf());
    // Without this floor an empty PDF text would pass, as the loop would find no word missing. The
    // comparison goes one way: the printed run may hold more words.
    ASSERT_GT(pdf.size(), 100u);
    std::string missing;
    for (const std::string& word : pdf) {
        if (printed.count(word) == 0)
            missing += word + " ";
    }
    EXPECT_EQ(missing, "");
    for (const char* word : {"Real", "Clock", "Sunrise+00:30", "[Enter]", "Input:", "Output:", "Step", "Chase"})
        EXPECT_EQ(printed.count(word), 1u) << word;
}

TEST(ShowReportPrintedRun, UnknownFixtureTypeLeavesItsColumnEmpty)
{
    ShowUnderTestC show;
    BuildShow(show);
    PatchDefC* odd = ShowDataTest::Patch(show, 30, NOT_IN_LIBRARY, 200, 200);
    ASSERT_NE(odd, nullptr);
    odd->SetLabel("Hazer");
    // The same patch goes through both kinds of run, as they differ only in the type column: the
    // PDF run writes Unknown, the printed run nothing.
    for (const ShowReportC::RunKind run : {ShowReportC::RUN_PDF, ShowReportC::RUN_PRINTED}) {
        ShowReportC report;
        DrawingBackendC out;
        report.SetShow(&show);
        report.SetOutput(&out, nullptr);
        report.SetRunKind(run);
        report.BuildPersonalityList();
        report.WritePatchSection();
        const bool printed = run == ShowReportC::RUN_PRINTED;
        EXPECT_EQ(out.CountOf("Unknown"), printed ? 0 : 1);
        // The columns join without a gap: channel 30, then address 1/200, then the type if there
        // is one, then the label.
        EXPECT_EQ(out.LineOf("Hazer"), printed ? "301/200Hazer" : "301/200UnknownHazer");
        // The label column stays where the known types put it.
        EXPECT_EQ(out.XOf("Hazer"), out.XOf("Label"));
        EXPECT_EQ(out.XOf("Centre"), out.XOf("Label"));
    }
}

TEST(ShowReportPrintedRun, DrawingsStandBesideTheirTextsAndOnOnePage)
{
    ShowUnderTestC show;
    BuildShow(show);
    AddProgramming(show);
    constexpr double PAGE_HEIGHT = 700;
    DrawingBackendC out(PAGE_HEIGHT);
    ShowReportC report;
    report.BuildPrintout(show, out);

    // The shapes of the show's and the built-in effects, the curve of the
    // show and the nine built-in ones.
    const std::vector<DrawingBackendC::AreaC> grids = out.Grids();
    // The show's curve and the nine built-in ones make ten, so at least three grids must come from
    // effects.
    ASSERT_GE(grids.size(), 13u);
    EXPECT_EQ(report.GetGraphUnit(), ShowReportC::PRINTED_GRAPH_UNIT);
    int movedToANewPage = 0;
    for (const DrawingBackendC::AreaC& grid : grids) {
        EXPECT_LE(grid.bottom, PAGE_HEIGHT);
        // A grid that starts exactly one line height down opens its page, which is the sign that
        // it was moved there whole.
        if (grid.top == out.GetLineHeight())
            ++movedToANewPage;
        for (const DrawingBackendC::TextBoxC& box : out.boxes) {
            // Boxes that merely touch do not overlap: a text ending at x 100 beside a grid
            // starting at 100 passes. The page is compared first because positions start again on
            // each page.
            const bool overlaps = box.page == grid.page && box.right > grid.left && box.left < grid.right &&
                                  box.bottom > grid.top && box.top < grid.bottom;
            EXPECT_FALSE(overlaps) << box.text << " on page " << box.page << " at " << box.left << ", " << box.top;
        }
    }
    // Without a moved grid the page height check above would not have met the case it is there
    // for.
    EXPECT_GE(movedToANewPage, 1);
    EXPECT_GT(out.GetPage(), 3);
}

} // namespace
