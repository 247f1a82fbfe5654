// Effect commands: edits of a stored effect, of the running copy of one, or
// of its steps and step entries; the running settings (rate, size, forms,
// axis) with their defaults; recording an effect from a running one or from
// another effect, and storing a running effect with its settings.

#include <memory>
#include <vector>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/WorkingListC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"

namespace {

// Words of the entry and exit fields.
constexpr std::int32_t EFFECT_WORD_CASCADE = 101;
// EditOneEffect stores this word as mode 0; a value that is neither word is stored as the mode
// itself.
constexpr std::int32_t EFFECT_WORD_IMMEDIATE = 102;
// Marks a field the command did not name. Such a field is skipped, so an edit changes only what
// was asked for.
constexpr std::int32_t EFFECT_NOT_GIVEN = -1;
// Asks for the default, which differs by field: 1000 for the entry and exit times, 5000 for the
// cycle time, 0 for the trail.
constexpr std::int32_t EFFECT_DEFAULT_VALUE = -2;
// Rate, size and both forms fall back on this value, the axis on the next one.
constexpr std::int32_t EFFECT_PLAIN_PERCENT = 100;
constexpr std::int32_t EFFECT_PLAIN_AXIS = 180;
constexpr std::int32_t EFFECT_DEFAULT_FADE = 1000;
constexpr std::int32_t EFFECT_DEFAULT_CYCLE = 5000;

// The running settings of an effect, in the order of the action's fields.
enum EffectSettingC { SETTING_RATE, SETTING_SIZE, SETTING_HFORM, SETTING_VFORM, SETTING_AXIS, SETTING_COUNT };

// Lets loops reach the five settings by index. An index that is not one of the first four reads
// the axis, so a new setting needs a case here and in SetSettingOf.
int SettingOf(const TargetEffectC& record, int which)
{
    switch (which) {
    case SETTING_RATE:
        return record.GetRate();
    case SETTING_SIZE:
        return record.GetSize();
    case SETTING_HFORM:
        return record.GetHorizontalForm();
    case SETTING_VFORM:
        return record.GetVerticalForm();
    default:
        return record.GetAxis();
    }
}

void SetSettingOf(TargetEffectC& record, int which, int value)
{
    switch (which) {
    case SETTING_RATE:
        record.SetRate(value);
        break;
    case SETTING_SIZE:
        record.SetSize(value);
        break;
    case SETTING_HFORM:
        record.SetHorizontalForm(value);
        break;
    case SETTING_VFORM:
        record.SetVerticalForm(value);
        break;
    default:
        record.SetAxis(value);
        break;
    }
}

// The value a running setting takes: -2 the tracked (Live) or the
// instance's stored value, where the setting keeps one, else the plain
// value; a value not above 0 the plain value.
int RunningSettingValue(int which, int given, int tracked, int stored)
{
    const int plain = which == SETTING_AXIS ? EFFECT_PLAIN_AXIS : EFFECT_PLAIN_PERCENT;
    int value = given;
    // A rate asked for as default with nothing tracked becomes 100 even if the instance stores
    // 150; a form in the same case keeps the stored 150.
    if (given == EFFECT_DEFAULT_VALUE) {
        const bool keepsStored = which != SETTING_RATE && which != SETTING_SIZE;
        if (tracked != TargetEffectC::NOT_SET)
            value = tracked;
        else if (keepsStored && stored != TargetEffectC::NOT_SET)
            value = stored;
        else
            value = plain;
    }
    // Also catches a tracked or stored value of 0 or below: size 0 becomes 100, axis 0 becomes
    // 180.
    return value > 0 ? value : plain;
}

// Whether the command carries any edit of an effect or its steps.
bool EditsEffect(ParsedCommandC& command)
{
    // Separates a real edit from a plain record when the effect is not running. A field that
    // EditOneEffect learns to handle must be listed here too, or a command carrying only that
    // field would return 0 instead of RESULT_EFFECT_NOT_RUNNING.
    CommandActionC& action = command.Action();
    const CommandActionC::FieldsC& f = action.Fields();
    const bool flags = f.effectType != 0 || f.linear || f.direction || f.alternate || f.build || f.sign ||
                       f.bounce || f.randomGroups || f.randomRate || f.flip || f.interpolate;
    const std::int32_t values[] = {f.entryMode, f.exitMode, f.entryTime, f.exitTime, f.duration, f.loop,
                                   f.grouping,  f.trail,    f.cycleTime, f.rate,     f.size,     f.horizontalForm,
                                   f.verticalForm, f.axis, f.stepTime};
    bool given = false;
    for (std::int32_t value : values)
        given = given || value != EFFECT_NOT_GIVEN;
    return flags || given || f.scale != -1.0 || action.GetLabel()[0] != '\0' || !action.WorkingList().IsEmpty() ||
           !TargetExecutorC::CommandFilter(command).IsEmpty();
}

} // namespace

