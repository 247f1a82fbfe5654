/*
 * Lights the key LEDs and the front panel's status LEDs from the console state. A value goes out
 * when it differs from the remembered one, on force, or while its group is marked for resending.
 * UpdateLEDs finds the modules, takes the context lock and runs the three group updates; each
 * computes a value, hands old and new to SendLed and stores the new one only if the link took it.
 * The m_resend flags start true, so the first pass that finds a module sends its group whole. Link
 * and console are held as raw pointers and must outlive the manager.
 */
#include "Console/Surface/LEDManagerC.h"

#include "Console/Core/SingletonHolder.h"
#include "Console/Input/IEncoderManagerC.h"
#include "Console/Surface/LedValue.h"

namespace {

using LedValue::S;
using LedValue::X;

constexpr int GRAND_MASTER_FULL = 100;
constexpr int GRAND_MASTER_OUT = 0;
constexpr int SLOT_LIVE = 0;
constexpr int SLOT_PREVIEW = 1;
constexpr int SLOT_PARK = 2;
constexpr int SLOT_LEARN = 4;
constexpr int SLOT_CAPTURE = 5;
constexpr int SLOT_CLEAR = 6;
// Slots 7 to 11 are the category keys. The slot minus 7 indexes CATEGORY_BY_SLOT, so slot 9 lights
// while category 4 is current.
constexpr int SLOT_FIRST_CATEGORY = 7;
constexpr int SLOT_PAGE_MODE = 12;
// The encoder category each category key's slot lights for.
constexpr int CATEGORY_BY_SLOT[] = {5, 1, 4, 2, 3};
constexpr int FRONT_LED_COMMAND_QUEUE = 2;

// The holder is built on the first call, so it does not depend on the order in which statics of
// other source files are set up.
SingletonHolder<LEDManagerC>& LedHolder()
{
    static SingletonHolder<LEDManagerC> holder("LEDManager");
    return holder;
}

} // namespace

// Without services the manager runs on the plain defaults: no module is found, and a pass only
// sets the resend flags until SetServices brings a real link.
LEDManagerC::LEDManagerC() : LEDManagerC(ServicesC{}) {}

LEDManagerC::LEDManagerC(ServicesC services) { SetServices(services); }

// Reads no console state, hence no context lock. The link is still used here, so it has to be
// alive when the manager is destroyed.
LEDManagerC::~LEDManagerC()
{
    // The remembered value goes in as the old one because a bump LED may be in an X state: leaving
    // X(ON) takes X0 and then S0, leaving S(ON) takes S0 alone.
    if (Present(LOCATION_FADER_BOARD))
        for (int i = 0; i < BUMP_COUNT; ++i)
            SendLed(LOCATION_FADER_BOARD, FIRST_BUMP_LED + i, m_bump[i], S(LedValue::OFF));
    for (const std::int32_t location : {LOCATION_KEYBOARD, LOCATION_FACE_PANEL}) {
        if (!Present(location))
            continue;
        // ModeValue gives S values only, so 0 can stand in as the old value and no clearing
        // command is needed. The same holds for the front panel below.
        for (const int led : MODE_KEY_LEDS)
            if (led != NO_LED)
                SendLed(location, led, 0, S(LedValue::OFF));
    }
    if (Present(LOCATION_FRONT_PANEL))
        for (int i = 0; i < FRONT_PANEL_COUNT; ++i)
            SendLed(LOCATION_FRONT_PANEL, FIRST_FRONT_PANEL_LED + i, 0, S(LedValue::OFF));
}

LEDManagerC* LEDManagerC::Instance() { return LedHolder().Instance(); }

void LEDManagerC::Shutdown() { LedHolder().Shutdown(); }

// Replaces a null link or console by its plain default, so the other methods can use both without
// a check. The encoder pointer may stay null; ModeValue tests it.
void LEDManagerC::SetServices(ServicesC services)
{
    m_services = services;
    if (m_services.link == nullptr)
        m_services.link = &ISurfaceLinkC::None();
    if (m_services.console == nullptr)
        m_services.console = &ISurfaceConsoleC::None();
}

bool LEDManagerC::Present(std::int32_t location) { return m_services.link->HandleForLocation(location) != 0; }

