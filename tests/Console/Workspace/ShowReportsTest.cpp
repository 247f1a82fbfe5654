/*
 * Runs the PDF report and the text export of a show against a temporary root that stands for the
 * console's drives. Each is tried with no show, with a show and a folder that exists, and with a
 * folder that was never made.
 */
#include "Console/Core/ShowFilter.h"
#include "Console/Workspace/ShowReportsC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ShowReports, WritesTheConsolesShowOrSaysWhyNot)
{
    TempVekRoot root;
    ::mkdir(root.Mapped("D:\\").c_str(), 0700);
    ShowUnderTestC show;
    ShowFilter filter;
    // Every section flag is switched on, so the report has the whole filter to work through.
    for (int flag = 0; flag < ShowFilter::SFF_COUNT; ++flag)
        filter.SetFlag(flag, true);

    ShowReportsC none([] { return nullptr; });
    EXPECT_FALSE(none.PrintShowReportToPdf("D:\\None.pdf", 0, filter));

    ShowReportsC reports([&show]() -> ShowData* { return &show; });
    EXPECT_TRUE(reports.PrintShowReportToPdf("D:\\Report.pdf", 0, filter));
    // The true result is backed by looking for the file itself, under the real path that the root
    // maps the drive path to.
    struct stat info {};
    EXPECT_EQ(::stat(root.Mapped("D:\\Report.pdf").c_str(), &info), 0);
    EXPECT_FALSE(reports.PrintShowReportToPdf("D:\\Missing\\Report.pdf", 0, filter));

    // The text export: the whole show, or false with nothing to write or
    // nowhere to write it.
    std::string why;
    EXPECT_FALSE(none.ExportShowToAscii("D:\\None.asc", why));
    EXPECT_TRUE(reports.ExportShowToAscii("D:\\Show.asc", why));
    EXPECT_EQ(::stat(root.Mapped("D:\\Show.asc").c_str(), &info), 0);
    EXPECT_FALSE(reports.ExportShowToAscii("D:\\Missing\\Show.asc", why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
}
