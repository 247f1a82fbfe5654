// The general tab's tools: touch-screen calibration, the monitor
// arrangement and the software-update search.

#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/DrivePath.h"
#include "Platform/DriveProvider.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/GeneralTab.h"
#include "XPE/Qel_Launch/MonitorDialog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

// SoftwareUpdate tries the patterns in this order on each drive it searches, and the first
// installer the user accepts ends the search.
const std::array<const char*, 3> GeneralTab::UPDATE_PATTERNS = {"Vek_Console_*.exe", "Wyre3Services_*.exe",
                                                                 "QelWyre*.exe"};

namespace {

constexpr int UPDATE_DRIVE_LETTERS = 26;
// A SHA-256 digest is 32 bytes, written as two hex digits each.
constexpr std::size_t SHA256_HEX = 64;
// mkdtemp needs the six X characters at the very end and overwrites them with a unique suffix.
constexpr const char* INSTALLER_FOLDER_PATTERN = "/vek-installers-XXXXXX";

// Brings a folder path to one spelling so that two paths can be compared as text. Links and dot
// parts are resolved as far as the path exists; on an error only the text is tidied.
// "/media/disk/" and "/media/disk" both give "/media/disk".
std::string FolderKey(const std::string& path)
{
    std::error_code error;
    std::filesystem::path normal = std::filesystem::weakly_canonical(path, error);
    if (error)
        normal = std::filesystem::path(path).lexically_normal();
    std::string text = normal.string();
    // The size test keeps the root folder "/" from becoming an empty string.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The SHA-256 a sha256sum-style manifest lists for the file, empty if none.
std::string ListedDigest(const std::string& manifestPath, const std::string& fileName)
{
    // A manifest that cannot be opened yields no lines, so the result is empty, just as for a file
    // that is not listed.
    std::ifstream manifest(manifestPath);
    std::string line;
    std::string listed;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string digest;
        std::string name;
        fields >> digest >> name;
        // sha256sum puts a star before the name of a file read in binary mode; it is not part of
        // the name.
        if (!name.empty() && name[0] == '*')
            name.erase(0, 1);
        // The digest is put in lower case because FileDigest gives lower-case hex and the two are
        // compared as text. When a name is listed more than once, the last line with a digest of
        // full length counts.
        if (name == fileName && digest.size() == SHA256_HEX)
            listed = QByteArray::fromStdString(digest).toLower().toStdString();
    }
    return listed;
}

// Gives an empty string when the file cannot be opened or read. OfferInstaller compares it only
// with a non-empty listed digest, so a read failure counts as a mismatch.
std::string FileDigest(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex().toStdString();
}

} // namespace

void GeneralTab::Calibrate(int screen)
{
    const std::string parameters = "-m" + std::to_string(screen);
    // Stays at this value when there is no launcher, so that case is reported like a failed start.
    int error = ENOSYS;
    if (m_services.launcher != nullptr)
        error = m_services.launcher->StartDetached(Platform::MapProgram(CALIBRATE_TOOL, {parameters}, CALIBRATE_FOLDER));
    if (error != 0)
        ReportError("ShellExecute on [%s %s in %s] failed, error %d", CALIBRATE_TOOL, parameters.c_str(),
                    CALIBRATE_FOLDER, error);
}

void GeneralTab::MonitorSetup()
{
    MonitorDialog dialog(MonitorDialog::ServicesC{m_services.displays, m_services.ask, nullptr}, this);
    // A runMonitors hook takes the place of the modal loop. The dialog lives on this stack frame,
    // so the hook must not keep the reference after it returns.
    if (m_services.runMonitors)
        m_services.runMonitors(dialog);
    else
        dialog.exec();
}

