// The attribute words of a command applied to every named target: cue
// timing, links, follows, loops, rates, curves, flags and labels; the flags
// and times of submasters; labels and options of palettes, presets, groups,
// macros, snapshots and curves. Flags toggle over all named targets.

#include <vector>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListReferenceC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

// Fields use -1 for a word the command did not give and -2 for a request to reset, so both must be
// tested before a field is used as a plain value.
constexpr std::int32_t ATTR_NOT_GIVEN = -1;
constexpr std::int32_t ATTR_CLEAR = -2;
constexpr std::int32_t ATTR_LABEL_EMPTY = 1;
constexpr std::int32_t ATTR_LABEL_TEXT = 2;
constexpr std::int32_t ATTR_MARK_AUTO_OFF = 1;
constexpr std::int32_t ATTR_MARK_CUE = 2;
constexpr std::int32_t ATTR_BLOCK_NONE = 1;
constexpr std::int32_t ATTR_BLOCK_BLOCK = 2;
constexpr std::int32_t ATTR_BLOCK_ASSERT = 3;

// Snapshot part bits of a command.
constexpr std::int32_t SNAPSHOT_MONITORS = 2;
// The bits combine: a mask of 12 names faders and encoders.
constexpr std::int32_t SNAPSHOT_FADERS = 4;
constexpr std::int32_t SNAPSHOT_ENCODERS = 8;
constexpr std::int32_t SNAPSHOT_DIRECT_SELECTS = 16;
constexpr std::int32_t SNAPSHOT_FILTERS = 32;

// The label of an action's label kind (null: the kind sets none).
const char* AttributeLabel(const CommandActionC& action)
{
    // An empty label differs from null: it is written to the target and replaces the old text,
    // while null leaves that text alone.
    switch (action.Fields().labelKind) {
    case ATTR_LABEL_EMPTY:
        return "";
    case ATTR_LABEL_TEXT:
        return action.GetLabel();
    default:
        return nullptr;
    }
}

// The identity of one named number: as the part when the command names a
// part, else as the cue number.
TObjectId NamedCueIdentity(const TObjectId& identity, double number)
{
    // The copy keeps the other coordinates. For cue 5 part 2 and number 3 the result is cue 5 part
    // 3; without a part it is cue 3.
    TObjectId named = identity;
    (identity.part > 0.0 ? named.part : named.number) = number;
    return named;
}

// Whether a reference record says anything.
bool FollowHoldsValue(const TargetRefC& reference)
{
    return reference.GetKind() != TargetRefC::KIND_NONE || reference.GetSource() != 0 ||
           !reference.GetIdentity().IsUnset() || reference.GetValue() != 0;
}

// Copies the slots of the action's timing that are given into the part;
// a down slot that follows the up slot keeps following it.
void CopyGivenPartTiming(const PartTimingC& given, PartTimingC& part)
{
    for (int n = 1; n <= PartTimingC::SLOT_COUNT; ++n) {
        const TimingSlotC* slot = given.GetSlot(n);
        // A slot is passed over only when both its time and its delay are unset; one given value
        // is enough to copy the slot.
        if (slot->GetTime() == TimingSlotC::NOT_SET && slot->GetDelay() == TimingSlotC::NOT_SET)
            continue;
        TimingSlotC* target = part.GetSlot(n);
        if (n == PartTimingC::SLOT_INTENSITY_UP) {
            const TimingSlotC* up = part.GetSlot(PartTimingC::SLOT_INTENSITY_UP);
            TimingSlotC* down = part.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN);
            // Whether down follows up must be judged before the up slot is overwritten below.
            // Matching values are not enough, since both down values must also be marked default.
            // With up and down at 3000 and a given up time of 5000, a default down moves to 5000
            // and stays default, so it can follow the next change too; a down time set explicitly
            // to 3000 stays.
            if (down->GetTime() == up->GetTime() && down->GetDelay() == up->GetDelay() && down->IsTimeDefault() &&
                down->IsDelayDefault())
                down->Set(slot->GetTime(), slot->GetDelay(), true);
        }
        target->SetTime(slot->GetTime(), slot->IsTimeDefault());
        target->SetDelay(slot->GetDelay(), slot->IsDelayDefault());
    }
}

} // namespace

