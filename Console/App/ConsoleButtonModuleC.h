#pragma once
// The console's side of the button module: channel count and selections
// from the display services (context lock taken here), shift and the
// command queue of the console input processor. The object lists of the
// show (palettes, presets, groups, macros, effects, snapshots) are not
// read yet: those lists show their empty slots. GUI thread.

#include "Console/Displays/Modules/IButtonModuleConsoleC.h"

class ConsoleButtonModuleC : public IButtonModuleConsoleC {
public:
    int ChannelCount() const override;
    bool InLastSelection(int channel) const override;
    bool InSelection(int channel) const override;
    bool IsShiftDown() const override;
    void QueueCommands(const ModuleCommandListC& items, int source) override;
    void QueueResetCommand() override;
};
