/*
 * Builds a column of buttons for console upkeep and runs the job behind each one. The log and
 * archive jobs share a path: gather candidate files into a map while a progress box is up, build
 * an export dialog from it, and let RunExport show either that dialog or the reason it cannot run.
 * The tools go through StartTool and the injected launcher. SetVekRunning feeds in the state of
 * vek, on which Deep Clear and Terminate Vek depend, and it can arrive while the terminate
 * question is open.
 */
#include "XPE/Qel_Launch/MaintenanceTab.h"

#include "Common/VekAppHelper.h"
#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/ExportFilesDialog.h"
#include "XPE/Qel_Launch/SelectDriveDialog.h"
#include "XPE/Qel_Launch/ShowFileScan.h"
#include "XPE/Qel_Launch/TabOwner.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

const std::array<const char*, MaintenanceTab::WORKING_FILE_COUNT> MaintenanceTab::WORKING_FILES = {
    "C:\\Program Files\\QEL\\VEK\\showdat.dat",   "C:\\Program Files\\QEL\\VEK\\showdat.bak",
    "C:\\Program Files\\QEL\\VEK\\showlog.log",   "C:\\Program Files\\QEL\\VEK\\showlog.bak",
    "C:\\Program Files\\QEL\\VEK\\showdatmc.dat", "C:\\Program Files\\QEL\\VEK\\showdatmc.bak",
    "C:\\Program Files\\QEL\\VEK\\showlogmc.log", "C:\\Program Files\\QEL\\VEK\\showlogmc.bak",
    "C:\\Program Files\\QEL\\VEK\\wsconfig.vek",  "C:\\Program Files\\QEL\\VEK\\wsconfig.dat",
    "C:\\Program Files\\QEL\\VEK\\magicsheets.vek"};

const std::array<const char*, MaintenanceTab::LOG_NAME_COUNT> MaintenanceTab::LOG_NAMES = {
    "log.txt", "TambConsole.log", "VekShellLog.txt", "VekShellNetLog.txt", "VekThreads.txt", "VekAsserts.txt"};

namespace {

constexpr const char* PROGRAM_FOLDER = "C:\\Program Files\\QEL\\VEK\\";
// Prefix and suffix must be lower case: StartsWithIgnoringCase folds only the text it searches.
constexpr const char* DUMP_PREFIX = "vek.";
constexpr const char* DUMP_SUFFIX = ".dmp";
constexpr const char* ARCHIVE_SECTION = "Shell";
constexpr const char* ARCHIVE_KEY = "ShowArchivePath";
constexpr const char* LOG_SECTION = "VEK";
constexpr const char* LOG_KEY = "Log";
constexpr const char* SETTINGS_FILE = "vek.ini";

// The text up to and including its last "\" (or, without one, "/").
std::optional<std::string> FolderOf(const std::string& path)
{
    // A backslash wins even when a slash comes later. "C:\Logs\vek.log" gives "C:\Logs\", and a
    // bare "vek.log" gives nullopt, so CollectLogFiles adds no folder for it.
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    if (cut == std::string::npos)
        return std::nullopt;
    return path.substr(0, cut + 1);
}

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix, std::size_t at)
{
    if (text.size() < at + prefix.size())
        return false;
    for (std::size_t index = 0; index < prefix.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(text[at + index])) != prefix[index])
            return false;
    }
    return true;
}

// "VEK.*.dmp" as the system's own search matches it (any case).
bool IsCrashDump(const std::string& name)
{
    const std::string_view prefix(DUMP_PREFIX);
    const std::string_view suffix(DUMP_SUFFIX);
    // The length test keeps the subtraction from wrapping below zero and stops both patterns
    // sharing one dot: "vek.dmp" has 7 characters, fewer than 4 + 4, and is refused, while
    // "VEK.1.dmp" passes.
    return name.size() >= prefix.size() + suffix.size() && StartsWithIgnoringCase(name, prefix, 0) &&
           StartsWithIgnoringCase(name, suffix, name.size() - suffix.size());
}

std::optional<std::string> ReadArchivePath()
{
    const std::string path = Platform::GetPrivateProfileString(ARCHIVE_SECTION, ARCHIVE_KEY, "", SETTINGS_FILE);
    if (path.empty())
        return std::nullopt;
    return path;
}

