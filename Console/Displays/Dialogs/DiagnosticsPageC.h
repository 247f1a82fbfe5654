#pragma once
// The diagnostics tab's page: the widgets of the tab's fixed layout sit on
// it, and it paints what the layout draws itself: the three panels behind
// the command, timing and event labels and, below them, the lines its
// provider gives (top down, one every LINE_STEP pixels). The tab shows the
// page in a scroll area, so that every part can be brought into view on a
// tab lower or narrower than the layout. GUI thread only.

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>

class DiagnosticsPageC : public QWidget {
    Q_OBJECT

public:
    using LinesF = std::function<QStringList()>;

    // The painted lines: left edge, the first one's top, width, height and
    // the step from one to the next.
    static constexpr int LINES_LEFT = 20;
    static constexpr int LINES_TOP = 490;
    static constexpr int LINE_WIDTH = 300;
    static constexpr int LINE_HEIGHT = 20;
    static constexpr int LINE_STEP = 20;

    DiagnosticsPageC(QWidget* parent, LinesF lines);

    // Where the painted line of that index stands on the page.
    static QRect LineRect(int index);
    // The panels painted behind the command, timing and event labels.
    static QRect CommandPanel() { return {20, 310, 280, 60}; }
    static QRect TimingPanel() { return {500, 310, 300, 80}; }
    static QRect EventPanel() { return {20, 390, 300, 80}; }
    // The provider's lines now (none without a provider).
    QStringList Lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LinesF m_Lines;
};