void GeneralTab::SoftwareUpdate()
{
    Dialog progress(tr("One moment please"), tr("Searching for software updates..."), 0, this);
    progress.show();
    const DriveProvider machine;
    // The drives are read once, before the loop, so a disk inserted during the search is not
    // noticed until the next one.
    const std::vector<DriveProvider::DriveC> drives =
        (m_services.drives != nullptr ? m_services.drives : &machine)->Drives();
    bool started = false;
    for (int letter = 0; letter < UPDATE_DRIVE_LETTERS && !started; ++letter) {
        // Letter 4 gives "E:\". This form is shown to the user, while the mapped folder is the one
        // that is opened.
        const std::string root = std::string(1, static_cast<char>('A' + letter)) + ":\\";
        const std::string folder = FolderKey(Platform::MapDrivePath(root));
        bool present = false;
        // Mount points and mapped letters may be spelled differently, so both sides go through
        // FolderKey before they are compared.
        for (const DriveProvider::DriveC& drive : drives)
            present = present || FolderKey(drive.mountPoint) == folder;
        // Only removable, network and optical drives are listed: fixed
        // disks are never searched.
        if (!present)
            continue;
        progress.setText(tr("Searching [%1] for software updates...").arg(QString::fromStdString(root)));
        progress.hide();
        // OfferInstaller hides the dialog, so after a declined or failed offer it has to be shown
        // again for the next drive.
        progress.show();
        for (std::size_t pattern = 0; pattern < UPDATE_PATTERNS.size() && !started; ++pattern) {
            const QStringList files =
                QDir(QString::fromStdString(folder))
                    .entryList({QString::fromLatin1(UPDATE_PATTERNS[pattern])}, QDir::Files, QDir::Name);
            for (const QString& file : files) {
                if (OfferInstaller(root + file.toStdString(), folder + "/" + file.toStdString(), progress)) {
                    started = true;
                    break;
                }
            }
        }
    }
    progress.hide();
    if (!started)
        Ask(tr("No Software Updates Found"),
            tr("Please insert the disk containing the\nvek software installer and retry."), DIALOG_OK);
}

// Gives the folder that installers are copied to, or an empty string when a temporary one cannot
// be made. The folder made by the first call is stored in m_services, so later calls reuse it.
std::string GeneralTab::InstallerFolder()
{
    if (m_services.installerFolder.empty()) {
        std::string pattern = QDir::tempPath().toStdString() + INSTALLER_FOLDER_PATTERN;
        if (mkdtemp(pattern.data()) == nullptr)
            return {};
        m_services.installerFolder = pattern;
    } else {
        // The folder may have been removed since the last call, so it is created again if needed.
        // If that fails, the error surfaces in OfferInstaller as a failed copy.
        std::error_code error;
        std::filesystem::create_directories(m_services.installerFolder, error);
        // Replacing the permissions, not adding to them, also takes away what group and others
        // had.
        std::filesystem::permissions(m_services.installerFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    return m_services.installerFolder;
}

// Copies the installer, checks the copy against the manifest beside the original, then asks the
// user. True means the user said yes, even when the start then failed, and it stops the search.
bool GeneralTab::OfferInstaller(const std::string& windowsPath, const std::string& mappedPath, Dialog& progress)
{
    progress.hide();
    const QString shown = QString::fromStdString(windowsPath);
    const std::string fileName = std::filesystem::path(mappedPath).filename().string();
    const std::string folder = InstallerFolder();
    const std::string copy = folder + "/" + fileName;
    // Holds the reason for a refusal; the user is asked to run the installer only while it is
    // empty.
    std::string why;
    if (folder.empty()) {
        why = "no private folder to copy it into";
    } else {
        // QFile::copy does not overwrite, so a copy left by an earlier run would make it fail.
        QFile::remove(QString::fromStdString(copy));
        if (!QFile::copy(QString::fromStdString(mappedPath), QString::fromStdString(copy))) {
            why = "it could not be copied";
        } else {
            const std::string listed =
                ListedDigest((std::filesystem::path(mappedPath).parent_path() / MANIFEST).string(), fileName);
            // The digest is taken from the copy, which is also the file started below, so changing
            // the disk after the copy has no effect on what was checked.
            if (listed.empty())
                why = std::string("it is not listed in ") + MANIFEST;
            else if (listed != FileDigest(QString::fromStdString(copy)))
                why = std::string("it does not match its SHA-256 in ") + MANIFEST;
        }
    }
    if (!why.empty()) {
        QFile::remove(QString::fromStdString(copy));
        ReportError("Installer %s not offered: %s", windowsPath.c_str(), why.c_str());
        // The two-argument arg fills both places in one pass, so a "%2" inside a file name is not
        // replaced.
        Ask(tr("Installer Not Verified"),
            tr("The installer\n%1\ncould not be verified: %2.").arg(shown, QString::fromStdString(why)), DIALOG_OK);
        return false;
    }
    const int answer = Ask(tr("Found Installer"),
                           tr("Found an Installer:\n%1\n\nDo you wish to run this installer?").arg(shown),
                           DIALOG_YES_NO);
    if (answer != QDialog::Accepted) {
        QFile::remove(QString::fromStdString(copy));
        return false;
    }
    const char* system = VEKAppHelper::GetSystemPath();
    // Remains the result when there is no launcher or no system path, as nothing is started then.
    int error = ENOSYS;
    if (m_services.launcher != nullptr && system != nullptr)
        error = m_services.launcher->StartDetached(Platform::MapProgram(INSTALL_TOOL, {copy}, system));
    if (error != 0)
        ReportError("ShellExecute on [%s %s in %s] failed, error %d", INSTALL_TOOL, copy.c_str(),
                    system != nullptr ? system : "", error);
    return true;
}
