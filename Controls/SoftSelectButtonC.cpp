/*
 * Keeps what a push button shows in members and paints it anew on each paint event into a pixmap
 * buffer, which then goes to the screen in one piece. The setters here change members and ask for
 * a repaint; the mouse handlers do the same for the pressed look, emit the signals and start or
 * stop the timer whose ticks repeat pressed(). paintEvent hands the buffer to one of two painters,
 * standard or info style, which read the same members. The images sit in one skin that the count
 * of living buttons creates and deletes, so it exists whenever a button paints.
 */
#include "Controls/SoftSelectButtonC.h"

#include "Controls/ControlFonts.h"
#include "Controls/ControlsResources.h"
#include "Controls/InclusiveRect.h"

#include <QFont>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

constexpr int kCornerSets = 4;
constexpr int kInfoImages = 3;
// Fills for the flat info style only; with a frame, the info images carry these two looks instead.
const QColor kInfoSelected{165, 155, 170};
const QColor kInfoMarked{125, 115, 130};

// The corner images of the four looks (normal, selected, marked, pressed)
// and the three info-style buttons (selected, marked, normal), shared by
// every button: loaded with the first, freed with the last.
struct SharedSkinC {
    // The first index is the set that PaintFrame derives from the look, the second the corner;
    // both must keep the order of the name tables in LoadSharedSkin.
    std::array<std::array<QPixmap, 4>, kCornerSets> corners; // tl, tr, bl, br
    std::array<QPixmap, kInfoImages> info;
};

int g_buttonCount = 0;
// Held by pointer, not as a static object, because a QPixmap needs a living application object:
// the images come and go with the buttons.
SharedSkinC* g_skin = nullptr;

// File names are put together from corner and set: set 1, corner 2 gives "bl2.png", the bottom
// left corner of the selected look. A load that fails leaves a null pixmap, which PaintFrame tests
// for before it cuts an edge.
void LoadSharedSkin()
{
    InitControlsResources();
    g_skin = new SharedSkinC;
    static constexpr std::array<const char*, 4> kCorners = {"tl", "tr", "bl", "br"};
    static constexpr std::array<const char*, kCornerSets> kSuffix = {"", "2", "3", "4"};
    for (int set = 0; set < kCornerSets; ++set) {
        for (int corner = 0; corner < 4; ++corner) {
            g_skin->corners[set][corner].load(QStringLiteral(":/images/softselectbutton/%1%2.png")
                                                  .arg(kCorners[corner], kSuffix[set]));
        }
    }
    // The files count from 1 and the array from 0, so info[0] is SSButton1, the selected look.
    for (int i = 0; i < kInfoImages; ++i) {
        g_skin->info[i].load(QStringLiteral(":/images/softselectbutton/SSButton%1.png").arg(i + 1));
    }
}

// The bands below the face colour's patch: one line of bottom text, or two
// smaller ones.
constexpr int kOneLineBand = 20;
constexpr int kTwoLineBand = 26;
// Also used for a bottom text that fits on one line when m_bottomWrap is set, so only the band's
// height depends on the text's length.
constexpr int kTwoLinePoints = 7;
// The texts' sizes on the standard and the info face.
constexpr int kMainPoints = 9;
constexpr int kInfoPoints = 10;

QFont ArialFont(int points) { return ControlFont(QStringLiteral("Arial"), points, QFont::Normal); }

// The least size a main text shrinks to before it is elided, and the room
// a fitted text keeps free for its glyphs' overhang (both sides together).
constexpr int kLeastMainPoints = 7;
constexpr int kFitMargin = 4;

