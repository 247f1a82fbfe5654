// The show-control rows of GridCueListC: the events of one show-control list
// (list kind 27, addressed by event number, so a gap in the numbering shows
// as an empty row) and the time-code sources, one row per show-control list
// with the live status its handler reports.
#include "Console/Displays/Grids/GridCueListC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IListRowsContextC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>

namespace {

constexpr int kEventsCat = 27;
constexpr int kEventsWordsCat = 9;
constexpr int kEventsCommandSize = 100;

// Frames at 30 a second, whatever the list's own rate.
constexpr int kFramesPerHour = 108000;
constexpr int kFramesPerMinute = 1800;
constexpr int kFramesPerSecond = 30;
constexpr int kSixty = 60;

const QColor kEventsWhite(255, 255, 255);
const QColor kNotApplicable(15, 25, 35);
// Handler states 0 running, 1 failed, 2 idle.
const QColor kStatusRunning(110, 210, 28);
const QColor kStatusFailed(180, 0, 0);
const QColor kStatusIdle(165, 155, 170);

enum TimeCodeColumn {
    TC_LIST = 0,
    TC_LABEL = 1,
    TC_TYPE = 2,
    TC_SOURCE = 3,
    TC_INTERNAL = 4,
    TC_EXTERNAL = 5,
    TC_FIRST = 6,
    TC_LAST = 7,
    TC_FPS = 8,
    TC_STATUS = 9,
};

IListRowsContextC& EventsContext()
{
    static IListRowsContextC none;
    auto* rows = dynamic_cast<IListRowsContextC*>(&DisplayServicesC::Context());
    return rows != nullptr ? *rows : none;
}

QString FrameRateText(int code)
{
    switch (code) {
    case 24:
    case 25:
    case 30: return QString::number(code);
    default: return QString();
    }
}

QString ListTypeText(int type)
{
    switch (type) {
    case EventListC::TYPE_MIDI_TIME_CODE: return GetText(kEventsCat, 15);
    case EventListC::TYPE_SMPTE_TIME_CODE: return GetText(kEventsCat, 16);
    case EventListC::TYPE_ANALOG: return GetText(kEventsCat, 18);
    case EventListC::TYPE_REAL_TIME_CLOCK: return GetText(kEventsCat, 17);
    default: return QString();
    }
}

} // namespace

QString GridCueListC::FormatTimeCode(int frames)
{
    if (frames == ShowEventC::NO_TIME)
        return QString();
    return QString::asprintf("%02d:%02d:%02d:%02d", frames / kFramesPerHour, (frames / kFramesPerMinute) % kSixty,
                             (frames / kFramesPerSecond) % kSixty, frames % kFramesPerSecond);
}

void GridCueListC::RefreshShowControl()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    IListRowsContextC& rows = EventsContext();
    IShowDataC* show = nullptr;
    bool sync = false;
    {
        ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshShowControl");
        show = context.Show();
        if (context.ContextKind() == KIND_SHOW_CONTROL) {
            const TObjectId current = context.CurrentTarget();
            if (!m_Linked) {
                m_Current = current;
            } else if (!current.IsUnset() && current != m_Current) {
                m_Current = current;
                sync = true;
            }
        }
    }
    if (sync) {
        if (DisplayC* parent = FindParentDisplay(this))
            context.SyncLinkedDisplays(parent, -1);
    }
    ShowControlListC* lists = show != nullptr ? show->GetShowControlList() : nullptr;
    EventListC* list = lists != nullptr && !m_Current.IsUnset() ? lists->FindOrCreate(m_Current.list, false) : nullptr;
    m_Grid.SetCellText(0, 1, GetText(kEventsCat, 14));
    if (list == nullptr) {
        ClearRows(m_HeaderRows, m_DataRows);
        return;
    }
    const auto& events = list->Events().Objects();
    for (int k = 1; k <= m_DataRows; ++k) {
        const int row = m_HeaderRows + k - 1;
        const auto it = events.find(static_cast<double>(m_TopRow + k));
        if (it == events.end()) {
            ClearRows(row, 1);
            continue;
        }
        const auto& event = *static_cast<const ShowEventC*>(it->second);
        bool highlighted = false;
        {
            ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshShowControl");
            highlighted = rows.HasSelectedTargets() && rows.IsSelectedTarget(event.GetNumber());
        }
        MarkRow(row, highlighted, -1, kEventsWhite);
        m_Grid.SetCellText(row, 0, QString::asprintf("%d", static_cast<int>(event.GetNumber())));
        QString time;
        if (event.GetTime() != ShowEventC::NO_TIME)
            time = list->GetListType() == EventListC::TYPE_ANALOG ? QString::number(event.GetTime())
                                                                   : FormatTimeCode(event.GetTime());
        m_Grid.SetCellText(row, 1, time);
        char command[kEventsCommandSize] = {};
        FormatTargetCommandText(command, event.GetTargetType(), event.GetTarget(), kEventsCommandSize, nullptr,
                                nullptr);
        QString action = QString::fromLatin1(command);
        if (event.GetTargetType() == ShowEventC::TARGET_SUBMASTER) {
            int word = 138;
            if (event.GetAction() == ShowEventC::ACTION_BUMP_OFF)
                word = 137;
            else if (event.GetAction() == ShowEventC::ACTION_BUMP_ON)
                word = 136;
            action += GetText(kEventsWordsCat, word);
        }
        m_Grid.SetCellText(row, 2, action);
        m_Grid.SetCellText(row, 3, QString::fromUtf8(event.GetLabel()));
    }
}

