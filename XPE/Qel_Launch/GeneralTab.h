#pragma once
// The settings page's General tab. For now an empty tab: nothing to load
// or save, and the language never changes. GUI thread.

#include "XPE/Qel_Launch/Tab.h"

class GeneralTab : public Tab {
public:
    // touchTool: the touch-screen tool is present.
    explicit GeneralTab(bool touchTool, QWidget* parent = nullptr) : Tab(parent), m_touchTool(touchTool) {}

    void Load(bool /*shown*/) override {}
    bool Save() override { return true; }
    const char* Name() const override { return "General"; }
    // True when a saved change of language needs a restart of the shell.
    virtual bool LanguageChanged() const { return false; }

protected:
    bool m_touchTool;
};