// A "One moment please" box without buttons, up while files are searched.
std::unique_ptr<Dialog> ShowProgress(QWidget* parent, const QString& text)
{
    auto progress = std::make_unique<Dialog>(MaintenanceTab::tr("One moment please"), text, 0, parent);
    progress->show();
    return progress;
}

} // namespace

// The terminate question is built once and kept, not made per click, so that SetVekRunning can
// reach it and close it while TerminateVek waits in exec().
MaintenanceTab::MaintenanceTab(ServicesC services, QWidget* parent)
    : Tab(parent), m_services(std::move(services)),
      m_question(new Dialog(tr("Forcefully Terminate Vek?"),
                            tr("You will lose all your changes and may corrupt your\npersistent storage by forcefully "
                               "terminating Vek.\n\nAre you sure you wish to forcefully terminate Vek?"),
                            DIALOG_YES_NO, this, true))
{
    if (!m_services.ask)
        m_services.ask = AskWithDialog;
    auto* column = new QVBoxLayout(this);
    AddRow(*column, tr("Deep Clear", "delete persistent storage"), &MaintenanceTab::DeepClear);
    AddRow(*column, tr("Save Logs...", "export console log files to removeable drive"), &MaintenanceTab::SaveLogs);
    AddRow(*column, tr("Backup Show Archive... ", "export show archive contents to removeable drive"),
           &MaintenanceTab::BackupShowArchive);
    AddRow(*column, tr("Restore Show Archive... ", "restore removeable drive contents to show archive"),
           &MaintenanceTab::RestoreShowArchive);
    AddRow(*column, tr("EWF Shell... ", "open enhanced write filter settings dialog"), &MaintenanceTab::EWFShell);
    AddRow(*column, tr("Face Panel Test... ", "launch external app to test console keys and faders"),
           &MaintenanceTab::FacePanelTest);
    // Without the tool there is no row and m_switchToDerve stays null, which callers of
    // SwitchToDerveButton() must expect.
    if (ModeSelectInstalled())
        m_switchToDerve = AddRow(*column, tr("Switch to Derve Client...", "launch qel mode selector (change mode to derve)"),
                                 &MaintenanceTab::SwitchToDerve);
    AddRow(*column, tr("Log Off", "log off from the VEK windows user"), &MaintenanceTab::LogOff);
    m_terminate =
        AddRow(*column, tr(" Terminate Vek ", "forcefully terminate the Vek process"), &MaintenanceTab::TerminateVek);
    // Shown by SetVekRunning only when there is a process to kill.
    m_terminate->hide();
    column->addStretch(STRETCH);
}

Button* MaintenanceTab::AddRow(QVBoxLayout& column, const QString& text, void (MaintenanceTab::*slot)())
{
    auto* row = new QHBoxLayout();
    auto* button = new Button(text, this);
    connect(button, &QPushButton::clicked, this, slot);
    row->addWidget(button);
    row->addStretch(STRETCH);
    column.addLayout(row);
    return button;
}

bool MaintenanceTab::ModeSelectInstalled() const
{
    const char* system = VEKAppHelper::GetSystemPath();
    if (system == nullptr)
        return false;
    std::error_code error;
    const Platform::ProgramCommandC command = Platform::MapProgram(MODE_SELECT, {}, system);
    // Two forms are tried: the program that MapProgram picks, then the Windows file itself under
    // its mapped path. The error_code overloads make a missing or unreadable path count as not
    // installed instead of throwing.
    return std::filesystem::is_regular_file(command.program, error) ||
           std::filesystem::is_regular_file(Platform::MapDrivePath(std::string(system) + MODE_SELECT), error);
}

int MaintenanceTab::Ask(const QString& title, const QString& text, int buttonSet, bool focusNo)
{
    return m_services.ask(this, title, text, buttonSet, focusNo);
}

// The void pointer must really point to a VekProcessInfoC, since the cast is unchecked. The record
// is not copied, so it has to stay alive until the next call: TerminateVek reads it later.
void MaintenanceTab::SetVekRunning(bool running, const void* process)
{
    m_vekRunning = running;
    m_process = static_cast<const VekProcessInfoC*>(process);
    m_terminate->setVisible(running && m_process != nullptr);
    // Vek ended while the user was still being asked. Rejecting the question makes exec() in
    // TerminateVek return something other than Accepted, so no kill is tried on a process id that
    // may since belong to another program.
    if (!running && m_question->isVisible()) {
        m_question->reject();
        Ask(tr("Vek Closed"), tr("Vek closed by itself."), DIALOG_OK);
    }
}

