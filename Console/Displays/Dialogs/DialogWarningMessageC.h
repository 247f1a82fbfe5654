#pragma once
// The notice shown at start-up on builds that are no final release: "Beta
// Software" in a green border, or "INTERNAL USE ONLY" in a red one, with
// the notice, the version and whether networking is on. Its button
// rejects; Return (or F6 with Scroll Lock on) accepts. Frameless; run
// modally by the program's start-up. GUI thread.

#include "Controls/SoftSelectButtonC.h"

#include <QDialog>

#include <functional>

// What the notice shows.
struct WarningFactsC {
    static constexpr int RELEASE_INTERNAL = 0;
    static constexpr int RELEASE_FINAL = 9;
    int releaseType = RELEASE_INTERNAL;
    // The six-part version text.
    QString versionText;
    bool networking = false;
};

class DialogWarningMessageC : public QDialog {
    Q_OBJECT
public:
    static constexpr int BORDER_LINES = 7;
    static constexpr int BUTTON_WIDTH = 100;
    static constexpr int BUTTON_HEIGHT = 30;
    static constexpr int BUTTON_FROM_BOTTOM = 60;
    static constexpr int BODY_TOP = 45;
    static constexpr int HEADING_HEIGHT = 30;
    static constexpr int HEADING_ABOVE = 5;

    // scrollLockOn null: the console input processor's.
    DialogWarningMessageC(QWidget* parent, WarningFactsC facts, std::function<bool()> scrollLockOn = {});

    bool IsBeta() const;
    QColor BorderColour() const;
    QString HeadingText() const;
    // "<notice>\n\nVersion: <version>\n\nNetworking ON".
    QString BodyText() const;
    SoftSelectButtonC& Button() { return m_Button; }

public Q_SLOTS:
    void DoClose();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SoftSelectButtonC m_Button;
    WarningFactsC m_Facts;
    std::function<bool()> m_ScrollLockOn;
};
