#pragma once
// What the tests of whole report runs share: a filter that admits listed
// object types, and a printer set to write its pages to a PDF file.

#include "ImportExport/Reports/PrinterReportBackendC.h"
#include "ImportExport/Reports/ReportSelectionC.h"

#include <QPrinter>
#include <QString>

#include <set>
#include <string>
#include <utility>

// Admits the listed object types.
class TypesFilterC : public IReportFilterC {
public:
    explicit TypesFilterC(std::set<int> types) : m_types(std::move(types)) {}
    bool GetFlag(int objectType) const override { return m_types.count(objectType) != 0; }

private:
    std::set<int> m_types;
};

inline PrinterReportBackendC::ConfigureFunction ToPdfFile(const std::string& path)
{
    return [path](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
    };
}