void GridCueListC::RefreshTimeCode()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    IListRowsContextC& rows = EventsContext();
    IShowDataC* show = nullptr;
    int kind = -1;
    TObjectId current;
    {
        ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshTimeCode");
        show = context.Show();
        kind = context.ContextKind();
        current = context.CurrentTarget();
    }
    ShowControlListC* lists = show != nullptr ? show->GetShowControlList() : nullptr;
    if (lists == nullptr) {
        ClearRows(m_HeaderRows, m_DataRows);
        return;
    }
    const auto& all = lists->Objects();
    const int count = static_cast<int>(all.size());
    // The rows move only when the targeted list changes, so the operator
    // can scroll away from the marked list.
    if (kind == KIND_SHOW_CONTROL && !current.IsUnset() && current.list != m_Current.list) {
        m_Current = current;
        const auto found = all.find(current.list);
        if (found != all.end())
            ScrollToEntry(static_cast<int>(std::distance(all.begin(), found)), count, true);
    }
    auto it = all.begin();
    for (int skip = 0; skip < m_TopRow && it != all.end(); ++skip)
        ++it;
    for (int k = 0; k < m_DataRows; ++k) {
        const int row = m_HeaderRows + k;
        if (it == all.end()) {
            ClearRows(row, 1);
            for (int column = 0; column < m_Grid.GetColumnCount(); ++column)
                m_Grid.SetCellBackgroundColor(row, column, Qt::transparent);
            continue;
        }
        const auto& list = *static_cast<const EventListC*>(it->second);
        ++it;
        const int number = static_cast<int>(list.GetNumber());
        const int type = list.GetListType();
        MarkRow(row, !m_Current.IsUnset() && list.GetNumber() == m_Current.list, -1, kEventsWhite);
        m_Grid.SetCellText(row, TC_LIST, QString::number(number));
        m_Grid.SetCellText(row, TC_LABEL, QString::fromUtf8(list.GetLabel()));
        m_Grid.SetCellText(row, TC_TYPE, ListTypeText(type));
        const auto cell = [this, row](int column, bool applies, const QString& text) {
            m_Grid.SetCellBackgroundColor(row, column, applies ? QColor(Qt::transparent) : kNotApplicable);
            m_Grid.SetCellText(row, column, applies ? text : QString());
        };
        const bool timeCode = type == EventListC::TYPE_MIDI_TIME_CODE || type == EventListC::TYPE_SMPTE_TIME_CODE;
        const QString on = QStringLiteral("On");
        const QString off = QStringLiteral("Off");
        cell(TC_SOURCE, type != EventListC::TYPE_REAL_TIME_CLOCK, QString::number(list.GetSource()));
        cell(TC_INTERNAL, type != EventListC::TYPE_ANALOG, list.GetInternalClock() ? on : off);
        cell(TC_EXTERNAL, type != EventListC::TYPE_REAL_TIME_CLOCK, list.GetExternalClock() ? on : off);
        cell(TC_FIRST, timeCode, FormatTimeCode(list.GetFirstTime()));
        cell(TC_LAST, timeCode, FormatTimeCode(list.GetLastTime()));
        cell(TC_FPS, timeCode, FrameRateText(list.GetFrameRate()));
        QString status;
        int state = -1;
        {
            ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshTimeCode");
            if (!rows.ShowControlStatus(number, status, state))
                status.clear();
        }
        QColor colour(Qt::transparent);
        if (state == 0)
            colour = kStatusRunning;
        else if (state == 1)
            colour = kStatusFailed;
        else if (state == 2)
            colour = kStatusIdle;
        m_Grid.SetCellText(row, TC_STATUS, status);
        m_Grid.SetCellTextColor(row, TC_STATUS, colour);
    }
}
