#pragma once
// The settings page's Maintenance tab: Deep Clear of vek's working data
// (refused while vek runs), Save Logs, show archive backup and restore
// through the export dialog, three tools of the system image (the write
// filter's shell, the console test program, the mode-select tool when it
// is installed), Log Off through the page (TabOwner::onTabRequest) and
// Terminate Vek (SIGKILL to the running vek, after a question that closes
// by itself when vek ends first). No settings of its own. GUI thread.

#include "XPE/Qel_Launch/ExportFileMap.h"
#include "XPE/Qel_Launch/ShellAsk.h"
#include "XPE/Qel_Launch/ShellDrives.h"
#include "XPE/Qel_Launch/Tab.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Button;
class Dialog;
class ExportFilesDialog;
struct VekProcessInfoC;

namespace Platform {
class IProcessLauncherC;
}

class MaintenanceTab : public Tab {
    Q_OBJECT
public:
    static constexpr int STRETCH = 1600;
    static constexpr std::size_t WORKING_FILE_COUNT = 11;
    static const std::array<const char*, WORKING_FILE_COUNT> WORKING_FILES;
    static constexpr std::size_t LOG_NAME_COUNT = 6;
    static const std::array<const char*, LOG_NAME_COUNT> LOG_NAMES;
    static constexpr const char* EWF_SHELL = "ewfshell.exe";
    static constexpr const char* FACE_PANEL_TEST = "Kestrin.exe";
    static constexpr const char* MODE_SELECT = "Palvory\\Palvory.exe";

    struct ServicesC {
        AskT ask;                                        // empty: the Dialog
        Platform::IProcessLauncherC* launcher = nullptr; // null: tools and terminate fail
        const std::vector<ShellDriveC>* drives = nullptr; // null: the machine's
        // Runs a ready export dialog (empty: exec()).
        std::function<int(ExportFilesDialog&)> runExport;
        // Picks the drive to restore from (empty: SelectDriveDialog).
        std::function<std::optional<std::string>(QWidget* parent)> selectDrive;
    };

    explicit MaintenanceTab(QWidget* parent = nullptr) : MaintenanceTab(ServicesC(), parent) {}
    MaintenanceTab(ServicesC services, QWidget* parent);

    void Load(bool /*shown*/) override {}
    bool Save() override { return true; }
    const char* Name() const override { return "Maintenance"; }
    // process: the window's record of the running vek (not owned).
    virtual void SetVekRunning(bool running, const void* process);
    bool VekRunning() const { return m_vekRunning; }

    // The log files Save Logs offers (absolute keys, no records).
    ExportFileMap CollectLogFiles() const;
    Button* TerminateButton() const { return m_terminate; }
    Button* SwitchToDerveButton() const { return m_switchToDerve; }
    Dialog* TerminateQuestion() const { return m_question; }

public Q_SLOTS:
    void DeepClear();
    void SaveLogs();
    void BackupShowArchive();
    void RestoreShowArchive();
    void EWFShell();
    void FacePanelTest();
    void SwitchToDerve();
    void LogOff();
    void TerminateVek();

private:
    Button* AddRow(class QVBoxLayout& column, const QString& text, void (MaintenanceTab::*slot)());
    int Ask(const QString& title, const QString& text, int buttonSet, bool focusNo = false);
    void StartTool(const char* file);
    void RunExport(ExportFilesDialog& dialog, const QString& noFilesTitle, const QString& noFilesText);
    bool ModeSelectInstalled() const;

    ServicesC m_services;
    Dialog* m_question;
    Button* m_terminate = nullptr;
    Button* m_switchToDerve = nullptr;
    bool m_vekRunning = false;
    const VekProcessInfoC* m_process = nullptr;
};
