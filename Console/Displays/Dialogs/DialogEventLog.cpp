/*
 * Keeps a report's text lines and bars in a list guarded by a lock and paints them from the newest
 * back. AddMessage raises the pending count and CountDown lowers it; at zero the close timer
 * starts, and its time-out hides the panel through onExit. Each AddMessage therefore needs its own
 * CountDown, or the panel stays open. A change on the GUI thread repaints at once, one from
 * another thread sets a flag that the next Update consumes. The items outlive the hiding and are
 * deleted when the next report opens.
 */
#include "Console/Displays/Dialogs/DialogEventLog.h"

#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Dialogs/EventLogProgressItem.h"
#include "Console/Displays/Dialogs/EventLogTextItem.h"
#include "Console/Displays/Dialogs/QtEventLogTimerC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Text/TextCatalogueC.h"

#include <QFontMetrics>
#include <QPainter>
#include <QThread>

namespace {
constexpr int CORNER = 15;
constexpr int TITLE_GAP = 4;
constexpr int TITLE_TOP = 2;
constexpr int TITLE_SIZE = 14;
constexpr int ITEM_SIZE = 10;
constexpr int ABORT_LEFT = 105;
constexpr int ABORT_TOP = 30;
constexpr int ABORT_MARGIN = 6;
constexpr int MENU_TEXT_CATEGORY = 18;
const QColor BACKGROUND(6, 14, 16);
const QColor FRAME(199, 139, 7);
const QColor LIGHT_TEXT(205, 195, 210);

QFont ArialFont(int size)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(size);
    return font;
}
} // namespace

DialogEventLog::DialogEventLog(EventLogServicesC services)
    : QDialog(nullptr, Qt::FramelessWindowHint), m_Services(std::move(services))
{
    // Moved out of the services, so m_Services.closeTimer is null from here on.
    m_CloseTimer = std::move(m_Services.closeTimer);
    if (!m_CloseTimer)
        m_CloseTimer = std::make_unique<QtEventLogTimerC>();
    m_CloseTimer->SetTimeout([this] { onExit(); });
    m_AbortButton = new SoftSelectButtonC(this);
    m_AbortButton->SetText(GetText(MENU_TEXT_CATEGORY, ABORT_TEXT_INDEX));
    m_AbortButton->hide();
    connect(m_AbortButton, SIGNAL(pressed()), this, SLOT(onCancel()));
}

DialogEventLog::~DialogEventLog()
{
    Clear();
}

bool DialogEventLog::OnGuiThread() const
{
    return QThread::currentThread() == thread();
}