// Works in two passes: the first reads the named cues to settle the toggles, the second writes
// them. A named cue that can't be found is skipped, but the command's own target must exist. A
// reference to a missing cue ends the command with a request to confirm, and the confirmed command
// then passes that test.
std::int32_t TargetExecutorC::EditCueAttributes(const TObjectId& identity, ParsedCommandC& command)
{
    CommandActionC& action = command.Action();
    const CommandActionC::FieldsC& fields = action.Fields();
    // A list without a cue number addresses the cue list itself, which has its own attributes.
    if (identity.number == -1.0 && identity.list != -1.0)
        return EditCueListAttributes(identity.list, action);
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr || show->FindCue(identity, false) == nullptr)
        return RESULT_CUE_MISSING;
    CueListC* cueList = show->FindCueList(identity.list, false);
    if (cueList == nullptr)
        return 0;

    // With a part in the identity, the target numbers are parts of that one cue; otherwise they
    // are cue numbers.
    const bool byPart = identity.part > 0.0;
    std::vector<double> numbers;
    for (const auto& entry : action.TargetNumbers().Objects())
        numbers.push_back(entry.first);
    const auto partOf = [&](double number) { return byPart ? number : identity.part; };

    // What the named cues have now decides every toggle.
    const bool blockGiven = fields.blockMode == ATTR_BLOCK_BLOCK || fields.blockMode == ATTR_BLOCK_ASSERT;
    bool blockSet = false;
    bool anyHold = false;
    bool anyAllfade = false;
    bool anyAutoMarkOff = false;
    bool anyMarked = false;
    // Reading everything before writing gives the named cues one common outcome. If cue 1 holds
    // and cue 2 does not, anyHold is true and both end without hold; the same command again finds
    // none holding and sets both. Toggling inside the write loop would just swap them.
    for (double number : numbers) {
        TargetC* cue = show->FindCue(NamedCueIdentity(identity, number), false);
        if (cue == nullptr)
            continue;
        const double part = partOf(number);
        // Only the requested mode counts as set. Asserting a cue that is in block mode therefore
        // changes it to assert instead of clearing it.
        if (blockGiven)
            blockSet = blockSet || (byPart ? cue->GetPartMode(part) : cue->GetBasePartMode()) == fields.blockMode;
        anyHold = anyHold || cue->IsHold();
        anyAllfade = anyAllfade || cue->IsAllFade();
        anyAutoMarkOff = anyAutoMarkOff || cue->GetPartFlagA(part);
        anyMarked = anyMarked || cue->IsPartMarked(part, false);
    }

    const auto missingReference = [&]() {
        if (ICommandLineC* line = m_context->GetCommandLine())
            line->SetErrorCode(MESSAGE_CUE_MISSING_CONTINUE);
        return RESULT_CONFIRM;
    };
    // The cue is taken by value, so filling in the command's list for a reference without one
    // leaves the action untouched.
    const auto exists = [&](TObjectId cue) {
        if (cue.list == -1.0)
            cue.list = identity.list;
        return show->FindCue(cue, false) != nullptr;
    };

    for (double number : numbers) {
        const TObjectId named = NamedCueIdentity(identity, number);
        const double part = partOf(number);
        TargetC* cue = cueList->FindTarget(named.number, true, byPart ? part : CueListC::NONE);
        if (cue == nullptr)
            continue;

        TargetRefC& follow = action.FollowEntry();
        // Execute merges the follow record even if it holds nothing, and skips the test that the
        // referenced cue exists.
        if (FollowHoldsValue(follow) || fields.execute) {
            const TObjectId& referenced = follow.GetIdentity();
            const bool namesCue = follow.GetSource() == TargetType::CUE;
            if (fields.execute) {
                cue->GetReferences().MergeFrom(follow);
            } else if (namesCue && referenced.number != -1.0 && !command.IsConfirmed() && !exists(referenced)) {
                // A reference with a list but no cue number is kept by the cue list, which ties
                // the single named cue to that other list. With several cues named, the reference
                // is merged into each cue instead.
                return missingReference();
            } else if (namesCue && referenced.number == -1.0 && numbers.size() == 1) {
                if (CueListReferenceC* reference = cueList->GetListReferences().FindOrCreate(referenced.list, true))
                    reference->SetIdentity(TObjectId(named.number, referenced.list, -1.0));
            } else {
                cue->GetReferences().MergeFrom(follow);
            }
        }

        const TObjectId link = action.GetLinkIdentity();
        // A link number of -2 removes the link and -1 leaves it as it is. Another number must name
        // an existing cue unless the command is confirmed.
        if (link.number == ATTR_CLEAR) {
            cue->ClearLink();
        } else if (link.number != -1.0) {
            if (!command.IsConfirmed() && !exists(link))
                return missingReference();
            cue->SetLink(link);
        }

        EditCueEffectEntry(named, action);

        if (fields.loop == ATTR_CLEAR)
            cue->ResetLoopCount();
        else if (fields.loop != ATTR_NOT_GIVEN)
            cue->SetLoopCount(fields.loop);

        // When an effect is named, the rate belongs to the cue's effect entry, handled by
        // EditCueEffectEntry above, and must not change the part's rate as well.
        if (action.GetSecondIdentity().number == -1.0) {
            if (fields.rate == ATTR_CLEAR)
                cue->ResetPartRate(part);
            else if (fields.rate != ATTR_NOT_GIVEN)
                cue->SetPartRate(fields.rate, part);
        }

        // The curve is held as a double, and resetting it stores -1, the same value that means not
        // given in the action.
        if (fields.curve == static_cast<double>(ATTR_CLEAR))
            cue->SetPartValue(-1.0, part);
        else if (fields.curve != -1.0)
            cue->SetPartValue(fields.curve, part);

        if (byPart) {
            CopyGivenPartTiming(action.PartTiming(), cue->GetPartTiming(part));
        } else {
            // Parts are numbered from the first.
            std::vector<TargetPartC*> parts;
            for (const auto& entry : cue->GetParts().Objects())
                parts.push_back(static_cast<TargetPartC*>(entry.second));
            // Without a part in the command the timing goes to each part of the cue, and a cue
            // with no parts takes it in its base part.
            if (parts.empty())
                parts.push_back(cue->GetBasePart());
            for (TargetPartC* each : parts)
                CopyGivenPartTiming(action.PartTiming(), each->GetTiming());
        }

        if (fields.hold != ATTR_NOT_GIVEN)
            cue->SetHold(!anyHold);
        if (fields.allfade != ATTR_NOT_GIVEN)
            cue->SetAllFade(!anyAllfade);
        if (fields.markMode == ATTR_MARK_AUTO_OFF)
            cue->GetPart(part)->SetFlagA(!anyAutoMarkOff);
        else if (fields.markMode == ATTR_MARK_CUE)
            cueList->SetMarkCue(named.number, !anyMarked, part);

        if (blockGiven) {
            // One named cue already in the requested mode turns the command into a clear. With
            // block (2) given and cues in modes 2 and 1, both get 1.
            const int mode = blockSet ? ATTR_BLOCK_NONE : fields.blockMode;
            if (byPart)
                cue->GetPart(part)->SetMode(mode);
            else
                cueList->SetCueMode(named.number, mode);
        }

        if (const char* label = AttributeLabel(action))
            cue->SetPartLabel(label, byPart ? part : -1.0);
    }
    return 0;
}

