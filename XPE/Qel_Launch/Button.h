#pragma once
// The shell's push button: the skinned face (textures 1, 2, 3 as nine
// slices) with its text in amber, or one texture of its own scaled to the
// button. It takes the focus by tab only; Space, Return and Enter click it.
// Home marks the stored start mode with m_Highlighted. GUI thread.

#include <QFont>
#include <QPushButton>

class Button : public QPushButton {
    Q_OBJECT
public:
    // The text's colour on an enabled face.
    static constexpr QRgb TEXT_COLOUR = 0xD09F31; // rgb(208, 159, 49)
    static constexpr int PRESSED_SHIFT = 2;

    explicit Button(QWidget* parent = nullptr);
    Button(const QString& text, QWidget* parent = nullptr);
    // A button that draws texture textureIndex (its size the texture's).
    Button(int textureIndex, QWidget* parent = nullptr);

    // Shows the button pressed for ms milliseconds (a key of the physical
    // keyboard seen on the on-screen one).
    void fakeClick(int ms);
    bool IsFakePressed() const { return m_fakePressed; }

    // Drawn like a pressed button.
    bool m_Highlighted = false;

    // The font a label of that text is drawn in on a face width wide.
    static QFont FittingFont(QFont font, const QString& text, int width);

public Q_SLOTS:
    void finishFakeClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetUp();

    bool m_fakePressed = false;
    int m_textureIndex = -1;
};

// Space, Return and Enter click the button with a visible 100 ms press
// (true); every other key is left to the parent (false).
bool ClickOnActivationKey(class QAbstractButton& button, QKeyEvent& event);
