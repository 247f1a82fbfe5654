#pragma once
// The settings page's fifth tab: hosts the DRAVO face-panel editor and
// hands the page's load and save to it (its save is the tab's). GUI thread.

#include "XPE/Qel_Launch/IDravoFacePanelC.h"
#include "XPE/Qel_Launch/Tab.h"

#include <memory>

class DravoTab : public Tab {
public:
    static constexpr int STRETCH = 1600;

    // Null: a DravoFacePanel of its own.
    explicit DravoTab(std::unique_ptr<IDravoFacePanelC> panel = nullptr, QWidget* parent = nullptr);
    ~DravoTab() override;

    void Load(bool shown) override;
    bool Save() override;
    const char* Name() const override { return "DRAVO"; }

private:
    std::unique_ptr<IDravoFacePanelC> m_panel;
};
