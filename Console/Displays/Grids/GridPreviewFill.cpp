// The blind spreadsheet's four fills: the row labels and level cells of the
// shown rows of the cue list, the submasters, the palettes of one kind and
// the presets, with their marks, boxes and tags.
//
// The context's kind, selections and channel kinds are read under the
// context lock ("GridPreviewSpreadsheetC Display..."); the show is read
// without it after each row object's references were refreshed (the
// context takes the lock for that). Nothing is created.

#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IListRowsContextC.h"
#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "Text/TextCatalogueC.h"

#include <cmath>

namespace {

const QColor kVfBlack(0, 0, 0);
const QColor kVfWhite(255, 255, 255);
const QColor kVfCueText(125, 115, 130);
constexpr int kVfIntensity = 1;
constexpr int kVfNoParameter = 0;
constexpr int kVfTexts = 9;
constexpr int kVfTextInhibitive = 24;
// Label fonts by the label's length; the state letter's font.
constexpr int kVfLabelShortFont = 2;
constexpr int kVfLabelMiddleFont = 0;
constexpr int kVfLabelLongFont = 4;
constexpr int kVfShortLabel = 7;
constexpr int kVfMiddleLabel = 10;
constexpr int kVfStateFont = 5;
constexpr int kVfNoFont = -1;
constexpr int kVfUnderline = 0;
constexpr int kVfNoFormat = -1;
// A level whose reference label is underlined.
constexpr int kVfUnderlinedState = 10;
constexpr int kVfCursorStep = 10;
constexpr double kVfNoPart = -1.0;

QString VfNumberText(double number)
{
    char buffer[64] = {};
    FormatObjectNumber(buffer, sizeof buffer, number, true);
    return QString::fromLatin1(buffer);
}

// Load takes the first part without a further check, so the count has to be tested here along with
// the switch.
bool VfHasParts(const TargetC& cue) { return cue.ArePartsEnabled() && cue.GetParts().Count() > 0; }

// One row of the cue fill: a cue, and its part (-1 without parts).
struct VfCueRowC {
    // Null marks the end of the walk.
    TargetC* cue = nullptr;
    double part = kVfNoPart;
};

// Walks the rows of a cue list: a cue without parts is one row, a cue with
// parts one row per part in number order.
class VfCueWalkC {
public:
    // Loads the first row at once, so Row and AtEnd can be used before any Next. For cue 1 without
    // parts, cue 2 with parts 1 and 3 and cue 5 without parts, the rows are (1, -1), (2, 1), (2,
    // 3) and (5, -1). The list is held by reference and must outlive the walk.
    explicit VfCueWalkC(const CueListC& list) : m_List(list) { Load(m_List.FirstCueIt(m_It)); }
    const VfCueRowC& Row() const { return m_Row; }
    bool AtEnd() const { return m_Row.cue == nullptr; }
    // The first row of its cue.
    bool FirstOfCue() const { return m_First; }
    void Next()
    {
        if (m_Row.cue == nullptr)
            return;
        if (m_Row.part >= 0.0) {
            const auto& parts = m_Row.cue->GetParts().Objects();
            // The next part is looked up by number, the first one above the current. When there is
            // none, control falls through to the next cue.
            const auto next = parts.upper_bound(m_Row.part);
            if (next != parts.end()) {
                m_Row.part = next->first;
                m_First = false;
                return;
            }
        }
        Load(m_List.NextCueIt(m_It));
    }

private:
    void Load(TargetC* cue)
    {
        // A null cue from the list is stored as it is and ends the walk; a cue with parts starts
        // at its lowest part number.
        m_Row.cue = cue;
        m_First = true;
        m_Row.part = cue != nullptr && VfHasParts(*cue) ? cue->GetParts().Objects().begin()->first : kVfNoPart;
    }

    const CueListC& m_List;
    CueListC::CueIterator m_It;
    VfCueRowC m_Row;
    bool m_First = true;
};

} // namespace

