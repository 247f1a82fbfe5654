#pragma once
// Workspace areas of one size joined into a group, so that one display
// spreads over several monitors. The first area keeps its tabs and its
// current display is the master; while the group is expanded every further
// area shows a linked display (an expand display, DisplayExpandC) that
// shows the master's content and continues it: the rows (or, for the
// channel display's table, the columns) that do not fit on the master go
// to the first linked display, the next ones to the second, and so on. The
// displays of a further area move into the first area as tabs while the
// group is expanded and go back when it collapses.
//
// Positioning (AreaGroupC.cpp), expansion (AreaGroupExpansion.cpp) and the
// navigation, current-object scrolling and cursor mode
// (AreaGroupNavigation.cpp). The group owns neither the displays nor the
// areas, except the linked display it frees on collapse.
//
// GUI thread only; no lock.

#include "Console/Displays/Base/IGroupViewC.h"

#include <QString>

#include <vector>

class IAreaGroupHostC;
class IDisplayC;
class IWorkspaceAreaC;

// The arguments of the positioning, in their order.
struct GroupSyncC {
    bool follow = false;
    bool horizontal = false;
    bool clampH = false;
    bool continueH = false;
    bool vertical = false;
    bool clampV = false;
    bool continueV = false;
    bool refresh = false;
};

class AreaGroupC {
public:
    // Link kinds: what the linked displays show.
    enum LinkKind : int {
        LINK_NOTHING = 6,
        LINK_CUES = 7,
        LINK_GROUPS = 8,
        LINK_EFFECTS = 14,
        LINK_SUBMASTERS = 15,
        LINK_PRESETS = 16,
        LINK_COLOR_PALETTES = 17,
        LINK_FOCUS_PALETTES = 18,
        LINK_BEAM_PALETTES = 19,
        LINK_INTENSITY_PALETTES = 20,
        LINK_SNAPSHOTS = 23,
        LINK_PARK_ADDRESSES = 27,
        LINK_SHOW_CONTROL = 29,
        LINK_CURVES = 30,
    };
    // Display types the group tells apart.
    enum DisplayType : int {
        TYPE_PLAYBACK_STATUS = 10,
        TYPE_CHANNELS = 11,
        TYPE_PATCH = 20,
        TYPE_CUE_INDEX = 23,
        TYPE_MACRO_EDITOR = 25,
        TYPE_GROUPS = 26,
        TYPE_EXPAND = 28,
        TYPE_EFFECTS = 37,
        TYPE_PARK = 44,
        TYPE_SHOW_CONTROL = 61,
        TYPE_SUBMASTERS = 75,
        TYPE_PRESETS = 76,
        TYPE_SNAPSHOTS = 81,
        TYPE_CURVES = 86,
    };
    // Channel display formats and park modes.
    enum Format : int {
        FORMAT_BLIND_CHANNELS = 1,
        FORMAT_SPREADSHEET = 2,
        FORMAT_BLIND_TABLE = 3,
        FORMAT_LIVE_CHANNELS = 4,
        FORMAT_LIVE_TABLE = 5,
        FORMAT_BLIND_PACKED = 24,
        FORMAT_LIVE_PACKED = 25,
        PARK_CHANNELS = 9,
        PARK_TABLE = 10,
        PARK_PACKED = 26,
    };
    static constexpr int PALETTE_LIST = 3;

    explicit AreaGroupC(IAreaGroupHostC& host);
    virtual ~AreaGroupC();
    AreaGroupC(const AreaGroupC&) = delete;
    AreaGroupC& operator=(const AreaGroupC&) = delete;

    // ---- membership and queries ----
    void AddArea(IWorkspaceAreaC* area);
    // Dissolves the group when one area would be left.
    void RemoveLastArea();
    IWorkspaceAreaC* GetFirstArea() const { return m_areas.empty() ? nullptr : m_areas.front(); }
    bool IsGroupedArea(const IWorkspaceAreaC* area) const;
    bool IsLinkedDisplay(const IDisplayC* display) const;
    void RemoveLastLinkedDisplay();
    // A display that goes away: no longer master (the group then has none)
    // nor linked.
    void ForgetDisplay(const IDisplayC* display);
    // Appends a linked display (the expansion's own display, or a test's).
    void AppendLinkedDisplay(IDisplayC* display) { m_displays.push_back(display); }
    int GetGroupVisibleRows(IDisplayC* display) const;
    int GetGroupVisibleColumns(IDisplayC* display) const;
    int GetGroupColumnCount(IDisplayC* display) const;
    IDisplayC* GetMaster() const { return m_displays.front(); }
    const std::vector<IDisplayC*>& GetDisplays() const { return m_displays; }
    const std::vector<IWorkspaceAreaC*>& GetAreas() const { return m_areas; }
    int GetLinkKind() const { return m_linkKind; }
    // What an area remembered when the group expanded: the tab numbers of
    // its displays in tab order (a further area's now sit in the first
    // area) and of its current one (0: none). Also kept in a
    // WorkspaceAreaC's own members.
    std::vector<int> GetRememberedDisplays(const IWorkspaceAreaC* area) const;
    int GetRememberedCurrent(const IWorkspaceAreaC* area) const;
    bool IsExpanded() const { return m_expanded; }

