#pragma once
// Records the operator's surface into a snapshot record and calls it back:
// the CIA size, the fader-module slots, the areas with their displays and
// each display's view, the area group, the encoder page, the fader pages
// with what the faders hold, the button modules and the user's filters.
// The recall applies only what the record's include flags name.
//
// The faders come back as event texts ("LoadCue 0 Cue 2 40000", "SubMove 3
// 55", "GrandmasterMove 1 80"; the command keyword buffers' words, a cue in
// the show data's units of 1/10000): each runs by itself and the operator's
// command line stays as it was, half-typed or not. The filters go through
// the filter keys, which the input processor runs the same way. Only the
// switch of the context between Live and Preview is a typed command, after
// a reset of the line, as the Live and Preview keys work.
//
// A record is outside input (a show's snapshot, "wsconfig.dat"): a display
// type that cannot be made is skipped, a tab number outside 1..511 or in
// use gets a free one (the factory's rule), a monitor without an area
// takes the area for new displays, and at most MAX_DISPLAY_RECORDS display
// records are applied.
//
// Works over the workspace (ISnapshotWorkspaceC) and the console
// (ISnapshotConsoleC); the console's side takes the context lock where the
// show's fader pages and the user's filters are touched. GUI thread.

#include <cstdint>

class CommandItemListC;
class IDisplayC;
class ISnapshotConsoleC;
class ISnapshotWorkspaceC;
class SnapshotDataC;
class SnapshotModuleC;

class WorkspaceSnapshotC {
public:
    static constexpr int MAX_DISPLAY_RECORDS = 511;
    static constexpr const char* RECORD_LOCK_OWNER = "WorkspaceManagerC SnapshotRecord";
    static constexpr const char* RECALL_LOCK_OWNER = "WorkspaceManagerC SnapshotRecall";
    // Module record state word: the selection value and, on slot 2's
    // record, the combined module's flags.
    static constexpr std::int32_t STATE_SELECTION_MASK = 0x1F;
    static constexpr std::int32_t STATE_COMBINED_SHOWN = 1 << 7;
    static constexpr std::int32_t STATE_PAIR_EXPANDED = 1 << 6;
    static constexpr std::int32_t STATE_PAIR_TOP = 1 << 5;
    static constexpr int MODULE_LIST_SLOTS = 0;
    static constexpr int MODULE_LIST_TABS = 1;
    // Module record entries.
    static constexpr int ENTRY_TOP = 0;
    static constexpr int ENTRY_BOTTOM = 1;
    static constexpr int ENTRY_THIRD = 2;
    // Console keys and command words.
    static constexpr int KEY_RESET = -1;
    static constexpr int KEY_CUE = 26;
    static constexpr int KEY_ENTER = 38;
    static constexpr int KEY_LIVE = 44;
    static constexpr int KEY_PREVIEW = 45;
    static constexpr int KEY_ADD_FILTER_PARAMETER = 803;
    static constexpr int KEY_ADD_FILTER_CATEGORY = 804;
    static constexpr int TYPE_SLIDER_MODULE = 4;
    static constexpr int TYPE_BUTTON_MODULE = 5;

    WorkspaceSnapshotC(ISnapshotWorkspaceC& workspace, ISnapshotConsoleC& console);

    // Clears the record's content and fills it from the surface. Takes the
    // context lock (through the console) around the fader pages and the
    // filters.
    void Record(SnapshotDataC& record);
    // Applies the record; own is the workspace's own record (only the fader
    // page of the faders comes back). Takes the context lock around the
    // show's fader pages.
    void Recall(const SnapshotDataC& record, bool own);

private:
    void RecordLayout(SnapshotDataC& record);
    void RecordFaders(SnapshotDataC& record);
    void RecordModules(SnapshotDataC& record);
    void RecallLayout(const SnapshotDataC& record);
    void RecallDisplays(const SnapshotDataC& record);
    void RecallFaders(const SnapshotDataC& record);
    void RecallModules(const SnapshotDataC& record);
    void RecallFilters(const SnapshotDataC& record);
    void QueueChannelSwitch(int kind);
    void QueueLoadCue(int playback, std::int32_t list, double cue);
    IDisplayC* ButtonModule(int slot) const;

    ISnapshotWorkspaceC& m_workspace;
    ISnapshotConsoleC& m_console;
};
