#pragma once
// One tile of the monitor arrangement: a display device (or none: an empty
// tile) with its label, at a fixed tile index and a fixed desktop position
// (0, 0 for the available row). Drawn as the monitor picture (texture 8),
// dimmed with a red cross when the device's settings could not be read, a
// gold frame when selected, the label in bold white with a black shadow; an
// empty tile is a dark rectangle. GUI thread.

#include <QPushButton>

class Monitor : public QPushButton {
    Q_OBJECT
public:
    static constexpr int FRAME_LINES = 5;
    static constexpr int CROSS_INSET = 5;
    static constexpr int CROSS_FAR = 7;
    static constexpr int CROSS_PEN = 4;
    static constexpr int EMPTY_ALPHA = 150;
    static constexpr int INACTIVE_ALPHA = 100;
    static constexpr int CROSS_ALPHA = 200;
    static constexpr QRgb FRAME_COLOUR = 0xE5BD03; // rgb(229, 189, 3)

    Monitor(int device, const QString& label, int slotId, int x, int y, QWidget* parent = nullptr);

    int m_Device;
    QString m_Label;
    const int m_SlotId;
    bool m_Selected = false;
    bool m_Active = false;
    const int m_X;
    const int m_Y;

Q_SIGNALS:
    void selected(int slotId);

public Q_SLOTS:
    void onClick() { Q_EMIT selected(m_SlotId); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
