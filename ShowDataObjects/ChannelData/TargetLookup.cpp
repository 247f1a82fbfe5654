/*
 * Resolves a target type and an identity by switching on the type and asking the show data root
 * for the matching list or object. FindTargetObject is the centre: FirstTargetOfList builds on it,
 * while TargetExists and TargetPartsList go to the cue or effect directly. The finders are called
 * with creation off, so a missing object comes back as null and is tested before use. Callers get
 * pointers to the show's own lists, not copies.
 */
#include "ShowDataObjects/ChannelData/TargetLookup.h"

#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetConstants.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

namespace {

CueListC* CueListOf(IShowDataC* root, double list, bool fallback)
{
    CueListC* cueList = root->FindCueList(list, false);
    // The fallback may answer with a list of another number, so a caller has to read the number
    // back from the list it gets.
    if (cueList == nullptr && fallback) {
        cueList = root->FindCueList(1.0, false);
        if (cueList == nullptr && root->GetCueLists() != nullptr)
            cueList = root->GetCueLists()->First();
    }
    return cueList;
}

EventListC* EventListOf(IShowDataC* root, const TObjectId& identity, bool fallback)
{
    EventListC* events = root->FindShowControlList(identity, false);
    // Falls straight to the first list, without trying list 1 as the cue list look-up does.
    if (events == nullptr && fallback && root->GetShowControlList() != nullptr)
        events = root->GetShowControlList()->First();
    return events;
}

// The cue of the identity's number and list, without a part.
TargetC* CueOf(IShowDataC* root, const TObjectId& identity)
{
    // The part is cleared so that cue 5 part 2 finds cue 5 itself; the part is tested by the
    // caller.
    return root->FindCue(TObjectId(identity.number, identity.list, -1.0), false);
}

} // namespace

ShowObjectListC* FindTargetObject(IShowDataC* root, int targetType, const TObjectId& identity, bool fallback)
{
    if (root == nullptr)
        return nullptr;
    switch (targetType) {
    case TargetType::CUE:
        return CueListOf(root, identity.list, fallback);
    case TargetType::SUBMASTER:
        return root->GetSubMasterList();
    case TargetType::PALETTE:
        return root->FindPaletteKindList(identity.list, false);
    case TargetType::PRESET:
        return root->GetPresetList();
    case TargetType::GROUP:
        return root->GetGroupList();
    case TargetType::EFFECT:
        // With a part the answer is a list of steps, to be searched by part and not by effect
        // number.
        if (identity.part > 0.0) {
            EffectC* effect = root->FindEffect(identity.number, false);
            return effect != nullptr ? &effect->Steps() : nullptr;
        }
        return root->GetEffectList();
    case TargetType::MACRO:
        return root->GetMacroList();
    case TargetType::EVENT: {
        EventListC* events = EventListOf(root, identity, fallback);
        return events != nullptr ? &events->Events() : nullptr;
    }
    case TargetType::SHOW_CONTROL_LISTS:
        return root->GetShowControlList();
    case TargetType::SNAPSHOT:
        return root->GetSnapshotList();
    case TargetType::CURVE:
        return root->GetCurveList();
    default:
        return nullptr;
    }
}

bool TargetExists(IShowDataC* root, int targetType, const TObjectId& identity, bool listCounts)
{
    // Tested before the switch, so without a root even the types that need no show object give
    // false.
    if (root == nullptr)
        return false;
    switch (targetType) {
    case TargetType::CUE: {
        // When the list is missing, the test goes on to the cue look-up with number -1.0.
        if (listCounts && identity.number == -1.0 && root->FindCueList(identity.list, false) != nullptr)
            return true;
        TargetC* cue = CueOf(root, identity);
        // A part counts only while its cue has parts enabled, even if the part list holds it.
        if (identity.part > 0.0)
            return cue != nullptr && cue->ArePartsEnabled()
                   && cue->GetParts().FindOrCreate(identity.part, false) != nullptr;
        // Cue -4.0 is the list's own target: it exists with the list.
        return cue != nullptr
               || (identity.number == BASE_TARGET_CUE && root->FindCueList(identity.list, false) != nullptr);
    }
    case TargetType::NO_OBJECT:
    case TargetType::PARK:
    case TargetType::PATCH:
    case TargetType::SETUP:
    case TargetType::ADDRESS:
        return true;
    default:
        return root->FindTarget(targetType, identity, false, true) != nullptr;
    }
}

ShowObjectListC* TargetPartsList(IShowDataC* root, int targetType, const TObjectId& identity)
{
    if (root == nullptr)
        return nullptr;
    if (targetType == TargetType::CUE) {
        TargetC* cue = CueOf(root, identity);
        // Handed out whether or not the cue has parts enabled, unlike the test in TargetExists.
        return cue != nullptr ? &cue->GetParts() : nullptr;
    }
    if (targetType == TargetType::EFFECT) {
        EffectC* effect = root->FindEffect(identity.number, false);
        return effect != nullptr ? &effect->Steps() : nullptr;
    }
    return nullptr;
}

TObjectId FirstTargetOfList(IShowDataC* root, int targetType, double listNumber)
{
    // The part stays unset so that effects give the list of effects and not one effect's steps.
    const TObjectId wanted(-1.0, listNumber, -1.0);
    // With fallback on, asking for cue list 7 when only list 1 exists gives list 1's first cue and
    // list number 1.
    const ShowObjectListC* list = FindTargetObject(root, targetType, wanted, true);
    if (list == nullptr)
        return wanted;
    return TObjectId(list->FirstNumber(), list->GetListNumber(), -1.0);
}
