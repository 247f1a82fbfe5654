/*
 * Gives each soft-select button test a new button in an exposed window and a way to read one
 * painted pixel.
 */
#pragma once

#include "QtAppFixture.h"

#include "Controls/SoftSelectButtonC.h"

#include <QTest>

#include <memory>

// A 100 x 60 button at (10, 10) in a shown window with room around it.
class SoftSelectButtonFixture : public QtAppFixture {
protected:
    static constexpr int kW = 100;
    static constexpr int kH = 60;

    void SetUp() override
    {
        QtAppFixture::SetUp();
        // A skip in the base's SetUp returns only from that function, so it is checked here before
        // widgets are created.
        if (IsSkipped()) {
            return;
        }
        window = std::make_unique<QWidget>();
        window->resize(kW + 40, kH + 60);
        button = new SoftSelectButtonC(window.get());
        button->setGeometry(10, 10, kW, kH);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QColor PixelAt(int x, int y) const { return button->grab().toImage().pixelColor(x, y); }

    std::unique_ptr<QWidget> window;
    // Owned by window as its child; not to be deleted here.
    SoftSelectButtonC* button = nullptr;
};
