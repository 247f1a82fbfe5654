#pragma once
// The show report writers the workspace manager calls (IShowReportsC):
// the report runs of ImportExport/Reports on the show the console holds,
// with the console's show-file filter and its version text. GUI thread.

#include "Console/Workspace/IShowReportsC.h"

#include <functional>
#include <string>

class ShowData;

class ShowReportsC : public IShowReportsC {
public:
    // show: the show to report (null: none, nothing is written).
    explicit ShowReportsC(std::function<ShowData*()> show);

    // option is not used: the page comes from vek.ini.
    bool PrintShowReportToPdf(const std::string& file, int option, const ShowFilter& filter) override;
    bool PrintShowReport(const ShowFilter& filter) override;
    bool ExportShowToAscii(const std::string& file, std::string& why) override;

private:
    std::function<ShowData*()> m_show;
};
