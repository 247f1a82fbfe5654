/*
 * Describes one channel: its patch data, the cues that use it and its live parameter levels.
 * DoRefresh takes the first record of the last selection and, under the context lock, turns all it
 * needs into strings and colours in m_Texts. Painting then works from m_Texts alone and needs no
 * lock. The buttons on the right choose the view through SetView, which changes only what is
 * painted and not what is collected, so a switch of view needs no new refresh.
 */
#include "Console/Displays/Cia/DisplayCIAChannelAboutC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Displays/Cia/AboutPaint.h"
#include "Console/Displays/Cia/AboutTexts.h"
#include "Console/Displays/Cia/IAboutDataC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int CHANNEL_REFRESH_DIVIDER = 8;
constexpr int CHANNEL_TITLE_POINTS = 14;
constexpr int CHANNEL_LINE_POINTS = 10;
constexpr int CHANNEL_SMALL_POINTS = 8;
const QColor CHANNEL_TITLE_PEN(199, 139, 7);
constexpr int CHANNEL_TITLE_Y = 5;
constexpr int CHANNEL_TITLE_HEIGHT = 20;
constexpr int CHANNEL_SUBTITLE_Y = 25;
constexpr int CHANNEL_SUBTITLE_HEIGHT = 15;
constexpr int CHANNEL_LINE_HEIGHT = 12;
constexpr int CHANNEL_PATCH_X = 15;
constexpr int CHANNEL_PATCH_WIDTH = 200;
constexpr int CHANNEL_PATCH_FIRST_Y = 80;
constexpr int CHANNEL_PATCH_STEP = 20;
constexpr int CHANNEL_USES_Y = 40;
constexpr int CHANNEL_MOVES_Y = 52;
constexpr int CHANNEL_INHIBIT_Y = 64;
constexpr int CHANNEL_TABLE_X = 5;
constexpr int CHANNEL_TABLE_Y = 80;
// This and the next value are taken off the widget's width and height, so they include the table's
// own offset: with x 5 and width() - 90 the frame leaves 85 pixels free on the right, room for the
// 78 pixel button column. Below it, 80 + height() - 90 leaves 10 pixels.
constexpr int CHANNEL_TABLE_RIGHT = 90;
constexpr int CHANNEL_TABLE_BOTTOM = 90;
constexpr int CHANNEL_TABLE_ROUNDING = 10;
constexpr int CHANNEL_HEADER_LINE_Y = 94;
constexpr int CHANNEL_HEADER_LINE_X = 6;
// The header line runs from x 6 to width() - 86, one pixel inside the table frame at either end.
constexpr int CHANNEL_HEADER_LINE_RIGHT = 86;
constexpr int CHANNEL_FIRST_ROW_Y = 92;
// Last y at which a row may start. With the first row at 92 and a height of 12 this allows 16
// rows: (272 - 92) / 12 + 1.
constexpr int CHANNEL_LAST_ROW_Y = 272;
constexpr int CHANNEL_ROW_HEIGHT = 12;
constexpr int CHANNEL_BUTTON_WIDTH = 78;
constexpr int CHANNEL_BUTTON_HEIGHT = 48;
constexpr int CHANNEL_BUTTON_TOP = 48;
constexpr int CHANNEL_EDIT_X = 15;
constexpr int CHANNEL_EDIT_BOTTOM = 60;
constexpr std::uint32_t CHANNEL_FLAG_INVERT_PAN = PatchDefC::OPTION_INVERT_PAN;
constexpr std::uint32_t CHANNEL_FLAG_INVERT_TILT = PatchDefC::OPTION_INVERT_TILT;
constexpr std::uint32_t CHANNEL_FLAG_SWAP = PatchDefC::OPTION_SWAP_PAN_TILT;
constexpr int CHANNEL_KEYWORD_COUNT = 4;
constexpr int CHANNEL_VALUE_KIND_DISPLAY = LEVEL_KIND_DISPLAY;

QString OnOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// One table column: x and width.
struct ColumnC {
    int x;
    int width;
};
} // namespace

