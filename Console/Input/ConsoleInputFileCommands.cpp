// The commands that change or leave the whole show: save, open, import,
// export, print, the clear and reset functions, quit and power off. Their
// keys never reach the command line directly: each asks its question on the
// CIA's advisory page and becomes the pending command; the pending-command
// stage then confirms it (Enter presses the advisory's OK, which sends
// Advisory_Options, the chosen parts and Confirm_Command as one list),
// collects the show parts it covers (after Advisory_Options: the filter
// keys; other keys go on) or cancels it (Cancel_Command and Escape always;
// any other key while no options are being collected).
//
// Names the operator types or chooses reach the file system only as plain
// names inside the show folder (ArchiveFileOf, the rule names from other
// consoles follow) or, chosen in the browser, below the mount point of a
// drive it lists (DriveFileOf); anything else is refused with a warning and
// the show stays as it was. An import reads the chosen file in the format
// the browser stored with it (a show file, USITT ASCII or a patch list), or
// takes fixture definitions into the library (ConsoleInputFixtureImport.cpp).
// Saving and loading are the context wrapper's: the save runs on its save
// thread. GUI thread, inside the drain.

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Common/AssertHandler.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/IEventLogDialogC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/ShowFilter.h"
#include "Console/Core/ShowFolderListing.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/FirmwareConfirmC.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IConsoleDialogsC.h"
#include "Console/Input/IMessageLineC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Input/TessaryWrapperC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DriveProvider.h"
#include "Text/TextCatalogueC.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <strings.h>
#include <vector>

