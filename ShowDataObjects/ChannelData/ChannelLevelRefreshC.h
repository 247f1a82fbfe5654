#pragma once
// The channel level functions that the show data root calls to bring its
// stored level lists up to date: CopyChannelValues refreshes the entries of
// the listed channels against the patch; UpdateChannelTimestamps brings a
// list's channel references up to date when its stamp is older than the
// show's change stamp. They belong to the channel data functions; the root
// reaches them through this seam, whose plain default changes nothing.
// Called under the context lock.

class ChannelLevelListC;
class IShowDataC;

class ChannelLevelRefreshC {
public:
    virtual ~ChannelLevelRefreshC() = default;

    // list: the level list to refresh; filter: the channels (null: every
    // channel of list); base, extra: further lists (null: list itself).
    virtual void CopyChannelValues(IShowDataC* root, ChannelLevelListC* list, const ChannelLevelListC* filter,
                                   ChannelLevelListC* base, bool allowWithoutBase, ChannelLevelListC* extra)
    {
    }
    virtual int UpdateChannelTimestamps(ChannelLevelListC* list, IShowDataC* root) { return 0; }

    // The default: changes nothing.
    static ChannelLevelRefreshC& Default();
};
