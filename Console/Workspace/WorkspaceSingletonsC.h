#pragma once
// The workspace's singletons in the console core's one creation order:
// VekVersion and FontCache first, the key help last; the macro player and
// the surface managers come from the hooks above (null: none), called at
// their own slots. Teardown mirrors it: the key help and then the text
// catalogue go after every other singleton. GUI thread.

#include "Console/Input/ISingletonHooksC.h"

class WorkspaceSingletonsC final : public ISingletonHooksC {
public:
    explicit WorkspaceSingletonsC(ISingletonHooksC* above = nullptr)
        : m_above(above)
    {
    }

    void CoreStarting(ConsoleCoreC& core) override
    {
        if (m_above != nullptr)
            m_above->CoreStarting(core);
    }
    void Create(Slot slot) override;
    void Destroy(Slot slot) override;
    IMacroManagerC* MacroPlayer() override { return m_above != nullptr ? m_above->MacroPlayer() : nullptr; }

private:
    ISingletonHooksC* m_above;
};
