#pragma once
// The message line (type 18), 32 pixels high, in one of two layouts:
// - the central information area's two rows: the operator's message, the
//   show name and "SCROLL ON" above; the prompt, the second show text and
//   the network and multi-console state below (red or yellow states on a
//   filled badge);
// - a workspace area's one row: parked channels, blackout and the running
//   show-control clock at the left, the show name centred, the clock at the
//   right.
// Both keep every text current; each draws its own subset. A message too
// long for the room left of the centred show name (and of "SCROLL ON") is
// cut short with an ellipsis rather than drawn across them. It takes no
// input. A prompt change alone paints nothing; the show-control clock,
// which changes every pass, repaints only when its text or colour changed.
//
// GUI thread.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Lines/IMessageLineSourceC.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

class QImage;
class QPainter;

class DisplayMessageLineC : public DisplayC, public DataObserverC {
    Q_OBJECT
public:
    static constexpr int TYPE = 18;
    static constexpr int HEIGHT = 32;
    // The notifier's kinds the line listens to.
    static constexpr int KIND_PROMPT = 5;
    static constexpr int KIND_CLOCK = 9;
    static constexpr int KIND_USER_MESSAGE = 10;
    static constexpr int KIND_SHOW = 11;
    static constexpr int KIND_MASTERS = 17;
    static constexpr int KIND_PARKED = 34;
    static constexpr int KIND_MULTI_CONSOLE = 37;
    static constexpr int KIND_SHOW_CONTROL = 44;
    // The catalogue's "Status Information" texts.
    static constexpr int TEXT_CATEGORY = 30;
    static constexpr int TEXT_ONLINE = 3;
    static constexpr int TEXT_OFFLINE = 4;
    static constexpr int TEXT_USER = 5;
    static constexpr int TEXT_PRIMARY = 6;
    static constexpr int TEXT_BACKUP = 7;
    static constexpr int TEXT_CLIENT = 8;
    static constexpr int TEXT_TRACKING = 10;
    static constexpr int TEXT_ALONE = 11;
    static constexpr int TEXT_BLACKOUT = 12;
    static constexpr int TEXT_SCROLL_ON = 13;
    static constexpr int TEXT_PARKED = 14;
    static constexpr const char* LOCK_OWNER = "DisplayMessageLineC DoRefresh";
    // How far the show-control clock moves right after the parked text and
    // after the blackout text in the one-row layout.
    static constexpr int PARKED_SHIFT = 150;
    static constexpr int BLACKOUT_SHIFT = 100;

    // The least room between the message and the show name or "SCROLL ON".
    static constexpr int MESSAGE_GAP = 10;

    // Where the two-row layout draws its first row: the operator's message
    // as drawn (elided to its room) and the rectangles the message, the
    // show name and "SCROLL ON" cover (empty where nothing is drawn).
    struct FirstRowC {
        QString message;
        QRect messageRect;
        QRect nameRect;
        QRect scrollRect;
    };

    // The state text and its colour.
    struct StatusC {
        QString text;
        QColor colour;
    };

    // source null: the plain source (an offline console).
    DisplayMessageLineC(QWidget* parent, bool ciaLayout, IMessageLineSourceC* source = nullptr);
    ~DisplayMessageLineC() override;

    int GetDisplayType() const override { return TYPE; }
    void DoRefresh() override;
    // Handles the kinds in order (5, 9, 10, 11, 17, 34, 37, 44; the rest
    // ignored) and repaints as each asks.
    void RefreshKinds(const std::vector<int>& kinds);

    // The state text for the facts (the command queue is asked only where
    // the colour depends on it).
    static StatusC ComposeStatus(IMessageLineSourceC& source);

    bool IsCiaLayout() const { return m_CiaLayout; }
    const QString& GetPromptText() const { return m_PromptText; }
    const QString& GetStatusText() const { return m_StatusText; }
    const QColor& GetStatusColour() const { return m_StatusColour; }
    const QString& GetBlackoutText() const { return m_BlackoutText; }
    const QString& GetParkedText() const { return m_ParkedText; }
    const QString& GetShowControlText() const { return m_ShowControlText; }
    const QColor& GetShowControlColour() const { return m_ShowControlColour; }
    // The first row of the two-row layout for the widget's current size.
    FirstRowC LayFirstRow() const;
    // The left edge of the show-control clock in the one-row layout.
    int ShowControlLeft() const;
    // How many repaints the refreshes asked for.
    int RepaintRequests() const { return m_RepaintRequests; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RequestRepaint();
    void RefreshShowControl();
    void Paint(QImage& image);
    void PaintOneRow(QPainter& p);
    void PaintTwoRows(QPainter& p);
    // The text box of the two-row layout.
    QRect TwoRowBox() const;

    IMessageLineSourceC m_PlainSource;
    IMessageLineSourceC* m_Source;
    QString m_PromptText;
    QString m_UserMessage;
    QString m_TimeText;
    QString m_ShowName;
    QString m_ShowInfo;
    QString m_StatusText;
    QColor m_StatusColour;
    QString m_BlackoutText;
    QString m_ParkedText;
    QString m_ShowControlText;
    QColor m_ShowControlColour;
    bool m_CiaLayout;
    int m_RepaintRequests = 0;
};
