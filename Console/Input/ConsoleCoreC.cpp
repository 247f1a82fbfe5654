/*
 * Builds the console's singletons one after another and takes them down again, calling the hooks
 * between steps so that outside singletons can join at fixed places. Creation runs from the clocks
 * through the input processor and the context wrapper to the hardware queue; an object that needs
 * a later one gets a link or a pointer that is filled once the later one exists. The stages and
 * surface targets are members joined to the singletons by raw pointers, so teardown has to clear
 * such pointers as their objects go. One flag makes a repeated teardown return at once.
 */
#include "Console/Input/ConsoleCoreC.h"

#include "Console/Core/AppObserverList.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Input/ConsoleKeyboardMap.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Input/ParameterKeyManager.h"
#include "Console/Core/ShowAndNetworkInfo.h"
#include "Console/Input/SliderManager.h"
#include "Console/Input/SoftkeyManager.h"
#include "Console/Input/SurfaceInputTargetsC.h"
#include "Console/Core/SystemTime.h"
#include "Console/Input/TessaryWrapperC.h"
#include "Console/Core/TimeInformation.h"
#include "ShowDataObjects/Objects/CommandHistory.h"

#include <utility>

ConsoleCoreC::ConsoleCoreC(ConsoleCoreServicesC services)
{
    CreateSingletons(std::move(services));
    m_wrapper->Initialize();
}

ConsoleCoreC::~ConsoleCoreC() { DestroySingletons(); }

void ConsoleCoreC::CreateSingletons(ConsoleCoreServicesC services)
{
    // The stages exist before the wrapper that runs them; the wrapper and
    // the hardware queue are handed in once made.
    m_stages = std::make_unique<ConsoleStateStagesC>(nullptr, services.stages);
    m_hooks = services.singletons;
    // The stages already exist at this call, so the hooks may reach the notifier through the core,
    // but GetWrapper still gives null.
    if (m_hooks != nullptr)
        m_hooks->CoreStarting(*this);

    Hook(ISingletonHooksC::Slot::START, Phase::CREATE);
    TimeInformation::Instance();
    SystemTime::Instance();
    BlinkPhaseC::Instance();
    SliderManager::Instance();
    AppObserverList::Instance();
    Hook(ISingletonHooksC::Slot::AFTER_APP_OBSERVERS, Phase::CREATE);
    ConsoleKeyboardMap::Instance();

    ConsoleInputServicesC input = services.input;
    if (input.macros == nullptr && m_hooks != nullptr)
        input.macros = m_hooks->MacroPlayer();
    m_stages->SetMacros(input.macros);
    if (input.softkeys == nullptr)
        input.softkeys = &m_softkeyLink;
    if (input.messageLine == nullptr)
        input.messageLine = &m_messageLineLink;
    if (input.surface == nullptr)
        input.surface = &m_surfaceCommands;
    if (input.deskSettings == nullptr) {
        m_deskSettings.ReadAll();
        input.deskSettings = &m_deskSettings;
    }
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Create(input);
    InputProcessorMessageManager::Instance();
    ShowAndNetworkInfo::Instance();
    // A history that already exists is used as it is. m_madeHistory records that this core made
    // its own, so teardown leaves a foreign one standing.
    if (CommandHistory::InstanceIfAny() == nullptr) {
        CommandHistory::Create();
        m_madeHistory = true;
    }

    ContextWrapperServicesC wrapperServices = std::move(services.wrapper);
    wrapperServices.stages = m_stages.get();
    wrapperServices.input = processor;
    m_wrapper = ContextWrapperC::Create(std::move(wrapperServices));
    m_stages->SetWrapper(m_wrapper);
    // Until this is set DestroySingletons returns without doing anything.
    m_alive = true;
    // The message lines' user -1 is the console's own user.
    InputProcessorMessageManager::Instance()->SetOwnUser(m_wrapper->m_UserID);

    SoftkeyManager::Instance()->Attach({m_wrapper, input.cia, input.workspace, input.encoders});
    ParameterKeyManager::Instance()->Attach({m_wrapper, nullptr, &m_stages->GetNotifier()});
    Hook(ISingletonHooksC::Slot::AFTER_PARAMETER_KEYS, Phase::CREATE);
    MessageLogWrapper::Instance();
    Hook(ISingletonHooksC::Slot::AFTER_MESSAGE_LOG, Phase::CREATE);

    TessaryWrapperC* hardware = services.makeHardware
                                    ? TessaryWrapperC::Create(services.makeHardware(), nullptr)
                                    : TessaryWrapperC::Instance();
    // The input processor may already hold the address of m_surfaceCommands from above; this call
    // gives that link its component without touching the processor.
    m_surfaceCommands.SetWrapper(hardware);
    m_surfaceTargets = std::make_unique<SurfaceInputTargetsC>(processor, m_wrapper, services.surfaceTargets);
    hardware->SetTargets(m_surfaceTargets.get());
    m_stages->SetHardware(hardware);
    m_stages->SetInputProcessor(processor);
    Hook(ISingletonHooksC::Slot::END, Phase::CREATE);
}

void ConsoleCoreC::Hook(ISingletonHooksC::Slot slot, Phase phase)
{
    if (m_hooks == nullptr)
        return;
    if (phase == Phase::CREATE)
        m_hooks->Create(slot);
    else
        m_hooks->Destroy(slot);
}

void ConsoleCoreC::DestroySingletons()
{
    if (!m_alive)
        return;
    // Cleared before the work starts, so the destructor does nothing after an explicit
    // DestroySingletons.
    m_alive = false;
    // Every subject of the notifier still exists here.
    m_stages->GetNotifier().Shutdown();

    // The stages outlive the singletons, being a member, so their pointers are cut before the
    // objects behind them are shut down.
    m_stages->SetHardware(nullptr);
    m_stages->SetInputProcessor(nullptr);
    m_stages->SetMacros(nullptr);
    m_surfaceCommands.SetWrapper(nullptr);
    Hook(ISingletonHooksC::Slot::END, Phase::DESTROY);
    TessaryWrapperC::Shutdown();
    // The hardware queue holds this object by raw pointer, so it goes after the queue; it was
    // itself made from the processor and the wrapper, so it goes before them.
    m_surfaceTargets.reset();
    Hook(ISingletonHooksC::Slot::AFTER_MESSAGE_LOG, Phase::DESTROY);
    MessageLogWrapper::Shutdown();
    Hook(ISingletonHooksC::Slot::AFTER_PARAMETER_KEYS, Phase::DESTROY);
    ParameterKeyManager::Shutdown();
    SoftkeyManager::Shutdown();
    ContextWrapperC::Shutdown();
    m_stages->SetWrapper(nullptr);
    m_wrapper = nullptr;
    if (m_madeHistory) {
        CommandHistory::Shutdown();
        m_madeHistory = false;
    }
    ShowAndNetworkInfo::Shutdown();
    InputProcessorMessageManager::Shutdown();
    ConsoleInputProcessorC::Shutdown();
    ConsoleKeyboardMap::Shutdown();
    Hook(ISingletonHooksC::Slot::AFTER_APP_OBSERVERS, Phase::DESTROY);
    AppObserverList::Shutdown();
    SliderManager::Shutdown();
    BlinkPhaseC::Shutdown();
    SystemTime::Shutdown();
    TimeInformation::Shutdown();
    Hook(ISingletonHooksC::Slot::START, Phase::DESTROY);
    // Dropped last, because the START slot just above still needs it.
    m_hooks = nullptr;
}
