// The presence tests and the section printers of ShowReportC: the two-pass
// sections (a contents list of links, then the listing) and the object
// entries, written as one contents line or as a listing heading with its
// named destination.

#include "ImportExport/Reports/PdfReportBackendC.h"
#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/ShowData.h"

#include <cstdio>

namespace {

// Report text ids the sections use.
constexpr int TEXT_TIME_CODE_LIST = 129;
constexpr int TEXT_ANALOG_INPUT_LIST = 130;
constexpr int TEXT_REAL_TIME_CLOCK_LIST = 131;
constexpr int LIST_TYPE_ANALOG = 3;
constexpr int LIST_TYPE_REAL_TIME_CLOCK = 4;

// How a list is walked: its first object, then the first one whose number
// is greater than the current one's.
template <class Visit> void ForEachInOrder(ShowObjectListC* list, Visit visit)
{
    if (list == nullptr)
        return;
    // The number is read after the visit, so a visitor must leave the object alive and its number
    // unchanged. Because the next number has to be greater, the walk only moves upward and comes
    // to an end.
    for (ShowObjectC* object = list->First(); object != nullptr; object = list->FindAfter(object->GetNumber()))
        visit(*object);
}

// The format must hold exactly one int conversion. "Subm_%d" with key 12 gives "Subm_12"; a result
// longer than 63 characters is cut.
std::string Formatted(const char* format, int key)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, key);
    return buffer;
}

} // namespace

// One kind of the two-pass sections.
struct ShowReportC::EntryKindC {
    // Tested for each object in WriteObjectEntry, so a kind that is left out keeps its heading but
    // gets no entries.
    ReportSelectionC::Kind kind;
    int headingId;
    // Besides going to BeginSection, this picks the body in WriteObjectEntry and with it the class
    // the object is cast to. It must therefore match the list.
    int sectionId;
    // Both passes build the name from this format, which is how a contents link finds its listing
    // heading.
    const char* destinationFormat; // with the key as %d
    int itemTextId;
    bool fixedPointNumber; // WriteNumber, else " %d "
    const char* sample;    // the width that puts the labels in one column
    // Borrowed from the show, and null when the show has no such list.
    ShowObjectListC* list;
};

// ---- presence tests ------------------------------------------------------------------------------

namespace {

// A null list counts as an empty one, so the presence tests need no null check for the list they
// pass.
bool AnyObject(const ShowObjectListC* list) { return list != nullptr && list->First() != nullptr; }

} // namespace

// An entry in m_personalities is not enough; at least one must be patched, the same condition
// WritePersonalitiesSection sets for its heading.
bool ShowReportC::HasPersonalities() const
{
    if (!m_selection.Includes(ReportSelectionC::KIND_PERSONALITIES))
        return false;
    for (const PersonalityEntryC& personality : m_personalities) {
        if (personality.patched)
            return true;
    }
    return false;
}

bool ShowReportC::HasPatch() const
{
    const PatchCollectionC* patch = m_show->GetPatch();
    return patch != nullptr && patch->Count() != 0 && m_selection.Includes(ReportSelectionC::KIND_PATCH);
}

// One cue list with a cue in it is enough; empty lists and null entries are passed over.
bool ShowReportC::HasCues() const
{
    const CueListsC* lists = m_show->GetCueLists();
    if (lists == nullptr || !m_selection.Includes(ReportSelectionC::KIND_CUES))
        return false;
    for (const auto& entry : lists->Lists()) {
        if (AnyObject(entry.second.get()))
            return true;
    }
    return false;
}

bool ShowReportC::HasSubmasters() const
{
    return m_selection.Includes(ReportSelectionC::KIND_SUBMASTERS) && AnyObject(m_show->GetSubMasterList());
}

bool ShowReportC::HasPresets() const
{
    return m_selection.Includes(ReportSelectionC::KIND_PRESETS) && AnyObject(m_show->GetPresetList());
}

