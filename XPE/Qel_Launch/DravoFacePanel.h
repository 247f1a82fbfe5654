#pragma once
// The Dravo unit's 20 programmable face-panel buttons on a picture of the
// panel (buttons 1 to 10 above 11 to 20), with Import..., Export... and
// Restore Defaults. The values live in vek.ini's [DRAVO] keys "Button0" to
// "Button19" (signed decimal; below 0 runs macro -value, else the console
// hard key with that id), where vek reads them at its start.
//
// The panel loads them whenever the Dravo tab loads (defaults written back),
// and writes them only when the tab saves: a restore or an import changes
// the buttons alone. Export writes the current values into
// "DravoButtons.ini" in the root of a chosen drive; import looks for that
// file on the removable, network and optical drives in letter order and
// offers each one found.
//
// GUI thread; every dialog modal but the import's busy box.

#include "XPE/Qel_Launch/IDravoFacePanelC.h"
#include "XPE/Qel_Launch/ShellAsk.h"

#include "Common/VekAppHelper.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class DravoButton;
class DriveProvider;

class DravoFacePanel : public QWidget, public IDravoFacePanelC {
    Q_OBJECT
public:
    static constexpr int DRAVO_BUTTON_COUNT = 20;
    static constexpr int COLUMNS = 10;
    static constexpr int MARGIN = 24;
    static constexpr int STRETCH = 1600;
    static constexpr const char* EXPORT_FILE = "DravoButtons.ini";
    // The value of each button when vek.ini holds none, and after Restore
    // Defaults.
    static constexpr std::array<int, DRAVO_BUTTON_COUNT> DEFAULTS = {44, 209, 355, 60, 213, -901, -902, -903, -904, 50,
                                                                     45, 120, 58,  61, 59,  -905, -906, -907, -908, 62};

    // The drive chooser of the export: the chosen root ("E:\"), none when
    // cancelled.
    using SelectDriveT =
        std::function<std::optional<std::string>(QWidget* parent, const QString& title, const QString& text)>;
    struct ServicesC {
        AskT ask;                              // empty: a Dialog
        const DriveProvider* drives = nullptr; // null: the machine's drives
        SelectDriveT selectDrive;              // empty: a SelectDriveDialog
    };

    explicit DravoFacePanel(QWidget* parent = nullptr) : DravoFacePanel(parent, ServicesC()) {}
    DravoFacePanel(QWidget* parent, ServicesC services);
    ~DravoFacePanel() override;

    // IDravoFacePanelC: the Dravo tab's load and save.
    QWidget* Widget() override { return this; }
    void Load() override { LoadSettings(); }
    bool Save() override { return SaveSettings(); }

    // Load from vek.ini with the values written back.
    void LoadSettings();
    // SaveTo vek.ini; always true.
    bool SaveSettings();
    // Each button takes the file's value (null: vek.ini; a Windows path
    // otherwise), its default where the file has none; with writeBack all
    // 20 values are then written to the same file.
    void Load(const char* fileName, bool writeBack);
    // Writes the 20 values into the file (null: vek.ini); keys already there
    // are replaced, other content stays. Always true.
    bool SaveTo(const char* fileName);

    DravoButton* ButtonAt(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }

public Q_SLOTS:
    void onExport();
    void onImport();
    void onRestoreDefaults();

private:
    ServicesC m_services;
    std::array<std::string, DRAVO_BUTTON_COUNT> m_names;
    std::array<const char*, DRAVO_BUTTON_COUNT> m_namePointers{};
    std::array<SettingValue, DRAVO_BUTTON_COUNT> m_records;
    std::array<DravoButton*, DRAVO_BUTTON_COUNT> m_buttons{};
};