int GridPreviewSpreadsheetC::GetCellTag(int row, int column) const
{
    // Cells that were not tagged yet read as 0, so drawing may ask for any row and column before
    // the first fill.
    if (row < 0 || row >= static_cast<int>(m_Tags.size()))
        return 0;
    const std::vector<int>& tags = m_Tags[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<int>(tags.size()) ? tags[static_cast<std::size_t>(column)] : 0;
}

int GridPreviewSpreadsheetC::GetLabelFont(int row) const
{
    return row >= 0 && row < static_cast<int>(m_LabelFonts.size()) ? m_LabelFonts[static_cast<std::size_t>(row)] : -1;
}

void GridPreviewSpreadsheetC::SetCellTag(int row, int column, int tag)
{
    if (row < 0 || column < 0 || row >= m_Grid.GetRowCount() || column >= m_Grid.GetColumnCount())
        return;
    // Storage grows on demand to the grid's current size. The range check above guarantees that
    // the resized vectors contain the row and column.
    if (row >= static_cast<int>(m_Tags.size()))
        m_Tags.resize(static_cast<std::size_t>(m_Grid.GetRowCount()));
    std::vector<int>& tags = m_Tags[static_cast<std::size_t>(row)];
    if (column >= static_cast<int>(tags.size()))
        tags.resize(static_cast<std::size_t>(m_Grid.GetColumnCount()), 0);
    tags[static_cast<std::size_t>(column)] = tag;
}

void GridPreviewSpreadsheetC::ClearRows(int firstRow, int count)
{
    const int columns = m_Grid.GetColumnCount();
    for (int row = firstRow; row < firstRow + count; ++row) {
        // Starts at column 0, so the row's label goes along with its levels. The fonts kept in
        // m_LabelFonts are not reset.
        for (int column = 0; column < columns; ++column) {
            m_Grid.SetCellText(row, column, QString());
            m_Grid.SetCellSubText(row, column, QString());
            m_Grid.SetCellTextColor(row, column, Qt::transparent);
            m_Grid.SetCellSubTextColor(row, column, Qt::transparent);
            m_Grid.SetCellSubTextFont(row, column, kVfNoFont);
            m_Grid.SetCellDecoration(row, column, kVfNoFormat);
            SetCellTag(row, column, 0);
        }
    }
}

bool GridPreviewSpreadsheetC::IsCursorCell(int i, int j) const
{
    // i counts data rows from 0, while j is a grid column and starts at 1 after the label. With
    // m_TopRow 10, m_CurrentRow 12 and both m_LeftColumn and m_CurrentColumn 4, the cursor is at i
    // = 2, j = 1.
    return m_CursorMode && i == m_CurrentRow - m_TopRow && j - 1 == m_CurrentColumn - m_LeftColumn;
}

int GridPreviewSpreadsheetC::BoxPiece(const ColumnEntryC& entry, int i, int count, bool dimmerOnly) const
{
    // Channels flagged as dimmer only get a box for their intensity column and none for other
    // parameters.
    if (entry.parameter != kVfIntensity && dimmerOnly)
        return PIECE_NONE;
    // Counts the rows of the whole list, not the shown ones.
    if (count < 2)
        return PIECE_SINGLE;
    if (i == 0)
        return PIECE_TOP;
    // The box closes on the last laid-out row and on the list's last row.
    if (i == m_VisibleDataRows - 1 || m_TopRow + i == count - 1)
        return PIECE_BOTTOM;
    return PIECE_MIDDLE;
}

void GridPreviewSpreadsheetC::WriteCellTag(int row, int column, int value, int i, bool selectedMarked)
{
    int tag = value;
    // Cursor mode and selection marks exclude each other: in cursor mode a selected channel gets
    // no mark.
    if (m_CursorMode) {
        if (IsCursorCell(i, column))
            tag += kVfCursorStep;
    } else if (selectedMarked && tag < PIECE_STATE_STEP) {
        tag += PIECE_STATE_STEP;
    }
    SetCellTag(row, column, tag);
    // Margins depend on the piece inside the tag, so they are set again with each tag written.
    SetBoxMargins(row, column, tag);
}

void GridPreviewSpreadsheetC::WriteRowLabel(int row, bool marked, const QString& text, const QString& part, int font)
{
    SetCellTag(row, 0, marked ? LABEL_MARKED : LABEL_PLAIN);
    m_Grid.SetCellTextColor(row, 0, marked ? kVfBlack : kVfWhite);
    m_Grid.SetCellText(row, 0, text);
    m_Grid.SetCellSubText(row, 0, part);
    m_Grid.SetCellFont(row, 0, font);
    // Rows skipped by the growth get -1, the same answer GetLabelFont gives for a row out of
    // range.
    if (row >= static_cast<int>(m_LabelFonts.size()))
        m_LabelFonts.resize(static_cast<std::size_t>(row) + 1, -1);
    m_LabelFonts[static_cast<std::size_t>(row)] = font;
    m_Grid.SetCellSubTextFont(row, 0, font);
}

void GridPreviewSpreadsheetC::WriteCueLevel(int row, int column, const ParamLevelC* entry, bool held)
{
    m_Grid.SetCellTextColor(row, column, kVfCueText);
    // Grid cells are reused from one fill to the next, so an empty level must reset the text,
    // state letter, font and underline that the former row may have left.
    if (entry == nullptr) {
        m_Grid.SetCellText(row, column, QString());
        m_Grid.SetCellSubText(row, column, QString());
        m_Grid.SetCellSubTextColor(row, column, Qt::transparent);
        m_Grid.SetCellSubTextFont(row, column, kVfNoFont);
        m_Grid.SetCellDecoration(row, column, kVfNoFormat);
        return;
    }
    const DisplayLevelC* reference = entry->GetDisplay();
    if (reference != nullptr) {
        CellRowC state;
        // held tells whether the shown cue, or its shown part, stores the level itself; its
        // opposite goes into the choice of the state pass here and into the colour's restrict
        // option below.
        ComputeLevelStateColor(entry, reference, LevelStatePassFor(this, !held, false), &state);
        m_Grid.SetCellSubText(row, column, GetStateLetter(state.state));
        m_Grid.SetCellSubTextColor(row, column, state.stateColour);
        m_Grid.SetCellSubTextFont(row, column, kVfStateFont);
    } else {
        m_Grid.SetCellSubText(row, column, QString());
        m_Grid.SetCellSubTextColor(row, column, Qt::transparent);
        m_Grid.SetCellSubTextFont(row, column, kVfNoFont);
    }
    // The view that shows only times does not underline.
    const bool underline = !m_AltView2 && entry->GetState() == kVfUnderlinedState;
    m_Grid.SetCellDecoration(row, column, underline ? kVfUnderline : kVfNoFormat);
    LevelTextOptionsC options;
    options.ownSource = !m_AltView1;
    options.timesOnly = m_AltView2;
    options.mode = MODE_BLIND_CUE;
    m_Grid.SetCellText(row, column, FormatLevelText(DisplayServicesC::Context().Show(), entry, options));
    ObjectColourOptionsC colour;
    colour.forceReference = m_AltView2;
    colour.restrict = !held;
    // Replaces the plain cue colour set at the start, which thus stays only on cells without a
    // level.
    m_Grid.SetCellTextColor(row, column, GetObjectStateColor(entry, colour));
}

void GridPreviewSpreadsheetC::WriteListLevel(int row, int column, const ParamLevelC* entry, bool inhibitive,
                                             bool channelHeld)
{
    QString text;
    // The inhibitive text wins over the level and is written in each shown column of a channel
    // that has a record, even where that parameter has no entry. The colour still follows the
    // entry, and is white without one.
    if (inhibitive && channelHeld) {
        text = GetText(kVfTexts, kVfTextInhibitive);
    } else if (entry != nullptr) {
        LevelTextOptionsC options;
        options.ownSource = !m_AltView1;
        text = FormatLevelText(DisplayServicesC::Context().Show(), entry, options);
    }
    m_Grid.SetCellText(row, column, text);
    m_Grid.SetCellTextColor(row, column,
                            entry != nullptr ? GetObjectStateColor(entry, ObjectColourOptionsC()) : kVfWhite);
}

// ---- the skeleton's shared steps ----

namespace {

// The context read once per fill (under the lock): the follow test and the
// shown columns' channel flags.
void VfReadMarks(IDisplayContextC& context, int kind, const std::vector<int>& columns, bool& follow, TObjectId& target,
                 std::vector<char>& selected, std::vector<char>& dimmerOnly, const char* owner)
{
    // Held until the function returns, so the follow test, target and channel flags belong to one
    // state of the context. The fill then works on these copies.
    ScopedTrackedLockC lock(context.Lock(), owner);
    follow = context.ContextKind() == kind && !context.IsKindFromList();
    target = context.CurrentTarget();
    const ChannelLevelListC* selection = context.Selection();
    // Both flag lists get the length of columns, so callers can index them by grid column minus 1.
    selected.assign(columns.size(), 0);
    dimmerOnly.assign(columns.size(), 0);
    for (std::size_t j = 0; j < columns.size(); ++j) {
        const int channel = columns[j];
        // Channel 0 stands for a column without an entry; its flags stay 0.
        if (channel <= 0)
            continue;
        selected[j] = selection != nullptr && selection->FindChannel(channel) != nullptr ? 1 : 0;
        dimmerOnly[j] = context.IsConventional(channel) ? 1 : 0;
    }
}

} // namespace

// ---- cues ----

void GridPreviewSpreadsheetC::DisplayBlindCue()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    IShowDataC* show = context.Show();
    // Only the whole part names the list, and a result of 0 or below counts as no list, which
    // blanks all data rows.
    const double listNumber = std::trunc(m_Target.list);
    CueListC* list = show != nullptr && listNumber > 0.0 ? show->FindCueList(listNumber, false) : nullptr;
    if (list == nullptr) {
        ClearRows(m_FirstDataRow, m_VisibleDataRows);
        return;
    }
    const std::vector<int> channels = ShownChannels();
    bool follow = false;
    TObjectId target;
    std::vector<char> selected;
    std::vector<char> dimmerOnly;
    VfReadMarks(context, MODE_BLIND_CUE, channels, follow, target, selected, dimmerOnly,
                "GridPreviewSpreadsheetC DisplayBlindCue");
    // When following, the number of rows to skip comes from the context's target instead of the
    // scroll position.
    const int skip = follow ? FollowRowTarget(target) : m_TopRow;
    VfCueWalkC walk(*list);
    // The walk has no random access, so it steps from the first row; a skip past the end leaves it
    // at its end and the rows below are cleared.
    for (int k = 0; k < skip && !walk.AtEnd(); ++k)
        walk.Next();
    CurrentRowTarget(follow);
    const int n = GetVertCount();
    IListRowsContextC& rows = ListRowsContextOf(context);
    for (int i = 0; i < m_VisibleDataRows; ++i) {
        const int row = m_FirstDataRow + i;
        if (walk.AtEnd()) {
            ClearRows(row, 1);
            continue;
        }
        // The row is copied and its first-of-cue flag read before Next, which overwrites both.
        const VfCueRowC cueRow = walk.Row();
        const bool firstOfCue = walk.FirstOfCue();
        walk.Next();
        TargetC* cue = cueRow.cue;
        const double number = cue->GetNumber();
        // Comes before any level of this row is read and outside the scoped lock below, which
        // opens only after this call has returned.
        context.RefreshReferences(MODE_BLIND_CUE, TObjectId(number, listNumber, kVfNoPart));
        bool marked = false;
        if (follow) {
            ScopedTrackedLockC lock(context.Lock(), "GridPreviewSpreadsheetC DisplayBlindCue");
            // Both cue and part must be selected; a cue without parts is asked for with part -1.
            // When the context is not followed no row is marked.
            marked = rows.IsSelectedTarget(number) && rows.IsSelectedPart(cueRow.part);
        }
        // The label: the cue number on the first shown row and on a cue's
        // first row, the part beside it.
        const bool withNumber = i == 0 || firstOfCue;
        const QString numberText = withNumber ? VfNumberText(number) : QString();
        const QString partText =
            cueRow.part >= 0.0 ? QStringLiteral("P%1").arg(static_cast<int>(cueRow.part)) : QString();
        // Number and part count with one character between them: a four-character number and P2
        // give 4 + 1 + 2 = 7, still the short font. Lengths 8 to 10 take the middle font, longer
        // ones the long font. A row that shows only its part counts the part alone.
        const int length = static_cast<int>(
            withNumber ? numberText.size() + (partText.isEmpty() ? 0 : 1 + partText.size()) : partText.size());
        const int font = length <= kVfShortLabel    ? kVfLabelShortFont
                         : length <= kVfMiddleLabel ? kVfLabelMiddleFont
                                                    : kVfLabelLongFont;
        WriteRowLabel(row, marked, numberText, partText, font);

        // Reset for each row, because the computed record belongs to one cue and part.
        int computedChannel = 0;
        ChannelLevelC* record = nullptr;
        for (int j = 1; j <= m_VisibleColumns; ++j) {
            const ColumnEntryC& entry = *GetColumnEntry(m_LeftColumn + j - 1);
            const auto at = static_cast<std::size_t>(j - 1);
            int value = BoxPiece(entry, i, n, dimmerOnly[at] != 0);
            // Marks a parameter that the channel's patch does not have. The cursor cell is left
            // out, so that WriteCellTag adds the cursor step to a bare piece and not to one that
            // already has a state.
            if (!IsCursorCell(i, j) && entry.parameter != kVfNoParameter && entry.parameter != kVfIntensity &&
                !ChannelPatchHasParameter(show, entry.channel, entry.parameter))
                value += STATE_ABSENT * PIECE_STATE_STEP;
            // Works best with the columns of a channel side by side: channels 1, 1, 2 cost two
            // computations, while 1, 2, 1 cost three.
            if (entry.channel != computedChannel) {
                // One scratch record, computed once per channel of the row.
                computedChannel = entry.channel;
                // Clearing drops the previous channel's content, so record is fetched anew right
                // after it and the old pointer is not used again.
                m_Scratch.Clear();
                record = m_Scratch.FindChannel(entry.channel, true);
                // A result other than 0 drops the record, and the channel's cells in this row are
                // written empty.
                if (record != nullptr && list->ComputeChannelAtCue(cue, *record, true, false, true, cueRow.part) != 0)
                    record = nullptr;
            }
            const ParamLevelC* level = record != nullptr ? record->FindEntry(entry.parameter) : nullptr;
            // The level shown is the computed one, while this looks up what the cue itself stores.
            // A computed level without a stored entry still shows its text, but as not held.
            const ParamLevelC* own = cue->GetLevels().FindEntry(entry.channel, entry.parameter, false);
            // On a part row the stored entry must also belong to that part; without parts, being
            // stored in the cue is enough.
            const bool held = own != nullptr && (cueRow.part < 0.0 || cue->EntryInPart(cueRow.part, own));
            WriteCueLevel(row, j, level, held);
            WriteCellTag(row, j, value, i, selected[at] != 0 && marked);
        }
    }
}

