/*
 * Every override reads one target pointer at the moment of the call, so holders can keep this
 * object for good while the target comes and goes. Actions without a target are dropped, not
 * stored for later; queries then answer -1, false or an empty string.
 */
#pragma once
// The CIA as the input processor and the soft keys hold it from the start:
// forwards to the CIA manager once the workspace has made it, and is the
// plain default (nothing shown) before and after. GUI thread.

#include "Console/Input/ICIAManagerC.h"

class CIAManagerLinkC : public ICIAManagerC {
public:
    // Null is a valid target and brings the defaults back. Nothing requested before a target was
    // set is replayed to it.
    void SetTarget(ICIAManagerC* target) { m_target = target; }
    ICIAManagerC* GetTarget() const { return m_target; }

    void ShowDisplay(int type) override { Call([&](ICIAManagerC& cia) { cia.ShowDisplay(type); }); }
    void ShowCurrentPage() override { Call([](ICIAManagerC& cia) { cia.ShowCurrentPage(); }); }
    void ToggleLayout() override { Call([](ICIAManagerC& cia) { cia.ToggleLayout(); }); }
    void HandlePageKey(int key) override { Call([&](ICIAManagerC& cia) { cia.HandlePageKey(key); }); }
    void ShowPage(int type, bool remember, int parameter, bool force, int option, const char* title,
                  const std::vector<int>* keyIds) override
    {
        Call([&](ICIAManagerC& cia) { cia.ShowPage(type, remember, parameter, force, option, title, keyIds); });
    }
    int GetCurrentDisplayType() const override
    {
        return m_target != nullptr ? m_target->GetCurrentDisplayType() : -1;
    }
    void ShowRememberedPage() override { Call([](ICIAManagerC& cia) { cia.ShowRememberedPage(); }); }
    void ClearEffectStatusFlag() override { Call([](ICIAManagerC& cia) { cia.ClearEffectStatusFlag(); }); }
    void SetAboutTarget(int kind, int number) override
    {
        Call([&](ICIAManagerC& cia) { cia.SetAboutTarget(kind, number); });
    }
    bool HandleCategoryKey(int category) override
    {
        return m_target != nullptr && m_target->HandleCategoryKey(category);
    }
    void ShowAdvisory(const std::string& question, const std::list<int>& first, const std::list<int>& second) override
    {
        Call([&](ICIAManagerC& cia) { cia.ShowAdvisory(question, first, second); });
    }
    bool PressAdvisoryOk() override { return m_target != nullptr && m_target->PressAdvisoryOk(); }
    std::string GetChosenFile() const override { return m_target != nullptr ? m_target->GetChosenFile() : ""; }
    std::string GetChosenFolder() const override { return m_target != nullptr ? m_target->GetChosenFolder() : ""; }

private:
    // The callable runs before this returns and is never stored. That is why the lambdas above may
    // capture their parameters by reference, and why title and keyIds are passed on as plain
    // pointers.
    template <typename F> void Call(F&& call)
    {
        if (m_target != nullptr)
            call(*m_target);
    }

    // Not owned: nothing here deletes it, so it must be set to null before the target goes away.
    ICIAManagerC* m_target = nullptr;
};
