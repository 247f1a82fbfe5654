/*
 * Runs a touch keypad whose keys are computed rectangles and not child widgets: painting and hit
 * testing both ask KeyRect, so they agree at any size. A press is remembered in m_PressedRow and
 * m_PressedKey and queued through SendKey; the release is sent for that remembered key, whatever
 * the position. ClickPage swaps the key block for child controls showing two playbacks, which
 * UpdatePBInfo fills from the playback cache. The display registers with the data notifier when
 * built and must unregister before it goes.
 */
#include "Console/Displays/Dialogs/DisplayVirtualKeyboardC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Core/PlaybackCacheC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Dialogs/VirtualKeypadTable.h"
#include "Console/Input/ISoundRequestsC.h"
#include "Controls/IControlCommandQueueC.h"
#include "Controls/PlaybackControlC.h"
#include "Controls/SliderStatusControlC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Text/TextCatalogueC.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <array>

namespace {

// The kinds of the playback page: the playbacks, their cache, the
// masters and the show.
constexpr std::array<int, 5> PAD_KINDS = {14, 15, 16, 17, 32};
// Keys are 34 high, so rows 2 to 6 touch, while a gap of 5 pixels follows rows 0, 1 and 6. The
// last row ends at 253 + 34 = 287, which is BLOCK_HEIGHT; change the two together.
constexpr std::array<int, VIRTUAL_KEY_ROWS> ROW_TOPS = {0, 39, 78, 112, 146, 180, 214, 253};
constexpr int PAD_KEY_VALUE = 1;
constexpr int PAD_GAP_STEP = 10;
constexpr int PAD_KEYS_PER_GROUP = 3;
constexpr int PAD_LAST_GROUP_START = 10;
constexpr int PAD_LAST_GAP = 40;
constexpr int PAD_ENTER_GAP = 20;
constexpr int PAD_NEXT_GAP = 30;
constexpr int PAD_FONT_POINTS = 10;
// A caption wider than its key (narrow screens) steps down to 7 points.
constexpr int PAD_SMALLEST_POINTS = 7;
// Captions are centred, so this leaves about 3 pixels free on each side.
constexpr int PAD_LABEL_ROOM = 6;
constexpr int PAD_WEIGHT_NORMAL = 1;
constexpr int PAD_FAMILY_ARIAL = 0;
constexpr int PAD_STRETCH_100 = 1;
const QColor PAD_KEY_TEXT(199, 139, 7);
const QColor PAD_GREY(165, 155, 170);
const QColor PAD_RED(180, 0, 0);
const QColor PAD_BLUE(10, 130, 255);
const QColor PAD_WHITE(255, 255, 255);

// The page button and the playback page's controls.
constexpr int PAD_PAGE_BUTTON_RIGHT = 79;
// Right and bottom distances count from the button's top left corner: 79 - 76 and 50 - 47 both
// leave a margin of 3 pixels.
constexpr int PAD_PAGE_BUTTON_BOTTOM = 50;
constexpr int PAD_PAGE_BUTTON_SIZE_W = 76;
constexpr int PAD_PAGE_BUTTON_SIZE_H = 47;
// Built from corners that are both included: the strip is 152 by 36 pixels, and the two playback
// controls below it are 74 by 328 each.
const QRect PAD_STATUS_RECT(QPoint(1, 0), QPoint(152, 35));
const QRect PAD_PLAYBACK_A_RECT(QPoint(3, 36), QPoint(76, 363));
const QRect PAD_PLAYBACK_B_RECT(QPoint(79, 36), QPoint(152, 363));
constexpr int PAD_SLIDER_HEIGHT = 220;

// The catalogue's fader texts.
constexpr int PAD_SLIDER_CATEGORY = 28;
constexpr int PAD_TEXT_LIST = 8;
constexpr int PAD_TEXT_RATE = 9;
constexpr int PAD_TEXT_TD = 10;
constexpr int PAD_TEXT_INDEPENDENT = 11;
constexpr int PAD_TEXT_HANG = 19;
constexpr int PAD_TEXT_FOLLOW = 20;
constexpr int PAD_NO_RATE = -1;
constexpr int PAD_FULL_LEVEL = 100;

// The group gap of key n in a plain row.
int GroupGap(int key)
{
    // Keys 10 and 11 need their own case, since 10 / 3 would give them the gap of key 9 (30). For
    // the others the division does it: key 4 gives 10, key 7 gives 20.
    if (key >= PAD_LAST_GROUP_START)
        return PAD_LAST_GAP;
    return (key / PAD_KEYS_PER_GROUP) * PAD_GAP_STEP;
}

QString SliderText(int index) { return TextCatalogueC::Instance()->GetText(PAD_SLIDER_CATEGORY, index); }

} // namespace

