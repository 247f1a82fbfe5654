#pragma once
// The CIA's key help page (type 77): the help text of one console key (a
// title, then paragraphs, bullets indented with a dash), scrolled by line
// or by page, with a Close button that ends help mode and returns the CIA
// to the page shown before. Text and scroll state live in the key help
// manager; the page writes its at-end flag while painting.
//
// Geometry: Close 70 x 25 at y 15, 100 pixels from the right edge; title
// "Arial" 12 bold at (15, 15); the body in "Arial" 10, or the monospaced
// family for a body whose first paragraph is of the shortcut kind; text
// paragraphs at x 45, bullets at x 75 with "-" at x 45.
// Owned by its Qt parent; GUI thread only (the manager is read unlocked).

#include "Console/Displays/Base/CIARequestC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"

#include <QFont>

#include <functional>

class KeyHelpManager;
class SoftSelectButtonC;

class DisplayCIAKeyHelpC : public DisplayC, public ICIAPageC {
    Q_OBJECT

public:
    static constexpr int TYPE = 0x4D;
    static constexpr int INITIAL_WIDTH = 491;
    static constexpr int CLOSE_RIGHT_OFFSET = 100;
    static constexpr int CLOSE_TOP = 15;
    static constexpr int CLOSE_WIDTH = 70;
    static constexpr int CLOSE_HEIGHT = 25;
    static constexpr int MARGIN = 15;
    static constexpr int TEXT_X = 45;
    static constexpr int BULLET_X = 75;
    static constexpr int KIND_BULLET = 1;
    static constexpr int KIND_MONOSPACED = 3;

    // What Close and the scrolling ask of the console; a null function does
    // nothing.
    struct HostC {
        // Switches the input processor's help mode off.
        std::function<void()> helpModeOff;
        // Shows the CIA's home page.
        std::function<void()> showHome;
        // Shows a CIA page request.
        std::function<void(const CIARequestC&)> show;
    };

    // manager null: the key help manager of the console (Existing()).
    DisplayCIAKeyHelpC(QWidget* parent, HostC host, KeyHelpManager* manager = nullptr);

    int GetDisplayType() const override { return TYPE; }
    void HandleKey(int key) override;
    ICIAPageC* GetCIAPage() override { return this; }

    // ---- ICIAPageC ----
    void SetReturnRequest(const CIARequestC& request) override;
    void DoClose() override;

    const CIARequestC& ReturnRequest() const { return m_ReturnRequest; }
    SoftSelectButtonC* CloseButton() const { return m_CloseButton; }
    int LinesPerPage() const { return m_LinesPerPage; }
    // The x of the bullet dashes drawn by the last paint (test read-back).
    int DashesDrawn() const { return m_DashesDrawn; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    KeyHelpManager* Manager() const;
    void AfterScroll();
    void PaintText(QPainter& painter, KeyHelpManager& manager);

    SoftSelectButtonC* m_CloseButton;
    QFont m_TextFont;
    CIARequestC m_ReturnRequest;
    int m_LastWidth = INITIAL_WIDTH;
    int m_TextHeight = 0;
    int m_LineHeight = 0;
    int m_LinesPerPage = 0;
    int m_DashesDrawn = 0;
    HostC m_Host;
    KeyHelpManager* m_Manager;
};
