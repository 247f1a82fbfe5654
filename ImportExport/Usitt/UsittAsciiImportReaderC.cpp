#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"

#include <cstdio>

#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"
#include "ImportExport/Usitt/UsittQuintarosImporterC.h"
#include "ImportExport/Usitt/UsittSolmarisImporterC.h"
#include "ImportExport/Usitt/UsittStandardImporterC.h"

UsittAsciiImportReaderC::UsittAsciiImportReaderC(IUsittApplyC* apply) : m_apply(apply) {}

UsittAsciiImportReaderC::~UsittAsciiImportReaderC() = default;

bool UsittAsciiImportReaderC::Import(UsittAsciiSourceC& source, IShowDataC* showData)
{
    m_text.Reset(&source);
    UsittStandardImporterC plain(m_text);
    UsittDalvenmoreImporterC dalvenmore(m_text);
    UsittQuintarosImporterC quintaros(m_text);
    UsittSolmarisImporterC solmaris(m_text);
    UsittImporterC* const importers[] = {&plain, &dalvenmore, &quintaros, &solmaris};

    UsittImporterC* last = &plain;
    int code = Usitt::CONSOLE_PLAIN;
    while (code != Usitt::CONSOLE_DONE) {
        switch (code) {
        case Usitt::CONSOLE_DALVENMORE:
        case Usitt::CONSOLE_KORVANTH:
            last = &dalvenmore;
            break;
        case Usitt::CONSOLE_QUINTAROS:
            last = &quintaros;
            break;
        case Usitt::CONSOLE_SOLMARIS:
            last = &solmaris;
            break;
        default:
            last = &plain;
            break;
        }
        code = last->Run();
    }

    for (UsittImporterC* importer : importers) {
        if (importer == last || importer->GetCollectedCount() == 0)
            continue;
        char note[128];
        std::snprintf(note, sizeof note, "%d objects read in the %s dialect dropped at a change of dialect",
                      importer->GetCollectedCount(), importer->GetDialect().name);
        m_text.ReportNote(note);
    }

    if (!m_text.RunIsGood())
        return false;
    if (m_apply != nullptr)
        return m_apply->Apply(*last, showData);
    return showData != nullptr && last->Apply(*showData);
}

std::unique_ptr<UsittAsciiReaderC> CreateUsittAsciiImportReader()
{
    return std::make_unique<UsittAsciiImportReaderC>();
}

void InstallUsittAsciiImportReader()
{
    SetUsittAsciiReaderFactory(&CreateUsittAsciiImportReader);
}
