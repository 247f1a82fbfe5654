/*
 * Builds the surface side of a console core and sits in three chains at once: the core's creation
 * hooks, the main-pass stages and the hardware event targets. Parts come up in two steps, encoders
 * first, then wings and LEDs, because the later parts are given raw pointers to the earlier ones;
 * they go down in the opposite order. The steps run together through Attach, or one by one through
 * Create after CoreStarting. LED and wing calls do the work here first, if the part exists, and
 * then go on to the next in the chain.
 */
#include "Console/Surface/ConsoleSurfaceC.h"

#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/TessaryWrapperC.h"

ConsoleSurfaceC::ConsoleSurfaceC() : ConsoleSurfaceC(OptionsC{}) {}

// Without next stages or targets, m_noStages and m_noTargets take their place, so forwarding needs
// no null test; the next hooks have no such substitute and are tested at each use.
ConsoleSurfaceC::ConsoleSurfaceC(OptionsC options)
    : m_options(options),
      m_next(options.nextStages != nullptr ? *options.nextStages : m_noStages),
      m_nextTargets(options.nextTargets != nullptr ? *options.nextTargets : m_noTargets)
{}

ConsoleSurfaceC::~ConsoleSurfaceC() { Detach(); }

void ConsoleSurfaceC::Attach(ConsoleCoreC& core)
{
    Detach();
    MakeEncoders(core);
    MakeWingsAndLeds(core);
}

void ConsoleSurfaceC::Detach()
{
    DropWingsAndLeds();
    DropEncoders();
}

// Expects the parts of a former core to be gone, as after Detach: replacing m_link would leave a
// living encoder manager with a pointer to a deleted link.
void ConsoleSurfaceC::MakeEncoders(ConsoleCoreC& core)
{
    // The hardware queue is made later in the order: the link sends nothing
    // until MakeWingsAndLeds hands it over.
    m_link = std::make_unique<TessarySurfaceLinkC>(nullptr);
    m_sources = std::make_unique<ShowEncoderSourcesC>(core.GetWrapper(), &m_nextTargets);
    IEncoderSourcesC* sources = m_options.encoderSources != nullptr ? m_options.encoderSources : m_sources.get();
    m_encoders =
        std::make_unique<EncoderManagerC>(EncoderManagerC::ServicesC{sources, m_link.get(), &core.GetNotifier()});
    // Done before attaching, so whoever asks through m_attachedEncoders first meets the manager
    // with this step finished.
    m_encoders->Reassign();
    m_attachedEncoders.Attach(m_encoders.get());
}

void ConsoleSurfaceC::MakeWingsAndLeds(ConsoleCoreC& core)
{
    // Instance makes the queue on ScriptedTessaryC when TessaryWrapperC::Create was not called
    // earlier, so any other component has to be handed over before this point.
    TessaryWrapperC* hardware = TessaryWrapperC::Instance();
    // True when this step runs without MakeEncoders; the LED manager then gets a null encoder
    // manager.
    if (m_link == nullptr)
        m_link = std::make_unique<TessarySurfaceLinkC>(nullptr);
    m_link->SetHardware(hardware);
    m_state = std::make_unique<ConsoleSurfaceStateC>(core.GetWrapper(), ConsoleInputProcessorC::Instance());
    m_wings = std::make_unique<SubwingManagerC>(SubwingManagerC::ServicesC{
        m_link.get(), m_state.get(), &core.GetStages().GetSubmasters(), &core.GetNotifier(), m_options.clock});
    m_leds = std::make_unique<LEDManagerC>(LEDManagerC::ServicesC{m_link.get(), m_state.get(), m_encoders.get()});
    m_commands.Attach(hardware, m_wings.get());
}

void ConsoleSurfaceC::DropWingsAndLeds()
{
    // Commands are cut off first, since m_commands was given pointers to the queue and the wings.
    m_commands.Attach(nullptr, nullptr);
    m_leds.reset();
    m_wings.reset();
    m_state.reset();
    // The link itself stays, because the encoder manager still has a pointer to it until
    // DropEncoders.
    if (m_link != nullptr)
        m_link->SetHardware(nullptr);
}

void ConsoleSurfaceC::DropEncoders()
{
    m_attachedEncoders.Attach(nullptr);
    // The encoder manager goes before the sources and the link it was given.
    m_encoders.reset();
    m_sources.reset();
    m_link.reset();
}

// ---- ISingletonHooksC ----------------------------------------------------------------------------

void ConsoleSurfaceC::CoreStarting(ConsoleCoreC& core)
{
    Detach();
    m_core = &core;
    if (m_options.nextHooks != nullptr)
        m_options.nextHooks->CoreStarting(core);
}

void ConsoleSurfaceC::Create(Slot slot)
{
    // The next hooks run first here and last in Destroy, so what they make at a slot exists before
    // the parts made here and outlasts them.
    if (m_options.nextHooks != nullptr)
        m_options.nextHooks->Create(slot);
    // Only CoreStarting sets m_core; Attach builds from its argument and leaves it alone.
    if (m_core == nullptr)
        return;
    if (slot == Slot::AFTER_PARAMETER_KEYS)
        MakeEncoders(*m_core);
    else if (slot == Slot::END)
        MakeWingsAndLeds(*m_core);
}