void MaintenanceTab::DeepClear()
{
    if (Ask(tr("Deep Clear"), tr("Are you sure you want to purge your persistent storage?"), DIALOG_YES_NO, true) !=
        QDialog::Accepted)
        return;
    // vek keeps these files open and rewrites them; deleting them under it
    // would lose the show it holds.
    if (m_vekRunning) {
        Ask(tr("Deep Clear"), tr("Vek is running.\nPlease close Vek and try again."), DIALOG_OK);
        return;
    }
    bool failed = false;
    for (const char* file : WORKING_FILES) {
        const std::string mapped = Platform::MapDrivePath(file);
        // A file that is not there is already clear, so ENOENT is no failure. After a real failure
        // the loop still tries the remaining files.
        if (std::remove(mapped.c_str()) != 0 && errno != ENOENT) {
            ReportError("Could not delete persistent storage file %s, error %d", file, errno);
            failed = true;
        }
    }
    Ask(tr("Deep Clear"),
        failed ? tr("Could not remove all persistent storage files!\nPlease reboot the console and try again")
               : tr("Deep clear completed successfully."),
        DIALOG_OK);
}

// Looks in three folders: the fixed program folder, the folder of the configured log file if it
// has one, and the one GetProgramDirectory returns. The fixed log names are added for each folder
// without a look at the disk; crash dumps, whose names vary, are added only when found there.
ExportFileMap MaintenanceTab::CollectLogFiles() const
{
    std::vector<std::string> folders = {PROGRAM_FOLDER};
    const std::string logSetting = Platform::GetPrivateProfileString(LOG_SECTION, LOG_KEY, "", SETTINGS_FILE);
    if (std::optional<std::string> logFolder = FolderOf(logSetting))
        folders.push_back(*logFolder);
    std::string program = VEKAppHelper::GetProgramDirectory();
    // Keys are made as folder + name, so the folder has to end in a separator.
    if (!program.empty() && program.back() != '/')
        program += '/';
    folders.push_back(program);

    ExportFileMap files;
    for (const std::string& folder : folders) {
        for (const char* name : LOG_NAMES)
            files.emplace(folder + name, std::nullopt);
        std::error_code error;
        // A folder that cannot be opened is skipped for dumps only; its fixed names are already in
        // the map. Keys keep the folder as it was given, and only the disk access uses the mapped
        // path.
        std::filesystem::directory_iterator entries(Platform::MapDrivePath(folder), error);
        if (error)
            continue;
        for (const std::filesystem::directory_entry& entry : entries) {
            const std::string name = entry.path().filename().string();
            std::error_code statError;
            if (IsCrashDump(name) && entry.is_regular_file(statError))
                files.emplace(folder + name, std::nullopt);
        }
    }
    // The settings are read by bare file name, but the export needs a full path, so the Windows
    // directory is put in front.
    files.emplace(Platform::JoinWindowsPath(Platform::WindowsDirectory(), SETTINGS_FILE), std::nullopt);
    return files;
}

// The status is settled before the dialog is shown, so an export with nothing to copy or nowhere
// to copy to ends in a plain message and never reaches exec().
void MaintenanceTab::RunExport(ExportFilesDialog& dialog, const QString& noFilesTitle, const QString& noFilesText)
{
    switch (dialog.status) {
    case ExportFilesDialog::EXPORT_NO_FILES:
        Ask(noFilesTitle, noFilesText, DIALOG_OK);
        break;
    case ExportFilesDialog::EXPORT_NO_DRIVES:
        Ask(tr("No Drives Found"), tr("Please insert a drive and try again."), DIALOG_OK);
        break;
    default:
        if (m_services.runExport)
            m_services.runExport(dialog);
        else
            dialog.exec();
        break;
    }
}

void MaintenanceTab::SaveLogs()
{
    std::unique_ptr<Dialog> progress = ShowProgress(this, tr("Searching for logs..."));
    const ExportFileMap files = CollectLogFiles();
    ExportFilesDialog dialog(tr("Export Log Files"), tr("Please select a drive to export to..."), std::nullopt,
                             std::nullopt, files, this, {m_services.ask, m_services.drives});
    // Hidden here because the pointer keeps the box alive until the method returns, and RunExport
    // can block while its dialog is up.
    progress->hide();
    RunExport(dialog, tr("No Logs Found"), tr("No log files were found."));
}

