/*
 * Turns one show-control action into a list of command items and rewrites the action's kind to
 * tell whether another command is due. BuildShowControlCommand clears the list and chooses the
 * layout by kind; the helpers append to it, so the order of their calls is the order of the
 * command. Target numbers pass through ShowControlWholeNumber on the way in.
 */
#include "BrenixFramework/ShowControl/ShowControlCommandBuilder.h"

#include <cmath>
#include <limits>

#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "Text/CommandKeywords.h"

namespace {

// Console keys the commands press.
constexpr int BUILDER_KEY_ENTER = 38;
constexpr int BUILDER_KEY_MACRO = 102;
constexpr std::int32_t BUILDER_MAX_LEVEL = 100;

void AddKeyword(CommandItemListC& items, CommandKeywordId keyword)
{
    items.AddText(CommandKeyword(keyword), CommandItemC::KIND_TEXT, false, 0);
}

// Drops the fraction: a value of 12.7 is added as 12.
void AddWhole(CommandItemListC& items, double value)
{
    items.AddNumber(ShowControlWholeNumber(value), false, 0);
}

// "Go" -1 "Cue" list cue Enter, with the playback keyword of the kind.
void BuildCueCommand(CommandKeywordId keyword, const ShowControlAction& action, CommandItemListC& items)
{
    AddKeyword(items, keyword);
    items.AddNumber(-1, false, 0);
    AddKeyword(items, KW_Cue);
    AddWhole(items, action.target.list);
    AddWhole(items, action.target.number);
    AddKeyword(items, KW_ENTER);
}

// Keyword, number, Enter: submaster 7 gives the bump keyword, 7 and the Enter key.
void BuildBumpCommand(CommandKeywordId keyword, const ShowControlAction& action, CommandItemListC& items)
{
    AddKeyword(items, keyword);
    AddWhole(items, action.target.number);
    items.AddKey(BUILDER_KEY_ENTER, false, 0);
}

} // namespace

std::int32_t ShowControlWholeNumber(double value)
{
    // Tested first because every comparison with NaN is false, so it would otherwise reach the
    // cast.
    if (std::isnan(value))
        return 0;
    // Converting a double outside the int range is undefined, so both ends are caught before the
    // cast. Both limits are exact as doubles. Example: 3e9 gives 2147483647, and -3.9 gives -3.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool BuildShowControlCommand(ShowControlAction& action, CommandItemListC& items)
{
    items.Clear();
    // Kept in a local because the next statement overwrites the action's kind, while the switch
    // still needs the old one.
    const std::int32_t kind = action.kind;
    // Kind 14 builds the bump down and leaves 13; the next call builds the bump up and leaves 0; a
    // third call returns false.
    action.kind = kind == ShowControlAction::KIND_BUMP_DOWN_UP ? ShowControlAction::KIND_BUMP_UP
                                                                 : ShowControlAction::KIND_NONE;
    switch (kind) {
    case ShowControlAction::KIND_GO: BuildCueCommand(KW_Go, action, items); return true;
    case ShowControlAction::KIND_STOP: BuildCueCommand(KW_PlaybackStop, action, items); return true;
    case ShowControlAction::KIND_RESUME: BuildCueCommand(KW_PlaybackResume, action, items); return true;
    case ShowControlAction::KIND_LOAD: BuildCueCommand(KW_LoadCue, action, items); return true;
    case ShowControlAction::KIND_SET:
        // Any target type other than playback or grandmaster is moved as a submaster.
        AddKeyword(items, action.targetType == ShowControlAction::TARGET_PLAYBACK      ? KW_PlaybackMove
                          : action.targetType == ShowControlAction::TARGET_GRANDMASTER ? KW_GrandmasterMove
                                                                                       : KW_SubMove);
        AddWhole(items, action.target.number);
        // Caps the level from above: 130 becomes 100, and 55 stays 55.
        items.AddNumber(action.level > BUILDER_MAX_LEVEL ? BUILDER_MAX_LEVEL : action.level, false, 0);
        items.AddKey(BUILDER_KEY_ENTER, false, 0);
        return true;
    case ShowControlAction::KIND_FIRE:
        items.AddKey(BUILDER_KEY_MACRO, false, 0);
        AddWhole(items, action.target.number);
        items.AddKey(BUILDER_KEY_ENTER, false, 0);
        return true;
    case ShowControlAction::KIND_BUMP_DOWN:
    case ShowControlAction::KIND_BUMP_DOWN_UP: BuildBumpCommand(KW_SubBumpDown, action, items); return true;
    case ShowControlAction::KIND_BUMP_UP: BuildBumpCommand(KW_SubBumpUp, action, items); return true;
    // The items are already empty here and the kind is already 0.
    default: return false;
    }
}
