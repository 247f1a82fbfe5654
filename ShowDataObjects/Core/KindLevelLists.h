#pragma once
// The channel level lists whose class fixes their value kind. Each takes the
// index mode (array by default); the lists of kinds 8 and 9 take the factory
// that makes their values. Kind 8's list is PlaybackStateListC, in its own
// header.

#include "ShowDataObjects/Core/ChannelLevelListC.h"

// Kind 1: recorded levels (the command contexts, the runtime data, cues).
class RecordedLevelListC : public ChannelLevelListC {
public:
    explicit RecordedLevelListC(int indexMode = LEVEL_INDEX_ARRAY)
        : ChannelLevelListC(LEVEL_KIND_RECORDED, indexMode)
    {
    }
};

// Kind 2: levels with their source (palettes, presets, submasters).
class StoredLevelListC : public ChannelLevelListC {
public:
    explicit StoredLevelListC(int indexMode = LEVEL_INDEX_ARRAY) : ChannelLevelListC(LEVEL_KIND_STORED, indexMode)
    {
    }
};

// Kind 4: fading values (manual levels, playback state, the parameter store).
class FadingValueListC : public ChannelLevelListC {
public:
    explicit FadingValueListC(int indexMode = LEVEL_INDEX_ARRAY) : ChannelLevelListC(LEVEL_KIND_FADING, indexMode)
    {
    }
};

// Kind 5: one double per entry (the second level list of every target).
class SingleValueListC : public ChannelLevelListC {
public:
    explicit SingleValueListC(int indexMode = LEVEL_INDEX_ARRAY) : ChannelLevelListC(LEVEL_KIND_SINGLE, indexMode)
    {
    }
};

// Kind 7: entry maps (a cue list's move and effect indexes).
class EntryMapListC : public ChannelLevelListC {
public:
    explicit EntryMapListC(int indexMode = LEVEL_INDEX_ARRAY) : ChannelLevelListC(LEVEL_KIND_ENTRY_MAP, indexMode)
    {
    }
};

// Kind 9: fixture type identifiers (the patch's channel list).
class FixtureTypeListC : public ChannelLevelListC {
public:
    explicit FixtureTypeListC(const ForeignLevelValueFactoryC* factory, int indexMode = LEVEL_INDEX_ARRAY)
        : ChannelLevelListC(LEVEL_KIND_FIXTURE_TYPE, indexMode, factory)
    {
    }
};