DisplayVirtualKeyboardC::DisplayVirtualKeyboardC(QWidget* parent, DisplayVirtualKeyboardServicesC services)
    : DisplayC(parent), DataObserverC(1), m_Services(services)
{
    const QFont* font = GetAppFont(PAD_FONT_POINTS, PAD_WEIGHT_NORMAL, PAD_FAMILY_ARIAL, PAD_STRETCH_100);
    // Copied by value, with Qt's default font standing in when GetAppFont gives none.
    m_Font = font != nullptr ? *font : QFont();
    m_PageButton = new SoftSelectButtonC(this);
    m_PageButton->SetText(QStringLiteral(">>"));
    m_Status = new SliderStatusControlC(this);
    m_Status->SetKind(SliderStatusControlC::kPlayback);
    // Wider than the fader strip it was drawn for: the spread layout.
    m_Status->m_compact = true;
    // The keypad starts on the key page. Child widgets not hidden explicitly would appear together
    // with their parent.
    m_Status->hide();
    connect(m_Status, &SliderStatusControlC::pressed, this, &DisplayVirtualKeyboardC::MousePress1);
    connect(m_Status, &SliderStatusControlC::released, this, &DisplayVirtualKeyboardC::MouseRelease1);
    m_PlaybackA = new PlaybackControlC(this, PAD_SLIDER_HEIGHT, m_Services.queue);
    m_PlaybackA->m_number = FIRST_PLAYBACK;
    m_PlaybackA->hide();
    m_PlaybackB = new PlaybackControlC(this, PAD_SLIDER_HEIGHT, m_Services.queue);
    m_PlaybackB->m_number = SECOND_PLAYBACK;
    m_PlaybackB->hide();
    connect(m_PageButton, &SoftSelectButtonC::pressed, this, &DisplayVirtualKeyboardC::ClickPage);
    // Without a notifier nothing is registered, and the playback page is then filled when
    // ClickPage opens it.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : PAD_KINDS)
            notifier->Register(this, kind);
    }
}

DisplayVirtualKeyboardC::~DisplayVirtualKeyboardC()
{
    // Asks for the notifier this object is registered with, not the current one, so that no
    // notifier keeps a pointer to a deleted display.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

QString DisplayVirtualKeyboardC::GetTitle() const
{
    return TextCatalogueC::Instance()->GetText(TITLE_CATEGORY, TITLE_INDEX);
}

// Whole pixels per key after the room for the group gaps is taken off: a width of 800 gives 760 /
// 12 = 63, with 4 left over.
int DisplayVirtualKeyboardC::KeyWidth() const { return (width() - GROUP_ROOM) / KEYS_PER_ROW; }

QPoint DisplayVirtualKeyboardC::BlockOrigin() const
{
    // The pixels left over by KeyWidth are shared between the two sides. At a width of 800 the
    // block starts at x 2 and is 12 * 63 + 40 = 796 wide, leaving 2 on the right.
    return {((width() - GROUP_ROOM) % KEYS_PER_ROW) / 2, (height() - BLOCK_HEIGHT) / 2};
}

QRect DisplayVirtualKeyboardC::BlockRect() const
{
    const QPoint origin = BlockOrigin();
    return {origin.x(), origin.y(), KEYS_PER_ROW * KeyWidth() + GROUP_ROOM, BLOCK_HEIGHT};
}

QRect DisplayVirtualKeyboardC::KeyRect(int row, int key) const
{
    // ROW_TOPS is indexed without a check further down, so this test has to stop rows outside the
    // table as well as keys.
    if (key < 0 || key >= VirtualKeyRowLength(row))
        return {};
    const QPoint origin = BlockOrigin();
    const int e = KeyWidth();
    const int top = origin.y() + ROW_TOPS[row];
    // Enter covers the columns of keys 7 and 8. At a width of 800 it starts at 2 + 7 * 63 + 20 =
    // 463 and is 126 wide.
    if (row == ENTER_ROW && key == ENTER_KEY)
        return {origin.x() + ENTER_KEY * e + PAD_ENTER_GAP, top, 2 * e, KEY_HEIGHT};
    // Keys after Enter move one column right to make up for its double width: key 8 lands at 2 + 9
    // * 63 + 30 = 599, in line with key 9 of a plain row.
    if (row == ENTER_ROW && key > ENTER_KEY)
        return {origin.x() + (key + 1) * e + PAD_NEXT_GAP, top, e, KEY_HEIGHT};
    return {origin.x() + key * e + GroupGap(key), top, e, KEY_HEIGHT};
}

void DisplayVirtualKeyboardC::SendKey(int row, int key, int edge)
{
    // The click comes before the test for a blank key, so a blank key is heard too. Releases are
    // silent.
    if (edge == EDGE_PRESS && m_Services.sounds != nullptr)
        m_Services.sounds->Raise(ISoundRequestsC::Request::Click, CLICK_OWNER);
    const int code = GetVirtualKeyId(row, key);
    if (code == VIRTUAL_KEY_NONE || m_Services.queue == nullptr)
        return;
    ControlCommandListC items;
    // Press and release queue the same code and value; the edge in the options is what tells them
    // apart.
    items.AddKey(code, PAD_KEY_VALUE);
    ControlQueueOptionsC options;
    options.source = SOURCE_KEYPAD;
    options.edge = edge;
    options.executionMode = 0;
    options.user = OWN_USER;
    options.keyClick = true;
    m_Services.queue->QueueCommands(items, options);
}

void DisplayVirtualKeyboardC::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Rejects points outside the block early. The block also contains the gaps between keys, so
    // the loops below may still end without a hit.
    if (!m_KeyPage || !BlockRect().contains(point))
        return;
    for (int row = 0; row < VIRTUAL_KEY_ROWS; ++row) {
        for (int key = 0; key < VirtualKeyRowLength(row); ++key) {
            if (!KeyRect(row, key).contains(point))
                continue;
            // The grab brings the release here even if the finger leaves the widget.
            // mouseReleaseEvent must undo it.
            grabMouse();
            m_PressedRow = row;
            m_PressedKey = key;
            SendKey(row, key, EDGE_PRESS);
            update();
            return;
        }
    }
}

