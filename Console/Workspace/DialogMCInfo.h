#pragma once
// The base of the multi-console dialogs: a frameless modal dialog over the
// lower part of area 0 (from the top of the CIA's band down to 36 pixels
// above the area's bottom), a data observer whose refresh does nothing
// here, and the Prepare / Finish steps around its modal loop.
//
// GUI thread only.

#include "Console/Core/DataObserverC.h"

#include <QDialog>

class MultiConsoleDialogsC;

class DialogMCInfo : public QDialog, public DataObserverC {
    Q_OBJECT
public:
    // The pixels left free under the dialog at the bottom of area 0.
    static constexpr int BOTTOM_GAP = 36;

    // parent null: area 0's window.
    DialogMCInfo(MultiConsoleDialogsC& home, QWidget* parent);
    ~DialogMCInfo() override;

    virtual void Prepare() {}
    // -1 without a workspace or area 0; else the loop's result (1
    // accepted, 0 rejected), with the workspace in modal mode meanwhile.
    virtual int runModal();
    virtual void Finish() {}
    // Places the dialog over area 0 as runModal does; false without one.
    bool PlaceOverArea();

    void DoRefresh() override {}

protected:
    // The dialogs' dark palette with amber text.
    void ApplyLook();
    MultiConsoleDialogsC& m_home;
};