void MaintenanceTab::BackupShowArchive()
{
    const bool latestOnly =
        Ask(tr("Backup Show Archive"),
            tr("Select \"Latest\" to backup only the most current version of each show.\n\nSelect \"Everything\" to "
               "backup all versions of each show."),
            DIALOG_LATEST_EVERYTHING) == QDialog::Accepted;
    std::unique_ptr<Dialog> progress = ShowProgress(this, tr("Scanning Show Archive..."));
    const std::optional<std::string> archive = ReadArchivePath();
    ExportFileMap files;
    ScanShowFiles(latestOnly, archive, std::nullopt, files);
    // The archive is the source and the target is left open, as the user picks the drive in the
    // dialog.
    ExportFilesDialog dialog(tr("Backup Show Archive"), tr("Please select a drive to export to..."), archive,
                             std::nullopt, files, this, {m_services.ask, m_services.drives});
    progress->hide();
    RunExport(dialog, tr("No Show Files"), tr("No show files were found in the show archive."));
}

void MaintenanceTab::RestoreShowArchive()
{
    std::optional<std::string> drive;
    if (m_services.selectDrive) {
        drive = m_services.selectDrive(this);
    } else {
        SelectDriveDialog select(tr("Restore Show Archive"), tr("Please select a drive to restore from..."), this,
                                 m_services.drives);
        if (select.exec() == QDialog::Accepted)
            drive = select.selectedDrive;
    }
    if (!drive.has_value())
        return;
    const bool latestOnly =
        Ask(tr("Restore Show Archive"),
            tr("Select \"Latest\" to restore only the most current version of each show.\n\nSelect \"Everything\" to "
               "restore all versions of each show."),
            DIALOG_LATEST_EVERYTHING) == QDialog::Accepted;
    const QString driveText = QString::fromStdString(*drive);
    std::unique_ptr<Dialog> progress = ShowProgress(this, tr("Scanning %1 Drive...").arg(driveText));
    const std::optional<std::string> archive = ReadArchivePath();
    // The archive is the target here, so without a path there is nowhere to restore to.
    // BackupShowArchive, which only reads from it, has no such test.
    if (!archive.has_value()) {
        Ask(tr("Restore Show Archive"), tr("Could not restore show archive.\n\nInvalid show archive path."),
            DIALOG_OK);
        return;
    }
    ExportFileMap files;
    ScanShowFiles(latestOnly, drive, std::nullopt, files);
    // The roles are reversed from the backup: the drive comes first as the source, the archive
    // second as the target.
    ExportFilesDialog dialog(tr("Restore Show Archive"), QString(), drive, archive, files, this,
                             {m_services.ask, m_services.drives});
    progress->hide();
    RunExport(dialog, tr("No Show Files"), tr("No show files were found on the %1 drive.").arg(driveText));
}

void MaintenanceTab::StartTool(const char* file)
{
    const char* system = VEKAppHelper::GetSystemPath();
    // ENOSYS is what gets reported when the launcher or the system path is missing and no start
    // was tried; otherwise the result of StartDetached replaces it, with 0 for success.
    int error = ENOSYS;
    if (m_services.launcher != nullptr && system != nullptr)
        error = m_services.launcher->StartDetached(Platform::MapProgram(file, {}, system));
    if (error != 0)
        ReportError("ShellExecute on [%s in %s] failed, error %d", file, system != nullptr ? system : "", error);
}

void MaintenanceTab::EWFShell() { StartTool(EWF_SHELL); }

void MaintenanceTab::FacePanelTest() { StartTool(FACE_PANEL_TEST); }

void MaintenanceTab::SwitchToDerve() { StartTool(MODE_SELECT); }

void MaintenanceTab::LogOff()
{
    if (m_Owner != nullptr)
        m_Owner->onTabRequest(TabOwner::REQUEST_LOG_OFF);
}

void MaintenanceTab::TerminateVek()
{
    if (m_question->exec() != QDialog::Accepted)
        return;
    // Read after the question closes, because SetVekRunning may have replaced the record while
    // exec() was waiting. Zero stands for no process and must not reach Kill: to POSIX kill() it
    // means the caller's whole process group.
    const qint64 processId = m_process != nullptr ? m_process->processId : 0;
    const bool killed = processId != 0 && m_services.launcher != nullptr && m_services.launcher->Kill(processId);
    if (!killed)
        ReportError("Could not terminate process [%llx], error [%d]", static_cast<unsigned long long>(processId),
                    ESRCH);
}
