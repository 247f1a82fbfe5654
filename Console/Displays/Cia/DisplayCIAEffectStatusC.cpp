/*
 * Lists effects in a grid inside a skinned frame, either the live ones or those of the current
 * cue, depending on the source's context mode. Each DoRefresh first rebuilds the grid if a resize
 * asked for it, then fills m_Rows from the source under its lock, and finally copies m_Rows into
 * the grid cells. This order matters, since the listings take their row count from the rebuild.
 * Colours carry meaning: they mark the current effect, settings that override live values, and
 * values from earlier cues. paintEvent draws only the frame and title, while the grid is a child
 * that draws itself.
 */
#include "Console/Displays/Cia/DisplayCIAEffectStatusC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/IEffectPagesSourceC.h"
#include "Controls/ControlFonts.h"
#include "Controls/MarginsC.h"
#include "Controls/QGridControl.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr const char* kStatusLiveOwner = "DisplayCIAEffectStatusC DisplayLiveEffects";
constexpr const char* kStatusCueOwner = "DisplayCIAEffectStatusC ListCueEffects";
constexpr int kStatusTitlePoints = 10;
constexpr int kStatusCaptionPoints = 12;
constexpr int kStatusRowPoints = 11;
constexpr int kStatusSkinFrames = 2;
constexpr int kStatusBarSide = 5;
constexpr int kStatusNumberSize = 32;
constexpr int kStatusChannelsSize = 400;
constexpr int kStatusPercent = 100;
// Axis settings are stored this much above the displayed value: 180 shows as 0, 90 as -90.
constexpr int kStatusAxisOffset = 180;
constexpr int kStatusTextDisplay = 9;
constexpr int kStatusTextEffects = 10;
constexpr int kStatusTextMan = 27;
const QColor kStatusCurrentRow(40, 40, 40);
const QColor kStatusText(10, 130, 255);
const QColor kStatusSetting(180, 0, 0);
const QColor kStatusEarlierCue(110, 40, 100);
const QColor kStatusBlank(15, 25, 35);
const QColor kStatusCaption(165, 155, 170);

struct StatusSkinC {
    const char* path;
    int side;
};
// The order must match the SKIN_ indexes, because LoadSkins stores skin i in m_Skins[i] and the
// painting picks it by name.
constexpr std::array<StatusSkinC, 4> kStatusSkins = {{{"br_frmtop.png", kStatusBarSide},
                                                    {"br_frmbottom.png", kStatusBarSide},
                                                    {"br_frmleft.png", 0},
                                                    {"br_frmright.png", 0}}};

// The columns: header (category, index), width (0: the rest), centred.
struct StatusColumnC {
    int category;
    int index;
    int width;
    bool centred;
};
// The order must match the C_ column indexes: headers are written by position here, cell values by
// those names.
constexpr std::array<StatusColumnC, DisplayCIAEffectStatusC::COLUMNS> kStatusColumns = {{
    {kStatusTextEffects, 71, 60, true},
    {kStatusTextDisplay, 40, 100, false},
    {kStatusTextEffects, 64, 0, false},
    {kStatusTextDisplay, 52, 80, true},
    {kStatusTextEffects, 29, 80, true},
    {kStatusTextEffects, 26, 80, true},
    {kStatusTextEffects, 27, 80, true},
    {kStatusTextEffects, 28, 80, true},
}};
constexpr int kStatusRestPercent = 100;

QString StatusNumber(double number)
{
    char buffer[kStatusNumberSize] = {};
    FormatObjectNumber(buffer, sizeof buffer, number, true);
    return QString::fromUtf8(buffer);
}

QString StatusChannels(const ChannelLevelListC* channels)
{
    // A missing list gives an empty text.
    if (channels == nullptr)
        return {};
    // One zeroed byte more than the limit passed to the formatter keeps the text terminated even
    // when it uses the whole limit.
    char buffer[kStatusChannelsSize + 1] = {};
    FormatChannelList(buffer, channels, kStatusChannelsSize, false);
    return QString::fromUtf8(buffer);
}

