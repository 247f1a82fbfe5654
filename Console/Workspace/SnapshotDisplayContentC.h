#pragma once
// The per-type part of a snapshot's display record: what each display type
// keeps in the record's values, flags, texts and sheet name, read from the
// display on recording and handed back on recall in the order the display
// needs them. The channel display's mode is corrected by the recaller
// before Apply. Displays are reached through their own classes (the
// channel display) or ISnapshotViewC; a display that answers neither keeps
// its defaults. GUI thread.
//
// Record layout: values[0..4] are the view values 1 to 5 (values[5] stays
// 0); flags[0] is the flag, flags[1..4] flags A, flags[5..8] flags B; the
// column texts are the lists, the column widths their values; the text is
// the magic sheet's name.

#include <cstdint>

class IDisplayC;
class ISnapshotWorkspaceC;
class SnapshotDisplayC;

class SnapshotDisplayContentC {
public:
    // Display types with content of their own.
    static constexpr int TYPE_PLAYBACK_STATUS = 10;
    static constexpr int TYPE_CHANNELS = 11;
    static constexpr int TYPE_PATCH = 20;
    static constexpr int TYPE_CUE_LIST_INDEX = 23;
    static constexpr int TYPE_MACRO_EDITOR = 25;
    static constexpr int TYPE_GROUPS = 26;
    static constexpr int TYPE_PARK = 44;
    static constexpr int TYPE_MAGIC_SHEET_EDITOR = 52;
    static constexpr int TYPE_SHOW_CONTROL = 61;
    // Park modes; any other recorded one comes back as the first.
    static constexpr int PARK_MODE_CHANNELS = 9;
    static constexpr int PARK_MODE_ADDRESSES = 10;
    static constexpr int PARK_MODE_OUTPUT = 26;
    // The channel display keeps eight parameter sets.
    static constexpr int CHANNEL_LISTS = 8;
    // Indexes into the record.
    static constexpr int VALUE_1 = 0;
    static constexpr int VALUE_2 = 1;
    static constexpr int VALUE_3 = 2;
    static constexpr int VALUE_4 = 3;
    static constexpr int VALUE_5 = 4;
    static constexpr int FLAG = 0;
    static constexpr int FLAGS_A = 1;
    static constexpr int FLAGS_B = 5;
    static constexpr int FLAG_GROUP = 4;

    // Fills the record's per-type part from the display.
    static void Record(IDisplayC& display, SnapshotDisplayC& record, const ISnapshotWorkspaceC& workspace);
    // Hands the record's per-type part to the display.
    static void Apply(IDisplayC& display, const SnapshotDisplayC& record, ISnapshotWorkspaceC& workspace);

private:
    static void RecordChannels(IDisplayC& display, SnapshotDisplayC& record);
    static void ApplyChannels(IDisplayC& display, const SnapshotDisplayC& record);
    static void RecordPark(IDisplayC& display, SnapshotDisplayC& record);
    static void ApplyPark(IDisplayC& display, const SnapshotDisplayC& record);
};
