/*
 * Copies cue lists, list objects and the show file path out of the console's show into plain
 * values for the browser's tree. Each read resolves the context, then its show document, then the
 * list it needs, and returns false as soon as one of them is absent. The list reads hold the
 * context lock from before the document is fetched until the last label is copied, so the caller
 * gets no pointers into the show. Results are appended to the caller's vector, which is not
 * cleared first.
 */
#include "Console/Displays/Browser/ContextBrowserShowC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "ImportExport/Reports/CueListDisplayLabel.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

namespace {

constexpr int kFirstPaletteKind = 1;

// Both bounds are inclusive, and null entries are skipped, so the result can be shorter than the
// list.
void ReadList(const ShowObjectListC* list, std::vector<IBrowserShowC::ObjectC>& objects, double from, double to)
{
    for (const auto& [number, object] : list->Objects()) {
        if (object == nullptr || number < from || number > to)
            continue;
        objects.push_back({number, object->GetLabel()});
    }
}

} // namespace

ContextWrapperC* ContextBrowserShowC::Context() const
{
    return m_context != nullptr ? m_context : ContextWrapperC::Existing();
}

bool ContextBrowserShowC::ReadCueLists(std::vector<CueListC>& lists) const
{
    ContextWrapperC* context = Context();
    if (context == nullptr)
        return false;
    ScopedTrackedLockC guard(context->GetLock(), "ContextBrowserShowC ReadCueLists");
    ShowDocumentC* show = context->GetShowDocument();
    const CueListsC* source = show != nullptr ? show->GetCueLists() : nullptr;
    if (source == nullptr)
        return false;
    // A cue list without cues is still added, with an empty cue vector.
    for (const auto& [number, owned] : source->Lists()) {
        if (owned == nullptr)
            continue;
        // Inside this class the plain name CueListC means the browser's entry; the show's own
        // class needs the leading "::" below.
        CueListC entry;
        entry.number = number;
        entry.label = CueListDisplayLabel(*owned);
        ::CueListC::CueIterator it;
        for (TargetC* cue = owned->FirstCueIt(it); cue != nullptr; cue = owned->NextCueIt(it))
            entry.cues.push_back({cue->GetNumber(), cue->GetLabel()});
        lists.push_back(std::move(entry));
    }
    return true;
}

bool ContextBrowserShowC::ReadObjects(ListKind kind, std::vector<ObjectC>& objects) const
{
    ContextWrapperC* context = Context();
    if (context == nullptr)
        return false;
    ScopedTrackedLockC guard(context->GetLock(), "ContextBrowserShowC ReadObjects");
    ShowDocumentC* show = context->GetShowDocument();
    if (show == nullptr)
        return false;
    const ShowObjectListC* list = nullptr;
    // Bounds wide enough to let ordinary numbers through; only the macros narrow them.
    double from = -1.0e300;
    double to = 1.0e300;
    switch (kind) {
    case ListKind::Groups:
        list = show->GetGroupList();
        break;
    case ListKind::Presets:
        list = show->GetPresetList();
        break;
    case ListKind::IntensityPalettes:
    case ListKind::FocusPalettes:
    case ListKind::ColorPalettes:
    case ListKind::BeamPalettes:
        if (PaletteListC* palettes = show->GetPaletteList()) {
            // The palette kind follows from the distance to IntensityPalettes: that kind itself
            // gives 1 + 0 = 1, and one two places later gives 3. The four palette values must
            // therefore stay consecutive in ListKind.
            const int paletteKind =
                kFirstPaletteKind + static_cast<int>(kind) - static_cast<int>(ListKind::IntensityPalettes);
            list = palettes->FindOrCreate(paletteKind, false);
        }
        break;
    case ListKind::Submasters:
        list = show->GetSubMasterList();
        break;
    case ListKind::Macros:
        list = show->GetMacroList();
        from = FIRST_MACRO;
        to = LAST_MACRO;
        break;
    case ListKind::Effects:
        list = show->GetEffectList();
        break;
    case ListKind::Curves:
        list = show->GetCurveList();
        break;
    case ListKind::Snapshots:
        list = show->GetSnapshotList();
        break;
    }
    // False means there is no list to read and leaves the vector untouched. A list that exists but
    // is empty returns true with nothing added.
    if (list == nullptr)
        return false;
    ReadList(list, objects, from, to);
    return true;
}

bool ContextBrowserShowC::ReadShowFilePath(std::string& path) const
{
    ContextWrapperC* context = Context();
    ShowDocumentC* show = context != nullptr ? context->GetShowDocument() : nullptr;
    if (show == nullptr)
        return false;
    // The path may be empty although the call returns true, so callers test it separately.
    path = show->GetShowInformationRecord().GetShowFilePath();
    return true;
}
