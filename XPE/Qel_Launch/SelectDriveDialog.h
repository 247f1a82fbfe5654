#pragma once
// Lets the operator pick one removable or network drive (ShellDrives.h),
// listed once at construction as "E:\ (2 Gb free)"; with none, the one item
// "No Drives Found", on which Accept does nothing. Accepted, selectedDrive
// holds the chosen root ("E:\"). Frameless, framed look, centred on the
// page area. GUI thread.

#include "XPE/Qel_Launch/ShellDrives.h"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;

class SelectDriveDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MARGIN = 24;
    static constexpr int STRETCH = 1600;

    // drives null: the machine's drives.
    SelectDriveDialog(const QString& title, const QString& text, QWidget* parent = nullptr,
                      const std::vector<ShellDriveC>* drives = nullptr);

    static QString SizeText(uint64_t bytes) { return ShellSizeText(bytes, "SelectDriveDialog"); }
    // The chosen root once accepted.
    std::optional<std::string> selectedDrive;
    QComboBox* DriveList() const { return m_drives; }

public Q_SLOTS:
    void onAccept();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_drives;
};
