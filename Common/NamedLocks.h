#pragma once
// The program's named tracked locks that guard the creation (and for some
// the deletion) of the application singletons, the input processor's
// command queue and the sound requests. They are built in this order before
// the program's entry and live until the process ends, so every singleton
// of every library reaches its lock here and the lock log prints these
// names exactly ("Blink Manager" with its blank, "SubwingManagerC" with
// its C).
//
// Any thread; each lock is an ordinary TrackedMutexC.

class TrackedMutexC;

enum class NamedLock {
    BlinkManager,
    ConsoleInputProcessorCommands,
    ConsoleKeyboardMap,
    ContextWrapper,
    TessaryWrapper,
    EncoderManager,
    ErrorMessage,
    FontManager,
    HumanInterfaceManager,
    InputProcessorMessageManager,
    LEDManager,
    MacroManager,
    MessageLogWrapper,
    ParameterKeyManager,
    HaskManager,
    ShowAndNetworkInfo,
    SliderManager,
    SoftkeyManager,
    SubwingManager,
    SystemTime,
    TimeInformation,
    VekVersion,
    Sound,
    KeyHelpManager,
};

constexpr int NAMED_LOCK_COUNT = static_cast<int>(NamedLock::KeyHelpManager) + 1;

// The lock of the row; the same object for the whole process.
TrackedMutexC& GetNamedLock(NamedLock which);
// The row's name as the lock log prints it.
const char* NamedLockName(NamedLock which);
