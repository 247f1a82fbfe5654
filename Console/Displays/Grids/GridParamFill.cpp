// The six fills of the parameter grid: the texts, colours, state letters,
// marks and style numbers of the channel rows, from the live levels, the
// blind target (cue, submaster, palette, preset) or the park lists.
//
// Live and park take the context lock once per row ("GridParamDisplayC
// DisplayLive", "GridParamDisplayC DisplayPark") and write the row's cells
// after releasing it; the blind fills read the show without it.

#include "Console/Displays/Grids/GridParamDisplayC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/TextCatalogueC.h"

#include <cmath>

namespace {

// Turns channel levels into finished cells for rows that the layout code has already inserted in
// m_Grid. FillRows looks up the view's target once, then steps from the top channel downwards; for
// each row it picks a ChannelLevelC record, writes the channel cell, and passes the record on to
// the writers for level, summary or cleared cells. Which parameter a column shows comes from
// m_Columns, and a summary column's category from m_CategoryFirst, so columns and layout must be
// built before a fill. Style numbers live beside the grid in m_CellStyles, reached through
// GetCellStyle and SetCellStyle.
const QColor kPfDefault(165, 155, 170);
const QColor kPfWhite(255, 255, 255);
const QColor kPfAmber(199, 139, 7);
const QColor kPfYellow(255, 255, 0);
const QColor kPfRed(180, 0, 0);
const QColor kPfBlue(10, 130, 255);
constexpr int kPfIntensity = 1;
constexpr int kPfTexts = 9;
constexpr int kPfTextInhibitive = 24;
constexpr int kPfTextTimed = 120;
constexpr int kPfStateFont = 6;
constexpr int kPfNoFont = -1;
constexpr int kPfUnderline = 0;
constexpr int kPfNoFormat = -1;
constexpr int kPfMaxText = 512;
// The source code of an underlined level; the display value's second code
// of a timed reference.
constexpr int kPfSourceUnderlined = 10;
constexpr int kPfSecondTimed = 6;
// Channel cell faces: selected, last selected, other; minus this for a
// device channel.
constexpr int kPfFaceSelected = 8;
constexpr int kPfFaceLast = 12;
constexpr int kPfFaceOther = 11;
constexpr int kPfFaceDevice = 6;
// Command context kinds of the views.
constexpr int kPfKindPark = 14;
// Added to a cell's piece number to mark the cursor cell in cursor mode.
constexpr int kPfCursorStep = 10;

// A null list counts as not holding the channel, so FillRows can pass runtime lists and selections
// without checking them first.
bool PfHasChannel(const ChannelLevelListC* list, int channel)
{
    return list != nullptr && list->FindChannel(channel) != nullptr;
}

// A value of -1 means that no time or delay is set, and one of the two is enough: time -1 with
// delay 0 counts as timed. Entries of kinds other than 1, 4 and 6 are rejected before their times
// are read.
bool PfHasTimes(const ParamLevelC& entry)
{
    const int kind = entry.GetKind();
    if (kind != 1 && kind != 4 && kind != 6)
        return false;
    return entry.GetTime() != -1 || entry.GetDelay() != -1;
}

// The parameter-type categories a summary column gathers: 1 focus, 2
// colour, 3 beam.
bool PfInSummary(int summary, int category)
{
    // Categories 1 and 7 are gathered by no summary, so such entries never influence a summary
    // cell.
    switch (summary) {
    case CATEGORY_FOCUS:
        return category == 2;
    case CATEGORY_COLOUR:
        return category == 3;
    case CATEGORY_BEAM:
        return category == 4 || category == 5 || category == 6 || category == 8;
    default:
        return false;
    }
}

QString PfFixtureName(IShowDataC* show, int channel)
{
    // Only part 0 of the channel decides the name, also when the channel has further parts.
    const PatchDefC* entry = GetChannelPart(show, channel, 0);
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    const FixtureDescC* description = entry != nullptr && patch != nullptr ? patch->FindFixtureDesc(entry->GetFixtureType()) : nullptr;
    if (description == nullptr || description->getModel() == nullptr)
        return {};
    QString name = QString::fromUtf8(description->getModel());
    // Model names can carry '^' and '_' where the grid shows spaces: "A^B_C" becomes "A B C".
    name.replace(QLatin1Char('^'), QLatin1Char(' '));
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

} // namespace

// Reads outside the stored styles give 0. That is a normal case, since the store is filled on
// demand and may be shorter than the grid.
int GridParamDisplayC::GetCellStyle(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_CellStyles.size()))
        return 0;
    const std::vector<int>& styles = m_CellStyles[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<int>(styles.size()) ? styles[static_cast<std::size_t>(column)] : 0;
}

