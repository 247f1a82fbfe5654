#pragma once
// The settings page's Network tab. For now an empty tab. GUI thread.

#include "XPE/Qel_Launch/Tab.h"

class NetworkTab : public Tab {
public:
    explicit NetworkTab(QWidget* parent = nullptr) : Tab(parent) {}

    void Load(bool /*shown*/) override {}
    bool Save() override { return true; }
    const char* Name() const override { return "Network"; }
};
