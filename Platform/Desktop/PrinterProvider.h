#pragma once
// The printers as the shell's general tab lists them: Qt's printer list
// (QPrinterInfo, CUPS underneath), each with the server that shares it
// when CUPS names one (the host of an ipp, ipps, http or https device URI
// of "lpstat -v" that is not this machine), the default printer as Qt
// reports it and a new default set with "lpoptions -d" (the user's default
// of CUPS).
//
// Implementations: CupsPrinterProviderC and RecordingPrinterProviderC. GUI
// thread; no lock.

#include "Platform/HostIdentity.h"

#include <map>
#include <string>
#include <vector>

namespace Platform {

struct PrinterC {
    std::string name;
    std::string server; // empty: a printer of this machine
};

// The printer names of a "lpstat -v" text with the server each is shared
// from (only those that have one).
std::map<std::string, std::string> ParsePrinterServers(const std::string& text);

class IPrinterProviderC {
public:
    virtual ~IPrinterProviderC() = default;
    // 0 and the printers, or an error number.
    virtual int Printers(std::vector<PrinterC>& printers) = 0;
    // 0 and the default printer's name, or an error number (ENOENT: none).
    virtual int DefaultPrinter(std::string& name) = 0;
    // 0, or an error number.
    virtual int SetDefaultPrinter(const std::string& name) = 0;
};

class CupsPrinterProviderC final : public IPrinterProviderC {
public:
    // run empty: RunCaptured.
    explicit CupsPrinterProviderC(CapturedRunT run = {});
    int Printers(std::vector<PrinterC>& printers) override;
    int DefaultPrinter(std::string& name) override;
    int SetDefaultPrinter(const std::string& name) override;

private:
    CapturedRunT m_run;
};

} // namespace Platform