// Takes the palette kind in the numbering of FindOrCreate, which KindOf derives from the section
// flag starting at 1 for intensity.
bool ShowReportC::HasPalettes(int kind) const
{
    PaletteListC* palettes = m_show->GetPaletteList();
    return m_selection.Includes(ReportSelectionC::KIND_PALETTES) && palettes != nullptr &&
           AnyObject(palettes->FindOrCreate(kind, false));
}

bool ShowReportC::HasGroups() const
{
    return m_selection.Includes(ReportSelectionC::KIND_GROUPS) && AnyObject(m_show->GetGroupList());
}

bool ShowReportC::HasEffects() const
{
    return m_selection.Includes(ReportSelectionC::KIND_EFFECTS) && AnyObject(m_show->GetEffectList());
}

bool ShowReportC::HasCurves() const
{
    return m_selection.Includes(ReportSelectionC::KIND_CURVES) && AnyObject(m_show->GetCurveList());
}

bool ShowReportC::HasMacros() const
{
    return m_selection.Includes(ReportSelectionC::KIND_MACROS) && AnyObject(m_show->GetMacroList());
}

bool ShowReportC::HasShowControlLists() const
{
    // The show-control flag alone decides: the all flag is not consulted.
    return m_selection.showControl && AnyObject(m_show->GetShowControlList());
}

// ---- the two-pass sections -----------------------------------------------------------------------

void ShowReportC::WriteTwoPassSection(const EntryKindC& kind)
{
    // The heading comes before the null test, so a kind without a list still gets its heading.
    // WritePalettesSection tests the list beforehand to avoid that.
    BeginSection(kind.headingId, kind.sectionId);
    if (kind.list == nullptr)
        return;
    // This pass writes the whole contents list, one link line per object. The pass after it writes
    // the listings with the destinations those links name, so both must walk the same list in the
    // same order.
    ForEachInOrder(kind.list, [&](ShowObjectC& object) { WriteObjectEntry(kind, object, true); });
    m_output->NewLineIfRoom();
    ForEachInOrder(kind.list, [&](ShowObjectC& object) { WriteObjectEntry(kind, object, false); });
}

// Writes one object in one of two forms. As a contents line it is an indented link, the number and
// the label. As a listing it is a bold heading with the same number and label, followed by the
// body that belongs to the kind.
void ShowReportC::WriteObjectEntry(const EntryKindC& kind, ShowObjectC& object, bool contents)
{
    const int key = static_cast<int>(object.GetNumber());
    if (!m_selection.Includes(kind.kind))
        return;
    const std::string name = Formatted(kind.destinationFormat, key);
    double x0 = 0;
    if (contents) {
        m_output->NewLine();
        m_output->SetX(m_unitWidth);
        WriteReportLink(name, kind.itemTextId);
        // Taken right after the link text and before the number, so the label column below does
        // not depend on how wide the number is.
        x0 = m_output->GetX();
    } else {
        m_output->SetFontStyle(ReportBackendC::STYLE_BOLD);
        m_output->NewLine();
        WriteReportText(kind.itemTextId);
        // The printed run has no PDF back end, and its headings go without a destination.
        if (m_pdf != nullptr)
            m_pdf->AddDestination(name);
    }
    if (kind.fixedPointNumber)
        WriteNumber(key, 0, true, true);
    else
        m_output->WriteText(Formatted(" %d ", key));
    // Ends the bold of a listing heading after the number, so the label and the body come out in
    // the regular style.
    m_output->SetFontStyle(ReportBackendC::STYLE_REGULAR);
    // Puts the labels of a section in one column. If the link ends at 80 and the sample is 42
    // wide, the label starts at 122 for short and long numbers alike.
    if (contents)
        m_output->SetX(x0 + m_output->TextWidth(kind.sample));
    m_output->WriteText(object.GetLabel());
    if (contents)
        return;
    // The casts are unchecked and rely on the section id and the list belonging to the same kind,
    // as KindOf pairs them. A new kind needs its own case here, or its listing ends after the
    // heading.
    switch (kind.sectionId) {
    case SECTION_SUBMASTERS:
        WriteSubmasterContents(static_cast<SubMasterC&>(object));
        break;
    case SECTION_PRESETS:
        WriteLevels(static_cast<PresetC&>(object).GetLevels(), LEVELS_PRESET, true);
        break;
    // The four palette kinds differ only in heading, link text and list; their bodies are written
    // alike.
    case SECTION_INTENSITY_PALETTES:
    case SECTION_FOCUS_PALETTES:
    case SECTION_COLOR_PALETTES:
    case SECTION_BEAM_PALETTES:
        WriteLevels(static_cast<PaletteC&>(object).GetLevels(), LEVELS_PALETTE, true);
        break;
    case SECTION_GROUPS:
        WriteGroupChannels(static_cast<GroupC&>(object).GetChannels());
        break;
    case SECTION_EFFECTS: {
        auto& effect = static_cast<EffectC&>(object);
        WriteEffectContents(effect, effect.GetType());
        break;
    }
    case SECTION_CURVES:
        // The graph ends with its own blank line.
        WriteCurveGraph(static_cast<const CurveC&>(object));
        return;
    // Returns like the curves above, so the closing NewLineIfRoom is not reached for a macro.
    case SECTION_MACROS:
        WriteMacroKeys(static_cast<const CommandItemListC&>(object));
        return;
    default:
        break;
    }
    m_output->NewLineIfRoom();
}

