#pragma once
// The console's side of the button module: channel count and selections
// from the display services, the object lists (palettes, presets, groups,
// macros, effects, snapshots) from the context wrapper's show document and
// the command state from the own user's command line (each under the
// context lock, taken here), shift and the command queue of the console
// input processor. GUI thread.

#include "Console/Displays/Modules/IButtonModuleConsoleC.h"

class ContextWrapperC;

class ConsoleButtonModuleC : public IButtonModuleConsoleC {
public:
    // Object lists of these types (IButtonModuleConsoleC::Objects).
    static constexpr int TYPE_PALETTES = 3;
    static constexpr int TYPE_PRESETS = 4;
    static constexpr int TYPE_GROUPS = 5;
    static constexpr int TYPE_EFFECTS = 10;
    static constexpr int TYPE_MACROS = 13;
    static constexpr int TYPE_SNAPSHOTS = 34;

    // Reads the given context, else the running one's (ContextWrapperC::Existing).
    explicit ConsoleButtonModuleC(ContextWrapperC* context = nullptr) : m_context(context) {}

    std::vector<ModuleObjectC> Objects(int type, int kind) const override;
    bool InCommandSelection(double number) const override;
    bool IsLastCommandComplete() const override;
    int ChannelCount() const override;
    bool InLastSelection(int channel) const override;
    bool InSelection(int channel) const override;
    bool IsShiftDown() const override;
    void QueueCommands(const ModuleCommandListC& items, int source) override;
    void QueueResetCommand() override;

private:
    ContextWrapperC* Context() const;

    ContextWrapperC* m_context;
};
