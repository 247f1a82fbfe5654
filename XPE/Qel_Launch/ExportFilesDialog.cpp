/*
 * Lists the exportable files, lets the user pick among them and copies the picked ones to a drive
 * or a fixed folder. The constructor filters the map and stores in each list item the path and
 * size that the later steps read back. ExportFiles works out the target root, builds a target path
 * per selected item and passes it to CopyOneFile, which settles overwriting before
 * CopyWithoutOverwrite moves the bytes. The overwrite choice travels by reference through that
 * loop, so one answer can cover the remaining files. With a source folder the relative paths are
 * kept; without one the files are numbered.
 */
#include "XPE/Qel_Launch/ExportFilesDialog.h"

#include "Common/VekAppHelper.h"
#include "Platform/DrivePath.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/ShellPainting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Appended to the full target path, so the temporary file lies in the target's own folder and the
// final rename need not cross volumes.
constexpr const char* TEMPORARY_SUFFIX = ".vek-copy";

// A folder with its trailing separator ("\" added when it has none).
std::optional<std::string> Folder(const std::optional<std::string>& folder)
{
    // An absent or empty folder is passed on unchanged. An empty target must stay empty, because
    // ExportFiles reports that as an invalid copy target.
    if (!folder || folder->empty())
        return folder;
    if (folder->back() == '\\' || folder->back() == '/')
        return folder;
    return *folder + "\\";
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The components of a path split at either separator.
std::vector<std::string> Components(const std::string& path)
{
    // Starts with one empty component, so the result is never empty and FileName may call back()
    // on it. "a\b/" gives "a", "b" and "".
    std::vector<std::string> parts(1);
    for (char c : path) {
        if (IsSeparator(c))
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The last component of a path.
std::string FileName(const std::string& path) { return Components(path).back(); }

// A relative path that stays below its folder: no "..", not absolute, no
// drive.
bool IsSafeRelative(const std::string& path)
{
    // The colon test also catches drive-relative forms such as "C:x", which do not begin with a
    // separator.
    if (path.empty() || IsSeparator(path.front()) || path.find(':') != std::string::npos)
        return false;
    // Whole components are compared, so "logs\..\x" is refused while "a..b" passes.
    for (const std::string& part : Components(path)) {
        if (part == "..")
            return false;
    }
    return true;
}

// A path ending in a separator has an empty last component and is turned down here.
bool IsSafeName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

std::string EntryPath(const ExportFileMap::value_type& entry)
{
    if (entry.second && entry.second->path)
        return *entry.second->path;
    return entry.first;
}

} // namespace

ExportFilesDialog::ExportFilesDialog(const QString& title, const QString& driveText,
                                     const std::optional<std::string>& sourceFolder,
                                     const std::optional<std::string>& targetFolder, const ExportFileMap& files,
                                     QWidget* parent)
    : ExportFilesDialog(title, driveText, sourceFolder, targetFolder, files, parent, ServicesC())
{
}

ExportFilesDialog::ExportFilesDialog(const QString& title, const QString& driveText,
                                     const std::optional<std::string>& sourceFolder,
                                     const std::optional<std::string>& targetFolder, const ExportFileMap& files,
                                     QWidget* parent, ServicesC services)
    : QDialog(parent, Qt::FramelessWindowHint), m_services(std::move(services))
{
    if (!m_services.ask)
        m_services.ask = AskWithDialog;
    // Returns before any widget is made, so the list, label and drive box stay null;
    // UpdateFilesLabel tests for that.
    if (files.empty()) {
        status = EXPORT_NO_FILES;
        return;
    }
    m_source = Folder(sourceFolder);
    m_target = Folder(targetFolder);

    auto* group = new Group(title);
    auto* inside = new QVBoxLayout(group);
    inside->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    m_label = new QLabel(tr("Files", "Title for box containing files to export"));
    m_files = new QListWidget();
    m_files->setMaximumHeight(LIST_MAX_HEIGHT);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_files, &QListWidget::itemSelectionChanged, this, &ExportFilesDialog::UpdateFilesLabel);

    int listed = 0;
    for (const auto& entry : files) {
        const std::string path = EntryPath(entry);
        // With a source folder the path is later appended to both source and target, so all of it
        // must stay below them. Without one only the file name reaches the target, so only the
        // name is checked.
        if (m_source ? !IsSafeRelative(path) : !IsSafeName(FileName(path)))
            continue;
        const std::string full = m_source ? *m_source + path : path;
        const std::string mapped = Platform::MapDrivePath(full);
        std::error_code error;
        if (!fs::is_regular_file(mapped, error))
            continue;
        const uintmax_t size = fs::file_size(mapped, error);
        if (error || size == 0)
            continue;
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 (%2)").arg(QString::fromStdString(full), SizeText(static_cast<uint64_t>(size))));
        // The item keeps the path as given, not the full one on show, because ExportFiles joins it
        // to the source and to the target root.
        item->setData(PATH_ROLE, QString::fromStdString(path));
        item->setData(SIZE_ROLE, QVariant::fromValue<qulonglong>(size));
        m_files->addItem(item);
        ++listed;
    }
    // Selecting emits itemSelectionChanged, which runs UpdateFilesLabel, so the label has to exist
    // by now.
    m_files->selectAll();

    if (!m_target) {
        m_drives = new QComboBox();
        const std::vector<ShellDriveC> found = m_services.drives != nullptr ? *m_services.drives : ListShellDrives();
        for (const ShellDriveC& drive : found)
            m_drives->addItem(
                tr("%1 (%2 free)", "hard drive (amount of free space)").arg(drive.root, SizeText(drive.freeBytes)),
                drive.root);
        if (m_drives->count() == 0) {
            // Set ahead of the check for an empty list, which changes only EXPORT_READY: with
            // neither drives nor files the status is EXPORT_NO_DRIVES.
            if (status == EXPORT_READY)
                status = EXPORT_NO_DRIVES;
            // This entry carries no data, so ExportFiles finds no valid root in it and asks for a
            // drive instead of copying.
            m_drives->addItem(tr("No Drives Found"));
        }
    }
    if (listed == 0 && status == EXPORT_READY)
        status = EXPORT_NO_FILES;

    inside->addStretch(STRETCH);
    inside->addWidget(m_label);
    inside->addWidget(m_files);
    if (m_drives != nullptr) {
        inside->addSpacing(MARGIN);
        inside->addWidget(new QLabel(driveText));
        inside->addWidget(m_drives);
    }
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* save = new Button(tr("Save", "save/export these log files to a removeable drive"));
    connect(save, &QPushButton::clicked, this, &ExportFilesDialog::ExportFiles);
    buttons->addWidget(save);
    auto* cancel = new Button(tr("Cancel", "do not save these log files to a removeable drive"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();
    inside->addLayout(buttons);
    inside->addStretch(STRETCH);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(group);
    column->addStretch();
    UpdateFilesLabel();
}

void ExportFilesDialog::UpdateFilesLabel()
{
    if (m_files == nullptr)
        return;
    uint64_t total = 0;
    const QList<QListWidgetItem*> selected = m_files->selectedItems();
    // Adds up the sizes stored when the list was built; the files are not looked at again.
    for (const QListWidgetItem* item : selected)
        total += item->data(SIZE_ROLE).toULongLong();
    m_label->setText(tr("Files (%1 : %2)", "Files selected to export (size of selected files)")
                         .arg(selected.size())
                         .arg(SizeText(total)));
}

int ExportFilesDialog::Report(const QString& title, const QString& text)
{
    return m_services.ask(this, title, text, DIALOG_OK, false);
}

void ExportFilesDialog::ExportFiles()
{
    Dialog busy(tr("One moment please"), tr("Copying files..."), 0, this);
    // Shown without a modal loop so that control comes straight back here and the copying can go
    // on behind it.
    busy.setModal(false);
    busy.show();
    std::string root;
    if (m_target)
        root = *m_target;
    else if (m_drives != nullptr && m_drives->currentData().isValid())
        root = m_drives->currentData().toString().toStdString();
    if (root.empty()) {
        busy.hide();
        // A bad fixed target cannot be corrected in this dialog, so it closes; a missing drive
        // choice leaves it open for another try.
        if (m_target) {
            Report(tr("File Copy Failed"), tr("Invalid copy target"));
            accept();
        } else {
            Report(tr("No Drive Selected"), tr("Please select a drive to save the logs to..."));
        }
        return;
    }
    int attempted = 0;
    int copied = 0;
    // Local to one Save, so an "always" or "never" answer is forgotten at the next one.
    int choice = OVERWRITE_ASK;
    for (int row = 0; row < m_files->count(); ++row) {
        const QListWidgetItem* item = m_files->item(row);
        const std::string path = item->data(PATH_ROLE).toString().toStdString();
        if (!item->isSelected() || path.empty())
            continue;
        ++attempted;
        if (m_source) {
            const std::string target = root + path;
            // A folder that cannot be made skips the file, which already counts as attempted, so
            // the closing report shows it as not processed.
            if (!Platform::EnsureParentDirectory(Platform::MapDrivePath(target)))
                continue;
            if (CopyOneFile(*m_source + path, target, choice))
                ++copied;
        } else {
            // The number keeps files of the same name from different folders apart. It follows the
            // successes: if the second of a, b and c fails, the results are "1.a" and "2.c".
            const std::string target = root + std::to_string(copied + 1) + "." + FileName(path);
            if (CopyOneFile(path, target, choice))
                ++copied;
        }
    }
    busy.hide();
    // With nothing selected both counts are 0 and the last branch reports it. Only complete
    // success closes the dialog; otherwise the user can change the selection and save again.
    if (copied > 0 && copied == attempted) {
        Report(tr("File Processing Complete"), tr("All %1 files successfully processed").arg(copied));
        accept();
    } else if (copied > 0) {
        Report(tr("Could Not Process All Files"), tr("Only %1 of %2 files could be processed").arg(copied).arg(attempted));
    } else {
        Report(tr("No Files Processed"), tr("No files could be processed"));
    }
}

// Copies to the temporary name first and then renames, which also replaces a file already at the
// target. On failure the temporary file is removed and error holds a nonzero code.
bool ExportFilesDialog::CopyWithoutOverwrite(const std::string& source, const std::string& target, int& error)
{
    const std::string mappedSource = Platform::MapDrivePath(source);
    const std::string mappedTarget = Platform::MapDrivePath(target);
    const std::string temporary = mappedTarget + TEMPORARY_SUFFIX;
    std::error_code code;
    // A leftover from an interrupted copy would make copy_file fail, since copy_options::none
    // refuses an existing file.
    fs::remove(temporary, code);
    if (!fs::copy_file(mappedSource, temporary, fs::copy_options::none, code)) {
        // Saved before the clean-up below, which overwrites code. EIO stands in when the copy
        // failed without giving a code.
        error = code.value() != 0 ? code.value() : EIO;
        fs::remove(temporary, code);
        return false;
    }
    fs::rename(temporary, mappedTarget, code);
    if (code) {
        error = code.value();
        fs::remove(temporary, code);
        return false;
    }
    return true;
}

bool ExportFilesDialog::CopyOneFile(const std::string& source, const std::string& target, int& choice)
{
    if (source.empty() || target.empty())
        return false;
    std::error_code code;
    int error = 0;
    if (!fs::exists(Platform::MapDrivePath(target), code)) {
        if (CopyWithoutOverwrite(source, target, error))
            return true;
        ReportError("Could not copy [%s] to [%s], error %d", source.c_str(), target.c_str(), error);
        return false;
    }
    // A plain yes or no leaves choice at OVERWRITE_ASK, so the next existing target asks again;
    // only always and never change it for the files that follow.
    bool overwrite = choice == OVERWRITE_ALL;
    if (choice == OVERWRITE_ASK) {
        const int answer = m_services.ask(this, tr("Overwrite"),
                                          tr("Overwrite existing file:\n\n%1\n\nwith:\n\n%2 ?")
                                              .arg(QString::fromStdString(target), QString::fromStdString(source)),
                                          DIALOG_OVERWRITE, true);
        if (answer == Dialog::RESULT_ALWAYS)
            choice = OVERWRITE_ALL;
        else if (answer == Dialog::RESULT_NEVER)
            choice = OVERWRITE_NONE;
        overwrite = answer == QDialog::Accepted || answer == Dialog::RESULT_ALWAYS;
    }
    // A file the user chose to keep counts as processed, so declining does not turn the closing
    // report into a failure. In the numbered case it also uses up its number.
    if (!overwrite)
        return true;
    // Written beside the old file and renamed over it: a failed copy
    // leaves the old one.
    if (CopyWithoutOverwrite(source, target, error))
        return true;
    ReportError("Could not copy [%s] to [%s], error %d", source.c_str(), target.c_str(), error);
    return false;
}

void ExportFilesDialog::paintEvent(QPaintEvent* /*event*/) { PaintFramedLook(*this); }

void ExportFilesDialog::showEvent(QShowEvent* event)
{
    // QRect's right edge is inclusive, hence the + 1: an area from 0 to 1023 is 1024 wide and
    // gives a minimum of 512.
    const QRect& area = Graphics::ContentArea;
    setMinimumWidth((area.right() - area.left() + 1) / 2);
    QDialog::showEvent(event);
    CentreOnContentArea(*this);
}
