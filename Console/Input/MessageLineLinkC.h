#pragma once
// The message lines as the input processor reaches them when it is made
// before the message-line store (the console's creation order): every call
// goes to the store that exists at that moment; without one nothing is
// shown.
//
// GUI thread only, no lock.

#include "Console/Input/IMessageLineC.h"
#include "Console/Input/InputProcessorMessageManager.h"

class MessageLineLinkC final : public IMessageLineC {
public:
    void Show(int user, int category, int index) override
    {
        if (InputProcessorMessageManager* lines = InputProcessorMessageManager::Existing())
            lines->Show(user, category, index);
    }
    void Clear(int user) override
    {
        if (InputProcessorMessageManager* lines = InputProcessorMessageManager::Existing())
            lines->Clear(user);
    }
    void ShowText(int user, const std::string& text) override
    {
        if (InputProcessorMessageManager* lines = InputProcessorMessageManager::Existing())
            lines->ShowText(user, text);
    }
    void Blink(int user, bool on) override
    {
        if (InputProcessorMessageManager* lines = InputProcessorMessageManager::Existing())
            lines->Blink(user, on);
    }
};
