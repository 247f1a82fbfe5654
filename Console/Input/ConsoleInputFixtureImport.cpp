// File > Import of fixture definitions: the browser stores a .qxf file or a
// folder of them with the import format FIXTURE_DEFINITIONS_FORMAT and
// queues Import_File; the question asks whether the definitions go into the
// fixture library, and its confirmation imports them into the program
// folder's library (LibraryImportC), where the console finds their types at
// its next start. The show stays as it was.
//
// The chosen path must lie in the show folder, on a drive the browser lists
// or in the installed package of definitions; a file must end in ".qxf".
// The import reads and writes files only, so it runs on a thread of its
// own while the passes go on; its end is told from the event loop (the
// message line, the event log and the message log: how many definitions,
// types, refusals and why). One import at a time; GUI thread but for the
// import's own job.

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/IEventLogDialogC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/ShowFolderListing.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IMessageLineC.h"
#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/LibraryImportC.h"
#include "Platform/DrivePath.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr const char* FI_HEADING = "Fixture Definitions";
constexpr const char* FI_LOG_OBJECT = "100";
constexpr const char* FI_QUESTION = "Do you really want to import these fixture definitions into the fixture library?";
// The refusals the event log lists; the message log has every one.
constexpr std::size_t FI_SHOWN_REFUSALS = 20;
constexpr std::uint8_t FI_FAILED_RED = 180;
constexpr std::uint8_t FI_SUCCESS_GREEN = 128;

bool LiesInside(const std::filesystem::path& path, const std::filesystem::path& root)
{
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

bool HasDotParts(const std::filesystem::path& path)
{
    for (const std::filesystem::path& part : path) {
        if (part == "." || part == "..")
            return true;
    }
    return false;
}

// The chosen path with links resolved when it lies in one of the roots
// (mapped to this machine; the machine's root "/" never counts) and is a
// folder or a definition file.
bool ResolveInside(const std::filesystem::path& chosen, const std::vector<std::string>& roots, std::string& resolved)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target = fs::canonical(chosen, error);
    if (error)
        return false;
    const bool folder = fs::is_directory(target, error);
    if (!folder) {
        const std::string name = target.filename().string();
        const std::string extension = FixtureImportRunC::DEFINITION_EXTENSION;
        if (!fs::is_regular_file(target, error) || name.size() <= extension.size() ||
            strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) != 0)
            return false;
    }
    for (const std::string& root : roots) {
        std::error_code rootError;
        const fs::path base = fs::canonical(root, rootError);
        if (!rootError && base != base.root_path() && LiesInside(target, base)) {
            resolved = target.string();
            return true;
        }
    }
    return false;
}

} // namespace

const char* ConsoleInputProcessorC::FixtureDefinitionsFolder() { return FixtureImportRunC::PACKAGE_FOLDER; }

bool ConsoleInputProcessorC::IsFixtureImportChosen()
{
    ContextWrapperC* context = Context();
    return context != nullptr && context->GetShowArchiveDir().GetImportFormat() == FIXTURE_DEFINITIONS_FORMAT;
}

void ConsoleInputProcessorC::AskFixtureImport(int key)
{
    m_cia.ShowAdvisory(FI_QUESTION, m_filterKeys[1], m_filterKeys[3]);
    m_pendingCommand = key;
}

bool ConsoleInputProcessorC::FixtureDefinitionPath(const std::string& chosen, std::string& path)
{
    namespace fs = std::filesystem;
    ContextWrapperC* context = Context();
    std::string resolved;
    bool found = false;
    if (!chosen.empty() && chosen.front() == '/') {
        std::vector<std::string> roots = DriveRoots();
        roots.emplace_back(FixtureDefinitionsFolder());
        found = !HasDotParts(fs::path(chosen)) && ResolveInside(fs::path(chosen), roots, resolved);
    } else if (context != nullptr) {
        // Relative to the show folder; "" is the show folder itself.
        const std::string archive =
            Platform::MapDrivePath(context->GetShowArchiveDir().GetArchivePath().toStdString());
        fs::path inArchive(archive);
        bool plain = !archive.empty();
        std::string part;
        for (std::size_t at = 0; plain && at <= chosen.size(); ++at) {
            if (at == chosen.size() || chosen[at] == '/' || chosen[at] == '\\') {
                if (!part.empty()) {
                    plain = IsPlainRemoteName(part.c_str());
                    inArchive /= part;
                }
                part.clear();
            } else {
                part += chosen[at];
            }
        }
        found = plain && ResolveInside(inArchive, {archive}, resolved);
    }
    if (found) {
        path = resolved;
        return true;
    }
    TellFileFault("The fixture definitions \"" + chosen +
                  "\" were refused: choose a .qxf file or a folder in the show folder, on a drive the browser lists "
                  "or in " +
                  FixtureDefinitionsFolder() + ".");
    return false;
}

