/*
 * Shows the face-panel buttons in two rows and moves their values between the widgets, the
 * settings and a file on a drive. The button widgets hold the current values; the record array is
 * only a transfer buffer, refilled before each read or write. Loading and importing share one path
 * into the buttons, saving and exporting one path out of them. Importing and restoring defaults
 * change the buttons alone, so SaveSettings has to follow if the result is to be kept. Questions,
 * drive choice and drive list go through replaceable services.
 */
#include "XPE/Qel_Launch/DravoFacePanel.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/DravoButton.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/KeyCodes.h"
#include "XPE/Qel_Launch/SelectDriveDialog.h"

#include "Platform/DrivePath.h"
#include "Platform/DriveProvider.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int IMPORT_DRIVE_LETTERS = 26;
// No button set has this number, so the search box appears without buttons and is closed by the
// code that opened it.
constexpr int BUSY_BOX_BUTTONS = 0;
constexpr int IMPORT_ANSWER_YES = 1;

// Cancelling gives no value at all, which the export treats like an empty drive.
std::optional<std::string> SelectWithDialog(QWidget* parent, const QString& title, const QString& text)
{
    SelectDriveDialog dialog(title, text, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedDrive;
}

// True when one of the drives (any of the listed kinds) is mounted on the
// folder of the drive letter's root.
bool IsListedDrive(const std::vector<DriveProvider::DriveC>& drives, const std::string& root)
{
    const std::string folder = Platform::MapDrivePath(root);
    for (const DriveProvider::DriveC& drive : drives) {
        std::error_code error;
        // Compares the folders themselves rather than their spelling, so a link to the mount point
        // matches too. A folder that does not exist sets the error and counts as no match instead
        // of throwing.
        if (std::filesystem::equivalent(folder, drive.mountPoint, error))
            return true;
    }
    return false;
}

bool IsReadableFile(const std::string& mappedPath)
{
    std::error_code error;
    // A folder that happens to bear the file's name is turned away here; opening the file below
    // then tests the read permission.
    if (!std::filesystem::is_regular_file(mappedPath, error))
        return false;
    std::ifstream file(mappedPath, std::ios::binary);
    return static_cast<bool>(file);
}

// Writable as a file the operator may replace: a write-protected file (no
// write permission for anyone) counts as read-only even for root.
bool IsWritableFile(const std::string& mappedPath)
{
    std::error_code error;
    const std::filesystem::perms perms = std::filesystem::status(mappedPath, error).permissions();
    if (error)
        return false;
    constexpr auto WRITE = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                           std::filesystem::perms::others_write;
    // Both tests are needed. Mode 0444 fails the first even for root, whom access() would let
    // through; mode 0644 on another user's file passes the first and is refused by access() for an
    // ordinary user.
    return (perms & WRITE) != std::filesystem::perms::none && ::access(mappedPath.c_str(), W_OK) == 0;
}

} // namespace

DravoFacePanel::DravoFacePanel(QWidget* parent, ServicesC services) : QWidget(parent), m_services(std::move(services))
{
    // Empty services are filled in before the buttons are made, because each button receives a
    // copy of the ask function.
    if (!m_services.ask)
        m_services.ask = AskWithDialog;
    if (!m_services.selectDrive)
        m_services.selectDrive = SelectWithDialog;
    for (int i = 0; i < DRAVO_BUTTON_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_names[at] = "DRAVO\\Button" + std::to_string(i);
        // The pointers refer to the text inside m_names, so those strings must stay unchanged for
        // as long as the panel lives.
        m_namePointers[at] = m_names[at].c_str();
        m_buttons[at] = new DravoButton(i, 0, nullptr, m_services.ask);
    }

    auto* group = new Group(tr("Dravo Face Panel Buttons", "Dravo button programming title"));
    auto* inside = new QVBoxLayout(group);
    inside->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    auto* grid = new QHBoxLayout();
    grid->setSpacing(0);
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        auto* column = new QVBoxLayout();
        column->setSpacing(0);
        column->addWidget(m_buttons[c]);
        // Numbers run left to right, upper row first: button 0 stands above button COLUMNS.
        // DRAVO_BUTTON_COUNT must therefore be at least twice COLUMNS.
        column->addWidget(m_buttons[c + COLUMNS]);
        grid->addLayout(column);
    }
    inside->addLayout(grid);
    auto* actions = new QHBoxLayout();
    auto* import = new Button(tr(" Import... ", "import Dravo button settings from file"));
    connect(import, &QPushButton::clicked, this, &DravoFacePanel::onImport);
    actions->addWidget(import);
    auto* exportButton = new Button(tr(" Export... ", "export Dravo button settings to file"));
    connect(exportButton, &QPushButton::clicked, this, &DravoFacePanel::onExport);
    actions->addWidget(exportButton);
    auto* restore = new Button(tr(" Restore Defaults ", "restore default Dravo button settings to file"));
    connect(restore, &QPushButton::clicked, this, &DravoFacePanel::onRestoreDefaults);
    actions->addWidget(restore);
    actions->addStretch(STRETCH);
    inside->addLayout(actions);

    auto* row = new QHBoxLayout(this);
    row->addWidget(group);
    row->addStretch(STRETCH);
}

DravoFacePanel::~DravoFacePanel() = default;

void DravoFacePanel::LoadSettings() { Load(nullptr, true); }