namespace {

enum FileKey {
    FC_ENTER = 38,
    FC_ESCAPE = 214,
    FC_ESCAPE_PC = 355,
    FC_RESET_SYSTEM = 559,
    FC_CLEAR_SMPTE = 567,
    FC_PRINT_SHOW = 568,
    FC_SAVE = 583,
    FC_SAVE_FOLDER = 587,
    FC_EXPORT_FOLDER = 591,
    FC_SAVE_FILE = 592,
    FC_EXPORT_FILE = 593,
    FC_OPEN_FILE = 594,
    FC_IMPORT_FILE = 595,
    FC_QUIT = 604,
    FC_CONFIRM = 606,
    FC_CANCEL = 607,
    FC_ADVISORY_OPTIONS = 639,
    FC_REQUEST_FILE = 681,
    FC_PRINT_FILE = 785,
    FC_PRINT_NAMED_FILE = 786,
    FC_POWER_OFF = 800,
};

constexpr int FC_ADVISORIES = 1;
constexpr int FC_USER_DIALOG = 31;
constexpr int FC_PROMPT_SHOW_NAME = 16;
constexpr int FC_PROMPT_PRINT_FILE = 22;
constexpr const char* FC_SHOW_EXTENSION = ".zod";
constexpr const char* FC_ASCII_EXTENSION = ".asc";
constexpr const char* FC_PDF_EXTENSION = ".pdf";
constexpr const char* FC_ALQ_EXTENSION = ".alq";
constexpr const char* FC_TEXT_EXTENSION = ".txt";
constexpr const char* FC_LOG_OBJECT = "100";
// The event log panel's headings of what the file commands tell.
constexpr const char* FC_FILE_HEADING = "Show Files";
constexpr const char* FC_EXPORT_HEADING = "Exporting Show";
constexpr const char* FC_PRINT_HEADING = "Printing Show";
// The colours of a result, as the save's.
constexpr std::uint8_t FC_FAILED_RED = 180;
constexpr std::uint8_t FC_SUCCESS_GREEN = 128;

// The question of each file key (text catalogue category 1) and whether
// the advisory offers the show-file filters.
struct FileQuestionC {
    int key;
    int index;
    bool offerFilters;
};

constexpr FileQuestionC kFileQuestions[] = {
    {FC_PRINT_SHOW, 18, true},  {FC_SAVE, 2, false},          {FC_SAVE_FOLDER, 2, false},
    {FC_SAVE_FILE, 2, false},   {FC_EXPORT_FOLDER, 4, false}, {FC_EXPORT_FILE, 4, false},
    {FC_OPEN_FILE, 3, true},    {FC_REQUEST_FILE, 3, true},   {FC_IMPORT_FILE, 5, true},
    {FC_QUIT, 1, false},        {FC_PRINT_FILE, 4, false},    {FC_PRINT_NAMED_FILE, 4, false},
    {FC_POWER_OFF, 19, false},
};

// Cancel_Command and the two Escape keys (the advisory's Cancel sends one)
// end a question whatever was chosen.
bool IsEndingKey(int key) { return key == FC_CANCEL || key == FC_ESCAPE || key == FC_ESCAPE_PC; }

bool IsClearFunction(int key) { return key >= FC_RESET_SYSTEM && key <= FC_CLEAR_SMPTE; }

bool IsFilterKey(int key)
{
    return key >= ShowFilter::FIRST_FILTER_KEY && key < ShowFilter::FIRST_FILTER_KEY + ShowFilter::SFF_COUNT;
}

std::string JoinedName(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "\\" + name;
}

// A chosen file's folder part and its name.
void SplitChosen(const std::string& chosen, std::string& folder, std::string& name)
{
    const std::size_t cut = chosen.find_last_of("/\\");
    // A file in "/" keeps its folder: it is no name in the show folder.
    folder = cut == std::string::npos ? std::string() : chosen.substr(0, cut == 0 ? 1 : cut);
    name = cut == std::string::npos ? chosen : chosen.substr(cut + 1);
}

bool EndsInExtension(const std::string& name, const char* extension)
{
    const std::size_t length = std::char_traits<char>::length(extension);
    return name.size() >= length && strcasecmp(name.c_str() + name.size() - length, extension) == 0;
}

// The extension a file of the import format must end in: the one of its
// list the name ends in, else the first (the refusal names it).
const char* ExtensionOf(int format, const std::string& name)
{
    static constexpr const char* kShow[] = {FC_SHOW_EXTENSION};
    static constexpr const char* kUsitt[] = {FC_ASCII_EXTENSION, FC_ALQ_EXTENSION, FC_TEXT_EXTENSION};
    static constexpr const char* kPatchList[] = {FC_TEXT_EXTENSION};
    using ListC = std::span<const char* const>;
    const ListC extensions = format == ShowDocumentC::KIND_USITT_ASCII  ? ListC(kUsitt)
                             : format == ShowDocumentC::KIND_PATCH_LIST ? ListC(kPatchList)
                                                                        : ListC(kShow);
    for (const char* extension : extensions) {
        if (EndsInExtension(name, extension)) {
            return extension;
        }
    }
    return extensions.front();
}

bool EveryFlagSet(const ShowFilter& filter)
{
    for (int i = 0; i < ShowFilter::SFF_COUNT; ++i) {
        if (!filter.IsFlagSet(i)) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---- the handlers of the table ----------------------------------------------------------------------

int ConsoleInputProcessorC::HandleFileKey(ItemsC&, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    if (key == FC_CONFIRM || key == FC_CANCEL) {
        return 0;
    }
    if (edge == EDGE_DOWN) {
        return HANDLED;
    }
    if (key == FC_IMPORT_FILE && IsFixtureImportChosen()) {
        AskFixtureImport(key);
        return HANDLED;
    }
    for (const FileQuestionC& question : kFileQuestions) {
        if (question.key == key) {
            AskConfirmation(key, FC_ADVISORIES, question.index, question.offerFilters);
            break;
        }
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleClearFunctionKey(ItemsC&, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    if (edge != EDGE_UP && IsClearFunction(key)) {
        // The user-dialog questions 7 to 15 follow the keys' order.
        AskConfirmation(key, FC_USER_DIALOG, 7 + key - FC_RESET_SYSTEM, false);
    }
    return HANDLED;
}

void ConsoleInputProcessorC::AskConfirmation(int key, int category, int index, bool offerFilters)
{
    const std::string question = GetText(category, index).toStdString();
    if (offerFilters) {
        m_cia.ShowAdvisory(question, m_filterKeys[0], m_filterKeys[2]);
    } else {
        m_cia.ShowAdvisory(question, m_filterKeys[1], m_filterKeys[3]);
    }
    m_pendingCommand = key;
}

bool ConsoleInputProcessorC::AskFirmwareUpdate(std::int32_t moduleHandle, const std::string& fileName,
                                               FirmwareAnsweredF answered)
{
    if (m_pendingCommand != -1) {
        return false;
    }
    const std::string question = "Update the firmware of module " + std::to_string(moduleHandle) + " from \"" +
                                 fileName + "\"? Enter confirms, any other key declines.";
    m_cia.ShowAdvisory(question, {}, {});
    m_pendingFirmware = {moduleHandle, fileName, std::move(answered)};
    m_pendingCommand = PENDING_FIRMWARE_UPDATE;
    return true;
}

void ConsoleInputProcessorC::AnswerFirmwareUpdate(bool confirmed)
{
    PendingFirmwareC pending = std::move(m_pendingFirmware);
    m_pendingFirmware = {};
    FirmwareConfirmC confirm(pending.moduleHandle, pending.fileName,
                             confirmed ? FirmwareConfirmC::AnswerE::YES : FirmwareConfirmC::AnswerE::NO);
    // A decline goes through the gate too: it refuses and logs it there.
    const FirmwareRequestE result =
        TessaryWrapperC::Instance()->GetComponent().RequestFirmwareUpdate(pending.moduleHandle, pending.fileName,
                                                                          confirm);
    if (pending.answered) {
        pending.answered(result);
    }
}

// ---- the pending-command stage --------------------------------------------------------------------------

bool ConsoleInputProcessorC::HandlePendingCommand(int key, int edge)
{
    if (m_lastUser == 0) {
        return false;
    }
    if (m_pendingCommandFlag) {
        // A confirmed command is running (its dialog may let passes run).
        return true;
    }
    if (m_pendingCommand == -1) {
        return false;
    }
    if (edge == EDGE_DOWN || edge == EDGE_DOUBLE_TAP) {
        // Presses do nothing while a command waits: the release decides,
        // and a key held through the question leaves no state behind.
        return true;
    }
    if (edge == EDGE_UP && key == m_pendingCommand) {
        // The release of the key that asked (the clear functions ask on
        // the press).
        return true;
    }
    // Advisory_Options and the parts chosen after it stay off the command
    // line: there they are unknown words or start a command of their own
    // ("Patch") that spoils the operator's next one.
    if (key == FC_ADVISORY_OPTIONS) {
        m_optionsActive = true;
        m_optionKeys.clear();
        return true;
    }
    if (key == FC_ENTER) {
        if (!m_cia.PressAdvisoryOk()) {
            // No advisory page to press: Enter confirms itself.
            ExecutePendingCommand();
            EndPendingCommand();
        }
        return true;
    }
    if (key == FC_CONFIRM) {
        ExecutePendingCommand();
        EndPendingCommand();
        return true;
    }
    if (IsEndingKey(key)) {
        EndPendingCommand();
        return true;
    }
    if (m_optionsActive) {
        m_optionKeys.push_back(key);
        // The show parts stay here; any other key goes on and the question
        // waits for its answer.
        return IsFilterKey(key);
    }
    EndPendingCommand();
    return true;
}

void ConsoleInputProcessorC::EndPendingCommand()
{
    if (m_pendingCommand == PENDING_FIRMWARE_UPDATE && !m_pendingCommandFlag) {
        // Cancelled by a key other than Enter.
        AnswerFirmwareUpdate(false);
    }
    m_cia.ShowCurrentPage();
    m_pendingCommand = -1;
    m_pendingCommandFlag = false;
    m_optionsActive = false;
    m_optionKeys.clear();
}

std::list<int> ConsoleInputProcessorC::ChosenFilterKeys() const
{
    std::list<int> keys;
    for (const int key : m_optionKeys) {
        if (IsFilterKey(key)) {
            keys.push_back(key);
        }
    }
    return keys.empty() ? m_filterKeys[0] : keys;
}

// ---- execution ----------------------------------------------------------------------------------------------

void ConsoleInputProcessorC::ExecutePendingCommand()
{
    const int key = m_pendingCommand;
    m_pendingCommandFlag = true;
    if (key == PENDING_FIRMWARE_UPDATE) {
        AnswerFirmwareUpdate(true);
        return;
    }
    if (IsClearFunction(key)) {
        ExecuteClearFunction();
        return;
    }
    // The parts chosen go with the question: a name asked after the pass
    // finds them gone.
    const std::list<int> keys = ChosenFilterKeys();
    switch (key) {
    case FC_PRINT_SHOW:
        if (m_workspace.PrintReport(keys))
            TellOnScreen(FC_PRINT_HEADING, "The show report went to the printer.", false);
        else
            TellFileFault("The show report could not be printed.");
        break;
    case FC_SAVE:
        SaveCurrentShow();
        break;
    case FC_SAVE_FOLDER:
    case FC_EXPORT_FOLDER:
        SaveIntoFolder(key == FC_EXPORT_FOLDER);
        break;
    case FC_SAVE_FILE:
    case FC_EXPORT_FILE:
    case FC_PRINT_FILE: {
        const std::string chosen = m_cia.GetChosenFile();
        const char* extension = key == FC_SAVE_FILE     ? FC_SHOW_EXTENSION
                                : key == FC_EXPORT_FILE ? FC_ASCII_EXTENSION
                                                        : FC_PDF_EXTENSION;
        std::string folder;
        std::string name;
        SplitChosen(chosen, folder, name);
        std::string path;
        if (chosen.empty() || !ShowFolderFile(folder, name, extension, path)) {
            break;
        }
        if (key == FC_SAVE_FILE) {
            SaveShowTo(path);
        } else if (key == FC_EXPORT_FILE) {
            ExportAscii(path);
        } else {
            ReportToFile(path, keys);
        }
        break;
    }
    case FC_OPEN_FILE:
    case FC_IMPORT_FILE:
    case FC_REQUEST_FILE:
        OpenChosenFile(key);
        break;
    case FC_QUIT:
    case FC_POWER_OFF:
        m_workspace.Quit(key == FC_POWER_OFF);
        break;
    case FC_PRINT_NAMED_FILE:
        // Into the folder chosen in the browser (the show folder when none).
        AskName(FC_PROMPT_PRINT_FILE, [this, folder = m_cia.GetChosenFolder(), keys](const std::string& name) {
            std::string path;
            if (ShowFolderFile(folder, name + FC_PDF_EXTENSION, FC_PDF_EXTENSION, path))
                ReportToFile(path, keys);
        });
        break;
    default:
        break;
    }
}

void ConsoleInputProcessorC::ReportToFile(const std::string& path, const std::list<int>& keys)
{
    if (m_workspace.PrintReportToFile(path, keys))
        TellOnScreen(FC_PRINT_HEADING, "The show report was written to \"" + path + "\".", false);
    else
        TellFileFault("The show report could not be written to \"" + path + "\".");
}

void ConsoleInputProcessorC::ExecuteClearFunction()
{
    const char* name = GetKeyName(m_pendingCommand);
    if (IsClearFunction(m_pendingCommand) && name != nullptr && name[0] != '\0') {
        SendText(name);
        SetMotorizedSliderPositions();
    }
}

std::string ConsoleInputProcessorC::ShowFileNameOf(const std::string& showName)
{
    const std::size_t length = std::char_traits<char>::length(FC_SHOW_EXTENSION);
    if (showName.size() >= length && strcasecmp(showName.c_str() + showName.size() - length, FC_SHOW_EXTENSION) == 0) {
        return showName;
    }
    return showName + FC_SHOW_EXTENSION;
}

void ConsoleInputProcessorC::SaveCurrentShow()
{
    ContextWrapperC* context = Context();
    ShowDocumentC* document = context != nullptr ? context->GetShowDocument() : nullptr;
    if (document == nullptr) {
        return;
    }
    const std::string showName = document->GetShowInformationRecord().GetShowName();
    if (showName.empty()) {
        AskName(FC_PROMPT_SHOW_NAME, [this](const std::string& name) {
            std::string path;
            if (ShowFolderFile(std::string(), name + FC_SHOW_EXTENSION, FC_SHOW_EXTENSION, path))
                SaveShowTo(path);
        });
        return;
    }
    std::string path;
    if (ShowFolderFile(std::string(), ShowFileNameOf(showName), FC_SHOW_EXTENSION, path)) {
        SaveShowTo(path);
    }
}

void ConsoleInputProcessorC::SaveIntoFolder(bool exportAscii)
{
    if (Context() == nullptr) {
        return;
    }
    AskName(FC_PROMPT_SHOW_NAME, [this, exportAscii, folder = m_cia.GetChosenFolder()](const std::string& name) {
        const char* extension = exportAscii ? FC_ASCII_EXTENSION : FC_SHOW_EXTENSION;
        std::string path;
        if (!ShowFolderFile(folder, name + extension, extension, path)) {
            return;
        }
        if (exportAscii) {
            ExportAscii(path);
        } else {
            SaveShowTo(path);
        }
    });
}

void ConsoleInputProcessorC::SaveShowTo(const std::string& path)
{
    if (ContextWrapperC* context = Context()) {
        m_showFilePath = path;
        context->SaveShow(path.c_str(), 1, false, true);
    }
}

void ConsoleInputProcessorC::SaveEnded(bool saved)
{
    if (saved) {
        return;
    }
    // The event log panel already ends in "Failed!": the line says why.
    ContextWrapperC* context = Context();
    ShowDocumentC* document = context != nullptr ? context->GetShowDocument() : nullptr;
    const std::string reason = document != nullptr ? document->GetStorageStatus().text : std::string();
    std::string text = "The show could not be saved";
    if (context != nullptr && !context->GetSavePath().empty())
        text += " to \"" + context->GetSavePath() + "\"";
    text += reason.empty() ? std::string(".") : ": " + reason;
    m_messageLine.ShowText(m_lastUser, text);
}

void ConsoleInputProcessorC::TellFileFault(const std::string& text)
{
    MessageLogWrapper* log = m_services.log != nullptr ? m_services.log : MessageLogWrapper::Instance();
    log->LogError(QString::fromStdString(text), QString::fromLatin1(FC_LOG_OBJECT));
    TellOnScreen(FC_FILE_HEADING, text, true);
}

void ConsoleInputProcessorC::TellOnScreen(const char* heading, const std::string& text, bool failure)
{
    m_messageLine.ShowText(m_lastUser, text);
    ContextWrapperC* context = Context();
    IEventLogDialogC* events = context != nullptr ? context->GetEventLog() : nullptr;
    if (events == nullptr) {
        return;
    }
    IEventLogDialogC::ColourC colour;
    colour.set = true;
    if (failure) {
        colour.red = FC_FAILED_RED;
    } else {
        colour.green = FC_SUCCESS_GREEN;
    }
    events->AddMessage(heading);
    events->AddText(text.c_str(), colour);
    events->CountDown(failure);
}

void ConsoleInputProcessorC::ExportAscii(const std::string& path)
{
    std::string why;
    if (m_workspace.ExportShowToAscii(path, ChosenFilterKeys(), why)) {
        const std::string text = "The show was exported to \"" + path + "\": Success!";
        MessageLogWrapper* log = m_services.log != nullptr ? m_services.log : MessageLogWrapper::Instance();
        log->LogEvent(QString::fromStdString(text), QString::fromLatin1(FC_LOG_OBJECT));
        TellOnScreen(FC_EXPORT_HEADING, text, false);
        return;
    }
    std::string text = "The show could not be exported to \"" + path + "\"";
    text += why.empty() ? std::string(".") : ": " + why;
    TellFileFault(text);
}

void ConsoleInputProcessorC::OpenChosenFile(int key)
{
    const std::string chosen = m_cia.GetChosenFile();
    if (key == FC_IMPORT_FILE && IsFixtureImportChosen()) {
        ImportFixtureDefinitions(chosen);
        return;
    }
    VEK_ASSERT_TEXT(!chosen.empty(), "fosi");
    ContextWrapperC* context = Context();
    std::string folder;
    std::string name;
    SplitChosen(chosen, folder, name);
    // An import reads the format stored with the choice; an open, a show
    // file. The master's shows are named in its show folder only.
    const int format = key == FC_IMPORT_FILE && context != nullptr ? context->GetShowArchiveDir().GetImportFormat()
                                                                    : ShowDocumentC::KIND_SHOW_FILE;
    std::string path;
    if (chosen.empty() || context == nullptr ||
        !ShowFolderFile(folder, name, ExtensionOf(format, name), path, key != FC_REQUEST_FILE)) {
        return;
    }
    // Without chosen parts an open takes the whole show and an import
    // every part of the file; an open of every part is a plain open.
    ShowFilter filter;
    filter.SetFlagsFromKeys(ChosenFilterKeys());
    filter.m_OpenFlag = key != FC_IMPORT_FILE;
    const ShowFilter* given = key != FC_IMPORT_FILE && EveryFlagSet(filter) ? nullptr : &filter;
    if (key == FC_REQUEST_FILE) {
        context->SendShowRequest(chosen.c_str(), given);
        return;
    }
    // The event log tells "Loading Show" and how it ended; a file that was
    // not read leaves the show as it was.
    context->LoadShow(path.c_str(), false, true, given, format);
    SetMotorizedSliderPositions();
}

// ---- names --------------------------------------------------------------------------------------------------

void ConsoleInputProcessorC::AskName(int promptIndex, std::function<void(const std::string&)> named)
{
    AfterPass([this, promptIndex, named = std::move(named)] {
        std::string name;
        m_workspace.SetModalMode(true, true, 0);
        const bool accepted = m_dialogs.RunEditLabel(GetText(FC_USER_DIALOG, promptIndex).toStdString(), name);
        m_workspace.SetModalMode(false, false, 0);
        if (accepted && !name.empty())
            named(name);
    });
}

void ConsoleInputProcessorC::AfterPass(std::function<void()> job)
{
    std::function<void()> guarded = [alive = std::weak_ptr<int>(m_aliveToken), job = std::move(job)] {
        if (!alive.expired())
            job();
    };
    if (m_services.afterPass) {
        m_services.afterPass(std::move(guarded));
    } else if (QCoreApplication* application = QCoreApplication::instance()) {
        QTimer::singleShot(0, application, std::move(guarded));
    } else {
        guarded();
    }
}

std::vector<std::string> ConsoleInputProcessorC::DriveRoots() const
{
    const DriveProvider machine;
    const DriveProvider& provider = m_services.drives != nullptr ? *m_services.drives : machine;
    std::vector<std::string> roots;
    for (const DriveProvider::DriveC& drive : provider.Drives()) {
        roots.push_back(drive.mountPoint);
    }
    return roots;
}

bool ConsoleInputProcessorC::ShowFolderFile(const std::string& folder, const std::string& fileName,
                                            const char* extension, std::string& path, bool onDrives)
{
    std::string refusal;
    if (!folder.empty() && folder.front() == '/') {
        // A folder of a drive the browser lists.
        if (onDrives && IsPlainRemoteName(fileName.c_str()) &&
            DriveFileOf(DriveRoots(), folder + "/" + fileName, path, refusal, extension)) {
            return true;
        }
        const std::string text = "The file name \"" + folder + "/" + fileName +
                                 "\" was refused: a file must have a plain name on a drive the browser lists.";
        TellFileFault(text);
        return false;
    }
    ContextWrapperC* context = Context();
    const std::string archive =
        context != nullptr ? context->GetShowArchiveDir().GetArchivePath().toStdString() : std::string();
    // The file's own name must be plain; the folder's parts and the place
    // the whole resolves to are checked with it.
    if (!archive.empty() && IsPlainRemoteName(fileName.c_str()) &&
        ArchiveFileOf(archive, JoinedName(folder, fileName).c_str(), path, refusal, extension)) {
        return true;
    }
    const std::string text = "The file name \"" + JoinedName(folder, fileName) +
                             "\" was refused: a file must have a plain name inside the show folder.";
    TellFileFault(text);
    return false;
}