// Tells which kinds have a size to show. For the others, including kind 0, the listings blank the
// size cell.
bool StatusShowsSize(int kind) { return kind != 0 && kind != EffectC::TYPE_STEP_BASED && kind != EffectC::TYPE_ABSOLUTE; }

} // namespace

DisplayCIAEffectStatusC::DisplayCIAEffectStatusC(QWidget* parent, IEffectPagesSourceC* source, DataNotifierC* notifier,
                                                 const QString& skinFolder)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_Source(source)
    , m_TitleFont(ControlFont(QStringLiteral("Microsoft Sans Serif"), kStatusTitlePoints, QFont::Bold))
    , m_Grid(new QGridControl(this))
{
    setWindowTitle(QString::fromLatin1(kTitle));
    LoadSkins(skinFolder);
    // Without its frame the page still lists: it only draws no frame.
    SetUpGrid();
    // A notifier passed in takes precedence over that of the display services. With neither, the
    // page is not registered.
    DataNotifierC* registry = notifier != nullptr ? notifier : DisplayServicesC::Current().notifier;
    if (registry != nullptr)
        registry->Register(this, DataNotifierC::EVERY_PASS);
}

DisplayCIAEffectStatusC::~DisplayCIAEffectStatusC()
{
    // Unregisters from the notifier that holds this page, whichever of the two sources it came
    // from.
    if (DataNotifierC* registry = RegisteredWith())
        registry->Unregister(this);
}

void DisplayCIAEffectStatusC::LoadSkins(const QString& folder)
{
    m_SkinsLoaded = true;
    for (std::size_t i = 0; i < kStatusSkins.size(); ++i) {
        const StatusSkinC& skin = kStatusSkins.at(i);
        // Load stands before the &&, so each skin is attempted even after an earlier one failed.
        // The name is appended to the folder as it is, so the folder must end with its separator.
        m_SkinsLoaded = m_Skins.at(i).Load(folder + QString::fromLatin1(skin.path), kStatusSkinFrames, skin.side, skin.side, 0,
                                           0, Qt::transparent) &&
                        m_SkinsLoaded;
    }
    // The frame is all or nothing: one failed skin clears all four, and the sizes below are not
    // taken.
    if (!m_SkinsLoaded) {
        for (SkinPixmapC& skin : m_Skins)
            skin.Clear();
        return;
    }
    m_TopHeight = m_Skins[SKIN_TOP].Pixmap().height();
    m_BottomHeight = m_Skins[SKIN_BOTTOM].Pixmap().height();
    // The side widths are those of a single frame, not of the whole pixmap with its two frames.
    m_LeftWidth = m_Skins[SKIN_LEFT].FrameWidth();
    m_RightWidth = m_Skins[SKIN_RIGHT].FrameWidth();
}

void DisplayCIAEffectStatusC::SetUpGrid()
{
    m_Grid->SetUpdatesEnabled(false);
    m_Grid->SetStaticLayout(true);
    m_Grid->SetBackgroundColor(Qt::black);
    m_Grid->SetTextColor(Qt::black);
    // InsertRow later picks fonts by FONT_CAPTION and FONT_ROWS, so the caption font has to be
    // added before the row font.
    m_Grid->AddFont(new QFont(ControlFont(QStringLiteral("Arial"), kStatusCaptionPoints, QFont::Bold)));
    m_Grid->SetDefaultFont(
        m_Grid->AddFont(new QFont(ControlFont(QStringLiteral("Arial"), kStatusRowPoints, QFont::Normal))));
    m_Grid->SetDefaultMargins(m_Grid->AddMargins(new MarginsC(4, 4, 0, 0)));
    m_Grid->SetUpdatesEnabled(true);
}

const DisplayCIAEffectStatusC::CellC& DisplayCIAEffectStatusC::Cell(int row, int column) const
{
    // Grid row 0 is the caption, so data rows count from 1 and row 1 is m_Rows[0]. Any position
    // outside the data yields this shared empty cell, which keeps the returned reference valid.
    static const CellC none;
    if (row < 1 || row > static_cast<int>(m_Rows.size()) || column < 0 || column >= COLUMNS)
        return none;
    return m_Rows.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column));
}

// ---- grid ------------------------------------------------------------------------------------