// Applies the command to each number in its list. With a step in the target the list holds steps
// of one effect, otherwise it holds effects. For effect 3 with steps 1, 2 and 4 the calls are (3,
// 1), (3, 2) and (3, 4); for effects 3 and 4 they are (3, -1) and (4, -1).
std::int32_t TargetExecutorC::EditEffect(double number, ParsedCommandC& command)
{
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr)
        return 0;
    if (show->FindEffect(number, false) == nullptr)
        return RESULT_EFFECT_MISSING;
    CommandActionC& action = command.Action();
    const bool stepMode = action.GetTarget().part > 0.0;
    std::vector<double> numbers = NumberLists::Numbers(action.TargetNumbers());
    // Without a list the target's own step or number is the only one to edit.
    if (numbers.empty())
        numbers.push_back(stepMode ? action.GetTarget().part : number);
    for (double each : numbers) {
        bool stop = false;
        const std::int32_t result =
            stepMode ? EditOneEffect(number, each, command, stop) : EditOneEffect(each, -1.0, command, stop);
        // Numbers before the failing one keep their edits.
        if (result != 0)
            return result;
        // Set by a type change, which returns 0 but must not carry on to the remaining numbers.
        if (stop)
            break;
    }
    return 0;
}

// Edits one effect, or one of its steps when stepNumber is above 0. The fields are applied in a
// fixed order to either the stored effect or a working copy of the running one, while two flags
// note what changed; refresh then tells the player once. A change of type and the linear field end
// the edit early.
std::int32_t TargetExecutorC::EditOneEffect(double number, double stepNumber, ParsedCommandC& command, bool& stop)
{
    // Not checked for null here: EditEffect has done so, and any other caller must as well.
    IShowDataC* show = m_context->GetShowData();
    EffectC* stored = show->FindEffect(number, false);
    if (stored == nullptr)
        return RESULT_EFFECT_MISSING;
    CommandActionC& action = command.Action();
    const CommandActionC::FieldsC& fields = action.Fields();
    const std::int32_t kind = m_context->GetKind();
    EffectPlayerC* player = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    EffectInstanceC* instance = player != nullptr ? player->FindByNumber(number) : nullptr;

    // Outside the effect display the running copy is edited; the stored
    // effect changes only when the running one is recorded.
    std::unique_ptr<EffectC> working;
    EffectC* effect = stored;
    if (kind != TargetType::EFFECT) {
        // A command that edits nothing (a Record of the effect) has no
        // running copy to miss.
        if (instance == nullptr || instance->GetLoadedDefinition() == nullptr)
            return EditsEffect(command) ? RESULT_EFFECT_NOT_RUNNING : 0;
        // The copy lives only until this call returns, so its edits reach the running effect only
        // through refresh.
        working = std::make_unique<EffectC>();
        working->CopyFrom(*instance->GetLoadedDefinition(), true);
        working->SetNumber(number);
        effect = working.get();
    }

    EffectStepC* step = nullptr;
    if (stepNumber > 0.0) {
        // A missing step may be added only by a confirmed command that carries no step entries. If
        // there is still no step, the edit ends with 0 and changes nothing.
        step = effect->FindOrCreateStep(stepNumber, command.IsConfirmed() && action.WorkingList().IsEmpty(), false);
        if (step == nullptr)
            return 0;
    }

    // The first flag is passed on as the request to reapply the definition; the second alone still
    // brings a refresh, but without reapplying.
    bool definitionChanged = false;
    bool changed = false;
    const auto refresh = [&]() {
        if (!definitionChanged && !changed)
            return;
        // A working copy goes straight to the player. In the effect display the stored effect was
        // edited, and RefreshRunningEffect passes that on.
        if (working != nullptr && player != nullptr)
            player->UpdateEffect(*working, definitionChanged, kind != TargetType::EFFECT, false);
        else
            RefreshRunningEffect(*stored, definitionChanged);
    };

    // Naming the type the effect already has is no change, and the rest of the command then
    // applies. The question comes before any edit, so an unconfirmed command leaves the effect as
    // it was.
    if (fields.effectType != 0 && fields.effectType != effect->GetType()) {
        if (!command.IsConfirmed())
            return RESULT_CONFIRM;
        // A new type is a new effect: nothing else of the command applies.
        effect->SetType(fields.effectType);
        definitionChanged = true;
        stop = true;
        refresh();
        return 0;
    }
    // Flips the flag, drops the step's points and ignores the other fields. Unlike a type change
    // it leaves stop unset, so the next steps in the list are treated too. Without a step the
    // field does nothing.
    if (fields.linear && step != nullptr) {
        step->Pattern().SetFirstFlag(!step->Pattern().GetFirstFlag());
        step->Pattern().ClearPoints();
        definitionChanged = true;
        refresh();
        return 0;
    }

    // These fields carry no value: giving one reverses the present state, so the same command sent
    // twice restores the effect.
    const auto toggle = [&](bool given, bool present, void (EffectC::*setter)(bool)) {
        if (!given)
            return;
        (effect->*setter)(!present);
        definitionChanged = true;
    };
    toggle(fields.direction, effect->IsReverse(), &EffectC::SetReverse);
    toggle(fields.alternate, effect->IsAlternate(), &EffectC::SetAlternate);
    toggle(fields.build, effect->IsBuild(), &EffectC::SetBuild);
    toggle(fields.sign, effect->IsNegative(), &EffectC::SetNegative);
    toggle(fields.bounce, effect->IsBounce(), &EffectC::SetBounce);
    toggle(fields.randomGroups, effect->IsRandomGroup(), &EffectC::SetRandomGroup);
    // Comes with two values, so it is set outright instead of being toggled.
    if (fields.randomRate) {
        effect->SetRandomRate(fields.effectValueA, fields.effectValueB);
        definitionChanged = true;
    }
    if (fields.flip && step != nullptr) {
        step->Pattern().Invert();
        definitionChanged = true;
    }
    if (fields.interpolate && step != nullptr) {
        step->Pattern().SetSecondFlag(!step->Pattern().GetSecondFlag());
        definitionChanged = true;
    }
    // Cascade (101) sets only its flag and keeps the stored mode. Immediate (102) clears the flag
    // and stores mode 0; a value such as 40 clears the flag and stores 40. The exit field below
    // works the same way.
    if (fields.entryMode != EFFECT_NOT_GIVEN) {
        effect->SetEntryCascade(fields.entryMode == EFFECT_WORD_CASCADE);
        if (fields.entryMode != EFFECT_WORD_CASCADE)
            effect->SetEntryMode(fields.entryMode == EFFECT_WORD_IMMEDIATE ? 0 : fields.entryMode);
        definitionChanged = true;
    }
    if (fields.exitMode != EFFECT_NOT_GIVEN) {
        effect->SetExitCascade(fields.exitMode == EFFECT_WORD_CASCADE);
        if (fields.exitMode != EFFECT_WORD_CASCADE)
            effect->SetExitMode(fields.exitMode == EFFECT_WORD_IMMEDIATE ? 0 : fields.exitMode);
        definitionChanged = true;
    }
    if (fields.entryTime != EFFECT_NOT_GIVEN) {
        effect->SetEntryTime(fields.entryTime == EFFECT_DEFAULT_VALUE ? EFFECT_DEFAULT_FADE : fields.entryTime);
        definitionChanged = true;
    }
    if (fields.exitTime != EFFECT_NOT_GIVEN) {
        effect->SetExitTime(fields.exitTime == EFFECT_DEFAULT_VALUE ? EFFECT_DEFAULT_FADE : fields.exitTime);
        definitionChanged = true;
    }
    // Duration and cycles exclude each other: setting one puts the other at -1. The default leaves
    // both at -1.
    if (fields.duration != EFFECT_NOT_GIVEN) {
        effect->SetDuration(fields.duration == EFFECT_DEFAULT_VALUE ? -1 : fields.duration);
        effect->SetCycles(-1);
        definitionChanged = true;
    }
    // Comes after the duration, so a command that gives both keeps the loop and loses the
    // duration. The default here is 0 cycles, not the -1 that a duration writes.
    if (fields.loop != EFFECT_NOT_GIVEN) {
        effect->SetDuration(-1);
        effect->SetCycles(fields.loop == EFFECT_DEFAULT_VALUE ? 0 : fields.loop);
        definitionChanged = true;
    }
    if (fields.grouping != EFFECT_NOT_GIVEN) {
        effect->SetGrouping(fields.grouping == EFFECT_DEFAULT_VALUE ? 0 : fields.grouping);
        definitionChanged = true;
    }
    if (fields.trail != EFFECT_NOT_GIVEN) {
        effect->SetTrail(fields.trail == EFFECT_DEFAULT_VALUE ? 0 : fields.trail);
        definitionChanged = true;
    }
    if (fields.cycleTime != EFFECT_NOT_GIVEN) {
        const std::int32_t ms = fields.cycleTime == EFFECT_DEFAULT_VALUE ? EFFECT_DEFAULT_CYCLE : fields.cycleTime;
        // In an effect that is not step based each step's pattern has its own total time, so a
        // named step takes the value there. Otherwise the time belongs to the whole effect, even
        // when a step is named.
        if (step != nullptr && !effect->IsStepBased())
            step->Pattern().SetTotalTime(ms);
        else
            effect->SetCycleTime(ms);
        definitionChanged = true;
    }

    // The running settings: on the running instance when there is one,
    // else (rate, forms, axis) on the effect itself.
    const std::int32_t given[SETTING_COUNT] = {fields.rate, fields.size, fields.horizontalForm, fields.verticalForm,
                                               fields.axis};
    // Outside Live, or with no record for the effect at the cue, these stay unset and a default
    // falls through to the stored or the plain value.
    int tracked[SETTING_COUNT] = {TargetEffectC::NOT_SET, TargetEffectC::NOT_SET, TargetEffectC::NOT_SET,
                                  TargetEffectC::NOT_SET, TargetEffectC::NOT_SET};
    // An instance can only have come from the runtime's player, so m_runtime is not null inside.
    if (kind == ContextC::KIND_LIVE && instance != nullptr) {
        // The settings as they track at the cue of the playback the effect
        // runs on.
        FaderStateC* playback = m_runtime->Pots().Playbacks().Get(instance->GetKey());
        const TObjectId cue = playback != nullptr ? playback->FindItem() : TObjectId();
        // Without a cue number above 0 no list is looked up, and nothing is added to the running
        // effects.
        CueListC* list = cue.number > 0.0 ? show->FindCueList(cue.list, false) : nullptr;
        TargetEffectListC running;
        if (list != nullptr)
            list->RunningEffects(cue.number, running, false);
        if (const TargetEffectC* record = running.FindOrCreate(number, false))
            for (int which = 0; which < SETTING_COUNT; ++which)
                tracked[which] = SettingOf(*record, which);
    }
    // May be null even for a running effect; the settings then go to the effect like those of one
    // that is not running.
    TargetEffectC* own = instance != nullptr ? instance->GetAttributePart() : nullptr;
    for (int which = 0; which < SETTING_COUNT; ++which) {
        if (given[which] == EFFECT_NOT_GIVEN)
            continue;
        const int stored = own != nullptr ? SettingOf(*own, which) : TargetEffectC::NOT_SET;
        // Axis as default, nothing tracked and 90 stored on the instance gives 90; with nothing
        // stored either it gives 180.
        const int value = RunningSettingValue(which, given[which], tracked[which], stored);
        if (own != nullptr) {
            SetSettingOf(*own, which, value);
            // Only the instance's settings changed, not the definition, so this flag alone does
            // not ask the player to reapply it.
            changed = true;
            continue;
        }
        switch (which) {
        case SETTING_RATE:
            effect->SetRate(value);
            break;
        case SETTING_HFORM:
            // The second argument picks the form: 0 horizontal, 1 vertical.
            effect->ScaleForm(value, 0);
            break;
        case SETTING_VFORM:
            effect->ScaleForm(value, 1);
            break;
        case SETTING_AXIS:
            // Stored as a turn from the plain axis.
            effect->SetAxis(value);
            break;
        default:
            // This continues the for loop, so it also skips the flag set after the switch.
            continue; // the size belongs to a running effect only
        }
        definitionChanged = true;
    }

    // Scale is a double with the same two marks as the whole-number fields: -1.0 not given, -2.0
    // default.
    if (step != nullptr && fields.scale != -1.0) {
        step->SetSize(fields.scale == -2.0 ? EffectStepC::DEFAULT_SIZE : fields.scale);
        changed = true;
    }
    const ParameterFilterC filter = CommandFilter(command);
    if (!filter.IsEmpty()) {
        const EffectC::ParameterTypeSet types(filter.types.begin(), filter.types.end());
        const EffectC::ParameterTypeSet categories(filter.categories.begin(), filter.categories.end());
        // Without a named step the parameters go to step 1. An empty category set is passed as
        // null, and both sets are local, so the pointers hold only during the call.
        effect->SetStepParameters(step != nullptr ? stepNumber : 1.0, &types,
                                  categories.empty() ? nullptr : &categories);
        definitionChanged = true;
    }
    if (action.GetLabel()[0] != '\0') {
        if (step != nullptr)
            step->SetLabel(action.GetLabel());
        else
            effect->SetLabel(action.GetLabel());
    }
    if (step != nullptr && fields.stepTime != EFFECT_NOT_GIVEN) {
        step->SetStepTime(fields.stepTime == EFFECT_DEFAULT_VALUE ? 0 : fields.stepTime);
        definitionChanged = true;
    }
    if (step != nullptr) {
        for (const auto& element : action.WorkingList().Objects()) {
            const auto* entry = static_cast<const WorkingEntryC*>(element.second);
            // Points that do not exist yet are added only for a confirmed command; otherwise the
            // entry is skipped and the remaining ones still apply.
            StepPointC* point = step->Pattern().FindOrCreate(element.first, command.IsConfirmed(), false);
            if (point == nullptr)
                continue;
            // A negative time means the entry does not give one, and the point keeps its own.
            if (entry->first >= 0) {
                point->SetInTime(entry->first);
                step->Pattern().TotalTime();
            }
            if (entry->second >= 0)
                point->SetDwellTime(entry->second);
            // A level becomes a plain value in coordinate 0. Any other type above 0 stores a
            // reference as the point's source; without either, the point's value stays as it is.
            if (entry->refType == WorkingEntryC::REF_LEVEL) {
                point->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
                point->SetCoordinate(0, entry->level);
            } else if (entry->refType > 0) {
                point->SetOnKind(entry->refType);
                point->SetSource(entry->reference);
            }
            changed = true;
        }
    }
    // One refresh after all fields, so the player takes the whole command as a single update.
    refresh();
    return 0;
}

