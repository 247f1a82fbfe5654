#pragma once

#include "Controls/ControlCommandListC.h"
#include "Controls/SliderControlC.h"
#include "Controls/SoftSelectButtonC.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>

class IControlCommandQueueC;

// The on-screen twin of one fader with its buttons: a Load button above a
// slider, Stop and Halt side by side below it and Go at the bottom, 72
// pixels wide and slider height + 108 high (the owner sets its geometry).
// It holds no show data: every press and slider move becomes a command of
// keywords and numbers that it queues to the console input, as the
// surface's keys would; what a press does depends only on the mode and the
// number, which the owning display writes directly. A mode other than
// grandmaster, playback and submaster queues nothing. GUI thread only.
class PlaybackControlC : public QWidget {
    Q_OBJECT
public:
    enum Mode {
        MODE_GRANDMASTER = 0,
        MODE_PLAYBACK = 1,
        MODE_SUBMASTER = 2
    };
    // The button images, by index.
    enum Image {
        IMAGE_GO = 0,
        IMAGE_STOP = 1,
        IMAGE_HALT = 2,
        IMAGE_BACK = 3,
        IMAGE_RESUME = 4,
        IMAGE_COUNT = 5
    };
    static constexpr int kDefaultSliderHeight = 200;
    static constexpr int kWidth = 72;
    static constexpr int kButtonSize = 36;
    static constexpr int kSliderMaximum = 100;
    static constexpr int kKnobHeight = 20;
    // How the commands are queued: as the on-screen fader module, no key
    // edge, execution mode 2, the console's current user, key click on.
    static constexpr int kSourceSliderModule = 5;
    static constexpr int kExecutionMode = 2;

    // A slider height of 0 means 200. A null queue drops every command.
    PlaybackControlC(QWidget* parent, int sliderHeight, IControlCommandQueueC* queue = nullptr);
    ~PlaybackControlC() override = default;

    // The buttons' main texts (repaint when changed).
    void SetLoadText(const QString& text) { m_loadButton.SetText(text); }
    void SetStopText(const QString& text) { m_stopButton.SetText(text); }
    void SetHaltText(const QString& text) { m_haltButton.SetText(text); }
    void SetGoText(const QString& text) { m_goButton.SetText(text); }
    // Whether the buttons draw their images (repaint when changed).
    void ShowLoadIcon(bool shown) { m_loadButton.SetIconShown(shown); }
    void ShowStopIcon(bool shown) { m_stopButton.SetIconShown(shown); }
    void ShowHaltIcon(bool shown) { m_haltButton.SetIconShown(shown); }
    void ShowGoIcon(bool shown) { m_goButton.SetIconShown(shown); }
    // Whether the buttons draw their texts; takes effect at the next repaint.
    void ShowLoadText(bool shown) { m_loadButton.StoreTextsShown(shown); }
    void ShowStopText(bool shown) { m_stopButton.StoreTextsShown(shown); }
    void ShowHaltText(bool shown) { m_haltButton.StoreTextsShown(shown); }
    void ShowGoText(bool shown) { m_goButton.StoreTextsShown(shown); }
    // Gives the button image number index (Image), placed automatically:
    // its icon on, its texts off. Any other index does nothing.
    void SetStopImage(int index) { SetImage(m_stopButton, index); }
    void SetHaltImage(int index) { SetImage(m_haltButton, index); }
    void SetGoImage(int index) { SetImage(m_goButton, index); }

    int m_mode = MODE_PLAYBACK;
    int m_number = 1;
    SliderControlC m_slider;
    SoftSelectButtonC m_loadButton;
    SoftSelectButtonC m_stopButton;
    SoftSelectButtonC m_haltButton;
    SoftSelectButtonC m_goButton;
    std::array<QPixmap, IMAGE_COUNT> m_images;

public Q_SLOTS:
    void LoadButtonClick();
    void StopButtonClick();
    void PauseButtonClick();
    void GoButtonClick();
    void GoButtonRelease();
    void NewSliderMoved();

private:
    void SetImage(SoftSelectButtonC& button, int index);
    // Hands a non-empty list to the queue.
    void Queue(const ControlCommandListC& items);
    bool IsKnownMode() const;

    IControlCommandQueueC* m_queue;
};
