#pragma once
// The show report writers and the show's text export as the workspace
// manager calls them (the report
// module implements them): the report of the parts the filter admits, as a
// PDF file or on the printer. GUI thread. The defaults write nothing and
// answer false.

#include <string>

class ShowFilter;

class IShowReportsC {
public:
    virtual ~IShowReportsC() = default;
    virtual bool PrintShowReportToPdf(const std::string& file, int option, const ShowFilter& filter)
    {
        (void)file;
        (void)option;
        (void)filter;
        return false;
    }
    virtual bool PrintShowReport(const ShowFilter& filter)
    {
        (void)filter;
        return false;
    }
    // The whole show as a USITT ASCII text file; false with the reason of a
    // failure in why.
    virtual bool ExportShowToAscii(const std::string& file, std::string& why)
    {
        (void)file;
        why = "there is no show export";
        return false;
    }
};