// Stops at the first refused command. The caller then keeps the old value, so if X0 went out and
// only the second command was dropped, the next pass sends both again.
bool LEDManagerC::SendLed(std::int32_t location, int led, std::int32_t oldValue, std::int32_t newValue)
{
    HardwareEvent command;
    command.moduleHandle = m_services.link->HandleForLocation(location);
    command.location = location;
    command.eventKind = HardwareEvent::EV_LEDBLINKSET;
    command.code = led;
    // Going from X(BLINK) to S(OFF) takes two commands; from X(ON) to X(FLASH) or from S(ON) to
    // S(OFF) takes one.
    if (LedValue::NeedsClearFirst(oldValue, newValue)) {
        command.value = X(LedValue::OFF);
        if (!m_services.link->SendHardwareCommand(command))
            return false;
    }
    command.value = newValue;
    return m_services.link->SendHardwareCommand(command);
}

void LEDManagerC::UpdateLEDs(UpdateE mode)
{
    // The presence checks need no context lock (the link guards its
    // modules): without any module a pass reads no console state and takes
    // no lock, and every group goes out whole once its module is there.
    const ModulesC modules{Present(LOCATION_FADER_BOARD), Present(LOCATION_KEYBOARD), Present(LOCATION_FACE_PANEL),
                           Present(LOCATION_FRONT_PANEL)};
    if (!modules.board && !modules.keyboard && !modules.facePanel && !modules.frontPanel) {
        m_resendBump = true;
        m_resendMode = true;
        m_resendFront = true;
        return;
    }
    ISurfaceConsoleC& console = *m_services.console;
    // Without the lock nothing is read or sent and the remembered values stay, so a later pass
    // still sees the difference.
    if (!console.LockContext("LEDManagerC UpdateLEDs"))
        return;
    const bool force = mode == UpdateE::FORCE;
    UpdateBumps(force, modules.board);
    UpdateModeKeys(force, modules.keyboard, modules.facePanel);
    UpdateFrontPanel(force, modules.frontPanel);
    // An early return added between the lock and this call would leave the context locked.
    console.UnlockContext();
}

// Needs the context lock, which UpdateLEDs holds. A playback or an empty fader gives off.
std::int32_t LEDManagerC::BumpValue(int index)
{
    ISurfaceConsoleC& console = *m_services.console;
    const SurfaceFaderC fader = console.Fader(index);
    switch (fader.kind) {
    case SurfaceFaderC::KindE::GRAND_MASTER: {
        const std::int32_t level = console.GrandMasterLevel(fader.number);
        // Level 100 gives a steady X(ON), 0 gives X(FLASH) and anything else, such as 55,
        // X(BLINK).
        if (level == GRAND_MASTER_FULL)
            return X(LedValue::ON);
        return level == GRAND_MASTER_OUT ? X(LedValue::FLASH) : X(LedValue::BLINK);
    }
    case SurfaceFaderC::KindE::SUBMASTER: {
        const SurfaceSubmasterC sub = console.Submaster(fader.number);
        // Being off the rest level outranks the states below. Rest is 100 with bump and 0 without,
        // so a changed submaster at 40 flashes either way, while a changed one that is back at
        // rest falls through to its normal light.
        if (sub.changed && sub.level != sub.RestLevel())
            return sub.bump ? X(LedValue::FLASH) : S(LedValue::FLASH);
        if (sub.bump)
            return X(LedValue::ON);
        if (sub.fadeRunning)
            return S(LedValue::BLINK);
        return sub.holdsLevels ? S(LedValue::ON) : S(LedValue::OFF);
    }
    default:
        return S(LedValue::OFF);
    }
}

void LEDManagerC::UpdateBumps(bool force, bool present)
{
    if (!present) {
        // Nobody to tell: the values are read once the board is there, and
        // all ten go out then.
        m_resendBump = true;
        return;
    }
    bool dropped = false;
    // m_resendBump is read throughout the loop and written only after it. One refused send
    // therefore makes the next pass send all ten again, not just the one that was dropped.
    for (int i = 0; i < BUMP_COUNT; ++i) {
        const std::int32_t value = BumpValue(i);
        if (value == m_bump[i] && !force && !m_resendBump)
            continue;
        // A dropped send keeps the old value.
        if (SendLed(LOCATION_FADER_BOARD, FIRST_BUMP_LED + i, m_bump[i], value))
            m_bump[i] = value;
        else
            dropped = true;
    }
    m_resendBump = dropped;
}