// Makes the buttons, registers for data changes and selects the first view. m_Working is one
// reusable record that FillRows has the context fill on each refresh, so a refresh does not need a
// new one.
DisplayCIAChannelAboutC::DisplayCIAChannelAboutC(QWidget* parent, IAboutDataC* data)
    : DisplayC(parent)
    , DataObserverC(CHANNEL_REFRESH_DIVIDER)
    , m_Data(data != nullptr ? data : &IAboutDataC::Plain())
    , m_Working(std::make_unique<ChannelLevelC>(LEVEL_KIND_DISPLAY))
    , m_TitleFont(QStringLiteral("Arial"), CHANNEL_TITLE_POINTS, QFont::Normal)
    , m_LineFont(QStringLiteral("Arial"), CHANNEL_LINE_POINTS, QFont::Normal)
    , m_SmallFont(QStringLiteral("Arial"), CHANNEL_SMALL_POINTS, QFont::Normal)
{
    const char* texts[BUTTON_COUNT] = {"Current Values", "Background Values", "Patch Info", "Advanced Control",
                                       "Edit Patch"};
    for (int which = 0; which < BUTTON_COUNT; ++which) {
        auto* button = new SoftSelectButtonC(this);
        button->SetText(QString::fromLatin1(texts[which]));
        // Only the buttons that stand for a view can stay selected. Advanced Control and Edit
        // Patch start an action and have no lasting state.
        button->SetSelectable(which < BUTTON_ADVANCED);
        button->m_wordWrap = which != BUTTON_EDIT_PATCH;
        m_Buttons[static_cast<std::size_t>(which)] = button;
        // Edit Patch belongs to the patch view alone, so it starts hidden and SetView shows or
        // hides it from then on.
        if (which == BUTTON_EDIT_PATCH)
            button->hide();
        else
            button->show();
    }
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->RegisterForEverything(this);
    // Must come after the loop, since SetView reaches the buttons through Button().
    DoStage();
    // The view buttons act on the press, the two that open something else act on the release.
    connect(Button(BUTTON_CURRENT), &SoftSelectButtonC::pressed, this, &DisplayCIAChannelAboutC::DoStage);
    connect(Button(BUTTON_BACKGROUND), &SoftSelectButtonC::pressed, this, &DisplayCIAChannelAboutC::DoBack);
    connect(Button(BUTTON_PATCH), &SoftSelectButtonC::pressed, this, &DisplayCIAChannelAboutC::DoPatch);
    connect(Button(BUTTON_ADVANCED), &SoftSelectButtonC::released, this, &DisplayCIAChannelAboutC::DoAdvanced);
    connect(Button(BUTTON_EDIT_PATCH), &SoftSelectButtonC::released, this, &DisplayCIAChannelAboutC::DoOpenPatch);
}

// Unregisters from the notifier that RegisteredWith returns instead of asking the display services
// again; with no registration there is nothing to undo.
DisplayCIAChannelAboutC::~DisplayCIAChannelAboutC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

// The rows that fit in the table, which may be fewer than the rows collected: m_ParameterRows
// itself is not cut.
int DisplayCIAChannelAboutC::DrawnRowCount() const
{
    return std::min(static_cast<int>(m_Texts.m_ParameterRows.size()), MAX_DRAWN_ROWS);
}

QString DisplayCIAChannelAboutC::UsesLine() const
{
    // One arg call with all eight strings replaces the markers in a single pass, so a percent sign
    // in a value is not taken for a marker.
    return QStringLiteral("%1: %2 \t\t%3: %4 \t\t%5: %6 \t\t%7: %8")
        .arg(QStringLiteral("First Used"), m_Texts.m_FirstUsed, QStringLiteral("Last Used"), m_Texts.m_LastUsed,
             QStringLiteral("Num Of Cues"), m_Texts.m_NumOfCues, QStringLiteral("Num of Cue Lists"),
             m_Texts.m_NumOfCueLists);
}

QString DisplayCIAChannelAboutC::MovesLine() const
{
    // The last use is the most recent move, the use before it the
    // preceding one (kept in the spare text).
    return QStringLiteral("Most Recent Move: ") + m_Texts.m_LastUsed + QStringLiteral("\t\tPreceding Move: ") +
           m_Texts.m_SpareText1;
}