// The grid's current size is the limit, so a style for a row or column that the layout did not
// insert is dropped. Storage grows only after that check.
void GridParamDisplayC::SetCellStyle(int row, int column, int style)
{
    if (row < 0 || column < 0 || row >= m_Grid.GetRowCount() || column >= m_Grid.GetColumnCount())
        return;
    // Rows added here start as empty vectors, which is why the row's own width is checked again
    // before the write.
    if (row >= static_cast<int>(m_CellStyles.size()))
        m_CellStyles.resize(static_cast<std::size_t>(m_Grid.GetRowCount()));
    std::vector<int>& styles = m_CellStyles[static_cast<std::size_t>(row)];
    if (column >= static_cast<int>(styles.size()))
        styles.resize(static_cast<std::size_t>(m_Grid.GetColumnCount()), 0);
    styles[static_cast<std::size_t>(column)] = style;
}

// Starts at column 1, so the channel number and its mark survive. Text, letter, colours, letter
// font, underline and style must all be reset together, because the grid keeps cells between fills
// and a leftover letter or underline would show on an empty row.
void GridParamDisplayC::ClearParameterCells(int row)
{
    const int columns = m_Grid.GetColumnCount();
    for (int column = 1; column < columns; ++column) {
        m_Grid.SetCellText(row, column, QString());
        m_Grid.SetCellTextColor(row, column, Qt::transparent);
        m_Grid.SetCellSubText(row, column, QString());
        m_Grid.SetCellSubTextColor(row, column, Qt::transparent);
        m_Grid.SetCellSubTextFont(row, column, kPfNoFont);
        m_Grid.SetCellDecoration(row, column, kPfNoFormat);
        SetCellStyle(row, column, 0);
    }
}

// Sums up the timed entries of a channel in one mark beside its number. A null record, or one
// without timed entries, clears the mark left by an earlier fill.
void GridParamDisplayC::WriteChannelMark(int row, const ChannelLevelC* record)
{
    QColor mark = Qt::transparent;
    if (record != nullptr) {
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            if (!PfHasTimes(*entry))
                continue;
            const DisplayLevelC* reference = entry->GetDisplay();
            // Red outranks blue whatever the order of entries: blue, red, blue ends as red,
            // because the second branch leaves a red mark alone.
            if (reference != nullptr && reference->GetValueD() == kPfSecondTimed)
                mark = kPfRed;
            else if (mark != kPfRed)
                mark = kPfBlue;
        }
    }
    // Transparent doubles as the sign that no timed entry was found, so it must not be used as a
    // real mark colour.
    const bool shown = mark != QColor(Qt::transparent);
    m_Grid.SetCellSubText(row, 0, shown ? GetText(kPfTexts, kPfTextTimed) : QString());
    m_Grid.SetCellSubTextColor(row, 0, mark);
}

