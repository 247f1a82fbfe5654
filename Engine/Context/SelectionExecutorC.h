#pragma once
// Turns the selection terms of a command into the user's channel
// selection, checks that named targets exist, edits show-control event
// lists and keeps the user's parameter filter. A context owns three: one
// applies the selection (and the selection shown while a command is
// typed), one edits events, one answers existence checks. Stateless beside
// its context.
//
// Locking: runs under the context lock, like its context.

#include <cstdint>
#include <functional>

class ChannelLevelListC;
class ContextC;
class LevelDataC;
class ParamLevelC;
class ParsedCommandC;
class SelectionItemC;
class SelectionListC;
class SelectionSetC;
class TObjectId;

class SelectionExecutorC {
public:
    // Channels a term walks through at most.
    static constexpr std::int32_t MAX_CHANNEL = 5000;

    explicit SelectionExecutorC(ContextC* context);

    // A command that replaces the selection rebuilds the current selection
    // from all its terms (and re-arms the level scaler). 0.
    std::int32_t ApplySelection(ParsedCommandC& command);
    // Rebuilds the pending selection from the set's terms. 0.
    std::int32_t ApplyItems(SelectionSetC& set, SelectionListC* numbers);
    // Whether the term always adds or removes the same channels of a list
    // (adding them at its end, removing them where they are): a
    // channel range without a filter beside odd or even, not shuffled, and
    // not in the curve mode (where the curve's points decide).
    bool IsRepeatable(const SelectionItemC& term) const;
    // The highest channel a range reaches: the show's channel count.
    int HighestChannel() const;
    // Evaluates one term into the selection. set and numbers may be null.
    void ApplyItem(const SelectionItemC& term, ChannelLevelListC& selection, SelectionSetC* set,
                   SelectionListC* numbers);
    // Clears the user's current selection. 0.
    std::int32_t ClearUserSelection();
    // 0 when the target exists, else the type's not-found code (15 cue, 14
    // submaster, 16 palette, 17 preset, 13 group, 18 effect, 30 macro, 39
    // snapshot, 42 curve; 0 for other types).
    std::int32_t CheckTargetExists(std::int32_t type, const TObjectId& identity, bool listCounts);
    // Edits the events of a show-control list (action type 27, not a
    // Delete); 0.
    std::int32_t ExecuteEventEdit(ParsedCommandC& command);
    std::int32_t EditEvents(ParsedCommandC& command);
    // Switches a parameter type and / or category of the user's filter. 0.
    std::int32_t SetParameterFilter(bool on, std::int32_t parameterType, std::int32_t category);
    // The list becomes the channel levels of the target (not created).
    void FillFromTarget(ChannelLevelListC& list, std::int32_t type, const TObjectId& identity);
    // True when the channel does not pass the mode's filter.
    bool IsFilteredOut(std::int32_t channel, const ChannelLevelListC* manual, const ChannelLevelListC* levels,
                       std::int32_t mode, const SelectionSetC* set) const;
    // The query tests of a term against a parameter entry.
    bool QueryMatches(const ParamLevelC& entry, const SelectionItemC& term, const ChannelLevelListC& base);
    bool LevelMatches(const ParamLevelC& entry, const LevelDataC& level, std::int32_t itemKind,
                      const ChannelLevelListC& base, bool byReference);

private:
    void ApplyQuery(const SelectionItemC& term, ChannelLevelListC& selection, ChannelLevelListC* levels);
    void ApplyTargets(const SelectionItemC& term, ChannelLevelListC* manual, ChannelLevelListC* levels,
                      SelectionSetC* set, SelectionListC* numbers, const std::function<void(int)>& add);
    bool TextMatches(const ParamLevelC& entry, const SelectionItemC& term);

    ContextC* m_context;
};
