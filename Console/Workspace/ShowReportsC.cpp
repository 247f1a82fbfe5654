/*
 * Runs the show reports and the ASCII export for the console. Each entry point asks the callback
 * for the show at the moment of the call, so a show replaced in between is picked up, and gives up
 * with a warning when there is none. Otherwise it passes the show to the global function of the
 * same name, with the version text from RunOptions.
 */
#include "Console/Workspace/ShowReportsC.h"

#include "Console/Core/ShowFilter.h"
#include "Console/Workspace/VekVersion.h"
#include "ImportExport/Reports/ReportSelectionC.h"
#include "ImportExport/Reports/ShowReportRuns.h"
#include "ImportExport/Usitt/UsittAsciiExport.h"

#include <QtGlobal>

#include <utility>

namespace {

// Lets the report code query a ShowFilter through its own interface. It holds a reference, so the
// filter must outlive the adapter; the callers below build it on the stack for a single run.
class ShowFilterReportC : public IReportFilterC {
public:
    explicit ShowFilterReportC(const ShowFilter& filter) : m_filter(filter) {}
    bool GetFlag(int objectType) const override { return m_filter.GetFlag(objectType); }

private:
    const ShowFilter& m_filter;
};

ReportRunOptionsC RunOptions()
{
    ReportRunOptionsC options;
    // When no version object exists, versionText keeps its default and the report still runs.
    if (const VekVersion* version = VekVersion::Existing())
        options.versionText = version->GetReleaseText().toStdString();
    return options;
}

} // namespace

ShowReportsC::ShowReportsC(std::function<ShowData*()> show) : m_show(std::move(show)) {}

bool ShowReportsC::PrintShowReportToPdf(const std::string& file, int option, const ShowFilter& filter)
{
    (void)option;
    ShowData* show = m_show ? m_show() : nullptr;
    if (show == nullptr) {
        qWarning("PDF report: there is no show");
        return false;
    }
    const ShowFilterReportC adapter(filter);
    // The leading :: is needed: inside the class the plain name finds the member function, which
    // hides the global one.
    return ::PrintShowReportToPdf(file, *show, &adapter, RunOptions());
}

bool ShowReportsC::PrintShowReport(const ShowFilter& filter)
{
    ShowData* show = m_show ? m_show() : nullptr;
    if (show == nullptr) {
        qWarning("Printed report: there is no show");
        return false;
    }
    const ShowFilterReportC adapter(filter);
    return ::PrintShowReport(*show, &adapter, RunOptions());
}

bool ShowReportsC::ExportShowToAscii(const std::string& file, std::string& why)
{
    ShowData* show = m_show ? m_show() : nullptr;
    if (show == nullptr) {
        why = "there is no show";
        qWarning("USITT ASCII export: there is no show");
        return false;
    }
    const UsittAsciiExportResultC result = ::ExportShowToAscii(file, *show, RunOptions().versionText);
    // This overwrites why on success too, so callers should judge by the return value.
    why = result.error;
    return result.written;
}
