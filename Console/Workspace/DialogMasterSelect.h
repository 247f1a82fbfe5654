#pragma once
// The Network Mode dialog: this console's role and state, Take or Release
// Control, Go Offline, and Change Master or Reconnect with the list of the
// master consoles on the network. While open it follows the multi-console
// object (data kind 37) and the service list (kind 41); only one is treated
// as open at a time (MultiConsoleDialogsC::IsNetworkModeOpen).
//
// GUI thread only.

#include "Console/Workspace/DialogMCInfo.h"
#include "Console/Workspace/MasterListWidget.h"
#include "Console/Workspace/NetworkModeC.h"

class QLabel;
class SoftSelectButtonC;

class DialogMasterSelect : public DialogMCInfo, public MasterListWidget::MasterSelectNotifier {
    Q_OBJECT
public:
    static constexpr int KIND_SERVICE_LIST = 41;
    static constexpr int KIND_MULTI_CONSOLE = 37;
    static constexpr int FRAME_RADIUS = 35;
    static constexpr int WIDE_BUTTON = 200;
    static constexpr int EXIT_BUTTON = 100;
    static constexpr int BUTTON_HEIGHT = 25;

    DialogMasterSelect(MultiConsoleDialogsC& home, QWidget* parent);
    ~DialogMasterSelect() override;

    void Prepare() override;
    void Finish() override;
    // The refresh of kinds 41 and 37 (and the first one at construction).
    void DoRefresh() override;
    void MasterSelectionChanged() override;

    NetworkModeC::ChangeE ChangeMode() const { return m_change; }
    MasterListWidget* List() const { return m_list; }
    QLabel* RoleLabel() const { return m_role; }
    QLabel* StatusLabel() const { return m_status; }
    QLabel* NoneLabel() const { return m_none; }
    SoftSelectButtonC* ControlButton() const { return m_control; }
    SoftSelectButtonC* OfflineButton() const { return m_offline; }
    SoftSelectButtonC* ChangeMasterButton() const { return m_changeMaster; }
    SoftSelectButtonC* ExitButton() const { return m_exit; }

public Q_SLOTS:
    void onControl();
    void onOffline();
    void onChangeMaster();

private:
    void RefreshChangeButton();
    void RefreshNone();

    MasterListWidget* m_list;
    QLabel* m_role;
    QLabel* m_status;
    QLabel* m_none;
    SoftSelectButtonC* m_control;
    SoftSelectButtonC* m_offline;
    SoftSelectButtonC* m_changeMaster;
    SoftSelectButtonC* m_exit;
    NetworkModeC::ChangeE m_change = NetworkModeC::ChangeE::NONE;
    bool m_observing = false;
};
