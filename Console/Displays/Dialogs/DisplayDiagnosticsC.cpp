/*
 * Shows live console state on a scrolled page, fed by two routes. The log and timing listeners
 * push new lines and finished passes straight into AddLogLine and OnPass, while the data notifier
 * marks changed kinds that DoRefresh turns into label updates. Values are pulled through the
 * callbacks in m_Sources, and an empty callback gives a default instead of a call. FitPage must
 * run whenever the tab's size or the number of painted lines may have changed, since it places the
 * page, the buttons and both bars together.
 */
#include "Console/Displays/Dialogs/DisplayDiagnosticsC.h"

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"
#include "Acn/Ids/CUUID.h"
#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/TimeInformation.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Dialogs/DiagnosticsPageC.h"
#include "Controls/ControlsResources.h"
#include "Controls/QScrollBarControl.h"
#include "Controls/SoftSelectButtonC.h"
#include "Text/TextCatalogueC.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QNetworkInterface>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>

namespace {

constexpr int TEXTS = 8;
constexpr int TITLE_CATEGORY = 9;
constexpr int TITLE_INDEX = 118;
const QColor PANEL(15, 25, 35);
constexpr int LABEL_HEIGHT = 20;
constexpr int NUMBER_WIDTH = 8;
constexpr int NUMBER_DECIMALS = 4;
// The widest time the mark lists show whole (milliseconds).
constexpr double WIDEST_NUMBER = 9999.9999;
// The timing mark lists: place, height, the names' width and the room an
// item keeps beside its text.
constexpr int MARKS_LEFT = 500;
constexpr int MARKS_TOP = 400;
constexpr int MARKS_HEIGHT = 400;
constexpr int MARK_NAMES_WIDTH = 150;
constexpr int LIST_TEXT_ROOM = 8;
constexpr int MS_PER_SECOND = 1000;
constexpr std::uint32_t MASTER_SECONDS_WRAP = 100;
// Counted in characters; Cut applies it to the handle and name lines of the network dump.
constexpr int LINE_CUT = 255;
// The message list spans the page's width above the rest.
constexpr int LOG_HEIGHT = 300;
// The two buttons stand at the page's right edge, below the message list.
constexpr int BUTTON_WIDTH = 150;
constexpr int BUTTON_HEIGHT = 30;
constexpr int COPY_TOP = 300;
constexpr int NETWORK_TOP = 335;
// The room a narrowed page keeps between the timing labels and the buttons.
constexpr int BUTTON_GAP = 10;
// The right edge of the timing labels beside the buttons.
constexpr int TIMING_RIGHT = 800;

// The command source names by code (texts of category 8).
constexpr std::array<int, 9> SOURCE_TEXTS = {39, 40, 41, 42, 43, 46, 44, 45, 47};
constexpr int SOURCE_UNKNOWN = 48;

// The service groups of the network dump.
struct ServiceGroupC {
    int group;
    const char* name;
};
constexpr std::array<ServiceGroupC, 3> SERVICE_GROUPS = {{
    {ServiceDefC::KIND_MULTI_CONSOLE, "MultiConsole"},
    {ServiceDefC::KIND_SHOW_CONTROL, "Show Control"},
    {ServiceDefC::KIND_OTHER, "Other"},
}};

QString Number(double value) { return QStringLiteral("%1").arg(value, NUMBER_WIDTH, 'f', NUMBER_DECIMALS, QLatin1Char(' ')); }

QString Cut(const QString& text) { return text.left(LINE_CUT); }

} // namespace

// ---- sources ------------------------------------------------------------------------------------

QStringList DiagnosticsSourcesC::MachineAddresses()
{
    QStringList lines;
    // Loopback addresses are not filtered out; the protocol is the one test made here.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            lines.push_back(address.toString());
    }
    return lines;
}

// ---- listeners ----------------------------------------------------------------------------------

void DisplayDiagnosticsC::LogListenerC::OnDataChanged(double, double, int)
{
    // The change arguments are ignored and the newest line is read from the log itself, so one
    // notification adds at most one line to the list.
    const MessageLogWrapper* log = m_owner.m_Sources.log;
    if (log != nullptr && !log->Lines().empty())
        m_owner.AddLogLine(log->GetLastLine());
}