// Changes the list's label and flags. With a single target, each flag simply flips its own present
// state.
std::int32_t TargetExecutorC::EditCueListAttributes(double list, CommandActionC& action)
{
    IShowDataC* show = m_context->GetShowData();
    CueListC* cueList = show != nullptr ? show->FindCueList(list, false) : nullptr;
    if (cueList == nullptr)
        return RESULT_CUE_LIST_MISSING;
    if (const char* label = AttributeLabel(action))
        cueList->SetLabel(label);
    if (action.Fields().htp != ATTR_NOT_GIVEN)
        cueList->SetHTP(!cueList->IsHTP());
    if (action.Fields().independent != ATTR_NOT_GIVEN)
        cueList->SetIndependent(!cueList->IsIndependent());
    return 0;
}

// Gives one cue's effect entry its size and rate. The effect number comes from the action's second
// identity: -1 means no effect was named and nothing happens, -2 clears the effects through the
// cue list, and another number selects the entry.
std::int32_t TargetExecutorC::EditCueEffectEntry(const TObjectId& identity, CommandActionC& action)
{
    const double effect = action.GetSecondIdentity().number;
    IShowDataC* show = m_context->GetShowData();
    CueListC* cueList = show != nullptr ? show->FindCueList(identity.list, false) : nullptr;
    if (effect == -1.0 || cueList == nullptr)
        return 0;
    if (effect == static_cast<double>(ATTR_CLEAR)) {
        // The null effect makes this a removal, and the cue-only choice of the command goes along
        // with it.
        cueList->SetEffectRange(identity.number, 0.0, nullptr, action.IsCueOnly(), CueListC::NONE, false);
        return 0;
    }
    TargetC* cue = show->FindCue(identity, false);
    TargetEffectC* entry = cue != nullptr ? cue->GetEffectEntries().FindOrCreate(effect, true) : nullptr;
    if (entry == nullptr)
        return 0;
    const CommandActionC::FieldsC& fields = action.Fields();
    // A reset is stored as 0, so the marker -2 does not end up in the entry as a size.
    if (fields.size != ATTR_NOT_GIVEN)
        entry->SetSize(fields.size == ATTR_CLEAR ? 0 : fields.size);
    if (fields.rate != ATTR_NOT_GIVEN)
        entry->SetRate(fields.rate == ATTR_CLEAR ? 0 : fields.rate);
    return 0;
}