// The one place that changes m_View. It sets the button states, the Edit Patch button and the
// repaint together, so they cannot disagree about the view.
void DisplayCIAChannelAboutC::SetView(int view)
{
    m_View = view;
    Button(BUTTON_CURRENT)->SetSelected(view == VIEW_CURRENT);
    Button(BUTTON_BACKGROUND)->SetSelected(view == VIEW_BACKGROUND);
    Button(BUTTON_PATCH)->SetSelected(view == VIEW_PATCH);
    // Advanced Control is not a view, so it is cleared whichever view is chosen.
    Button(BUTTON_ADVANCED)->SetSelected(false);
    if (view == VIEW_PATCH) {
        // Placed 60 pixels above the lower edge with a height of 48, which leaves 12 pixels below
        // the button.
        Button(BUTTON_EDIT_PATCH)
            ->setGeometry(CHANNEL_EDIT_X, height() - CHANNEL_EDIT_BOTTOM, CHANNEL_BUTTON_WIDTH, CHANNEL_BUTTON_HEIGHT);
        Button(BUTTON_EDIT_PATCH)->show();
    } else {
        Button(BUTTON_EDIT_PATCH)->hide();
    }
    update();
}

void DisplayCIAChannelAboutC::DoStage()
{
    SetView(VIEW_CURRENT);
}

void DisplayCIAChannelAboutC::DoBack()
{
    SetView(VIEW_BACKGROUND);
}

void DisplayCIAChannelAboutC::DoPatch()
{
    SetView(VIEW_PATCH);
}

// Asks the data source to bring up another CIA display. The view of this page stays as it was, so
// it is unchanged when the operator returns.
void DisplayCIAChannelAboutC::DoAdvanced()
{
    m_Data->ShowCIADisplay(LAMP_CONTROLS_TYPE);
}

// Does not open the patch directly: it queues a key press, so the request takes the same path as
// other queued commands.
void DisplayCIAChannelAboutC::DoOpenPatch()
{
    CommandItemListC items;
    items.AddKey(OPEN_PATCH_KEY, false, 0);
    DisplayServicesC::Context().QueueCommands(items, OPEN_PATCH_QUEUE_KIND);
}

// Fills the patch texts from the channel's patch entry and the fixture library. The patch, the
// library or the entry may be missing; the fixture name then stays as DoRefresh left it, which is
// empty.
void DisplayCIAChannelAboutC::FillPatch(IShowDataC& show, int channel)
{
    PatchCollectionC* patch = show.GetPatch();
    const FixtureDescListC* library = show.GetFixtureLibrary();
    PatchDefC* entry = patch != nullptr ? patch->GetByChannel(static_cast<std::uint32_t>(channel), -1, false) : nullptr;
    if (entry != nullptr && library != nullptr) {
        const GenericDescC* type = library->FindByUuid(&entry->GetFixtureType());
        // The library hands back a general description, so its type is checked before the cast;
        // any other type gives no fixture name.
        if (type != nullptr && type->getType() == GenericDescC::FIXTURE_TYPE) {
            const auto* fixture = static_cast<const FixtureDescC*>(type);
            m_Texts.m_FixtureType =
                QStringLiteral("%1 %2").arg(QString::fromStdString(ShownLibraryName(fixture->getManufacturer())),
                                            QString::fromStdString(ShownLibraryName(fixture->getModel())));
        }
    }
    // Cleared before the check for a missing entry, so an unpatched channel shows blanks and not
    // the values of the channel shown before.
    m_Texts.m_Label.clear();
    m_Texts.m_AddressRange.clear();
    m_Texts.m_ProportionalLevel.clear();
    m_Texts.m_Curve.clear();
    m_Texts.m_Swap.clear();
    m_Texts.m_InvertPanTilt.clear();
    m_Texts.m_Keywords.clear();
    if (entry == nullptr)
        return;
    m_Texts.m_Label = QString::fromUtf8(entry->GetLabel());
    m_Texts.m_AddressRange = QStringLiteral("%1 - %2").arg(entry->GetAddress()).arg(entry->GetEndAddress());
    m_Texts.m_ProportionalLevel = QStringLiteral("%1").arg(entry->GetProportion());
    // An entry without a curve (-1.0) shows none rather than "-0".
    if (entry->GetCurve() >= 0.0)
        m_Texts.m_Curve = AboutTexts::ObjectNumber(entry->GetCurve());
    // The swap and the two inversions are separate bits of one word, so any mix of them can be on.
    // Swap gets a text of its own, while the inversions share one that already contains its
    // labels.
    const std::uint32_t flags = entry->GetPanTiltOptions();
    m_Texts.m_Swap = OnOff((flags & CHANNEL_FLAG_SWAP) != 0U);
    m_Texts.m_InvertPanTilt = QStringLiteral("%1: %2  %3: %4")
                                  .arg(QStringLiteral("Invert Pan"), OnOff((flags & CHANNEL_FLAG_INVERT_PAN) != 0U),
                                       QStringLiteral("Invert Tilt"), OnOff((flags & CHANNEL_FLAG_INVERT_TILT) != 0U));
    // Joins the text fields with a blank after each one, also after an empty or null field, so
    // four empty fields give four blanks and not an empty text.
    for (int field = 0; field < CHANNEL_KEYWORD_COUNT; ++field) {
        const char* text = entry->GetTextField(field);
        m_Texts.m_Keywords += QString::fromUtf8(text != nullptr ? text : "") + QLatin1Char(' ');
    }
}