bool DravoFacePanel::SaveSettings() { return SaveTo(nullptr); }

// Puts the defaults into the records before the read, so a record the read leaves alone gives its
// button the default. The buttons are set from the records afterwards, which also renews their
// labels.
void DravoFacePanel::Load(const char* fileName, bool writeBack)
{
    for (int i = 0; i < DRAVO_BUTTON_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_records[at] = SettingValue(REG_DWORD, static_cast<uint32_t>(DEFAULTS[at]));
    }
    ReadSettingList(m_namePointers.data(), m_records.data(), DRAVO_BUTTON_COUNT, fileName, writeBack);
    for (int i = 0; i < DRAVO_BUTTON_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The cast restores the sign lost in the unsigned record: macro 3 is the value -3, stored
        // as 4294967293 and read back as -3.
        m_buttons[at]->setValue(static_cast<int>(m_records[at].Dword()));
    }
}

// Collects the values from the buttons, not from the last load, so edits, imports and restored
// defaults are all included.
bool DravoFacePanel::SaveTo(const char* fileName)
{
    for (int i = 0; i < DRAVO_BUTTON_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_records[at] = SettingValue(REG_DWORD, static_cast<uint32_t>(m_buttons[at]->Value()));
    }
    WriteSettingList(m_namePointers.data(), m_records.data(), DRAVO_BUTTON_COUNT, fileName);
    return true;
}

void DravoFacePanel::onRestoreDefaults()
{
    for (int i = 0; i < DRAVO_BUTTON_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_buttons[at]->setValue(DEFAULTS[at]);
    }
}

// Tries the drive letters from A to Z and offers each settings file it finds, until one is
// accepted. A declined offer moves the search on to the next letter.
void DravoFacePanel::onImport()
{
    const QString title = tr("Dravo Button Settings");
    Dialog busy(tr("One moment please"), tr("Searching for Dravo button configuration settings..."), BUSY_BOX_BUTTONS, this);
    busy.show();
    const DriveProvider machine;
    // The drives are listed once, before the search; a disk inserted while it runs is not noticed.
    const std::vector<DriveProvider::DriveC> drives =
        (m_services.drives != nullptr ? m_services.drives : &machine)->Drives();
    bool imported = false;
    for (int letter = 0; letter < IMPORT_DRIVE_LETTERS && !imported; ++letter) {
        const std::string root = std::string(1, static_cast<char>('A' + letter)) + ":\\";
        // Letters without a listed drive are passed over, so a file in a plain folder behind such
        // a letter is not offered.
        if (!IsListedDrive(drives, root))
            continue;
        busy.setText(tr("Searching [%1] for Dravo button configuration settings...").arg(QString::fromStdString(root)));
        busy.hide();
        // Showing the box afresh runs its showEvent, which centres it again for the changed text;
        // it also brings the box back after a declined offer.
        busy.show();
        const std::string path = root + EXPORT_FILE;
        if (!IsReadableFile(Platform::MapDrivePath(path)))
            continue;
        // The search box has to go before the question appears, so that the two do not stand on
        // the page together.
        busy.hide();
        const QString offer =
            tr("Found a file containing Dravo button settings.\n%1\n\nDo you wish to import these settings?")
                .arg(QString::fromStdString(path));
        if (m_services.ask(this, title, offer, DIALOG_YES_NO, false) != IMPORT_ANSWER_YES)
            continue;
        Load(path.c_str(), false);
        imported = true;
        // A code this console does not know stays in its button, with an empty label, and is only
        // logged. The + 1 matches the number in the button dialog's title.
        for (DravoButton* button : m_buttons)
            if (button->Value() >= 0 && KeyCodes::NameForCode(button->Value()) == nullptr)
                ReportError("Imported Dravo button %d holds %d, which is no hard key of this console",
                            button->Index() + 1, button->Value());
        m_services.ask(this, title, tr("Import complete."), DIALOG_OK, false);
    }
    // Covers a search that ended with the box still showing, when the last drive tried held no
    // readable file.
    busy.hide();
    if (!imported)
        m_services.ask(this, tr("No Dravo Button Settings Found"),
                       tr("Please insert the disk containing your\nDravo button settings and retry."), DIALOG_OK,
                       false);
}

void DravoFacePanel::onExport()
{
    const QString title = tr("Dravo Button Settings");
    const std::optional<std::string> root =
        m_services.selectDrive(this, title, tr("Please select the drive to export to..."));
    if (!root || root->empty())
        return;
    // The file name is appended directly, so the chosen root must end in its backslash, like the
    // "A:\" roots the import builds.
    const std::string path = *root + EXPORT_FILE;
    const std::string mapped = Platform::MapDrivePath(path);
    const QString shown = QString::fromStdString(path);
    std::error_code error;
    // Only a file already there can be write-protected; for a new one the test is skipped, and a
    // failed creation shows after the write, when the file is still absent.
    if (std::filesystem::exists(mapped, error) && !IsWritableFile(mapped)) {
        m_services.ask(this, title, tr("Unable to overwrite the file [%1]").arg(shown), DIALOG_OK, false);
        return;
    }
    SaveTo(path.c_str());
    if (std::filesystem::exists(mapped, error))
        m_services.ask(this, title, tr("Export complete."), DIALOG_OK, false);
    else
        m_services.ask(this, title, tr("Unable to export the file [%1]").arg(shown), DIALOG_OK, false);
}
