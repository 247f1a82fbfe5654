#pragma once
// Copies files chosen from a list (each "path (size)", all selected at
// first; unreadable and empty files are not listed) onto a removable or
// network drive, or into a fixed target folder. Three uses: the logs to a
// drive (named "1.log.txt", "2.<name>", ... by success count), the show
// archive to a drive and an archive from a drive back (both by relative
// path, missing folders created). An existing target is never replaced
// unasked (Overwrite: Yes, No, always, never, for one Save); a replacement
// is written beside the target first and renamed over it, so a failed copy
// leaves the old file. A relative path with a ".." component, an absolute
// one, or a file name that is empty or "..", is never listed.
//
// The owner reads status after construction and runs the dialog only when
// it is EXPORT_READY. GUI thread; the copies run on it.

#include "XPE/Qel_Launch/ExportFileMap.h"
#include "XPE/Qel_Launch/ShellAsk.h"
#include "XPE/Qel_Launch/ShellDrives.h"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;

class ExportFilesDialog : public QDialog {
    Q_OBJECT
public:
    enum StatusE { EXPORT_READY = 0, EXPORT_NO_FILES = 1, EXPORT_NO_DRIVES = 2 };
    enum OverwriteE { OVERWRITE_ASK = 0, OVERWRITE_ALL = 1, OVERWRITE_NONE = 2 };
    static constexpr int PATH_ROLE = Qt::UserRole;
    static constexpr int SIZE_ROLE = Qt::UserRole + 1;
    static constexpr int MARGIN = 24;
    static constexpr int STRETCH = 1600;
    static constexpr int LIST_MAX_HEIGHT = 100;

    struct ServicesC {
        AskT ask; // empty: the Dialog
        // null: the machine's drives.
        const std::vector<ShellDriveC>* drives = nullptr;
    };

    ExportFilesDialog(const QString& title, const QString& driveText, const std::optional<std::string>& sourceFolder,
                      const std::optional<std::string>& targetFolder, const ExportFileMap& files,
                      QWidget* parent = nullptr);
    ExportFilesDialog(const QString& title, const QString& driveText, const std::optional<std::string>& sourceFolder,
                      const std::optional<std::string>& targetFolder, const ExportFileMap& files, QWidget* parent,
                      ServicesC services);

    static QString SizeText(uint64_t bytes) { return ShellSizeText(bytes, "ExportFilesDialog"); }
    bool CopyOneFile(const std::string& source, const std::string& target, int& choice);

    int status = EXPORT_READY;
    QListWidget* FileList() const { return m_files; }
    QComboBox* DriveList() const { return m_drives; }
    QLabel* FilesLabel() const { return m_label; }

public Q_SLOTS:
    void ExportFiles();
    void UpdateFilesLabel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int Report(const QString& title, const QString& text);
    bool CopyWithoutOverwrite(const std::string& source, const std::string& target, int& error);

    ServicesC m_services;
    std::optional<std::string> m_source;
    std::optional<std::string> m_target;
    QLabel* m_label = nullptr;
    QListWidget* m_files = nullptr;
    QComboBox* m_drives = nullptr;
};
