// The listing of a show-control event list: its source lines (time-code
// stream, first and last time and frame rate, or analog group), then its
// events in three columns: the trigger (a time code, an analog address or
// a clock time with its days), the action with its target, the label.

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/ShowReportC.h"

#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Report text ids of the event lists.
constexpr int EVENT_TEXT_CUE = 17;
constexpr int EVENT_TEXT_SUBMASTER = 19;
constexpr int EVENT_TEXT_MACRO = 30;
constexpr int EVENT_TEXT_SUBMASTER_FADER = 31;
constexpr int EVENT_TEXT_PLAYBACK = 32;
constexpr int EVENT_TEXT_GRANDMASTER = 33;
constexpr int EVENT_TEXT_MTC_STREAM = 132;
constexpr int EVENT_TEXT_SMPTE_STREAM = 133;
constexpr int EVENT_TEXT_ANALOG_GROUP = 134;
constexpr int EVENT_TEXT_EMPTY = 135;
constexpr int EVENT_TEXT_ON = 136;
constexpr int EVENT_TEXT_OFF = 137;
constexpr int EVENT_TEXT_BUMP = 138;
constexpr int EVENT_TEXT_FIRST_TIME = 139;
constexpr int EVENT_TEXT_LAST_TIME = 140;
constexpr int EVENT_TEXT_FRAME_RATE = 141;
constexpr int EVENT_TEXT_ADDRESS = 142;
constexpr int EVENT_TEXT_SUNRISE = 143;
constexpr int EVENT_TEXT_SUNSET = 144;
// The weekday's bit number is added to this id, so the seven texts must stay in order from Monday.
constexpr int EVENT_TEXT_MONDAY = 145; // to 151 Sunday
// The month number less one is added to this id: month 3 gives 154, the text for March.
constexpr int EVENT_TEXT_JANUARY = 152; // to 163 December
constexpr int EVENT_TEXT_EVERY_DAY = 164;
constexpr int EVENT_TEXT_ALL_DATES = 165;
constexpr int EVENT_TEXT_ALL_MONTHS = 166;

// Action types an event fires.
constexpr int ACTION_CUE = 1;
constexpr int ACTION_SUBMASTER = 2;
constexpr int ACTION_PLAYBACK = 7;
constexpr int ACTION_SUBMASTER_FADER = 8;
constexpr int ACTION_MACRO = 13;
constexpr int ACTION_GRANDMASTER = 30;
// What a submaster event does with its bump.
constexpr int SUBMASTER_OFF = 1;
constexpr int SUBMASTER_ON = 2;
constexpr int SUBMASTER_BUMP = 3;

// The label column of the event table.
constexpr int LABEL_TAB_STOP = 3;

// A frame rate outside these values is not printed; its line then ends after the colon.
constexpr int FRAME_RATES[] = {24, 25, 30};
constexpr int FRAMES_PER_HOUR = 60 * EVENT_FRAMES_PER_MINUTE;
constexpr int EVENT_MINUTES_PER_HOUR = 60;
constexpr int EVENT_SECONDS_PER_MINUTE = 60;
constexpr int DAYS_PER_WEEK = 7;
// Seven set bits, 127, with bit 0 for Monday and bit 6 for Sunday.
constexpr int EVERY_WEEKDAY = (1 << DAYS_PER_WEEK) - 1;
constexpr int MONTHS = 12;

// The format must take exactly one int; the result is cut at 47 characters.
std::string EventFormatted(const char* format, int value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

// Has two modes, as the other trigger writers do: with write false it only returns the width of
// the text, with write true it writes the text and returns 0. Building the text once for both
// keeps the column as wide as its contents. The hours are not wrapped at 24, and the frames follow
// the fixed EVENT_FRAMES_PER_SECOND, not the frame rate of the list.
double ShowReportC::WriteTimeCode(int frames, bool write)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frames / FRAMES_PER_HOUR,
                  (frames / EVENT_FRAMES_PER_MINUTE) % EVENT_MINUTES_PER_HOUR,
                  (frames / EVENT_FRAMES_PER_SECOND) % EVENT_SECONDS_PER_MINUTE, frames % EVENT_FRAMES_PER_SECOND);
    if (!write)
        return m_output->TextWidth(text);
    m_output->WriteText(text);
    return 0;
}

double ShowReportC::WriteAnalogTrigger(int address, bool write)
{
    const QString text = ReportText(EVENT_TEXT_ADDRESS) + QString::fromStdString(EventFormatted(" %d", address));
    if (!write)
        return TextWidthOf(text);
    WriteQText(text);
    return 0;
}

