#pragma once
// The USITT ASCII reader the show import uses: one import run over a
// source. The text is read whole first, through the plain importer and
// whichever dialect importers CONSOLE and MANUFACTUR lines hand it to. Only
// a good run (the source could be read, "IDENT 3:0" was met, and the text
// ended at ENDDATA or its end without an over-long line or another version)
// goes on to Apply of the importer that read the end; objects that an
// importer left at a change of dialect are dropped, with a note of how many.
//
// One run per reader, on the thread that imports; no lock.

#include <memory>

#include "ImportExport/Usitt/UsittTextReaderC.h"
#include "ShowDataObjects/UsittAsciiReaderC.h"

class IUsittApplyC;
class UsittImporterC;

class UsittAsciiImportReaderC : public UsittAsciiReaderC {
public:
    // apply (not owned; null: each importer's own Apply) builds the show.
    explicit UsittAsciiImportReaderC(IUsittApplyC* apply = nullptr);
    ~UsittAsciiImportReaderC() override;

    bool Import(UsittAsciiSourceC& source, IShowDataC* showData) override;

    UsittTextReaderC& GetTextReader() { return m_text; }

private:
    IUsittApplyC* m_apply;
    UsittTextReaderC m_text;
};

// A reader for the show import's factory.
std::unique_ptr<UsittAsciiReaderC> CreateUsittAsciiImportReader();
// Installs CreateUsittAsciiImportReader as the show import's reader factory
// (at start-up, before any import).
void InstallUsittAsciiImportReader();