void ConsoleInputProcessorC::ImportFixtureDefinitions(const std::string& chosen)
{
    if (m_fixtureImportRunning) {
        TellFileFault("The fixture definitions \"" + chosen +
                      "\" were not imported: an import of fixture definitions is still running.");
        return;
    }
    std::string path;
    if (!FixtureDefinitionPath(chosen, path))
        return;
    m_fixtureImportRunning = true;
    const std::string started = "Importing the fixture definitions of \"" + chosen + "\" into the fixture library...";
    m_messageLine.ShowText(m_lastUser, started);
    ContextWrapperC* context = Context();
    if (IEventLogDialogC* events = context != nullptr ? context->GetEventLog() : nullptr) {
        events->AddMessage(FI_HEADING);
        events->AddText(started.c_str(), {});
        events->SetBusy(true);
    }
    const std::string folder = Platform::MapDrivePath(Platform::ProgramDirectory());
    std::weak_ptr<int> alive = m_aliveToken;
    auto ended = [this, alive, chosen](const LibraryImportResultC& result) {
        if (!alive.expired())
            FixtureImportEnded(chosen, result);
    };
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        ended(LibraryImportC::ImportInto(folder, path));
        return;
    }
    // The job holds no part of the processor: its end is posted to the
    // event loop, where a processor that has gone takes no notice of it.
    m_fixtureImport = std::async(std::launch::async, [application, folder, path, ended] {
        auto result = std::make_shared<LibraryImportResultC>(LibraryImportC::ImportInto(folder, path));
        QMetaObject::invokeMethod(application, [ended, result] { ended(*result); }, Qt::QueuedConnection);
    });
}

void ConsoleInputProcessorC::FixtureImportEnded(const std::string& chosen, const LibraryImportResultC& result)
{
    m_fixtureImportRunning = false;
    MessageLogWrapper* log = m_services.log != nullptr ? m_services.log : MessageLogWrapper::Instance();
    for (const std::string& refusal : result.refusals)
        log->LogError(QString::fromStdString(refusal), QString::fromLatin1(FI_LOG_OBJECT));
    std::string text;
    if (result.written) {
        text = "Fixture definitions of \"" + chosen + "\": " + result.summary + "; the library holds " +
               std::to_string(result.held) +
               " imported definitions, whose types the console offers from its next start.";
        log->LogEvent(QString::fromStdString(text), QString::fromLatin1(FI_LOG_OBJECT));
    } else {
        text = "No fixture definitions of \"" + chosen + "\" were imported: " + result.error + " (" + result.summary +
               ").";
        log->LogError(QString::fromStdString(text), QString::fromLatin1(FI_LOG_OBJECT));
    }
    m_messageLine.ShowText(m_lastUser, text);
    ContextWrapperC* context = Context();
    IEventLogDialogC* events = context != nullptr ? context->GetEventLog() : nullptr;
    if (events == nullptr)
        return;
    IEventLogDialogC::ColourC good;
    good.set = true;
    good.green = FI_SUCCESS_GREEN;
    IEventLogDialogC::ColourC bad;
    bad.set = true;
    bad.red = FI_FAILED_RED;
    events->SetBusy(false);
    events->AddMessage(FI_HEADING);
    events->AddText(text.c_str(), result.written ? good : bad);
    for (std::size_t i = 0; i < result.refusals.size() && i < FI_SHOWN_REFUSALS; ++i)
        events->AddText(result.refusals[i].c_str(), bad);
    if (result.refusals.size() > FI_SHOWN_REFUSALS) {
        const std::string more =
            "... and " + std::to_string(result.refusals.size() - FI_SHOWN_REFUSALS) + " more (the message log has them)";
        events->AddText(more.c_str(), bad);
    }
    events->CountDown(!result.written);
}
