/*
 * Keeps its own copies of a status strip's texts and draws from them. Changed kinds reach
 * DoRefresh, and RefreshKinds re-reads what those kinds concern, recomposes the state text and its
 * colour where needed, and asks for a repaint. Drawing follows later in paintEvent, which renders
 * the strip off screen in the layout chosen at construction. The popup state is not copied: the
 * source is asked for it during layout and painting. The constructor registers but reads nothing,
 * so the texts stay empty until the first refresh.
 */
#include "Console/Displays/Lines/DisplayMessageLineC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Text/TextCatalogueC.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor MSG_BACKGROUND(15, 25, 35);
// PaintTwoRows recognises the red and yellow states by comparing the status colour with these
// constants, so ComposeStatus has to return these very values or the badge is not drawn.
const QColor MSG_RED(180, 0, 0);
const QColor MSG_AMBER(199, 139, 7);
const QColor MSG_YELLOW(255, 255, 0);
const QColor MSG_GREEN(0, 128, 0);
const QColor MSG_GREY(165, 155, 170);
const QColor MSG_WHITE(255, 255, 255);
const QColor MSG_RUNNING(110, 210, 28);

constexpr const char* IN_CONTROL = "  |  Master";
// Indexed by masterBusy minus MSG_BUSY_FIRST: a value of 2 gives index 1, " (Master Busy Saving)".
// The range test in ComposeStatus guards the array, so its limits and this list have to change
// together.
constexpr const char* BUSY_TEXTS[] = {" (Master Busy Syncing)", " (Master Busy Saving)", " (Master Busy Loading)"};
constexpr int MSG_BUSY_FIRST = 1;
constexpr int MSG_BUSY_LAST = 3;
constexpr int MSG_NETWORK_FIRST = 1;
constexpr int MSG_NETWORK_LAST = 3;
// Control states of the master that leave a client waiting.
constexpr int MSG_CONTROL_NONE = 0;
constexpr int MSG_CONTROL_BACKUP_STANDING_BY = 2;
constexpr int MSG_SHOW_CONTROL_FIRST_LIST = 1;
constexpr int MSG_SHOW_CONTROL_KIND_A = 1;
constexpr int MSG_SHOW_CONTROL_KIND_B = 2;
constexpr int MSG_STATE_RUNNING = 0;
constexpr int MSG_STATE_STOPPED = 1;

// The box of the text, from the edges.
constexpr int MSG_SIDE_INSET = 10;
// The two rows start at the top edge: one text line of 9 points fits each
// row of 16 pixels without its ascent being cut.
constexpr int MSG_TOP_CIA = 0;
constexpr int MSG_TOP_AREA = 6;
constexpr int MSG_BOTTOM_INSET = 2;
constexpr int MSG_SECOND_ROW = 16;
constexpr int MSG_BADGE_MARGIN = 5;
constexpr int MSG_WEIGHT_NORMAL = 1;
constexpr int MSG_WEIGHT_BOLD = 3;
constexpr int MSG_FAMILY_ARIAL = 0;
constexpr int MSG_STRETCH_100 = 1;
constexpr int MSG_SMALL_POINTS = 9;
constexpr int MSG_NAME_POINTS = 11;
constexpr int MSG_CLOCK_POINTS = 12;

QString Text(int index) { return TextCatalogueC::Instance()->GetText(DisplayMessageLineC::TEXT_CATEGORY, index); }

// Returns a copy, and a null lookup falls back to Qt's default font instead of being dereferenced.
QFont Font(int points, int weight)
{
    const QFont* font = GetAppFont(points, weight, MSG_FAMILY_ARIAL, MSG_STRETCH_100);
    return font != nullptr ? *font : QFont();
}

} // namespace

// A null source is replaced by the line's own plain one, so m_Source is never null and the other
// methods use it unchecked. A source passed in is not owned and has to outlive the line.
DisplayMessageLineC::DisplayMessageLineC(QWidget* parent, bool ciaLayout, IMessageLineSourceC* source)
    : DisplayC(parent), DataObserverC(1), m_Source(source != nullptr ? source : &m_PlainSource),
      m_StatusColour(MSG_RED), m_ShowControlColour(MSG_GREY), m_CiaLayout(ciaLayout)
{
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : {KIND_CLOCK, KIND_USER_MESSAGE, KIND_SHOW, KIND_PROMPT, KIND_MASTERS, KIND_PARKED,
                         KIND_MULTI_CONSOLE, KIND_SHOW_CONTROL})
            notifier->Register(this, kind);
    }
    setFixedHeight(HEIGHT);
}