// ---- submasters, palettes, presets ----

void GridPreviewSpreadsheetC::FillLevelRows(const ShowObjectListC* list, int kind, bool palette, bool inhibitable)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    // The callers pass null when there is no show or no such list; stale rows are blanked instead
    // of left standing.
    if (list == nullptr) {
        ClearRows(m_FirstDataRow, m_VisibleDataRows);
        return;
    }
    IShowDataC* show = context.Show();
    const std::vector<int> channels = ShownChannels();
    bool follow = false;
    TObjectId target;
    std::vector<char> selected;
    std::vector<char> dimmerOnly;
    VfReadMarks(context, kind, channels, follow, target, selected, dimmerOnly,
                "GridPreviewSpreadsheetC DisplayBlindList");
    const int skip = follow ? FollowRowTarget(target) : m_TopRow;
    const auto& objects = list->Objects();
    // One object is one row here, so a plain iterator does the work that VfCueWalkC does for cues.
    auto it = objects.begin();
    for (int k = 0; k < skip && it != objects.end(); ++k)
        ++it;
    CurrentRowTarget(follow);
    const int n = GetVertCount();
    IListRowsContextC& rows = ListRowsContextOf(context);
    const double paletteKind = std::trunc(m_Target.list);
    for (int i = 0; i < m_VisibleDataRows; ++i) {
        const int row = m_FirstDataRow + i;
        if (it == objects.end()) {
            ClearRows(row, 1);
            continue;
        }
        ShowObjectC* object = it->second;
        ++it;
        const double number = object->GetNumber();
        // Only palettes pass a list number, the whole part of the target's list; the others pass
        // -1, and no kind here has parts.
        context.RefreshReferences(kind, TObjectId(number, palette ? paletteKind : -1.0, kVfNoPart));
        bool marked = false;
        if (follow) {
            ScopedTrackedLockC lock(context.Lock(), "GridPreviewSpreadsheetC DisplayBlindList");
            marked = rows.IsSelectedTarget(number);
        }
        const ChannelLevelListC* levels = nullptr;
        bool inhibitive = false;
        // The kind alone decides the cast, with no check at run time, so the list handed in must
        // contain objects of exactly that kind.
        if (kind == MODE_BLIND_SUBMASTER) {
            const auto* submaster = static_cast<const SubMasterC*>(object);
            levels = &submaster->GetLevels();
            inhibitive = inhibitable && submaster->IsInhibitive();
        } else if (kind == MODE_BLIND_PALETTE) {
            levels = &static_cast<const PaletteC*>(object)->GetLevels();
        } else {
            levels = &static_cast<const PresetC*>(object)->GetLevels();
        }
        // Submaster numbers are shown as integers, the other kinds through the object number
        // format.
        const QString label =
            kind == MODE_BLIND_SUBMASTER ? QStringLiteral("%1").arg(static_cast<int>(number)) : VfNumberText(number);
        WriteRowLabel(row, marked, label, QString(), kVfLabelShortFont);
        for (int j = 1; j <= m_VisibleColumns; ++j) {
            const ColumnEntryC& entry = *GetColumnEntry(m_LeftColumn + j - 1);
            const auto at = static_cast<std::size_t>(j - 1);
            int value = BoxPiece(entry, i, n, dimmerOnly[at] != 0);
            if (!IsCursorCell(i, j) && entry.parameter != kVfNoParameter && entry.parameter != kVfIntensity &&
                !ChannelPatchHasParameter(show, entry.channel, entry.parameter))
                value += STATE_ABSENT * PIECE_STATE_STEP;
            // The record is kept apart from the level, because WriteListLevel needs to know that
            // the channel is present even when this parameter has no entry.
            const ChannelLevelC* record = levels->FindChannel(entry.channel);
            const ParamLevelC* level = record != nullptr ? record->FindEntry(entry.parameter) : nullptr;
            WriteListLevel(row, j, level, inhibitive, record != nullptr);
            WriteCellTag(row, j, value, i, selected[at] != 0 && marked);
        }
    }
}

