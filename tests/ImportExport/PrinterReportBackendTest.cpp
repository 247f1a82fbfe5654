/*
 * Checks the printer-backed report output by printing to PDF files in a temporary folder. The
 * margin case calls a static function with plain rectangles and so needs no fixture, while the
 * other cases rely on the GUI application that the fixture sets up before the first of them. Two
 * cases drive the output directly between Begin and End and read its cursor and font back. The
 * last prints a whole show and reads the text out of the finished PDF.
 */
#include "GuiApp.h"
#include "PeerPdf.h"
#include "ReportRunSupport.h"

#include "ImportExport/Reports/PrinterReportBackendC.h"
#include "ImportExport/Reports/ShowReportRuns.h"
#include "Support/PeerTools.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class PrinterReportBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    TempVekRoot root;
};

} // namespace

TEST(PrinterReportBackend, SmallPrinterMarginsAreRaised)
{
    const QRect paper(0, 0, 816, 1056);
    // QRect's right edge is left + width - 1, so this page ends at 810 against the paper's 815.
    // The gap of 5 is raised to 20 at the left and top, and to 30 at the right and bottom.
    const QRect page(5, 5, 806, 1046); // 5 pixels inside each edge
    const PrinterMarginsC margins = PrinterReportBackendC::MarginsFor(paper, page);
    EXPECT_EQ(margins.left, 20);
    EXPECT_EQ(margins.top, 20);
    EXPECT_EQ(margins.right, 30);
    EXPECT_EQ(margins.bottom, 30);

    // These gaps are above the minimum and pass through unchanged: the page ends at 40 + 700 - 1 =
    // 739 and 50 + 900 - 1 = 949, which leaves 76 and 106.
    const PrinterMarginsC wide = PrinterReportBackendC::MarginsFor(paper, QRect(40, 50, 700, 900));
    EXPECT_EQ(wide.left, 40);
    EXPECT_EQ(wide.top, 50);
    EXPECT_EQ(wide.right, 815 - 739);
    EXPECT_EQ(wide.bottom, 1055 - 949);
}

TEST_F(PrinterReportBackendTest, FontSizeIsCutForTheFontButKept)
{
    const std::unique_ptr<PrinterReportBackendC> out =
        CreatePrinterReportBackend(ToPdfFile(root.Path() + "/fonts.pdf"));
    ASSERT_TRUE(out->Begin(ReportBackendC::FAMILY_ARIAL));
    out->SetFont(ReportBackendC::STYLE_REGULAR, 12.9);
    EXPECT_EQ(out->GetFontPointSize(), 12);
    EXPECT_DOUBLE_EQ(out->GetFontSize(), 12.9);
    // A style change must carry the kept 12.9 along; starting from the font's cut size would turn
    // it into 12.
    out->SetFontStyle(ReportBackendC::STYLE_BOLD);
    EXPECT_DOUBLE_EQ(out->GetFontSize(), 12.9);
    EXPECT_EQ(out->GetFontPointSize(), 12);
    EXPECT_GT(out->GetLineHeight(), 12);
    EXPECT_TRUE(out->End());
}

TEST_F(PrinterReportBackendTest, NewPageKeepsTheTabIndexNewLineResetsIt)
{
    const std::unique_ptr<PrinterReportBackendC> out = CreatePrinterReportBackend(ToPdfFile(root.Path() + "/tabs.pdf"));
    ASSERT_TRUE(out->Begin(ReportBackendC::FAMILY_ARIAL));
    out->SetTabStops(10, 20, 30, 40, 50);
    out->NextTab();
    out->NextTab();
    out->NewPage();
    EXPECT_EQ(out->GetTabIndex(), 2);
    EXPECT_EQ(out->GetX(), 0);
    EXPECT_EQ(out->GetY(), out->GetLineHeight());
    // The index is still 2 after the page change, so this tab goes to the third stop at 30. A
    // reset index would give 10.
    out->NextTab();
    EXPECT_EQ(out->GetX(), 30);
    out->NewLine();
    EXPECT_EQ(out->GetTabIndex(), 0);
    EXPECT_TRUE(out->End());
}

TEST_F(PrinterReportBackendTest, PrintedHeaderReadsBack)
{
    VEK_REQUIRE_PEER_TOOLS("poppler-utils", "pdftotext");
    ShowUnderTestC show;
    show.information.SetShowName("Hamlet \xC3\xA9t\xC3\xA9");
    // Preset numbers are held in ten-thousandths, so 125000 prints as 12.5.
    show.presets.FindOrCreate(125000, true)->SetLabel("Front wash");
    const std::string file = root.Path() + "/printed.pdf";
    ReportRunOptionsC options;
    options.versionText = "9.9.9";
    options.configurePrinter = ToPdfFile(file);
    ASSERT_TRUE(PrintShowReport(show, nullptr, options));

    const std::string text = RunAndRead("pdftotext -layout " + Quoted(file) + " -");
    EXPECT_NE(text.find("Vek Show File Printout"), std::string::npos) << text;
    EXPECT_NE(text.find("Show Name"), std::string::npos) << text;
    EXPECT_NE(text.find("Hamlet \xC3\xA9t\xC3\xA9"), std::string::npos) << text;
    EXPECT_NE(text.find("9.9.9"), std::string::npos) << text;
    EXPECT_NE(text.find("Preset 12.5 Front wash"), std::string::npos) << text;

    // The pages as pictures, to look at.
    if (const char* out = std::getenv("VEK_REPORT_PNG"))
        RunAndRead("pdftoppm -png -r 80 " + Quoted(file) + " " + Quoted(std::string(out) + "-printed"));
}