// Collects the named subs and their flags first, then writes, so that a refusal leaves the whole
// set unchanged and the toggles give one common result. The command's own sub must exist; other
// missing numbers are skipped.
std::int32_t TargetExecutorC::EditSubmasterAttributes(double number, CommandActionC& action)
{
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr || show->FindSubMaster(number, false) == nullptr)
        return RESULT_SUB_MISSING;
    const CommandActionC::FieldsC& fields = action.Fields();

    std::vector<SubMasterC*> subs;
    bool anyInhibitive = false;
    bool anyIndependent = false;
    for (const auto& entry : action.TargetNumbers().Objects()) {
        SubMasterC* sub = show->FindSubMaster(entry.first, true);
        if (sub == nullptr)
            continue;
        subs.push_back(sub);
        anyInhibitive = anyInhibitive || sub->IsInhibitive();
        anyIndependent = anyIndependent || sub->IsIndependent();
    }
    // Refused before any sub changes.
    if (fields.independent != ATTR_NOT_GIVEN && anyInhibitive)
        return RESULT_INHIBITIVE_SUB;

    for (SubMasterC* sub : subs) {
        if (fields.additive != ATTR_NOT_GIVEN) {
            // One inhibitive sub among those named turns the whole set back to additive; if there
            // is none, the set becomes inhibitive and each sub drops its independent flag.
            sub->SetInhibitive(!anyInhibitive);
            if (!anyInhibitive)
                sub->SetIndependent(false);
        }
        if (fields.independent != ATTR_NOT_GIVEN)
            sub->SetIndependent(!anyIndependent);
        // The reset comes before the down and dwell times, so values given for those in the same
        // command survive it.
        if (fields.timeValue == ATTR_CLEAR)
            sub->ResetTimes();
        else if (fields.timeValue != ATTR_NOT_GIVEN)
            sub->SetUpTime(fields.timeValue);
        if (fields.secondTimeValue != ATTR_NOT_GIVEN)
            sub->SetDownTime(fields.secondTimeValue);
        if (fields.thirdTimeValue != ATTR_NOT_GIVEN)
            sub->SetDwellTime(fields.thirdTimeValue);
        if (const char* label = AttributeLabel(action))
            sub->SetLabel(label);
    }
    return 0;
}

