#pragma once
// The soft keys as the input processor reaches them when it is made before
// the soft-key manager (the console's creation order): every call goes to
// the manager that exists at that moment; without one the plain default
// answers (no key on any slot, modes change nothing).
//
// GUI thread only, no lock.

#include "Console/Input/ISoftkeyManagerC.h"
#include "Console/Input/SoftkeyManager.h"

class SoftkeyManagerLinkC final : public ISoftkeyManagerC {
public:
    int GetKeyCode(int slot) const override
    {
        const SoftkeyManager* keys = SoftkeyManager::Existing();
        return keys != nullptr ? keys->GetKeyCode(slot) : -1;
    }
    void NextPage() override
    {
        if (SoftkeyManager* keys = SoftkeyManager::Existing())
            keys->NextPage();
    }
    void RequestRefresh() override
    {
        if (SoftkeyManager* keys = SoftkeyManager::Existing())
            keys->RequestRefresh();
    }
    void SetMode(int mode) override
    {
        if (SoftkeyManager* keys = SoftkeyManager::Existing())
            keys->SetMode(mode);
    }
    void PushMode(int mode) override
    {
        if (SoftkeyManager* keys = SoftkeyManager::Existing())
            keys->PushMode(mode);
    }
    void PopMode() override
    {
        if (SoftkeyManager* keys = SoftkeyManager::Existing())
            keys->PopMode();
    }
};