// Records one effect into another, or a running effect into its own number when no source is given
// (-1.0) and the destination runs.
std::int32_t TargetExecutorC::RecordEffect(double source, double destination)
{
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr)
        return 0;
    EffectPlayerC* player = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    if (source == -1.0 && player != nullptr && player->FindByNumber(destination) != nullptr)
        return CopyRunningEffect(destination, nullptr);

    // The running copy comes before the stored effect, so edits made only to the running one are
    // recorded with it.
    const EffectInstanceC* running = player != nullptr ? player->FindByNumber(source) : nullptr;
    const EffectC* definition = running != nullptr ? running->GetLoadedDefinition() : nullptr;
    if (definition == nullptr)
        definition = show->FindEffect(source, false);
    if (definition == nullptr)
        return RESULT_EFFECT_NOT_RUNNING;
    // The destination is created only once a source is known, so a failed command leaves no empty
    // effect behind.
    EffectC* target = show->FindEffect(destination, true);
    if (target == nullptr)
        return RESULT_EFFECT_MISSING;
    // Source and destination can be the same stored effect, which needs no copy.
    if (target != definition)
        target->CopyFrom(*definition, true);
    return 0;
}

// Stores the running definition under its number and, when a cue is given, moves the instance's
// own settings into that cue's entry. Without a cue those settings stay on the instance.
std::int32_t TargetExecutorC::CopyRunningEffect(double number, TargetC* cue)
{
    IShowDataC* show = m_context->GetShowData();
    EffectPlayerC* player = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    EffectInstanceC* instance = player != nullptr ? player->FindByNumber(number) : nullptr;
    if (instance == nullptr || show == nullptr)
        return RESULT_EFFECT_NOT_RUNNING;
    // Nothing is loaded to store: the call succeeds before it touches the cue or the show.
    const EffectC* working = instance->GetLoadedDefinition();
    if (working == nullptr)
        return 0;
    TargetEffectC* own = instance->GetAttributePart();
    if (cue != nullptr && own != nullptr) {
        // The instance's settings move into the cue's entry (the setters
        // clamp them); the instance keeps none of its own.
        if (TargetEffectC* entry = cue->GetEffectEntries().FindOrCreate(number, true, nullptr, true)) {
            // Unset settings are skipped, so values the cue's entry already holds for them
            // survive.
            for (int which = 0; which < SETTING_COUNT; ++which)
                if (SettingOf(*own, which) != TargetEffectC::NOT_SET)
                    SetSettingOf(*entry, which, SettingOf(*own, which));
        }
        own->Reset();
    }
    EffectC* stored = show->FindEffect(number, true);
    if (stored == nullptr)
        return RESULT_EFFECT_MISSING;
    // The stored copy first: the instance's own copy is replaced by the
    // refresh that follows.
    const std::unique_ptr<EffectC> copy = std::make_unique<EffectC>();
    copy->CopyFrom(*working, true);
    stored->CopyFrom(*copy, true);
    // The player is not null here, since the instance was found through it. The instance's held
    // state is passed where edits pass whether the context is outside the effect display.
    player->UpdateEffect(*stored, false, instance->IsHeld(), false);
    return 0;
}

// Resolves the cue and hands over to the other overload. If the number is not above 0, or the list
// or cue is not found, the target stays null: the effect is still stored, but its settings remain
// on the instance.
std::int32_t TargetExecutorC::CopyRunningEffect(double number, const TObjectId& cue)
{
    TargetC* target = nullptr;
    if (cue.number > 0.0) {
        IShowDataC* show = m_context->GetShowData();
        if (CueListC* list = show != nullptr ? show->FindCueList(cue.list, false) : nullptr)
            target = list->FindTarget(cue.number, false, cue.part);
    }
    return CopyRunningEffect(number, target);
}
