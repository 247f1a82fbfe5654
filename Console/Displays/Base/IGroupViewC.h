#pragma once
// What the workspace's area group reads and sets on a display beyond the
// grid interface of IDisplayC: the display's format (channel display kind,
// park mode, patch view mode), its flexi lists, channel cell size,
// category flags and pages, the cue list it shows, its option value and
// where the show's current object lies in its list. A display that takes
// part in area groups implements it next to IDisplayC; the group reaches it
// by a cross cast. The bodies are the plain default of a display without
// any of it. GUI thread.

#include "ShowDataObjects/Core/TObjectId.h"

#include <array>
#include <utility>

// The show's current object as the group looks for it.
struct GroupCurrentObjectC {
    // The number of the user's current channel; -1 for none.
    int channel = -1;
    // The command context's current target (number, list, part).
    TObjectId target{-1.0, -1.0, -1.0};
    // The channel view the channel display follows (context kind and, for
    // palettes, the palette kind).
    int channelViewKind = 6;
    int channelViewTarget = 0;
};

class IGroupViewC {
public:
    static constexpr int CATEGORY_COUNT = 4;
    using CategoryFlagsT = std::array<bool, CATEGORY_COUNT>;

    virtual ~IGroupViewC() = default;

    // Channel display: its kind (1 to 5, 24, 25); park display: its mode
    // (9, 10, 26); patch display: its view mode; 0 for others.
    virtual int GetViewFormat() const { return 0; }
    // A channel display in a cell kind shows a flexi list (not all
    // channels).
    virtual bool ShowsFlexiList() const { return false; }
    // All channels listed: scrolling snaps to whole pages.
    virtual bool IsPlainFormat() const { return false; }
    virtual int GetLiveFlexiMode() const { return 0; }
    virtual int GetBlindFlexiMode() const { return 0; }
    // The channel grid's cell width and height; (0, 0) without a grid.
    virtual std::pair<int, int> GetCellSize() const { return {0, 0}; }
    // Lays the channel grid out with the cell size (full repaint).
    virtual void SetCellSize(int width, int height)
    {
        (void)width;
        (void)height;
    }
    // The four category flags of the current format (channel display) or
    // the park display's own.
    virtual CategoryFlagsT GetCategoryFlags() const { return {}; }
    // The category key 1 to 3 (intensity, focus, colour), any other beam:
    // a channel grid switches its short cells, a table shows or collapses
    // the category, first taking in its defaults when asked and the set has
    // none of it.
    virtual void ToggleCategory(int categoryKey, bool addDefaults)
    {
        (void)categoryKey;
        (void)addDefaults;
    }
    // The cue list a playback status display shows.
    virtual double GetCueListNumber() const { return 0.0; }
    // The patch display's second view value; the groups display's option
    // flag (0 or 1).
    virtual int GetViewOption() const { return 0; }
    // The row of the current object in the display's own list; -1 when it
    // has none there.
    virtual int FindCurrentRow(const GroupCurrentObjectC& current) const
    {
        (void)current;
        return -1;
    }
    // The channel a column of the table format shows; -1 for none.
    virtual int ChannelOfColumn(int column) const
    {
        (void)column;
        return -1;
    }
};