// Applies labels and options to palettes, presets, groups, macros, snapshots and curves through
// their common object list. Unlike the cue and submaster flags, snapshot and curve options flip
// per object, so a mixed set stays mixed.
std::int32_t TargetExecutorC::EditTargetAttributes(CommandActionC& action, bool inputFlag)
{
    const CommandActionC::FieldsC& fields = action.Fields();
    const std::int32_t type = fields.targetType;
    const TObjectId identity = action.GetTarget();
    IShowDataC* show = m_context->GetShowData();
    ShowObjectListC* list = show != nullptr ? FindTargetObject(show, type, identity, false) : nullptr;
    // The palettes of a class are listed once the first of them is made:
    // a label or mode for the first palette of its class makes the list.
    if (list == nullptr && show != nullptr && type == TargetType::PALETTE && identity.list >= 1.0 &&
        identity.list <= 4.0)
        list = show->FindPaletteKindList(identity.list, true);
    if (list == nullptr)
        return 0;

    const bool snapshot = type == TargetType::SNAPSHOT;
    for (const auto& entry : action.TargetNumbers().Objects()) {
        const double number = entry.first;
        // For snapshots, inputFlag decides whether the lookup may create a missing one; the other
        // types always may. An object still missing is skipped.
        ShowObjectC* object = list->FindOrCreate(number, !snapshot || inputFlag);
        if (object == nullptr)
            continue;
        if (const char* label = AttributeLabel(action))
            object->SetLabel(label);
        // The cast confines this to snapshot objects, and a part mask of 0 leaves their includes
        // alone. With a mask of 12, faders and encoders each flip while the other includes keep
        // their state.
        if (auto* shot = dynamic_cast<SnapshotDataC*>(object); shot != nullptr && fields.snapshotParts != 0) {
            const std::int32_t mask = fields.snapshotParts;
            if ((mask & SNAPSHOT_MONITORS) != 0)
                shot->SetIncludeDisplays(!shot->IncludesDisplays());
            if ((mask & SNAPSHOT_ENCODERS) != 0)
                shot->SetIncludeEncoders(!shot->IncludesEncoders());
            if ((mask & SNAPSHOT_FADERS) != 0)
                shot->SetIncludeFaders(!shot->IncludesFaders());
            if ((mask & SNAPSHOT_DIRECT_SELECTS) != 0)
                shot->SetIncludeModules(!shot->IncludesModules());
            if ((mask & SNAPSHOT_FILTERS) != 0)
                shot->SetIncludeNumbers(!shot->IncludesNumbers());
            // The include setters report nothing themselves.
            shot->NotifyOwner();
        }
        if (auto* curve = dynamic_cast<CurveC*>(object); curve != nullptr && fields.interpolate)
            curve->SetInterpolated(!curve->IsInterpolated());
        if (type == TargetType::PALETTE && fields.paletteMode != ATTR_NOT_GIVEN) {
            // The palette's class takes the list position of the identity: number 7 with class 2
            // becomes (7, 2, -1).
            const TObjectId palette(number, identity.list, -1.0);
            if (show->FindPalette(palette, true) != nullptr && fields.paletteMode != 0) {
                // The palette is stored with an empty level list, so this call supplies no levels
                // of its own.
                const ChannelLevelListC none(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
                StorePalette(number, identity.list, -1.0, none, true);
            }
        }
    }

    IContextC::IContextCallbackC* callback = m_runtime != nullptr ? m_runtime->GetInputCallback() : nullptr;
    // A snapshot command that names just a target recalls it, provided the input flag is set, the
    // context is not itself on a snapshot and a callback exists. This comes after the loop, so
    // edits made there are in place first, and it recalls the action's own target once, however
    // many numbers were named.
    if (inputFlag && snapshot && fields.operation == CommandActionC::OP_TARGET_ONLY &&
        m_context->GetKind() != TargetType::SNAPSHOT && callback != nullptr)
        callback->RecallSnapshot(identity.number);
    return 0;
}
