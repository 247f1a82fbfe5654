#pragma once
// The console's side of IHaskConsoleC: the context wrapper (contexts,
// levels, show), the input processor (queues), its message lines, the
// message log, the data-change notifier, the blink phase and the playback
// cache. Every member may be null; what it serves is then empty.
//
// GUI thread only. Reads of contexts, levels and the show take the context
// lock (owner labels "HaskDevice ...").

#include "Console/Surface/Hask/IHaskConsoleC.h"

class ContextWrapperC;
class ConsoleInputProcessorC;
class InputProcessorMessageManager;
class MessageLogWrapper;
class DataNotifierC;
class PlaybackCacheC;
class ContextC;
class ICommandLineC;

struct HaskConsoleServicesC {
    ContextWrapperC* wrapper = nullptr;
    ConsoleInputProcessorC* input = nullptr;
    InputProcessorMessageManager* messages = nullptr;
    MessageLogWrapper* log = nullptr;
    DataNotifierC* notifier = nullptr;
    BlinkPhaseC* blink = nullptr;
    PlaybackCacheC* playbacks = nullptr;
};

class HaskConsoleC final : public IHaskConsoleC {
public:
    explicit HaskConsoleC(HaskConsoleServicesC services) : m_services(services) {}

    int OwnUserId() const override;
    void QueueItems(const CommandItemListC& items, int user) override;
    void QueueReset(int user) override;
    void SendTextCommand(const std::string& text, int user) override;
    void LogEvent(const QString& text, const QString& eventId) override;
    bool ContextExists(int user) const override;
    bool EnsureContext(int user) override;
    bool ReadCommandLine(int user, HaskCommandLineStateC& state) const override;
    std::string InputMessage(int user) const override;
    bool InputMessageFlag(int user) const override;
    int ControllerType(int user) const override;
    bool TargetChannelLevel(int user, int& level) const override;
    std::vector<int> SelectedChannels(int user) const override;
    HaskChannelPatchC ChannelPatch(int channel) const override;
    bool ChannelLevel(int user, HaskLevelList list, int channel, int& level) const override;
    bool ChannelParked(int channel) const override;
    int ChannelCount() const override;
    void PlaybackTexts(std::string& current, std::string& pending, std::string& cueNumber) const override;
    bool AddCommandLineListener(int user, CommandLineListener* listener) override;
    void RemoveCommandLineListener(int user, CommandLineListener* listener) override;
    void RegisterObserver(DataObserverC* observer, const std::vector<int>& kinds) override;
    void UnregisterObserver(DataObserverC* observer) override;
    BlinkPhaseC* Blink() override { return m_services.blink; }

private:
    // Needs the context lock held.
    ContextC* Context(int user, bool create) const;
    ICommandLineC* Line(int user) const;
    std::vector<int> SelectedLocked(int user) const;
    bool MainLevelLocked(int channel, int& level) const;

    HaskConsoleServicesC m_services;
};
