#pragma once
// The console's surface side put together: the link over the hardware event
// queue, the console state, and the key LEDs, fader wings and encoder
// manager. It stands in the main pass's stages (UpdateLeds drives the key
// LEDs; every stage goes on to the next stages) and in the hardware queue's
// targets (the wings' events go to the wing manager; the rest goes on to
// the next targets).
//
// Use: hand it to ConsoleCoreServicesC as stages, surfaceTargets and
// singletons (with the program's own hooks as nextHooks), and
// SurfaceCommands() as the input services' surface and EncoderCommands() as
// their encoders, then make the core: the managers take their places in the
// core's singleton order (the encoder manager after the parameter keys, the
// wings and the key LEDs after the hardware queue) and go at the mirrored
// places, the LEDs turned off while the hardware queue still runs.
// Without the hooks: make the core, Attach; Detach before the core's
// DestroySingletons.
//
// GUI thread only.

#include "Console/Core/IMainPassStagesC.h"
#include "Console/Input/ISingletonHooksC.h"
#include "Console/Input/ISurfaceEventTargetsC.h"
#include "Console/Surface/AttachedEncodersC.h"
#include "Console/Surface/ConsoleSurfaceStateC.h"
#include "Console/Surface/EncoderManagerC.h"
#include "Console/Surface/LEDManagerC.h"
#include "Console/Surface/ShowEncoderSourcesC.h"
#include "Console/Surface/SubwingManagerC.h"
#include "Console/Surface/TessarySurfaceLinkC.h"
#include "Console/Surface/WingSurfaceCommandsC.h"

#include <memory>

class ConsoleCoreC;

class ConsoleSurfaceC final : public IMainPassStagesC, public ISurfaceEventTargetsC, public ISingletonHooksC {
public:
    struct OptionsC {
        IMainPassStagesC* nextStages = nullptr;
        ISurfaceEventTargetsC* nextTargets = nullptr;
        ISingletonHooksC* nextHooks = nullptr; // called at every slot (the program's singletons)
        IEncoderSourcesC* encoderSources = nullptr; // null: the core's show and selection
        Platform::IClockC* clock = nullptr;         // null: the system clock
    };

    ConsoleSurfaceC();
    explicit ConsoleSurfaceC(OptionsC options);
    ~ConsoleSurfaceC() override;

    // Makes the managers over the core's hardware queue, input processor,
    // context wrapper, submaster cache and notifier (a core made without
    // this surface as its hooks).
    void Attach(ConsoleCoreC& core);
    void Detach();

    LEDManagerC* Leds() const { return m_leds.get(); }
    SubwingManagerC* Wings() const { return m_wings.get(); }
    EncoderManagerC* Encoders() const { return m_encoders.get(); }
    // The input processor's surface commands with the wings' page key.
    ISurfaceCommandsC* SurfaceCommands() { return &m_commands; }
    // The encoder manager for the input processor's services: it reaches
    // the manager made by Attach.
    IEncoderManagerC* EncoderCommands() { return &m_attachedEncoders; }

    // ---- IMainPassStagesC ----
    void InitializeNotifier() override;
    void ShutdownNotifier() override;
    void UpdateLeds() override;
    void RefreshSoftKeys() override;
    void RefreshShowAndNetworkInfo() override;
    void StepMacros() override;
    void PumpHardwareEvents() override;
    void ClearInputQueue() override;
    void PeriodicHardwareRefresh() override;
    void UpdateCommandState() override;
    void RefreshChannelSelection() override;
    void RefreshPlaybacks() override;
    void RefreshSubmasters() override;
    void RefreshGrandMasters() override;
    void UpdateCurrentCues() override;
    void UpdateParameterCategories() override;
    void DispatchNotifications() override;

    // ---- ISingletonHooksC ----
    void CoreStarting(ConsoleCoreC& core) override;
    void Create(Slot slot) override;
    void Destroy(Slot slot) override;
    IMacroManagerC* MacroPlayer() override;

    // ---- ISurfaceEventTargetsC ----
    void QueueCommands(const CommandItemListC& items, int source, int edge, int feedMode, int user,
                       bool stopsMacro) override;
    void LogMessage(const std::string& text, const char* id) override;
    void FrameworkLog(const char* text) override;
    void ModuleAppeared(int location, int view, int flag) override;
    void ModuleRemoved(int location, int flag) override;
    void OverlayButton(int monitor, int code, int value) override;
    void WingAppeared(int slot, int reserved, std::int32_t moduleHandle) override;
    void WingRemoved(std::int32_t moduleHandle) override;
    void WingKey(std::int32_t moduleHandle, int key, int edge) override;
    void WingFader(std::int32_t moduleHandle, int fader, int value) override;
    void WingBitmapWritten(std::int32_t moduleHandle) override;

private:
    // The encoder manager (the context wrapper exists) and the wings and
    // key LEDs (the hardware queue exists), and their ends.
    void MakeEncoders(ConsoleCoreC& core);
    void MakeWingsAndLeds(ConsoleCoreC& core);
    void DropWingsAndLeds();
    void DropEncoders();

    OptionsC m_options;
    ConsoleCoreC* m_core = nullptr; // the core whose singleton order holds the managers
    IMainPassStagesC m_noStages;
    ISurfaceEventTargetsC m_noTargets;
    IMainPassStagesC& m_next;
    ISurfaceEventTargetsC& m_nextTargets;
    WingSurfaceCommandsC m_commands;
    AttachedEncodersC m_attachedEncoders;
    std::unique_ptr<TessarySurfaceLinkC> m_link;
    std::unique_ptr<ConsoleSurfaceStateC> m_state;
    std::unique_ptr<ShowEncoderSourcesC> m_sources;
    std::unique_ptr<EncoderManagerC> m_encoders;
    std::unique_ptr<LEDManagerC> m_leds;
    std::unique_ptr<SubwingManagerC> m_wings;
};
