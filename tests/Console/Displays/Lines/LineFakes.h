/*
 * Stands in for the three sources the strips read and for the queue their soft keys write to. A
 * test sets plain fields, then refreshes or touches the display, and the overridden reads return
 * whatever the fields hold at that moment. Traffic the other way ends in the recording queue,
 * which appends and executes nothing, so a test can check what was queued and in which order. The
 * displays get these objects by address, so a test declares them before the display that uses
 * them.
 */
#pragma once
// The fakes the strips' tests share: a command line, a message-line source
// and a soft-key source with plain fields, and a queue that records what
// the controls queue.

#include "Console/Displays/Lines/ICommandLineSourceC.h"
#include "Console/Displays/Lines/IMessageLineSourceC.h"
#include "Console/Displays/Lines/ISoftkeyLabelSourceC.h"
#include "Controls/IControlCommandQueueC.h"

#include <array>
#include <vector>

struct LineCommandSourceFakeC : ICommandLineSourceC {
    CommandLineTextsC texts;
    bool live = true;
    CommandLineTextsC Read() override { return texts; }
    bool IsLive() override { return live; }
};

struct MessageSourceFakeC : IMessageLineSourceC {
    QString prompt;
    QString message;
    QString time;
    QString showName;
    QString showInfo;
    int network = 1;
    int user = 1;
    MultiConsoleFactsC facts;
    bool queueEnabled = true;
    bool queueRunning = true;
    std::array<int, MASTER_COUNT> masters = {100, 100, 100};
    bool parked = false;
    std::vector<ShowControlStateC> lists;
    bool popup = false;

    QString Prompt() override { return prompt; }
    QString UserMessage() override { return message; }
    QString TimeText() override { return time; }
    QString ShowName() override { return showName; }
    QString ShowInfo() override { return showInfo; }
    int NetworkState() override { return network; }
    int UserId() override { return user; }
    MultiConsoleFactsC MultiConsole() override { return facts; }
    void CommandQueueState(bool& enabled, bool& running) override
    {
        enabled = queueEnabled;
        running = queueRunning;
    }
    std::array<int, MASTER_COUNT> MasterLevels() override { return masters; }
    bool HasParkedChannels() override { return parked; }
    std::vector<ShowControlStateC> ShowControlLists() override { return lists; }
    bool IsPopupActive() override { return popup; }
};

struct SoftkeySourceFakeC : ISoftkeyLabelSourceC {
    std::array<QString, 6> labels;
    std::array<QString, 6> next;
    // Six different codes let a test tell from a queued number which key was hit: 501 is key 0,
    // 503 is key 2.
    std::array<int, 6> codes = {501, 502, 503, 504, 505, 506};
    // at() throws for a key outside 0 to 5, so a wrong index shows up as a test failure instead of
    // a read past the array.
    QString Label(int key) const override { return labels.at(key); }
    QString NextPageLabel(int key) const override { return next.at(key); }
    int KeyCode(int key) const override { return codes.at(key); }
};

struct LineQueuedC {
    ControlCommandListC items;
    ControlQueueOptionsC options;
};

struct LineRecordingQueueC : IControlCommandQueueC {
    std::vector<LineQueuedC> queued;
    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        // Both arguments are copied into the entry, so it stays valid after the caller's list is
        // gone.
        queued.push_back({items, options});
    }
};
