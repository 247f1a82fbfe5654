#pragma once
// One submaster fader wing: 20 faders with a GO key and LED each, and a
// one-bit display of 400 x 60 pixels that labels the faders in two rows of
// ten cells (cell n at x 40 * (n % 10), y 30 * (n / 10)). Cells 0..9 show
// the submasters from leftFirst, cells 10..19 those from rightFirst (0-based
// indexes; -1: not laid out). Fader and key n belong to cell n.
//
// The display is written as one bitmap through a display block of the link;
// at most one write is in flight: a request meanwhile is merged into one
// pending write, sent when the echo comes back. A write without an echo for
// more than WRITE_TIMEOUT_MS counts as lost (its block is released) and the
// pending write goes out on the next refresh.
//
// GUI thread only. The submaster states are read under the context lock
// ("SubwingDeviceC DoLEDRefresh"), one key at a time. Painting needs a
// QGuiApplication.

#include "Console/Core/DataObserverC.h"
#include "Console/Surface/ISurfaceConsoleC.h"
#include "Console/Surface/ISurfaceLinkC.h"
#include "Platform/Clock.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

class SubmasterCacheC;

class SubwingDeviceC final : public DataObserverC {
public:
    static constexpr int REFRESH_DIVIDER = 3;
    static constexpr int CELL_COUNT = 20;
    static constexpr int ROW_CELLS = 10;
    static constexpr int WIDTH = 400;
    static constexpr int HEIGHT = 60;
    static constexpr int CELL_WIDTH = 40;
    static constexpr int CELL_HEIGHT = 30;
    static constexpr int BITMAP_BYTES = WIDTH / 8 * HEIGHT;
    static constexpr int NOT_LAID_OUT = -1;
    static constexpr int FIRST_KEY = 740;
    static constexpr int LAST_UPPER_KEY = 749;
    static constexpr int LAST_LOWER_KEY = 759;
    static constexpr int LAST_KEY = 779;
    static constexpr int KEY_SUB_MOVE = 780;
    static constexpr int KEY_SUB_BUMP_DOWN = 781;
    static constexpr int KEY_SUB_BUMP_UP = 782;
    static constexpr int KEY_ENTER = 38;
    static constexpr std::int32_t LOCATION = -6;
    static constexpr int DISPLAY = 1;
    static constexpr std::int32_t WHOLE_TEXT_AREA = 0xFFFF;
    static constexpr std::uint32_t WRITE_TIMEOUT_MS = 1000;
    static constexpr int NO_VALUE = -1;

    enum class ArrowE {
        NONE = 0,
        UP = 1,
        DOWN = 2
    };

    struct ServicesC {
        ISurfaceLinkC* link = nullptr;
        ISurfaceConsoleC* console = nullptr;
        const SubmasterCacheC* submasters = nullptr;
        Platform::IClockC* clock = nullptr; // null: the system clock
    };

    explicit SubwingDeviceC(ServicesC services);
    // With a module: every LED off, the display filled blank; the bitmap's
    // block is released (the link's table drops a stale handle), no wait.
    ~SubwingDeviceC() override;

    std::int32_t Handle() const { return m_handle; }
    void SetHandle(std::int32_t handle) { m_handle = handle; }
    int LeftFirst() const { return m_leftFirst; }
    int RightFirst() const { return m_rightFirst; }
    bool IsLaidOut() const { return m_leftFirst != NOT_LAID_OUT && m_rightFirst != NOT_LAID_OUT; }
    // The submaster index (0-based) on cell n.
    int CellSubmaster(int cell) const;

    // Lays the wing out (NOT_LAID_OUT: waits, or frees the slot without a
    // handle): clears the display, resets pick-up and LEDs, draws every
    // cell and asks for the fader positions.
    void Place(int leftFirst, int rightFirst, std::int32_t handle);
    void SetPageMode(bool pageMode, int selectedPage);
    // Draws the cells that show one of the submaster indexes; sends the
    // bitmap when one was drawn.
    void DrawCells(const std::vector<int>& submasterIndexes);
    void DrawAllCells();
    void DoLEDRefresh();
    // Fader 1..20, value 0..255 (others are ignored).
    void FaderMoved(int fader, int value);
    // A GO key outside page mode: the bump command.
    void BumpKey(int key, int edge);
    void OnBitmapEcho();
    // Data kind 44 (every pass): LEDs, and a lost write given up.
    void DoRefresh() override;

    // The display's picture: the splash (frame) until the first layout. A
    // wing draws it only when first asked or laid out, so that the wings a
    // console without modules keeps hold no pictures.
    const QImage& Image() const { return Picture(); }
    bool IsWriteInFlight() const { return m_writeInFlight; }
    bool IsWritePending() const { return m_writePending; }
    bool IsCaught(int cell) const { return m_caught[cell]; }

private:
    // The picture, made (the splash) on the first call. GUI thread only.
    QImage& Picture() const;
    void Send(std::int32_t eventKind, std::int32_t code, std::int32_t value);
    void SendLed(int cell, std::int32_t value);
    void DrawCell(int cell);
    void SendBitmap();
    void ReleaseBlock();
    void GiveUpLostWrite();
    std::int32_t SubmasterLevel(int index) const;
    // The level a fader picks submaster index up at: its fader state's
    // level (takes the context lock); the cache's level when there is no
    // state.
    std::int32_t PickUpLevel(int index) const;

    ServicesC m_services;
    std::int32_t m_handle = 0;
    int m_leftFirst = NOT_LAID_OUT;
    int m_rightFirst = NOT_LAID_OUT;
    mutable QImage m_image; // null until Picture makes it
    bool m_writeInFlight = false;
    bool m_writePending = false;
    std::uint32_t m_writeSentAt = 0;
    std::int32_t m_block = BlockTableC::NO_BLOCK;
    std::array<bool, CELL_COUNT> m_caught{};
    std::array<int, CELL_COUNT> m_lastFader{};
    std::array<ArrowE, CELL_COUNT> m_arrow{};
    std::array<std::int32_t, CELL_COUNT> m_lastLED{};
    std::array<bool, CELL_COUNT> m_seen{};
    bool m_labelsDrawn = false;
    bool m_forceLabels = false;
    bool m_pageMode = false;
    int m_selectedPage = 0;
};