void ConsoleSurfaceC::Destroy(Slot slot)
{
    if (slot == Slot::END) {
        DropWingsAndLeds();
    } else if (slot == Slot::AFTER_PARAMETER_KEYS) {
        DropEncoders();
        // Of the two steps down this one comes last, so the core is forgotten here. A later Create
        // makes no parts until CoreStarting names a core again.
        m_core = nullptr;
    }
    if (m_options.nextHooks != nullptr)
        m_options.nextHooks->Destroy(slot);
}

IMacroManagerC* ConsoleSurfaceC::MacroPlayer()
{
    return m_options.nextHooks != nullptr ? m_options.nextHooks->MacroPlayer() : nullptr;
}

// ---- IMainPassStagesC ----------------------------------------------------------------------------

void ConsoleSurfaceC::InitializeNotifier() { m_next.InitializeNotifier(); }
void ConsoleSurfaceC::ShutdownNotifier() { m_next.ShutdownNotifier(); }

void ConsoleSurfaceC::UpdateLeds()
{
    // Null before the END slot is created and after it is destroyed; the next stage still runs
    // then.
    if (m_leds != nullptr)
        m_leds->UpdateLEDs();
    m_next.UpdateLeds();
}

void ConsoleSurfaceC::RefreshSoftKeys() { m_next.RefreshSoftKeys(); }
void ConsoleSurfaceC::RefreshShowAndNetworkInfo() { m_next.RefreshShowAndNetworkInfo(); }
void ConsoleSurfaceC::StepMacros() { m_next.StepMacros(); }
void ConsoleSurfaceC::PumpHardwareEvents() { m_next.PumpHardwareEvents(); }
void ConsoleSurfaceC::ClearInputQueue() { m_next.ClearInputQueue(); }
void ConsoleSurfaceC::PeriodicHardwareRefresh() { m_next.PeriodicHardwareRefresh(); }
void ConsoleSurfaceC::UpdateCommandState() { m_next.UpdateCommandState(); }
void ConsoleSurfaceC::RefreshChannelSelection() { m_next.RefreshChannelSelection(); }
void ConsoleSurfaceC::RefreshPlaybacks() { m_next.RefreshPlaybacks(); }
void ConsoleSurfaceC::RefreshSubmasters() { m_next.RefreshSubmasters(); }
void ConsoleSurfaceC::RefreshGrandMasters() { m_next.RefreshGrandMasters(); }
void ConsoleSurfaceC::UpdateCurrentCues() { m_next.UpdateCurrentCues(); }
void ConsoleSurfaceC::UpdateParameterCategories() { m_next.UpdateParameterCategories(); }
void ConsoleSurfaceC::DispatchNotifications() { m_next.DispatchNotifications(); }

// ---- ISurfaceEventTargetsC -----------------------------------------------------------------------

void ConsoleSurfaceC::QueueCommands(const CommandItemListC& items, int source, int edge, int feedMode, int user,
                                    bool stopsMacro)
{
    m_nextTargets.QueueCommands(items, source, edge, feedMode, user, stopsMacro);
}

void ConsoleSurfaceC::LogMessage(const std::string& text, const char* id) { m_nextTargets.LogMessage(text, id); }
void ConsoleSurfaceC::FrameworkLog(const char* text) { m_nextTargets.FrameworkLog(text); }

void ConsoleSurfaceC::ModuleAppeared(int location, int view, int flag)
{
    m_nextTargets.ModuleAppeared(location, view, flag);
}

void ConsoleSurfaceC::ModuleRemoved(int location, int flag) { m_nextTargets.ModuleRemoved(location, flag); }

void ConsoleSurfaceC::OverlayButton(int monitor, int code, int value)
{
    m_nextTargets.OverlayButton(monitor, code, value);
}

void ConsoleSurfaceC::WingAppeared(int slot, int reserved, std::int32_t moduleHandle)
{
    // The wing manager learns of the wing before the next targets do, so it already knows the
    // handle when they react; reserved goes to the next targets alone.
    if (m_wings != nullptr)
        m_wings->WingConnected(slot, moduleHandle);
    m_nextTargets.WingAppeared(slot, reserved, moduleHandle);
}

void ConsoleSurfaceC::WingRemoved(std::int32_t moduleHandle)
{
    if (m_wings != nullptr)
        m_wings->WingDisconnected(moduleHandle);
    m_nextTargets.WingRemoved(moduleHandle);
}

void ConsoleSurfaceC::WingKey(std::int32_t moduleHandle, int key, int edge)
{
    if (m_wings != nullptr)
        m_wings->OnKey(moduleHandle, key, edge);
    m_nextTargets.WingKey(moduleHandle, key, edge);
}

void ConsoleSurfaceC::WingFader(std::int32_t moduleHandle, int fader, int value)
{
    if (m_wings != nullptr)
        m_wings->FaderMoved(moduleHandle, fader, value);
    m_nextTargets.WingFader(moduleHandle, fader, value);
}

void ConsoleSurfaceC::WingBitmapWritten(std::int32_t moduleHandle)
{
    if (m_wings != nullptr)
        m_wings->OnBitmapEcho(moduleHandle);
    m_nextTargets.WingBitmapWritten(moduleHandle);
}