void DisplayDiagnosticsC::TimingListenerC::OnDataChanged(double, double, int)
{
    const TimeInformation* timing = m_owner.m_Sources.timing;
    if (timing == nullptr)
        return;
    std::vector<MarkC> marks;
    marks.reserve(timing->Events().size());
    for (const TimeInformation::EventC& event : timing->Events())
        marks.push_back({event.name, event.counter});
    // The frequency is in counts per second, so a counter of 10,000,000 gives a divisor of 10,000
    // counts per millisecond. Dividing as double keeps the fraction; a frequency of 0 gives 0,
    // which OnPass turns away.
    m_owner.OnPass(timing->PassStart(), static_cast<double>(timing->Frequency()) / MS_PER_SECOND, marks);
}

// ---- construction -------------------------------------------------------------------------------

DisplayDiagnosticsC::DisplayDiagnosticsC(QWidget* parent, DiagnosticsSourcesC sources)
    : DisplayC(parent),
      DataObserverC(1),
      m_Sources(std::move(sources)),
      m_LogListener(*this),
      m_TimingListener(*this),
      m_Scroll(new QScrollArea(this)),
      m_Page(new DiagnosticsPageC(m_Scroll, [this] { return PaintedLines(); })),
      m_VerticalBar(new QScrollBarControl(this)),
      m_HorizontalBar(new QScrollBarControl(this)),
      m_LogList(new QListWidget(m_Page)),
      m_CopyButton(new SoftSelectButtonC(m_Page)),
      m_NetworkButton(new SoftSelectButtonC(m_Page)),
      m_Command(MakeLabel(20, 310, 280, GetText(TEXTS, 15))),
      m_Number(MakeLabel(20, 330, 130, GetText(TEXTS, 16))),
      m_Source(MakeLabel(20, 350, 280, GetText(TEXTS, 17))),
      m_Value(MakeLabel(150, 330, 150, QString())),
      m_Loop(MakeLabel(500, 310, 300, GetText(TEXTS, 18))),
      m_High(MakeLabel(500, 330, 300, GetText(TEXTS, 19))),
      m_Rate(MakeLabel(500, 350, 300, GetText(TEXTS, 20))),
      m_Master(MakeLabel(500, 370, 300, QString())),
      m_EventTitle(MakeLabel(20, 390, 230, GetText(TEXTS, 21))),
      m_EventSource(MakeLabel(20, 430, 180, GetText(TEXTS, 17) + QLatin1Char(':'))),
      m_EventId(MakeLabel(20, 450, 180, GetText(TEXTS, 22))),
      m_EventLocation(MakeLabel(20, 410, 180, GetText(TEXTS, 23))),
      m_EventType(MakeLabel(200, 430, 180, GetText(TEXTS, 24))),
      m_EventValue(MakeLabel(200, 450, 180, GetText(TEXTS, 25))),
      m_MarkTimes(new QListWidget(m_Page)),
      m_MarkPeaks(new QListWidget(m_Page)),
      m_MarkNames(new QListWidget(m_Page))
{
    setWindowTitle(GetTitle());
    // The first pass measures its loop time from here; starting from 0 would show the counter's
    // whole value as one loop and hold it as the high.
    m_PreviousStamp = CounterNow();
    if (m_Sources.log != nullptr)
        m_Sources.log->AddObserver(&m_LogListener);
    if (m_Sources.timing != nullptr)
        m_Sources.timing->AddObserver(&m_TimingListener);

    // The page scrolls without taking the keyboard (console keys go where
    // they went before), by the console's bars and the wheel.
    m_Scroll->setFrameShape(QFrame::NoFrame);
    m_Scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of the page, and with it of the labels, lists and buttons
    // that are the page's children.
    m_Scroll->setWidget(m_Page);
    m_Scroll->viewport()->setAutoFillBackground(false);
    // The area's own bars are hidden but still hold the range and the pixel offset; the console's
    // bars drive them and read them back.
    m_Scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InitControlsResources();
    m_VerticalBar->LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleVertical);
    m_HorizontalBar->LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleHorizontal);
    const std::array<std::pair<QScrollBarControl*, QScrollBar*>, 2> bars = {
        {{m_VerticalBar, m_Scroll->verticalScrollBar()}, {m_HorizontalBar, m_Scroll->horizontalScrollBar()}}};
    for (const auto& pair : bars) {
        QScrollBarControl* control = pair.first;
        QScrollBar* bar = pair.second;
        // Steps become pixels: step 3 asks for offset 60. The area's bar limits the value to its
        // range, so a step past the end stops at the last full view. The pointers are captured by
        // value because the pair's array is gone once the constructor returns.
        connect(control, &QScrollBarControl::positionChanged, this,
                [control, bar] { bar->setValue(control->Value() * SCROLL_STEP); });
        // The wheel and a part brought into view move the area: the bar
        // follows.
        connect(bar, &QScrollBar::valueChanged, this,
                [control](int value) { control->SetValue(value / SCROLL_STEP, RepaintMode::Now); });
    }
    // Each click toggles one line without a modifier key; CopyToClipboard takes whatever is
    // selected.
    m_LogList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_CopyButton->SetText(GetText(TEXTS, 14));
    m_NetworkButton->SetText(GetText(TEXTS, 51));
    // The number columns are as wide as their widest number with the list's
    // frame and item margins; the names follow them.
    const int numberWidth = m_MarkTimes->fontMetrics().horizontalAdvance(Number(WIDEST_NUMBER)) +
                            2 * m_MarkTimes->frameWidth() + LIST_TEXT_ROOM;
    // With a number column of 80 pixels the times start at 500, the peaks at 580 and the names at
    // 660, ending before 810. FitPage reads that right edge back to find the least page width.
    m_MarkTimes->setGeometry(MARKS_LEFT, MARKS_TOP, numberWidth, MARKS_HEIGHT);
    m_MarkPeaks->setGeometry(MARKS_LEFT + numberWidth, MARKS_TOP, numberWidth, MARKS_HEIGHT);
    m_MarkNames->setGeometry(MARKS_LEFT + 2 * numberWidth, MARKS_TOP, MARK_NAMES_WIDTH, MARKS_HEIGHT);

    // Lines logged before the tab opened are fed in the log's order. Each goes on top, so the
    // log's last line ends up first, as with lines that arrive later.
    if (m_Sources.log != nullptr) {
        for (const QString& line : m_Sources.log->Lines())
            AddLogLine(line);
    }
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        notifier->Register(this, KIND_TIMING);
        notifier->Register(this, KIND_HARDWARE_EVENT);
        notifier->Register(this, KIND_LAST_COMMAND);
    }
    connect(m_CopyButton, &SoftSelectButtonC::pressed, this, &DisplayDiagnosticsC::CopyToClipboard);
    connect(m_NetworkButton, &SoftSelectButtonC::pressed, this, &DisplayDiagnosticsC::NetDump);

    // Children take over palette entries they have not set themselves, so this one palette colours
    // the labels and lists as well.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Button, Qt::black);
    colours.setColor(QPalette::Light, PANEL);
    colours.setColor(QPalette::Dark, Qt::black);
    colours.setColor(QPalette::Mid, Qt::white);
    colours.setColor(QPalette::Text, Qt::white);
    colours.setColor(QPalette::BrightText, Qt::white);
    colours.setColor(QPalette::Base, PANEL);
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    // Comes last because it places the lists, buttons and bars and reads the geometry of the name
    // list set above.
    FitPage();
}

