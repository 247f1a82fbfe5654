#pragma once
// The console's side of the strips: what the command line, the message line
// and the soft-key labels read, from the console core of the workspace, its
// context wrapper and the input processor's singletons. The core outlives
// every strip made with it.
//
// GUI thread. The command-line reads, the context kind, the parked
// channels and the show-control walk take the context lock themselves
// ("ConsoleLineSourcesC").

#include "Console/Displays/Lines/ICommandLineSourceC.h"
#include "Console/Displays/Lines/IMessageLineSourceC.h"
#include "Console/Displays/Lines/ISoftkeyLabelSourceC.h"

class ConsoleCoreC;

class ConsoleLineSourcesC : public ICommandLineSourceC, public IMessageLineSourceC, public ISoftkeyLabelSourceC {
public:
    explicit ConsoleLineSourcesC(ConsoleCoreC& core) : m_core(core) {}

    // ---- ICommandLineSourceC ----
    CommandLineTextsC Read() override;
    bool IsLive() override;

    // ---- IMessageLineSourceC ----
    QString Prompt() override;
    QString UserMessage() override;
    QString TimeText() override;
    QString ShowName() override;
    QString ShowInfo() override;
    int NetworkState() override;
    int UserId() override;
    MultiConsoleFactsC MultiConsole() override;
    void CommandQueueState(bool& enabled, bool& running) override;
    std::array<int, MASTER_COUNT> MasterLevels() override;
    bool HasParkedChannels() override;
    std::vector<ShowControlStateC> ShowControlLists() override;

    // ---- ISoftkeyLabelSourceC ----
    QString Label(int key) const override;
    QString NextPageLabel(int key) const override;
    int KeyCode(int key) const override;

private:
    ConsoleCoreC& m_core;
};
