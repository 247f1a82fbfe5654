/*
 * Carries control surface input from the component's threads to the GUI thread, and fader
 * positions back to the motors. CallBack appends to a locked queue; PumpCallbackMessages empties
 * it, handling keys and module changes at once and collecting wheels and fader pots until the
 * queue has run dry. Pot reports and SetFaderPosition share one table of motor positions, which
 * PeriodicRefresh sends when it is marked dirty. Targets have to be set before the pump runs,
 * since its results are otherwise dropped.
 */
#include "Console/Input/TessaryWrapperC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/ScriptedTessaryC.h"
#include "Console/Core/SingletonHolder.h"
#include "Text/TextCatalogueC.h"

#include <QString>

#include <algorithm>

namespace {

constexpr int HARDWARE_TEXTS = 18;
constexpr int NO_NUMBER = -1;
constexpr int SOURCE_CONSOLE_KEYS = 0; // the input processor's source of console keys

SingletonHolder<TessaryWrapperC>& Holder()
{
    static SingletonHolder<TessaryWrapperC> holder(NamedLock::TessaryWrapper);
    return holder;
}

ISurfaceEventTargetsC& DroppingTargets()
{
    // Takes the place of null targets, so m_targets always points to an object and is called
    // without a test.
    static ISurfaceEventTargetsC targets;
    return targets;
}

// What a wheel of one device kind and code stands for: the key, the encoder
// number (NO_NUMBER for none) and the divisor of its steps (0: unscaled).
struct WheelMappingC {
    int key;
    int number;
    int divisor;
};

// The mapping of a wheel, or false for a wheel that queues nothing. Device
// kind 15 maps codes 3 and 4 both to encoder 2, as its modules are wired.
bool MapWheel(std::int32_t deviceKind, std::int32_t code, bool haptic, WheelMappingC& out)
{
    const int encoderKey = haptic ? TessaryWrapperC::KEY_HAPTIC_ENCODER_WHEEL : TessaryWrapperC::KEY_ENCODER_WHEEL;
    const int levelKey = haptic ? TessaryWrapperC::KEY_HAPTIC_LEVEL_WHEEL : TessaryWrapperC::KEY_LEVEL_WHEEL;
    const int rateKey = haptic ? TessaryWrapperC::KEY_HAPTIC_RATE_WHEEL : TessaryWrapperC::KEY_RATE_WHEEL;
    // Plain level and rate wheels have their steps divided by 6, and plain encoders of kinds 9 and
    // 28 by 9; haptic wheels pass them unscaled.
    const int levelDivisor = haptic ? 0 : 6;
    switch (deviceKind) {
    case 15: {
        // Indexed by code - 1: code 1 gives encoder 5 and code 5 gives encoder 3.
        static constexpr int ENCODERS[] = {5, 1, 2, 2, 3, 6};
        if (code >= 1 && code <= 6) {
            out = {encoderKey, ENCODERS[code - 1], 0};
            return true;
        }
        if (code == 7) {
            out = {levelKey, NO_NUMBER, levelDivisor};
            return true;
        }
        return false;
    }
    case 20:
        if (code >= 1 && code <= 4) {
            out = {encoderKey, code, 0};
            return true;
        }
        if (code == 5) {
            out = {levelKey, NO_NUMBER, levelDivisor};
            return true;
        }
        return false;
    case 9:
    case 28:
        out = {encoderKey, code, haptic ? 0 : 9};
        return true;
    case 18:
    case 26:
        if (code != 1)
            return false;
        out = {levelKey, NO_NUMBER, levelDivisor};
        return true;
    case 17:
    case 27:
        if (code != 1)
            return false;
        out = {rateKey, NO_NUMBER, levelDivisor};
        return true;
    default:
        return false;
    }
}

bool IsKeyDevice(std::int32_t deviceKind)
{
    // Kind 35, the fader wing, is not listed, so its keys reach WingKey alone and queue no command
    // list.
    static constexpr std::int32_t KINDS[] = {9, 15, 17, 18, 19, 20, 26, 27, 28, 34};
    return std::find(std::begin(KINDS), std::end(KINDS), deviceKind) != std::end(KINDS);
}

bool IsKeyId(std::int32_t code) { return code >= 0 && code < ConsoleInputProcessorC::KEY_COUNT; }

std::string FormatText(int index, std::int32_t first, std::int32_t second, int argumentCount)
{
    // Catalogue texts with "%i" conversions; filled in one at a time so that
    // a text with fewer conversions than arguments never reads past them.
    QString text = GetText(HARDWARE_TEXTS, index);
    const std::int32_t arguments[] = {first, second};
    for (int i = 0; i < argumentCount; ++i) {
        // Each pass fills the first conversion left, so a text "%i / %i" with 14 and 3 becomes "14
        // / 3"; arguments without a conversion are dropped.
        const qsizetype at = text.indexOf(QStringLiteral("%i"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(arguments[i]));
    }
    return text.toStdString();
}

} // namespace

TessaryWrapperC::TessaryWrapperC(std::unique_ptr<IBrenixTessaryC> component, ISurfaceEventTargetsC* targets,
                                 Platform::IClockC* clock)
    : m_component(std::move(component)),
      m_targets(targets != nullptr ? targets : &DroppingTargets()),
      m_clock(clock != nullptr ? clock : &Platform::SystemClockC::Instance())
{
    // m_faderDirty starts true, so the first refresh that finds the module sends this value for
    // faders still unset.
    m_faderPositions.fill(UNSET_POSITION);
    m_pumpStart = m_clock->Milliseconds();
    // Has to stay last: the component may call back as soon as it has its sink, and CallBack needs
    // the finished members.
    m_component->SetSinkAndInitialize(this);
}

TessaryWrapperC::TessaryWrapperC()
    : TessaryWrapperC(std::make_unique<ScriptedTessaryC>(), nullptr, nullptr)
{
}

TessaryWrapperC::~TessaryWrapperC()
{
    // The component's threads stop first, so that none appends while the
    // queue goes.
    m_component.reset();
    ScopedTrackedLockC guard(&m_queueLock, "dtor");
    m_queue.clear();
}

TessaryWrapperC* TessaryWrapperC::Instance() { return Holder().Instance(); }

TessaryWrapperC* TessaryWrapperC::Create(std::unique_ptr<IBrenixTessaryC> component, Platform::IClockC* clock)
{
    return Holder().Create(std::move(component), static_cast<ISurfaceEventTargetsC*>(nullptr), clock);
}

void TessaryWrapperC::Shutdown() { Holder().Shutdown(); }

void TessaryWrapperC::SetTargets(ISurfaceEventTargetsC* targets)
{
    m_targets = targets != nullptr ? targets : &DroppingTargets();
}

void TessaryWrapperC::CallBack(std::int32_t moduleHandle, std::int32_t location, std::int32_t deviceKind,
                               std::int32_t eventKind, std::int32_t code, std::int32_t value)
{
    HardwareEvent event{moduleHandle, location, deviceKind, eventKind, code, value};
    // The filter is asked before the lock is taken, which limits the lock to the append. Codes
    // outside the key table keep their value.
    if (eventKind == HardwareEvent::EV_KEY && value == HardwareEvent::EDGE_DOUBLE_TAP && IsKeyId(code))
        event.value = ConsoleInputProcessorC::FilterDoubleTap(code);
    ScopedTrackedLockC guard(&m_queueLock, "CallBack");
    m_queue.push_back(event);
}

void TessaryWrapperC::Log(const char* text) { m_targets->FrameworkLog(text); }

std::size_t TessaryWrapperC::QueuedEventCount()
{
    ScopedTrackedLockC guard(&m_queueLock, "QueuedEventCount");
    return m_queue.size();
}

void TessaryWrapperC::PumpCallbackMessages()
{
    const std::uint32_t now = m_clock->Milliseconds();
    // Measured from start to start, so it includes the time spent between two pumps; the first
    // interval counts from construction.
    m_pumpInterval = Platform::ElapsedMs(m_pumpStart, now);
    m_pumpStart = now;
    // Empty vectors take no memory: a pass without events allocates none.
    std::vector<FaderPotC> pots;
    std::vector<WheelC> wheels;
    std::vector<WheelC> hapticWheels;
    // Keys go out inside this loop, wheels and pots after it, so within one pump a key precedes a
    // wheel step that arrived earlier.
    for (;;) {
        HardwareEvent event;
        {
            // The lock ends before the event is handled, so a slow target does not hold up
            // CallBack.
            ScopedTrackedLockC guard(&m_queueLock, "PumpCallbackMessages");
            if (m_queue.empty())
                break;
            event = m_queue.front();
            m_queue.pop_front();
        }
        m_lastEvent = {event.location, event.deviceKind, event.eventKind, event.code, event.value};
        m_changeSet.Touch(-1.0);
        // Discovery and removal are told by the code and must be tested before the event kind,
        // which holds the module type in these events.
        if (event.code == HardwareEvent::DEVICE_DISCOVERED) {
            HandleDeviceDiscovered(event);
            continue;
        }
        if (event.code == HardwareEvent::DEVICE_DISCONNECTED) {
            HandleDeviceDisconnected(event);
            continue;
        }
        switch (event.eventKind) {
        case HardwareEvent::EV_KEY:
            HandleKey(event);
            break;
        case HardwareEvent::EV_FADERPOT: {
            bool taken = false;
            // A value of 0 or more replaces the one collected for the same module and fader: 10,
            // 40, 70 leave one entry with 70. A negative value is added as an entry of its own.
            if (event.value >= 0) {
                for (FaderPotC& pot : pots) {
                    if (pot.moduleHandle == event.moduleHandle && pot.deviceKind == event.deviceKind &&
                        pot.code == event.code) {
                        pot.value = event.value;
                        taken = true;
                    }
                }
            }
            if (!taken)
                pots.push_back({event.moduleHandle, event.deviceKind, event.code, event.value});
            break;
        }
        case HardwareEvent::EV_WHEEL:
        case HardwareEvent::EV_HAPTIC_WHEEL: {
            auto& list = event.eventKind == HardwareEvent::EV_WHEEL ? wheels : hapticWheels;
            // The steps are the low 16 bits read as signed: 0x0000FFFF counts as -1.
            const auto steps = static_cast<std::int16_t>(static_cast<std::uint32_t>(event.value) & 0xFFFFu);
            bool matched = false;
            for (WheelC& wheel : list) {
                // The module handle is not compared, so wheels of two modules with the same kind
                // and code share one sum.
                if (wheel.deviceKind == event.deviceKind && wheel.code == event.code) {
                    // The sum wraps within 16 bits: 32767 plus 1 becomes -32768.
                    wheel.sum = static_cast<std::int16_t>(static_cast<std::uint16_t>(wheel.sum) +
                                                          static_cast<std::uint16_t>(steps));
                    matched = true;
                }
            }
            if (!matched)
                list.push_back({event.deviceKind, event.code, steps});
            break;
        }
        case HardwareEvent::EV_OVLY_BUTTON:
            if (event.location >= 0 && event.location <= 6)
                m_targets->OverlayButton(event.location, event.code, event.value);
            break;
        case HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP:
            m_targets->WingBitmapWritten(event.moduleHandle);
            break;
        default:
            break;
        }
    }
    QueueWheels(wheels, false);
    QueueWheels(hapticWheels, true);
    QueueFaderPots(pots);
}

void TessaryWrapperC::HandleDeviceDiscovered(const HardwareEvent& event)
{
    const std::int32_t moduleType = event.eventKind;
    m_targets->LogMessage(FormatText(6, moduleType, event.location, 2), "101");
    if (moduleType == MODULE_TYPE_BUTTONS)
        m_targets->ModuleAppeared(event.location, 5, 1);
    if (moduleType == DEVICE_FADER_WING) {
        // Locations 224 to 226 give slots 0 to 2, so 225 becomes slot 1; a wing at another
        // location gets slot 3.
        int slot = 3;
        if (event.location >= 224 && event.location <= 226)
            slot = event.location - 224;
        m_targets->WingAppeared(slot, 0, event.moduleHandle);
    }
}

void TessaryWrapperC::HandleDeviceDisconnected(const HardwareEvent& event)
{
    m_targets->LogMessage(FormatText(7, event.location, 0, 1), "102");
    m_targets->ModuleRemoved(event.location, 1);
    if (event.eventKind == DEVICE_FADER_WING)
        m_targets->WingRemoved(event.moduleHandle);
}

void TessaryWrapperC::HandleKey(const HardwareEvent& event)
{
    if (!IsKeyId(event.code))
        return;
    if (IsKeyDevice(event.deviceKind)) {
        CommandItemListC items;
        items.AddKey(event.code, true, 0);
        // The event value goes out as the edge. Keys pass stopsMacro as true, wheels and faders as
        // false.
        m_targets->QueueCommands(items, SOURCE_CONSOLE_KEYS, event.value, 0, -1, true);
    }
    if (event.deviceKind == DEVICE_FADER_WING)
        m_targets->WingKey(event.moduleHandle, event.code, event.value);
}

void TessaryWrapperC::QueueWheels(const std::vector<WheelC>& wheels, bool haptic)
{
    for (const WheelC& wheel : wheels) {
        WheelMappingC mapping{};
        if (!MapWheel(wheel.deviceKind, wheel.code, haptic, mapping))
            continue;
        int value = wheel.sum;
        if (mapping.divisor != 0) {
            // Steps that cancelled out queue nothing here, whereas an unscaled wheel still queues
            // its 0.
            if (wheel.sum == 0)
                continue;
            // Division truncates, and a movement too small for one step still counts as one: with
            // divisor 6 a sum of 13 gives 2, 4 gives 1 and -4 gives -1. The remainder is not kept
            // for the next pump.
            value = wheel.sum / mapping.divisor;
            if (value == 0)
                value = wheel.sum > 0 ? 1 : -1;
        }
        CommandItemListC items;
        items.AddKey(mapping.key, false, 0);
        if (mapping.number != NO_NUMBER)
            items.AddNumber(mapping.number, false, 0);
        m_targets->QueueCommands(items, SOURCE_CONSOLE_KEYS, value, 0, -1, false);
    }
}

void TessaryWrapperC::QueueFaderPots(const std::vector<FaderPotC>& pots)
{
    for (const FaderPotC& pot : pots) {
        if (pot.deviceKind == 2) {
            // Of this kind only code 1 is taken, and it is queued as slider 0; negative values
            // pass too, unlike below.
            if (pot.code != 1)
                continue;
            CommandItemListC items;
            items.AddKey(KEY_SLIDER_POSITION, false, 0);
            items.AddNumber(0, false, 0);
            m_targets->QueueCommands(items, SOURCE_CONSOLE_KEYS, pot.value, 0, -1, false);
        } else if (pot.deviceKind == 17 || pot.deviceKind == 27) {
            // A negative value queues no command, but its low 31 bits can still be stored as the
            // position below.
            if (pot.value >= 0) {
                CommandItemListC items;
                items.AddKey(KEY_SLIDER_POSITION, false, 0);
                items.AddNumber(pot.code, false, 0);
                m_targets->QueueCommands(items, SOURCE_CONSOLE_KEYS, pot.value, 0, -1, false);
            }
            if (pot.code >= 1 && pot.code <= MOTOR_FADER_COUNT) {
                const auto index = static_cast<std::size_t>(pot.code - 1);
                // A target waiting to be sent must not be overwritten by where the fader still
                // stands. Otherwise the report becomes the stored position, without the top bit
                // that PeriodicRefresh uses as its end mark: 0x80000064 is stored as 100.
                if (!m_faderToSend[index])
                    m_faderPositions[index] =
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(pot.value) & 0x7FFFFFFFu);
            }
        } else if (pot.deviceKind == DEVICE_FADER_WING) {
            m_targets->WingFader(pot.moduleHandle, pot.code, pot.value);
        }
    }
}