// Sets the painter's font for the main text and returns the text to draw:
// a word (wrapping) or the line (not wrapping) wider than the face is
// never cut at both ends; the font shrinks from the points down to
// kLeastMainPoints, and what is still too wide ends in an ellipsis.
QString FitMainText(QPainter& painter, const QString& text, int faceWidth, int points, bool wrap)
{
    // With a face 66 wide, a word or line may take up to 62 pixels before the font shrinks.
    const int width = faceWidth - kFitMargin;
    const QStringList words = wrap ? text.split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{text};
    // When wrapping, only the widest single word counts, since the line breaks take care of the
    // rest; the height of the wrapped text is not tested. An empty text measures 0 and keeps the
    // full size.
    auto widest = [&words](const QFontMetrics& metrics) {
        int widestWord = 0;
        for (const QString& word : words)
            widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
        return widestWord;
    };
    // From 9 points this tries 9, 8 and 7. The painter keeps the size that fitted, so callers set
    // the font again before they draw another text.
    for (int size = points; size >= kLeastMainPoints; --size) {
        painter.setFont(ArialFont(size));
        if (widest(painter.fontMetrics()) <= width)
            return text;
    }
    // The painter is still at the least size from the last round, so these metrics match what will
    // be drawn. Words that fit come back unchanged; joining with one space collapses longer runs
    // of spaces.
    const QFontMetrics metrics = painter.fontMetrics();
    QStringList elided;
    for (const QString& word : words)
        elided.push_back(metrics.elidedText(word, Qt::ElideRight, width));
    return elided.join(QLatin1Char(' '));
}

} // namespace

// The icon rectangle starts out invalid, which stands for automatic placement.
SoftSelectButtonC::SoftSelectButtonC(QWidget* parent) : QWidget(parent), m_iconRect(0, 0, -1, -1)
{
    // The count is raised after the test, so just the button that finds 0 loads the skin; the
    // destructor tests for 1 before it counts down. The plain counter relies on use from the GUI
    // thread alone.
    if (g_buttonCount++ == 0) {
        LoadSharedSkin();
    }
    // paintEvent copies a buffer of the full widget size, so Qt need not clear the ground first,
    // which could flicker.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

SoftSelectButtonC::~SoftSelectButtonC()
{
    StopRepeat();
    if (g_buttonCount == 1) {
        delete g_skin;
        g_skin = nullptr;
    }
    --g_buttonCount;
}

void SoftSelectButtonC::SetUpperText(const QString& text) { Store(m_upperText, text); }
void SoftSelectButtonC::SetText(const QString& text) { Store(m_mainText, text); }
void SoftSelectButtonC::SetBottomText(const QString& text) { Store(m_bottomText, text); }
void SoftSelectButtonC::SetCornerText(const QString& text) { Store(m_cornerText, text); }
void SoftSelectButtonC::SetCornerTextColor(const QColor& colour) { Store(m_cornerTextColour, colour); }
void SoftSelectButtonC::SetIconShown(bool shown) { Store(m_iconShown, shown); }
void SoftSelectButtonC::SetSelectable(bool on) { Store(m_selectable, on); }
// Shows only while the button is also selectable; the state is kept either way and appears once
// SetSelectable(true) is called. SetMarked and SetMarkable work together in the same way.
void SoftSelectButtonC::SetSelected(bool on) { Store(m_selected, on); }
void SoftSelectButtonC::SetMarkable(bool on) { Store(m_markable, on); }
void SoftSelectButtonC::SetMarked(bool on) { Store(m_marked, on); }
void SoftSelectButtonC::SetAutoRepeat(bool on) { Store(m_autoRepeat, on); }
// A timer already running keeps its old interval; the new one is read when StartRepeat next runs.
void SoftSelectButtonC::SetAutoRepeatInterval(int milliseconds) { Store(m_autoRepeatInterval, milliseconds); }
void SoftSelectButtonC::SetInfoStyle(bool on) { Store(m_infoStyle, on); }
void SoftSelectButtonC::SetFaceColor(QColor colour) { Store(m_faceColour, colour); }
void SoftSelectButtonC::SetTextColor(QColor colour) { Store(m_textColour, colour); }
// Read by the standard style only: the info style has its own fixed colours and images.
void SoftSelectButtonC::SetLookColors(QColor selected, QColor marked)
{
    Store(m_selectedColour, selected);
    Store(m_markedColour, marked);
}
void SoftSelectButtonC::SetFlat(bool on) { Store(m_flat, on); }
// Changes the look without a signal or a repeat, and the next mouse release clears it. The info
// style does not show it.
void SoftSelectButtonC::SetPressedLook(bool on) { Store(m_pressedLook, on); }

// Also sets both visibility flags, so a caller wanting another mix must call SetIconShown or
// StoreTextsShown afterwards. It repaints without comparing, as QPixmap has no equality operator.
void SoftSelectButtonC::SetPixmap(const QPixmap& icon, const QRect& rect, bool squareIcon)
{
    m_icon = icon;
    m_iconRect = rect;
    m_squareIcon = squareIcon;
    if (icon.isNull()) {
        m_iconShown = false;
        m_textsShown = true;
    } else {
        m_iconShown = true;
        m_textsShown = rect.isValid();
    }
    update();
}

// ---- mouse and auto-repeat -------------------------------------------------------------------

void SoftSelectButtonC::StartRepeat()
{
    if (!m_autoRepeat) {
        return;
    }
    // Stopping first keeps one timer at a time; overwriting the id of a running timer would leave
    // it impossible to kill.
    StopRepeat();
    // The first repeat comes after a full interval: at 1000 ms a hold emits pressed() at 0, 1000,
    // 2000 and so on.
    m_repeatTimerId = startTimer(m_autoRepeatInterval, Qt::PreciseTimer);
}

// A repeat left running while the button is hidden, disabled or gone would
// repeat pressed() for ever: every one of those stops it.
void SoftSelectButtonC::StopRepeat()
{
    // The id is -1 while idle, so stopping twice does no harm.
    if (m_repeatTimerId >= 0) {
        killTimer(m_repeatTimerId);
        m_repeatTimerId = -1;
    }
}

void SoftSelectButtonC::mousePressEvent(QMouseEvent* event)
{
    // The base handler ignores the event, so a press also travels on to the parent, unlike the
    // double click and the release, which end here.
    QWidget::mousePressEvent(event);
    m_pressedLook = true;
    update();
    // The handler goes on using the button after this signal, so a directly connected slot must
    // not delete it.
    Q_EMIT pressed();
    StartRepeat();
}

// Qt sends this in place of the second press, so a double click emits pressed(), released(),
// doubleClick(), released(). Holding the second click repeats pressed() as usual.
void SoftSelectButtonC::mouseDoubleClickEvent(QMouseEvent* event)
{
    (void)event;
    m_pressedLook = true;
    update();
    Q_EMIT doubleClick();
    StartRepeat();
}

void SoftSelectButtonC::mouseReleaseEvent(QMouseEvent* event)
{
    (void)event;
    m_pressedLook = false;
    update();
    // Emitted wherever the pointer is by now, since Qt keeps sending the mouse to the pressed
    // widget. The repeat stops after it, so a directly connected slot still finds IsRepeating()
    // true.
    Q_EMIT released();
    StopRepeat();
}

void SoftSelectButtonC::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_repeatTimerId) {
        Q_EMIT pressed();
    }
}