void GridPreviewSpreadsheetC::DisplayBlindSub()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    // The only caller that allows the inhibitive text.
    FillLevelRows(show != nullptr ? show->GetSubMasterList() : nullptr, MODE_BLIND_SUBMASTER, false, true);
}

void GridPreviewSpreadsheetC::DisplayBlindPalette()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    const double kind = std::trunc(m_Target.list);
    // The target's list field carries the palette kind here; 0 or below finds no list and clears
    // the rows.
    FillLevelRows(show != nullptr && kind > 0.0 ? show->FindPaletteKindList(kind, false) : nullptr, MODE_BLIND_PALETTE,
                  true, false);
}

void GridPreviewSpreadsheetC::DisplayBlindPreset()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    FillLevelRows(show != nullptr ? show->GetPresetList() : nullptr, MODE_BLIND_PRESET, false, false);
}

std::vector<int> GridPreviewSpreadsheetC::ShownChannels() const
{
    // Index 0 belongs to grid column 1, which shows entry m_LeftColumn. Columns without an entry
    // give 0, which VfReadMarks skips.
    std::vector<int> channels(static_cast<std::size_t>(m_VisibleColumns), 0);
    for (int j = 1; j <= m_VisibleColumns; ++j) {
        const ColumnEntryC* entry = GetColumnEntry(m_LeftColumn + j - 1);
        channels[static_cast<std::size_t>(j - 1)] = entry != nullptr ? entry->channel : 0;
    }
    return channels;
}