DisplayDiagnosticsC::~DisplayDiagnosticsC()
{
    // The listeners are members that refer back to this display, so they must leave both change
    // sets before they are destroyed. The log and the timing service are held as plain pointers
    // and must therefore outlive the display.
    if (m_Sources.log != nullptr)
        m_Sources.log->RemoveObserver(&m_LogListener);
    if (m_Sources.timing != nullptr)
        m_Sources.timing->RemoveObserver(&m_TimingListener);
    if (RegisteredWith() != nullptr)
        RegisteredWith()->Unregister(this);
}

// Runs from the constructor's initialiser list and uses m_Page, so m_Page must stay declared ahead
// of the labels in the class. The page owns the label.
QLabel* DisplayDiagnosticsC::MakeLabel(int x, int y, int width, const QString& text)
{
    auto* label = new QLabel(text, m_Page);
    label->setGeometry(x, y, width, LABEL_HEIGHT);
    return label;
}

void DisplayDiagnosticsC::FitPage()
{
    const int lines = static_cast<int>(PaintedLines().size());
    // Lines are counted from 0, so the rectangle at index "lines" begins where the last painted
    // line ends. The page is at least 400 + 400 = 800 high.
    const int height = std::max(MARKS_TOP + MARKS_HEIGHT, DiagnosticsPageC::LineRect(lines).top());
    // With the names ending before 810 this is 810 + 10 + 150 = 970; with narrower columns the
    // timing labels' edge at 800 sets it to 960.
    const int least = std::max(TIMING_RIGHT, m_MarkNames->geometry().right() + 1) + BUTTON_GAP + BUTTON_WIDTH;
    // The vertical bar takes its breadth from the width, the horizontal
    // one (needed below the least width) from the height.
    bool vertical = height > this->height();
    // std::clamp requires least to be no greater than LAYOUT_WIDTH, so a wider name column or a
    // larger gap must keep it within 1024. Example with least 970: a tab 980 wide with a vertical
    // bar offers 960, the page stays at 970, and the horizontal bar is needed.
    const int width = std::clamp(this->width() - (vertical ? BAR_SIZE : 0), least, LAYOUT_WIDTH);
    const bool horizontal = width > this->width() - (vertical ? BAR_SIZE : 0);
    // The horizontal bar takes 20 pixels of height and can itself make the vertical one necessary:
    // a page of 800 fits a tab of 810 but not the remaining 790. The width needs no second pass,
    // since a horizontal bar means it already stands at its least value.
    vertical = vertical || (horizontal && height > this->height() - BAR_SIZE);
    // The limit at 0 covers a tab smaller than a bar's breadth.
    const int viewWidth = std::max(0, this->width() - (vertical ? BAR_SIZE : 0));
    const int viewHeight = std::max(0, this->height() - (horizontal ? BAR_SIZE : 0));

    m_Page->resize(width, height);
    m_LogList->setGeometry(0, 0, width, LOG_HEIGHT);
    m_CopyButton->setGeometry(width - BUTTON_WIDTH, COPY_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_NetworkButton->setGeometry(width - BUTTON_WIDTH, NETWORK_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_Scroll->setGeometry(0, 0, viewWidth, viewHeight);
    m_VerticalBar->setGeometry(viewWidth, 0, BAR_SIZE, viewHeight);
    m_HorizontalBar->setGeometry(0, viewHeight, viewWidth, BAR_SIZE);
    // The offsets are read after the page and the area have their new sizes, because resizing can
    // make the area limit them.
    FitBar(*m_VerticalBar, height, viewHeight, m_Scroll->verticalScrollBar()->value());
    FitBar(*m_HorizontalBar, width, viewWidth, m_Scroll->horizontalScrollBar()->value());
}

// Example: a page of 800 in a view of 300 gives steps 0 to 39 and a page step of 15, and an offset
// of 47 shows as step 2. Step 39 asks for pixel 780, which the area's bar limits to 800 - 300 =
// 500.
void DisplayDiagnosticsC::FitBar(QScrollBarControl& bar, int page, int view, int offset)
{
    if (page <= view) {
        bar.hide();
        return;
    }
    // The last step reaches the page's end.
    bar.SetRange(0, (page + SCROLL_STEP - 1) / SCROLL_STEP - 1, RepaintMode::Later);
    // A view lower than one step still gets a page step of 1.
    bar.SetPageStep(std::max(1, view / SCROLL_STEP), RepaintMode::Later);
    bar.SetValue(offset / SCROLL_STEP, RepaintMode::Now);
    bar.show();
}

void DisplayDiagnosticsC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    FitPage();
}

// The painted lines may have changed while the tab was hidden (an address
// came or went).
void DisplayDiagnosticsC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    FitPage();
}