void SoftSelectButtonC::hideEvent(QHideEvent* event)
{
    StopRepeat();
    QWidget::hideEvent(event);
}

void SoftSelectButtonC::changeEvent(QEvent* event)
{
    // Qt sends this change for enabling too, and also when a parent's state carries over to the
    // button; only the way to disabled ends a repeat.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        StopRepeat();
    }
    QWidget::changeEvent(event);
}

void SoftSelectButtonC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_backBuffer = QPixmap(width(), height());
}

// ---- painting --------------------------------------------------------------------------------

SoftSelectButtonC::Look SoftSelectButtonC::CurrentLook() const
{
    if (m_pressedLook) {
        return Look::Pressed;
    }
    // A state counts only with its permission: selected but not selectable falls through to the
    // marked test. With both states permitted and set, the marked look appears once the selection
    // goes.
    if (m_selectable && m_selected) {
        return Look::Selected;
    }
    if (m_markable && m_marked) {
        return Look::Marked;
    }
    return Look::Normal;
}

void SoftSelectButtonC::paintEvent(QPaintEvent* event)
{
    (void)event;
    if (m_backBuffer.size() != size()) {
        m_backBuffer = QPixmap(size());
    }
    // A width or height of 0 gives a null pixmap, which cannot be painted on.
    if (m_backBuffer.isNull()) {
        return;
    }
    {
        // The inner scope ends this painter before the buffer is used as a source below; a pixmap
        // should not be drawn while a painter is still active on it.
        QPainter painter(&m_backBuffer);
        if (m_infoStyle) {
            PaintInfo(painter);
        } else {
            PaintStandard(painter);
        }
    }
    QPainter screen(this);
    screen.drawPixmap(rect(), m_backBuffer);
}