namespace {

// The two-pass kinds by their section flag.
struct KindRowC {
    // KindOf finds a row by this flag, and WritePrintedSections uses it as an index into
    // m_sectionFlags.
    ShowReportC::SectionFlag flag;
    ReportSelectionC::Kind kind;
    int headingId;
    int sectionId;
    const char* destinationFormat;
    int itemTextId;
    bool fixedPointNumber;
    const char* sample;
};

// The printed run writes the kinds in the order of these rows, so moving a row moves its section
// there. The four palette rows share one selection kind and are admitted or left out together. A
// new kind needs a row here, a case in KindOf for its list and a case in WriteObjectEntry for its
// body.
constexpr KindRowC KIND_ROWS[] = {
    {ShowReportC::FLAG_SUBMASTERS, ReportSelectionC::KIND_SUBMASTERS, 18, ShowReportC::SECTION_SUBMASTERS, "Subm_%d",
     19, false, "999x"},
    {ShowReportC::FLAG_PRESETS, ReportSelectionC::KIND_PRESETS, 20, ShowReportC::SECTION_PRESETS, "Preset_%d", 21, true,
     "999.99x"},
    {ShowReportC::FLAG_INTENSITY_PALETTES, ReportSelectionC::KIND_PALETTES, 75, ShowReportC::SECTION_INTENSITY_PALETTES,
     "Int_Palette_%d", 79, true, "999.99x"},
    {ShowReportC::FLAG_FOCUS_PALETTES, ReportSelectionC::KIND_PALETTES, 76, ShowReportC::SECTION_FOCUS_PALETTES,
     "Foc_Palette_%d", 80, true, "999.99x"},
    {ShowReportC::FLAG_COLOR_PALETTES, ReportSelectionC::KIND_PALETTES, 77, ShowReportC::SECTION_COLOR_PALETTES,
     "Col_Palette_%d", 81, true, "999.99x"},
    {ShowReportC::FLAG_BEAM_PALETTES, ReportSelectionC::KIND_PALETTES, 78, ShowReportC::SECTION_BEAM_PALETTES,
     "Bem_Palette_%d", 82, true, "999.99x"},
    {ShowReportC::FLAG_GROUPS, ReportSelectionC::KIND_GROUPS, 23, ShowReportC::SECTION_GROUPS, "Group_%d", 24, true,
     "999.99x"},
    {ShowReportC::FLAG_EFFECTS, ReportSelectionC::KIND_EFFECTS, 25, ShowReportC::SECTION_EFFECTS, "Effect_%d", 26, true,
     "999x"},
    {ShowReportC::FLAG_CURVES, ReportSelectionC::KIND_CURVES, 27, ShowReportC::SECTION_CURVES, "Curve_%d", 28, true,
     "999.99x"},
    {ShowReportC::FLAG_MACROS, ReportSelectionC::KIND_MACROS, 29, ShowReportC::SECTION_MACROS, "Macro_%d", 30, false,
     "999.99x"},
};

} // namespace