QString DisplayDiagnosticsC::GetTitle() const { return GetText(TITLE_CATEGORY, TITLE_INDEX); }

QLabel* DisplayDiagnosticsC::Label(const char* name) const
{
    const QString key = QString::fromLatin1(name);
    // The array's size is written out, so a further label needs the count raised as well as its
    // entry.
    const std::array<std::pair<const char*, QLabel*>, 13> labels = {{
        {"command", m_Command},
        {"number", m_Number},
        {"source", m_Source},
        {"value", m_Value},
        {"loop", m_Loop},
        {"high", m_High},
        {"rate", m_Rate},
        {"master", m_Master},
        {"eventSource", m_EventSource},
        {"eventId", m_EventId},
        {"eventLocation", m_EventLocation},
        {"eventType", m_EventType},
        {"eventValue", m_EventValue},
    }};
    for (const auto& [labelName, label] : labels) {
        if (key == QLatin1String(labelName))
            return label;
    }
    return nullptr;
}

double DisplayDiagnosticsC::MarkPeak(std::size_t index) const
{
    return index < m_Peaks.size() ? m_Peaks[index].peak : 0.0;
}

// A replacement counter must run at the timing service's frequency, since OnPass divides
// differences of these values by a divisor made from it.
std::int64_t DisplayDiagnosticsC::CounterNow() const
{
    return m_Sources.counterNow ? m_Sources.counterNow() : TimeInformation::CounterNow();
}