void SoftSelectButtonC::PaintFrame(QPainter& painter, Look look)
{
    // The set numbers follow the file suffixes in LoadSharedSkin, not a rank among the looks.
    const int set = look == Look::Pressed ? 3 : look == Look::Selected ? 1 : look == Look::Marked ? 2 : 0;
    const auto& corner = g_skin->corners[set];
    const QPixmap& tl = corner[0];
    const QPixmap& tr = corner[1];
    const QPixmap& bl = corner[2];
    const QPixmap& br = corner[3];
    const int W = width();
    const int H = height();
    constexpr int kEdge = 2;
    // Each edge is cut from the inner side of a corner, stretched one pixel
    // past the gap; the corner drawn after it covers the extra pixel.
    painter.drawPixmap(0, 0, tl);
    if (!tl.isNull()) {
        // With W = 100 and corners 10 wide, the strip starts at 10 and is 81 wide, so it reaches
        // pixel 90, where the right corner begins.
        painter.drawPixmap(QRect(tl.width(), 0, W + 1 - 2 * tl.width(), tl.height()), tl,
                           QRect(tl.width() - kEdge, 0, kEdge, tl.height()));
    }
    painter.drawPixmap(W - tr.width(), 0, tr);
    if (!tr.isNull()) {
        painter.drawPixmap(QRect(W - tr.width(), tr.height(), tr.width(), H + 1 - 2 * tr.height()), tr,
                           QRect(0, tr.height() - kEdge, tr.width(), kEdge));
    }
    painter.drawPixmap(0, H - bl.height(), bl);
    if (!bl.isNull()) {
        painter.drawPixmap(QRect(0, bl.height(), bl.width(), H + 1 - 2 * bl.height()), bl,
                           QRect(0, 0, bl.width(), kEdge));
    }
    painter.drawPixmap(W - br.width(), H - br.height(), br);
    if (!br.isNull()) {
        painter.drawPixmap(QRect(br.width(), H - br.height(), W + 1 - 2 * br.width(), br.height()), br,
                           QRect(0, 0, kEdge, br.height()));
    }
}

// Paints in layers, each over the last: ground, frame, colour patch, icon, texts and finally the
// corner text.
void SoftSelectButtonC::PaintStandard(QPainter& painter)
{
    const int W = width();
    const int H = height();
    const Look look = CurrentLook();
    // The normal ground stays kDefaultFace whatever face colour is set; that colour appears only
    // as the patch further down.
    const QColor base = look == Look::Pressed    ? QColor(Qt::black)
                        : look == Look::Selected ? m_selectedColour
                        : look == Look::Marked   ? m_markedColour
                                                 : kDefaultFace;
    if (m_flat) {
        painter.fillRect(rect(), base);
    } else {
        painter.fillRect(InclusiveRect(2, 2, W - 2, H - 2), base);
        PaintFrame(painter, look);
    }
    const QRect textRect = InclusiveRect(5, 1, W - 6, H - 3);
    // Decided before anything is drawn on the face, because the patch must already leave the
    // higher band free. It is measured at the small size in which the text will be drawn.
    const bool bottomOnTwoLines = m_textsShown && m_bottomWrap &&
                                  QFontMetrics(ArialFont(kTwoLinePoints)).horizontalAdvance(m_bottomText) >
                                      textRect.width();
    if (m_faceColour != kDefaultFace) {
        painter.fillRect(InclusiveRect(20, 4, W - 20, H - (bottomOnTwoLines ? kTwoLineBand : kOneLineBand)),
                         m_faceColour);
    }
    QRect autoIcon = InclusiveRect(4, 4, W - 5, H - 5);
    // Centres the automatic rectangle on the shorter side: at W = 100 and H = 60, d is 20 and the
    // width loses 40. An odd difference leaves it one pixel off square. A valid m_iconRect is used
    // as given.
    if (m_squareIcon) {
        if (W > H) {
            const int d = (W - H) / 2;
            autoIcon.adjust(d, 0, -d, 0);
        } else if (H > W) {
            const int d = (H - W) / 2;
            autoIcon.adjust(0, d, 0, -d);
        }
    }
    if (m_iconShown) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawPixmap(m_iconRect.isValid() ? m_iconRect : autoIcon, m_icon);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    if (m_textsShown) {
        painter.setPen(m_textColour);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setFont(ArialFont(kMainPoints));
        // One-line texts wider than the face end in an ellipsis rather
        // than losing both ends.
        const QFontMetrics metrics = painter.fontMetrics();
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         metrics.elidedText(m_upperText, Qt::ElideRight, textRect.width()));
        const QString mainText = FitMainText(painter, m_mainText, textRect.width(), kMainPoints, m_wordWrap);
        painter.drawText(textRect, Qt::AlignCenter | (m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine), mainText);
        // FitMainText may have left a smaller font; the metrics above were taken at kMainPoints,
        // so the last branch would otherwise elide for one size and draw in another.
        painter.setFont(ArialFont(kMainPoints));
        if (bottomOnTwoLines) {
            painter.setFont(ArialFont(kTwoLinePoints));
            // Starts just below the patch's limit and ends on the bottom line of the text area:
            // with H = 60 and a text bottom of 57, it starts at 35 and is 23 high, covering 35 to
            // 57.
            const QRect band(textRect.left(), H - kTwoLineBand + 1, textRect.width(),
                             textRect.bottom() - (H - kTwoLineBand));
            painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, m_bottomText);
        } else if (m_bottomWrap) {
            painter.setFont(ArialFont(kTwoLinePoints));
            painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, m_bottomText);
        } else {
            painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                             metrics.elidedText(m_bottomText, Qt::ElideRight, textRect.width()));
        }
    }
    if (!m_cornerText.isEmpty()) {
        // The corner text is drawn even with the other texts hidden; it then sits in the corner of
        // an automatically placed icon, or else of the whole button.
        const QRect cornerRect = m_textsShown                             ? textRect
                                 : (m_iconShown && !m_iconRect.isValid()) ? autoIcon
                                                                          : rect();
        painter.setFont(ArialFont(6));
        painter.setPen(m_cornerTextColour);
        painter.drawText(cornerRect, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, m_cornerText);
    }
}

