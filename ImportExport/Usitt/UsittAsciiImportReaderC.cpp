#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"

#include <cstdio>
#include <optional>

#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"
#include "ImportExport/Usitt/UsittQuintarosImporterC.h"
#include "ImportExport/Usitt/UsittSolmarisImporterC.h"
#include "ImportExport/Usitt/UsittStandardImporterC.h"
#include "ImportExport/Usitt/UsittVekImporterC.h"
#include "ShowDataObjects/ScratchShowC.h"

UsittAsciiImportReaderC::UsittAsciiImportReaderC(IUsittApplyC* apply) : m_apply(apply) {}

UsittAsciiImportReaderC::~UsittAsciiImportReaderC() = default;

bool UsittAsciiImportReaderC::Import(UsittAsciiSourceC& source, IShowDataC* showData)
{
    m_text.Reset(&source);
    // Each dialect's importer holds tables for every channel and dimmer:
    // only the dialects the file reaches get one.
    std::optional<UsittStandardImporterC> plain;
    std::optional<UsittDalvenmoreImporterC> dalvenmore;
    std::optional<UsittQuintarosImporterC> quintaros;
    std::optional<UsittSolmarisImporterC> solmaris;
    std::optional<UsittVekImporterC> vek;
    const auto reach = [this](auto& importer) -> UsittImporterC* {
        if (!importer)
            importer.emplace(m_text);
        return &*importer;
    };

    UsittImporterC* last = nullptr;
    int code = Usitt::CONSOLE_PLAIN;
    while (code != Usitt::CONSOLE_DONE) {
        switch (code) {
        case Usitt::CONSOLE_DALVENMORE:
        case Usitt::CONSOLE_KORVANTH:
            last = reach(dalvenmore);
            break;
        case Usitt::CONSOLE_QUINTAROS:
            last = reach(quintaros);
            break;
        case Usitt::CONSOLE_SOLMARIS:
            last = reach(solmaris);
            break;
        case Usitt::CONSOLE_VEK:
            last = reach(vek);
            break;
        default:
            last = reach(plain);
            break;
        }
        code = last->Run();
    }

    UsittImporterC* const importers[] = {plain ? &*plain : nullptr, dalvenmore ? &*dalvenmore : nullptr,
                                         quintaros ? &*quintaros : nullptr, solmaris ? &*solmaris : nullptr,
                                         vek ? &*vek : nullptr};
    for (UsittImporterC* importer : importers) {
        if (importer == nullptr || importer == last || importer->GetCollectedCount() == 0)
            continue;
        char note[128];
        std::snprintf(note, sizeof note, "%d objects read in the %s dialect dropped at a change of dialect",
                      importer->GetCollectedCount(), importer->GetDialect().name);
        m_text.ReportNote(note);
    }

    if (!m_text.SawIdent() && !m_text.HadFatalFault()) {
        // The file ended without the one line a USITT ASCII show file must
        // hold: the log names it beside the codes.
        m_text.ReportNote("no IDENT 3:0 line: not a USITT ASCII show file");
    }
    if (!m_text.RunIsGood())
        return false;
    if (showData == nullptr)
        return m_apply != nullptr && m_apply->Apply(*last, nullptr);
    // The show is built off to the side and goes into the live one only
    // when it was built: a dialect that cannot build leaves the show alone.
    ScratchShowC scratch(*showData);
    const bool built = m_apply != nullptr ? m_apply->Apply(*last, &scratch) : last->Apply(scratch);
    if (!built)
        return false;
    scratch.ReplaceShow(*showData);
    return true;
}

std::unique_ptr<UsittAsciiReaderC> CreateUsittAsciiImportReader()
{
    return std::make_unique<UsittAsciiImportReaderC>();
}

void InstallUsittAsciiImportReader()
{
    SetUsittAsciiReaderFactory(&CreateUsittAsciiImportReader);
}
