#pragma once
// The maker's Quintaros dialect (console code 5 with manufacturer "QEL"):
// its keyword table, limits and the shared run. Its objects are skipped and
// Apply refuses until the dialect's records and show building land.

#include "ImportExport/Usitt/UsittImporterC.h"

class UsittQuintarosImporterC : public UsittImporterC {
public:
    explicit UsittQuintarosImporterC(UsittTextReaderC& reader);

    bool Apply(IShowDataC& show) override;
    int HandleObjectKeyword(int id) override;
    int NextGeneratedNumber() override;

private:
    int m_generatedNumber = 1;
};
