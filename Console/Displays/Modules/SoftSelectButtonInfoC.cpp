/*
 * Turns touches on one cell of the button module into items for the console's command line. The
 * mouse handlers set the pressed look and pass on to OnPress, OnRelease and OnDoubleClick, which
 * choose by what the cell holds: a channel, a list chooser or another object. Presses queue the
 * commands, while a release ends a channel hold, deselects, picks a list or calls Expand. The hold
 * and shift flags live on the module, so a press on one channel can form a range with a press on
 * another.
 */
#include "Console/Displays/Modules/SoftSelectButtonInfoC.h"

#include "Console/Displays/Modules/Display5by10ButtonModuleC.h"

#include <cmath>

namespace {

constexpr int kTypePalette = 3;
constexpr int kTypePreset = 4;
constexpr int kTypeGroup = 5;
constexpr int kTypeEffect = 10;
constexpr int kTypeMacro = 13;
constexpr int kTypeSnapshot = 34;
// The flat buttons tell the selected look (the chosen type of the chooser,
// the channel selected last) from the highlighted one by its fill.
const QColor kSelectedFill(140, 128, 160);

} // namespace

SoftSelectButtonInfoC::SoftSelectButtonInfoC(Display5by10ButtonModuleC* module)
    : SoftSelectButtonC(module), m_Module(module)
{
    SetFlat(true);
    SetLookColors(kSelectedFill, kDefaultSelected);
    SetSelectable(true);
    SetMarkable(true);
}

// The result is the key code that starts the object's command, or -1 if there is none, in which
// case OnPress queues nothing.
int SoftSelectButtonInfoC::GetTypeKey(int type, int kind)
{
    switch (type) {
    case kTypePalette:
        switch (kind) {
        case 1: return 116;
        case 2: return 117;
        case 3: return 114;
        case 4: return 115;
        default: return -1;
        }
    case kTypePreset: return 119;
    case kTypeGroup: return 16;
    case kTypeEffect: return 118;
    case kTypeMacro: return 102;
    case kTypeSnapshot: return 103;
    default: return -1;
    }
}

// The selected look wins over the mark. IsSelected() is read only at this call, so set the
// selection first.
void SoftSelectButtonInfoC::SetHighlighted(bool on)
{
    m_Highlighted = on;
    SetMarked(on && !IsSelected());
}

void SoftSelectButtonInfoC::SetDownSelected(bool on)
{
    m_DownSelected = on;
    if (on)
        SetMarked(true);
}

void SoftSelectButtonInfoC::mousePressEvent(QMouseEvent* event)
{
    (void)event;
    SetPressedLook(true);
    OnPress();
}

void SoftSelectButtonInfoC::mouseReleaseEvent(QMouseEvent* event)
{
    (void)event;
    SetPressedLook(false);
    OnRelease();
}

void SoftSelectButtonInfoC::mouseDoubleClickEvent(QMouseEvent* event)
{
    (void)event;
    SetPressedLook(true);
    OnDoubleClick();
}

void SoftSelectButtonInfoC::OnPress()
{
    if (IsDeadChannel())
        return;
    IButtonModuleConsoleC& console = m_Module->Console();
    bool thruQueued = false;
    if (m_IsChannel) {
        ModuleCommandListC thru;
        thru.AddKey(KEY_THRU);
        // With shift, the first press arms the flag and the second queues Thru before its own
        // commands: channels 1 and then 5 give 1 Thru 5. A third press arms it again.
        if (console.IsShiftDown()) {
            if (m_Module->m_ShiftThru) {
                console.QueueCommands(thru, IButtonModuleConsoleC::SOURCE_MODULE);
                m_Module->m_ShiftThru = false;
                thruQueued = true;
            } else {
                m_Module->m_ShiftThru = true;
            }
        } else {
            if (m_Module->m_ChannelHeld)
                console.QueueCommands(thru, IButtonModuleConsoleC::SOURCE_MODULE);
            else
                m_Module->m_ChannelHeld = true;
            m_Module->m_ShiftThru = false;
        }
        // The end of a shift range skips the deselect even if already selected, or Thru would be
        // left without its end channel.
        if (!thruQueued && (IsSelected() || m_DownSelected)) {
            console.QueueCommands(m_DeselectCommands, IButtonModuleConsoleC::SOURCE_MODULE);
            Q_EMIT pressed();
            return;
        }
    }
    if (!m_IsChooser) {
        if (!m_Commands.IsEmpty()) {
            console.QueueCommands(m_Commands, IButtonModuleConsoleC::SOURCE_MODULE);
        } else if (m_Type != 0 && !console.IsLastCommandComplete()) {
            const int key = GetTypeKey(m_Type, m_Kind);
            if (key >= 0) {
                ModuleCommandListC slot;
                slot.AddKey(key, true);
                slot.AddNumber(static_cast<int>(std::lround(m_Number)));
                slot.AddKey(KEY_ENTER);
                console.QueueCommands(slot, IButtonModuleConsoleC::SOURCE_MODULE);
            }
        }
    }
    Q_EMIT pressed();
}

void SoftSelectButtonInfoC::OnRelease()
{
    if (IsDeadChannel())
        return;
    IButtonModuleConsoleC& console = m_Module->Console();
    const bool shift = console.IsShiftDown();
    // Lifting one channel ends the hold, so the next press without shift starts afresh instead of
    // adding Thru.
    if (!shift)
        m_Module->m_ChannelHeld = false;
    if (m_IsChannel && IsSelected()) {
        if (!shift)
            console.QueueCommands(m_DeselectCommands, IButtonModuleConsoleC::SOURCE_DESELECT);
    } else if (m_IsChooser) {
        // Choosers act only here, as OnPress queues nothing for them.
        m_Module->SetTarget(m_ForTop, Display5by10ButtonModuleC::ChooserTarget(m_ChooserKey));
    } else if (m_Type == 0 && !m_Commands.IsEmpty() && m_Module->IsHalfExpanded()) {
        m_Module->Expand(m_ForTop);
    }
    Q_EMIT released();
}

void SoftSelectButtonInfoC::OnDoubleClick()
{
    if (IsDeadChannel())
        return;
    if (m_IsChannel || m_IsGroup) {
        IButtonModuleConsoleC& console = m_Module->Console();
        // The first click has already queued its commands, so the reset must precede the repeat.
        console.QueueResetCommand();
        console.QueueCommands(m_Commands, IButtonModuleConsoleC::SOURCE_MODULE);
        return;
    }
    // Qt delivers the second of two quick presses as a double click, so it must count as an
    // ordinary press here.
    OnPress();
}
