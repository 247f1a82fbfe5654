/*
 * Copies the contents of an import's root into the live show, list by list. The live show is
 * cleared first; then each object is found or made there under its own number and filled from its
 * counterpart. Labels that a copy leaves out are set in a second pass, which relies on the copied
 * objects being there. A list the live root does not have is skipped, so its objects are not
 * carried over.
 */
#include "ShowDataObjects/ScratchShowC.h"

#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <type_traits>

namespace {

// Copies every element of from into the list of the same kind in to, at
// the same numbers (made without fill, so that no number between appears).
template <class ListT>
void CopyElements(ListT& from, ListT& to)
{
    // The map holds its elements through a base pointer. The concrete type is taken from what
    // FindOrCreate answers, so one template serves groups, presets, submasters and palettes.
    for (const auto& entry : from.Objects()) {
        auto* target = to.FindOrCreate(entry.first, true, nullptr, true);
        using ElementT = std::remove_pointer_t<decltype(target)>;
        if (target != nullptr)
            target->CopyFrom(*static_cast<const ElementT*>(entry.second));
    }
}

// A cue's copy leaves its parts' labels: they follow here.
void CopyPartLabels(CueListC& from, CueListC& to)
{
    // Must run after the list's Assign: cues and parts are looked up without creating them, and a
    // part whose copy is absent is passed over.
    CueListC::CueIterator it;
    for (TargetC* cue = from.FirstCueIt(it); cue != nullptr; cue = from.NextCueIt(it)) {
        TargetC* copy = to.FindTarget(cue->GetNumber(), false, CueListC::NONE);
        if (copy == nullptr)
            continue;
        PartListC& parts = cue->GetParts();
        for (TargetPartC* part = parts.First(); part != nullptr; part = parts.FindAfter(part->GetNumber()))
            if (TargetPartC* copied = copy->GetParts().FindOrCreate(part->GetNumber(), false))
                copied->SetLabel(part->GetLabel());
    }
}

} // namespace

// The base gets no file, no show information and no clock, so it falls back to the system clock.
// It has already made a parameter table and a library of its own; the live ones are put to use in
// their place, except that a live root without a table leaves the own one in use.
ScratchShowC::ScratchShowC(IShowDataC& live)
    : ShowData(nullptr, nullptr, nullptr)
{
    if (ParameterTypeTableC* types = live.GetParameterTypeTable())
        SetParameterTypeTable(types);
    SetFixtureLibrary(live.GetFixtureLibrary());
}

void ScratchShowC::ReplaceShow(IShowDataC& live)
{
    // Both clears come before any copying, or old objects with numbers the import lacks would
    // survive. For a ShowData root, ClearShow empties the patch as well, and ClearPatch also marks
    // the root changed.
    live.ClearShow(false);
    live.ClearPatch();
    // A cleared show has the default channel count, as this root has unless
    // its import gave one.
    if (SystemSettingsC* settings = live.GetSystemSettings())
        settings->SetNumberOfChannels(GetSystemSettings()->GetNumberOfChannels());

    for (const auto& entry : GetCueLists()->Lists()) {
        CueListC* list = live.FindCueList(entry.first, true);
        if (list == nullptr)
            continue;
        // The order matters: Assign brings the cues, and CopyPartLabels then searches for them in
        // the live list.
        list->Assign(entry.second.get());
        list->SetLabel(entry.second->GetLabel());
        CopyPartLabels(*entry.second, *list);
    }
    if (GroupListC* groups = live.GetGroupList())
        CopyElements(*GetGroupList(), *groups);
    if (PresetListC* presets = live.GetPresetList())
        CopyElements(*GetPresetList(), *presets);
    if (SubMasterListC* subs = live.GetSubMasterList())
        CopyElements(*GetSubMasterList(), *subs);
    // A palette is numbered within its kind, so the kind is found or made first and its palettes
    // are copied into that kind alone.
    for (PaletteKindListC* kind = GetPaletteList()->First(); kind != nullptr;
         kind = GetPaletteList()->Next(kind->GetListNumber())) {
        if (PaletteKindListC* to = live.FindPaletteKindList(kind->GetListNumber(), true))
            CopyElements(*kind, *to);
    }
    // Effects do not go through CopyElements because their copy needs the extra argument that
    // brings the levels along. An effect already present under the number is overwritten.
    if (EffectListC* effects = live.GetEffectList()) {
        for (const auto& entry : GetEffectList()->Objects()) {
            EffectC* to = effects->FindOrCreate(entry.first, true, nullptr, true);
            if (to != nullptr)
                to->CopyFrom(*static_cast<const EffectC*>(entry.second), /*withLevels*/ true);
        }
    }
    if (ShowControlListC* lists = live.GetShowControlList()) {
        for (const auto& entry : GetShowControlList()->Objects()) {
            EventListC* to = lists->FindOrCreate(entry.first, true, nullptr, true);
            if (to == nullptr)
                continue;
            const auto* from = static_cast<const EventListC*>(entry.second);
            to->CopyFrom(from);
            // The copy leaves the labels, as a cue list's Assign does.
            to->SetLabel(from->GetLabel());
            // Events are matched by number among those CopyFrom brought over; none is created just
            // to carry a label.
            for (const auto& event : from->Events().Objects())
                if (ShowObjectC* copy = to->Events().FindOrCreate(event.first, false))
                    copy->SetLabel(event.second->GetLabel());
        }
    }
    if (PatchCollectionC* patch = live.GetPatch()) {
        for (const auto& entry : GetPatch()->ByChannel())
            patch->AddEntry(*entry.second);
    }
}
