#pragma once
// A small diagnostic window that graphs timed samples: each sample is a
// vertical bar as high as its value, the newest at the left edge, older
// ones further right until they are older than the window's span; an
// optional baseline is a horizontal line. Samples are kept in a ring of a
// fixed size and taken only while the window is visible (Update looks).
//
// AddSample, SetBaseline and Update may come from any thread (the GUI and
// the fade tick); the lock "TimeLog" guards the ring, the baseline, the
// recording switch and the painting of the bars.

#include "Common/TrackedMutexC.h"
#include "Console/Core/ITimeLogC.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TimeLog final : public QWidget, public ITimeLogC {
public:
    static constexpr int INITIAL_WIDTH = 300;
    static constexpr int INITIAL_HEIGHT = 200;
    // The ring size of the console's four graphs.
    static constexpr int CONSOLE_SAMPLES = 255;

    struct SampleC {
        std::uint32_t time = 0;
        float value = 0.0F;
    };
    // One bar as painted: x, the top y, and its hue (0 red .. 255 blue).
    struct BarC {
        int x;
        int y;
        int hue;
        bool operator==(const BarC&) const = default;
    };

    // size below 1 asserts "m_Size>0" and keeps one sample. A window of its
    // own that stays on top, 300 x 200, titled when a title is given.
    TimeLog(int size, float span, float range, const char* title = nullptr, QWidget* parent = nullptr);
    ~TimeLog() override;
    TimeLog(const TimeLog&) = delete;
    TimeLog& operator=(const TimeLog&) = delete;

    // A console graph (255 samples) for the context wrapper.
    static std::unique_ptr<ITimeLogC> MakeConsoleGraph(const char* title, double span, double range);

    // ---- ITimeLogC -----------------------------------------------------------------------
    // Only while recording.
    void AddSample(std::uint32_t time, double value) override;
    void SetBaseline(double value) override;
    // Recording follows the window's visibility; moves the time axis and
    // schedules a repaint while shown.
    void Update(std::uint32_t time) override;
    void ShowGraph() override
    {
        show();
        raise();
    }

    // The bars a frame of that size shows, newest first; they end at the
    // first sample older than span + 1 ms. Takes the lock.
    std::vector<BarC> Bars(int width, int height);
    // The baseline's y in a frame of that height; none when no baseline.
    std::optional<int> BaselineY(int height);

    int GetCount();
    bool IsRecording();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrackedMutexC m_lock;
    int m_Size;
    int m_writeIndex = 0;
    int m_count = 0;
    float m_span;
    float m_range;
    std::vector<SampleC> m_Data;
    std::optional<float> m_baseline;
    std::uint32_t m_latestTime = 0;
    bool m_recording = false;
};