// Builds an optional sun reference, the clock time and then the days as one text, and measures or
// writes it as a whole. Half an hour before sunset starts with the sunset text, "-" and "00:30",
// with no space in between.
double ShowReportC::WriteClockTrigger(const ShowEventC& event, bool write)
{
    // What the time counts from: sunrise or sunset, before or after.
    struct ReferenceC {
        int reference;
        int textId;
        char sign;
    };
    static constexpr ReferenceC REFERENCES[] = {{EVENT_BEFORE_SUNRISE, EVENT_TEXT_SUNRISE, '-'},
                                                {EVENT_AFTER_SUNRISE, EVENT_TEXT_SUNRISE, '+'},
                                                {EVENT_BEFORE_SUNSET, EVENT_TEXT_SUNSET, '-'},
                                                {EVENT_AFTER_SUNSET, EVENT_TEXT_SUNSET, '+'}};
    QString text;
    // When no row matches, the text stays empty and the trigger begins with the plain clock time.
    for (const ReferenceC& reference : REFERENCES) {
        if (reference.reference == event.GetTimeReference())
            text = ReportText(reference.textId) + QLatin1Char(reference.sign);
    }
    // The time is a frame count: 6 * FRAMES_PER_HOUR + 30 * EVENT_FRAMES_PER_MINUTE prints as
    // "06:30". Anything below a full minute is dropped.
    const int time = event.GetTime();
    char clock[48];
    std::snprintf(clock, sizeof clock, "%02d:%02d", time / FRAMES_PER_HOUR,
                  (time / EVENT_FRAMES_PER_MINUTE) % EVENT_MINUTES_PER_HOUR);
    text += QString::fromLatin1(clock);

    // The same number is read in two ways: as a mask of weekdays in weekday mode, otherwise as a
    // packed date.
    const int days = event.GetDays();
    if (event.IsWeekdayMode()) {
        // Bits above the seven weekdays are masked off, so they cannot hide a full week.
        if ((days & EVERY_WEEKDAY) == EVERY_WEEKDAY) {
            text += QLatin1Char(' ') + ReportText(EVENT_TEXT_EVERY_DAY);
        } else {
            // A mask of 5 has bits 0 and 2 set and lists Monday and Wednesday; a mask of 0 adds no
            // day at all.
            for (int day = 0; day < DAYS_PER_WEEK; ++day) {
                if ((days & (1 << day)) != 0)
                    text += QLatin1Char(' ') + ReportText(EVENT_TEXT_MONDAY + day);
            }
        }
    } else {
        // A negative value is unpacked as 0. In the date, a day of 0 prints as all dates, a month
        // of 0 as all months, and a year of 0 is left out.
        const EventDateC date = UnpackEventDate(std::max(days, 0));
        text += QLatin1Char(' ');
        text += date.day > 0 ? QString::number(date.day) : ReportText(EVENT_TEXT_ALL_DATES);
        text += QLatin1Char(' ');
        // A month past December counts as every month.
        const int month = date.month <= MONTHS ? date.month : 0;
        text += month > 0 ? ReportText(EVENT_TEXT_JANUARY + month - 1) : ReportText(EVENT_TEXT_ALL_MONTHS);
        if (date.year > 0)
            text += QString::fromStdString(EventFormatted(" %d", date.year));
    }
    if (!write)
        return TextWidthOf(text);
    WriteQText(text);
    return 0;
}