// ---- notifications ------------------------------------------------------------------------------

void DisplayDiagnosticsC::DoRefresh()
{
    // KIND_TIMING has no branch here: the timing labels and lists are written by OnPass, which the
    // timing listener calls.
    for (int kind : m_changedKinds) {
        if (kind == KIND_HARDWARE_EVENT)
            UpdateEvent();
        else if (kind == KIND_LAST_COMMAND)
            UpdateCommand();
    }
}

QString DisplayDiagnosticsC::SourceName(int source)
{
    // The check comes before the cast to an unsigned index, where a negative code would turn into
    // a huge one. Codes below 0 or above 8 get the text for an unknown source.
    if (source < 0 || source >= static_cast<int>(SOURCE_TEXTS.size()))
        return GetText(TEXTS, SOURCE_UNKNOWN);
    // The texts do not follow the codes in order: code 4 gives text 43, code 5 text 46 and code 6
    // text 44.
    return GetText(TEXTS, SOURCE_TEXTS.at(static_cast<std::size_t>(source)));
}

void DisplayDiagnosticsC::UpdateCommand()
{
    const DiagnosticsCommandC record = m_Sources.lastCommand ? m_Sources.lastCommand() : DiagnosticsCommandC();
    m_Command->setText(GetText(TEXTS, 15) + QStringLiteral(": ") + record.text);
    m_Number->setText(GetText(TEXTS, 26).arg(record.number));
    m_Source->setText(GetText(TEXTS, 17) + QStringLiteral(": ") + SourceName(record.source));
    // A command without a value clears the label, so the value of an earlier command does not stay
    // beside the new one.
    m_Value->setText(record.value.isEmpty() ? QString() : GetText(TEXTS, 25) + record.value);
}

void DisplayDiagnosticsC::UpdateEvent()
{
    const DiagnosticsEventC event = m_Sources.lastEvent ? m_Sources.lastEvent() : DiagnosticsEventC();
    // Texts 31 to 35 are templates: arg replaces the lowest-numbered marker, so a translation that
    // drops it loses the value.
    m_EventSource->setText(GetText(TEXTS, 31).arg(event.deviceKind));
    m_EventId->setText(GetText(TEXTS, 32).arg(event.code));
    m_EventLocation->setText(GetText(TEXTS, 33).arg(event.location));
    m_EventType->setText(GetText(TEXTS, 34).arg(event.eventKind));
    m_EventValue->setText(GetText(TEXTS, 35).arg(event.value));
}

void DisplayDiagnosticsC::AddLogLine(const QString& line)
{
    // With 501 lines present the item at position 500, the oldest, goes first, and the insertion
    // brings the count back to 501. takeItem hands the item over to the caller, hence the delete.
    if (m_LogList->count() > MAX_LOG_POSITION)
        delete m_LogList->takeItem(MAX_LOG_POSITION);
    m_LogList->insertItem(0, line);
}

// ---- timing -------------------------------------------------------------------------------------

