#pragma once
// Functions of the channel data module that work on level lists as a whole:
// resolving levels that refer to palettes and presets, storing a level into
// a target while following those references, bringing stored levels in
// line with the patch and the colour model, the display state of a
// channel's live values in one user's context, and starting the effects of
// every cue again on the channels of their steps.
//
// A level refers to another object through its level data: reference kind
// 3 a palette, 4 a preset, 1 a cue, 0 a plain level; the source names the
// object. Resolving looks up the referenced object's entry for the same
// channel and parameter through the show data root.
//
// All run under the context lock held by the caller; none takes a lock.
// Null arguments make each return at once with its neutral result.

#include <functional>
#include <set>

#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelC;
class ChannelLevelListC;
class ColorModelC;
class IContextC;
class IShowDataC;
class LevelDataC;
class ParamLevelC;

// What the cue list's recording takes besides the cue, its part and the
// level (the part comes from the target's identity).
struct TargetRecordingOptionsC {
    bool m_preserveFollowing = false;
    bool m_atSource = false;
    bool m_systemBlocks = false;
    double m_until = -1.0;
};

// The destination becomes the source's entries that the selection names.
int CopySelectedEntries(ChannelLevelListC* destination, const ChannelLevelListC* source,
                        const ChannelLevelListC* selection);
// The destination becomes a copy of the source.
int AssignLevelList(ChannelLevelListC* destination, const ChannelLevelListC* source);
// The out list gets an entry (no value) for every live entry of mode 1 whose
// fade has settled. 1 when either list is null, else 0.
int CollectSettledEntries(ChannelLevelListC* out, const ChannelLevelListC* live);

// Brings a referring level up to the level at the end of its chain of
// palette and preset references (the reference stays); a reference whose
// entry no longer exists is dropped (the level kept) and false returned.
bool RefreshChannelEntry(const ParamLevelC* templateEntry, LevelDataC* levelData, IShowDataC* root);
// Every entry referring (by the kind) to the old identity refers to the new
// one instead.
void RenameLevelReferences(ChannelLevelListC* list, int refKind, const TObjectId& oldId, const TObjectId& newId);
// The level data takes the referenced entry's level data (a cue answers the
// entry its value tracks from); without one the reference kind is cleared.
void ResolveEntryReference(LevelDataC* levelData, const ParamLevelC* templateEntry, IShowDataC* root);
// Refreshes every entry of the list once per change dispatch of the show.
int UpdateChannelTimestamps(ChannelLevelListC* list, IShowDataC* root);
// The entry exists and is intensity.
bool IsIntensityEntry(const ParamLevelC* entry);
// Re-resolves the references that a change of the target type can have
// changed (palettes: palette and preset references; presets: preset
// references; anything else: the other kinds), then refreshes.
void RefreshChannelEntryByKind(LevelDataC* levelData, const ParamLevelC* entry, IShowDataC* root,
                               int changedTargetType);

// Stores the level into the target of the type: a cue through its cue
// list's recording, a submaster (intensity only), a palette or a preset
// into its entry for the channel parameter.
int StoreTargetLevel(IShowDataC* root, int targetType, const TObjectId& identity, ParamLevelC* entry,
                     LevelDataC* levelData, const TargetRecordingOptionsC& options);
// Stores the entry's level into the target, or, when the target's value for
// the channel parameter refers to a palette or preset and the level is
// plain, into the referenced object (down the chain; mode 4 stops after the
// first object, mode 2 always writes the target itself).
int StoreLevelInTarget(IShowDataC* root, int targetType, const TObjectId& identity, ParamLevelC* entry,
                       const TargetRecordingOptionsC& options);

// out gains the given types and every type linked to one of them in the
// channel's colour system.
void CollectLinkedTypes(const std::set<int>& types, std::set<int>& out, int channel, ColorModelC* model,
                        bool allowBuiltIn);
// Whether the entry's channel is among the channels (when any are given)
// and its parameter among the types or linked to one of them (when any are
// given).
bool IsEntryInScope(const ParamLevelC* entry, const ChannelLevelListC* channels, const std::set<int>* types,
                    ColorModelC* model);

// Brings one channel record in line with the patch and the colour model:
// the colour systems of its set parameters and its derived colour
// parameters are applied, then every level is kept in its range (entries of
// parameters without a range on the channel are removed). base defaults to
// the record; extra names further levels (null: the base). model is the
// colour model the show data root holds for these functions (null: no
// colour systems are applied, only the ranges).
void CopyChannelRecordValues(IShowDataC* root, ChannelLevelC* record, ChannelLevelC* base,
                             bool allowWithoutBase, const ChannelLevelListC* extra, ColorModelC* model);
// Converts the hue, saturation and colour value a channel record was given
// into the colour parameters of the channel's fixture (its emitters,
// filters, scrollers or wheel), created in the record beside them. current:
// the channel's present levels, from which the other parameters of the
// system take their values (null: none). With createFromHome, a parameter
// the present levels lack starts from its home value; otherwise the system
// is left unconverted. extra: further levels (null: current). Unlike
// CopyChannelRecordValues no level is clamped and no entry removed; records
// of fixtures without a colour system, and systems that only link
// parameters, are left as they are. True when a level was converted.
bool ConvertColourLevels(IShowDataC* root, ChannelLevelC* record, ChannelLevelC* current, bool createFromHome,
                         const ChannelLevelListC* extra, ColorModelC* model);
// The same for every record of the list, or for the filter's channels.
void CopyChannelValues(IShowDataC* root, ChannelLevelListC* list, const ChannelLevelListC* filter,
                       ChannelLevelListC* base, bool allowWithoutBase, const ChannelLevelListC* extra,
                       ColorModelC* model);
// CopyChannelValues over every record of the list against base levels
// that are asked of baseOf channel by channel (null: none), and only for a
// channel one of whose colour systems reads them: the same result as
// CopyChannelValues with a base list holding what baseOf answers (also as
// the extra levels), without making the levels of channels that need none.
void CopyChannelValuesFrom(IShowDataC* root, ChannelLevelListC* list,
                           const std::function<ChannelLevelC*(int channel)>& baseOf, bool allowWithoutBase,
                           ColorModelC* model);

// Writes the display state of a channel's live values (value kind 4) for
// the context's user into the display record (value kind 6); true when
// anything in the display record changed.
bool ChannelStateInContext(const ChannelLevelC* live, ChannelLevelC* display, IContextC* context);

// Starts the effects of every cue again on the channels of their steps.
void ReapplyCueEffects(IShowDataC* root);
