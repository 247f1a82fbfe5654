#pragma once
// The maker's Dalvenmore dialect and its Korvanth variant (console codes 2
// and 3 with manufacturer "QEL"): the keyword table and the shared run. Its
// objects are skipped and Apply refuses until the dialect's records and show
// building land.

#include "ImportExport/Usitt/UsittImporterC.h"

class UsittDalvenmoreImporterC : public UsittImporterC {
public:
    explicit UsittDalvenmoreImporterC(UsittTextReaderC& reader);

    // Takes the console code the reader holds at entry (2 or 3).
    int Run() override;
    bool Apply(IShowDataC& show) override;
    int HandleObjectKeyword(int id) override;
    int NextGeneratedNumber() override;

    bool IsKorvanth() const { return m_korvanth; }

private:
    bool m_korvanth = false;
    int m_generatedNumber = 1;
};