    // ---- master, linked content, positioning ----
    void SetMaster(IDisplayC* display);
    void CenterLinkedDisplays(IDisplayC* master, bool relayout);
    void PositionDisplay(IDisplayC* display, bool follow, bool horizontal, bool clampH, bool vertical, bool clampV,
                         bool refresh);
    void SyncGroup(const GroupSyncC& sync);
    void SyncFrom(IDisplayC* display, bool horizontal);
    void RefreshLinkedDisplays(IDisplayC* master);
    void CopyCellSize(IDisplayC* display);
    void OnDisplayChanged(IDisplayC* display);

    // ---- expansion (AreaGroupExpansion.cpp) ----
    void ExpandArea(bool expand, int index);
    void SetExpanded(bool expand, bool lastOnly);

    // ---- navigation and cursor mode (AreaGroupNavigation.cpp) ----
    void StepUp(IDisplayC* display);
    void StepDown(IDisplayC* display);
    void PageUp(IDisplayC* display);
    void PageDown(IDisplayC* display);
    void StepLeft(IDisplayC* display);
    void StepRight(IDisplayC* display);
    void PageLeft(IDisplayC* display);
    void PageRight(IDisplayC* display);
    int ScrollToCurrent(IDisplayC* display, bool refresh);
    void ScrollToChannel(IDisplayC* display, int channel);
    void KeepChannelVisible(IDisplayC* display);
    bool GoToChannel(IDisplayC* display, int channel);
    void EnterCursorMode(IDisplayC* display);
    bool ExitCursorMode(IDisplayC* display);
    void ResetColumns(IDisplayC* display);

    // A display's format code (channel kind, park mode, patch view mode).
    static int FormatOf(const IDisplayC* display);
    static IGroupViewC* ViewOf(IDisplayC* display);

private:
    struct RememberedC {
        IWorkspaceAreaC* area = nullptr;
        std::vector<int> displays;
        int current = 0;
    };

    int LinkKindOf(IDisplayC* display) const;
    void UpdateSameMaster(IDisplayC* display);
    void ApplyKindChange(IDisplayC* display);
    void PassChannelFilter(IDisplayC* master, bool withFlags);
    void RefreshLinked();
    void SyncForMaster(IDisplayC* display, bool changed);
    void ConfirmCursor(IDisplayC* focus, bool setViewText, bool refresh);
    bool HasSpecialRowRule(IDisplayC* display) const;
    RememberedC& Remembered(IWorkspaceAreaC* area);
    // Copies the area's record into a WorkspaceAreaC's own members.
    static void MirrorRemembered(const RememberedC& record);
    void MoveTab(IWorkspaceAreaC* from, IWorkspaceAreaC* to, int index);
    // Vertical and horizontal navigation.
    bool AppliesVertically(IDisplayC* display) const;
    bool WrapsVertically(IDisplayC* display) const;
    void FinishVertical(IDisplayC* display, bool follow);
    void FinishHorizontal(IDisplayC* display, bool follow);
    int PageUpSize(IDisplayC* display) const;
    int PageDownSize(IDisplayC* display) const;
    enum class HorizontalMove {
        Step,
        Page
    };
    bool AppliesHorizontally(IDisplayC* display, HorizontalMove move, bool& wraps, bool& keyOnly) const;
    int CurrentRowOf(IDisplayC* display) const;
    void EnterCursorOn(IDisplayC* display, int row, int left);

    IAreaGroupHostC& m_host;
    bool m_expanded = false;
    std::vector<IDisplayC*> m_displays{nullptr};
    std::vector<IWorkspaceAreaC*> m_areas;
    int m_linkKind = LINK_NOTHING;
    std::vector<RememberedC> m_remembered;
};