// The entry must not be null, since its display value is read without a check; FillRows calls this
// only after finding one. The writer sets every text attribute of the cell, but leaves the style
// number to FillRows.
void GridParamDisplayC::WriteLevelCell(int row, int column, const ParamLevelC* entry, ViewC view, bool tracked,
                                       bool inhibitive)
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    LevelTextOptionsC options;
    options.ownSource = !m_AltView1;
    const bool blind = view == ViewC::Submaster || view == ViewC::Palette || view == ViewC::Preset;
    // The times-only view works in live and cue alone. The other views ignore m_AltView2 and keep
    // showing levels.
    options.timesOnly = !blind && view != ViewC::Park && m_AltView2;
    options.mode = view == ViewC::Live ? MODE_LIVE : view == ViewC::Cue ? MODE_BLIND_CUE : 0;
    bool dimmable = true;
    // The call is made even if the text is replaced for an inhibitive submaster, because dimmable
    // also feeds the colour choice below.
    QString text = FormatLevelText(show, entry, options, &dimmable);
    if (inhibitive)
        text = GetText(kPfTexts, kPfTextInhibitive);
    text.truncate(kPfMaxText);
    m_Grid.SetCellText(row, column, text);
    const DisplayLevelC* reference = entry->GetDisplay();
    ObjectColourOptionsC colour;
    // Live takes the strength from the display value's flag, and a missing display value counts as
    // strong. The other views use dimmable as set while formatting the text.
    colour.strong = view == ViewC::Live ? (reference == nullptr || !reference->GetFlag()) : dimmable;
    colour.forceReference = options.timesOnly;
    colour.restrict = tracked;
    m_Grid.SetCellTextColor(row, column, GetObjectStateColor(entry, colour));
    if (view == ViewC::Live || view == ViewC::Cue) {
        CellRowC state;
        // Live works out a state even without a display value. A cue entry without one skips the
        // calculation and gets no letter, no letter font and a transparent letter colour.
        if (reference != nullptr || view == ViewC::Live) {
            // The first argument is this display's own address for a cue and null for live; the
            // cue itself is not handed to this method.
            ComputeLevelStateColor(entry, reference, LevelStatePassFor(view == ViewC::Cue ? this : nullptr, tracked, false),
                                   &state);
        }
        const bool letter = view == ViewC::Live || reference != nullptr;
        m_Grid.SetCellSubText(row, column, letter ? GetStateLetter(state.state) : QString());
        m_Grid.SetCellSubTextColor(row, column, letter ? state.stateColour : QColor(Qt::transparent));
        m_Grid.SetCellSubTextFont(row, column, letter ? kPfStateFont : kPfNoFont);
        // The underline belongs to the level's own source, so it is dropped when the cell shows
        // times instead.
        const bool underline = !options.timesOnly && entry->GetState() == kPfSourceUnderlined;
        m_Grid.SetCellDecoration(row, column, underline ? kPfUnderline : kPfNoFormat);
    } else {
        // These views have no state letters. The cell is still reset, because the same grid may
        // have held a live or cue letter before.
        m_Grid.SetCellSubText(row, column, QString());
        m_Grid.SetCellSubTextColor(row, column, Qt::transparent);
        m_Grid.SetCellSubTextFont(row, column, kPfNoFont);
        m_Grid.SetCellDecoration(row, column, kPfNoFormat);
    }
}

