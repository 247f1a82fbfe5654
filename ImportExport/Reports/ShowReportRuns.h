#pragma once
// The two report runs the workspace starts: the report as a PDF file and
// the report on the printer. Each answers whether the report was written
// and logs the reason when it was not (the caller tells the operator).
// GUI thread; the caller holds what the show needs while the run reads it.

#include "ImportExport/Reports/PrinterReportBackendC.h"

#include <ctime>
#include <functional>
#include <string>

class IReportFilterC;
class ShowData;

struct ReportRunOptionsC {
    // The program's version text for the header.
    std::string versionText;
    // The local time printed as "Print Time" (null: now).
    std::function<std::tm()> localNow;
    // Prepares the printer of the printed run (null: the default printer).
    PrinterReportBackendC::ConfigureFunction configurePrinter;
};

// The vek.ini settings of the PDF run: section "VEK", keys "PaperSize" and
// "Orient" (read only, never written back).
constexpr const char* REPORT_INI_FILE = "vek.ini";
constexpr const char* REPORT_INI_SECTION = "VEK";
constexpr const char* REPORT_PAPER_SIZE_KEY = "PaperSize";
constexpr const char* REPORT_ORIENTATION_KEY = "Orient";
constexpr const char* REPORT_CREATOR = "Vek Console";
constexpr const char* REPORT_UNTITLED = "Untitled";

// The PDF page size id of a "PaperSize" setting.
int ReportPageSizeId(int paperSize);

// The report of what the filter admits (null: everything) as a PDF file at
// the path (Windows form).
bool PrintShowReportToPdf(const std::string& path, ShowData& show, const IReportFilterC* filter,
                          const ReportRunOptionsC& options = {});
// The printed report of what the filter admits. False when the printer
// could not be started or did not take the pages.
bool PrintShowReport(ShowData& show, const IReportFilterC* filter, const ReportRunOptionsC& options = {});