void DisplayCIAEffectStatusC::RebuildGrid()
{
    if (!m_RebuildPending)
        return;
    m_Grid->SetUpdatesEnabled(false);
    m_Grid->DeleteAllRows();
    // The height left for data rows once the frame and the least caption height are taken off. On
    // a very low page it turns negative, which the next line limits to no rows.
    const int avail = (height() - 1) - m_TopHeight - m_BottomHeight - CAPTION_BASE;
    m_DataRows = std::max(0, avail / ROW_PITCH);
    m_CaptionHeight = 0;
    m_Rows.clear();
    if (m_DataRows > 0) {
        // Columns are inserted once and kept, because only the rows are deleted above.
        if (m_Grid->GetColumnCount() == 0) {
            for (int column = 0; column < COLUMNS; ++column) {
                const StatusColumnC& row = kStatusColumns.at(static_cast<std::size_t>(column));
                const int alignment = row.centred ? int(Qt::AlignCenter) : QGridControl::kDefaultAlignment;
                // The column of width 0 gets its width as a percentage of the rest instead, so it
                // takes up the space the fixed columns leave.
                m_Grid->InsertColumn(column, row.width, row.width == 0 ? kStatusRestPercent : 0, alignment,
                                     Qt::transparent, Qt::transparent, 0);
            }
        }
        // The caption absorbs the pixels that do not make up a full row. With a pitch of 20, for
        // example, 105 available pixels give 5 rows and a caption 5 pixels above its base height.
        m_CaptionHeight = (avail % ROW_PITCH) + CAPTION_BASE;
        m_Grid->InsertRow(0, m_CaptionHeight, QGridControl::kDefaultAlignment, Qt::transparent, kStatusCaption,
                          FONT_CAPTION);
        for (int column = 0; column < COLUMNS; ++column) {
            const StatusColumnC& row = kStatusColumns.at(static_cast<std::size_t>(column));
            m_Grid->SetCellText(0, column, GetText(row.category, row.index));
        }
        for (int row = 1; row <= m_DataRows; ++row)
            m_Grid->InsertRow(row, DATA_ROW_HEIGHT, QGridControl::kDefaultAlignment, Qt::transparent,
                              Qt::transparent, FONT_ROWS);
        // Keeps one entry per grid data row, so WriteRows addresses only rows that exist. When no
        // row fits, m_Rows stays empty and there is no caption either.
        m_Rows.assign(static_cast<std::size_t>(m_DataRows), EmptyRow());
    }
    m_Grid->SetUpdatesEnabled(true);
}

// ---- listing -----------------------------------------------------------------------------------

