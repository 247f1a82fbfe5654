/*
 * Copies what a grammar state has gathered into the parsed command: a command part into its
 * action, a level record into its selection and level items. Operation, first target, numbers,
 * tracking and timing are overwritten by each part, while most other fields are written only when
 * the part gives them, so values from an earlier part stay in force.
 */
#include "CommandLine/CommandAppliers.h"

#include "CommandLine/CommandPartC.h"
#include "CommandLine/LevelSpecC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/SelectionItemC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TokenItemC.h"
#include "ShowDataObjects/Core/LevelDataC.h"

namespace {

// Here -1 stands for "not given", so 0 is a real value: a time of 0 replaces an earlier 5, while
// -1 leaves the 5.
void TakeIfGiven(std::int32_t& to, std::int32_t from)
{
    if (from != -1)
        to = from;
}

} // namespace

std::int32_t ApplyCommandPart(ParsedCommandC* command, const CommandPartC* part)
{
    if (command == nullptr || part == nullptr)
        return 0;
    CommandActionC& action = command->Action();
    CommandActionC::FieldsC& fields = action.Fields();

    // LABEL_SET writes kind and text; any other touched mode changes the kind alone and leaves the
    // old text in the action.
    if (part->labelMode != CommandPartC::LABEL_UNTOUCHED) {
        fields.labelKind = part->labelMode;
        if (part->labelMode == CommandPartC::LABEL_SET)
            action.SetLabel(part->GetLabel());
    }

    fields.operation = part->operation;
    action.TargetNumbers().Assign(&part->first.numbers);
    fields.tracking = part->trackMode;
    fields.targetType = part->first.type;
    action.SetTarget(part->first.identity);

    // A part without a second target does not clear the one the action already has.
    if (part->second.type != 0) {
        fields.secondTargetType = part->second.type;
        action.SetSecondTarget(part->second.identity);
        action.SecondTargetNumbers().Assign(&part->second.numbers);
    }

    action.PartTiming().CopyFrom(part->timing);

    if (!part->link.identity.IsUnset())
        action.SetLinkIdentity(part->link.identity);
    if (!part->effect.identity.IsUnset())
        action.SetSecondIdentity(part->effect.identity);

    TakeIfGiven(fields.loop, part->loopCount);
    TakeIfGiven(fields.rate, part->rate);

    // These flags are switched on here but not off, so one part that sets a flag is enough.
    if (part->allfade)
        fields.allfade = 1;
    if (part->htp)
        fields.htp = 1;
    if (part->hold)
        fields.hold = 1;
    if (part->blockMode != 0)
        fields.blockMode = part->blockMode;
    if (part->trace)
        fields.trace = true;
    if (part->markMode != 0)
        fields.markMode = part->markMode;

    TakeIfGiven(fields.timeValue, part->time1);
    TakeIfGiven(fields.secondTimeValue, part->time2);
    TakeIfGiven(fields.thirdTimeValue, part->time3);
    TakeIfGiven(fields.independent, part->independent);
    TakeIfGiven(fields.additive, part->additiveMode);
    return 0;
}

std::int32_t ApplyLevel(ParsedCommandC* command, const LevelSpecC& level, TokenItemC* receiver)
{
    TokenItemC item;

    if (level.selectManual) {
        if (command != nullptr) {
            SelectionSetC& selection = command->Selection();
            selection.manualParameterTypes = level.parameters;
            selection.SetLastMode(SelectionItemC::MODE_MANUAL);
            selection.replaceSelection = true;
            // The filter, mode and replace flag must be in place first, because the executor is
            // handed the whole command. Without a context they are stored but not applied.
            if (ContextC* context = command->GetContext())
                context->GetSelectionExecutor().ApplySelection(*command);
        }
        return 0;
    }

    if (command != nullptr)
        command->Selection().parameterTypes.insert(level.parameters.begin(), level.parameters.end());

    if (level.levelGiven) {
        item.ParameterTypes() = level.parameters;
        item.SetKind(level.kind);
        item.Level().SetLevel(level.value, level.kind);
        item.Level().SetSource(level.targetType, TObjectId(level.targetNumber, level.targetList, -1.0));
        item.Numbers().Assign(&level.numbers);
        // A refused item returns before the receiver is written, so the receiver then keeps its
        // old content.
        if (command != nullptr) {
            const std::int32_t result = command->Tokens().AddItem(&item);
            if (result != 0)
                return result;
        }
    }

    // When no level was given, the receiver is overwritten with a fresh item.
    if (receiver != nullptr)
        *receiver = item;
    return 0;
}