// Walks the channel's entries in record order and keeps those whose type belongs to the category.
// The first match supplies text and colour, and later matches blend in their colour as long as
// their text agrees. With texts 50, 50, 70 the cell shows "+" at the third entry. If nothing
// matches, the text stays empty.
void GridParamDisplayC::WriteSummaryCell(int row, int column, int category, const ChannelLevelC& record, ViewC view,
                                         double part, const void* cue)
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    QColor colour = kPfDefault;
    QString text;
    CellRowC state;
    bool first = true;
    const bool withState = view == ViewC::Live || view == ViewC::Cue;
    const bool timesOnly = withState && m_AltView2;
    if (types != nullptr) {
        for (const ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next()) {
            const ParameterTypeC* type = types->Find(entry->GetParamNumber());
            if (type == nullptr || !PfInSummary(category, type->GetCategory()))
                continue;
            ObjectColourOptionsC options;
            options.forceReference = timesOnly;
            // In the cue view an entry from another part than the one on display is coloured as
            // restricted.
            options.restrict = view == ViewC::Cue && entry->GetPart() != part;
            const QColor own = GetObjectStateColor(entry, options);
            LevelTextOptionsC textOptions;
            textOptions.ownSource = !m_AltView1;
            textOptions.plusOnly = true;
            textOptions.timesOnly = timesOnly;
            const QString entryText = FormatLevelText(show, entry, textOptions);
            // The first match starts the state and later ones accumulate into the same object, so
            // one letter stands for the group. This runs before the text comparison, so the entry
            // that leads to "+" still counts.
            if (withState)
                ComputeLevelStateColor(entry, entry->GetDisplay(),
                                       first ? LevelStatePassFor(cue, false, false) : LevelStatePassC::Accumulate, &state);
            if (first) {
                colour = own;
                text = entryText;
                first = false;
                continue;
            }
            // The colour is blended before the texts are compared, for the same reason as the
            // state above.
            colour = AdjustLevelStateColor(colour, own);
            if (entryText != text) {
                // Once two texts differ the result cannot become a single value again, so the walk
                // ends. Entries after this one add neither colour nor state.
                text = QStringLiteral("+");
                break;
            }
        }
    }
    m_Grid.SetCellText(row, column, text);
    m_Grid.SetCellTextColor(row, column, colour);
    // Unlike a level cell, a summary shows no letter for state 0, not even in live.
    const bool letter = withState && state.state != 0;
    m_Grid.SetCellSubText(row, column, letter ? GetStateLetter(state.state) : QString());
    m_Grid.SetCellSubTextColor(row, column, letter ? state.stateColour : QColor(Qt::transparent));
    m_Grid.SetCellSubTextFont(row, column, letter ? kPfStateFont : kPfNoFont);
    m_Grid.SetCellDecoration(row, column, kPfNoFormat);
}

