/*
 * Passes the workspace areas' keys to the console input processor. The processor is looked up at
 * each call and never created here, so until it exists key input is dropped and the methods that
 * ask it return false. The key map and the error message go through their own singletons and do
 * not need it.
 */
#include "Console/Workspace/ProcessorAreaInputC.h"

#include "Console/Core/AppObserverList.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/ConsoleKeyboardMap.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "Text/TextCatalogueC.h"

namespace {
constexpr int kErrorTextCategory = 12;
constexpr int kErrorTextIndex = 23;
// Queued with the feed mode below for every console key item.
constexpr int kOwnUser = -1;
constexpr int kFeedMode = 0;
} // namespace

bool ProcessorAreaInputC::QueueKeyboardKey(int qtKey, int edge, bool autoRepeat, KeyModifiersC held)
{
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    return processor != nullptr && processor->QueueKeyboardKey(qtKey, edge, autoRepeat, held);
}

void ProcessorAreaInputC::ReleaseKeyboardKeys()
{
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing()) {
        processor->ReleaseKeyboardKeys();
    }
}

// Digits, arrows and the sheet key are handled at once; any other mapped key
// (Tab) is queued through the keyboard map.
bool ProcessorAreaInputC::QueueMappedKey(int qtKey, int edge)
{
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    if (processor == nullptr) {
        return false;
    }
    // A false result means the processor has dealt with the key, so it is reported as taken and
    // not queued a second time. Only a true result goes on to the keyboard map.
    if (!processor->HandleKeyboardNavigationKey(qtKey, edge)) {
        return true;
    }
    // Passed as a first press, not an auto-repeat, since this call carries no repeat information.
    return processor->QueueKeyboardKey(qtKey, edge, false);
}

bool ProcessorAreaInputC::IsMapped(int qtKey) const
{
    return ConsoleKeyboardMap::Instance()->Contains(qtKey);
}

bool ProcessorAreaInputC::IsScrollLockOn() const
{
    const ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    return processor != nullptr && processor->IsScrollLockOn();
}

bool ProcessorAreaInputC::HandleTextKey(char character)
{
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    return processor != nullptr && processor->HandleTextKey(character);
}

void ProcessorAreaInputC::QueueKeyItems(const CommandItemListC& items, int edge)
{
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing()) {
        processor->QueueCommands(items, ConsoleInputProcessorC::SOURCE_KEYBOARD, edge, kFeedMode, kOwnUser, true);
    }
}

void ProcessorAreaInputC::ReportKeyboardError()
{
    AppObserverList::Instance()->SetMessage(GetText(kErrorTextCategory, kErrorTextIndex));
}