// Walks the cues once and derives all the use texts from that single pass. If the channel is in
// cues 3 and 5 of list 1 and cue 1 of list 2, the first use is Q 1/3, the last Q 2/1, the
// preceding one Q 1/5, with 3 cues in 2 lists. A channel in no cue leaves the three names empty
// and both counts at 0.
void DisplayCIAChannelAboutC::FillUses(IShowDataC& show, int channel)
{
    QString first;
    QString last;
    QString preceding;
    int cues = 0;
    int cueLists = 0;
    double countedList = -1.0;
    AboutTexts::ForEachCue(show, [&](double list, TargetC& cue) {
        // A cue counts as a use if its levels hold a record for the channel, whatever that record
        // contains.
        if (cue.GetLevels().FindChannel(channel) == nullptr)
            return;
        const QString text =
            QStringLiteral("Q %1/%2").arg(AboutTexts::PlainNumber(list), AboutTexts::ObjectNumber(cue.GetNumber()));
        if (cues == 0)
            first = text;
        // The old last use must be saved before it is overwritten. After a single use the
        // preceding text is still empty.
        preceding = last;
        last = text;
        ++cues;
        // Counts a list when it differs from the list of the previous use, which relies on the
        // cues of one list coming one after another. The start value -1.0 makes the first use
        // count.
        if (list != countedList) {
            countedList = list;
            ++cueLists;
        }
    });
    m_Texts.m_FirstUsed = first;
    m_Texts.m_LastUsed = last;
    m_Texts.m_SpareText1 = preceding;
    m_Texts.m_NumOfCues = QStringLiteral("%1").arg(cues);
    m_Texts.m_NumOfCueLists = QStringLiteral("%1").arg(cueLists);
}