void DisplayCIAEffectStatusC::DoRefresh()
{
    // A hidden page leaves m_RebuildPending as it is, so a resize made meanwhile is still handled
    // by the first refresh after showing.
    if (!isVisible())
        return;
    RebuildGrid();
    // A page without a source takes the live branch, which then just empties the rows.
    if (m_Source != nullptr && m_Source->ContextMode() == MODE_CUES)
        ListCueEffects();
    else
        DisplayLiveEffects();
    WriteRows();
    m_Grid->RecalcLayout();
    // Only the cells whose text or colours changed are drawn again.
    m_Grid->Redraw(m_RebuildPending ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    // Cleared last, because both RebuildGrid and the choice of redraw mode above depend on it.
    m_RebuildPending = false;
}

DisplayCIAEffectStatusC::RowC DisplayCIAEffectStatusC::EmptyRow()
{
    RowC row;
    for (CellC& cell : row) {
        cell.textColour = kStatusText;
        cell.background = Qt::black;
    }
    return row;
}

DisplayCIAEffectStatusC::RowC DisplayCIAEffectStatusC::StartRow(double effectNumber, double currentEffect) const
{
    RowC row = EmptyRow();
    // The current effect's whole row gets the highlight background; cells blanked later lose it
    // again.
    const QColor background = effectNumber == currentEffect ? kStatusCurrentRow : QColor(Qt::black);
    for (CellC& cell : row)
        cell.background = background;
    return row;
}

void DisplayCIAEffectStatusC::SetLiveValue(CellC& cell, double value, int setting, int offset)
{
    // A setting wins over the live value and is shown in the setting colour. The offset applies to
    // settings only: an axis setting of 225 with offset 180 shows 45, while a live axis of 45.9 is
    // cut to 45.
    if (setting != TargetEffectC::NOT_SET) {
        cell.text = QString::number(setting - offset);
        cell.textColour = kStatusSetting;
    } else {
        cell.text = QString::number(static_cast<int>(value));
    }
}

void DisplayCIAEffectStatusC::Blank(CellC& cell)
{
    // The blank background replaces that of the row, so a value that does not apply stands out
    // even in the current effect's row.
    cell.text.clear();
    cell.background = kStatusBlank;
}

void DisplayCIAEffectStatusC::DisplayLiveEffects()
{
    // Starting from empty rows removes whatever an earlier listing left, also when there is no
    // source.
    m_Rows.assign(static_cast<std::size_t>(m_DataRows), EmptyRow());
    if (m_Source == nullptr)
        return;
    const double currentEffect = m_Source->CurrentTarget(TARGET_EFFECT).number;
    // Held until the method returns, since the records carry pointers to entries and channel lists
    // that are read while the rows are built.
    ScopedTrackedLockC lock(m_Source->Lock(), kStatusLiveOwner);
    const std::vector<IEffectPagesSourceC::LiveEffectC> records = m_Source->LiveEffects();
    // Effects beyond the last visible row are not listed.
    const std::size_t shown = std::min(records.size(), m_Rows.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const IEffectPagesSourceC::LiveEffectC& record = records.at(i);
        RowC row = StartRow(record.number, currentEffect);
        const TObjectId cue = m_Source->PlaybackCue(record.playback);
        const TargetEffectC* entry = record.entry;

        row[C_EFFECT].text = StatusNumber(record.number);
        // A changed effect gets a star and the setting colour. The start cue test below may
        // replace that colour, but the star remains.
        if (record.changed) {
            row[C_EFFECT].text += QLatin1Char('*');
            row[C_EFFECT].textColour = kStatusSetting;
        }
        if (cue.number > 0.0) {
            row[C_CUE].text = QString::fromStdString(cue.Format(true, TARGET_CUE));
            // The effect began in an earlier cue than the one the playback is in, for example
            // started in cue 3 and running on in cue 5.
            if (entry != nullptr && entry->GetStartCue() < cue.number)
                row[C_EFFECT].textColour = kStatusEarlierCue;
        } else {
            // With no cue on the playback, the cue cell shows a catalogue text instead, and the
            // channels share its colour.
            row[C_CUE].text = GetText(kStatusTextDisplay, kStatusTextMan);
            row[C_CUE].textColour = kStatusSetting;
            row[C_CHANNELS].textColour = kStatusSetting;
        }
        row[C_CHANNELS].text = StatusChannels(record.channels);
        // Reads one setting through a member pointer. An effect without an entry counts as not
        // set, so its live value is shown.
        const auto setting = [entry](int (TargetEffectC::*get)() const) {
            return entry != nullptr ? (entry->*get)() : TargetEffectC::NOT_SET;
        };
        // Live rates, sizes and forms are factors and are shown as percentages: 1.25 becomes 125.
        // The settings are passed unscaled, being percentages already.
        SetLiveValue(row[C_RATE], record.rate * kStatusPercent, setting(&TargetEffectC::GetRate), 0);
        if (StatusShowsSize(record.kind))
            SetLiveValue(row[C_SIZE], record.size * kStatusPercent, setting(&TargetEffectC::GetSize), 0);
        else
            Blank(row[C_SIZE]);
        // Of the live effects, just the focus and colour kinds have forms and an axis; other kinds
        // get blank cells.
        if (record.kind == EffectC::TYPE_FOCUS || record.kind == EffectC::TYPE_COLOR) {
            SetLiveValue(row[C_HFORM], record.horizontalForm * kStatusPercent,
                         setting(&TargetEffectC::GetHorizontalForm), 0);
            SetLiveValue(row[C_VFORM], record.verticalForm * kStatusPercent, setting(&TargetEffectC::GetVerticalForm),
                         0);
            // The live axis is already in displayed units, so it is neither scaled nor shifted;
            // the offset is for the setting.
            SetLiveValue(row[C_AXIS], record.axis, setting(&TargetEffectC::GetAxis), kStatusAxisOffset);
        } else {
            Blank(row[C_HFORM]);
            Blank(row[C_VFORM]);
            Blank(row[C_AXIS]);
        }
        m_Rows[i] = row;
    }
}

void DisplayCIAEffectStatusC::ListCueEffects()
{
    m_Rows.assign(static_cast<std::size_t>(m_DataRows), EmptyRow());
    if (m_Source == nullptr)
        return;
    const TObjectId cue = m_Source->CurrentTarget(TARGET_CUE);
    const double currentEffect = m_Source->CurrentTarget(TARGET_EFFECT).number;
    // Covers the whole listing, because running and own are read entry by entry below.
    ScopedTrackedLockC lock(m_Source->Lock(), kStatusCueOwner);
    TargetEffectListC running;
    const TargetEffectListC* own = nullptr;
    // If the source has no effects to give for this cue, the rows stay empty.
    if (!m_Source->CueEffects(cue, running, own))
        return;
    std::size_t index = 0;
    for (const auto& [number, object] : running.Objects()) {
        // Stops once the visible rows are full. The index advances with each listed effect, so the
        // rows fill from the top without gaps.
        if (index >= m_Rows.size())
            break;
        const auto* entry = static_cast<const TargetEffectC*>(object);
        RowC row = StartRow(number, currentEffect);
        const int kind = m_Source->EffectKind(number);
        const TargetEffectC* ownEntry = nullptr;
        // The cue's own entry for this effect, if there is one, is what the running values are
        // compared with. It stays null when the cue has no list or the effect is not in it.
        if (own != nullptr) {
            const auto found = own->Objects().find(number);
            ownEntry = found != own->Objects().end() ? static_cast<const TargetEffectC*>(found->second) : nullptr;
        }
        row[C_EFFECT].text = StatusNumber(number);
        // The effect started in a lower-numbered cue and is still running in this one.
        if (cue.number > entry->GetStartCue())
            row[C_EFFECT].textColour = kStatusEarlierCue;
        row[C_CUE].text = StatusNumber(entry->GetStartCue());
        row[C_CHANNELS].text = StatusChannels(&entry->GetChannels());
        // Fills one setting cell of the row: blank where the kind has no such value, the unset
        // text where nothing is set, and otherwise the value less its offset.
        const auto put = [&](ColumnE column, int (TargetEffectC::*get)() const, const QString& unset, int offset,
                             bool shown) {
            CellC& cell = row[static_cast<std::size_t>(column)];
            if (!shown) {
                Blank(cell);
                return;
            }
            const int value = (entry->*get)();
            // The normal colour is kept only if the cue itself sets this very value. With a
            // running rate of 80, an own rate of 80 keeps it, while an own rate of 60, no own
            // entry or an unset rate gives the earlier cue colour.
            if (ownEntry == nullptr || (ownEntry->*get)() != value || value == TargetEffectC::NOT_SET)
                cell.textColour = kStatusEarlierCue;
            cell.text = value == TargetEffectC::NOT_SET ? unset : QString::number(value - offset);
        };
        const QString full = QString::number(kStatusPercent);
        // In the cue listing, forms and axis are shown for focus effects only.
        const bool forms = kind == EffectC::TYPE_FOCUS;
        put(C_RATE, &TargetEffectC::GetRate, full, 0, true);
        put(C_SIZE, &TargetEffectC::GetSize, full, 0, StatusShowsSize(kind));
        put(C_HFORM, &TargetEffectC::GetHorizontalForm, full, 0, forms);
        put(C_VFORM, &TargetEffectC::GetVerticalForm, full, 0, forms);
        // An unset axis reads 0, whereas the other values default to 100 percent. A set axis of
        // 270 reads 90.
        put(C_AXIS, &TargetEffectC::GetAxis, QStringLiteral("0"), kStatusAxisOffset, forms);
        m_Rows[index++] = row;
    }
}

void DisplayCIAEffectStatusC::WriteRows()
{
    // Starts at 1 to leave the caption row alone. Empty rows are written too, which clears cells a
    // longer listing had filled.
    for (int row = 1; row <= static_cast<int>(m_Rows.size()); ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const CellC& cell = Cell(row, column);
            m_Grid->SetCellText(row, column, cell.text);
            m_Grid->SetCellTextColor(row, column, cell.textColour);
            m_Grid->SetCellBackgroundColor(row, column, cell.background);
        }
    }
}

