/*
 * Collects, under the context lock, what the advisory page displays about the command in progress,
 * and returns it as a plain record. Read picks the branch by kind: a snapshot goes through
 * SnapshotKeys, an update calls ChangeEntry for each of the command's update groups. ChangeEntry
 * gathers the channels a group touches, traces their parameters to tracked sources where a cue is
 * known, and folds the results into four category rows per channel. The show and command pointers
 * are used only while the lock is held.
 */
#include "Console/Workspace/CIAAdvisoryReaderC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/LevelTexts.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/UpdateGroupC.h"
#include "Engine/Context/UpdateGroupListC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "Text/TextCatalogueC.h"

#include <array>
#include <map>
#include <set>

namespace {

// "Unowned": the label of the group of changes no running cue owns.
constexpr int UNOWNED_CATEGORY = 9;
constexpr int UNOWNED_INDEX = 139;
constexpr std::size_t ADVISORY_COMMAND_SIZE = 256;
// The four rows of a channel's column: intensity, focus, colour, beam.
constexpr int ROW_NONE = -1;
// Image, form, shutter, control and the rest up to 8 count as beam.
constexpr int LAST_BEAM_CATEGORY = 8;

// A category outside the listed ones gives ROW_NONE, and ChangeEntry then leaves that parameter
// out of the column.
int RowOfCategory(int category)
{
    if (category == PARAMETER_CATEGORY_INTENSITY)
        return 0;
    if (category == PARAMETER_CATEGORY_FOCUS)
        return 1;
    if (category == PARAMETER_CATEGORY_COLOUR)
        return 2;
    if (category >= PARAMETER_CATEGORY_IMAGE && category <= LAST_BEAM_CATEGORY)
        return 3;
    return ROW_NONE;
}

// A row's source while its parameters are walked.
struct RowSourceC {
    bool hasParameters = false;
    // First flagged source found for the row; borrowed from the show data, not owned.
    const LevelDataC* kept = nullptr;
    // Set once a later source fails to match the kept one, and not reset within the channel.
    bool mixed = false;
};

} // namespace

std::vector<bool> CIAAdvisoryReaderC::SnapshotKeys(const ParsedCommandC* command, IShowDataC* show)
{
    std::vector<bool> offered(SNAPSHOT_KEYS, false);
    if (command == nullptr)
        return offered;
    const CommandActionC& action = command->Action();
    const std::int32_t word = action.Fields().snapshotParts;
    // A non-zero word decides alone: the stored snapshot is not consulted, even if none of the
    // five bits is set.
    if (word != 0) {
        // Key k is bit k + 1, and bit 0 is not read: a word of 10 (binary 1010) turns on keys 0
        // and 2.
        for (int k = 0; k < SNAPSHOT_KEYS; ++k)
            offered[static_cast<std::size_t>(k)] = (word & (1 << (k + 1))) != 0;
        return offered;
    }
    SnapshotListC* list = show != nullptr ? show->GetSnapshotList() : nullptr;
    const double number = action.GetTarget().number;
    SnapshotDataC* snapshot = list != nullptr && number > 0.0 ? list->FindOrCreate(number, false) : nullptr;
    if (snapshot == nullptr)
        return offered;
    // The snapshot's flags in their stored order belong to keys 0, 2, 1, 3, 4.
    offered[0] = snapshot->IncludesDisplays();
    offered[2] = snapshot->IncludesEncoders();
    offered[1] = snapshot->IncludesFaders();
    offered[3] = snapshot->IncludesModules();
    offered[4] = snapshot->IncludesNumbers();
    return offered;
}