void DisplayDiagnosticsC::OnPass(std::int64_t passStart, double divisor, const std::vector<MarkC>& marks)
{
    // Returning here leaves m_PreviousStamp alone, so the next pass with a valid divisor measures
    // its loop time across the skipped ones.
    if (divisor <= 0.0)
        return;
    // Taken before the lists are rebuilt, so that this work counts towards the next loop time and
    // not the present one.
    const std::int64_t now = CounterNow();
    // The lists are rebuilt on every pass while m_Peaks persists. Peaks belong to a mark's
    // position, not its name, so a mark that moves within the pass meets the peak of the one
    // before it there.
    m_MarkTimes->clear();
    m_MarkPeaks->clear();
    m_MarkNames->clear();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // Time since the start of the pass, not since the previous mark: 25,000 counts at a
        // divisor of 10,000 give 2.5 ms.
        const double ms = static_cast<double>(marks[i].stamp - passStart) / divisor;
        if (i >= m_Peaks.size())
            m_Peaks.push_back({ms, marks[i].stamp, 0});
        // The reference is taken after the push_back, which may move the vector's elements.
        PeakC& record = m_Peaks[i];
        const double before = record.peak;
        // A peak outlives 51 lower passes, which raise hold from 0 to 51; the 52nd finds 51 > 50
        // and replaces it, even with a smaller time. An equal time restarts the hold.
        if (ms >= record.peak || record.hold > PEAK_HOLD_PASSES) {
            record.peak = ms;
            record.stamp = marks[i].stamp;
            record.hold = 0;
        } else {
            ++record.hold;
        }
        m_MarkTimes->insertItem(0, Number(ms));
        // Uses the peak from before this pass: when a held 4.0 expires at a time of 2.0, the list
        // still shows 4.0 and drops on the next pass. Inserting at 0 in all three lists keeps
        // their rows matched, with the last mark on top.
        m_MarkPeaks->insertItem(0, Number(before > ms ? before : ms));
        m_MarkNames->insertItem(0, marks[i].name);
    }

    const double loop = static_cast<double>(now - m_PreviousStamp) / divisor;
    // Unlike the marks' test this one is strict, so a loop time equal to the high does not restart
    // the hold. The label is rewritten here alone, as the high changes nowhere else.
    if (loop > m_HighLoop || m_HighHold > PEAK_HOLD_PASSES) {
        m_HighLoop = loop;
        m_HighStamp = now;
        m_HighHold = 0;
        m_High->setText(GetText(TEXTS, 27).arg(Number(m_HighLoop)));
    } else {
        ++m_HighHold;
    }
    m_PreviousStamp = now;
    m_Loop->setText(GetText(TEXTS, 28).arg(Number(loop)));

    const int rate = m_Sources.updateRate ? m_Sources.updateRate() : 0;
    const int advance = m_Sources.advanceMs ? m_Sources.advanceMs() : 0;
    m_Rate->setText(GetText(TEXTS, 29).arg(rate) + GetText(TEXTS, 49).arg(advance));

    const IMultiConsoleC* console = m_Sources.multiConsole ? m_Sources.multiConsole() : nullptr;
    // A console without a multi-console link, the master, and a console in control show their own
    // tick time; the others show the master's.
    const bool own = console == nullptr || console->isMaster() || console->isInControl();
    // Both choices are members, so the reference binds to one of them without copying the
    // function.
    const std::function<std::uint32_t()>& tick = own ? m_Sources.ownTickTime : m_Sources.masterTickTime;
    const std::uint32_t t = tick ? tick() : 0;
    // At t = 123456 the first marker gets 123 % 100 = 23, the second the full 123456.
    m_Master->setText(GetText(TEXTS, 30).arg(t / MS_PER_SECOND % MASTER_SECONDS_WRAP).arg(t));
}

// ---- painting -----------------------------------------------------------------------------------

QStringList DisplayDiagnosticsC::PaintedLines() const
{
    QStringList lines;
    lines.push_back(GetText(TEXTS, 36).arg(m_Sources.parameterCount ? m_Sources.parameterCount() : 0));
    // The addresses are fetched anew on each call, for painting as well as for FitPage, so the
    // line count can differ between calls.
    const QStringList addresses = m_Sources.addresses ? m_Sources.addresses() : DiagnosticsSourcesC::MachineAddresses();
    for (const QString& address : addresses)
        lines.push_back(GetText(TEXTS, 50).arg(address));
    if (IBrenixACNFrameworkC* framework = m_Sources.framework ? m_Sources.framework() : nullptr) {
        const IMultiConsoleC* console = m_Sources.multiConsole ? m_Sources.multiConsole() : nullptr;
        // Being master does not count here, unlike in the choice of tick time in OnPass; without a
        // multi-console link the console is taken to be in control.
        const bool inControl = console == nullptr || console->isInControl();
        lines.push_back(GetText(TEXTS, 37).arg(framework->getACNPriority(inControl)));
        lines.push_back(GetText(TEXTS, 38).arg(framework->getWyre2Priority(inControl)));
    }
    return lines;
}

// ---- slots --------------------------------------------------------------------------------------

