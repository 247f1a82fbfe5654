#pragma once
// The dialogs the console input processor and the program's start-up open:
// the credits, the edit-label dialog (a name typed
// on the on-screen keyboard), and the start-up notice of builds
// that are no final release. Each runs modally over the central
// information area inside the workspace's modal mode. GUI thread.

#include "Console/Displays/Dialogs/DialogWarningMessageC.h"
#include "Console/Displays/Dialogs/DisplayKeyboardC.h"
#include "Console/Input/IConsoleDialogsC.h"

#include <QRect>

#include <functional>

class QDialog;

// Where and how the dialogs run; every member has a plain default.
struct ConsoleDialogsServicesC {
    // The dialogs' parent (null function or result: none).
    std::function<QWidget*()> parent;
    // The central information area in global coordinates (null or empty:
    // the dialog keeps its own place).
    std::function<QRect()> ciaRect;
    // Enters (true) and leaves (false) the workspace's modal mode (null: nothing).
    std::function<void(bool)> modal;
    // Runs a dialog and returns its result (null: QDialog::exec). Tests
    // answer here.
    std::function<int(QDialog&)> exec;
    // What the edit-label dialog's keyboard reaches (null: its defaults).
    std::function<DisplayKeyboardServicesC()> keyboard;
};

class ConsoleDialogsC : public IConsoleDialogsC {
public:
    explicit ConsoleDialogsC(ConsoleDialogsServicesC services = {}) : m_services(std::move(services)) {}

    void RunCredits() override;
    // The edit-label dialog over the CIA with the keyboard focus; the text
    // only when accepted.
    bool RunEditLabel(const std::string& prompt, std::string& entered) override;
    // The start-up notice; nothing for a final release.
    void RunStartupWarning(const WarningFactsC& facts);

private:
    QWidget* Parent() const;
    // Places the dialog over the CIA and runs it in modal mode; the keys
    // pressed into it are not released onto the console afterwards.
    int Run(QDialog& dialog);

    ConsoleDialogsServicesC m_services;
};
