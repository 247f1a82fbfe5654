#pragma once
// The console core's application singletons, made and destroyed in the
// console's fixed order (the workspace manager makes the console core in its
// constructor and destroys it in its destructor):
//
//   TimeInformation, SystemTime, BlinkPhaseC, SliderManager, AppObserverList,
//   ConsoleKeyboardMap, ConsoleInputProcessorC, InputProcessorMessageManager,
//   ShowAndNetworkInfo, CommandHistory, ContextWrapperC, SoftkeyManager,
//   ParameterKeyManager, MessageLogWrapper, TessaryWrapperC
//
// then the context wrapper is initialised. The context wrapper is made with
// the console's state stages (the data-change notifier, the console caches
// and the hardware queue's pump; the stages of the subsystems above follow
// them) and with the input processor; the soft keys and the parameter keys
// are attached to the wrapper (the soft keys listen to the own user's
// command line, the parameter keys' observer is registered with the
// notifier for the patch and the channel selection); the hardware queue
// hands its commands to the input processor and its log lines to the
// message log. The input processor, made before the soft keys and the
// message lines, reaches them through links that follow whichever instance
// exists.
//
// The singletons above the core interleave through ISingletonHooksC.
//
// Teardown: the data-change notifier is shut down first, while every
// subject still exists; then every singleton goes in exact reverse order.
//
// GUI thread only. Every singleton's lock guards its creation.

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DeskSettingsC.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "Console/Input/ISingletonHooksC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/MessageLineLinkC.h"
#include "Console/Input/SoftkeyManagerLinkC.h"

#include "Console/Input/SurfaceCommandsC.h"
#include "Hardware/IBrenixTessaryC.h"

#include <functional>
#include <memory>

class ISurfaceEventTargetsC;
class SurfaceInputTargetsC;

// What the workspace hands the console core; every member has the plain
// default of the class it goes to.
struct ConsoleCoreServicesC {
    // The context wrapper's services; the core sets stages (the console's
    // state stages ahead of `stages` below) and input (the input processor).
    ContextWrapperServicesC wrapper;
    // The input processor's services; the core fills the context wrapper,
    // the soft keys and the message line where they are null. The soft keys
    // drive the same CIA manager, workspace and encoder manager.
    ConsoleInputServicesC input;
    // The main pass's stages of the subsystems above (LEDs, macros, ...).
    IMainPassStagesC* stages = nullptr;
    // Where the hardware queue's module, overlay and fader-wing
    // notifications go (the workspace side).
    ISurfaceEventTargetsC* surfaceTargets = nullptr;
    // Makes the control surface's hardware-event component for the hardware
    // event queue; unset: the queue's scripted stand-in. The input
    // processor's surface commands go to the queue's component unless
    // input.surface names others.
    std::function<std::unique_ptr<IBrenixTessaryC>()> makeHardware;
    // The singletons above the core, made and destroyed at their places
    // of the order (null: none). Must outlive the core. Their macro player
    // (asked after its slot) is the input processor's, unless input.macros
    // names one, and the main pass steps whichever it is.
    ISingletonHooksC* singletons = nullptr;
};

class ConsoleCoreC {
public:
    // Makes the singletons (CreateSingletons) and initialises the wrapper.
    explicit ConsoleCoreC(ConsoleCoreServicesC services = {});
    // DestroySingletons.
    ~ConsoleCoreC();
    ConsoleCoreC(const ConsoleCoreC&) = delete;
    ConsoleCoreC& operator=(const ConsoleCoreC&) = delete;

    // The notifier first, then the singletons in reverse creation order.
    // A second call does nothing.
    void DestroySingletons();

    // Null after DestroySingletons.
    ContextWrapperC* GetWrapper() const { return m_wrapper; }
    // The desk settings store, read from vek.ini when the core is made; the
    // input processor reads it unless its services name other settings.
    DeskSettingsC& GetDeskSettings() { return m_deskSettings; }
    ConsoleStateStagesC& GetStages() { return *m_stages; }
    DataNotifierC& GetNotifier() { return m_stages->GetNotifier(); }

private:
    enum class Phase { CREATE, DESTROY };

    void CreateSingletons(ConsoleCoreServicesC services);
    // The hooks' singletons of the slot (nothing without hooks).
    void Hook(ISingletonHooksC::Slot slot, Phase phase);

    DeskSettingsC m_deskSettings;
    SurfaceCommandsC m_surfaceCommands;
    SoftkeyManagerLinkC m_softkeyLink;
    MessageLineLinkC m_messageLineLink;
    std::unique_ptr<ConsoleStateStagesC> m_stages;
    std::unique_ptr<SurfaceInputTargetsC> m_surfaceTargets;
    ContextWrapperC* m_wrapper = nullptr;
    ISingletonHooksC* m_hooks = nullptr;
    bool m_madeHistory = false;
    bool m_alive = false;
};
