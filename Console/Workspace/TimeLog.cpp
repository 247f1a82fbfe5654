/*
 * Stores timed values in a ring and draws them as coloured bars against a moving time axis.
 * AddSample fills the ring, Update moves the axis and switches recording, and paintEvent draws
 * what Bars and BaselineY compute. Recording starts off, so samples are dropped until an Update
 * finds the window visible. Bars and BaselineY each take the lock themselves and return copies, so
 * the drawing itself runs without it.
 */
#include "Console/Workspace/TimeLog.h"

#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* LOCK_NAME = "TimeLog";
const QColor BACKGROUND(30, 30, 30);
const QColor BASELINE(255, 64, 236);
constexpr int HUE_SCALE = 255;
constexpr float GRACE_MS = 1.0F;

// True when a is later than b on the wrapping millisecond clock.
bool Later(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

// y of a value in a frame of that height, (1 - value / range) * height
// truncated (computed so that whole values give whole results); kept within
// the int range for any value.
int ValueY(float value, float range, int height)
{
    // With range 100 and height 200, value 25 gives y 150 and value 120 gives -40, above the
    // frame. The clamp comes before the cast because converting a double outside the int range is
    // undefined.
    const double y = (static_cast<double>(range) - value) * height / range;
    return static_cast<int>(std::clamp(y, -1.0e6, 1.0e6));
}

} // namespace

// The ring holds at least one slot, which keeps the modulo in AddSample valid. m_Size is declared
// before m_Data and so is ready when the vector is sized from it.
TimeLog::TimeLog(int size, float span, float range, const char* title, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      m_lock(LOCK_NAME),
      m_Size(VEK_ASSERT_TEXT(size > 0, "m_Size>0") ? size : 1),
      m_span(span),
      m_range(range),
      m_Data(static_cast<std::size_t>(m_Size))
{
    if (title != nullptr)
        setWindowTitle(QString::fromUtf8(title));
    resize(INITIAL_WIDTH, INITIAL_HEIGHT);
}

TimeLog::~TimeLog()
{
    ScopedTrackedLockC guard(&m_lock, "dtor");
    m_Data.clear();
    m_baseline.reset();
}

std::unique_ptr<ITimeLogC> TimeLog::MakeConsoleGraph(const char* title, double span, double range)
{
    return std::make_unique<TimeLog>(CONSOLE_SAMPLES, static_cast<float>(span), static_cast<float>(range), title);
}

void TimeLog::AddSample(std::uint32_t time, double value)
{
    ScopedTrackedLockC guard(&m_lock, "Add");
    if (!m_recording)
        return;
    // Once the ring is full this overwrites the oldest sample, while the count stays at m_Size.
    m_Data[static_cast<std::size_t>(m_writeIndex)] = {time, static_cast<float>(value)};
    m_count = std::min(m_count + 1, m_Size);
    m_writeIndex = (m_writeIndex + 1) % m_Size;
    // A late sample is stored but never moves the axis back. The comparison survives the clock's
    // wrap: 5 is later than 4294967290, since the difference is 11.
    if (Later(time, m_latestTime))
        m_latestTime = time;
}

void TimeLog::SetBaseline(double value)
{
    ScopedTrackedLockC guard(&m_lock, "SetBaseline");
    m_baseline = static_cast<float>(value);
}

void TimeLog::Update(std::uint32_t time)
{
    bool recording = false;
    {
        ScopedTrackedLockC guard(&m_lock, "Update");
        m_recording = isVisible();
        // Copied out so that the repaint is requested after the lock is released.
        recording = m_recording;
        if (Later(time, m_latestTime))
            m_latestTime = time;
    }
    // A hidden graph schedules nothing; shown again it paints the latest.
    if (recording)
        update();
}

int TimeLog::GetCount()
{
    ScopedTrackedLockC guard(&m_lock, "GetCount");
    return m_count;
}

bool TimeLog::IsRecording()
{
    ScopedTrackedLockC guard(&m_lock, "IsRecording");
    return m_recording;
}

std::vector<TimeLog::BarC> TimeLog::Bars(int width, int height)
{
    std::vector<BarC> bars;
    ScopedTrackedLockC guard(&m_lock, "paintEvent");
    if (m_span <= 0.0F || m_range <= 0.0F || height <= 0)
        return bars;
    // The write index is the next slot to fill, so the walk steps back before reading; from slot 0
    // it goes to m_Size - 1.
    int index = m_writeIndex;
    for (int taken = 0; taken < m_count; ++taken) {
        index = index == 0 ? m_Size - 1 : index - 1;
        const SampleC& sample = m_Data[static_cast<std::size_t>(index)];
        // Unsigned subtraction gives the right age even when the clock wrapped between the two
        // times.
        const std::uint32_t age = m_latestTime - sample.time;
        if (static_cast<float>(age) > m_span + GRACE_MS)
            break;
        // With span 10000 and width 300, an age of 5000 lands at x 150.
        const int x = static_cast<int>(static_cast<double>(age) * width / m_span);
        const int y = ValueY(sample.value, m_range, height);
        // The hue follows the bar's height: y 50 in a frame of 200 gives 255 - 63 = 192. Values
        // outside the range would leave the scale without the clamp.
        const int hue =
            std::clamp(HUE_SCALE - static_cast<int>(static_cast<std::int64_t>(y) * HUE_SCALE / height), 0, HUE_SCALE);
        bars.push_back({x, y, hue});
    }
    return bars;
}

std::optional<int> TimeLog::BaselineY(int height)
{
    ScopedTrackedLockC guard(&m_lock, "paintEvent");
    if (!m_baseline || m_range <= 0.0F)
        return std::nullopt;
    return ValueY(*m_baseline, m_range, height);
}

void TimeLog::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), BACKGROUND);
    const int w = width();
    const int h = height();
    for (const BarC& bar : Bars(w, h)) {
        painter.setPen(QColor::fromHsv(bar.hue, 255, 255));
        painter.drawLine(bar.x, bar.y, bar.x, h);
    }
    if (const std::optional<int> y = BaselineY(h); y.has_value()) {
        painter.setPen(BASELINE);
        painter.drawLine(0, *y, w, *y);
    }
}
