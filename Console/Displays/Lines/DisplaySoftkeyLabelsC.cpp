/*
 * Shows two rows of softkey labels, the next page's above the current page's, and turns touches on
 * a column into key commands. Labels are copied from the source when a refresh names
 * KIND_SOFTKEYS, and paintEvent draws from those copies. Touches bypass them: Touch works out the
 * column, asks the source for its key code at that moment and queues a press or release.
 */
#include "Console/Displays/Lines/DisplaySoftkeyLabelsC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Controls/IControlCommandQueueC.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
const QColor SK_BACKGROUND(15, 25, 35);
const QColor SK_NEXT_PAGE(165, 155, 170);
const QColor SK_CURRENT_PAGE(255, 255, 255);
constexpr int SK_FONT_POINTS = 9;
constexpr int SK_WEIGHT_NORMAL = 1;
constexpr int SK_FAMILY_ARIAL = 0;
constexpr int SK_STRETCH_100 = 1;
// The key item's value: 1 on the press, 0 on the release.
constexpr int SK_VALUE_PRESS = 1;
constexpr int SK_VALUE_RELEASE = 0;
} // namespace

// A null source falls back to the member plain one, so m_Source can be used unchecked. The queue
// may stay null: labels still show, but touches do nothing.
DisplaySoftkeyLabelsC::DisplaySoftkeyLabelsC(QWidget* parent, const ISoftkeyLabelSourceC* source,
                                             IControlCommandQueueC* queue)
    : DisplayC(parent), DataObserverC(1), m_Source(source != nullptr ? source : &m_PlainSource), m_Queue(queue)
{
    const QFont* font = GetAppFont(SK_FONT_POINTS, SK_WEIGHT_NORMAL, SK_FAMILY_ARIAL, SK_STRETCH_100);
    m_Font = font != nullptr ? *font : QFont();
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_SOFTKEYS);
    resize(WIDTH, HEIGHT);
}

DisplaySoftkeyLabelsC::~DisplaySoftkeyLabelsC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

void DisplaySoftkeyLabelsC::DoRefresh() { RefreshKinds(m_changedKinds); }

// The labels are re-read only for KIND_SOFTKEYS, yet the repaint is requested whatever the kinds
// are.
void DisplaySoftkeyLabelsC::RefreshKinds(const std::vector<int>& kinds)
{
    if (std::find(kinds.begin(), kinds.end(), KIND_SOFTKEYS) != kinds.end()) {
        for (int key = 0; key < KEY_COUNT; ++key) {
            m_Labels[key] = m_Source->Label(key);
            m_NextLabels[key] = m_Source->NextPageLabel(key);
        }
    }
    update();
}

void DisplaySoftkeyLabelsC::mousePressEvent(QMouseEvent* event) { Touch(event->position().toPoint().x(), true); }

void DisplaySoftkeyLabelsC::mouseReleaseEvent(QMouseEvent* event) { Touch(event->position().toPoint().x(), false); }

// Only x counts, so either row of a column reaches the same key. Columns are KEY_WIDTH wide: x
// from 2 * KEY_WIDTH to 3 * KEY_WIDTH - 1 gives key 2.
void DisplaySoftkeyLabelsC::Touch(int x, bool press)
{
    // Integer division rounds toward zero, so without this test an x just left of the strip would
    // count as key 0.
    if (x < 0)
        return;
    const int key = x / KEY_WIDTH;
    if (key >= KEY_COUNT || m_Queue == nullptr)
        return;
    ControlCommandListC items;
    // The item's value and the edge option below both carry the press or release and have to
    // agree.
    items.AddKey(m_Source->KeyCode(key), press ? SK_VALUE_PRESS : SK_VALUE_RELEASE);
    ControlQueueOptionsC options;
    options.source = SOURCE_TOUCH;
    options.edge = press ? EDGE_PRESS : EDGE_RELEASE;
    options.executionMode = 0;
    options.user = OWN_USER;
    options.keyClick = true;
    m_Queue->QueueCommands(items, options);
}

void DisplaySoftkeyLabelsC::paintEvent(QPaintEvent* event)
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    Paint(image);
    QPainter screen(this);
    screen.drawImage(event->rect(), image, event->rect());
}

void DisplaySoftkeyLabelsC::Paint(QImage& image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.fillRect(rect(), SK_BACKGROUND);
    p.setFont(m_Font);
    const int left = rect().left();
    const int top = rect().top();
    const int align = Qt::AlignCenter | Qt::TextSingleLine;
    // These columns use the same KEY_WIDTH steps as Touch, so a label stays over the key it
    // triggers.
    p.setPen(SK_NEXT_PAGE);
    for (int key = 0; key < KEY_COUNT; ++key)
        p.drawText(QRect(left + KEY_WIDTH * key, top, KEY_WIDTH, ROW_HEIGHT), align, m_NextLabels[key]);
    p.setPen(SK_CURRENT_PAGE);
    for (int key = 0; key < KEY_COUNT; ++key)
        p.drawText(QRect(left + KEY_WIDTH * key, top + ROW_HEIGHT, KEY_WIDTH, ROW_HEIGHT), align, m_Labels[key]);
}
