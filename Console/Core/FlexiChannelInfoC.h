#pragma once
// The channel lists of the flexi modes that the channel display and the
// parameter, patch and preview grids show: eight slots by mode 0 to 7, of
// which modes 1 to 6 own a level list each, made empty with the object and
// deleted with it; modes 0 and 7 have none. The mode starts at 0.
// SetFlexiMode to another mode (1 to 7) rebuilds that mode's list through
// the displays' rebuild; a rebuild changes what a list holds, never the list
// object, so a list taken once stays valid as long as this object.
//
// GUI thread only; no lock (the rebuild takes the context lock itself).

#include <array>
#include <functional>
#include <memory>

class ChannelLevelListC;

class FlexiChannelInfoC {
public:
    static constexpr int MODE_COUNT = 8;
    static constexpr int FIRST_LIST_MODE = 1;
    static constexpr int LAST_LIST_MODE = 6;
    // The highest mode SetFlexiMode accepts (it has no list).
    static constexpr int LAST_MODE = 7;

    // Fills the mode's list (null for mode 7) from the show; the displays'.
    using RebuildC = std::function<void(int mode, ChannelLevelListC* list)>;

    explicit FlexiChannelInfoC(RebuildC rebuild = {});
    ~FlexiChannelInfoC();
    FlexiChannelInfoC(const FlexiChannelInfoC&) = delete;
    FlexiChannelInfoC& operator=(const FlexiChannelInfoC&) = delete;

    // The list of the mode, current or not, as its last rebuild left it;
    // null for every mode outside 1 to 6. Changes and rebuilds nothing.
    ChannelLevelListC* GetFlexiList(int mode) const;
    int GetFlexiMode() const { return m_mode; }
    // To another mode of 1 to 7: stores it and rebuilds its list. The same
    // mode does nothing; a mode outside 1 to 7 asserts and is ignored.
    void SetFlexiMode(int mode);
    // Rebuilds the current mode's list (nothing in mode 0).
    void UpdateFlexiLists();

private:
    std::array<std::unique_ptr<ChannelLevelListC>, MODE_COUNT> m_lists;
    int m_mode = 0;
    RebuildC m_rebuild;
};