QColor DialogEventLog::ColourOf(ColourC colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

void DialogEventLog::AddMessage(const QString& title)
{
    // Counted before the early returns, so the step's CountDown finds it even when the title only
    // joins an open report.
    ++m_PendingCount;
    // A step that begins during the closing delay keeps the panel open.
    if (m_CloseTimer->IsActive())
        m_CloseTimer->Stop();
    if (m_Shown) {
        Add(EventLogItem::ITEM_TEXT, QStringLiteral("[ %1 ]").arg(title), LIGHT_TEXT, ArialFont(ITEM_SIZE));
        return;
    }
    QWidget* window = m_Services.mainWindow ? m_Services.mainWindow() : nullptr;
    if (!VEK_ASSERT_TEXT(window != nullptr, "w"))
        return;
    Clear();
    m_Title = title;
    LogText(title);
    const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    const int height = window->height();
    // In a window 1000 pixels high the panel starts at row 676 and is 289 high, which leaves 35
    // rows free below it.
    setGeometry(frame.left(), frame.top() + height - PANEL_TOP_FROM_BOTTOM, frame.width(), PANEL_HEIGHT);
    const QRect own = rect();
    m_AbortButton->setGeometry(QRect(QPoint(own.right() - ABORT_LEFT, own.bottom() - ABORT_TOP),
                                     QPoint(own.right() - ABORT_MARGIN, own.bottom() - ABORT_MARGIN)));
    m_AbortButton->hide();
    m_CancelCount = 0;
    show();
    // Cleared only when a report opens: a title that joins an open one keeps an earlier failure.
    m_Error = false;
    m_Shown = true;
}

// Builds the item before taking the lock, so that only the numbering and the append happen under
// it. An unknown type returns before a number is used up.
int DialogEventLog::Add(int type, const QString& text, const std::optional<QColor>& colour,
                        const std::optional<QFont>& font)
{
    const QColor itemColour = colour.value_or(LIGHT_TEXT);
    const QFont itemFont = font.value_or(ArialFont(ITEM_SIZE));
    std::unique_ptr<EventLogItem> item;
    const char* label = nullptr;
    if (type == EventLogItem::ITEM_TEXT) {
        LogText(text);
        item = std::make_unique<EventLogTextItem>(text, itemColour, itemFont);
        label = "DialogEventLog Add Text";
    } else if (type == EventLogItem::ITEM_PROGRESS) {
        item = std::make_unique<EventLogProgressItem>(text, itemColour, itemFont);
        label = "DialogEventLog Add Progress";
    } else {
        VEK_ASSERT_TEXT(false, "0 && \"Unhandled event item type\"");
        return -1;
    }
    int id = -1;
    {
        ScopedTrackedLockC lock(&m_Lock, label);
        id = m_NextId++;
        m_Items.push_back(EntryC{id, std::move(item)});
        if (!OnGuiThread())
            m_Dirty = true;
    }
    // Must come after the lock is released: repaint runs paintEvent before it returns, and that
    // takes m_Lock itself.
    Changed();
    return id;
}

EventLogItem* DialogEventLog::FindLocked(int id)
{
    // The number is compared, not used as an index, because numbering goes on after Clear while
    // positions start again at 0.
    for (EntryC& entry : m_Items) {
        if (entry.id == id)
            return entry.item.get();
    }
    return nullptr;
}

void DialogEventLog::UpdateProgress(int item, float value)
{
    {
        ScopedTrackedLockC lock(&m_Lock, "DialogEventLog UpdateProgress");
        EventLogItem* found = FindLocked(item);
        // The type check is what makes the cast below valid; a number from a cleared report fails
        // here and changes nothing.
        if (!VEK_ASSERT_TEXT(found != nullptr && found->GetType() == EventLogItem::ITEM_PROGRESS,
                             "index>=0 && index<static_cast<int>(m_Items.size()) && m_Items[index] && "
                             "m_Items[index]->GetType()==EventLogItem::ITEM_PROGRESS"))
            return;
        static_cast<EventLogProgressItem*>(found)->SetProgress(value);
        if (!OnGuiThread())
            m_Dirty = true;
    }
    Changed();
}

void DialogEventLog::Changed()
{
    if (OnGuiThread() && isVisible())
        repaint();
}

void DialogEventLog::CountDown(bool failed)
{
    // A surplus count-down is dropped whole, its failure included.
    if (m_PendingCount <= 0)
        return;
    if (failed)
        m_Error = true;
    --m_PendingCount;
    // One failure decides the delay for the whole report: with two steps, the first failed and the
    // second good, the count goes 2, 1, 0 and the panel stays 3000 ms.
    if (m_PendingCount == 0)
        m_CloseTimer->Start(m_Error ? CLOSE_AFTER_ERROR_MS : CLOSE_MS);
}

void DialogEventLog::onExit()
{
    if (m_CloseTimer->IsActive())
        m_CloseTimer->Stop();
    // The count is checked again, so a call while steps are pending leaves the panel open.
    if (m_PendingCount <= 0 && m_Shown) {
        hide();
        m_Shown = false;
    }
}

// Calls nest: after on, on, off the count is 1 and Abort still shows; the second off hides it.
// Without a cancel handler a call with on is not counted, and surplus calls with off stop at zero.
void DialogEventLog::SetBusy(bool on)
{
    if (m_AbortButton == nullptr)
        return;
    if (on) {
        if (m_CancelHandler == nullptr)
            return;
        if (m_CancelCount++ == 0) {
            m_AbortButton->show();
            update();
        }
        return;
    }
    if (--m_CancelCount <= 0) {
        m_CancelCount = 0;
        m_AbortButton->hide();
        update();
    }
}

bool DialogEventLog::IsAbortShown() const
{
    // Asks for the button's own hidden state, which does not depend on whether the panel itself is
    // visible.
    return !m_AbortButton->isHidden();
}

void DialogEventLog::onCancel()
{
    // Only tells the handler; the panel stays until the pending steps have counted down.
    if (m_CancelHandler != nullptr)
        m_CancelHandler->OnEventLogClosing();
}

void DialogEventLog::Clear()
{
    ScopedTrackedLockC lock(&m_Lock, "DialogEventLog Clear");
    m_Items.clear();
}

void DialogEventLog::Update()
{
    bool dirty = false;
    {
        // Reading and resetting the flag under one lock loses no change: one that arrives later
        // sets it again for the next pass. The repaint waits until the lock is released, since
        // paintEvent takes it.
        ScopedTrackedLockC lock(&m_Lock, "Update");
        dirty = m_Dirty;
        m_Dirty = false;
    }
    if (dirty && isVisible())
        repaint();
}

bool DialogEventLog::IsDirty()
{
    ScopedTrackedLockC lock(&m_Lock, "DialogEventLog IsDirty");
    return m_Dirty;
}

int DialogEventLog::ItemCount()
{
    ScopedTrackedLockC lock(&m_Lock, "DialogEventLog ItemCount");
    return static_cast<int>(m_Items.size());
}

QStringList DialogEventLog::ItemTexts()
{
    ScopedTrackedLockC lock(&m_Lock, "DialogEventLog ItemTexts");
    QStringList texts;
    for (const EntryC& entry : m_Items)
        texts.append(entry.item->GetText());
    return texts;
}

QString DialogEventLog::PercentText(int item)
{
    ScopedTrackedLockC lock(&m_Lock, "DialogEventLog PercentText");
    EventLogItem* found = FindLocked(item);
    if (found == nullptr || found->GetType() != EventLogItem::ITEM_PROGRESS)
        return {};
    return static_cast<EventLogProgressItem*>(found)->PercentText();
}

void DialogEventLog::LogText(const QString& text)
{
    if (m_Services.log)
        m_Services.log(GetText(LOG_TEXT_CATEGORY, LOG_TEXT_INDEX).arg(text));
}

void DialogEventLog::AddText(const char* text, ColourC colour)
{
    Add(EventLogItem::ITEM_TEXT, QString::fromUtf8(text),
        colour.set ? std::optional<QColor>(ColourOf(colour)) : std::nullopt);
}

int DialogEventLog::AddProgress(const char* label, ColourC colour)
{
    return Add(EventLogItem::ITEM_PROGRESS, QString::fromUtf8(label),
               colour.set ? std::optional<QColor>(ColourOf(colour)) : std::nullopt);
}

void DialogEventLog::paintEvent(QPaintEvent* /*event*/)
{
    ++m_PaintCount;
    QPainter painter(this);
    const QRect area = rect();
    const int l = area.left();
    const int r = area.right();
    const int t = area.top();
    const int b = area.bottom();
    painter.fillRect(area, BACKGROUND);
    painter.setPen(FRAME);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: this arc
    // runs from the top to the left, the next from the right to the top.
    painter.drawArc(l, t, 2 * CORNER, 2 * CORNER, 90 * 16, 90 * 16);
    painter.drawArc(r - 2 * CORNER, t, 2 * CORNER, 2 * CORNER, 0, 90 * 16);
    painter.drawLine(l + CORNER, t, r - CORNER, t);
    painter.drawLine(l, t + CORNER, l, b);
    painter.drawLine(r, t + CORNER, r, b);
    painter.drawLine(l, b, r, b);
    const QFont titleFont = ArialFont(TITLE_SIZE);
    const int titleHeight = QFontMetrics(titleFont).height();
    painter.setPen(LIGHT_TEXT);
    painter.setFont(titleFont);
    painter.drawText(QRect(l, t + TITLE_TOP, area.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop, m_Title);
    const int separator = t + TITLE_TOP + titleHeight + TITLE_GAP;
    painter.setPen(FRAME);
    painter.drawLine(l, separator, r, separator);
    // Leaves out the frame's lines: one column on either side, and the last row is b - 1.
    QRect room(l + 1, separator + TITLE_GAP, area.width() - 2, b - separator - TITLE_GAP);
    // Held while the items paint, so that no other thread can append an item or change a bar
    // meanwhile.
    ScopedTrackedLockC lock(&m_Lock, "DialogEventLog paintEvent");
    int painted = 0;
    for (auto entry = m_Items.rbegin(); entry != m_Items.rend(); ++entry) {
        // The first item that returns false ends the loop, so it is the oldest items that go
        // undrawn.
        if (!entry->item->Paint(room, painter))
            break;
        ++painted;
    }
    m_LastPainted = painted;
}
