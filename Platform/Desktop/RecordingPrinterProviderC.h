#pragma once
// The printers for tests and recorded runs: a list and a default in memory
// (a test fills them), each new default recorded ("Printer.SetDefault P ->
// 0"). GUI thread.

#include "Platform/Desktop/PrinterProvider.h"
#include "Platform/PlatformRecorderC.h"

#include <cerrno>

namespace Platform {

class RecordingPrinterProviderC final : public IPrinterProviderC {
public:
    explicit RecordingPrinterProviderC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

    int Printers(std::vector<PrinterC>& printers) override
    {
        printers = listResult == 0 ? this->printers : std::vector<PrinterC>();
        return listResult;
    }
    int DefaultPrinter(std::string& name) override
    {
        if (defaultPrinter.empty())
            return ENOENT;
        name = defaultPrinter;
        return 0;
    }
    int SetDefaultPrinter(const std::string& name) override
    {
        m_recorder.Record("Printer.SetDefault " + name + " -> " + std::to_string(setResult));
        ++sets;
        if (setResult == 0)
            defaultPrinter = name;
        return setResult;
    }

    std::vector<PrinterC> printers;
    std::string defaultPrinter;
    int listResult = 0;
    int setResult = 0;
    int sets = 0;

private:
    PlatformRecorderC& m_recorder;
};

} // namespace Platform