void DisplayDiagnosticsC::CopyToClipboard()
{
    // With nothing selected the text stays empty and still replaces what the clipboard held.
    QString text;
    for (const QListWidgetItem* item : m_LogList->selectedItems())
        text += QLatin1Char('\n') + item->text();
    QGuiApplication::clipboard()->setText(text);
}

void DisplayDiagnosticsC::WriteLog(const QString& line) const
{
    if (m_Sources.writeLog)
        m_Sources.writeLog(line);
}

void DisplayDiagnosticsC::NetDump()
{
    // Without a writer no line could appear, so the service lists are not locked at all.
    if (!m_Sources.writeLog)
        return;
    unsigned current = 0;
    unsigned peak = 0;
    const IMultiConsoleC* console = m_Sources.multiConsole ? m_Sources.multiConsole() : nullptr;
    // The backlog line is written first and so ends up lowest in the list. The groups follow,
    // which puts "Other" at the top and "MultiConsole" just above the backlog.
    if (console != nullptr && m_Sources.backlog && m_Sources.backlog(current, peak))
        WriteLog(QStringLiteral("Commands backed up currently: %1 (peak %2)").arg(current).arg(peak));
    for (const ServiceGroupC& group : SERVICE_GROUPS)
        DumpGroup(group.group, group.name);
}

// Written bottom first: every line goes on top of the list.
void DisplayDiagnosticsC::DumpGroup(int group, const char* name)
{
    IBrenixACNFrameworkC* framework = m_Sources.framework ? m_Sources.framework() : nullptr;
    if (framework == nullptr)
        return;
    // From here to the unlocking call at the end there must be no early return, or the list would
    // stay locked; that is why an empty entry is skipped with continue. A null list returns
    // without unlocking.
    const ServiceDefListC* list = framework->lockServiceList(group, SERVICE_LOCK_OWNER);
    if (list == nullptr)
        return;
    WriteLog(QString());
    WriteLog(QStringLiteral("~~~~~~~~~~ End ~~~~~~~~~~"));
    WriteLog(QString());
    unsigned number = 0;
    for (const ServiceDefC* service : *list) {
        // Counted before the null check, so an empty entry uses up a number and the numbers agree
        // with the list's size in the heading.
        ++number;
        if (service == nullptr)
            continue;
        char address[CIPAddr::TEXT_SIZE] = {};
        char serviceClass[CUUID::TEXT_SIZE] = {};
        char cid[CID::TEXT_SIZE] = {};
        // The details come in reverse: the mode ends up lowest in the service's block, and the
        // numbered name, written after the handle, stands above them.
        WriteLog(QStringLiteral("\tMode: %1").arg(service->m_Kind));
        WriteLog(QStringLiteral("\tRemote: %1").arg(service->m_Remote ? QStringLiteral("Yes") : QStringLiteral("No")));
        WriteLog(QStringLiteral("\tStatus: %1").arg(service->m_Status));
        WriteLog(QStringLiteral("\tInternals: 0x%1").arg(reinterpret_cast<quintptr>(service->m_pObject), 0, 16));
        WriteLog(QStringLiteral("\tAddress: %1").arg(QString::fromLatin1(service->m_Address.ToString(address, true, true))));
        WriteLog(QStringLiteral("\tDCID: %1").arg(QString::fromLatin1(service->m_ServiceClass.ToString(serviceClass))));
        WriteLog(QStringLiteral("\tCID: %1").arg(QString::fromLatin1(service->m_CID.ToString(cid))));
        WriteLog(Cut(QStringLiteral("\tCID Handle: 0x%1").arg(static_cast<unsigned>(service->m_ComponentHandle), 0, 16)));
        const char* serviceName = service->getName();
        // The name is filled in last, so a "%1" or "%2" inside it is not taken for a marker.
        WriteLog(Cut(QStringLiteral("%1. %2").arg(number).arg(serviceName != nullptr ? QString::fromUtf8(serviceName)
                                                                                     : QStringLiteral("unnamed"))));
        WriteLog(QString());
    }
    // Written last to stand on top of the group. The list's size is read before the lock is
    // released, after which the list must not be touched.
    WriteLog(QStringLiteral("~~~~~~~~~~ Found %1 %2 Service(s) ~~~~~~~~~~").arg(list->size()).arg(QLatin1String(name)));
    // The same function unlocks when given this constant in place of a group, with the owner text
    // that took the lock.
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, SERVICE_LOCK_OWNER);
}
