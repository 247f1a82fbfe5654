#pragma once
// The button module's test bench: a console fake over lists the test fills
// (objects by type and kind, a channel count, selections, the command
// line's state, shift) that keeps every queued list rendered as text:
// "k<key>" ("k<key>x" with the extra flag), "#<n>" or the text in quotes;
// "<reset>" for the command-line reset; a deselect on release ends in "@1".

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Displays/Modules/Display5by10ButtonModuleC.h"
#include "Console/Displays/Modules/SoftSelectButtonInfoC.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FakeModuleConsoleC : public IButtonModuleConsoleC {
public:
    std::vector<ModuleObjectC> Objects(int type, int kind) const override
    {
        const auto it = objects.find({type, kind});
        return it == objects.end() ? std::vector<ModuleObjectC>() : it->second;
    }
    int ChannelCount() const override { return channels; }
    bool InLastSelection(int channel) const override { return lastSelection.count(channel) != 0; }
    bool InSelection(int channel) const override { return selection.count(channel) != 0; }
    bool InCommandSelection(double number) const override { return commandSelection.count(number) != 0; }
    bool IsLastCommandComplete() const override { return complete; }
    bool IsShiftDown() const override { return shift; }
    void QueueCommands(const ModuleCommandListC& items, int source) override
    {
        std::string text;
        for (const ModuleCommandItemC& item : items.Items()) {
            if (!text.empty())
                text += ' ';
            if (item.kind == ModuleCommandItemC::KindC::Key)
                text += "k" + std::to_string(item.number) + (item.extra ? "x" : "");
            else if (item.kind == ModuleCommandItemC::KindC::Number)
                text += "#" + std::to_string(item.number);
            else
                text += "\"" + item.text.toStdString() + "\"";
        }
        if (source != SOURCE_MODULE)
            text += " @" + std::to_string(source);
        queued.push_back(text);
    }
    void QueueResetCommand() override { queued.emplace_back("<reset>"); }

    // Objects numbered 1..count of a list.
    void Fill(int type, int kind, int count)
    {
        std::vector<ModuleObjectC>& list = objects[{type, kind}];
        for (int n = 1; n <= count; ++n)
            list.push_back({static_cast<double>(n), QStringLiteral("Obj %1").arg(n)});
    }

    std::map<std::pair<int, int>, std::vector<ModuleObjectC>> objects;
    int channels = 0;
    std::set<int> lastSelection;
    std::set<int> selection;
    std::set<double> commandSelection;
    bool complete = true;
    bool shift = false;
    std::vector<std::string> queued;
};

class ButtonModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }

    static TObjectId Target(int type, int kind = 0) { return {static_cast<double>(type), static_cast<double>(kind), -1.0}; }

    FakeModuleConsoleC console;
};
