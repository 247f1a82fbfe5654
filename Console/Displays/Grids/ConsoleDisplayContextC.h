#pragma once
// The display context over the console's context wrapper and input
// processor: the context lock, the show document, the own context's kind,
// target and selections, the runtime's park lists and live levels, the
// fixture kind of a channel, the flexi lists, and the command queue. The
// workspace installs it in the display services. GUI thread; see
// IDisplayContextC for the lock.

#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IListRowsContextC.h"
#include "Console/Displays/Base/IPatchGridContextC.h"
#include "Console/Displays/Base/IPlaybackCuesC.h"

#include "ShowDataObjects/Core/ChangeSetC.h"

#include <cstdint>
#include <functional>

class ContextWrapperC;
class ConsoleInputProcessorC;

class ParsedCommandC;

class ConsoleDisplayContextC : public IDisplayContextC, public IPlaybackCuesC, public IListRowsContextC,
                               public IPatchGridContextC {
public:
    // Null wrapper or processor: the application's, when it exists at the
    // time of a call.
    explicit ConsoleDisplayContextC(ContextWrapperC* wrapper = nullptr, ConsoleInputProcessorC* processor = nullptr)
        : m_wrapper(wrapper)
        , m_processor(processor)
    {
    }
    // Leaves the live list it watches (under the lock) while that list is
    // still the wrapper's.
    ~ConsoleDisplayContextC() override;
    ConsoleDisplayContextC(const ConsoleDisplayContextC&) = delete;
    ConsoleDisplayContextC& operator=(const ConsoleDisplayContextC&) = delete;

    TrackedMutexC* Lock() override;
    void RefreshReferences(int mode, const TObjectId& target) override;
    IShowDataC* Show() override;
    int ContextKind() override;
    bool IsKindFromList() override;
    // ---- IPlaybackCuesC (needs the lock) ----
    bool PlaybackCues(int cueList, std::vector<double>& fading, double& current) override;
    // ---- IListRowsContextC (needs the lock) ----
    bool HasSelectedTargets() override;
    bool IsSelectedTarget(double number) override;
    bool IsSelectedPart(double part) override;
    int FaderOfCueList(int cueList) override;
    bool ShowControlStatus(int list, QString& text, int& state) override;
    int SelectionChannel() override;
    bool KeepsTarget() override;
    TObjectId CurrentTarget() override;
    TObjectId CurrentCue() override;
    const ChannelLevelListC* LastSelection() override;
    const ChannelLevelListC* Selection() override;
    const ChannelLevelListC* Highlight() override;
    const ChannelLevelListC* RuntimeList(int changeKind) override;
    bool LiveState(int channel, ChannelLevelC& out) override;
    // Counts the live output list's change reports (the fade tick marks it
    // whenever it wrote an output value; the main pass hands the marks on);
    // watching another list (a new live state) moves the count too.
    bool LiveLevelsVersion(std::uint64_t& version) override;
    bool IsConventional(int channel) override;
    const ChannelLevelListC* TargetLevels(bool tracking) override;
    bool CommandLineHoldsChannels() override;
    const ShowObjectListC* ParkedAddresses() override;
    bool TargetsAddresses() override;
    void QueueResetCommand() override;
    void QueueCommands(const CommandItemListC& items, int commandKind) override;
    // A grid's display was resized or zoomed: handed to the workspace's
    // area group (null: nothing).
    void UpdateLinkedDisplay(IDisplayC* display) override
    {
        if (linkedDisplayChanged)
            linkedDisplayChanged(display);
    }
    void ZoomLinkedDisplays(IDisplayC* display) override
    {
        if (linkedDisplaysZoomed)
            linkedDisplaysZoomed(display);
    }
    // A grid followed the selection to another channel: handed to the
    // workspace, which brings the display's linked displays in step once
    // the caller's context lock is released.
    void SyncLinkedDisplays(IDisplayC* display, int channel) override
    {
        (void)channel;
        if (linkedDisplaysSynced)
            linkedDisplaysSynced(display);
    }

    // ---- IPatchGridContextC (GUI thread) ----
    // The context wrapper's shared map (the own default without one).
    RowMapC& RowMap() override;
    // The addresses and the patch part of the own command being typed
    // (context lock held by the caller).
    std::vector<int> CommandLineAddresses() override;
    int CommandLinePart() override;
    IBrenixACNFrameworkC* Framework() override;

    std::function<void(IDisplayC*)> linkedDisplayChanged;
    std::function<void(IDisplayC*)> linkedDisplaysZoomed;
    std::function<void(IDisplayC*)> linkedDisplaysSynced;

private:
    ContextWrapperC* Wrapper() const;
    ConsoleInputProcessorC* Processor() const;
    // The own user's command being typed; null when none.
    ParsedCommandC* OwnCommand() const;

    // Counts the reports of the live list it is attached to. Its calls come
    // under the context lock (the list reports under it).
    class LiveWatchC : public ChangeSetC::ChangeObserverC {
    public:
        void OnDataChanged(double, double, int) override { ++m_count; }
        std::uint64_t m_count = 0;
    };

    ContextWrapperC* m_wrapper;
    ConsoleInputProcessorC* m_processor;
    LiveWatchC m_liveWatch;
    // The live list m_liveWatch is attached to; null when none.
    ChannelLevelListC* m_watchedLive = nullptr;
};