// Rows must be filled from the top down in one pass, since the channel number and prevDevice are
// both carried from one row to the next. Each row first gathers its flags and record under the
// lock and then writes its cells.
void GridParamDisplayC::FillRows(ViewC view)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    IShowDataC* show = context.Show();
    const int count = ChannelCount();
    const int rows = m_ChannelRows;
    const int columns = m_Grid.GetColumnCount();
    const bool pane = IsPane();
    const int left = std::max(m_LeftColumn, 0);
    // The cursor position is kept in scrolled coordinates, so the offsets are taken off here. With
    // m_LeftColumn 4 and m_CurrentColumn 6, relCol is 2, which is grid column 3 because column 0
    // holds the channel.
    const int relRow = m_CurrentRow - m_TopRow;
    const int relCol = m_CurrentColumn - m_LeftColumn;

    // The view's kind and its target, looked up once; never created.
    int viewKind = MODE_LIVE;
    CueListC* cueList = nullptr;
    TargetC* cue = nullptr;
    const ChannelLevelListC* targetLevels = nullptr;
    bool inhibitive = false;
    switch (view) {
    case ViewC::Cue:
        viewKind = MODE_BLIND_CUE;
        // The whole part of the list number selects the cue list: 2.5 looks in list 2, while 0.5
        // or a negative number finds no cue.
        if (show != nullptr && std::trunc(m_BlindTarget.list) > 0.0) {
            cueList = show->FindCueList(std::trunc(m_BlindTarget.list), false);
            cue = cueList != nullptr ? cueList->FindTarget(m_BlindTarget.number, false, CueListC::NONE) : nullptr;
        }
        break;
    case ViewC::Submaster:
        viewKind = MODE_BLIND_SUBMASTER;
        if (show != nullptr) {
            const SubMasterC* submaster = show->FindSubMaster(m_BlindTarget.number, false);
            // This points at the submaster's own level list, not at a copy, so records taken from
            // it belong to the show.
            targetLevels = submaster != nullptr ? &submaster->GetLevels() : nullptr;
            inhibitive = submaster != nullptr && submaster->IsInhibitive();
        }
        break;
    case ViewC::Palette:
        viewKind = MODE_BLIND_PALETTE;
        // A palette needs a list number that is not zero after truncation. Otherwise targetLevels
        // stays null and the rows show no values.
        if (show != nullptr && std::trunc(m_BlindTarget.list) != 0.0)
            targetLevels = show->GetTargetChannelList(MODE_BLIND_PALETTE, m_BlindTarget, false, true);
        break;
    case ViewC::Preset:
        viewKind = MODE_BLIND_PRESET;
        if (show != nullptr)
            targetLevels = show->GetTargetChannelList(MODE_BLIND_PRESET, m_BlindTarget, false, true);
        break;
    case ViewC::Park:
        viewKind = kPfKindPark;
        break;
    case ViewC::Live:
        break;
    }
    // Live and park need no lookup and therefore count as having a target. A blind view whose
    // target was not found still shows its channel numbers, but its parameter cells are cleared.
    const bool hasTarget = view == ViewC::Live || view == ViewC::Park || cue != nullptr || targetLevels != nullptr;
    const double cuePart = cue != nullptr ? m_BlindTarget.part : -1.0;

    // These three are scratch objects shared by all rows. A record pointing into them holds only
    // for the current row, and each must be cleared before it is used again.
    ChannelLevelListC cueLevels(MODE_LIVE);
    ChannelLevelC parkRecord(MODE_LIVE);
    ChannelLevelC scaledRecord(MODE_LIVE);
    int ch = GetTopChannel();
    bool prevDevice = false;
    for (int i = 0; i < rows; ++i) {
        const int row = m_FirstChannelRow + i;
        const bool inRange = ch >= 1 && ch <= count;
        // A negative channel stays at -1 without further stepping, so the remaining rows come out
        // blank.
        const int next = ch < 0 ? -1 : NextChannel(ch);
        bool device = false;
        bool nextDevice = false;
        bool selected = false;
        bool lastSelected = false;
        bool parked = false;
        bool highlighted = false;
        bool mark = false;
        const ChannelLevelC* record = nullptr;
        {
            // Live and park copy what they need under the lock, row by row.
            const char* label = view == ViewC::Park   ? "GridParamDisplayC DisplayPark"
                                : view == ViewC::Live ? "GridParamDisplayC DisplayLive"
                                                      : "GridParamDisplayC FillRows";
            // The lock is taken in every view, blind ones included, while the target lookup before
            // the loop runs outside it. It ends with this block, ahead of the cell writes.
            ScopedTrackedLockC lock(context.Lock(), label);
            device = inRange && !context.IsConventional(ch);
            // The last row of a pane, or of a block in the full grid, never looks at the next
            // channel. A frame around neighbouring device channels therefore closes there.
            if (pane)
                nextDevice = i != rows - 1 && next >= 1 && next <= count && !context.IsConventional(next);
            else
                nextDevice = i % BLOCK_ROWS != BLOCK_ROWS - 1 && next >= 1 && next <= count && !context.IsConventional(next);
            // The counterpart at the upper edge: a new block forgets the row above, so a frame
            // opens afresh.
            if (!pane && i % BLOCK_ROWS == 0)
                prevDevice = false;
            const int kind = context.ContextKind();
            // Selections belong to the command context's current kind. They are shown only if that
            // is the kind of this view, so a live selection does not appear in a blind grid.
            mark = kind == viewKind;
            selected = mark && inRange && PfHasChannel(context.Selection(), ch);
            lastSelected = mark && inRange && PfHasChannel(context.LastSelection(), ch);
            if (inRange) {
                const ChannelLevelListC* park = context.RuntimeList(IDisplayContextC::CHANGE_KIND_PARK);
                const ChannelLevelListC* scaled = context.RuntimeList(IDisplayContextC::CHANGE_KIND_SCALED_PARK);
                parked = PfHasChannel(park, ch) || PfHasChannel(scaled, ch);
                highlighted = PfHasChannel(context.Highlight(), ch);
                switch (view) {
                case ViewC::Live: {
                    // The record is created in this display's own m_ChannelValues and filled while
                    // the lock is held, so the cells can be written from it afterwards.
                    ChannelLevelC* own = m_ChannelValues.FindChannel(ch, true);
                    if (own != nullptr) {
                        if (context.LiveState(ch, *own))
                            record = own;
                        else if (own->FirstEntry() != nullptr)
                            own->Clear();
                    }
                    break;
                }
                case ViewC::Park:
                    // Without these two calls, a channel missing from a park list would show the
                    // values of the row above.
                    parkRecord.Clear();
                    scaledRecord.Clear();
                    if (const ChannelLevelC* found = park != nullptr ? park->FindChannel(ch) : nullptr)
                        parkRecord.CopyFrom(*found);
                    if (const ChannelLevelC* found = scaled != nullptr ? scaled->FindChannel(ch) : nullptr)
                        scaledRecord.CopyFrom(*found);
                    record = &parkRecord;
                    break;
                case ViewC::Cue:
                    if (cue != nullptr) {
                        // Emptying the list first keeps it to the one channel being computed.
                        cueLevels.Clear();
                        ChannelLevelC* tracked = cueLevels.FindChannel(ch, true);
                        // A result of 0 means success; with any other the row is left without
                        // values. cueList cannot be null here, since cue was found through it.
                        if (tracked != nullptr && cueList->ComputeChannelAtCue(cue, *tracked, true, false, true, cuePart) == 0)
                            record = tracked;
                    }
                    break;
                default:
                    record = targetLevels != nullptr ? targetLevels->FindChannel(ch) : nullptr;
                    break;
                }
            }
        }

        // Channel cell.
        if (!inRange) {
            m_Grid.SetCellText(row, 0, QString());
            m_Grid.SetCellSubText(row, 0, QString());
            SetCellStyle(row, 0, 0);
        } else {
            // A pane uses its top left cell as a title: the fixture name of its first channel. The
            // full grid leaves that cell alone.
            if (pane && i == 0)
                m_Grid.SetCellText(0, 0, PfFixtureName(show, ch));
            m_Grid.SetCellText(row, 0, QString::number(ch));
            // A device channel takes the face 6 below the plain one: selected 8 becomes 2, last
            // selected 12 becomes 6, and other 11 becomes 5.
            const int face = (selected ? kPfFaceSelected : lastSelected ? kPfFaceLast : kPfFaceOther) -
                             (device ? kPfFaceDevice : 0);
            SetCellStyle(row, 0, face);
            // The order of the tests is the priority: a channel that is both parked and
            // highlighted is white. Parked and highlighted count in live and park only.
            QColor number = kPfDefault;
            if (selected)
                number = kPfWhite;
            else if ((view == ViewC::Live || view == ViewC::Park) && parked)
                number = kPfWhite;
            else if ((view == ViewC::Live || view == ViewC::Park) && highlighted)
                number = kPfAmber;
            m_Grid.SetCellTextColor(row, 0, number);
            if (view == ViewC::Live || view == ViewC::Cue)
                WriteChannelMark(row, record);
            else
                m_Grid.SetCellSubText(row, 0, QString());
        }

        const bool hasValues = inRange && hasTarget && (view == ViewC::Park || record != nullptr);
        if (!hasValues) {
            ClearParameterCells(row);
        } else {
            for (int j = 1; j < columns; ++j) {
                const int idx = left + j - 1;
                // Scrolling can leave grid columns beyond the end of m_Columns. Those get -1,
                // which gives an empty cell without a frame piece.
                const int id = idx < static_cast<int>(m_Columns.size()) ? m_Columns[static_cast<std::size_t>(idx)] : -1;
                const bool cursorCell = m_CursorMode && i == relRow && j == relCol + 1;
                int piece = PIECE_NONE;
                // The intensity column is framed by the row's place in the pane or block, whether
                // or not the channel is a device.
                if (id == kPfIntensity) {
                    if (pane)
                        piece = rows == 1 ? PIECE_SINGLE : i == 0 ? PIECE_TOP : i == rows - 1 ? PIECE_BOTTOM : PIECE_MIDDLE;
                    else
                        piece = i % BLOCK_ROWS == 0 ? PIECE_TOP : i % BLOCK_ROWS == BLOCK_ROWS - 1 ? PIECE_BOTTOM : PIECE_MIDDLE;
                } else if (device && id >= 0) {
                    // The neighbours decide the piece: three device channels in a row give top,
                    // middle and bottom, and one between two conventional channels gives a single
                    // piece.
                    piece = prevDevice ? (nextDevice ? PIECE_MIDDLE : PIECE_BOTTOM) : (nextDevice ? PIECE_TOP : PIECE_SINGLE);
                    // Marks parameters that the channel's patch does not offer. A summary column
                    // has no single parameter to look up, and the cursor cell keeps its plain
                    // piece so that the cursor step can be added below.
                    if (id != 0 && !cursorCell && !ChannelPatchHasParameter(show, ch, id))
                        piece += FRAME_ABSENT * PIECE_FRAME_STEP;
                }

                // Text and colours.
                const ParamLevelC* entry = nullptr;
                bool fromScaled = false;
                if (id > 0 && record != nullptr) {
                    entry = record->FindEntry(id);
                    // The park list comes first, so a parameter held in both lists shows its park
                    // value; the scaled list only fills gaps.
                    if (view == ViewC::Park && entry == nullptr) {
                        entry = scaledRecord.FindEntry(id);
                        fromScaled = entry != nullptr;
                    }
                }
                int summary = -1;
                // A summary column has id 0 whatever its category, so the category is found by its
                // first column index. For real parameters the loop ends at once.
                for (int category = CATEGORY_FOCUS; id == 0 && category < CATEGORY_GROUPS; ++category) {
                    if (idx == m_CategoryFirst[static_cast<std::size_t>(category)])
                        summary = category;
                }
                if (entry != nullptr) {
                    // A value counts as tracked if the cue itself stores no entry for this channel
                    // and parameter, meaning that computing the cue brought it in.
                    const bool tracked =
                        view == ViewC::Cue && (cue == nullptr || cue->GetLevels().FindEntry(ch, id, false) == nullptr);
                    WriteLevelCell(row, j, entry, view, tracked, view == ViewC::Submaster && inhibitive);
                    // Must follow WriteLevelCell, which has just set a state colour: yellow is for
                    // scaled park values, white for parked ones.
                    if (view == ViewC::Park)
                        m_Grid.SetCellTextColor(row, j, fromScaled ? kPfYellow : kPfWhite);
                } else if (summary >= 0 && piece != PIECE_NONE &&
                           (view == ViewC::Live || view == ViewC::Cue || view == ViewC::Preset) && record != nullptr) {
                    WriteSummaryCell(row, j, summary, *record, view, cuePart, cue);
                } else {
                    m_Grid.SetCellText(row, j, QString());
                    m_Grid.SetCellSubText(row, j, QString());
                    m_Grid.SetCellSubTextColor(row, j, Qt::transparent);
                    m_Grid.SetCellSubTextFont(row, j, kPfNoFont);
                    m_Grid.SetCellDecoration(row, j, kPfNoFormat);
                    const bool keepsDefault = view == ViewC::Preset || view == ViewC::Palette || view == ViewC::Submaster;
                    m_Grid.SetCellTextColor(row, j, keepsDefault ? kPfDefault : QColor(Qt::transparent));
                }

                int style = piece;
                // Cursor mode and selection frames exclude each other. Outside cursor mode a
                // selected channel moves its cells up by one frame step, unless the absent frame
                // has already raised the style.
                if (m_CursorMode) {
                    if (cursorCell)
                        style += kPfCursorStep;
                } else if (selected && style < PIECE_FRAME_STEP) {
                    style += PIECE_FRAME_STEP;
                }
                SetCellStyle(row, j, style);
                KeepTextReadable(row, j, style);
                // The remainder takes the frame steps off again, as the margins depend on the
                // piece alone.
                SetCellSubMargins(row, j, style % PIECE_FRAME_STEP, PlaceOf(j));
            }
        }
        prevDevice = device;
        ch = next;
    }
}
