#pragma once
// The application singletons that live above the console core (version,
// fonts, macro player, the surface managers, the blob packer, key help)
// interleave with the core's own: the console core calls these hooks at
// fixed places of its creation order and at the mirrored places of its
// teardown, so that there is one order for all of them:
//
//   START               before TimeInformation      (VekVersion, FontCache)
//   AFTER_APP_OBSERVERS after AppObserverList       (MacroManager)
//   AFTER_PARAMETER_KEYS after ParameterKeyManager  (EncoderManagerC)
//   AFTER_MESSAGE_LOG   after MessageLogWrapper     (HumanInterfaceManager)
//   END                 after TessaryWrapperC       (SubwingManagerC,
//                       LEDManagerC, PackedInputProcessor, KeyHelpManager)
//
// Teardown calls Destroy after the notifier's shutdown, slot by slot in
// reverse (END first, START last), each right where the slot's creations
// must go in reverse creation order; what must outlive the core's own
// singletons (the key help, the text catalogue) goes in Destroy(START).
//
// GUI thread only.

class ConsoleCoreC;
class IMacroManagerC;

class ISingletonHooksC {
public:
    enum class Slot { START, AFTER_APP_OBSERVERS, AFTER_PARAMETER_KEYS, AFTER_MESSAGE_LOG, END };

    // The core whose singletons follow, told before START: its stages (the
    // notifier and the console caches) exist; the wrapper, the input
    // processor and the hardware queue come at their places of the order.
    virtual void CoreStarting(ConsoleCoreC& core) {}
    virtual void Create(Slot slot) = 0;
    virtual void Destroy(Slot slot) = 0;
    // The macro player made at AFTER_APP_OBSERVERS, asked right after that
    // slot: the input processor's player and the main pass's macro stage
    // (null: none).
    virtual IMacroManagerC* MacroPlayer() { return nullptr; }

protected:
    ~ISingletonHooksC() = default;
};