// Joins the fixed data of a table row with the list of the current show. The rows are compile-time
// constants and cannot hold the list, so it is looked up on each call.
ShowReportC::EntryKindC ShowReportC::KindOf(SectionFlag flag) const
{
    ShowObjectListC* list = nullptr;
    switch (flag) {
    case FLAG_SUBMASTERS:
        list = m_show->GetSubMasterList();
        break;
    case FLAG_PRESETS:
        list = m_show->GetPresetList();
        break;
    case FLAG_INTENSITY_PALETTES:
    case FLAG_FOCUS_PALETTES:
    case FLAG_COLOR_PALETTES:
    case FLAG_BEAM_PALETTES:
        // Turns the flag into the palette kind: the intensity flag gives 1 and the flag three
        // places later gives 4. This holds only while the four palette flags stay consecutive,
        // which the loop in WritePalettesSection needs as well.
        if (PaletteListC* palettes = m_show->GetPaletteList())
            list = palettes->FindOrCreate(flag - FLAG_INTENSITY_PALETTES + 1, false);
        break;
    case FLAG_GROUPS:
        list = m_show->GetGroupList();
        break;
    case FLAG_EFFECTS:
        list = m_show->GetEffectList();
        break;
    case FLAG_CURVES:
        list = m_show->GetCurveList();
        break;
    case FLAG_MACROS:
        list = m_show->GetMacroList();
        break;
    default:
        break;
    }
    // The values below are matched by position, so their order must follow the fields of
    // EntryKindC.
    for (const KindRowC& row : KIND_ROWS) {
        if (row.flag == flag)
            return {row.kind,       row.headingId,        row.sectionId, row.destinationFormat,
                    row.itemTextId, row.fixedPointNumber, row.sample,    list};
    }
    // A flag without a row gets a kind with a null list, for which no entry is ever written.
    return {ReportSelectionC::KIND_MACROS, 0, 0, "", 0, false, "", nullptr};
}

void ShowReportC::WriteSubmastersSection() { WriteTwoPassSection(KindOf(FLAG_SUBMASTERS)); }

void ShowReportC::WritePresetsSection() { WriteTwoPassSection(KindOf(FLAG_PRESETS)); }

void ShowReportC::WritePalettesSection()
{
    // A kind's heading only when the kind has a list and its flag is set.
    for (int flag = FLAG_INTENSITY_PALETTES; flag <= FLAG_BEAM_PALETTES; ++flag) {
        // The flag is stepped as an int because an enum has no increment of its own, and is cast
        // back for the lookup.
        const EntryKindC kind = KindOf(static_cast<SectionFlag>(flag));
        if (kind.list != nullptr && m_sectionFlags[flag])
            WriteTwoPassSection(kind);
    }
}

void ShowReportC::WriteGroupsSection() { WriteTwoPassSection(KindOf(FLAG_GROUPS)); }

void ShowReportC::WriteEffectsSection() { WriteTwoPassSection(KindOf(FLAG_EFFECTS)); }

void ShowReportC::WriteCurvesSection() { WriteTwoPassSection(KindOf(FLAG_CURVES)); }

void ShowReportC::WriteMacrosSection() { WriteTwoPassSection(KindOf(FLAG_MACROS)); }

// ---- show control -------------------------------------------------------------------------------

