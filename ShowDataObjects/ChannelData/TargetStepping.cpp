/*
 * Finds neighbouring, new and consecutive targets. Addresses are answered by the patch; for other
 * types FindTargetObject picks the list and StepInList searches it, first among a cue's parts or
 * an effect's steps when the identity names one. NextNewTargetNumber computes a number instead of
 * looking for an existing neighbour, and TargetRunEnd repeats NextTargetIdentity against a
 * selection. Identities are copied, changed and returned, with -1.0 for an unset number or part.
 * AssignUniqueIndex stands apart: it writes indexes into the objects of a list.
 */
#include "ShowDataObjects/ChannelData/TargetStepping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

namespace {

constexpr double NONE = -1.0;
constexpr double ADDRESSES_PER_UNIVERSE = 512.0;
constexpr double HIGHEST_NUMBER = OBJECT_KEY_FACTOR; // 99,999,900
constexpr double WHOLE_STEP = OBJECT_NUMBER_SCALE;   // one whole number, scaled
// On this scale 5.5 is 55000 and 5.55 is 55500. List numbers, parts and steps are not scaled.
constexpr double TENTH_STEP = 1000.0;
constexpr double HUNDREDTH_STEP = 100.0;
constexpr double HIGHEST_CUE_PART = 20.0;
constexpr double HIGHEST_EFFECT_STEP = 999.0;

// An address number as the patch takes it (0 for anything below 1).
std::uint32_t AddressOf(double number)
{
    // Written as a negation so that NaN gives 0 too. Both bounds are tested before the cast,
    // because converting a double outside the target's range is undefined.
    if (!(number >= 1.0))
        return 0;
    if (number >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(number);
}

std::uint32_t NextPatchedAddress(IShowDataC* root, double number, bool followParts)
{
    PatchCollectionC* patch = root->GetPatch();
    // Without a patch the answer is 0, which WithAddress turns into number -1.0.
    return patch != nullptr ? patch->NextAddress(AddressOf(number), 0, followParts) : 0;
}

// The patch's answer as the identity's number, and its universe when the
// identity has one; no address gives number -1.0.
TObjectId WithAddress(TObjectId identity, std::uint32_t address)
{
    if (address == 0) {
        identity.number = NONE;
        return identity;
    }
    identity.number = address;
    // Addresses count from 1, hence the 1 taken off first: 512 gives universe 1 and 513 gives
    // universe 2. A list of 0 or below means the identity carries no universe and stays as it is.
    if (identity.list > 0.0)
        identity.list = std::floor((address - 1.0) / ADDRESSES_PER_UNIVERSE) + 1.0;
    return identity;
}

// The cue numbered so in the cue list of the identity's list (never
// created), or null.
TargetC* CueAt(IShowDataC* root, double list, double number)
{
    CueListC* cueList = root->FindCueList(list, false);
    return cueList != nullptr ? cueList->FindTarget(number, false, NONE) : nullptr;
}

double FirstPart(TargetC& cue)
{
    return cue.GetParts().FirstNumber();
}

double LastPart(TargetC& cue)
{
    return cue.GetParts().LastNumber();
}

bool IsMultipleOf(double value, double step)
{
    // fmod is exact, so comparing with 0.0 needs no tolerance: 55000 leaves 0 by 1000 but 5000 by
    // 10000.
    return std::fmod(value, step) == 0.0;
}

// The step from the identity to the next (forward) or previous object of
// the list searched: within a cue's parts or an effect's steps when the
// identity names a part, else to the neighbouring number (entering the new
// cue at its first or last part when intoParts is set). result already holds
// the identity with its list.
TObjectId StepInList(IShowDataC* root, int targetType, const TObjectId& identity, TObjectId result,
                     ShowObjectListC* searched, bool forward, bool intoParts)
{
    // For an effect with a part, searched already is the list of steps. For a cue it is still the
    // cue list and is swapped below once the part proves usable.
    bool onPart = targetType == TargetType::EFFECT && identity.part > 0.0;
    double current = onPart ? identity.part : identity.number;
    if (targetType == TargetType::CUE && identity.part > 0.0) {
        // Uses the result's list, not the identity's, since a fallback may have moved the search
        // to another cue list.
        TargetC* cue = CueAt(root, result.list, identity.number);
        // With parts switched off the step only drops the part: the answer is the same cue, not
        // its neighbour.
        if (cue != nullptr && !cue->ArePartsEnabled()) {
            result.part = NONE;
            return result;
        }
        // In a cue with parts 1 to 3, going forward from part 2 stays inside and finds part 3;
        // from part 3 it leaves the parts and looks for the next cue. A missing cue is treated
        // like an edge, so the search goes on from its number.
        const bool atEdge = cue == nullptr || (forward ? identity.part >= LastPart(*cue) : identity.part <= FirstPart(*cue));
        if (atEdge) {
            result.part = NONE;
        } else {
            searched = &cue->GetParts();
            current = identity.part;
            onPart = true;
        }
    }

    const ShowObjectC* neighbour = forward ? searched->FindAfter(current) : searched->FindBefore(current);
    // A neighbour numbered 0 or below counts as none, so stepping back does not land on a special
    // cue such as -4.0.
    const double found = neighbour != nullptr && neighbour->GetNumber() > 0.0 ? neighbour->GetNumber() : NONE;
    if (onPart) {
        result.part = found;
        return result;
    }
    result.number = found;
    // Going forward enters at the first part and going back at the last, so repeated steps pass
    // through the parts in order.
    if (targetType == TargetType::CUE && intoParts && found > 0.0) {
        TargetC* cue = CueAt(root, result.list, found);
        if (cue != nullptr && cue->ArePartsEnabled())
            result.part = forward ? FirstPart(*cue) : LastPart(*cue);
    }
    return result;
}

} // namespace

TObjectId NextTargetIdentity(IShowDataC* root, int targetType, const TObjectId& identity, bool intoParts,
                             bool followParts)
{
    TObjectId result = identity;
    if (root == nullptr)
        return result;
    if (targetType == TargetType::ADDRESS)
        return WithAddress(result, NextPatchedAddress(root, identity.number, followParts));

    // Fallback is on, so an identity in a missing cue list is stepped through the list that stands
    // in for it.
    ShowObjectListC* searched = FindTargetObject(root, targetType, identity, true);
    if (searched == nullptr)
        return result;
    // The result takes the number of the list really searched. Effect steps are left out, because
    // there the list found belongs to one effect and the identity's own list must stay.
    if (searched->GetListNumber() != NONE && !(targetType == TargetType::EFFECT && identity.part > 0.0))
        result.list = searched->GetListNumber();

    return StepInList(root, targetType, identity, result, searched, true, intoParts);
}

TObjectId PreviousTargetIdentity(IShowDataC* root, int targetType, const TObjectId& identity, bool intoParts)
{
    TObjectId result = identity;
    if (root == nullptr)
        return result;
    if (targetType == TargetType::ADDRESS)
        return WithAddress(result, root->GetPatch() != nullptr
                                       ? root->GetPatch()->PreviousAddress(AddressOf(identity.number))
                                       : 0);

    ShowObjectListC* searched = FindTargetObject(root, targetType, identity, true);
    if (searched == nullptr)
        return result;
    // A list number of 0 is passed over here as well, leaving the identity's list unchanged.
    if (searched->GetListNumber() != 0.0 && searched->GetListNumber() != NONE
        && !(targetType == TargetType::EFFECT && identity.part > 0.0))
        result.list = searched->GetListNumber();

    return StepInList(root, targetType, identity, result, searched, false, intoParts);
}

TObjectId NextTargetOrFirst(IShowDataC* root, int targetType, const TObjectId& identity, bool intoParts)
{
    // intoParts has no effect for these types.
    if (targetType != TargetType::CUE) {
        const TObjectId next = NextTargetIdentity(root, targetType, identity, false, true);
        return next.number > 0.0 ? next : identity;
    }
    CueListC* cueList = root != nullptr ? root->FindCueList(identity.list, false) : nullptr;
    if (cueList == nullptr && root != nullptr && root->GetCueLists() != nullptr)
        cueList = root->GetCueLists()->First();
    // A null root ends here too, so cues get a usable start even without a show.
    if (cueList == nullptr)
        return TObjectId(WHOLE_STEP, 1.0, NONE);

    TObjectId result = identity;
    result.list = cueList->GetListNumber();
    // After the last part, or with parts switched off, control falls through to the next cue.
    if (identity.part > 0.0) {
        TargetC* cue = cueList->FindTarget(identity.number, false, NONE);
        if (cue != nullptr && cue->ArePartsEnabled()) {
            if (const ShowObjectC* part = cue->GetParts().FindAfter(identity.part)) {
                result.part = part->GetNumber();
                return result;
            }
        }
    }
    TargetC* next = cueList->NextCue(identity.number);
    // Returns the identity as given, without the list number that may have been replaced above.
    if (next == nullptr)
        return identity;
    result.number = next->GetNumber();
    result.part = NONE;
    if (intoParts && next->ArePartsEnabled())
        result.part = FirstPart(*next);
    return result;
}

TObjectId NextNewTargetNumber(IShowDataC* root, int targetType, const TObjectId& identity)
{
    TObjectId result = identity;
    // Handled before the list gets its default of 1; otherwise an address without a universe would
    // come back with one.
    if (targetType == TargetType::ADDRESS) {
        if (root == nullptr)
            return result;
        return WithAddress(result, NextPatchedAddress(root, identity.number, true));
    }
    if (result.list <= 0.0)
        result.list = 1.0;
    const bool onPart = result.part > 0.0;
    double h = onPart ? result.part : result.number;
    switch (targetType) {
    case TargetType::PALETTE:
    case TargetType::PRESET:
    case TargetType::EFFECT:
    case TargetType::MACRO:
    case TargetType::SNAPSHOT:
        // Continues after the highest existing number: preset 3 asked for while preset 7 is the
        // last gives 8. An effect with a part compares with its last step instead. An empty list
        // reports -1.0 and leaves h alone.
        if (const ShowObjectListC* list = FindTargetObject(root, targetType, result, false))
            h = std::max(h, list->LastNumber());
        break;
    default:
        break;
    }

    // These types count in plain ones, so their numbers must not be stepped by the scale.
    const bool plainNumbers = targetType == TargetType::SUBMASTER || targetType == TargetType::MACRO
                              || targetType == TargetType::EVENT || targetType == TargetType::RELAY;
    if (!onPart && !plainNumbers) {
        if (h > 0.0) {
            // A whole number past the limit wraps to 1: 99,990,000 plus 10,000 exceeds 99,999,900.
            if (IsMultipleOf(h, WHOLE_STEP)) {
                h += WHOLE_STEP;
                if (h > HIGHEST_NUMBER)
                    h = WHOLE_STEP;
            } else {
                // The finest digit in use sets the step: 55000 becomes 56000 and 55500 becomes
                // 55600. If that would pass the limit, h stays unchanged.
                const double next = h + (IsMultipleOf(h, TENTH_STEP) ? TENTH_STEP : HUNDREDTH_STEP);
                if (next <= HIGHEST_NUMBER)
                    h = next;
            }
        } else {
            h = WHOLE_STEP;
        }
    } else {
        // The lower bound turns an unset -1.0 into 1 instead of 0.
        h = std::max(h + 1.0, 1.0);
    }

    if (!onPart) {
        result.number = h;
        return result;
    }
    // At the limit the number repeats: from cue part 20 the answer is 20 again.
    if (targetType == TargetType::CUE)
        h = std::min(h, HIGHEST_CUE_PART);
    else if (targetType == TargetType::EFFECT)
        h = std::min(h, HIGHEST_EFFECT_STEP);
    result.part = h;
    return result;
}

double TargetRunEnd(const TObjectId& identity, int targetType, ShowObjectListC* selection, IShowDataC* root)
{
    const bool onParts = identity.part > 0.0;
    double result = onParts ? identity.part : identity.number;
    if (selection == nullptr)
        return result;
    for (;;) {
        const double nextSelected = selection->NextNumber(result);
        // The second test makes result grow on each round, which is what ends the loop.
        if (nextSelected == NONE || !(nextSelected > result))
            break;
        // Only the number or part moves on; the list, and for parts the cue or effect, stay those
        // of the start.
        TObjectId current = identity;
        (onParts ? current.part : current.number) = result;
        const TObjectId next = NextTargetIdentity(root, targetType, current, false, onParts);
        const double nextExisting = onParts ? next.part : next.number;
        // With 1, 2, 3 and 5 selected, a run from 1 ends at 3 if 4 exists, and reaches 5 if it
        // does not. A next part of -1.0 ends the run as well.
        if (nextExisting != nextSelected)
            break;
        result = nextSelected;
    }
    return result;
}

void AssignUniqueIndex(ShowObjectListC* list, double number, int index)
{
    if (list == nullptr)
        return;
    ShowObjectC* object = list->FindOrCreate(number, false);
    if (object == nullptr)
        return;
    int wanted = index;
    if (index == -1) {
        const std::int64_t whole = WholeNumber(number, list->GetChangeCode());
        // Clamped before the cast so that a large whole number cannot overflow the int.
        wanted = whole == 0 ? 1 : static_cast<int>(std::clamp<std::int64_t>(whole, INT32_MIN, INT32_MAX));
    }
    ShowObjectC* holder = nullptr;
    for (const auto& entry : list->Objects()) {
        if (entry.second != object && entry.second->GetIndex() == wanted) {
            holder = entry.second;
            break;
        }
    }
    if (holder == nullptr) {
        object->SetIndex(wanted);
        return;
    }
    // An explicit index wins and pushes its holder away; a derived one yields to the holder.
    ShowObjectC* moving = index != -1 ? holder : object;
    if (index != -1)
        object->SetIndex(index);
    // The first index from 1 that no other object holds.
    std::vector<int> taken;
    // Collected after the object has taken its index, so the displaced holder cannot be given the
    // same one.
    for (const auto& entry : list->Objects())
        if (entry.second != moving)
            taken.push_back(entry.second->GetIndex());
    // The scan below relies on ascending order. With 1, 2, 2 and 4 taken, free rises to 3, the
    // second 2 is passed over and 4 stops it. Indexes below 1 are skipped.
    std::sort(taken.begin(), taken.end());
    int free = 1;
    for (int held : taken) {
        if (held > free)
            break;
        if (held == free)
            ++free;
    }
    moving->SetIndex(free);
}