DisplayMessageLineC::~DisplayMessageLineC()
{
    // Asks the observer base for the notifier it is registered with, because the current services
    // may name another one, or none, by now.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

void DisplayMessageLineC::RequestRepaint()
{
    // Counts requests, not paints: Qt may merge several update calls into one paint event.
    ++m_RepaintRequests;
    update();
}

void DisplayMessageLineC::DoRefresh() { RefreshKinds(m_changedKinds); }

void DisplayMessageLineC::RefreshKinds(const std::vector<int>& kinds)
{
    for (int kind : kinds) {
        switch (kind) {
        case KIND_PROMPT:
            // Shown with the next repaint another change asks for.
            m_PromptText = m_Source->Prompt();
            break;
        case KIND_CLOCK:
            m_TimeText = m_Source->TimeText();
            RequestRepaint();
            break;
        case KIND_USER_MESSAGE:
            m_UserMessage = m_Source->UserMessage();
            RequestRepaint();
            break;
        case KIND_SHOW:
        // A change of show recomposes the state as well; a multi-console change does so without
        // re-reading the show texts.
        case KIND_MULTI_CONSOLE: {
            if (kind == KIND_SHOW) {
                m_ShowName = m_Source->ShowName();
                m_ShowInfo = m_Source->ShowInfo();
            }
            const StatusC status = ComposeStatus(*m_Source);
            m_StatusText = status.text;
            m_StatusColour = status.colour;
            RequestRepaint();
            break;
        }
        case KIND_MASTERS: {
            const auto levels = m_Source->MasterLevels();
            // One level at exactly 0 is enough, so levels 100, 0 and 80 show the blackout text. An
            // empty list shows none, because any_of over nothing is false.
            const bool out = std::any_of(levels.begin(), levels.end(), [](int level) { return level == 0; });
            m_BlackoutText = out ? Text(TEXT_BLACKOUT) : QString();
            RequestRepaint();
            break;
        }
        case KIND_PARKED:
            m_ParkedText = m_Source->HasParkedChannels() ? Text(TEXT_PARKED) : QString();
            RequestRepaint();
            break;
        case KIND_SHOW_CONTROL: RefreshShowControl(); break;
        default: break;
        }
    }
}

// The text grows from left to right: online and user, role, then at most one suffix. The colour is
// settled afterwards; it starts amber and stays so wherever no later rule replaces it.
DisplayMessageLineC::StatusC DisplayMessageLineC::ComposeStatus(IMessageLineSourceC& source)
{
    const int network = source.NetworkState();
    if (network < MSG_NETWORK_FIRST || network > MSG_NETWORK_LAST)
        return {Text(TEXT_OFFLINE), MSG_RED};
    StatusC status{Text(TEXT_ONLINE) + Text(TEXT_USER).arg(source.UserId()), MSG_AMBER};
    const MultiConsoleFactsC facts = source.MultiConsole();
    if (!facts.present || facts.offline) {
        status.text += Text(TEXT_ALONE);
        return status;
    }
    // If several role flags are set, master wins over backup; with neither set the console reads
    // as a client.
    status.text += Text(facts.master ? TEXT_PRIMARY : facts.backup ? TEXT_BACKUP : TEXT_CLIENT);
    bool busy = false;
    // Being in control hides the busy text, and a busy master hides the tracking text. A
    // masterBusy of 0 lies outside 1 to 3 and falls through to the tracking test.
    if (facts.inControl) {
        status.text += QString::fromLatin1(IN_CONTROL);
    } else if (facts.masterBusy >= MSG_BUSY_FIRST && facts.masterBusy <= MSG_BUSY_LAST) {
        status.text += QString::fromLatin1(BUSY_TEXTS[facts.masterBusy - MSG_BUSY_FIRST]);
        busy = true;
    } else if (facts.backup && facts.synchronised) {
        status.text += Text(TEXT_TRACKING);
    }
    const auto queueFlowing = [&source] {
        // Both flags start false, so a source that leaves them untouched counts as a queue that is
        // not flowing.
        bool enabled = false;
        bool running = false;
        source.CommandQueueState(enabled, running);
        return enabled && running;
    };
    // The order of the tests is their priority. For a master in control, a backup that was seen
    // but is no longer connected gives red even if the queue has stopped. With the queue flowing,
    // a connected backup gives green, and one neither connected nor seen leaves amber.
    if (facts.master) {
        if (!facts.inControl || (!facts.backupConnected && facts.backupSeen))
            status.colour = MSG_RED;
        else if (!queueFlowing())
            status.colour = MSG_YELLOW;
        else if (facts.backupConnected)
            status.colour = MSG_GREEN;
        return status;
    }
    if (facts.inControl)
        return status;
    // Reached by consoles that are neither master nor in control. Lost synchronisation outranks
    // every yellow reason. Amber remains only when synchronised, not busy, with the queue flowing
    // and, for a client, a control state other than 0 or 2.
    if (!facts.synchronised)
        status.colour = MSG_RED;
    else if (busy)
        status.colour = MSG_YELLOW;
    else if (facts.client && (facts.controlState == MSG_CONTROL_NONE || facts.controlState == MSG_CONTROL_BACKUP_STANDING_BY))
        status.colour = MSG_YELLOW;
    else if (!queueFlowing())
        status.colour = MSG_YELLOW;
    return status;
}

// The first list of kind A or B that yields a text wins. A list neither running nor stopped has
// its text cleared, so the search moves on to the next.
void DisplayMessageLineC::RefreshShowControl()
{
    QString text;
    // The constructor leaves the stored colour grey, so the first refresh differs from this white
    // even without lists and asks for one repaint.
    QColor colour = MSG_WHITE;
    for (const ShowControlStateC& list : m_Source->ShowControlLists()) {
        if (list.kind != MSG_SHOW_CONTROL_KIND_A && list.kind != MSG_SHOW_CONTROL_KIND_B)
            continue;
        text = list.text;
        // List 3 with the text "01:20" becomes "3 - 01:20", while list 1 goes without a number.
        // The number is inserted first, so percent signs in the text are not taken for
        // placeholders.
        if (list.number != MSG_SHOW_CONTROL_FIRST_LIST && !text.isEmpty())
            text = QStringLiteral("%1 - %2").arg(list.number).arg(text);
        if (list.state == MSG_STATE_RUNNING)
            colour = MSG_RUNNING;
        else if (list.state == MSG_STATE_STOPPED)
            colour = MSG_RED;
        else
            text.clear();
        if (!text.isEmpty())
            break;
    }
    if (text == m_ShowControlText && colour == m_ShowControlColour)
        return;
    m_ShowControlText = text;
    m_ShowControlColour = colour;
    RequestRepaint();
}

// Has to mirror the shifts in PaintOneRow. With both parked and blackout texts present the result
// is 10 + 150 + 100 = 260.
int DisplayMessageLineC::ShowControlLeft() const
{
    int left = rect().left() + MSG_SIDE_INSET;
    if (!m_ParkedText.isEmpty())
        left += PARKED_SHIFT;
    if (!m_BlackoutText.isEmpty())
        left += BLACKOUT_SHIFT;
    return left;
}

void DisplayMessageLineC::paintEvent(QPaintEvent* event)
{
    // A new QImage has undefined pixels, so Paint must fill the whole area before drawing. Only
    // the exposed part is then copied to the screen.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    Paint(image);
    QPainter screen(this);
    screen.drawImage(event->rect(), image, event->rect());
}

void DisplayMessageLineC::Paint(QImage& image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.fillRect(rect(), MSG_BACKGROUND);
    p.setBackgroundMode(Qt::TransparentMode);
    if (m_CiaLayout)
        PaintTwoRows(p);
    else
        PaintOneRow(p);
}

void DisplayMessageLineC::PaintOneRow(QPainter& p)
{
    // QRect's right and bottom are the last pixels inside, so a strip 800 wide gives a box from x
    // 10 to 789 and y 6 to 29.
    const QRect area = rect();
    QRect box(QPoint(area.left() + MSG_SIDE_INSET, area.top() + MSG_TOP_AREA),
              QPoint(area.right() - MSG_SIDE_INSET, area.bottom() - MSG_BOTTOM_INSET));
    const int align = Qt::AlignTop | Qt::TextSingleLine;
    p.setFont(Font(MSG_CLOCK_POINTS, MSG_WEIGHT_BOLD));
    p.setPen(MSG_GREY);
    p.drawText(box, align | Qt::AlignRight, m_TimeText);
    p.setFont(Font(MSG_NAME_POINTS, MSG_WEIGHT_NORMAL));
    p.setPen(MSG_WHITE);
    p.drawText(box, align | Qt::AlignHCenter, m_ShowName);
    p.setFont(Font(MSG_SMALL_POINTS, MSG_WEIGHT_NORMAL));
    p.drawText(box, align | Qt::AlignLeft, m_ParkedText);
    // With nothing parked the edge stays put and the blackout text takes this place.
    if (!m_ParkedText.isEmpty())
        box.setLeft(box.left() + PARKED_SHIFT);
    p.setPen(MSG_RED);
    p.drawText(box, align | Qt::AlignLeft, m_BlackoutText);
    if (!m_BlackoutText.isEmpty())
        box.setLeft(box.left() + BLACKOUT_SHIFT);
    p.setFont(Font(MSG_NAME_POINTS, MSG_WEIGHT_NORMAL));
    p.setPen(m_ShowControlColour);
    p.drawText(box, align | Qt::AlignLeft, m_ShowControlText);
}

QRect DisplayMessageLineC::TwoRowBox() const
{
    const QRect area = rect();
    return {QPoint(area.left() + MSG_SIDE_INSET, area.top() + MSG_TOP_CIA),
            QPoint(area.right() - MSG_SIDE_INSET, area.bottom() - MSG_BOTTOM_INSET)};
}

// Measures with the same box, fonts and alignment that PaintTwoRows draws with; a change to one
// has to be made in the other, or the message is cut at the wrong place.
DisplayMessageLineC::FirstRowC DisplayMessageLineC::LayFirstRow() const
{
    const QRect box = TwoRowBox();
    const int align = Qt::AlignTop | Qt::TextSingleLine;
    const QFontMetrics small(Font(MSG_SMALL_POINTS, MSG_WEIGHT_NORMAL));
    FirstRowC row;
    // The message may run up to the first text right of its left edge.
    int limit = box.right();
    if (m_Source->IsPopupActive()) {
        row.scrollRect = small.boundingRect(box, align | Qt::AlignRight, Text(TEXT_SCROLL_ON));
        limit = std::min(limit, row.scrollRect.left() - MESSAGE_GAP);
    }
    if (!m_ShowName.isEmpty()) {
        row.nameRect = QFontMetrics(Font(MSG_NAME_POINTS, MSG_WEIGHT_NORMAL))
                           .boundingRect(box, align | Qt::AlignHCenter, m_ShowName);
        limit = std::min(limit, row.nameRect.left() - MESSAGE_GAP);
    }
    // With the box starting at 10 and a name starting at 350, the limit is 340 and the room 331
    // pixels. The clamp keeps a wide name from giving a negative width.
    const int room = std::max(0, limit - box.left() + 1);
    row.message = small.elidedText(m_UserMessage, Qt::ElideRight, room);
    if (!row.message.isEmpty())
        row.messageRect = small.boundingRect(box, align | Qt::AlignLeft, row.message);
    return row;
}

void DisplayMessageLineC::PaintTwoRows(QPainter& p)
{
    const QRect box = TwoRowBox();
    const int align = Qt::AlignTop | Qt::TextSingleLine;
    const QFont small = Font(MSG_SMALL_POINTS, MSG_WEIGHT_NORMAL);
    const FirstRowC row = LayFirstRow();
    if (m_Source->IsPopupActive()) {
        p.setFont(small);
        p.setPen(MSG_GREY);
        p.drawText(box, align | Qt::AlignRight, Text(TEXT_SCROLL_ON));
    }
    p.setFont(Font(MSG_NAME_POINTS, MSG_WEIGHT_NORMAL));
    p.setPen(MSG_WHITE);
    p.drawText(box, align | Qt::AlignHCenter, m_ShowName);
    p.setFont(small);
    p.setPen(MSG_RED);
    p.drawText(box, align | Qt::AlignLeft, row.message);

    // The box keeps its height and so reaches below the strip, but the text is aligned to its top
    // and starts at y 16.
    const QRect second = box.translated(0, MSG_SECOND_ROW);
    p.setPen(MSG_GREY);
    p.drawText(second, align | Qt::AlignLeft, m_PromptText);
    if (!m_StatusText.isEmpty()) {
        const bool red = m_StatusColour == MSG_RED;
        const bool yellow = m_StatusColour == MSG_YELLOW;
        if (red || yellow) {
            // Measured with the font and alignment of the drawing below, so the badge sits behind
            // the text with 5 pixels to spare on either side. It has to be filled before the text
            // is drawn.
            const QRect bound = QFontMetrics(small).boundingRect(second, align | Qt::AlignRight, m_StatusText);
            p.fillRect(bound.adjusted(-MSG_BADGE_MARGIN, 0, MSG_BADGE_MARGIN, 0), m_StatusColour);
            p.setPen(red ? MSG_WHITE : MSG_BACKGROUND);
        } else {
            p.setPen(m_StatusColour);
        }
        p.drawText(second, align | Qt::AlignRight, m_StatusText);
    }
    p.setPen(MSG_GREY);
    p.drawText(second, align | Qt::AlignHCenter, m_ShowInfo);
}