void TessaryWrapperC::SetFaderPosition(int index, std::int32_t position)
{
    if (index < 0 || index >= MOTOR_FADER_COUNT)
        return;
    const auto at = static_cast<std::size_t>(index);
    // A target equal to the stored position is skipped once a set has been sent. Pot reports
    // update the stored position too, so after a move by hand the old target is sent again.
    if (position == m_faderPositions[at] && m_faderSent)
        return;
    m_faderPositions[at] = position;
    m_faderToSend[at] = true;
    m_faderDirty = true;
}

std::int32_t TessaryWrapperC::GetFaderPosition(int index) const
{
    if (index < 0 || index >= MOTOR_FADER_COUNT)
        return UNSET_POSITION;
    return m_faderPositions[static_cast<std::size_t>(index)];
}

void TessaryWrapperC::PeriodicRefresh()
{
    // The flag stays set while the module is away, so the targets wait and go out once it is
    // there.
    if (!m_faderDirty)
        return;
    const std::int32_t handle = m_component->HandleForLocation(HardwareEvent::LOCATION_MOTOR_FADERS);
    if (handle == 0 || !m_component->FindDevice(handle))
        return;
    m_faderDirty = false;
    m_faderSent = true;
    // The whole set is sent even when one target changed. Fader numbers start at 1, and the last
    // one carries bit 31 as the end mark: 100 at index 11 goes out as 0x80000064.
    for (int index = 0; index < MOTOR_FADER_COUNT; ++index) {
        const auto at = static_cast<std::size_t>(index);
        m_faderToSend[at] = false;
        std::int32_t value = m_faderPositions[at];
        if (index == MOTOR_FADER_COUNT - 1)
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) | 0x80000000u);
        m_component->SendCommand(
            {handle, HardwareEvent::LOCATION_MOTOR_FADERS, 0, HardwareEvent::EV_FADERPOSITIONSET, index + 1, value});
    }
}

std::int32_t TessaryWrapperC::GetDeviceHandle(std::int32_t location) { return m_component->HandleForLocation(location); }

bool TessaryWrapperC::IsLocationOnline(std::int32_t location)
{
    const std::int32_t handle = m_component->HandleForLocation(location);
    return handle != 0 && m_component->FindDevice(handle);
}

bool TessaryWrapperC::IsDeviceKnown(std::int32_t moduleHandle) { return m_component->FindDevice(moduleHandle); }