std::int32_t LEDManagerC::ModeValue(int slot)
{
    ISurfaceConsoleC& console = *m_services.console;
    const auto lit = [](bool on) { return on ? S(LedValue::ON) : S(LedValue::OFF); };
    switch (slot) {
    case SLOT_LIVE:
        return lit(console.IsLive());
    case SLOT_PREVIEW:
        return lit(!console.IsLive());
    case SLOT_PARK:
        return lit(console.IsParked());
    case SLOT_LEARN:
        return console.IsLearning() ? S(LedValue::DIM) : S(LedValue::OFF);
    case SLOT_CAPTURE:
        return lit(console.IsCapturing());
    case SLOT_CLEAR:
        return lit(console.HasCommandLineText());
    case SLOT_PAGE_MODE:
        return lit(console.IsPopupActive());
    default:
        // The bounds keep the table index within 0 to 4. Slot 3 has no case either and would end
        // up as off, but UpdateModeKeys skips it beforehand.
        if (slot >= SLOT_FIRST_CATEGORY && slot < SLOT_PAGE_MODE) {
            const IEncoderManagerC* encoders = m_services.encoders;
            return lit(encoders != nullptr && encoders->GetCategoryKeyFlag() &&
                       encoders->GetCurrentCategory() == CATEGORY_BY_SLOT[slot - SLOT_FIRST_CATEGORY]);
        }
        return S(LedValue::OFF);
    }
}

void LEDManagerC::UpdateModeKeys(bool force, bool keyboard, bool facePanel)
{
    if (!keyboard && !facePanel) {
        // Nobody to tell: the state is read once a module is there, and
        // the whole group goes out then.
        m_resendMode = true;
        return;
    }
    bool dropped = false;
    for (int slot = 0; slot < MODE_KEY_COUNT; ++slot) {
        if (MODE_KEY_LEDS[slot] == NO_LED)
            continue;
        // Read once per slot, so both modules are given the same value.
        const std::int32_t value = ModeValue(slot);
        // The face panel is tested against the value the keyboard just
        // took: it hears a change only when no keyboard did, or on force.
        for (const auto& [location, present] :
             {std::pair{LOCATION_KEYBOARD, keyboard}, std::pair{LOCATION_FACE_PANEL, facePanel}}) {
            if (!present || (value == m_mode[slot] && !force && !m_resendMode))
                continue;
            if (SendLed(location, MODE_KEY_LEDS[slot], m_mode[slot], value))
                m_mode[slot] = value;
            else
                dropped = true;
        }
    }
    // Cleared once the whole group went out (not after its first slot), so
    // a module that appeared gets every slot.
    m_resendMode = (!keyboard && !facePanel) || dropped;
}

// Works from the role snapshot alone and calls nothing on the console. Index 5 has no case of its
// own and stays off.
std::int32_t LEDManagerC::FrontPanelValue(int index, const SurfaceRoleC& role)
{
    const std::int32_t off = S(LedValue::OFF);
    if (!role.present)
        return off;
    const bool commandQueue = role.commandQueueBoth;
    switch (index) {
    case 0:
        return role.master ? S(LedValue::ON) : off;
    case 1:
        return role.backup ? S(LedValue::ON) : off;
    case FRONT_LED_COMMAND_QUEUE:
        if (!role.client)
            return off;
        return commandQueue ? S(LedValue::ON) : S(LedValue::DIM);
    case 3:
        // Lit only for a console that is online and in control; a backup in control shows DIM,
        // others ON.
        if (role.offline || !role.inControl)
            return off;
        return role.backup ? S(LedValue::DIM) : S(LedValue::ON);
    case 4:
        // Master is tested first, so a role with both flags set takes this branch. With a console
        // connected it is ON only when in control with a backup connected, else DIM.
        if (role.master) {
            if (!role.anyConnected)
                return off;
            return role.inControl && role.backupConnected ? S(LedValue::ON) : S(LedValue::DIM);
        }
        if (role.backup) {
            if (role.inControl)
                return S(LedValue::DIM);
            return commandQueue ? S(LedValue::ON) : S(LedValue::DIM);
        }
        return off;
    default:
        return off;
    }
}

void LEDManagerC::UpdateFrontPanel(bool force, bool present)
{
    if (!present) {
        m_resendFront = true;
        return;
    }
    // One snapshot serves all six LEDs, so they cannot show a mix of two role states.
    const SurfaceRoleC role = m_services.console->Role();
    bool dropped = false;
    for (int i = 0; i < FRONT_PANEL_COUNT; ++i) {
        const std::int32_t value = FrontPanelValue(i, role);
        if (value == m_front[i] && !force && !m_resendFront)
            continue;
        if (SendLed(LOCATION_FRONT_PANEL, FIRST_FRONT_PANEL_LED + i, m_front[i], value))
            m_front[i] = value;
        else
            dropped = true;
    }
    m_resendFront = dropped;
}
