#pragma once
// The channel lists of the flexi modes for one owner display (the channel
// grid, the parameter, patch and preview grids): eight slots by mode 0 to 7,
// of which modes 1 to 6 own a level list each, made empty with the object
// and deleted with it; modes 0 and 7 have none (the owner shows every
// channel). A list object never changes: a rebuild edits what it holds.
//
//   1 "Show Channels"      selected, the cue lists' channels, the target's
//   2 "Active Channels"    selected, the target's active channels
//   3 "Moved Channels"     selected, the target's moved channels
//   4 "Selected Channels"  selected (kept while the selection is empty)
//   5 the park list        the runtime's two park lists
//   6 "Patched Channels"   selected, the patched channels
//   7 address filter       no list: the owner is told while the command
//                          line holds channels in the patch-by-address kind
//
// The current mode's list is rebuilt on a forced update (a change of mode)
// and, for every mode but 4, on every fourth update; mode 4 on every update.
// A rebuild marks the wanted channels in a fixed 5000-bit set and then adds
// and removes records in place, so that an unchanged list costs no
// allocation; the owner is told only when something changed. Every list
// holds its channels once each, ascending, within 1 to the channel count.
//
// An observer of data kinds 0 (the show: the cue lists' channels are
// added, never removed), 18 (the patch: the patched channels are taken
// again) and 44 (once per pass: the update, while the owner is shown).
//
// GUI thread only. UpdateFlexiLists takes the context lock itself
// ("FlexiChannelInfoC UpdateFlexiLists"), and so do the readings of the cue
// lists' and the patched channels (at construction and on kinds 0 and 18).

#include "Console/Core/DataObserverC.h"

#include <array>
#include <bitset>
#include <memory>

class ChannelLevelListC;
class DataNotifierC;
class IFlexiChannelSourceC;
class IFlexiOwnerC;

class FlexiChannelInfoC : public DataObserverC {
public:
    static constexpr int MODE_COUNT = 8;
    static constexpr int FIRST_LIST_MODE = 1;
    static constexpr int LAST_LIST_MODE = 6;
    // The highest mode SetFlexiMode accepts (it has no list).
    static constexpr int LAST_MODE = 7;
    static constexpr int MODE_ALL = 0;
    static constexpr int MODE_SHOW = 1;
    static constexpr int MODE_ACTIVE = 2;
    static constexpr int MODE_MOVED = 3;
    static constexpr int MODE_SELECTED = 4;
    static constexpr int MODE_PARKED = 5;
    static constexpr int MODE_PATCHED = 6;
    static constexpr int MODE_ADDRESS_FILTER = 7;
    static constexpr int MAX_CHANNELS = 5000;
    // Data kinds observed.
    static constexpr int KIND_SHOW = 0;
    static constexpr int KIND_PATCH = 18;
    static constexpr int KIND_PASS = 44;
    // The command context's kind of the patch by address.
    static constexpr int CONTEXT_PATCH_BY_ADDRESS = 24;
    // The runtime's park lists.
    static constexpr int CHANGE_KIND_PARK = 14;
    static constexpr int CHANGE_KIND_SCALED_PARK = 22;
    // Non-forced rebuilds come on this pass of every four.
    static constexpr int PASSES = 4;

    // Registers with the notifier (when given) for kinds 0, 18 and 44, then
    // takes the show's and the patched channels at once. The source and the
    // owner outlive the object; either may be null (nothing is read, or
    // nobody is told).
    FlexiChannelInfoC(IFlexiChannelSourceC* source, IFlexiOwnerC* owner, DataNotifierC* notifier);
    ~FlexiChannelInfoC() override;
    FlexiChannelInfoC(const FlexiChannelInfoC&) = delete;
    FlexiChannelInfoC& operator=(const FlexiChannelInfoC&) = delete;

    // The list of the mode, current or not, as its last rebuild left it;
    // null for every mode outside 1 to 6. Changes and rebuilds nothing.
    ChannelLevelListC* GetFlexiList(int mode) const;
    int GetFlexiMode() const { return m_Mode; }
    // Another mode of 0 to 7: stores it and updates at once (forced). The
    // same mode does nothing; a mode outside 0 to 7 is ignored.
    void SetFlexiMode(int mode);
    // Rebuilds the current mode's list when due (always when forced).
    // Takes the context lock.
    void UpdateFlexiLists(bool force);

    void DoRefresh() override;

    const ChannelLevelListC& GetShowChannels() const { return *m_ShowChannels; }
    const ChannelLevelListC& GetPatchedChannels() const { return *m_PatchedChannels; }

private:
    void TakeShowChannels();
    void TakePatchedChannels();
    // Marks the channels of the list that lie within 1..count.
    void MarkChannels(const ChannelLevelListC* list, int count);
    // Brings the list in line with the marks; true when it changed.
    bool ApplyBits(ChannelLevelListC& list, int count);
    // Marks the mode's channels (the lock held).
    void MarkModeChannels(int count);

    std::array<std::unique_ptr<ChannelLevelListC>, MODE_COUNT> m_Lists;
    std::bitset<MAX_CHANNELS> m_Bits;
    std::unique_ptr<ChannelLevelListC> m_ShowChannels;
    std::unique_ptr<ChannelLevelListC> m_PatchedChannels;
    // Compared against in mode 7; nothing fills it.
    std::unique_ptr<ChannelLevelListC> m_ReferenceList;
    int m_Mode = MODE_ALL;
    int m_PassCount = 0;
    IFlexiChannelSourceC* m_Source;
    IFlexiOwnerC* m_Owner;
};