// Qt delivers the second of two quick presses as a double click in place of a press, so without
// this fast repeated taps would lose keys.
void DisplayVirtualKeyboardC::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void DisplayVirtualKeyboardC::mouseReleaseEvent(QMouseEvent* event)
{
    // A negative row means that no key is down, as after a press in a gap; then there is no grab
    // to undo and nothing to send.
    if (m_KeyPage && m_PressedRow >= 0) {
        releaseMouse();
        SendKey(m_PressedRow, m_PressedKey, EDGE_RELEASE);
        m_PressedRow = -1;
        m_PressedKey = -1;
        update();
    }
    DisplayC::mouseReleaseEvent(event);
}

void DisplayVirtualKeyboardC::ClickPage()
{
    m_KeyPage = !m_KeyPage;
    const bool playbacks = !m_KeyPage;
    m_Status->setVisible(playbacks);
    m_PlaybackA->setVisible(playbacks);
    m_PlaybackB->setVisible(playbacks);
    m_PageButton->SetText(m_KeyPage ? QStringLiteral(">>") : QStringLiteral("<<"));
    // Filled at once, so the page opens with the cache's present values and does not wait for the
    // next notification.
    if (playbacks)
        UpdatePBInfo();
    update();
}

void DisplayVirtualKeyboardC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    // The page button follows the lower right corner, while the playback controls have fixed
    // places. The keys need nothing here, as KeyRect uses the present size on each call.
    m_PageButton->setGeometry(width() - PAD_PAGE_BUTTON_RIGHT, height() - PAD_PAGE_BUTTON_BOTTOM, PAD_PAGE_BUTTON_SIZE_W,
                              PAD_PAGE_BUTTON_SIZE_H);
    m_Status->setGeometry(PAD_STATUS_RECT);
    m_PlaybackA->setGeometry(PAD_PLAYBACK_A_RECT);
    m_PlaybackB->setGeometry(PAD_PLAYBACK_B_RECT);
}

void DisplayVirtualKeyboardC::UpdatePBInfo()
{
    if (m_Services.playbacks == nullptr)
        return;
    // There is one status strip, and it belongs to the first playback; the second updates just its
    // own control.
    UpdatePlayback(FIRST_PLAYBACK, *m_PlaybackA, true);
    UpdatePlayback(SECOND_PLAYBACK, *m_PlaybackB, false);
}

