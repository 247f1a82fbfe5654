#pragma once
// A button of the soft-select button module: an object of the module's
// list (what a press types into the command line), a channel, a type of
// the chooser, or a control button (whose pressed() runs a module slot).
// The module fills it on every refresh; the overlay's key events reach it
// through OnPress, OnRelease and OnDoubleClick, without the pressed look.
//
// Looks: highlighted is the base's marked state, down-selected its marked
// colour over a selected face. Owned by the module; GUI thread only.

#include "Console/Displays/Modules/IButtonModuleConsoleC.h"
#include "Controls/SoftSelectButtonC.h"

class Display5by10ButtonModuleC;

class SoftSelectButtonInfoC : public SoftSelectButtonC {
    Q_OBJECT

public:
    static constexpr int KEY_THRU = 29;
    static constexpr int KEY_ENTER = 38;
    static constexpr int KEY_MINUS = 40;
    static constexpr int KEY_CHAN = 460;

    explicit SoftSelectButtonInfoC(Display5by10ButtonModuleC* module);

    // The key code of a target type (and palette kind); -1 for any other.
    static int GetTypeKey(int type, int kind);

    void OnPress();
    void OnRelease();
    void OnDoubleClick();

    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_Highlighted; }
    void SetDown(bool on) { m_Down = on; }
    bool IsDown() const { return m_Down; }
    void SetDownSelected(bool on);
    bool IsDownSelected() const { return m_DownSelected; }

    ModuleCommandListC m_Commands;
    double m_Number = 0.0;
    bool m_IsChannel = false;
    bool m_IsGroup = false;
    ModuleCommandListC m_DeselectCommands;
    bool m_IsChooser = false;
    int m_ChooserKey = -1;
    bool m_ForTop = true;
    Display5by10ButtonModuleC* m_Module;
    int m_Slot = 0;
    int m_Type = 0;
    int m_Kind = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // A channel button past the channel count (number -1) takes no input.
    bool IsDeadChannel() const { return m_IsChannel && m_Number < 0.0; }

    bool m_Highlighted = false;
    bool m_Down = false;
    bool m_DownSelected = false;
};
