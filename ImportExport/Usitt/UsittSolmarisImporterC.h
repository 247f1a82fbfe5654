#pragma once
// The Halvern Solmaris dialect (console code 7 with manufacturer
// "HALVERN"): its keyword table and the shared run. Its objects are skipped
// and Apply refuses until the dialect's records and show building land.

#include <array>

#include "ImportExport/Usitt/UsittImporterC.h"

class UsittSolmarisImporterC : public UsittImporterC {
public:
    explicit UsittSolmarisImporterC(UsittTextReaderC& reader);

    bool Apply(IShowDataC& show) override;
    int HandleObjectKeyword(int id) override;
    int NextGeneratedNumber() override;

    // "SET $TITLE text": the show title, at most 79 characters.
    const char* GetTitle() const { return m_title.data(); }

protected:
    void HandleSetDollarWord(const char* word) override;

private:
    std::array<char, Usitt::LABEL_LENGTH> m_title{};
    int m_generatedNumber = 1;
};
