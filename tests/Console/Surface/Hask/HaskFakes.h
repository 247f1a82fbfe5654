/*
 * Stands in for both sides of HaskDevice. A test sets the console's public fields, calls the
 * device, and then looks at queue, texts, log and sent. Setting a field notifies nobody, since
 * listeners and observers are not kept. The reads ignore the user number, so one set of fields
 * answers for every user.
 */
#pragma once
// A console and a HID link for the remote's model: the console records what
// is queued, sent and logged and answers reads from plain fields; the link
// records every drawing command (with a copy of its data).

#include "Console/Surface/Hask/IHaskConsoleC.h"
#include "Hardware/Hask/IHaskDrawTargetC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// One queued list as readable words: keys by id ("k10"), numbers ("n58"),
// texts ("t...").
struct QueuedC {
    int user;
    std::vector<std::string> items;
};

class FakeHaskConsoleC final : public IHaskConsoleC {
public:
    int OwnUserId() const override { return 1; }
    // Turns each item into one word and keeps the order: key 45 becomes "k45", number 58 becomes
    // "n58". Any other kind counts as text, and a null text gives a bare "t".
    void QueueItems(const CommandItemListC& items, int user) override
    {
        QueuedC queued{user, {}};
        for (const CommandItemC& item : items.Items()) {
            if (item.GetKind() == CommandItemC::KIND_KEY)
                queued.items.push_back("k" + std::to_string(item.GetNumber()));
            else if (item.GetKind() == CommandItemC::KIND_NUMBER)
                queued.items.push_back("n" + std::to_string(item.GetNumber()));
            else
                queued.items.push_back("t" + std::string(item.GetText() ? item.GetText() : ""));
        }
        queue.push_back(queued);
    }
    // Written as the same word that key 552 gets in QueueItems, so a test compares a reset alike
    // whichever way it was queued.
    void QueueReset(int user) override { queue.push_back({user, {"k552"}}); }
    // Kept apart from queue and stored as it is, without the "t" in front.
    void SendTextCommand(const std::string& text, int user) override { texts.push_back({user, {text}}); }
    void LogEvent(const QString& text, const QString& eventId) override
    {
        log.push_back(text.toStdString() + "/" + eventId.toStdString());
    }
    bool ContextExists(int) const override { return contextExists; }
    // Creates nothing: while contextExists is false this fails too, so a test can play a user
    // whose context cannot be made.
    bool EnsureContext(int) override { return contextExists; }
    // On failure the caller's state is left as it was.
    bool ReadCommandLine(int, HaskCommandLineStateC& state) const override
    {
        if (!contextExists)
            return false;
        state = line;
        return true;
    }
    std::string InputMessage(int) const override { return inputMessage; }
    bool InputMessageFlag(int) const override { return false; }
    // Without a context the type is 0, whatever controllerType holds.
    int ControllerType(int) const override { return contextExists ? controllerType : 0; }
    // A negative targetLevel stands for no target; 0 is a real level and is reported.
    bool TargetChannelLevel(int, int& level) const override
    {
        if (targetLevel < 0)
            return false;
        level = targetLevel;
        return true;
    }
    std::vector<int> SelectedChannels(int) const override { return selected; }
    // A channel missing from the map yields a default record, not an error.
    HaskChannelPatchC ChannelPatch(int channel) const override
    {
        const auto found = patch.find(channel);
        return found == patch.end() ? HaskChannelPatchC{} : found->second;
    }
    // The kind of level list asked for is ignored. A channel without an entry returns false and
    // leaves level untouched, which differs from a level of 0.
    bool ChannelLevel(int, HaskLevelList, int channel, int& level) const override
    {
        const auto found = levels.find(channel);
        if (found == levels.end())
            return false;
        level = found->second;
        return true;
    }
    bool ChannelParked(int) const override { return false; }
    int ChannelCount() const override { return 100; }
    // Empties all three, so nothing the caller left in the strings passes for a playback text.
    void PlaybackTexts(std::string& current, std::string& pending, std::string& cueNumber) const override
    {
        current.clear();
        pending.clear();
        cueNumber.clear();
    }
    // Reports success but does not store the listener, so it is never called back.
    bool AddCommandLineListener(int, CommandLineListener*) override { return contextExists; }
    void RemoveCommandLineListener(int, CommandLineListener*) override {}
    void RegisterObserver(DataObserverC*, const std::vector<int>&) override {}
    void UnregisterObserver(DataObserverC*) override {}
    BlinkPhaseC* Blink() override { return blink; }

    bool contextExists = true;
    int controllerType = 6;
    int targetLevel = -1;
    HaskCommandLineStateC line;
    std::string inputMessage;
    std::vector<int> selected;
    std::map<int, HaskChannelPatchC> patch;
    std::map<int, int> levels;
    BlinkPhaseC* blink = nullptr;
    std::vector<QueuedC> queue;
    std::vector<QueuedC> texts;
    std::vector<std::string> log;
};

struct DrawnC {
    int slot;
    Hask::DrawCommandC command;
    std::vector<std::uint8_t> data;
    std::string Text() const { return std::string(data.begin(), data.end()); }
};

class RecordingDrawTargetC final : public Hask::IHaskDrawTargetC {
public:
    // The bytes are copied during the call because the buffer belongs to the sender. The stored
    // command then loses its pointer and length, so that nothing reads a buffer that may be gone;
    // the size is that of the data vector.
    bool SendCommand(int slot, const Hask::DrawCommandC& command) override
    {
        DrawnC drawn{slot, command, {}};
        if (command.data)
            drawn.data.assign(command.data, command.data + command.dataLength);
        drawn.command.data = nullptr;
        drawn.command.dataLength = 0;
        sent.push_back(drawn);
        // The link accepts everything, so the model never sees a failed send here.
        return true;
    }
    // The texts sent right after the region flag of the region.
    std::vector<std::string> TextsOfRegion(int region) const
    {
        std::vector<std::string> texts;
        // No region is chosen yet, so texts sent before the first flag are left out. A flag holds
        // until the next one: after flag 3, "a", "b", flag 7, "c", region 3 gives "a" and "b".
        int current = -1;
        for (const DrawnC& drawn : sent) {
            if (drawn.command.command == Hask::HaskCommand::REGION_FLAG)
                current = drawn.command.id;
            else if (drawn.command.command == Hask::HaskCommand::TEXT && current == region)
                texts.push_back(drawn.Text());
        }
        return texts;
    }
    std::vector<DrawnC> sent;
};

// The painting of the image receiver needs a QGuiApplication: offscreen.
inline bool EnsureGuiApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        // Must precede the construction below, which is when Qt picks its platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these are static and not locals.
        static int argc = 1;
        static char name[] = "test_Console";
        static char* argv[] = {name, nullptr};
        // Kept to the end of the process (Qt Gui's statics go first at exit).
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
    // False when an application without Gui was there before; the suites then skip their tests.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