void DisplayVirtualKeyboardC::UpdatePlayback(int number, PlaybackControlC& control, bool withStatus)
{
    const PlaybackCacheC& cache = *m_Services.playbacks;
    const PlaybackCacheC::RecordC* record = cache.GetRecord(number);
    // With no record in the cache, the control and the strip keep what they showed before.
    if (record == nullptr)
        return;
    control.SetStopImage(record->m_stopIsBack ? PlaybackControlC::IMAGE_BACK : PlaybackControlC::IMAGE_STOP);
    control.SetHaltImage(record->m_haltIsResume ? PlaybackControlC::IMAGE_RESUME : PlaybackControlC::IMAGE_HALT);
    control.m_slider.SetPosition(record->m_levelPercent);
    if (!withStatus)
        return;
    const bool unloaded = record->m_noLevels;
    QString current = QString::fromStdString(cache.GetCurrentCueText(number));
    // A cue text of "0" is blanked when the playback holds no levels; with levels it is shown as a
    // real cue 0.
    if (current == QStringLiteral("0") && unloaded)
        current.clear();
    m_Status->SetTextAndColor(current, PAD_GREY);
    const QString pending = QString::fromStdString(cache.GetPendingCueText(number));
    m_Status->SetTextAndColor4(pending, PAD_RED);
    m_Status->SetComplete(record->m_levelPercent == PAD_FULL_LEVEL);
    m_Status->SetAssigned(!unloaded);
    const double list = record->m_currentCue.list;
    // The list number is a double and is cut to its whole part; zero or less clears the title.
    m_Status->SetTitleAndColor(list > 0 ? SliderText(PAD_TEXT_LIST).arg(static_cast<int>(list)) : QString(), PAD_GREY);
    QString label;
    QColor labelColour = PAD_BLUE;
    if (record->m_ratePercent != PAD_NO_RATE)
        label = SliderText(PAD_TEXT_RATE).arg(record->m_ratePercent);
    // The label is put together from up to three parts: rate, then the m_timingDisabled text, then
    // the m_independent text. It is blue unless the second part is present, which turns the whole
    // label red.
    if (record->m_timingDisabled) {
        label += SliderText(PAD_TEXT_TD) + QStringLiteral(" ");
        labelColour = PAD_RED;
    }
    if (record->m_independent)
        label += SliderText(PAD_TEXT_INDEPENDENT);
    m_Status->SetLabelAndColor(label, labelColour);
    // Here the second text repeats the red marker, and the pending callback is not asked at all.
    if (record->m_timingDisabled) {
        m_Status->SetTextAndColor2(SliderText(PAD_TEXT_TD), PAD_RED);
        return;
    }
    // An unset callback yields a default value with found false, so it takes the same path as a
    // playback with nothing pending.
    const VirtualKeypadPendingC next = m_Services.pending ? m_Services.pending(number) : VirtualKeypadPendingC();
    if (!next.found) {
        m_Status->SetTextAndColor2(QString(), PAD_RED);
        m_Status->SetTextAndColor5(QString(), PAD_WHITE);
        return;
    }
    if (next.hasLink) {
        m_Status->SetTextAndColor5(
            SliderText(next.hang ? PAD_TEXT_HANG : PAD_TEXT_FOLLOW).arg(FormatTimeQString(next.linkTime)), PAD_WHITE);
        // The hang flag selects both the text above and the end type, which keeps the two in step.
        m_Status->SetEndType(next.hang ? SliderStatusControlC::kEndHang : SliderStatusControlC::kEndFollow);
    } else {
        m_Status->SetTextAndColor5(QString(), PAD_WHITE);
        m_Status->SetEndType(SliderStatusControlC::kEndNormal);
    }
    // The last percent sign is literal, since no digit follows it: a remaining value of 40 reads
    // "40%".
    m_Status->SetTextAndColor2(QStringLiteral("%1%").arg(next.remaining), PAD_GREY);
}

QFont DisplayVirtualKeyboardC::FittingFont(const QString& label, int room) const
{
    QFont font = m_Font;
    // Starting at 10 points it tries 9, 8 and 7, and at 7 the caption is accepted even if still
    // too wide. A font sized in pixels reports -1 here and is returned unchanged.
    while (font.pointSize() > PAD_SMALLEST_POINTS && QFontMetrics(font).horizontalAdvance(label) > room)
        font.setPointSize(font.pointSize() - 1);
    return font;
}

void DisplayVirtualKeyboardC::paintEvent(QPaintEvent* event)
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    // The new image is undefined until Paint fills the exposed part, so the copy below is limited
    // to the same rectangle. Paint's own painter has ended by the time the image is drawn.
    Paint(image, event->rect());
    QPainter screen(this);
    screen.drawImage(event->rect(), image, event->rect());
}

void DisplayVirtualKeyboardC::Paint(QImage& image, const QRect& exposed)
{
    QPainter p(&image);
    // The black fill comes before the page test because the playback page needs it as the
    // background behind its child controls.
    p.fillRect(exposed, Qt::black);
    if (!m_KeyPage)
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(PAD_KEY_TEXT);
    p.setFont(m_Font);
    for (int row = 0; row < VIRTUAL_KEY_ROWS; ++row) {
        for (int key = 0; key < VirtualKeyRowLength(row); ++key) {
            const QRect box = KeyRect(row, key);
            // With no key down both members are -1, which matches no key, so every body is drawn
            // raised.
            m_Images.DrawBody(p, box, row == m_PressedRow && key == m_PressedKey);
            const QString label = GetVirtualKeyLabel(row, key);
            // Set anew for each key, because the fitted size depends on the caption and on the
            // key's width; Enter has twice the room.
            p.setFont(FittingFont(label, box.width() - PAD_LABEL_ROOM));
            p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label);
        }
    }
}
