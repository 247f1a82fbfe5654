#pragma once
// The virtual console keypad (type 78, a wide page of the central
// information area): the console's face-panel keys drawn as one block of
// eight rows (VirtualKeypadTable.h) for a touch screen, and a second page
// with the first two playbacks (status strip and playback controls),
// switched with the button at the lower right (">>" / "<<"). A touched key
// clicks and queues a press of its console key; lifting the finger queues
// the release of the same key, wherever the finger went (source 1, the
// console's own user). A blank key shows pressed and sends nothing.
//
// Key geometry for a width W and height H: key width e = (W - 40) / 12, the
// block's left x0 = ((W - 40) mod 12) / 2 and top y0 = (H - 287) / 2; rows
// at y0 + 0, 39, 78, 112, 146, 180, 214, 253, 34 high; key n of a row at
// x0 + n e + g(n) with the group gap g 0, 10, 20, 30, 40 for keys 0-2, 3-5,
// 6-8, 9, 10-11; in row 6 "Enter" is 2e wide at x0 + 7e + 20 and "Next" at
// x0 + 9e + 30.
//
// GUI thread. The playback page reads the playback cache (which the
// displays read without a lock); the click request takes the lock "Sound".

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Dialogs/KeyImagesC.h"

#include <QFont>
#include <QRect>

#include <functional>

#include <vector>

class IControlCommandQueueC;
class ISoundRequestsC;
class PlaybackCacheC;
class PlaybackControlC;
class QImage;
class SliderStatusControlC;
class SoftSelectButtonC;

// The pending cue of a playback as the keypad's status shows it: its
// follow/hang entry and how much of the running fade is left.
struct VirtualKeypadPendingC {
    bool found = false;
    bool hasLink = false;
    bool hang = false;
    int linkTime = 0;    // ms
    int remaining = 0;   // percent
};

// What the keypad reaches; every member has a plain default.
struct DisplayVirtualKeyboardServicesC {
    // Where the keys and the playback controls queue (null: dropped).
    IControlCommandQueueC* queue = nullptr;
    // The key click, the tone layer's 100 Hz, 10 ms click (null: silent).
    ISoundRequestsC* sounds = nullptr;
    // The console's playback cache (null: the playback page stays empty).
    const PlaybackCacheC* playbacks = nullptr;
    // The pending cue of a playback, read under the context lock (owner
    // "DisplayVirtualKeyboardC UpdatePBInfo"); unset: none is shown.
    std::function<VirtualKeypadPendingC(int playback)> pending;
};

class DisplayVirtualKeyboardC : public DisplayC, public DataObserverC {
    Q_OBJECT
public:
    static constexpr int TYPE = 78;
    static constexpr int TITLE_CATEGORY = 9;
    static constexpr int TITLE_INDEX = 127;
    static constexpr int KEY_HEIGHT = 34;
    static constexpr int BLOCK_HEIGHT = 287;
    static constexpr int KEYS_PER_ROW = 12;
    static constexpr int GROUP_ROOM = 40;
    static constexpr int ENTER_ROW = 6;
    static constexpr int ENTER_KEY = 7;
    // How a key is queued.
    static constexpr int SOURCE_KEYPAD = 1;
    static constexpr int EDGE_PRESS = 2;
    static constexpr int EDGE_RELEASE = 1;
    static constexpr int OWN_USER = -1;
    static constexpr const char* CLICK_OWNER = "DisplayVirtualKeyboardC SendKey";
    // The playbacks of the second page, by their number in the cache.
    static constexpr int FIRST_PLAYBACK = 1;
    static constexpr int SECOND_PLAYBACK = 2;

    DisplayVirtualKeyboardC(QWidget* parent, DisplayVirtualKeyboardServicesC services);
    ~DisplayVirtualKeyboardC() override;

    int GetDisplayType() const override { return TYPE; }
    bool IsWidePage() const override { return true; }
    QString GetTitle() const override;

    void DoRefresh() override { UpdatePBInfo(); }
    // Brings the playback page up to the cache.
    void UpdatePBInfo();
    // Sends one key: a press clicks; a blank key sends nothing.
    void SendKey(int row, int key, int edge);

    // The key's rectangle at the present size (null outside the table).
    QRect KeyRect(int row, int key) const;
    // The block's rectangle at the present size.
    QRect BlockRect() const;
    bool IsKeyPage() const { return m_KeyPage; }
    int PressedRow() const { return m_PressedRow; }
    int PressedKey() const { return m_PressedKey; }
    SoftSelectButtonC* PageButton() const { return m_PageButton; }
    SliderStatusControlC* Status() const { return m_Status; }
    PlaybackControlC* PlaybackA() const { return m_PlaybackA; }
    PlaybackControlC* PlaybackB() const { return m_PlaybackB; }

public Q_SLOTS:
    void ClickPage();
    // The status strip's press and release do nothing.
    void MousePress1() {}
    void MousePress2() {}
    void MouseRelease1() {}
    void MouseRelease2() {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int KeyWidth() const;
    QPoint BlockOrigin() const;
    void Paint(QImage& image, const QRect& exposed);
    // The keys' font, stepped down until the caption fits the room.
    QFont FittingFont(const QString& label, int room) const;
    void UpdatePlayback(int number, PlaybackControlC& control, bool withStatus);

    DisplayVirtualKeyboardServicesC m_Services;
    KeyImagesC m_Images;
    QFont m_Font;
    int m_PressedRow = -1;
    int m_PressedKey = -1;
    SoftSelectButtonC* m_PageButton = nullptr;
    bool m_KeyPage = true;
    SliderStatusControlC* m_Status = nullptr;
    PlaybackControlC* m_PlaybackA = nullptr;
    PlaybackControlC* m_PlaybackB = nullptr;
};