// Rebuilds the table rows from the channel's live state. If the context has none for the channel,
// the table is emptied so that no rows of an earlier channel remain.
void DisplayCIAChannelAboutC::FillRows(IDisplayContextC& context, IShowDataC* show, int channel)
{
    if (!context.LiveState(channel, *m_Working)) {
        m_Texts.m_ParameterRows.clear();
        return;
    }
    m_Texts.m_ParameterRows.clear();
    const ObjectColourOptionsC colours;
    for (const ParamLevelC* entry = m_Working->FirstEntry(); entry != nullptr; entry = entry->Next()) {
        ChannelAboutRow row;
        row.m_Name = AboutTexts::ParameterName(show, entry->GetParamNumber());
        // Parameter names can carry the same break and blank marks as key labels. A table row has
        // one line, so both become blanks here.
        row.m_Name.replace(QLatin1Char('^'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
        row.m_Level.text = FormatLevelText(show, entry, LevelTextOptionsC{});
        row.m_Timing = FormatLevelTimes(entry);
        // The state colours are worked out only for entries of the display kind. Others get fixed
        // values, white text and state 0, so every row has defined colours when PaintTable reads
        // them.
        if (entry->GetKind() == CHANNEL_VALUE_KIND_DISPLAY) {
            row.m_Level.textColour = GetObjectStateColor(entry, colours);
            ComputeLevelStateColor(entry, entry->GetDisplay(), LevelStatePassC::Fresh, &row.m_Level);
        } else {
            row.m_Level.textColour = QColor(255, 255, 255);
            row.m_Level.state = 0;
            row.m_Level.stateColour = QColor(0, 0, 0);
        }
        m_Texts.m_ParameterRows.push_back(row);
    }
}

// Skips hidden pages, as the cue walk and the level formatting are wasted work there. With an
// empty selection the texts are left alone, so the page goes on showing the last channel. If
// several channels are selected, the first record decides.
void DisplayCIAChannelAboutC::DoRefresh()
{
    if (!isVisible())
        return;
    IDisplayContextC& context = DisplayServicesC::Context();
    {
        // Held while the selection, the show and the live levels are read, because the record
        // pointer and the show's objects belong to the context. The block closes before update(),
        // so the lock is not kept longer than the reading.
        ScopedTrackedLockC guard(context.Lock(), "DisplayCIAChannelAboutC DoRefresh");
        const ChannelLevelListC* selection = context.LastSelection();
        const ChannelLevelC* record = selection != nullptr ? selection->FirstRecord() : nullptr;
        if (record != nullptr) {
            const int channel = record->GetChannel();
            m_Texts.m_Channel = QStringLiteral("%1").arg(channel);
            m_Texts.m_Label.clear();
            // FillPatch sets the fixture type only when it finds one, so it has to be emptied
            // here; otherwise the type of the previous channel would remain.
            m_Texts.m_FixtureType.clear();
            IShowDataC* show = context.Show();
            if (show != nullptr) {
                FillPatch(*show, channel);
                FillUses(*show, channel);
            }
            FillRows(context, show, channel);
        }
    }
    update();
}

void DisplayCIAChannelAboutC::PaintPatchInfo(QPainter& painter)
{
    // Pairs of label and text, drawn from y 80 in steps of 20, so the sixth line is at 180. The
    // entry with a null label already contains its own labels and is drawn as it is.
    const std::pair<const char*, const QString*> lines[] = {{"Address Range", &m_Texts.m_AddressRange},
                                                            {"Proportional Patch Level", &m_Texts.m_ProportionalLevel},
                                                            {"Curve", &m_Texts.m_Curve},
                                                            {"Swap", &m_Texts.m_Swap},
                                                            {nullptr, &m_Texts.m_InvertPanTilt},
                                                            {"Keywords", &m_Texts.m_Keywords}};
    int y = CHANNEL_PATCH_FIRST_Y;
    for (const auto& [label, value] : lines) {
        const QString text = label != nullptr ? QString::fromLatin1(label) + QStringLiteral(": ") + *value : *value;
        AboutPaint::DrawLine(painter, QRect(CHANNEL_PATCH_X, y, CHANNEL_PATCH_WIDTH, CHANNEL_LINE_HEIGHT), text);
        y += CHANNEL_PATCH_STEP;
    }
}

// Draws the lines about cue uses, then the table frame, its headings and the rows. The current and
// background views share all of this except the columns.
void DisplayCIAChannelAboutC::PaintTable(QPainter& painter)
{
    const int lineWidth = width() - AboutPaint::TITLE_RIGHT_MARGIN;
    AboutPaint::DrawLine(painter, QRect(0, CHANNEL_USES_Y, lineWidth, CHANNEL_LINE_HEIGHT), UsesLine());
    AboutPaint::DrawLine(painter, QRect(0, CHANNEL_MOVES_Y, lineWidth, CHANNEL_LINE_HEIGHT), MovesLine());
    AboutPaint::DrawLine(painter, QRect(0, CHANNEL_INHIBIT_Y, lineWidth, CHANNEL_LINE_HEIGHT),
                         QStringLiteral("Inhibited by: ") + m_Texts.m_InhibitedBy);
    painter.setBrush(AboutPaint::BACKGROUND);
    painter.drawRoundedRect(QRect(CHANNEL_TABLE_X, CHANNEL_TABLE_Y, width() - CHANNEL_TABLE_RIGHT,
                                  height() - CHANNEL_TABLE_BOTTOM),
                            CHANNEL_TABLE_ROUNDING, CHANNEL_TABLE_ROUNDING);
    // The cell uses whatever pen is set on the painter at that moment, so the colour has to be set
    // before the call.
    const auto cell = [&painter](const ColumnC& column, int y, const QString& text) {
        AboutPaint::DrawLine(painter, QRect(column.x, y, column.width, CHANNEL_ROW_HEIGHT), text);
    };
    // Kept so that the pen can be put back after the coloured cells of a row; without that the
    // next texts would take on the state colour.
    const QPen headerPen = painter.pen();
    if (m_View == VIEW_CURRENT) {
        // The Value heading spans 59 pixels, which the rows below split into 49 for the level and
        // 10 for the state letter: 108 + 49 = 157 and 157 + 10 = 167, where Ref begins.
        const std::pair<ColumnC, const char*> headers[] = {{{15, 100}, "Name"},   {{108, 59}, "Value"},
                                                           {{167, 59}, "Ref"},    {{226, 59}, "Source"},
                                                           {{285, 118}, "Delay/Time"}};
        for (const auto& [column, text] : headers)
            cell(column, CHANNEL_TABLE_Y, QString::fromLatin1(text));
    } else {
        const std::pair<ColumnC, const char*> headers[] = {
            {{15, 80}, "Name"},      {{88, 24}, "Val"},  {{112, 55}, "Source 1"}, {{167, 24}, "Val"},
            {{191, 55}, "Source 2"}, {{246, 24}, "Val"}, {{270, 55}, "Source 3"}, {{325, 24}, "Val"},
            {{349, 55}, "Source 4"}};
        for (const auto& [column, text] : headers)
            cell(column, CHANNEL_TABLE_Y, QString::fromLatin1(text));
    }
    painter.drawLine(CHANNEL_HEADER_LINE_X, CHANNEL_HEADER_LINE_Y, width() - CHANNEL_HEADER_LINE_RIGHT,
                     CHANNEL_HEADER_LINE_Y);
    // Starts one row too high because the loop adds the height before it draws; the first row then
    // lands at 92.
    int y = CHANNEL_FIRST_ROW_Y - CHANNEL_ROW_HEIGHT;
    for (const ChannelAboutRow& row : m_Texts.m_ParameterRows) {
        y += CHANNEL_ROW_HEIGHT;
        // Ends the table after the row at 272; a seventeenth row would start at 284.
        if (y > CHANNEL_LAST_ROW_Y)
            break;
        if (m_View == VIEW_CURRENT) {
            cell({15, 100}, y, row.m_Name);
            painter.setPen(row.m_Level.textColour);
            cell({108, 49}, y, row.m_Level.text);
            painter.setPen(row.m_Level.stateColour);
            cell({157, 10}, y, GetStateLetter(row.m_Level.state));
            painter.setPen(headerPen);
            cell({167, 59}, y, QString());
            cell({226, 59}, y, row.m_Source);
            cell({285, 118}, y, row.m_Timing);
        } else {
            cell({15, 100}, y, row.m_Name);
            // Eight cells in four pairs, each pair 59 pixels wide (24 + 35) and starting where the
            // one before ends. The index into this array is also the index into the row's parts.
            const ColumnC columns[] = {{108, 24}, {132, 35}, {167, 24}, {191, 35},
                                       {226, 24}, {250, 35}, {285, 24}, {309, 35}};
            for (std::size_t part = 0; part < std::size(columns); ++part)
                cell(columns[part], y, row.m_Parts.m_Texts[part]);
        }
    }
}

void DisplayCIAChannelAboutC::paintEvent(QPaintEvent* event)
{
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        // A new pixmap has undefined content and only the exposed area is filled, so the copy at
        // the end must use the same rectangle; a larger one would show garbage.
        painter.fillRect(event->rect(), AboutPaint::BACKGROUND);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        const int lineWidth = width() - AboutPaint::TITLE_RIGHT_MARGIN;
        painter.setPen(CHANNEL_TITLE_PEN);
        painter.setFont(m_TitleFont);
        AboutPaint::DrawLine(painter, QRect(0, CHANNEL_TITLE_Y, lineWidth, CHANNEL_TITLE_HEIGHT),
                             QStringLiteral("Channel ") + m_Texts.m_Channel);
        painter.setFont(m_LineFont);
        AboutPaint::DrawLine(painter, QRect(0, CHANNEL_SUBTITLE_Y, lineWidth, CHANNEL_SUBTITLE_HEIGHT),
                             m_Texts.m_Label + QLatin1Char(' ') + m_Texts.m_FixtureType);
        // The patch view goes on with the title's pen and the line font set above. The table needs
        // the smaller font and the plain pen to fit its columns.
        if (m_View == VIEW_PATCH) {
            PaintPatchInfo(painter);
        } else {
            painter.setFont(m_SmallFont);
            painter.setPen(AboutPaint::PEN);
            PaintTable(painter);
        }
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}

// Stacks the four right-hand buttons against the edge without gaps, since their step equals their
// height: index 2 is at y 48 + 48 * 2 = 144.
void DisplayCIAChannelAboutC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    for (int which = BUTTON_CURRENT; which <= BUTTON_ADVANCED; ++which)
        Button(which)->setGeometry(width() - CHANNEL_BUTTON_WIDTH, CHANNEL_BUTTON_TOP + CHANNEL_BUTTON_HEIGHT * which,
                                   CHANNEL_BUTTON_WIDTH, CHANNEL_BUTTON_HEIGHT);
}
