#pragma once
// The base of the settings page's tabs: loaded when the page is built
// (shown false) and on every show of it (shown true), saved by Accept (false
// refuses, and the page stays), asked whether a saved change needs a reboot.
// A tab paints texture 6 tiled under a white 1-pixel outline. GUI thread.

#include <QWidget>

class Settings;
class TabOwner;

class Tab : public QWidget {
public:
    explicit Tab(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual void Load(bool shown) = 0;
    virtual bool Save() = 0;
    // The untranslated name (translated in the context "Settings").
    virtual const char* Name() const = 0;
    virtual bool NeedsReboot() { return false; }
    virtual void SetTabs(Settings* tabs) { m_Tabs = tabs; }
    virtual void SetOwner(TabOwner* owner) { m_Owner = owner; }

protected:
    void paintEvent(QPaintEvent* event) override;

    TabOwner* m_Owner = nullptr;
    Settings* m_Tabs = nullptr;
};
