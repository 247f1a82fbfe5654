/*
 * Checks the PDF backend's page arithmetic, tab stops, font state and file handling through its
 * public calls. The fixture opens a document in a temporary root and starts its first page with
 * 20-point margins and a 12-point font, and the numbers expected in its tests follow from that
 * setup. The tests without the fixture cover documents that fail to open or are never closed.
 */
#include "ImportExport/Reports/PdfReportBackendC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace {

constexpr const char* PATH = "D:\\Reports\\Backend.pdf";

bool Exists(const std::string& mapped)
{
    struct stat info {};
    return ::stat(mapped.c_str(), &info) == 0;
}

class PdfReportBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::mkdir(root.Mapped("D:\\").c_str(), 0700);
        ::mkdir(root.Mapped("D:\\Reports").c_str(), 0700);
        // The folders must exist by now, as opening does not create them. The order that follows
        // is document, margins, page, font.
        ASSERT_TRUE(pdf.OpenDocument(PATH, ReportBackendC::FAMILY_ARIAL, "c", "a", "t"));
        pdf.SetMargins(20, 20, 20, 20);
        pdf.NewPage();
        pdf.SetFont(ReportBackendC::STYLE_REGULAR, 12);
    }

    // Declared before pdf so that it is destroyed after it: the backend can then still remove its
    // temporary file inside the root.
    TempVekRoot root;
    PdfReportBackendC pdf;
};

} // namespace

TEST_F(PdfReportBackendTest, DestinationTopIsTheLineTopFromThePageBottom)
{
    ASSERT_EQ(pdf.GetLineHeight(), 14);
    pdf.SetY(100);
    pdf.AddDestination("Here");
    // Y is 100 below the top margin and the line reaches 14 up from there, so its top lies 20 +
    // 100 - 14 = 106 below the page's edge, and 792 - 106 = 686.
    EXPECT_EQ(pdf.GetLastDestinationTop(), "686.00");
}

TEST_F(PdfReportBackendTest, NewLineBreaksThePageOnlyPastTheBottomLimit)
{
    // The page height less the top and bottom margins, 752. From 738 a line of 14 lands exactly on
    // it and stays; from 739 it would reach 753, so a new page starts with Y at one line height.
    const double limit = 792 - 40;
    pdf.SetY(limit - 14);
    pdf.NextTab();
    pdf.NewLine();
    EXPECT_EQ(pdf.GetY(), limit);
    EXPECT_EQ(pdf.GetPageCount(), 1);
    EXPECT_EQ(pdf.GetTabIndex(), 0);

    pdf.SetY(limit - 13);
    pdf.NewLine();
    EXPECT_EQ(pdf.GetPageCount(), 2);
    EXPECT_EQ(pdf.GetY(), 14);
    EXPECT_EQ(pdf.GetX(), 0);

    // NewLineIfRoom at the limit writes no line and starts no page.
    pdf.SetY(limit);
    pdf.NewLineIfRoom();
    EXPECT_EQ(pdf.GetY(), limit);
    EXPECT_EQ(pdf.GetPageCount(), 2);
}

TEST_F(PdfReportBackendTest, TabStops)
{
    pdf.SetTabStops(10, 20, 30, 40, 50);
    for (int i = 0; i < 5; ++i)
        pdf.NextTab();
    EXPECT_EQ(pdf.GetX(), 50);
    // A sixth step has no stop left and keeps the position at the fifth.
    pdf.NextTab();
    EXPECT_EQ(pdf.GetX(), 50);

    pdf.SetX(7);
    // Stops count from 1 to 5, so 0 and 6 are ignored and X keeps its 7.
    pdf.TabTo(0);
    pdf.TabTo(6);
    EXPECT_EQ(pdf.GetX(), 7);
    pdf.TabTo(2);
    EXPECT_EQ(pdf.GetX(), 20);

    // A text wider than its stop starts left of the margin.
    pdf.TabTo(1);
    pdf.NewLine();
    pdf.WriteRightAligned(QStringLiteral("A text far wider than ten points"));
    EXPECT_NEAR(pdf.GetX(), 10, 1e-9); // the text ends at the stop, so it began left of the margin
    EXPECT_GT(pdf.TextWidth(QStringLiteral("A text far wider than ten points")), 10);
    EXPECT_EQ(pdf.GetTabIndex(), 1);
}

TEST_F(PdfReportBackendTest, UnknownFontStyleKeepsTheFaceButIsStored)
{
    const HPDF_Font regular = pdf.GetCurrentFontHandle();
    ASSERT_NE(regular, nullptr);
    pdf.SetFont(7, 12);
    EXPECT_EQ(pdf.GetCurrentFontHandle(), regular);
    EXPECT_EQ(pdf.GetFontStyle(), 7);
    pdf.SetFontSize(10);
    EXPECT_EQ(pdf.GetFontStyle(), 7);
    // The new size takes effect even under the unknown style: the line height is 12 at size 10,
    // against 14 at size 12.
    EXPECT_EQ(pdf.GetLineHeight(), 12);
    pdf.SetFontStyle(ReportBackendC::STYLE_BOLD);
    EXPECT_NE(pdf.GetCurrentFontHandle(), regular);
}

TEST_F(PdfReportBackendTest, WritesTheFileOnlyWhenClosed)
{
    pdf.WriteText("Text");
    EXPECT_FALSE(Exists(root.Mapped(PATH)));
    EXPECT_TRUE(Exists(root.Mapped(std::string(PATH) + PdfReportBackendC::TEMPORARY_SUFFIX)));
    ASSERT_TRUE(pdf.CloseDocument());
    EXPECT_TRUE(Exists(root.Mapped(PATH)));
    EXPECT_FALSE(Exists(root.Mapped(std::string(PATH) + PdfReportBackendC::TEMPORARY_SUFFIX)));
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped(PATH)).substr(0, 5), "%PDF-");
}

TEST(PdfReportBackend, OpeningInAMissingFolderFails)
{
    TempVekRoot root;
    PdfReportBackendC pdf;
    EXPECT_FALSE(pdf.OpenDocument("D:\\Missing\\Folder\\Report.pdf", ReportBackendC::FAMILY_ARIAL, "c", "a", "t"));
    // After a failed open there is no document, so closing reports failure too.
    EXPECT_FALSE(pdf.CloseDocument());
}

TEST(PdfReportBackend, AnUnclosedDocumentLeavesNoFile)
{
    TempVekRoot root;
    ::mkdir(root.Mapped("D:\\").c_str(), 0700);
    {
        // The inner scope destroys the backend without CloseDocument, and its destruction must
        // also clear away the temporary file.
        PdfReportBackendC pdf;
        ASSERT_TRUE(pdf.OpenDocument("D:\\Broken.pdf", ReportBackendC::FAMILY_TIMES_NEW_ROMAN, "c", "a", "t"));
        pdf.NewPage();
        pdf.WriteText("Half a report");
    }
    EXPECT_FALSE(Exists(root.Mapped("D:\\Broken.pdf")));
    EXPECT_FALSE(Exists(root.Mapped(std::string("D:\\Broken.pdf") + PdfReportBackendC::TEMPORARY_SUFFIX)));
}
