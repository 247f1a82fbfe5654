#pragma once
// The on-screen keyboard's skinned key: three images (left cap, stretched
// middle, right cap) scaled to its height, their pressed forms while it is
// down or shows a simulated press, and its text centred in amber. It takes
// the focus by Tab only, so a touch leaves the keyboard focus where it is.
// GUI thread.

#include "Console/Displays/Dialogs/KeyImagesC.h"

#include <QPushButton>

class Button : public QPushButton {
    Q_OBJECT
public:
    static constexpr int FAKE_CLICK_MS = 100;

    explicit Button(QWidget* parent = nullptr);

    // Shows a press for the milliseconds; emits nothing.
    void FakeClick(int milliseconds);
    bool IsFakeDown() const { return m_FakeDown; }

public Q_SLOTS:
    void finishFakeClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyImagesC m_Images;
    bool m_FakeDown = false;
};