// Works out its looks itself and has no pressed one. It places the icon itself as well, so
// m_iconRect and the square flag have no effect here, nor do the two public wrap members.
void SoftSelectButtonC::PaintInfo(QPainter& painter)
{
    const int W = width();
    const int H = height();
    const bool selected = m_selectable && m_selected;
    const bool marked = !selected && m_markable && m_marked;
    if (selected) {
        if (m_flat) {
            painter.fillRect(rect(), kInfoSelected);
        } else {
            painter.drawPixmap(rect(), g_skin->info[0]);
        }
    } else if (marked) {
        if (m_flat) {
            painter.fillRect(rect(), kInfoMarked);
        } else {
            painter.drawPixmap(rect(), g_skin->info[1]);
        }
    } else if (m_flat) {
        painter.fillRect(rect(), m_faceColour);
    } else {
        painter.drawPixmap(rect(), g_skin->info[2]);
        // The patch is filled even in the default face colour, unlike in the standard style, and
        // only in the normal look.
        painter.fillRect(InclusiveRect(5, 5, W - 6, H - 26), m_faceColour);
    }
    const QRect iconRect = InclusiveRect(5, 4, W - 7, H - 24);
    if (m_iconShown) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawPixmap(iconRect, m_icon);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    const QRect textRect = InclusiveRect(3, 0, W - 6, H - 21);
    if (m_textsShown) {
        painter.setPen(m_textColour);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setFont(ArialFont(kInfoPoints));
        // An upper text takes the top line, so the main text stays on one line, neither shrunk nor
        // elided. Without it, the main text is fitted and wraps in the upper two thirds, clear of
        // the bottom text: a height of 40 gives 2 * 13 = 26.
        if (!m_upperText.isEmpty()) {
            painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_upperText);
            painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, m_mainText);
        } else {
            const QRect wrapRect(textRect.left() + 1, textRect.top() + 2, textRect.width(),
                                 2 * (textRect.height() / 3));
            const QString mainText = FitMainText(painter, m_mainText, wrapRect.width(), kInfoPoints, true);
            painter.drawText(wrapRect, Qt::AlignCenter | Qt::TextWordWrap, mainText);
            // Undoes any shrinking by FitMainText, so the bottom text keeps its size whatever the
            // main text needed.
            painter.setFont(ArialFont(kInfoPoints));
        }
        painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, m_bottomText);
    }
    if (!m_cornerText.isEmpty()) {
        const QRect cornerRect = m_textsShown ? textRect : m_iconShown ? iconRect : rect();
        painter.setFont(ArialFont(6));
        painter.setPen(m_cornerTextColour);
        painter.drawText(cornerRect, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, m_cornerText);
    }
}