// Runs once per event to measure and once to write. Measuring only widens the columns and puts
// nothing on the page; writing leaves the columns alone. A change to what a case writes needs the
// same change in what it measures, or the columns no longer fit.
void ShowReportC::WriteShowControlEvent(const ShowEventC& event, int kind, EventColumnsC& columns, bool write)
{
    if (write)
        m_output->NewLine();
    double trigger = 0;
    // For an analog list the time field of the event carries the address.
    if (kind == EventListC::TYPE_ANALOG)
        trigger = WriteAnalogTrigger(event.GetTime(), write);
    else if (kind == EventListC::TYPE_REAL_TIME_CLOCK)
        trigger = WriteClockTrigger(event, write);
    else
        trigger = WriteTimeCode(event.GetTime(), write);
    if (!write)
        columns.trigger = std::max(columns.trigger, trigger + m_unitWidth);

    const int number = static_cast<int>(event.GetTarget().number);
    const QString numberText = QString::fromStdString(EventFormatted(" %d", number));
    double width = 0;
    // Serves the actions that are a single text: written at the next tab stop, or measured into
    // width for the action column.
    const auto atTab = [&](const QString& text) {
        if (write)
            WriteQTextAtTab(text);
        else
            width = TextWidthOf(text);
    };
    switch (event.GetTargetType()) {
    case ACTION_CUE:
        if (write) {
            WriteReportTextAtTab(EVENT_TEXT_CUE);
            WriteNumber(number, static_cast<int>(event.GetTarget().list), true, true);
        } else {
            width = ReportTextWidth(EVENT_TEXT_CUE) +
                    WriteNumber(number, static_cast<int>(event.GetTarget().list), true, false);
        }
        break;
    // The one action that fills two columns, the submaster and what happens to it. Its first width
    // is kept apart in columns.submaster, which places the second tab stop.
    case ACTION_SUBMASTER: {
        const QString text = ReportText(EVENT_TEXT_SUBMASTER) + numberText;
        const int action = event.GetAction();
        // An unknown action leaves this text empty, yet the tab for it is still taken.
        const QString actionText = action == SUBMASTER_OFF    ? ReportText(EVENT_TEXT_OFF)
                                   : action == SUBMASTER_ON   ? ReportText(EVENT_TEXT_ON)
                                   : action == SUBMASTER_BUMP ? ReportText(EVENT_TEXT_BUMP)
                                                              : QString();
        if (write) {
            WriteQTextAtTab(text);
            WriteQTextAtTab(actionText);
        } else {
            // With a text of 60, a unit of 10 and an action text of 30, the submaster column
            // becomes 65, the width 95 and the action column at least 105.
            const double submaster = TextWidthOf(text) + m_unitWidth * 0.5;
            columns.submaster = std::max(columns.submaster, submaster);
            width = submaster + TextWidthOf(actionText);
        }
        break;
    }
    case ACTION_PLAYBACK:
        atTab(ReportText(EVENT_TEXT_PLAYBACK) + numberText);
        break;
    case ACTION_SUBMASTER_FADER:
        atTab(ReportText(EVENT_TEXT_SUBMASTER_FADER) + numberText);
        break;
    case ACTION_MACRO:
        atTab(ReportText(EVENT_TEXT_MACRO) + numberText);
        break;
    case ACTION_GRANDMASTER:
        atTab(ReportText(EVENT_TEXT_GRANDMASTER));
        break;
    default:
        if (write) {
            m_output->NextTab();
            WriteReportText(EVENT_TEXT_EMPTY);
        } else {
            width = ReportTextWidth(EVENT_TEXT_EMPTY);
        }
        break;
    }
    // The label is the last column and needs no stop after it, so it is not measured.
    if (!write) {
        columns.action = std::max(columns.action, width + m_unitWidth);
        return;
    }
    // Goes to the stop by number because a submaster event has used two tabs and the others one; a
    // plain next tab would put their labels in the submaster's action column.
    m_output->TabTo(LABEL_TAB_STOP);
    m_output->WriteText(event.GetLabel());
}

// Writes the source lines that suit the kind, then the event table in two walks. The tab stops are
// set between the walks, since they depend on the widest text of all events. A real-time clock
// list has no source lines and starts with its events.
void ShowReportC::WriteShowControlList(const EventListC& list, int kind)
{
    if (kind == EventListC::TYPE_MIDI_TIME_CODE || kind == EventListC::TYPE_SMPTE_TIME_CODE) {
        m_output->NewLine();
        WriteReportText(kind == EventListC::TYPE_MIDI_TIME_CODE ? EVENT_TEXT_MTC_STREAM : EVENT_TEXT_SMPTE_STREAM);
        m_output->WriteText(EventFormatted(" %d", list.GetSource()));
        // The widest of the three labels sets one value column; the sample leaves room for the
        // colon and a gap.
        const double labelWidth = std::max({ReportTextWidth(EVENT_TEXT_FIRST_TIME), ReportTextWidth(EVENT_TEXT_LAST_TIME),
                                            ReportTextWidth(EVENT_TEXT_FRAME_RATE)}) +
                                  m_output->TextWidth(":W");
        const auto line = [&](int labelId) {
            m_output->NewLine();
            WriteReportText(labelId);
            m_output->WriteText(":");
            m_output->SetX(labelWidth);
        };
        line(EVENT_TEXT_FIRST_TIME);
        WriteTimeCode(list.GetFirstTime(), true);
        line(EVENT_TEXT_LAST_TIME);
        WriteTimeCode(list.GetLastTime(), true);
        line(EVENT_TEXT_FRAME_RATE);
        const int rate = list.GetFrameRate();
        if (std::find(std::begin(FRAME_RATES), std::end(FRAME_RATES), rate) != std::end(FRAME_RATES))
            m_output->WriteText(EventFormatted("%d", rate));
    } else if (kind == EventListC::TYPE_ANALOG) {
        m_output->NewLine();
        WriteReportText(EVENT_TEXT_ANALOG_GROUP);
        m_output->WriteText(EventFormatted(" %d", list.GetSource()));
    }

    EventColumnsC columns;
    const ShowEventListC& events = list.Events();
    for (const ShowEventC* event = events.First(); event != nullptr; event = events.FindAfter(event->GetNumber()))
        WriteShowControlEvent(*event, kind, columns, false);
    // The second and third stops are both counted from the trigger column. With widths of 50, 65
    // and 105 the action starts at 50, the submaster's action at 115 and the label at 155.
    m_output->SetTabStops(columns.trigger, columns.trigger + columns.submaster, columns.trigger + columns.action, 0,
                          0);
    for (const ShowEventC* event = events.First(); event != nullptr; event = events.FindAfter(event->GetNumber()))
        WriteShowControlEvent(*event, kind, columns, true);
    m_output->NewLineIfRoom();
}