void ShowReportC::WriteShowControlSection()
{
    // Unlike WriteTwoPassSection, a missing list is caught before the heading, so nothing at all
    // is written.
    ShowControlListC* lists = m_show->GetShowControlList();
    if (lists == nullptr)
        return;
    BeginSection(SectionHeading(SECTION_SHOW_CONTROL), SECTION_SHOW_CONTROL);
    // One call walks all the lists, not a single entry: first for the contents lines, then for the
    // listings.
    const auto entry = [&](bool contents) {
        ForEachInOrder(lists, [&](const ShowObjectC& object) {
            const auto& list = static_cast<const EventListC&>(object);
            WriteShowControlEntry(list, list.GetListType(), contents);
        });
    };
    entry(true);
    m_output->NewLineIfRoom();
    entry(false);
}

// The counterpart of WriteObjectEntry for event lists, with a title that depends on the list type.
// It does not look at the selection.
void ShowReportC::WriteShowControlEntry(const EventListC& list, int listType, bool contents)
{
    // Type 3 is titled as an analog input list and type 4 as a real-time clock list; every other
    // type gets the time code title.
    const int item = listType == LIST_TYPE_ANALOG            ? TEXT_ANALOG_INPUT_LIST
                     : listType == LIST_TYPE_REAL_TIME_CLOCK ? TEXT_REAL_TIME_CLOCK_LIST
                                                             : TEXT_TIME_CODE_LIST;
    const int key = static_cast<int>(list.GetNumber());
    // Lists of all types share this name pattern. A link finds the right listing only because the
    // number alone tells the lists apart.
    const std::string name = Formatted("TimeCodeList_%d", key);
    if (contents) {
        m_output->NewLine();
        m_output->SetX(m_unitWidth);
        WriteReportLink(name, item);
    } else {
        m_output->SetFontStyle(ReportBackendC::STYLE_BOLD);
        m_output->NewLine();
        WriteReportText(item);
        if (m_pdf != nullptr)
            m_pdf->AddDestination(name);
    }
    m_output->WriteText(Formatted(" %d ", key));
    m_output->WriteText(list.GetLabel());
    // Here the label is still bold in a listing heading, unlike in WriteObjectEntry. The style has
    // to change back before the list body is written.
    m_output->SetFontStyle(ReportBackendC::STYLE_REGULAR);
    if (!contents)
        WriteShowControlList(list, listType);
}

// ---- the printed run ----------------------------------------------------------------------------

void ShowReportC::WritePrintedSections()
{
    // The printed run writes the listing passes alone, with headings that
    // carry no destination (m_pdf is null here).
    if (m_sectionFlags[FLAG_PERSONALITIES])
        WritePersonalitiesSection();
    if (m_sectionFlags[FLAG_PATCH])
        WritePatchSection();
    if (m_sectionFlags[FLAG_CUES])
        PrintCuesSection();
    // The two-pass kinds in their section order, each a heading and its
    // listing entries.
    for (const KindRowC& row : KIND_ROWS) {
        // The row lacks the list, so the full kind is fetched even though the row is at hand.
        const EntryKindC kind = KindOf(row.flag);
        if (!m_sectionFlags[row.flag] || kind.list == nullptr)
            continue;
        // The 0 replaces only the id given to BeginSection; kind.sectionId stays as it is, because
        // WriteObjectEntry needs it to choose the body.
        BeginSection(kind.headingId, 0);
        ForEachInOrder(kind.list, [&](ShowObjectC& object) { WriteObjectEntry(kind, object, false); });
    }
    if (m_sectionFlags[FLAG_SHOW_CONTROL]) {
        BeginSection(SectionHeading(SECTION_SHOW_CONTROL), 0);
        // A null list is accepted by ForEachInOrder, and the heading then stands alone.
        ForEachInOrder(m_show->GetShowControlList(), [&](const ShowObjectC& object) {
            const auto& list = static_cast<const EventListC&>(object);
            WriteShowControlEntry(list, list.GetListType(), false);
        });
    }
}
