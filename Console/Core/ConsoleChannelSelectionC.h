#pragma once
// Per channel, three flags the channel displays draw often: in the console
// user's current selection, in the user's last selection, and without an
// entry in the live channel list (unleveled). The main pass refreshes them
// (SetTheData, then DoUpdate); when any flag changed the cache reports one
// change, which the data-change notifier delivers as data kind 19.
//
// Locking: SetTheData reads the live channel list, which the fade thread
// changes, so the caller holds the context lock ("ContextWrapper Data")
// around it; the main pass refreshes the cache inside its "Main" section.
// The tracked lock "ConsoleChannelSelectionC" guards only the dirty flag.
// The flags are read on the GUI thread without a lock.
//
// The flags follow only which channels have a record in each list, so a
// refresh whose lists, their layout stamps and record counts and the
// channel count all stayed as last seen reads no channel (a record made or
// removed moves its list's layout stamp on).

#include "Common/TrackedMutexC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <array>
#include <cstdint>

class ConsoleChannelSelectionC : public ChangeSetC {
public:
    static constexpr int MAX_CHANNELS = 5000;

    struct EntryC {
        bool m_selected = false;
        bool m_lastSelected = false;
        bool m_unleveled = false;
    };

    ConsoleChannelSelectionC();

    // Needs the context lock held. Refreshes channels 1..channelCount (cut
    // to 1..5000); a missing selection counts as empty, a missing live
    // channel list leaves every channel unleveled. Reads no channel when
    // nothing it depends on changed since the last call.
    void SetTheData(const ChannelLevelListC* current, const ChannelLevelListC* last,
                    const ChannelLevelListC* live, int channelCount);
    // Reports one change when a flag changed since the last DoUpdate.
    void DoUpdate();

    // The entry of channel index + 1; null outside the channels in use.
    const EntryC* GetEntry(int index) const;
    int GetChannelCount() const { return m_channelCount; }

private:
    // One list as last read: the list, its layout stamp and record count.
    struct ListSeenC {
        const ChannelLevelListC* list = nullptr;
        std::uint32_t stamp = 0;
        int count = 0;
        bool operator==(const ListSeenC&) const = default;
    };
    struct InputsC {
        ListSeenC current;
        ListSeenC last;
        ListSeenC live;
        int channelCount = 0;
        bool operator==(const InputsC&) const = default;
    };
    static ListSeenC Seen(const ChannelLevelListC* list);

    void MarkDirty(const char* ownerLabel);

    std::array<EntryC, MAX_CHANNELS> m_entries{};
    int m_channelCount = 0;
    InputsC m_read;
    bool m_haveRead = false;
    TrackedMutexC m_lock{"ConsoleChannelSelectionC"};
    bool m_dirty = false; // guarded by m_lock
};
