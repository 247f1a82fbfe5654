#pragma once
// The six soft keys of the central information area's touch screen (type
// 17), 456 x 36: each key's function on the current page in white, and
// above it, dimmed, its function on the next page. Touching a key presses
// that soft key as the console's would: a press queues the key's code with
// edge 2, a release the code of the key under the release with edge 1
// (source 6, the console's own user).
//
// GUI thread; the queue takes the input processor's own lock.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Lines/ISoftkeyLabelSourceC.h"

#include <QFont>
#include <QString>

#include <array>
#include <vector>

class IControlCommandQueueC;
class QImage;

class DisplaySoftkeyLabelsC : public DisplayC, public DataObserverC {
    Q_OBJECT
public:
    static constexpr int TYPE = 17;
    static constexpr int KEY_COUNT = 6;
    static constexpr int KEY_WIDTH = 76;
    static constexpr int ROW_HEIGHT = 18;
    static constexpr int WIDTH = KEY_COUNT * KEY_WIDTH;
    static constexpr int HEIGHT = 2 * ROW_HEIGHT;
    static constexpr int KIND_SOFTKEYS = 8;
    // How a touched key is queued.
    static constexpr int SOURCE_TOUCH = 6;
    static constexpr int EDGE_PRESS = 2;
    static constexpr int EDGE_RELEASE = 1;
    static constexpr int OWN_USER = -1;

    // Null source: keys without functions; null queue: touches are dropped.
    DisplaySoftkeyLabelsC(QWidget* parent, const ISoftkeyLabelSourceC* source, IControlCommandQueueC* queue);
    ~DisplaySoftkeyLabelsC() override;

    int GetDisplayType() const override { return TYPE; }
    void DoRefresh() override;
    // Re-reads the twelve labels when kind 8 is among the kinds; repaints.
    void RefreshKinds(const std::vector<int>& kinds);

    const QString& GetLabel(int key) const { return m_Labels.at(key); }
    const QString& GetNextLabel(int key) const { return m_NextLabels.at(key); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Touch(int x, bool press);
    void Paint(QImage& image);

    std::array<QString, KEY_COUNT> m_Labels;
    std::array<QString, KEY_COUNT> m_NextLabels;
    QFont m_Font;
    ISoftkeyLabelSourceC m_PlainSource;
    const ISoftkeyLabelSourceC* m_Source;
    IControlCommandQueueC* m_Queue;
};
