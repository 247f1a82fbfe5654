#pragma once
// The settings page's Maintenance tab. For now an empty tab that keeps
// whether vek runs; its Log Off button will ask the page through
// TabOwner::onTabRequest. GUI thread.

#include "XPE/Qel_Launch/Tab.h"

class MaintenanceTab : public Tab {
public:
    explicit MaintenanceTab(QWidget* parent = nullptr) : Tab(parent) {}

    void Load(bool /*shown*/) override {}
    bool Save() override { return true; }
    const char* Name() const override { return "Maintenance"; }
    // process: the window's record of the running vek (not owned).
    virtual void SetVekRunning(bool running, const void* process)
    {
        m_vekRunning = running;
        m_process = process;
    }
    bool VekRunning() const { return m_vekRunning; }

protected:
    bool m_vekRunning = false;
    const void* m_process = nullptr;
};