// ---- events ----------------------------------------------------------------------------------

void DisplayCIAEffectStatusC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    // From (left, top) to (width - right - 46, height - bottom - 1), corners included.
    m_Grid->setGeometry(m_LeftWidth, m_TopHeight,
                        std::max(0, width() - m_RightWidth - RIGHT_STRIP - m_LeftWidth),
                        std::max(0, height() - m_BottomHeight - m_TopHeight));
    // The number of rows depends on the height, so the grid must be rebuilt. That is left to the
    // next DoRefresh, and the kind added here marks a change as waiting for it.
    m_RebuildPending = true;
    m_changedKinds.push_back(DataNotifierC::KIND_EVERY_PASS);
}

void DisplayCIAEffectStatusC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // Refreshes are skipped while hidden, so showing the page has to ask for one. A resize may
    // have asked already, and the search avoids a second entry.
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), DataNotifierC::KIND_EVERY_PASS) ==
        m_changedKinds.end())
        m_changedKinds.push_back(DataNotifierC::KIND_EVERY_PASS);
}

void DisplayCIAEffectStatusC::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    if (area.isEmpty())
        return;
    QPixmap buffer(size());
    QPainter painter(&buffer);
    // A new pixmap has undefined contents. Filling just the area is enough, because only the area
    // is copied to the widget at the end.
    painter.fillRect(area, Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // The frame stops short of the right edge by the strip, as the grid does.
    const int frameWidth = width() - RIGHT_STRIP;
    if (m_TopHeight != 0) {
        // The title pixmap is kept between paints and made anew only when its size or depth no
        // longer fits. The minimum width of 1 avoids a null pixmap, on which no painter could
        // begin.
        if (m_TitleBuffer.width() != frameWidth || m_TitleBuffer.height() != m_TopHeight ||
            m_TitleBuffer.depth() != buffer.depth())
            m_TitleBuffer = QPixmap(std::max(1, frameWidth), m_TopHeight);
        QPainter title(&m_TitleBuffer);
        m_Skins[SKIN_TOP].Paint(&title, QRect(0, 0, frameWidth, m_TopHeight), 0);
        title.setPen(Qt::white);
        title.setFont(m_TitleFont);
        title.setBackgroundMode(Qt::TransparentMode);
        // A QRect made from two points includes both corners, hence the -1 on the right and at the
        // bottom.
        title.drawText(QRect(QPoint(m_LeftWidth, 0), QPoint(width() - m_RightWidth - RIGHT_STRIP - 1, m_TopHeight - 1)),
                       Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(kTitle));
        // Painting on the title pixmap has to end before it is drawn into the buffer.
        title.end();
        painter.drawPixmap(0, 0, m_TitleBuffer);
    }
    // The side pieces fill the height between the top and bottom pieces. A piece of size 0 is
    // skipped.
    const int sideHeight = height() - m_TopHeight - m_BottomHeight;
    if (m_BottomHeight != 0)
        m_Skins[SKIN_BOTTOM].Paint(&painter, QRect(0, height() - m_BottomHeight, frameWidth, m_BottomHeight), 0);
    if (m_LeftWidth != 0)
        m_Skins[SKIN_LEFT].Paint(&painter, QRect(0, m_TopHeight, m_LeftWidth, sideHeight), 0);
    if (m_RightWidth != 0)
        m_Skins[SKIN_RIGHT].Paint(&painter, QRect(frameWidth - m_RightWidth, m_TopHeight, m_RightWidth, sideHeight),
                                  0);
    // Ends painting on the buffer before a second painter copies it to the widget.
    painter.end();
    QPainter(this).drawPixmap(area, buffer, area);
}