CIAChangeEntryC CIAAdvisoryReaderC::ChangeEntry(const UpdateGroupC& group, double number, int targetType,
                                                IShowDataC* show)
{
    CIAChangeEntryC entry;
    const bool cueGroup = targetType == 0 || targetType == TargetType::CUE;
    // A cue's number arrives packed and is split into list and number; a submaster's is used as it
    // stands.
    const TObjectId identity = cueGroup ? UpdateGroupC::UnpackCue(number) : TObjectId(number, -1.0, -1.0);
    if (number > 0.0) {
        char text[ADVISORY_COMMAND_SIZE] = {};
        FormatTargetCommandText(text, cueGroup ? TargetType::CUE : TargetType::SUBMASTER, identity, sizeof text,
                                nullptr, show);
        entry.label = QString::fromUtf8(text);
    } else {
        entry.label = GetText(UNOWNED_CATEGORY, UNOWNED_INDEX);
    }

    // The channels of both lists, ascending, at most a table's worth.
    std::set<int> channels;
    // The set drops duplicates and sorts, so when the table's limit cuts the list the lowest
    // channel numbers stay.
    for (const ChannelLevelListC* list : {&group.First(), &group.Second()})
        for (const ParamLevelC* level = list->FirstEntry(); level != nullptr; level = list->NextEntry(level))
            channels.insert(level->GetChannel());

    // Without a cue, as for a submaster or the unowned group, no source is traced and the cells
    // can show only that parameters exist.
    CueListC* cueList = cueGroup && number > 0.0 && show != nullptr ? show->FindCueList(identity.list, false) : nullptr;
    TargetC* cue = cueList != nullptr ? cueList->FindTarget(identity.number, false, CueListC::NONE) : nullptr;
    const IntMapC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;

    for (const int channel : channels) {
        if (entry.channels.size() >= static_cast<std::size_t>(CIAChangeTableC::MAX_CHANNELS))
            break;
        std::array<RowSourceC, 4> rows;
        std::set<int> seen;
        for (const ChannelLevelListC* list : {&group.First(), &group.Second()}) {
            for (const ParamLevelC* level = list->FirstEntry(); level != nullptr; level = list->NextEntry(level)) {
                // The channel test comes first so that only this channel's parameters enter the
                // set. A parameter in both lists counts once, with its entry from the first list.
                if (level->GetChannel() != channel || !seen.insert(level->GetParamNumber()).second)
                    continue;
                const int row = RowOfCategory(GetParameterCategory(level->GetParamNumber(), types));
                if (row == ROW_NONE)
                    continue;
                RowSourceC& source = rows[static_cast<std::size_t>(row)];
                // Set before the source is looked up, so a parameter without one still marks its
                // row.
                source.hasParameters = true;
                if (cue == nullptr || level->GetKind() == LEVEL_KIND_STORED)
                    continue;
                double from = -1.0;
                const ParamLevelC* tracked = cueList->FindTrackedSource(cue, *level, false, &from);
                const LevelDataC* data = tracked != nullptr ? tracked->GetLevelData() : nullptr;
                if (data == nullptr || !data->GetFlag())
                    continue;
                // Each later source is compared with the first one only: sources A, A, B keep A
                // and set mixed.
                if (source.kept == nullptr)
                    source.kept = data;
                else if (!source.kept->Matches(data))
                    source.mixed = true;
            }
        }
        CIAChangeChannelC column;
        column.channel = channel;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            CIAChangeCellC& cell = column.cells[r];
            cell.hasParameters = rows[r].hasParameters;
            cell.mixed = rows[r].mixed;
            if (rows[r].kept != nullptr)
                cell.source = ShortTargetName(rows[r].kept->GetSource(), rows[r].kept->GetRefKind(), show);
        }
        entry.channels.push_back(column);
    }
    return entry;
}

CIAAdvisoryDataC CIAAdvisoryReaderC::Read(ContextWrapperC* wrapper, int kind)
{
    CIAAdvisoryDataC data;
    // Other kinds return before the lock is taken.
    if (wrapper == nullptr || (kind != ADVISORY_SNAPSHOT && kind != ADVISORY_UPDATE))
        return data;
    ScopedTrackedLockC guard(wrapper->GetLock(), LOCK_OWNER);
    ContextC* context = wrapper->GetOwnContext();
    if (context == nullptr)
        return data;
    IShowDataC* show = context->GetShowData();
    const ParsedCommandC* command = context->GetCommandInProgress();
    if (kind == ADVISORY_SNAPSHOT) {
        data.offered = SnapshotKeys(command, show);
        return data;
    }
    // Read ahead of the command test, so the setting is filled in even when no command is in
    // progress.
    data.updateSetting = context->GetUserUpdateMode();
    if (command == nullptr)
        return data;
    const CommandActionC& action = command->Action();
    const int targetType = action.Fields().targetType;
    // The first of each pair is passed on as the group's number, and the cast relies on the list
    // holding nothing but update groups.
    for (const auto& item : action.UpdateGroups().Objects())
        data.changes.push_back(ChangeEntry(*static_cast<const UpdateGroupC*>(item.second), item.first, targetType, show));
    return data;
}
