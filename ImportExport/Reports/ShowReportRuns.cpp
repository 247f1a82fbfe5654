/*
 * Runs the show report into a PDF file or onto the printer. Both runs create the report first and
 * its back end second, and give up with a logged warning when either is null. The filter must
 * reach the report's selection before the build call, since the build then writes to the back end.
 * The PDF run also takes its orientation and paper size from the ini file and opens the document
 * before building.
 */
#include "ImportExport/Reports/ShowReportRuns.h"

#include "ImportExport/Reports/PdfReportBackendC.h"
#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/IShowInformationC.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/ShowData.h"

#include <QtGlobal>

#include <memory>
#include <new>

namespace {

// "PaperSize" settings.
enum PaperSize {
    PAPER_LETTER = 0,
    PAPER_LEDGER = 1,
    PAPER_A2 = 2,
    PAPER_A3 = 3,
    PAPER_A4 = 4,
};

ShowReportOptionsC ReportOptions(const ReportRunOptionsC& options) { return {options.versionText, options.localNow}; }

// The nothrow new turns a failed allocation of the report into null, which both runs test before
// they use it.
std::unique_ptr<ShowReportC> CreateShowReport(const ReportRunOptionsC& options)
{
    return std::unique_ptr<ShowReportC>(new (std::nothrow) ShowReportC(ReportOptions(options)));
}

} // namespace

// Settings without a case of their own fall back to letter: 4 gives PAGE_A4, while 0, 9 or a
// negative value gives PAGE_LETTER.
int ReportPageSizeId(int paperSize)
{
    switch (paperSize) {
    case PAPER_LEDGER:
        return PdfReportBackendC::PAGE_LEDGER;
    case PAPER_A2:
        return PdfReportBackendC::PAGE_A2;
    case PAPER_A3:
        return PdfReportBackendC::PAGE_A3;
    case PAPER_A4:
        return PdfReportBackendC::PAGE_A4;
    default:
        return PdfReportBackendC::PAGE_LETTER;
    }
}

bool PrintShowReportToPdf(const std::string& path, ShowData& show, const IReportFilterC* filter,
                          const ReportRunOptionsC& options)
{
    // A missing key reads as 0, which means portrait; any other number means landscape.
    const bool landscape =
        Platform::GetPrivateProfileInt(REPORT_INI_SECTION, REPORT_ORIENTATION_KEY, 0, REPORT_INI_FILE) != 0;
    const int sizeId =
        ReportPageSizeId(Platform::GetPrivateProfileInt(REPORT_INI_SECTION, REPORT_PAPER_SIZE_KEY, 0, REPORT_INI_FILE));
    const std::unique_ptr<ShowReportC> report = CreateShowReport(options);
    if (report == nullptr) {
        qWarning("PDF report: the report could not be made");
        return false;
    }
    const std::unique_ptr<PdfReportBackendC> pdf = CreatePdfReportBackend();
    if (pdf == nullptr) {
        qWarning("PDF report: the PDF back end could not be made");
        return false;
    }
    const IShowInformationC* information = show.GetShowInformation();
    const char* name = information != nullptr ? information->GetShowName() : nullptr;
    // A missing information object, a null name and an empty name all lead to the same fallback
    // title.
    const std::string title = name != nullptr && name[0] != '\0' ? name : REPORT_UNTITLED;
    if (!pdf->OpenDocument(path, ReportBackendC::FAMILY_ARIAL, REPORT_CREATOR, REPORT_CREATOR, title))
        return false;
    pdf->SetPageSize(sizeId, landscape);
    report->Selection().SetFromFilter(filter);
    report->BuildPdf(show, *pdf);
    // Closing decides the answer of the run: a document that opened and was built still counts as
    // failed when this returns false.
    return pdf->CloseDocument();
}

bool PrintShowReport(ShowData& show, const IReportFilterC* filter, const ReportRunOptionsC& options)
{
    const std::unique_ptr<ShowReportC> report = CreateShowReport(options);
    if (report == nullptr) {
        qWarning("Printed report: the report could not be made");
        return false;
    }
    const std::unique_ptr<PrinterReportBackendC> printer = CreatePrinterReportBackend(options.configurePrinter);
    if (printer == nullptr) {
        qWarning("Printed report: the printer back end could not be made");
        return false;
    }
    // A failed start does not stop the build or End; it makes the result false and keeps the
    // warning below for pages lost after a good start.
    const bool started = printer->Begin(ReportBackendC::FAMILY_ARIAL);
    report->Selection().SetFromFilter(filter);
    report->BuildPrintout(show, *printer);
    const bool ended = printer->End();
    if (started && !ended)
        qWarning("Printed report: the printer did not take the pages");
    return started && ended;
}
